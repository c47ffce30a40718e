// The "ANSI" code page against Python's cp1252 codec, and the lossless flag that writers
// rely on.
#include "platform/win/code_page.h"

#include <QProcess>
#include <QStringList>
#include <gtest/gtest.h>

namespace {

// Python's cp1252 for every byte; the five bytes it leaves undefined are written as the
// C1 control of the same value, which is what Windows gives with best-fit off.
QList<uint> pythonCp1252Table() {
  QProcess py;
  py.start("python3", {"-c",
                       "import sys\n"
                       "out=[]\n"
                       "for b in range(256):\n"
                       "    try: out.append(ord(bytes([b]).decode('cp1252')))\n"
                       "    except UnicodeDecodeError: out.append(b)\n"
                       "print(' '.join(map(str,out)))\n"});
  if (!py.waitForFinished(30000) || py.exitCode() != 0) return {};
  QList<uint> table;
  for (const QString& n : QString::fromLatin1(py.readAllStandardOutput()).split(' ', Qt::SkipEmptyParts)) {
    table.append(n.trimmed().toUInt());
  }
  return table;
}

}  // namespace

TEST(CodePage, EveryByteMatchesCp1252AndRoundTrips) {
  const QList<uint> expected = pythonCp1252Table();
  ASSERT_EQ(expected.size(), 256) << "python3 did not answer";
  QByteArray all;
  for (int b = 0; b < 256; ++b) all.append(static_cast<char>(b));
  const QString text = win::ansiToString(all);
  ASSERT_EQ(text.size(), 256);
  for (int b = 0; b < 256; ++b) {
    EXPECT_EQ(text[b].unicode(), expected[b]) << "byte " << b;
  }
  bool lossless = false;
  EXPECT_EQ(win::stringToAnsi(text, &lossless), all);
  EXPECT_TRUE(lossless);
}

TEST(CodePage, UndefinedBytesAreC1Controls) {
  for (int b : {0x81, 0x8D, 0x8F, 0x90, 0x9D}) {
    EXPECT_EQ(win::ansiCharOf(static_cast<char>(b)).unicode(), b);
  }
  EXPECT_EQ(win::ansiCharOf('\x80'), QChar(0x20AC));
  EXPECT_EQ(win::ansiCharOf('\x9F'), QChar(0x0178));
  // The C1 controls that the code page replaces with punctuation have no byte.
  char byte = 0;
  EXPECT_FALSE(win::ansiByteOf(QChar(0x0080), &byte));
  EXPECT_FALSE(win::ansiByteOf(QChar(0x0099), &byte));
}

TEST(CodePage, CharactersOutsideBecomeQuestionMarksAndAreReported) {
  const struct {
    const char16_t* text;
    const char* bytes;
    bool lossless;
  } cases[] = {
      {u"", "", true},
      {u"Perch\u00e9 costa 5\u20ac \u2013 \u201cs\u00ec\u201d", "Perch\xe9 costa 5\x80 \x96 \x93s\xec\x94", true},
      {u"\u03a9 ohm", "? ohm", false},
      {u"a\U0001F600b", "a?b", false},      // one character lost, one '?'
      {u"x\xd800y", "x?y", false},          // a lone surrogate is no character of the page
      {u"\u0160\u017e\u0178", "\x8a\x9e\x9f", true},
  };
  for (const auto& c : cases) {
    const QString text = QString::fromUtf16(c.text);
    bool lossless = !c.lossless;
    EXPECT_EQ(win::stringToAnsi(text, &lossless), QByteArray(c.bytes)) << text.toStdString();
    EXPECT_EQ(lossless, c.lossless) << text.toStdString();
    EXPECT_EQ(win::isAnsiRepresentable(text), c.lossless) << text.toStdString();
  }
  EXPECT_EQ(win::stringToAnsi(u"\u4e2d"), QByteArray("?"));  // the flag is optional
}

TEST(CodePage, BytesWithEmbeddedZerosKeepTheirLength) {
  const QByteArray bytes("a\0b", 3);
  EXPECT_EQ(win::ansiToString(bytes).size(), 3);
  EXPECT_EQ(win::ansiToString(nullptr, 5), QString());
}
