// The strings of a drawing file. DXF before R2007 and 8-bit DWG store them in the drawing's
// code page, a character outside it as \U+XXXX; DXF of R2007 on is UTF-8, where other
// programs still write \U+XXXX now and then (MTEXT above all), so it is decoded there too.
// We always write 8-bit strings in ANSI_1252 (the header says so); reading also takes the
// other Windows code pages a drawing may name.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

namespace dk {

class DkTextCodePage {
 public:
  static DkTextCodePage utf8();
  static DkTextCodePage ansi1252();
  // The strings of a DXF file: UTF-8 from $ACADVER "AC1021" on, else the code page named
  // by $DWGCODEPAGE ("ANSI_1251"); an empty or unknown name is ANSI_1252.
  static DkTextCodePage forDxf(QStringView acadVer, QStringView codePageName);
  // The 8-bit strings of a DWG file by the header's code page number (30 is ANSI_1252).
  static DkTextCodePage forDwg(int codePageNumber);

  bool isUtf8() const { return kind_ == Kind::kUtf8; }

  // The bytes of `text` as a file of this kind stores them. In 8-bit files a character
  // outside ANSI_1252 becomes \U+XXXX (one escape per UTF-16 unit, so characters beyond
  // the BMP are written as their two surrogates). In both kinds the backslash of a literal
  // "\U+XXXX" becomes \U+005C so that decode() gives the text back unchanged. Never fails.
  QByteArray encode(QStringView text) const;
  // The text of stored bytes: the code page's characters (or UTF-8) with \U+XXXX escapes
  // (either case of hex) decoded in one pass left to right. Never fails.
  QString decode(const char* bytes, qsizetype size) const;
  QString decode(const QByteArray& bytes) const { return decode(bytes.constData(), bytes.size()); }

 private:
  enum class Kind { kUtf8, kAnsi1252, kOther };
  DkTextCodePage(Kind kind, QByteArray name = {}) : kind_(kind), name_(std::move(name)) {}
  Kind kind_;
  QByteArray name_;  // the converter's name of a kOther code page ("windows-1251")
};

}  // namespace dk
