// The annotation reader on a converted sheet set that a reviewer annotated with pypdf, read
// by a ctypes model of the record through the export; and the trial form.
#include "controls/acad_palette.h"
#include "pagepress.h"
#include "pdf_test_helpers.h"
#include "sheet_set_fixture.h"
#include "testsupport/qn_test_env.h"

#include <QDateTime>
#include <QDialog>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace pdftest;
using namespace sheettest;

namespace {

constexpr double kMmPerPt = 25.4 / 72;

// A converted set of three sheets whose second page has no sheet information, annotated.
QString ReviewedSet() {
  static QString reviewed;
  if (!reviewed.isEmpty()) return reviewed;
  SetPrintPdf(true, false, false, false);
  const TSheetSet set = SampleSet();
  const QString dir = qntest::freshDir("review");
  const QString file = dir + "/set.pdf";
  EXPECT_TRUE(PrintSheets(set, file).isEmpty());
  auto records = BuildRecords(set);
  records->sheets[0]->Next = records->sheets[2].get();
  EXPECT_EQ(Convert(file, records->request, &records->project), 0);
  reviewed = dir + "/reviewed.pdf";
  QString out;
  EXPECT_EQ(RunTool(PYTHON, {qntest::sourceDir() + "/pdf/tests/add_review_annotations.py", file, reviewed}, &out), 0);
  return reviewed;
}

std::vector<QJsonObject> ReadByCtypes(const QString& pdf) {
  QProcess python;
  python.setProcessChannelMode(QProcess::MergedChannels);
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
#ifdef QN_SANITIZER_RUNTIMES
  env.insert("LD_PRELOAD", QStringLiteral(QN_SANITIZER_RUNTIMES));
  env.insert("ASAN_OPTIONS", "detect_leaks=0");
#endif
  python.setProcessEnvironment(env);
  python.start(PYTHON, {qntest::sourceDir() + "/pdf/tests/annotations_ctypes.py", Install() + "/Pagepress122.so", pdf});
  EXPECT_TRUE(python.waitForFinished(120000));
  const QString output = QString::fromUtf8(python.readAll());
  EXPECT_EQ(python.exitCode(), 0) << output.toStdString();
  std::vector<QJsonObject> lines;
  for (const QString& line : output.split('\n', Qt::SkipEmptyParts)) {
    const QJsonDocument doc = QJsonDocument::fromJson(line.toUtf8());
    if (doc.isObject()) lines.push_back(doc.object());
  }
  return lines;
}

void ExpectFrame(const QJsonObject& record, std::initializer_list<double> frame) {
  const QJsonArray got = record["frame"].toArray();
  int i = 0;
  for (double v : frame) EXPECT_NEAR(got[i++].toDouble(), v, 1e-9) << record["kind"].toString().toStdString();
}

}  // namespace

TEST(Annotations, ReviewAnnotationsComeBackWithTheirSheetColourFontAndStrokes) {
  PrepareCommon();
  const std::vector<QJsonObject> lines = ReadByCtypes(ReviewedSet());
  QString all;
  for (const auto& l : lines) all += QJsonDocument(l).toJson(QJsonDocument::Compact) + "\n";
  ASSERT_EQ(lines.size(), 9u) << all.toStdString();
  EXPECT_EQ(lines.front()["result"].toInt(), 1);
  EXPECT_EQ(lines.back()["freenil"].toInt(), 1);
  EXPECT_EQ(lines.back()["missing"].toInt(), 0);
  EXPECT_EQ(lines.back()["other"].toInt(), 1);
  EXPECT_EQ(lines[lines.size() - 2]["free"].toInt(), 1);
  EXPECT_FALSE(lines[lines.size() - 2]["left"].toBool());

  const qn::TAcadPalette palette;
  const std::vector<QJsonObject> r(lines.begin() + 1, lines.end() - 2);
  // Kinds in page and annotation order; the hidden note and the pop-ups, links and the
  // sheet information are not returned.
  QStringList kinds;
  for (const auto& a : r) kinds << QString("%1:%2").arg(a["page"].toInt()).arg(a["kind"].toString());
  EXPECT_EQ(kinds, (QStringList{"1:Text", "1:Highlight", "1:FreeText", "1:Ink", "2:Square", "3:Circle"}));

  const QJsonObject note = r[0];
  EXPECT_EQ(note["drawing"].toString(), "Impianto.dwg");
  EXPECT_EQ(note["sheet"].toString(), "1");
  EXPECT_EQ(note["contents"].toString(), "Nota verde");
  EXPECT_EQ(note["title"].toString(), "Mario");
  EXPECT_EQ(note["date"].toString(), "2024-03-15T09:30:00.000Z") << "converted to UTC";
  EXPECT_EQ(note["colour"].toInt(), palette.FindColorIndex(qn::RGBColor(0, 255, 0)));
  EXPECT_EQ(note["font"].toDouble(), 12);
  EXPECT_EQ(note["border"].toDouble(), 0);
  const QJsonArray rect = note["rect"].toArray();
  EXPECT_NEAR(rect[0].toDouble(), 100 * kMmPerPt, 1e-6);
  EXPECT_NEAR(rect[1].toDouble(), 0, 1e-6);
  EXPECT_NEAR(rect[2].toDouble(), 120 * kMmPerPt, 1e-6);
  EXPECT_NEAR(rect[3].toDouble(), 20 * kMmPerPt, 1e-6);
  ExpectFrame(note, {10.0, 10.0, kPageW - 10, kPageH - 10});
  EXPECT_EQ(note["empty"].toArray(), (QJsonArray{"", "", "", ""}));
  EXPECT_TRUE(note["ink"].isNull());

  // A highlight takes its colour entry even when its rich text names another.
  EXPECT_EQ(r[1]["colour"].toInt(), palette.FindColorIndex(qn::RGBColor(255, 0, 0)));
  EXPECT_EQ(r[1]["font"].toDouble(), 30);
  EXPECT_EQ(r[1]["date"].toString(), "2024-01-01T00:00:00.000Z");
  // 10.5pt is no whole number: the default size; an unreadable date is the time of reading.
  EXPECT_EQ(r[2]["font"].toDouble(), 30);
  const QDateTime read = QDateTime::fromString(r[2]["date"].toString(), Qt::ISODateWithMs);
  EXPECT_TRUE(read.isValid()) << r[2]["date"].toString().toStdString();
  EXPECT_LT(std::abs(read.secsTo(QDateTime::currentDateTimeUtc())), 600);
  EXPECT_TRUE(r[2]["date"].toString().endsWith("Z"));
  // Two strokes.
  const QString ink = r[3]["ink"].toString();
  EXPECT_EQ(ink.count("-1|-1|"), 2) << ink.toStdString();
  EXPECT_TRUE(ink.startsWith("-1|-1|25.4|")) << ink.toStdString();
  EXPECT_EQ(ink.split('|', Qt::SkipEmptyParts).size(), 2 + 4 + 2 + 6);

  // The page without sheet information keeps the drawing of the page before it, with no
  // sheet and the default frame.
  EXPECT_EQ(r[4]["drawing"].toString(), "Impianto.dwg");
  EXPECT_EQ(r[4]["sheet"].toString(), "");
  ExpectFrame(r[4], {5.8, 17.8, kPageW - 5.8, kPageH - 17.8});
  EXPECT_EQ(r[4]["border"].toDouble(), 3);
  EXPECT_EQ(r[4]["colour"].toInt(), palette.FindColorIndex(qn::RGBColor(0, 0, 0))) << "a CMYK colour reads as black";
  // A border style without width is one point wide; the third page's own drawing.
  EXPECT_EQ(r[5]["border"].toDouble(), 1);
  EXPECT_EQ(r[5]["drawing"].toString(), "Morsetti.dwg");
  EXPECT_EQ(r[5]["sheet"].toString(), "3");
}

TEST(Annotations, TheTrialFormListsMarksAndReplacesACopyOnlyWhenAsked) {
  PrepareCommon();
  const QString reviewed = ReviewedSet();
  const QString copy = QFileInfo(reviewed).path() + "/reviewed.1.pdf";
  auto testAnnot = Sym<void (*)()>("TestAnnot");
  ASSERT_TRUE(testAnnot);
  QString memo;
  BoxLog boxes;
  OnNextWidget("FormTestAnnot", [&](QWidget* form) {
    form->findChild<QLineEdit*>()->setText(reviewed + "  ");
    QPushButton* list = nullptr;
    QPushButton* links = nullptr;
    for (auto* b : form->findChildren<QPushButton*>()) (b->text() == "Crea link" ? links : list) = b;
    list->click();
    EXPECT_TRUE(QFileInfo::exists(copy));
    links->click();  // the copy exists now: asked first
    memo = form->findChild<QPlainTextEdit*>()->toPlainText();
    form->findChild<QLineEdit*>()->setText("/nonexistent/x.pdf");
    list->click();
    memo = form->findChild<QPlainTextEdit*>()->toPlainText();
    static_cast<QDialog*>(form)->reject();
  });
  testAnnot();
  EXPECT_TRUE(memo.contains("Pages: 3")) << memo.toStdString();
  EXPECT_TRUE(memo.contains("Type: Ink")) << memo.toStdString();
  EXPECT_TRUE(memo.contains("Operator: Mario")) << memo.toStdString();
  EXPECT_TRUE(memo.contains("Impossibile aprire il file /nonexistent/x.pdf.")) << memo.toStdString();
  ASSERT_FALSE(boxes.boxes.isEmpty());
  EXPECT_TRUE(boxes.boxes.join('\n').contains("esiste già")) << boxes.boxes.join('\n').toStdString();
  // The copy as the second button wrote it.
  const QJsonObject doc = Inspect(copy);
  ASSERT_EQ(doc["pages"].toArray().size(), 3);
  int markers = 0;
  for (const auto& page : doc["pages"].toArray())
    for (const auto& a : page.toObject()["annots"].toArray())
      if (a.toObject()["contents"].toString().startsWith("Qn=InvisibilePage")) ++markers;
  // The question was answered with its default, Yes: the copy with the links replaced it.
  EXPECT_EQ(markers, 0);
  EXPECT_TRUE(doc["scripts"].toObject().contains("Highlight"));
  QString complaint;
  EXPECT_TRUE(NodeAccepts(doc["scripts"].toObject()["Highlight"].toString(), &complaint)) << complaint.toStdString();
}
