// A forward cursor over the bytes of an XML part, for the package parts Gridport reads and
// partly writes back: it gives each tag's byte range, so that an element the model does not
// interpret can be kept exactly as it came. Names are matched without their prefix.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <initializer_list>
#include <vector>

namespace gridport {

// A part that is not well-formed, or a workbook that breaks the format's rules.
struct ReadError {};

class XmlCursor {
 public:
  enum Token { StartTag, EndTag, Text, End };
  struct Attribute {
    QByteArrayView qualifiedName, localName, value;  // value as written (entities not replaced)
  };

  // `bytes` must outlive the cursor.
  explicit XmlCursor(QByteArrayView bytes) : bytes_(bytes) {}

  // The next tag or text; comments, processing instructions and the declaration are passed
  // over. An empty element <x/> gives its StartTag, then an EndTag of no length. Raises
  // ReadError on broken markup, an end tag that closes no element of its name, elements left
  // open at the end, a document type declaration or an end of input inside a tag.
  Token next();
  Token token() const { return token_; }
  QByteArrayView name() const { return localName_; }  // of the current tag
  QByteArrayView qualifiedName() const { return qualifiedName_; }
  bool is(const char* localName) const { return localName_ == QByteArrayView(localName); }
  bool isStart(const char* localName) const { return token_ == StartTag && is(localName); }
  bool isEnd(const char* localName) const { return token_ == EndTag && is(localName); }
  bool emptyElement() const { return empty_; }
  qsizetype tokenBegin() const { return begin_; }
  qsizetype tokenEnd() const { return pos_; }
  const std::vector<Attribute>& attributes() const { return attributes_; }
  // The attribute's value by local name; null when absent.
  QByteArrayView attribute(const char* localName) const;
  bool hasAttribute(const char* localName) const { return attribute(localName).data() != nullptr; }
  QString attributeText(const char* localName) const;
  // The current text's content with entities replaced.
  QString text() const;
  // At a start tag: moves to its end tag; answers the offset just after it.
  qsizetype skipElement();
  // At a start tag: the text of the element and of every element inside it, joined; the
  // cursor is left at its end tag.
  QString elementText();
  // At a start tag: the bytes of the whole element, the cursor left at its end tag.
  QByteArray elementBytes();
  QByteArrayView bytes() const { return bytes_; }

 private:
  void readTag();

  QByteArrayView bytes_;
  qsizetype pos_ = 0;    // where the next token starts
  qsizetype begin_ = 0;  // where the current one starts
  Token token_ = End;
  QByteArrayView localName_, qualifiedName_;
  std::vector<Attribute> attributes_;
  std::vector<QByteArrayView> open_;  // the elements open around the cursor, outermost first
  bool empty_ = false;         // the start tag closed itself
  bool pendingEnd_ = false;    // its end tag is the next token
  bool cdata_ = false;         // the text is a CDATA section's
  QByteArrayView textRaw_;
};

// The current tag's attributes but those named, as written (" a=\"1\"").
QByteArray AttributesExcept(const XmlCursor& xml, std::initializer_list<const char*> leftOut);
// The attributes in `attributes` (as AttributesExcept writes them) but those named.
QByteArray FilterAttributes(const QByteArray& attributes, std::initializer_list<const char*> leftOut);

// XML text (attribute values and content) with its entity and character references replaced.
QString XmlUnescape(QByteArrayView raw);
// Appends `text` escaped for XML content or an attribute value: markup characters as entities,
// tabs and line breaks as character references (attribute values keep them so), and
// characters XML cannot hold left out.
void AppendXmlEscaped(QByteArray& out, const QString& text);

}  // namespace gridport
