// .xls workbooks of other programs (python3-xlwt, LibreOffice, the example python3-xlrd
// ships) read through Gridport's exports and compared value by value with python3-xlrd;
// saved again through LibreOffice and read back; damaged files refused.
#include "gridport.h"
#include "gridport_helpers.h"
#include "qn_test_env.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QtEndian>

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace {

const char16_t* U(const QString& text) { return reinterpret_cast<const char16_t*>(text.utf16()); }

QString Take(const char16_t* text) {
  const QString copy = text ? QString::fromUtf16(text) : QStringLiteral("<null>");
  XlsFreeString(text);
  return copy;
}

const char* const kExample = "/usr/share/doc/python3-xlrd/examples/namesdemo.xls";

QString BooksScript() { return qntest::sourceDir() + QStringLiteral("/platform/gridport/tests/xls_books.py"); }

// One line of the script's dump: a value, a sheet's name, a merged range or the stream's size.
struct Fact {
  int sheet, row, col;
  QString kind, value;
};

// The dump of `files` by xlrd, by file name.
std::map<QString, std::vector<Fact>> XlrdFacts(const QStringList& files) {
  const QString out = gptest::RunPython(QStringLiteral("import runpy, sys\nsys.argv = [sys.argv[1], 'dump'] + sys.argv[2:]\n"
                                                       "runpy.run_path(sys.argv[0], run_name='__main__')"),
                                        QStringList{BooksScript()} + files);
  std::map<QString, std::vector<Fact>> facts;
  for (const QString& line : out.split('\n', Qt::SkipEmptyParts)) {
    const QStringList f = line.split('\t');
    if (f.size() != 6) { ADD_FAILURE() << line.toStdString(); continue; }
    QString value = f[5];
    value.replace(QLatin1String("\\n"), QLatin1String("\n")).replace(QLatin1String("\\t"), QLatin1String("\t"))
        .replace(QLatin1String("\\\\"), QLatin1String("\\"));
    facts[f[0]].push_back({f[1].toInt(), f[2].toInt(), f[3].toInt(), f[4], value});
  }
  return facts;
}

QString Rgb(XlsColor color) {
  return QString::asprintf("%02X%02X%02X", color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

// A cell's format as the dump of xls_books.py gives it; the colours of the system's that
// xlrd leaves open ("?") are taken as they come.
QString StyleOf(XlsHandle book, int row, int col, const QString& expected) {
  TXlsFont font;
  XlsGetCellFont(book, row, col, &font);
  TXlsBorders borders;
  XlsGetCellBorder(book, row, col, &borders);
  const QStringList want = expected.split('|');
  const XlsColor fill = XlsGetCellColor(book, row, col);
  return QStringList{QString::fromUtf16(font.Name), QString::number(font.Size),
                     QString::number(font.Style & 1), QString::number((font.Style >> 1) & 1),
                     QString::number((font.Style >> 2) & 1), QString::number((font.Style >> 3) & 1),
                     want.value(6) == "?" ? "?" : Rgb(font.Color),
                     fill < 0 ? "-" : want.value(7) == "?" ? "?" : Rgb(fill),
                     QStringLiteral("%1,%2,%3,%4").arg(borders.BorderStyleLeft).arg(borders.BorderStyleTop)
                         .arg(borders.BorderStyleRight).arg(borders.BorderStyleBottom),
                     QString::number(XlsGetCellRotation(book, row, col))}
      .join('|');
}

// Every value xlrd reads in the file, compared with what Gridport gives; and Gridport gives
// no value more.
void ExpectSameAsXlrd(XlsHandle book, const QString& file, const std::vector<Fact>& facts) {
  std::map<int, int> valuesPerSheet;
  int sheets = 0;
  for (const Fact& f : facts) {
    const std::string where = (file + QStringLiteral(" sheet %1 R%2C%3").arg(f.sheet).arg(f.row).arg(f.col)).toStdString();
    if (f.kind == QLatin1String("stream")) continue;
    if (f.kind == QLatin1String("sheet")) {
      ++sheets;
      EXPECT_EQ(Take(XlsGetSheetNameIndex(book, f.sheet)), f.value) << where;
      continue;
    }
    XlsSetActiveSheet(book, f.sheet);
    if (f.kind == QLatin1String("style")) {
      EXPECT_EQ(StyleOf(book, f.row, f.col, f.value).toStdString(), f.value.toStdString()) << where;
      continue;
    }
    if (f.kind == QLatin1String("merge")) {
      int32_t rows = 0, cols = 0;
      EXPECT_TRUE(XlsCellMergedTopLeft(book, f.row, f.col, &rows, &cols)) << where;
      EXPECT_EQ(QStringLiteral("%1:%2").arg(f.row + rows - 1).arg(f.col + cols - 1), f.value) << where;
      continue;
    }
    ++valuesPerSheet[f.sheet];
    const QString text = Take(XlsGetCellValue(book, f.row, f.col));
    const double number = XlsGetCellValueDouble(book, f.row, f.col);
    if (f.kind == QLatin1String("n") || f.kind == QLatin1String("d")) {
      EXPECT_EQ(number, f.value.toDouble()) << where << " " << text.toStdString();
      EXPECT_FALSE(text.isEmpty()) << where;
    } else if (f.kind == QLatin1String("s")) {
      EXPECT_EQ(text, f.value) << where;
    } else if (f.kind == QLatin1String("b")) {
      EXPECT_EQ(number, f.value.toDouble()) << where;
      EXPECT_EQ(text, f.value == QLatin1String("1") ? "TRUE" : "FALSE") << where;
    } else if (f.kind == QLatin1String("e")) {
      EXPECT_EQ(text, f.value) << where;
    } else {
      ADD_FAILURE() << "kind " << f.kind.toStdString();
    }
  }
  EXPECT_EQ(XlsSheetCount(book), sheets) << file.toStdString();
  for (int s = 1; s <= XlsSheetCount(book); ++s) {
    XlsSetActiveSheet(book, s);
    int values = 0;
    for (int r = 1; r <= XlsGetRowCount(book); ++r)
      for (int c = 1; c <= XlsGetColCount(book); ++c) values += !Take(XlsGetCellValue(book, r, c)).isEmpty();
    EXPECT_EQ(values, valuesPerSheet[s]) << file.toStdString() << " sheet " << s;
  }
  XlsSetActiveSheet(book, 1);
}

qint64 StreamSize(const std::vector<Fact>& facts) {
  for (const Fact& f : facts)
    if (f.kind == QLatin1String("stream")) return f.value.toLongLong();
  return -1;
}

// The workbooks are made once for every test of the file.
class XlsOfOtherPrograms : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new QString(qntest::freshDir(QStringLiteral("xls-books")));
    QProcess make;
    make.start(QStringLiteral("/usr/bin/python3"), {BooksScript(), QStringLiteral("make"), *dir_});
    ASSERT_TRUE(make.waitForFinished(300000));
    ASSERT_EQ(make.exitCode(), 0) << make.readAllStandardError().toStdString();
  }
  static void TearDownTestSuite() { delete dir_; }
  static QString Book(const char* name) { return name[0] == '/' ? QString::fromLatin1(name) : *dir_ + '/' + name; }

  static QString* dir_;
};
QString* XlsOfOtherPrograms::dir_ = nullptr;

TEST_F(XlsOfOtherPrograms, EveryValueReadsAsXlrdReadsIt) {
  struct Case {
    const char* file;
    const char* what;
    qint64 minFile, maxFile;    // the file's size in bytes
    qint64 minStream, maxStream;  // its workbook stream's: under 4096 it lives in the mini stream
    const char* sameAs = nullptr;  // the file xlrd reads for it, when not itself
  };
  const Case cases[] = {
      {"xlwt_small.xls", "xlwt's smallest: a number, a text, a boolean", 0, 8192, 4096, 4096},
      {"xlwt_kinds.xls", "RK and MULRK numbers, texts, booleans, errors, formulas, dates, merges", 0, 8192, 0, 1 << 20},
      {"xlwt_1904.xls", "the same counting dates from 1904", 0, 8192, 0, 1 << 20},
      // xlrd reads no 4096-byte sectors: the stream's values are those of the file it came from.
      {"cfb_4096.xls", "xlwt's stream in 4096-byte sectors", 0, 1 << 20, 0, 1 << 20, "xlwt_kinds.xls"},
      {"cfb_difat.xls", "xlwt's stream behind 8 MB, its FAT listed in a DIFAT sector", 8 << 20, 9 << 20, 0, 1 << 20},
      {"lo_small.xls", "formulas of every result, dates, times, merges; in the mini stream", 0, 8192, 0, 4095},
      {"lo_mid.xls", "a mid-sized workbook", 7 * 1024, 10 * 1024, 4096, 1 << 20},
      {"lo_1904.xls", "dates counted from 1904", 0, 8192, 0, 4095},
      {"lo_features.xls", "a chart in a sheet, a chart sheet, a comment, a picture, a link, a filter", 0, 1 << 20, 0, 1 << 20},
      {"lo_rich.xls", "rich texts with formatting runs, line breaks in cells", 0, 1 << 20, 0, 1 << 20},
      {"lo_large.xls", "three sheets, thousands of texts across CONTINUE records", 300 * 1024, 900 * 1024, 300 * 1024, 1 << 20},
      {kExample, "the example python3-xlrd ships", 0, 1 << 20, 0, 1 << 20},
  };
  QStringList files;
  for (const Case& c : cases) files << Book(c.sameAs ? c.sameAs : c.file);
  files.removeDuplicates();
  const auto facts = XlrdFacts(files);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + ": " + c.what);
    const QString path = Book(c.file);
    const auto it = facts.find(QFileInfo(Book(c.sameAs ? c.sameAs : c.file)).fileName());
    ASSERT_NE(it, facts.end());
    const qint64 size = QFileInfo(path).size(), stream = StreamSize(it->second);
    EXPECT_TRUE(size >= c.minFile && size <= c.maxFile) << size;
    EXPECT_TRUE(stream >= c.minStream && stream <= c.maxStream) << stream;
    XlsHandle book = XlsCreate(1);
    XlsOpen(book, U(path));
    ASSERT_EQ(XlsLastError(book), XLS_OK);
    ExpectSameAsXlrd(book, QFileInfo(path).fileName(), it->second);
    XlsDestroy(book);
  }

  // The compound files are what they say: version 4 with 4096-byte sectors, DIFAT sectors.
  const QByteArray v4 = qntest::readFile(Book("cfb_4096.xls")), difat = qntest::readFile(Book("cfb_difat.xls"));
  EXPECT_EQ(qFromLittleEndian<quint16>(v4.constData() + 26), 4);
  EXPECT_EQ(qFromLittleEndian<quint16>(v4.constData() + 30), 12);
  EXPECT_GT(qFromLittleEndian<quint32>(difat.constData() + 72), 0u);

  // The 1904 system's day 1000 is 27 September 1906: day 2462 of the 1900 system; a plain
  // number beside it is no date and stays as stored.
  XlsHandle book = XlsCreate(1);
  XlsOpen(book, U(Book("lo_1904.xls")));
  EXPECT_EQ(XlsGetCellValueDouble(book, 1, 1), 2462);
  EXPECT_EQ(XlsGetCellValueDouble(book, 1, 2), 1001);
  EXPECT_EQ(Take(XlsGetCellFormatString(book, 1, 1)).toStdString(), "dd/mm/yyyy");
  XlsDestroy(book);
}

TEST_F(XlsOfOtherPrograms, SavedThroughLibreOfficeOpensWithTheSameValues) {
  const QString out = qntest::freshDir(QStringLiteral("xls-saved"));
  for (const char* name : {"lo_small.xls", "xlwt_kinds.xls", "lo_1904.xls"}) {
    SCOPED_TRACE(name);
    const auto before = XlrdFacts({Book(name)}).at(QString::fromLatin1(name));
    XlsHandle book = XlsCreate(1);
    XlsOpen(book, U(Book(name)));
    ASSERT_EQ(XlsLastError(book), XLS_OK);
    const QString saved = out + '/' + name;
    XlsSave(book, U(saved));
    ASSERT_EQ(XlsLastError(book), XLS_OK);
    XlsDestroy(book);

    // xlrd reads in the saved file the values it read in the first, and Gridport reads the
    // values and formats.
    auto after = XlrdFacts({saved}).at(QString::fromLatin1(name));
    auto values = [](std::vector<Fact> facts) {
      QStringList lines;
      for (const Fact& f : facts)
        if (f.kind != QLatin1String("stream") && f.kind != QLatin1String("style"))
          lines << QStringLiteral("%1 %2 %3 %4 %5").arg(f.sheet).arg(f.row).arg(f.col).arg(f.kind == "d" ? "n" : f.kind, f.value);
      lines.sort();
      return lines.join('\n').toStdString();
    };
    EXPECT_EQ(values(after), values(before));
    book = XlsCreate(1);
    XlsOpen(book, U(saved));
    ASSERT_EQ(XlsLastError(book), XLS_OK);
    ExpectSameAsXlrd(book, QString::fromLatin1(name), before);
    XlsDestroy(book);
  }
}

// The workbook stream of an xlwt file starts at sector 0 (byte 512) and is contiguous: the
// offset in the file of its first record of `type`, -1 when there is none.
qsizetype RecordOffset(const QByteArray& file, uint16_t type) {
  for (qsizetype at = 512; at + 4 <= 512 + 4096;) {
    const uint16_t t = qFromLittleEndian<quint16>(file.constData() + at);
    if (t == type) return at;
    at += 4 + qFromLittleEndian<quint16>(file.constData() + at + 2);
  }
  return -1;
}

void Put32(QByteArray& bytes, qsizetype at, uint32_t value) { qToLittleEndian<quint32>(value, bytes.data() + at); }

TEST_F(XlsOfOtherPrograms, DamagedFilesAreRefusedAndTheWorkbookStays) {
  const QByteArray good = qntest::readFile(Book("xlwt_kinds.xls"));
  const QByteArray large = qntest::readFile(Book("lo_large.xls"));
  ASSERT_GT(RecordOffset(good, 0x00FC), 0);
  struct Case {
    const char* what;
    std::function<QByteArray()> make;
  };
  const Case cases[] = {
      {"not a workbook: text", [] { return QByteArray("Codice;Prezzo\nA1;12.5\n"); }},
      {"the signature alone", [] { return QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8); }},
      {"cut after the header", [&] { return good.left(700); }},
      {"cut in the middle", [&] { return large.left(large.size() / 2); }},
      {"a compound file without a workbook stream",
       [&] {
         QByteArray b = good;
         const QByteArray name("W\0o\0r\0k\0b\0o\0o\0k\0", 16);
         b.replace(b.indexOf(name), 16, QByteArray("W\0o\0r\0k\0s\0h\0o\0p\0", 16));
         return b;
       }},
      {"directory links that loop",
       [&] {
         QByteArray b = good;
         const qsizetype entry = b.indexOf(QByteArray("W\0o\0r\0k\0b\0o\0o\0k\0", 16));
         const uint32_t self = static_cast<uint32_t>((entry - 512 * (1 + qFromLittleEndian<quint32>(b.constData() + 48))) / 128);
         b[entry + 14] = 'q';  // no entry of that name: the walk must end at the loop
         Put32(b, entry + 68, self);
         Put32(b, entry + 72, self);
         return b;
       }},
      {"sector chains that loop",
       [&] {
         QByteArray b = good;
         const qsizetype fat = 512 + 512 * qFromLittleEndian<quint32>(b.constData() + 76);
         for (int i = 0; i < 128; ++i)
           if (qFromLittleEndian<quint32>(b.constData() + fat + 4 * i) == 0xFFFFFFFE) Put32(b, fat + 4 * i, i);
         return b;
       }},
      {"a FAT larger than the file", [&] { QByteArray b = good; Put32(b, 44, 0xFFFFFFFF); return b; }},
      {"a directory out of the file", [&] { QByteArray b = good; Put32(b, 48, 0x00FFFFFF); return b; }},
      {"a sector size no version has", [&] { QByteArray b = good; b[30] = 20; return b; }},
      {"a workbook stream larger than the file",
       [&] {
         QByteArray b = good;
         const qsizetype entry = b.indexOf(QByteArray("W\0o\0r\0k\0b\0o\0o\0k\0", 16));
         Put32(b, entry + 120, 0x7FFFFFFF);
         return b;
       }},
      {"a record running past the stream",
       [&] { QByteArray b = good; qToLittleEndian<quint16>(0xFFFF, b.data() + 512 + 2); return b; }},
      {"an encrypted workbook (its second record made the password's)",
       [&] {
         QByteArray b = good;
         qToLittleEndian<quint16>(0x002F, b.data() + 512 + 4 + qFromLittleEndian<quint16>(b.constData() + 512 + 2));
         return b;
       }},
      {"a shared-string count beyond the record",
       [&] { QByteArray b = good; Put32(b, RecordOffset(b, 0x00FC) + 8, 0x7FFFFFFF); return b; }},
      {"a text index beyond the shared strings",
       [&] { QByteArray b = good; Put32(b, RecordOffset(b, 0x00FD) + 10, 100000); return b; }},
  };
  const QString dir = qntest::freshDir(QStringLiteral("xls-damaged"));
  XlsHandle book = XlsCreate(1);
  XlsOpen(book, U(Book("xlwt_small.xls")));
  ASSERT_EQ(XlsLastError(book), XLS_OK);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QString file = dir + "/guasto.xls";
    qntest::writeFile(file, c.make());
    XlsOpen(book, U(file));
    EXPECT_EQ(XlsLastError(book), XLS_ERR_FORMAT);
    // The workbook read before is still there.
    EXPECT_EQ(Take(XlsGetCellValue(book, 1, 1)), "Codice");
  }
  XlsDestroy(book);
}

}  // namespace
