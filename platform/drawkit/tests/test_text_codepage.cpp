// The strings of drawing files: 8-bit with \U+XXXX escapes, UTF-8 from R2007 on.
#include <gtest/gtest.h>

#include "platform/drawkit/dk_text_codepage.h"

using namespace dk;

namespace {

struct Case {
  const char* what;
  QString text;
  QByteArray ansi;  // as an 8-bit file stores it
};

}  // namespace

TEST(DrawkitTextCodePage, EightBitTextsEscapeWhatTheCodePageLacksAndComeBackEqual) {
  const Case cases[] = {
      {"italian", QStringLiteral("Città perché è"), QByteArray("Citt\xE0 perch\xE9 \xE8")},
      {"cyrillic", QStringLiteral("Щит"), QByteArray("\\U+0429\\U+0438\\U+0442")},
      {"greek", QStringLiteral("Ωμ"), QByteArray("\\U+03A9\\U+03BC")},
      {"euro and quotes of the code page", QStringLiteral("€ “x”"), QByteArray("\x80 \x93x\x94")},
      {"control characters of U+0080 to U+009F", QString(QChar(0x85)), QByteArray("\\U+0085")},
      {"beyond the BMP, as two surrogates", QString::fromUcs4(U"\U0001F600"), QByteArray("\\U+D83D\\U+DE00")},
      {"a literal escape keeps its backslash", QStringLiteral("a\\U+0041b"), QByteArray("a\\U+005CU+0041b")},
      {"backslashes that start no escape", QStringLiteral("C:\\U+12G4\\x\\U+"), QByteArray("C:\\U+12G4\\x\\U+")},
  };
  const DkTextCodePage cp = DkTextCodePage::ansi1252();
  for (const Case& c : cases) {
    EXPECT_EQ(cp.encode(c.text), c.ansi) << c.what;
    EXPECT_EQ(cp.decode(c.ansi), c.text) << c.what;
  }
  // Other writers use lower-case hex.
  EXPECT_EQ(cp.decode(QByteArray("\\U+03b1\\u+03b1")), QStringLiteral("α\\u+03b1"));
}

TEST(DrawkitTextCodePage, Utf8FilesStoreTextAsItStandsAndDecodeEscapesToo) {
  const DkTextCodePage cp = DkTextCodePage::forDxf(u"AC1027", u"ANSI_1252");
  ASSERT_TRUE(cp.isUtf8());
  const QString text = QStringLiteral("Щит Ωμ città");
  EXPECT_EQ(cp.encode(text), text.toUtf8());
  EXPECT_EQ(cp.decode(text.toUtf8()), text);
  // MTEXT of later files still carries escapes; a literal one is kept apart.
  EXPECT_EQ(cp.decode(QByteArray("108\\U+00B0")), QStringLiteral("108°"));
  EXPECT_EQ(cp.encode(u"Ω \\U+00B0"), QByteArray("\xCE\xA9 \\U+005CU+00B0"));
  EXPECT_EQ(cp.decode(cp.encode(u"Ω \\U+00B0")), QStringLiteral("Ω \\U+00B0"));
}

TEST(DrawkitTextCodePage, CodePageOfTheFile) {
  EXPECT_FALSE(DkTextCodePage::forDxf(u"AC1015", u"ANSI_1252").isUtf8());
  EXPECT_FALSE(DkTextCodePage::forDxf(u"AC1018", u"").isUtf8());
  EXPECT_TRUE(DkTextCodePage::forDxf(u"AC1021", u"").isUtf8());
  // A drawing read in another code page; its escapes still decode.
  EXPECT_EQ(DkTextCodePage::forDxf(u"AC1015", u"ANSI_1251").decode(QByteArray("\xD9\xE8\xF2 \\U+03A9")), QStringLiteral("Щит Ω"));
  EXPECT_EQ(DkTextCodePage::forDwg(29).decode(QByteArray("\xD9\xE8\xF2")), QStringLiteral("Щит"));
  EXPECT_EQ(DkTextCodePage::forDwg(32).decode(QByteArray("\xD9")), QStringLiteral("Ω"));
  // Unknown code pages are read as ANSI_1252; written texts are always ANSI_1252.
  EXPECT_EQ(DkTextCodePage::forDxf(u"AC1015", u"DOS_XYZ").decode(QByteArray("\xE0")), QStringLiteral("à"));
  EXPECT_EQ(DkTextCodePage::forDwg(99).decode(QByteArray("\xE0")), QStringLiteral("à"));
  EXPECT_EQ(DkTextCodePage::forDwg(29).encode(u"Щà"), QByteArray("\\U+0429\xE0"));
}
