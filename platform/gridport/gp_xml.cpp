/*
 * Reads XML as a stream of tokens over a byte buffer and writes escaped text and attributes back
 * out. Each next() call moves pos_ forward and hands tags to readTag(), while open_ holds the
 * names still waiting for an end tag, so badly nested input raises ReadError. Names, attribute
 * values and raw text are kept as slices of the buffer and are unescaped only when text is asked
 * for. The skip and collect methods are built on next() and must start while the cursor stands on
 * a start tag.
 */
#include "gp_xml.h"

#include <cstring>

namespace gridport {

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool IsNameChar(char c) { return !IsSpace(c) && c != '>' && c != '/' && c != '=' && c != '<' && c != '"' && c != '\''; }

QByteArrayView LocalName(QByteArrayView qualified) {
  const qsizetype colon = qualified.indexOf(':');
  // Cuts at the first colon, so "a:id" gives "id"; a name without a colon comes back whole.
  return colon < 0 ? qualified : qualified.sliced(colon + 1);
}

void AppendCodePoint(QString& out, uint32_t code) {
  // Zero, surrogate halves and values above 0x10FFFF add nothing to the output and raise no error.
  if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return;
  char32_t c = code;
  out += QString::fromUcs4(&c, 1);
}

}  // namespace

XmlCursor::Token XmlCursor::next() {
  // A self-closing tag is reported as two tokens, so callers can count depth without a special
  // case. This second one uses up no bytes: begin_ equals pos_, and the names stay those of the
  // start tag.
  if (pendingEnd_) {
    pendingEnd_ = false;
    empty_ = false;
    attributes_.clear();
    begin_ = pos_;
    return token_ = EndTag;
  }
  empty_ = false;
  cdata_ = false;
  const qsizetype size = bytes_.size();
  for (;;) {
    begin_ = pos_;
    if (pos_ >= size) {
      // Running out of bytes is a normal end only when each opened element has been closed.
      if (!open_.empty()) throw ReadError();
      return token_ = End;
    }
    if (bytes_[pos_] != '<') {
      const qsizetype lt = bytes_.indexOf('<', pos_);
      pos_ = lt < 0 ? size : lt;
      textRaw_ = bytes_.sliced(begin_, pos_ - begin_);
      return token_ = Text;
    }
    const QByteArrayView rest = bytes_.sliced(pos_);
    if (rest.startsWith("<!--")) {
      // The search starts after the four opening characters, so the dashes of "<!--" can't also
      // serve as the closing ones.
      const qsizetype end = bytes_.indexOf("-->", pos_ + 4);
      if (end < 0) throw ReadError();
      pos_ = end + 3;
      continue;
    }
    if (rest.startsWith("<![CDATA[")) {
      const qsizetype end = bytes_.indexOf("]]>", pos_ + 9);
      if (end < 0) throw ReadError();
      textRaw_ = bytes_.sliced(pos_ + 9, end - pos_ - 9);
      pos_ = end + 3;
      // Tells text() to take these bytes literally, without resolving entities.
      cdata_ = true;
      return token_ = Text;
    }
    if (rest.startsWith("<?")) {
      const qsizetype end = bytes_.indexOf("?>", pos_ + 2);
      if (end < 0) throw ReadError();
      pos_ = end + 2;
      continue;
    }
    // Must come after the comment and CDATA tests, which also begin with "<!".
    if (rest.startsWith("<!")) throw ReadError();  // a document type: no entities of its own here
    readTag();
    return token_;
  }
}

void XmlCursor::readTag() {
  const qsizetype size = bytes_.size();
  attributes_.clear();
  qsizetype p = pos_ + 1;
  const bool closing = p < size && bytes_[p] == '/';
  if (closing) ++p;
  const qsizetype nameStart = p;
  while (p < size && IsNameChar(bytes_[p])) ++p;
  if (p == nameStart) throw ReadError();
  qualifiedName_ = bytes_.sliced(nameStart, p - nameStart);
  localName_ = LocalName(qualifiedName_);
  for (;;) {
    while (p < size && IsSpace(bytes_[p])) ++p;
    if (p >= size) throw ReadError();
    const char c = bytes_[p];
    if (c == '>') { ++p; break; }
    if (c == '/' && !closing) {
      if (p + 1 >= size || bytes_[p + 1] != '>') throw ReadError();
      p += 2;
      empty_ = true;
      break;
    }
    // After its name an end tag may hold only whitespace before '>'.
    if (closing) throw ReadError();
    const qsizetype attrStart = p;
    while (p < size && IsNameChar(bytes_[p])) ++p;
    if (p == attrStart) throw ReadError();
    const QByteArrayView qualified = bytes_.sliced(attrStart, p - attrStart);
    while (p < size && IsSpace(bytes_[p])) ++p;
    if (p >= size || bytes_[p] != '=') throw ReadError();
    ++p;
    while (p < size && IsSpace(bytes_[p])) ++p;
    if (p >= size || (bytes_[p] != '"' && bytes_[p] != '\'')) throw ReadError();
    const char quote = bytes_[p++];
    // Looks only for the quote that opened the value, so '>' , '/' or the other kind of quote
    // inside it doesn't end the tag.
    const qsizetype valueEnd = bytes_.indexOf(quote, p);
    if (valueEnd < 0) throw ReadError();
    attributes_.push_back({qualified, LocalName(qualified), bytes_.sliced(p, valueEnd - p)});
    p = valueEnd + 1;
  }
  pos_ = p;
  token_ = closing ? EndTag : StartTag;
  // A self-closing tag never enters open_; the flag makes the following next() deliver its end.
  pendingEnd_ = empty_;
  if (closing) {
    // Compares the full name with its prefix, so "a:x" can't be closed by "b:x".
    if (open_.empty() || open_.back() != qualifiedName_) throw ReadError();
    open_.pop_back();
  } else if (!empty_) {
    open_.push_back(qualifiedName_);
  }
}

QByteArrayView XmlCursor::attribute(const char* localName) const {
  const QByteArrayView wanted(localName);
  // The first match wins whatever its prefix. An attribute that is present but empty gives a
  // non-null view, while an absent one gives a null view, so callers can tell them apart with
  // isNull().
  for (const Attribute& a : attributes_)
    if (a.localName == wanted) return a.value.isNull() ? QByteArrayView("", 0) : a.value;
  return {};
}

QString XmlCursor::attributeText(const char* localName) const { return XmlUnescape(attribute(localName)); }

QString XmlCursor::text() const { return cdata_ ? QString::fromUtf8(textRaw_) : XmlUnescape(textRaw_); }

qsizetype XmlCursor::skipElement() {
  if (token_ != StartTag) throw ReadError();
  // The current start tag counts as one. For "<a><b/></a>" the depth runs 1, 2, 1, 0, and the
  // cursor stops on the end tag of the element it began with.
  int depth = 1;
  while (depth > 0) {
    switch (next()) {
      case StartTag: ++depth; break;
      case EndTag: --depth; break;
      case End: throw ReadError();
      case Text: break;
    }
  }
  return pos_;
}

QString XmlCursor::elementText() {
  // Joins the text at all depths: "<a>x<b>y</b></a>" gives "xy".
  if (token_ != StartTag) throw ReadError();
  QString text;
  int depth = 1;
  while (depth > 0) {
    switch (next()) {
      case StartTag: ++depth; break;
      case EndTag: --depth; break;
      case End: throw ReadError();
      case Text: text += this->text(); break;
    }
  }
  return text;
}

QByteArray XmlCursor::elementBytes() {
  // Has to be saved before skipElement(), because each next() overwrites begin_. The copy runs
  // from '<' of the start tag through '>' of the matching end tag.
  const qsizetype start = begin_;
  const qsizetype end = skipElement();
  return bytes_.sliced(start, end - start).toByteArray();
}

// Values are copied still escaped, so they must not be escaped again. Each attribute is preceded
// by a space, which lets the result follow a tag name directly. Unlike attribute(), the names to
// leave out are matched with their prefix.
QByteArray AttributesExcept(const XmlCursor& xml, std::initializer_list<const char*> leftOut) {
  QByteArray out;
  for (const auto& a : xml.attributes()) {
    bool skip = false;
    for (const char* name : leftOut)
      if (a.qualifiedName == QByteArrayView(name)) { skip = true; break; }
    if (skip) continue;
    out += ' ';
    out += a.qualifiedName.toByteArray();
    out += "=\"";
    // A value quoted with apostrophes may hold double quotes.
    out += a.value.indexOf('"') < 0 ? a.value.toByteArray() : a.value.toByteArray().replace("\"", "&quot;");
    out += '"';
  }
  return out;
}

QByteArray FilterAttributes(const QByteArray& attributes, std::initializer_list<const char*> leftOut) {
  // Wraps the list in a dummy element so the cursor can parse it; the list must begin with
  // whitespace, or its first name would merge with "x". The cursor's slices point into this array,
  // so it has to outlive them.
  const QByteArray tag = "<x" + attributes + "/>";
  XmlCursor xml(tag);
  xml.next();
  return AttributesExcept(xml, leftOut);
}

QString XmlUnescape(QByteArrayView raw) {
  // Without '&' or CR there is nothing to resolve or normalise, so the bytes are only decoded.
  if (raw.indexOf('&') < 0 && raw.indexOf('\r') < 0) return QString::fromUtf8(raw);
  QString out;
  out.reserve(raw.size());
  qsizetype i = 0;
  while (i < raw.size()) {
    const qsizetype amp = raw.indexOf('&', i);
    const qsizetype stop = amp < 0 ? raw.size() : amp;
    QString piece = QString::fromUtf8(raw.sliced(i, stop - i));
    // A parser turns CR LF and lone CR into LF; a CR that was meant stays as &#13;.
    if (piece.contains(QLatin1Char('\r'))) piece.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    out += piece;
    if (amp < 0) break;
    const qsizetype semi = raw.indexOf(';', amp);
    // Allows at most 11 characters between '&' and ';', so a stray '&' doesn't pair with a distant
    // semicolon. "&#x10FFFF;" has a distance of 9 and fits.
    if (semi < 0 || semi - amp > 12) throw ReadError();
    const QByteArrayView entity = raw.sliced(amp + 1, semi - amp - 1);
    if (entity == "amp") out += QLatin1Char('&');
    else if (entity == "lt") out += QLatin1Char('<');
    else if (entity == "gt") out += QLatin1Char('>');
    else if (entity == "quot") out += QLatin1Char('"');
    else if (entity == "apos") out += QLatin1Char('\'');
    else if (entity.startsWith('#')) {
      bool ok = false;
      const uint code = entity.size() > 1 && (entity[1] == 'x' || entity[1] == 'X')
                            ? entity.sliced(2).toByteArray().toUInt(&ok, 16)
                            : entity.sliced(1).toByteArray().toUInt(&ok, 10);
      if (!ok) throw ReadError();
      AppendCodePoint(out, code);
    } else {
      throw ReadError();
    }
    i = semi + 1;
  }
  return out;
}

void AppendXmlEscaped(QByteArray& out, const QString& text) {
  const QByteArray utf8 = text.toUtf8();
  for (const char ch : utf8) {
    switch (ch) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\r': out += "&#13;"; break;
      case '\t': out += "&#9;"; break;
      case '\n': out += "&#10;"; break;
      default:
        // Drops the remaining control characters below 0x20. Bytes of multi-byte UTF-8 sequences
        // are 0x80 or higher and pass through unchanged.
        if (static_cast<unsigned char>(ch) >= 0x20 || ch < 0) out += ch;
    }
  }
}

}  // namespace gridport
