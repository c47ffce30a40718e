/*
 * Converts strings between QString and the bytes of a drawing file, choosing the encoding from a
 * DXF version and code page name or from a DWG code page number. Choices that cannot be resolved
 * end at ANSI_1252. Encoding knows two forms, UTF-8 and ANSI_1252 with \U+XXXX escapes, while
 * decoding also handles other code pages through Qt's converter. Both directions rely on the same
 * escape test, so a literal that looks like an escape is protected on writing exactly where
 * reading would decode it.
 */
#include "dk_text_codepage.h"

#include <QStringDecoder>
#include <cstring>
#include <utility>

#include "platform/win/code_page.h"

namespace dk {

namespace {

int hexDigit(QChar c) {
  const char16_t u = c.unicode();
  if (u >= '0' && u <= '9') return u - '0';
  if (u >= 'A' && u <= 'F') return u - 'A' + 10;
  if (u >= 'a' && u <= 'f') return u - 'a' + 10;
  return -1;
}

// The code unit of the \U+XXXX escape at `i`, or -1 when none stands there.
int escapeAt(QStringView s, qsizetype i) {
  // An escape takes seven units, the prefix and four digits; one cut off by the end of the text is
  // ordinary text.
  if (i + 7 > s.size() || s[i] != u'\\' || s[i + 1] != u'U' || s[i + 2] != u'+') return -1;
  int unit = 0;
  for (qsizetype k = i + 3; k < i + 7; ++k) {
    const int d = hexDigit(s[k]);
    if (d < 0) return -1;
    unit = unit * 16 + d;
  }
  return unit;
}

void appendEscape(QByteArray& out, char16_t unit) {
  static const char hex[] = "0123456789ABCDEF";
  out.append("\\U+", 3);
  // Takes four bits at a time from the top, so there are four digits whatever the value: 0x20AC
  // gives 2, 0, A, C.
  for (int shift = 12; shift >= 0; shift -= 4) out.append(hex[(unit >> shift) & 0xF]);
}

QString decodeEscapes(QString s) {
  qsizetype from = s.indexOf(QLatin1String("\\U+"));
  if (from < 0) return s;
  QString out;
  out.reserve(s.size());
  out.append(QStringView(s).left(from));
  // Decoded characters are not looked at again: "\U+005CU+0041" gives a backslash followed by the
  // plain text "U+0041", not an "A". A backslash that starts no valid escape is copied as it
  // stands.
  for (qsizetype i = from; i < s.size();) {
    const int unit = escapeAt(s, i);
    if (unit >= 0) {
      out.append(QChar(char16_t(unit)));
      i += 7;
    } else {
      out.append(s[i++]);
    }
  }
  return out;
}

// The Windows code pages by the numbers a DWG header stores them under.
const char* dwgCodePageName(int number) {
  switch (number) {
    case 28: return "windows-1250";
    case 29: return "windows-1251";
    case 32: return "windows-1253";
    case 33: return "windows-1254";
    case 34: return "windows-1255";
    case 35: return "windows-1256";
    case 36: return "windows-1257";
    case 37: return "windows-874";
    case 38: return "windows-932";
    case 39: return "windows-936";
    case 40: return "windows-949";
    case 41: return "windows-950";
    case 44: return "windows-1258";
    default: return nullptr;  // 30 and the ones we do not know: ANSI_1252
  }
}

// A code page other than ANSI_1252 that the converter knows, else ANSI_1252.
DkTextCodePage otherOr1252(const QByteArray& name, DkTextCodePage (*make)(const QByteArray&)) {
  if (name.isEmpty() || name == "windows-1252") return DkTextCodePage::ansi1252();
  // Tests the name now because decode() later builds its converter from it without checking.
  QStringDecoder probe(name.constData());
  return probe.isValid() ? make(name) : DkTextCodePage::ansi1252();
}

}  // namespace

DkTextCodePage DkTextCodePage::utf8() { return DkTextCodePage(Kind::kUtf8); }
DkTextCodePage DkTextCodePage::ansi1252() { return DkTextCodePage(Kind::kAnsi1252); }

DkTextCodePage DkTextCodePage::forDxf(QStringView acadVer, QStringView codePageName) {
  // Comparing as text works because the version names have equal length and rising digits:
  // "AC1015" sorts before "AC1021", "AC1032" after it. An empty version sorts first and falls to
  // the code page.
  if (acadVer.trimmed().compare(u"AC1021", Qt::CaseInsensitive) >= 0) return utf8();
  const QStringView name = codePageName.trimmed();
  if (!name.startsWith(u"ANSI_", Qt::CaseInsensitive)) return ansi1252();
  // Only the part after "ANSI_" is used: "ANSI_1251" becomes "windows-1251".
  return otherOr1252(QByteArray("windows-") + name.mid(5).toLatin1(),
                     [](const QByteArray& n) { return DkTextCodePage(Kind::kOther, n); });
}

DkTextCodePage DkTextCodePage::forDwg(int codePageNumber) {
  const char* name = dwgCodePageName(codePageNumber);
  // A number missing from the table becomes an empty name, which otherOr1252() turns into
  // ANSI_1252.
  return otherOr1252(name ? QByteArray(name) : QByteArray(),
                     [](const QByteArray& n) { return DkTextCodePage(Kind::kOther, n); });
}

QByteArray DkTextCodePage::encode(QStringView text) const {
  if (kind_ == Kind::kUtf8) {
    if (!text.contains(QLatin1String("\\U+"))) return text.toUtf8();
    QByteArray out;
    qsizetype done = 0;
    for (qsizetype i = 0; i < text.size(); ++i)
      if (text[i] == u'\\' && escapeAt(text, i) >= 0) {
        // Copies the text since the last escaped backslash, then the escape in place of this one:
        // a literal "\U+0041" is stored as "\U+005CU+0041". Cutting at a backslash never splits a
        // surrogate pair.
        out.append(text.mid(done, i - done).toUtf8());
        appendEscape(out, u'\\');
        done = i + 1;
      }
    return out.append(text.mid(done).toUtf8());
  }
  // Written files declare ANSI_1252, whatever code page the drawing was read in.
  QByteArray out;
  out.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    char b;
    // Must come before the ASCII branch, which would write the backslash as it is and let decode()
    // read the literal as an escape.
    if (c == u'\\' && escapeAt(text, i) >= 0) {
      appendEscape(out, c.unicode());
    } else if (c.unicode() < 0x80) {
      out.append(char(c.unicode()));
    } else if (c.unicode() >= 0xA0 && !c.isSurrogate() && win::ansiByteOf(c, &b)) {
      out.append(b);  // U+0080 to U+009F are control characters, not the code page's 0x80 to 0x9F
    } else {
      // What has no byte ends here: U+0416 becomes \U+0416, and so do the control characters and
      // the surrogates, one unit at a time.
      appendEscape(out, c.unicode());
    }
  }
  return out;
}

QString DkTextCodePage::decode(const char* bytes, qsizetype size) const {
  // Most strings of a drawing are plain ASCII without a backslash: read as they stand.
  uchar high = 0;
  // One OR over the bytes tells whether any has its top bit set, without a branch per byte.
  for (qsizetype i = 0; i < size; ++i) high |= uchar(bytes[i]);
  const bool ascii = high < 0x80;
  // The size is tested first because memchr must not be given a null pointer, even for no bytes.
  const bool backslash = size > 0 && std::memchr(bytes, '\\', size_t(size));
  switch (kind_) {
    case Kind::kUtf8: {
      QString s = ascii ? QString::fromLatin1(bytes, size) : QString::fromUtf8(bytes, size);
      return backslash ? decodeEscapes(std::move(s)) : s;
    }
    case Kind::kAnsi1252: {
      QString s = ascii ? QString::fromLatin1(bytes, size) : win::ansiToString(bytes, size);
      return backslash ? decodeEscapes(std::move(s)) : s;
    }
    case Kind::kOther: break;
  }
  // Here the bytes are converted before escapes are sought, since in a double-byte code page such
  // as windows-932 the byte 0x5C can be the second half of a character. A new decoder per call
  // carries no state from one string to the next.
  QStringDecoder decoder(name_.constData());
  return decodeEscapes(decoder.decode(QByteArrayView(bytes, size)));
}

}  // namespace dk
