// The sheet-set conversion as the CAD host runs it: the drawing kit prints a fixture drawing
// one sheet per page, the host's records describe the same drawing, QnConvertPdf rewrites
// the file; pypdf, qpdf, pdftotext, pdftoppm and node read the result.
#include "pagepress.h"
#include "pdf_test_helpers.h"
#include "sheet_set_fixture.h"
#include "common/settings/registry_routines.h"
#include "testsupport/qn_test_env.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <cmath>
#include <csignal>

#include <sys/resource.h>

using namespace pdftest;
using namespace sheettest;

namespace {

constexpr double kPt = 72.0 / 25.4;

QString Printed(const TSheetSet& set, const QString& name) {
  const QString file = qntest::freshDir(name) + "/" + name + ".pdf";
  const QString error = PrintSheets(set, file);
  EXPECT_TRUE(error.isEmpty()) << error.toStdString();
  return file;
}

// "title>page" lines of the outline tree under `outlines`, children indented.
QString Tree(const QJsonArray& outlines, int depth = 0) {
  QString out;
  for (const auto& v : outlines) {
    const QJsonObject o = v.toObject();
    const QJsonObject d = o["action"].toObject()["D"].toObject();
    out += QString(depth * 2, ' ') + o["title"].toString() + ">" + QString::number(d["page"].toInt()) + "\n";
    out += Tree(o["children"].toArray(), depth + 1);
  }
  return out;
}

QJsonObject Outline(const QJsonArray& outlines, const QString& title) {
  for (const auto& v : outlines)
    if (v.toObject()["title"].toString() == title) return v.toObject();
  return {};
}

QJsonArray Annots(const QJsonObject& doc, int page, const QString& subtype) {
  QJsonArray out;
  for (const auto& a : doc["pages"].toArray()[page - 1].toObject()["annots"].toArray())
    if (a.toObject()["subtype"].toString() == subtype) out.append(a);
  return out;
}

// Dark pixels inside a rectangle (points, lower-left origin) of a page rendered at 72 dpi,
// and outside it within the margin given.
struct TInk {
  int inside = 0, around = 0, area = 0;
};
TInk InkIn(const QString& pdf, int page, double x1, double y1, double x2, double y2) {
  const QString base = qntest::freshDir("render") + "/p";
  RunTool("pdftoppm", {"-r", "72", "-gray", "-png", "-singlefile", "-f", QString::number(page), "-l", QString::number(page), pdf, base});
  QImage image(base + ".png");
  TInk ink;
  if (image.isNull()) return ink;
  const double h = image.height();
  const QRectF box(std::min(x1, x2), h - std::max(y1, y2), std::abs(x2 - x1), std::abs(y2 - y1));
  // The line weight and the render's rounding may spill a point over the edge.
  const QRectF edge = box.adjusted(-1.5, -1.5, 1.5, 1.5), ring = box.adjusted(-8, -8, 8, 8);
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      if (qGray(image.pixel(x, y)) > 100) continue;
      const QPointF p(x + 0.5, y + 0.5);
      if (box.contains(p)) ++ink.inside;
      else if (ring.contains(p) && !edge.contains(p)) ++ink.around;
    }
  ink.area = int(box.width() * box.height());
  return ink;
}

// Files this process writes may not grow beyond `bytes` while it lives (also for root).
class TFileSizeLimit {
 public:
  explicit TFileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    previous_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = saved_;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~TFileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, previous_);
  }

 private:
  rlimit saved_{};
  void (*previous_)(int) = nullptr;
};

}  // namespace

TEST(Convert, SheetPagesGetInformationOutlinesLinksNamesAndTheLanguageSwitch) {
  PrepareCommon();
  SetPrintPdf(true, false, true, true);
  TSheetSet set = SampleSet();
  set.layers = {{"IT", "Italiano"}, {"a\"b\\c", "Inglese"}};
  const QString file = Printed(set, "sample");
  auto records = BuildRecords(set);
  ASSERT_EQ(Convert(file, records->request, &records->project), 0);
  EXPECT_FALSE(QFileInfo::exists(QFileInfo(file).path() + "/sample_original.pdf"));
  QString check;
  EXPECT_EQ(RunTool("qpdf", {"--check", file}, &check), 0) << check.toStdString();
  const QJsonObject doc = Inspect(file);
  ASSERT_EQ(doc["pages"].toArray().size(), 3);

  // The hidden sheet information of every page: the window fills the printable area.
  const char* drawings[] = {"Impianto.dwg", "Impianto.dwg", "Morsetti.dwg"};
  for (int p = 1; p <= 3; ++p) {
    const QJsonArray info = Annots(doc, p, "/FreeText");
    ASSERT_EQ(info.size(), 1) << p;
    EXPECT_EQ(info[0].toObject()["contents"].toString(), QString("Aboutbox¦%1¦%2¦10¦10¦10¦10¦").arg(drawings[p - 1]).arg(p));
    EXPECT_EQ(info[0].toObject()["F"].toInt(), 739);
  }

  // The symbols' coordinates are now page millimetres (y turned over).
  const TQnPdfLink* coil = records->Link("KM1_COIL");
  EXPECT_DOUBLE_EQ(coil->minX, 110);
  EXPECT_DOUBLE_EQ(coil->maxX, 122);
  EXPECT_DOUBLE_EQ(coil->minY, 10 + 234 - 200);
  EXPECT_DOUBLE_EQ(coil->maxY, 10 + 234 - 208);
  EXPECT_EQ(coil->SymbolDocLinked, 77);  // attached documents were not asked for

  // Cross-references: the coil links to the contact (key in other letter case) and back.
  const struct {
    int page, target;
    const char* partner;
  } links[] = {{1, 2, "KM1_CONTACT"}, {2, 1, "KM1_COIL"}};
  for (const auto& l : links) {
    const QJsonArray annots = Annots(doc, l.page, "/Link");
    ASSERT_EQ(annots.size(), 1) << l.page;
    const QJsonObject link = annots[0].toObject();
    const QJsonObject action = link["action"].toObject();
    const QJsonObject dest = action["D"].toObject();
    EXPECT_EQ(dest["page"].toInt(), l.target);
    EXPECT_EQ(dest["kind"].toString(), "/FitR");
    const QJsonArray rect = link["rect"].toArray();
    EXPECT_LT(rect[1].toDouble(), rect[3].toDouble()) << "the link's height is positive";
    EXPECT_EQ(link["border"].toArray()[2].toDouble(), 0);
    const QString js = action["Next"].toObject()["JS"].toString();
    QRegularExpressionMatch m = QRegularExpression("^highlight\\((\\d+), \\[([-\\d.]+),([-\\d.]+),([-\\d.]+),([-\\d.]+)\\]\\);$").match(js);
    ASSERT_TRUE(m.hasMatch()) << js.toStdString();
    EXPECT_EQ(m.captured(1).toInt(), l.target);
    // The highlighted rectangle covers the partner as the render shows it.
    const TInk ink = InkIn(file, l.target, m.captured(2).toDouble(), m.captured(3).toDouble(), m.captured(4).toDouble(),
                           m.captured(5).toDouble());
    EXPECT_GT(ink.inside, ink.area * 0.8) << l.partner;
    EXPECT_EQ(ink.around, 0) << l.partner;
    // The FitR zoom: a quarter of the page each way, centred on the partner.
    const TQnPdfLink* t = records->Link(l.partner);
    const QJsonArray a = dest["args"].toArray();
    EXPECT_NEAR(a[2].toDouble() - a[0].toDouble(), kPageW / 4 * kPt, 0.01);
    EXPECT_NEAR(a[3].toDouble() - a[1].toDouble(), kPageH / 4 * kPt, 0.01);
    EXPECT_NEAR((a[0].toDouble() + a[2].toDouble()) / 2, (t->minX + t->maxX) / 2 * kPt, 0.01);
  }
  // The script the links call, and the layer scripts, are valid JavaScript; a layer name
  // with a quote and a backslash stays a string.
  const QJsonObject scripts = doc["scripts"].toObject();
  ASSERT_TRUE(scripts.contains("Highlight"));
  QString complaint;
  EXPECT_TRUE(NodeAccepts(scripts["Highlight"].toString(), &complaint)) << complaint.toStdString();
  const QString open = doc["open"].toString();
  EXPECT_TRUE(NodeAccepts(open, &complaint)) << complaint.toStdString();
  EXPECT_TRUE(open.contains("SetLayerState(\"IT\", true);\nSetLayerState(\"a\\\"b\\\\c\", false);\n")) << open.toStdString();
  const QJsonObject lingua = Outline(doc["outlines"].toArray(), "Lingua");
  ASSERT_EQ(lingua["children"].toArray().size(), 2);
  const QJsonObject english = lingua["children"].toArray()[1].toObject();
  EXPECT_EQ(english["title"].toString(), "Inglese");
  const QString s1 = english["action"].toObject()["JS"].toString();
  EXPECT_TRUE(NodeAccepts(s1, &complaint)) << complaint.toStdString();
  EXPECT_TRUE(s1.endsWith("SetLayerState(\"IT\", false);\nSetLayerState(\"a\\\"b\\\\c\", true);\n")) << s1.toStdString();

  // Devices of the schematic are named destinations (whole page).
  const QJsonObject named = doc["named"].toObject();
  // The index is walked backwards: KM1_COIL comes last and names the destination.
  EXPECT_EQ(named["-KM1"].toInt(), 1);
  EXPECT_FALSE(named.contains("-X1"));

  // Outlines: sheets straight under "Fogli", components by location and kind.
  EXPECT_EQ(Tree(Outline(doc["outlines"].toArray(), "Fogli")["children"].toArray()),
            "1 Alimentazione>1\n2 Comandi>2\n3 Morsettiera>3\n");
  const QJsonObject components = Outline(doc["outlines"].toArray(), "Componenti");
  EXPECT_EQ(Tree(components["children"].toArray()),
            "+A1 >2\n"
            "  Apparecchiature>1\n"
            "    -KM1 Contattore Contatto>2\n"
            "    -KM1 Contattore Bobina>1\n"
            "+A2 >2\n"
            "  Connettori>3\n"
            "    -XS2:1 Connettore >3\n"
            "  Layout>2\n"
            "    -KM1 Sagoma >2\n"
            "+A10 >3\n"
            "  Morsetti>3\n"
            "    -X1:3 Morsetto >3\n");
  // Entries below the top level are collapsed; the document opens on its outlines.
  EXPECT_LT(components["children"].toArray()[0].toObject()["count"].toInt(), 0);
  EXPECT_EQ(doc["pagemode"].toString(), "/UseOutlines");
  // Scripts and hidden annotations: no PDF/A claim.
  EXPECT_FALSE(doc["pdfa"].toBool());
}

TEST(Convert, SevenSheetViewsGroupByTitleDrawingLocationFunctionAndCategory) {
  PrepareCommon();
  SetPrintPdf(true, true, true, true);
  TSheetSet set;
  set.sheets = {{"1", "Potenza", "", "+A1", "=F1", "A.dwg", "2", {}},
                {"2", "potenza", "", "", "=F1", "A.dwg", "3", {}},
                {"3", "", "", "+A1", "=F2", "B.dwg", "x", {}}};
  // Only layout symbols in +L: the group keeps its "Layout" child alone.
  set.symbols = {{1, "L1", "", "-Q1", "+L", "L", "AP", "", "", "Sagoma", "", 10, 10, 5, 5},
                 {1, "L2", "", "-Q2", "+L", "l", "#", "", "", "Sagoma", "", 30, 10, 5, 5},
                 {2, "Z", "", "-Z1", "+L", "X", "AP", "", "", "Altro", "", 50, 10, 5, 5}};
  const QString file = Printed(set, "views");
  auto records = BuildRecords(set);
  records->project.UseSheetUbiFun = 1;
  ASSERT_EQ(Convert(file, records->request, &records->project), 0);
  const QJsonObject doc = Inspect(file);
  const QJsonObject fogli = Outline(doc["outlines"].toArray(), "Fogli");
  EXPECT_EQ(Tree(fogli["children"].toArray()),
            "Pagine>1\n"
            "  =F1+A1 Potenza>1\n  =F1 potenza>2\n  =F2+A1>3\n"
            "Titoli>1\n"
            "  Potenza>1\n    =F1+A1 Potenza>1\n"
            "  potenza>2\n    =F1 potenza>2\n"
            "  >3\n    =F2+A1>3\n"
            "Disegni>1\n"
            "  A.dwg>1\n    =F1+A1 Potenza>1\n    =F1 potenza>2\n"
            "  B.dwg>3\n    =F2+A1>3\n"
            "Ubicazioni>1\n"
            "  +A1 >1\n    =F1 Potenza>1\n    =F2>3\n"
            "  [Ubicazione n.d.]>2\n    =F1 potenza>2\n"
            "Funzioni>1\n"
            "  =F1 >1\n    +A1 Potenza>1\n    potenza>2\n"
            "  =F2 >3\n    +A1>3\n"
            "Categorie>1\n"
            "  Schema>1\n    =F1+A1 Potenza>1\n"
            "  Schema unifilare>2\n    =F1 potenza>2\n"
            "  Generica>3\n    =F2+A1>3\n"
            "Funzioni e ubicazioni>1\n"
            "  =F1 >1\n    +A1 >1\n      1 Potenza>1\n    [Ubicazione n.d.]>2\n      2 potenza>2\n"
            "  =F2 >3\n    +A1 >3\n      3>3\n");
  EXPECT_EQ(Tree(Outline(doc["outlines"].toArray(), "Componenti")["children"].toArray()),
            "+L >1\n  Layout>1\n    -Q1 Sagoma >1\n    -Q2 Sagoma >1\n");
}

TEST(Convert, EmptySymbolChainStillGivesSheetsAndAnEmptyComponentOutline) {
  PrepareCommon();
  SetPrintPdf(true, false, true, false);
  TSheetSet set = SampleSet();
  set.symbols.clear();
  const QString file = Printed(set, "nosymbols");
  auto records = BuildRecords(set);
  ASSERT_EQ(Convert(file, records->request, &records->project), 0);
  const QJsonObject doc = Inspect(file);
  EXPECT_EQ(Tree(doc["outlines"].toArray()), "Fogli>0\n  1 Alimentazione>1\n  2 Comandi>2\n  3 Morsettiera>3\nComponenti>0\n");
  EXPECT_TRUE(doc["scripts"].toObject().isEmpty());
  EXPECT_FALSE(doc["pdfa"].toBool());
}

TEST(Convert, OnlyAFileWithoutScriptsAndHiddenAnnotationsClaimsPdfA) {
  PrepareCommon();
  TSheetSet set;  // no sheet information, no links
  for (bool pdfa : {true, false}) {
    SetPrintPdf(false, false, false, pdfa);
    const QString file = Printed(set, pdfa ? "pdfa" : "nopdfa");
    auto records = BuildRecords(set);
    ASSERT_EQ(Convert(file, records->request, &records->project), 0);
    EXPECT_EQ(Inspect(file)["pdfa"].toBool(), pdfa);
  }
}

TEST(Convert, Layout3DFollowsTheSheetsAndTranslationIsSkippedForLanguageMinusOne) {
  PrepareCommon();
  SetPrintPdf(true, false, false, false);
  TSheetSet set = SampleSet();
  const QString file = Printed(set, "layout3d");
  const QString layout = QFileInfo(file).path() + "/layout.pdf";
  MakePdf(layout, 2);
  auto records = BuildRecords(set);
  SetText(records->request.Layout3DFile, layout);
  ASSERT_EQ(Convert(file, records->request, &records->project), 0);
  const QJsonObject doc = Inspect(file);
  EXPECT_EQ(doc["pages"].toArray().size(), 5);
  const QJsonObject entry = Outline(doc["outlines"].toArray(), "Layout 3D");
  EXPECT_EQ(entry["action"].toObject()["D"].toObject()["page"].toInt(), 4);
  QString text;
  RunTool("pdftotext", {"-f", "4", "-l", "4", file, "-"}, &text);
  EXPECT_TRUE(text.contains("Pagina 1"));

  // A missing 3D file is left out.
  const QString again = Printed(set, "layout3d_missing");
  SetText(records->request.Layout3DFile, QFileInfo(file).path() + "/nothing.pdf");
  auto fresh = BuildRecords(set);
  SetText(fresh->request.Layout3DFile, QFileInfo(file).path() + "/nothing.pdf");
  ASSERT_EQ(Convert(again, fresh->request, &fresh->project), 0);
  EXPECT_EQ(Inspect(again)["pages"].toArray().size(), 3);
}

TEST(Convert, FailuresKeepThePrintedFileAsItWas) {
  PrepareCommon();
  SetPrintPdf(true, false, true, true);
  TSheetSet set = SampleSet();
  auto records = BuildRecords(set);

  // Not a PDF: -3, the file untouched.
  const QString dir = qntest::freshDir("faults");
  const QString text = dir + "/nota.pdf";
  qntest::writeFile(text, "not a pdf\n");
  EXPECT_EQ(Convert(text, records->request, &records->project), -3);
  EXPECT_EQ(qntest::readFile(text), "not a pdf\n");

  // The backup cannot be made (a folder stands under its name): -1.
  const QString blocked = Printed(set, "blocked");
  QDir().mkpath(QFileInfo(blocked).path() + "/blocked_original.pdf/x");
  const QByteArray before = qntest::readFile(blocked);
  EXPECT_EQ(Convert(blocked, records->request, &records->project), -1);
  EXPECT_EQ(qntest::readFile(blocked), before);

  // The result cannot be written (files may not grow past the printed one, so the backup
  // copy fits and the result with a 3D layout of many pages does not): -4, the printed file
  // as it was and no torn file beside it.
  const QString locked = Printed(set, "locked");
  const QByteArray printed = qntest::readFile(locked);
  const QString big = QFileInfo(locked).path() + "/big.pdf";
  MakePdf(big, 400);
  SetText(records->request.Layout3DFile, big);
  {
    TFileSizeLimit limit(printed.size() + 16);
    EXPECT_EQ(Convert(locked, records->request, &records->project), -4);
  }
  EXPECT_EQ(qntest::readFile(locked), printed);
  EXPECT_EQ(QDir(QFileInfo(locked).path()).entryList({"*.tmp"}, QDir::Files | QDir::Hidden).size(), 0);
  EXPECT_FALSE(QFileInfo::exists(QFileInfo(locked).path() + "/locked_original.pdf")) << "the file itself is whole";
  SetText(records->request.Layout3DFile, QString());

  // A backup left from an earlier run is replaced.
  const QString again = Printed(set, "again");
  const QString old = QFileInfo(again).path() + "/again_original.pdf";
  qntest::writeFile(old, "old backup");
  auto fresh = BuildRecords(set);
  EXPECT_EQ(Convert(again, fresh->request, &fresh->project), 0);
  EXPECT_FALSE(QFileInfo::exists(old));
}

TEST(Convert, BadSymbolsAndSheetsAreSkippedWithoutNaN) {
  PrepareCommon();
  SetPrintPdf(true, false, true, false);
  TSheetSet set = SampleSet();
  set.sheets.push_back({"9", "Oltre", "", "", "", "X.dwg", "2", "9"});      // beyond the three pages
  set.sheets.push_back({"4", "Testo", "", "", "", "X.dwg", "2", "uno"});    // not a number: page 1
  const QString file = Printed(SampleSet(), "bad");
  auto records = BuildRecords(set);
  records->Link("X1_3")->PageMaxX = records->Link("X1_3")->PageMinX;  // zero-width page window
  records->Link("XS2_1")->Page = 12;                                      // no such page
  ASSERT_EQ(Convert(file, records->request, &records->project), 0);
  QString check;
  EXPECT_EQ(RunTool("qpdf", {"--check", file}, &check), 0) << check.toStdString();
  // A NaN anywhere in the rectangles or destinations would not read back as JSON.
  const QJsonObject doc = Inspect(file);
  ASSERT_EQ(doc["pages"].toArray().size(), 3);
  EXPECT_EQ(Tree(Outline(doc["outlines"].toArray(), "Fogli")["children"].toArray()),
            "1 Alimentazione>1\n2 Comandi>2\n3 Morsettiera>3\n4 Testo>1\n");
  EXPECT_EQ(Annots(doc, 1, "/FreeText").size(), 2);
  const QString components = Tree(Outline(doc["outlines"].toArray(), "Componenti")["children"].toArray());
  EXPECT_FALSE(components.contains("-X1")) << components.toStdString();
  EXPECT_FALSE(components.contains("-XS2")) << components.toStdString();
}

TEST(Convert, SymbolsWithOneKeyInAnyCaseCountOnce) {
  PrepareCommon();
  SetPrintPdf(true, false, true, false);
  TSheetSet set = SampleSet();
  set.symbols = {{1, "K", "", "-K1", "+A", "S", "AP", "", "", "Primo", "", 10, 10, 5, 5},
                 {1, "k", "", "-K2", "+A", "S", "AP", "", "", "Secondo", "", 30, 10, 5, 5},
                 {1, "", "", "-K3", "+A", "S", "AP", "", "", "Vuoto", "", 50, 10, 5, 5},
                 {1, "", "", "-K4", "+A", "S", "AP", "", "", "Vuoto2", "", 70, 10, 5, 5}};
  const QString file = Printed(set, "dupes");
  auto records = BuildRecords(set);
  records->request.ZoomLevel = 0;
  ASSERT_EQ(Convert(file, records->request, &records->project), 0);
  const QJsonObject doc = Inspect(file);
  EXPECT_EQ(Tree(Outline(doc["outlines"].toArray(), "Componenti")["children"].toArray()),
            "+A >1\n  Apparecchiature>1\n    -K1 Primo >1\n    -K3 Vuoto >1\n");
  // Zoom level 0: the whole page.
  const QJsonObject group = Outline(doc["outlines"].toArray(), "Componenti")["children"].toArray()[0].toObject();
  const QJsonArray a = group["action"].toObject()["D"].toObject()["args"].toArray();
  EXPECT_NEAR(a[2].toDouble() - a[0].toDouble(), kPageW * kPt, 0.01);
}

TEST(Convert, ACallerInCBuildsTheRecordsAndConverts) {
  PrepareCommon();
  SetPrintPdf(true, true, true, true);
  TSheetSet set;
  set.sheets = {{"1", "Potenza", "", "+A1", "=F1", "Quadro.dwg", "2", {}}, {"2", "Comandi", "", "+A1", "=F1", "Quadro.dwg", "2", {}}};
  const QString file = Printed(set, "chost");
  QProcess host;
  host.setProcessChannelMode(QProcess::MergedChannels);
  // What Qt and fontconfig keep for the life of a process is not the module's to free.
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("ASAN_OPTIONS", env.value("ASAN_OPTIONS") + ":detect_leaks=0");
  host.setProcessEnvironment(env);
  host.start(qntest::binDir() + "/pdf_convert_host", {Install() + "/Pagepress122.so", file});
  ASSERT_TRUE(host.waitForFinished(120000));
  EXPECT_EQ(host.exitCode(), 0) << host.readAll().toStdString();
  const QJsonObject doc = Inspect(file);
  ASSERT_EQ(doc["pages"].toArray().size(), 2);
  EXPECT_EQ(Annots(doc, 1, "/Link").size(), 1);
  EXPECT_TRUE(Outline(doc["outlines"].toArray(), "Fogli")["children"].toArray().size() == 7);
}

TEST(Convert, ACancelDuringTheSheetOutlinesStillSaves) {
  PrepareCommon();
  SetPrintPdf(true, true, true, false);
  TSheetSet set;
  for (int i = 1; i <= 40; ++i) set.sheets.push_back({QString::number(i), "Foglio", "", "+A1", "=F1", "A.dwg", "2", {}});
  set.symbols = {{1, "K", "", "-K1", "+A1", "S", "AP", "", "", "Relè", "", 10, 10, 5, 5}};
  const QString file = Printed(set, "cancel");
  auto records = BuildRecords(set);
  BoxLog boxes;
  bool clicked = false;
  // The progress form's cancel button, pressed as soon as the form shows; the question that
  // follows is answered with its default, Yes.
  OnNextWindow("QDialog", [&](QWidget* form) {
    for (auto* button : form->findChildren<QPushButton*>())
      if (button->text().contains("Annulla")) {
        button->click();
        clicked = true;
      }
  });
  ASSERT_EQ(Convert(file, records->request, &records->project), 0);
  ASSERT_TRUE(clicked);
  EXPECT_TRUE(boxes.boxes.join('\n').contains("Annullare l'operazione in corso?")) << boxes.boxes.join('\n').toStdString();
  const QJsonObject doc = Inspect(file);
  ASSERT_EQ(doc["pages"].toArray().size(), 40);
  // The passes stopped: fewer than seven views, and no component outlines; the symbols'
  // links and names are still made.
  EXPECT_LT(Outline(doc["outlines"].toArray(), "Fogli")["children"].toArray().size(), 7);
  EXPECT_TRUE(Outline(doc["outlines"].toArray(), "Componenti").isEmpty());
  EXPECT_EQ(doc["named"].toObject()["-K1"].toInt(), 1);
}

TEST(Convert, TheDebugSwitchShowsLinkBordersAndKeepsTheBackup) {
  PrepareCommon();
  SetPrintPdf(true, false, false, false);
  const QString all = "Software\\Norvane\\R12.2\\All Products";
  qn::RegWriteInt(all, "QnDebug", 1);
  TSheetSet set = SampleSet();
  const QString file = Printed(set, "debug");
  const QByteArray printed = qntest::readFile(file);
  auto records = BuildRecords(set);
  const int32_t result = Convert(file, records->request, &records->project);
  qn::RegWriteInt(all, "QnDebug", 0);
  ASSERT_EQ(result, 0);
  EXPECT_EQ(qntest::readFile(QFileInfo(file).path() + "/debug_original.pdf"), printed);
  const QJsonArray links = Annots(Inspect(file), 1, "/Link");
  ASSERT_EQ(links.size(), 1);
  EXPECT_EQ(links[0].toObject()["border"].toArray()[2].toDouble(), 1);
}
