// Extraction files: the line reader of both layouts and the comparison of two files, called
// directly and through Partkit122.so from a host written in C under a comma locale.
#include "components/tables/exc_compare.h"
#include "components/tables/measure_record.h"
#include "components_test_helpers.h"
#include "platform/win/code_page.h"
#include "qn_test_env.h"
#include "tables/project/articles/article_details.h"

#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

using namespace qn::partkit;

namespace {

const QChar kBar = u'\u00A6';

// A version 2.0 record of the 16 fields; `fields` overrides some of them by position.
QString Record(std::initializer_list<std::pair<int, QString>> fields) {
  QStringList all = {"I", "bloko", "ID1", "1", "Tavolo 1", "Cucina", "", "ART1", "1", "Base",
                     "/prj/A.dwg", "", "Lampada", "nr", "", "1"};
  for (const auto& [index, value] : fields) all[index] = value;
  return all.join(kBar);
}

QString FileOf(const QString& name, const QStringList& lines) {
  const QString path = qntest::freshDir(name) + "/" + name + ".exc";
  qntest::writeFile(path, win::stringToAnsi(lines.join(u'\n') + u'\n'));
  return path;
}

QStringList Compare(const QStringList& older, const QStringList& newer) {
  const QString out = qntest::freshDir("out") + "/Var.exc";
  EXPECT_EQ(ExcCompare(FileOf("old", older), FileOf("new", newer), out), 1);
  QStringList lines = win::ansiToString(qntest::readFile(out)).split(u'\n');
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  return lines;
}

// A fixed-column line with the given columns (1-based first column) filled.
QString FixedLine(int length, std::initializer_list<std::pair<int, QString>> columns) {
  QString line(length, u' ');
  for (const auto& [first, value] : columns) line.replace(first - 1, value.size(), value);
  return line;
}

}  // namespace

TEST(ExcParse, Version2FieldsKindsAndPlaceholders) {
  TRecordDDMExt record;
  EXPECT_FALSE(record.ExcParse("Id=2.0", false, 0, {}, nullptr));
  EXPECT_EQ(record.Id(), "2.0");
  EXPECT_TRUE(record.ExcParse(Record({{3, "0"}, {6, "ASM1"}, {8, "0"}, {9, ""}}), false, 0, {}, nullptr));
  EXPECT_EQ(record.Simbolo, "bloko");
  EXPECT_EQ(record.COD_VOC, "ART1");
  EXPECT_EQ(record.QTA_IMP, 1);  // a quantity of 0 counts as one
  EXPECT_EQ(record.QTA_CNS, 1);
  EXPECT_EQ(record.QTA_PRC, 1);  // counted in its assembly
  EXPECT_EQ(record.QtArticolo, 1);
  EXPECT_EQ(record.PRC_LST, "Generico");
  EXPECT_TRUE(record.IsSimboloImpianti());

  struct Case {
    QString line;
    bool preliminary;
    bool item;
    QString codVoc, drawing, layer, location;
    double installed;
  } cases[] = {
      {Record({{7, ""}}), false, true, "bloko", "/prj/A.dwg", "Tavolo 1", "Cucina", 1},
      {Record({{10, ""}, {4, ""}, {5, ""}}), false, true, "ART1", "generico", "generico", "generica", 1},
      {Record({{0, "S"}, {5, ""}, {14, "EXT"}}), false, true, "ART1", "/prj/A.dwg", "Tavolo 1", "Esterno", 1},
      {Record({{0, "S "}, {5, ""}, {14, "Q1"}}), false, true, "ART1", "/prj/A.dwg", "Tavolo 1", "Quadro", 1},
      {Record({{3, "2.5  "}}), true, true, "ART1", "/prj/A.dwg", "Tavolo 1", "Cucina", 0},
      {Record({{1, ""}, {7, ""}}), false, false, "", "/prj/A.dwg", "Tavolo 1", "Cucina", 1},
      {Record({{0, "U"}, {1, ""}, {7, ""}}), false, true, "", "/prj/A.dwg", "Tavolo 1", "Cucina", 1},
  };
  for (const Case& c : cases) {
    TRecordDDMExt r;
    r.ExcParse("Id=2.0", false, 0, {}, nullptr);
    EXPECT_EQ(r.ExcParse(c.line, c.preliminary, 0, {}, nullptr), c.item) << c.line.toStdString();
    EXPECT_EQ(r.COD_VOC, c.codVoc) << c.line.toStdString();
    EXPECT_EQ(r.DISEGNO, c.drawing);
    EXPECT_EQ(r.LAYER, c.layer);
    EXPECT_EQ(r.UBICAZIONE, c.location);
    EXPECT_EQ(r.QTA_IMP, c.installed);
  }

  // Another field count is no item and keeps the values of Reset; so are 10,000 characters
  // without separators.
  for (const QString& bad : {Record({}).section(kBar, 0, 14), Record({}) + kBar, QString(10000, u'x')}) {
    TRecordDDMExt r;
    r.ExcParse("Id=2.0", false, 0, {}, nullptr);
    EXPECT_FALSE(r.ExcParse(bad, false, 0, {}, nullptr));
    EXPECT_EQ(r.QTA_IMP, 0);
    EXPECT_TRUE(r.DISEGNO.isEmpty() && r.COD_VOC.isEmpty());
  }
}

TEST(ExcParse, ImportTakesThePriceItemOfTheArticle) {
  qn::TVoce voce;
  voce.Codice = "V-7";
  voce.Listino = "Listino B";
  QStringList asked;
  const TPriceItemLookup lookup = [&](const QString& article, const QString& list, const QString& fallback) {
    asked << article + "|" + list + "|" + fallback;
    return &voce;
  };
  const QHash<QString, QString> materials = {{"ART1", "Listino A"}};
  TRecordDDMExt record;
  record.ExcParse("Id=2.0", false, 0, {}, nullptr);
  EXPECT_TRUE(record.ExcParse(Record({{9, ""}}), false, 1, lookup, &materials));
  EXPECT_EQ(asked, QStringList{"ART1|Listino A|Generico"});
  EXPECT_EQ(record.VoceAssociata, "V-7");
  EXPECT_EQ(record.COD_VOC, "V-7");
  EXPECT_EQ(record.PRC_LST, "Listino B");
  // A line that names its price list is not looked up.
  TRecordDDMExt named;
  named.ExcParse("Id=2.0", false, 0, {}, nullptr);
  named.ExcParse(Record({}), false, 1, lookup, &materials);
  EXPECT_EQ(asked.size(), 1);
  EXPECT_EQ(named.PRC_LST, "Base");
}

TEST(ExcParse, FixedColumns) {
  const auto line = [](int length) {
    return FixedLine(length, {{1, "Nota corta"}, {33, "ART-F"}, {49, "SIMB"}, {59, "D.dwg"}, {69, "ID-9"},
                              {101, "3.5"}, {111, "LAY"}, {127, "Bagno"}, {162, "ASM"}});
  };
  TRecordDDMExt shortLine;
  EXPECT_TRUE(shortLine.ExcParse(line(268), false, 0, {}, nullptr));
  EXPECT_EQ(shortLine.NOTE, "Nota corta");
  EXPECT_EQ(shortLine.CODICE2, "ART-F");
  EXPECT_EQ(shortLine.Simbolo, "SIMB");
  EXPECT_EQ(shortLine.DISEGNO, "D.dwg");
  EXPECT_EQ(shortLine.Ident, "ID-9");
  EXPECT_EQ(shortLine.QTA_IMP, 3.5);
  EXPECT_EQ(shortLine.LAYER, "LAY");
  EXPECT_EQ(shortLine.UBICAZIONE, "Bagno");
  EXPECT_EQ(shortLine.COD_ASM, "ASM");
  // A line of 268 characters keeps the short note; a longer one is of the long layout, whose
  // note is empty where the line stops before column 300.
  for (int length : {268, 269, 280, 299}) {
    TRecordDDMExt r;
    r.ExcParse(line(length), false, 0, {}, nullptr);
    EXPECT_EQ(r.NOTE, length == 268 ? "Nota corta" : "") << length;
  }
  // The long layout: drawing of columns 268-299, note, description and unit.
  QString full = line(430);
  full.replace(267, 6, "L.dwg ").replace(299, 9, "Nota buia").replace(363, 4, "Desc").replace(427, 2, "mq");
  TRecordDDMExt r;
  r.ExcParse(full, false, 0, {}, nullptr);
  EXPECT_EQ(r.DISEGNO, "L.dwg");
  EXPECT_EQ(r.NOTE, "Nota buia");
  EXPECT_EQ(r.Descrizione, "Desc");
  EXPECT_EQ(r.Um, "mq");
  // Without the first article code, the second one with its quantity and price list.
  TRecordDDMExt second;
  second.ExcParse(FixedLine(268, {{49, "SIMB"}, {194, "ART-2"}, {226, "4"}, {236, "Lst"}}), false, 0, {}, nullptr);
  EXPECT_EQ(second.COD_VOC, "ART-2");
  EXPECT_EQ(second.QtArticolo, 4);
  EXPECT_EQ(second.PRC_LST, "Lst");
}

TEST(ExcCompare, DifferencesOfTwoFiles) {
  const QString head = "Id=2.0";
  // Identical files: only the version line.
  EXPECT_EQ(Compare({head, Record({}), Record({{2, "ID2"}})}, {head, Record({}), Record({{2, "ID2"}})}),
            QStringList{head});
  // 2 to 5 and 5 to 2.
  EXPECT_EQ(Compare({head, Record({{3, "2"}})}, {head, Record({{3, "5"}})}), (QStringList{head, Record({{3, "3"}})}));
  EXPECT_EQ(Compare({head, Record({{3, "5"}})}, {head, Record({{3, "2"}})}), (QStringList{head, Record({{3, "-3"}})}));
  // A changed article: the new line unchanged, the old one negated.
  EXPECT_EQ(Compare({head, Record({{3, "2"}})}, {head, Record({{7, "ART2"}, {3, "2"}})}),
            (QStringList{head, Record({{7, "ART2"}, {3, "2"}}), Record({{3, "-2"}})}));
  // A removed quantity of "0" counts as one; an added line stays as written.
  EXPECT_EQ(Compare({head, Record({{3, "0"}})}, {head}), (QStringList{head, Record({{3, "-1"}})}));
  EXPECT_EQ(Compare({head}, {head, Record({{3, "0"}})}), (QStringList{head, Record({{3, "0"}})}));
  // Keys differing only in case pair up.
  EXPECT_EQ(Compare({head, Record({{4, "TAVOLO 1"}, {3, "1"}})}, {head, Record({{4, "tavolo 1"}, {3, "1.25"}})}),
            (QStringList{head, Record({{4, "tavolo 1"}, {3, "0.25"}})}));
  // Accented letters as well.
  EXPECT_EQ(Compare({head, Record({{5, "CITTÀ"}, {3, "1"}})}, {head, Record({{5, "Città"}, {3, "2"}})}),
            (QStringList{head, Record({{5, "Città"}, {3, "1"}})}));
}

TEST(ExcCompare, EqualKeysPairLastWithLast) {
  const QString head = "Id=2.0";
  // The same key twice in each file, told apart by the note that is no part of the key.
  const QStringList older = {head, Record({{11, "a"}, {3, "1"}}), Record({{11, "b"}, {3, "2"}})};
  const QStringList newer = {head, Record({{11, "c"}, {3, "1"}}), Record({{11, "d"}, {3, "7"}})};
  EXPECT_EQ(Compare(older, newer), (QStringList{head, Record({{11, "d"}, {3, "5"}})}));
  // Unpaired lines with an equal key: the later one comes first.
  EXPECT_EQ(Compare(older, {head}), (QStringList{head, Record({{11, "b"}, {3, "-2"}}), Record({{11, "a"}, {3, "-1"}})}));
}

TEST(ExcCompare, BadInputAndFailures) {
  const QString head = "Id=2.0";
  // Lines with the wrong field count, garbage and long lines take part and crash nothing.
  const QStringList odd = {head, Record({}).section(kBar, 0, 14), QString(10000, u'z'), "\x01\x02", ""};
  const QStringList out = Compare(odd, {head});
  EXPECT_EQ(out.size(), 5);
  EXPECT_EQ(out[0], head);

  const QString dir = qntest::freshDir("fail");
  const QString good = FileOf("good", {head, Record({})});
  const QString output = dir + "/Var.exc";
  qntest::writeFile(output, "earlier");
  EXPECT_EQ(ExcCompare(dir + "/missing.exc", good, output), 0);
  EXPECT_EQ(ExcCompare(good, dir + "/missing.exc", output), 0);
  EXPECT_EQ(qntest::readFile(output), "earlier");
  EXPECT_EQ(ExcCompare(good, good, dir + "/no/such/folder/Var.exc"), 0);
}

TEST(ExcCompare, ThroughTheLibraryFromCUnderACommaLocale) {
  const QString head = "Id=2.0";
  const QString older = FileOf("cold", {head, Record({{3, "1.5"}, {12, "Lampada è"}})});
  const QString newer = FileOf("cnew", {head, Record({{3, "4.25"}, {12, "Lampada è"}})});
  const QString output = qntest::freshDir("cout") + "/Var.exc";
  const parttest::TProgramRun host = parttest::RunInLocale(
      qntest::binDir() + "/components_exc_c_host", {qntest::binDir() + "/Partkit122.so", older, newer, output},
      "it_IT.UTF-8");
  ASSERT_EQ(host.exitCode, 0) << host.output.toStdString() << host.errors.toStdString();
  EXPECT_EQ(host.output, "result=1\nmissing=0\n");

  // Read back by Python as the bill of quantities reads it.
  QProcess python;
  python.start("sh", {"-c", QString("iconv -f WINDOWS-1252 -t UTF-8 '%1' | python3 -c \"import sys; "
                                    "lines=sys.stdin.read().splitlines(); print(len(lines)); "
                                    "f=lines[1].split('\\u00a6'); print(len(f), f[3], f[12])\"")
                                .arg(output)});
  python.waitForFinished(30000);
  EXPECT_EQ(QString::fromUtf8(python.readAllStandardOutput()), "2\n16 2.75 Lampada è\n")
      << python.readAllStandardError().toStdString();
}
