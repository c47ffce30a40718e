// The attached documents of a converted sheet set and the code notes: the article tables
// name data sheets, manuals and texts in the documents folder; readable PDFs follow a table
// "Documenti allegati", the other files are embedded, rows and marks lead to them. Read back
// with pypdf, pdftotext, pdfdetach and pdftoppm.
#include "pagepress.h"
#include "pdf_test_helpers.h"
#include "project_helpers.h"
#include "sheet_set_fixture.h"
#include "common/settings/registry_routines.h"
#include "tables/project/articles/article_tables.h"
#include "tables/project/db_open.h"
#include "testsupport/qn_test_env.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QListWidget>

#include <gtest/gtest.h>

using namespace pdftest;
using namespace sheettest;

namespace {

using Opener = bool (*)(DBDATA&, void*&, int, const QString&);

void Fill(Opener open, const std::vector<QStringList>& records) {
  DBDATA t = nullptr;
  void* c = nullptr;
  ASSERT_TRUE(open(t, c, 0, QString()));
  for (const QStringList& r : records) ptest::Append(t, r);
  qn::DbfClose(t, c);
}

QString PageText(const QString& pdf, int page) {
  QString text;
  RunTool("pdftotext", {"-layout", "-f", QString::number(page), "-l", QString::number(page), pdf, "-"}, &text);
  return text;
}

QJsonArray Annots(const QJsonObject& doc, int page, const QString& subtype) {
  QJsonArray out;
  for (const auto& a : doc["pages"].toArray()[page - 1].toObject()["annots"].toArray())
    if (a.toObject()["subtype"].toString() == subtype) out.append(a);
  return out;
}

QJsonObject Outline(const QJsonArray& outlines, const QString& title) {
  for (const auto& v : outlines)
    if (v.toObject()["title"].toString() == title) return v.toObject();
  return {};
}

QString Tree(const QJsonArray& outlines, int depth = 0) {
  QString out;
  for (const auto& v : outlines) {
    const QJsonObject o = v.toObject();
    out += QString(depth * 2, ' ') + o["title"].toString() + ">" +
           QString::number(o["action"].toObject()["D"].toObject()["page"].toInt()) + "\n";
    out += Tree(o["children"].toArray(), depth + 1);
  }
  return out;
}

class Attached : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    const QString common = PrepareCommon();
    const QString docs = common + "/Docs";
    MakePdf(docs + "/manual.pdf", 2, {{"Introduzione", 1, {{"Dettagli", 2, {}}}}, {"Senza pagina", 0, {}}});
    MakePdf(docs + "/scheda.pdf", 1);
    MakePdf(docs + "/plain.pdf", 1);
    ASSERT_EQ(RunTool("qpdf", {"--encrypt", "", "proprietario", "256", "--extract=n", "--", docs + "/plain.pdf",
                               docs + "/locked.pdf"}),
              0);
    QFile::remove(docs + "/plain.pdf");
    qntest::writeFile(docs + "/data.txt", "dati tecnici\n");
    qntest::writeFile(docs + "/broken.pdf", "not a pdf\n");
    qntest::writeFile(common + "/outside.pdf", "outside the documents folder\n");
    Fill(qn::OpenD070, {{"CODICE2=A1", "COD_COS=ABB", "DESC=Contattore"},
                        {"CODICE2=B2", "COD_COS=ABB", "DESC=Relè"},
                        {"CODICE2=M1", "COD_COS=ABB", "DESC=Morsetto"}});
    Fill(qn::OpenD020, {{"COD_COS=ABB", "DES_COS=Asea Brown Boveri"}});
    Fill(qn::OpenD071, {{"CODICE2=A1", "MAR_RIF=manual.pdf"}});
    Fill(qn::OpenD081, {{"CODICE2=A1", "TIP_DSB=D", "DOC_ALL=data.txt", "DOC_ORD#1"},
                        {"CODICE2=A1", "TIP_DSB=D", "DOC_ALL=locked.pdf", "DOC_ORD#2"},
                        {"CODICE2=A1", "TIP_DSB=D", "DOC_ALL=..\\outside.pdf", "DOC_ORD#3"},
                        {"CODICE2=A1", "TIP_DSB=D", "DOC_ALL=broken.pdf", "DOC_ORD#4"},
                        {"CODICE2=A1", "TIP_DSB=D", "DOC_ALL=missing.pdf", "DOC_ORD#5"},
                        {"CODICE2=A1", "TIP_DSB=D", "DOC_ALL=english.pdf", "DOC_LNG=ENG", "DOC_ORD#6"},
                        {"CODICE2=B2", "TIP_DSB=D", "DOC_ALL=manual.pdf", "DOC_ORD#0"},
                        {"CODICE2=M1", "TIP_DSB=D", "DOC_ALL=scheda.pdf", "DOC_ORD#0"}});
    qn::RegWriteStr("Software\\Norvane\\R12.2\\Toolbench\\PrintPdf", "DocumentsLanguage", "ITA");
  }
};

// The next message list's items; it is closed.
void ReadNextMessageList(QString* title, QStringList* items) {
  OnNextWidget("FormMessages", [title, items](QWidget* form) {
    *title = form->findChild<QLabel*>()->text();
    auto* list = form->findChild<QListWidget*>();
    for (int i = 0; i < list->count(); ++i) *items << list->item(i)->text();
    static_cast<QDialog*>(form)->reject();
  });
}

}  // namespace

TEST_F(Attached, DocumentsAreMergedAfterTheTableOrEmbedded) {
  SetPrintPdf(true, false, false, false);
  TSheetSet set = SampleSet();
  set.symbols[0].codes = "A1";       // -KM1 coil, +A1
  set.symbols[1].codes = "A1";       // -KM1 contact: the same rows, once
  set.symbols[3].codes = "B2";       // -XS2 moved to +A1: manual.pdf again, for another tag
  set.symbols[3].ubic = "+A1";
  set.symbols[2].codes = "NODOCS";   // a code without documents: no mark, no row
  const QString file = qntest::freshDir("attached") + "/attached.pdf";
  ASSERT_TRUE(PrintSheets(set, file).isEmpty());
  auto records = BuildRecords(set);
  records->request.AttachDocuments = 1;
  records->request.CodeNotes = 1;
  records->request.CodeLanguage = 1;
  QString title;
  QStringList unreadable;
  ReadNextMessageList(&title, &unreadable);
  ASSERT_EQ(Convert(file, records->request, &records->project), 0);
  EXPECT_EQ(title, "I seguenti files non possono essere aggiunti alla stampa pdf perchè protetti da password oppure non apribili.");
  EXPECT_EQ(unreadable, (QStringList{"outside.pdf", "broken.pdf"}));

  const QJsonObject doc = Inspect(file);
  // Three sheets, one table page, the manual's two pages.
  ASSERT_EQ(doc["pages"].toArray().size(), 6);
  const QString table = PageText(file, 4);
  for (const char* s : {"Documenti allegati", "Ubicazione", "Sigla", "Codice", "Descrizione", "Costruttore", "Documento",
                        "manual.pdf", "data.txt", "locked.pdf", "outside.pdf", "broken.pdf", "Asea Brown Boveri"})
    EXPECT_TRUE(table.contains(QString::fromUtf8(s))) << s << "\n" << table.toStdString();
  EXPECT_FALSE(table.contains("english.pdf"));
  EXPECT_FALSE(table.contains("missing.pdf"));
  EXPECT_TRUE(PageText(file, 5).contains("Pagina 1"));
  // The same data sheet for two components of one location: two rows, one merged copy, the
  // location shown once.
  EXPECT_EQ(table.count("manual.pdf"), 2) << table.toStdString();
  EXPECT_EQ(table.count("+A1"), 1) << table.toStdString();

  // Embedded: the text file and the PDF that forbids copying.
  QString list;
  RunTool("pdfdetach", {"-list", file}, &list);
  EXPECT_TRUE(list.contains("data.txt")) << list.toStdString();
  EXPECT_TRUE(list.contains("locked.pdf")) << list.toStdString();
  EXPECT_FALSE(list.contains("manual.pdf")) << list.toStdString();
  QJsonArray files = doc["files"].toArray();
  ASSERT_EQ(files.size(), 2);
  QStringList types;
  for (const auto& f : files) types << f.toObject()["name"].toString() + "=" + f.toObject()["subtype"].toString();
  types.sort();
  EXPECT_EQ(types, (QStringList{"data.txt=/application/txt", "locked.pdf=/application/pdf"})) << types.join(' ').toStdString();

  // Rows lead to their documents: merged ones to the manual's first page, others to their
  // attachment; a row of a file that could not be read leads nowhere.
  const QJsonArray rowLinks = Annots(doc, 4, "/Link");
  ASSERT_EQ(rowLinks.size(), 2);
  for (const auto& l : rowLinks) EXPECT_EQ(l.toObject()["action"].toObject()["D"].toObject()["page"].toInt(), 5);
  const QJsonArray rowFiles = Annots(doc, 4, "/FileAttachment");
  QStringList attached;
  for (const auto& a : rowFiles) attached << a.toObject()["file"].toString();
  attached.sort();
  EXPECT_EQ(attached, (QStringList{"data.txt", "locked.pdf"}));

  // The mark beside the coil leads to the first row of its symbol: the manual.
  const TQnPdfLink* coil = records->Link("KM1_COIL");
  EXPECT_EQ(coil->SymbolDocLinked, 1);
  EXPECT_EQ(records->Link("X1_3")->SymbolDocLinked, 0);
  const QJsonArray marks = Annots(doc, 1, "/Link");
  bool markFound = false;
  for (const auto& m : marks) {
    const QJsonArray rect = m.toObject()["rect"].toArray();
    if (std::abs(rect[0].toDouble() - (coil->maxX + 2) * 72 / 25.4) < 0.01) {
      markFound = true;
      EXPECT_EQ(m.toObject()["action"].toObject()["D"].toObject()["page"].toInt(), 5);
    }
  }
  EXPECT_TRUE(markFound);

  // The outline: the table, and the manual's own outlines under its entry (those without a
  // page left out).
  EXPECT_EQ(Tree(Outline(doc["outlines"].toArray(), "Documenti allegati")["children"].toArray()),
            "manual>5\n  Introduzione>5\n    Dettagli>6\n");
  EXPECT_EQ(Outline(doc["outlines"].toArray(), "Documenti allegati")["action"].toObject()["D"].toObject()["page"].toInt(), 4);

  // Code notes on the symbols with codes.
  const QJsonArray notes = Annots(doc, 1, "/Text");
  ASSERT_EQ(notes.size(), 1);
  EXPECT_EQ(notes[0].toObject()["T"].toString(), "A1");
  EXPECT_EQ(notes[0].toObject()["contents"].toString(), "A1\tContattore [Asea Brown Boveri]");
}

TEST_F(Attached, ALongTableContinuesOnPagesWithTheHeaderRepeated) {
  SetPrintPdf(true, false, false, false);
  TSheetSet set;
  set.sheets = {{"1", "Morsettiera", "", "+A1", "", "M.dwg", "4", {}}};
  for (int i = 1; i <= 70; ++i)
    set.symbols.push_back({1, QString("X%1").arg(i), "", QString("-X%1").arg(i), "+A1", "S", "M", "1", "M1", "Morsetto", "",
                           5.0 * (i % 60), 10.0 + 3 * (i / 60), 2, 2});
  const QString file = qntest::freshDir("longtable") + "/longtable.pdf";
  ASSERT_TRUE(PrintSheets(set, file).isEmpty());
  auto records = BuildRecords(set);
  records->request.AttachDocuments = 1;
  ASSERT_EQ(Convert(file, records->request, &records->project), 0);
  const QJsonObject doc = Inspect(file);
  const int pages = doc["pages"].toArray().size();
  ASSERT_GE(pages, 4) << "the sheet, two table pages or more, the data sheet";
  int rowsSeen = 0;
  for (int p = 2; p < pages; ++p) {
    const QString text = PageText(file, p);
    EXPECT_TRUE(text.contains("Ubicazione") && text.contains("Documento")) << p;
    rowsSeen += text.count("scheda.pdf");
    // Every row's link on the page where the row is drawn leads to the data sheet.
    for (const auto& l : Annots(doc, p, "/Link"))
      EXPECT_EQ(l.toObject()["action"].toObject()["D"].toObject()["page"].toInt(), pages);
    EXPECT_EQ(Annots(doc, p, "/Link").size(), text.count("scheda.pdf")) << p;
  }
  EXPECT_EQ(rowsSeen, 70);
  // Terminals sort in natural order: X2 before X10.
  const QString first = PageText(file, 2);
  EXPECT_LT(first.indexOf("-X2 "), first.indexOf("-X10 ")) << first.toStdString();
  // A picture of the table's first page for the record.
  const QString out = qntest::binDir() + "/../test-output/pdf";
  QDir().mkpath(out);
  RunTool("pdftoppm", {"-r", "60", "-png", "-singlefile", "-f", "2", "-l", "2", file, out + "/attached_documents_table"});
  EXPECT_TRUE(QFileInfo::exists(out + "/attached_documents_table.png"));

  // Every row holds "+A1", shown in the first only: its cells read as one, so the location
  // column crosses only the header's lines and the table's end, while every row of the tag
  // column is closed.
  const QString picture = out + "/attached_documents_borders";
  RunTool("pdftoppm", {"-r", "300", "-gray", "-png", "-singlefile", "-f", "2", "-l", "2", file, picture});
  const QImage page(picture + ".png");
  ASSERT_FALSE(page.isNull());
  const double dotsPerMm = 300 / 25.4;
  const double unit = (page.width() / dotsPerMm - 40) / 100;
  auto linesAt = [&](double xMm) {
    const int x = qRound(xMm * dotsPerMm);
    int lines = 0;
    bool dark = false;
    for (int y = qRound(18 * dotsPerMm); y < page.height(); ++y) {  // below the title
      const bool now = qGray(page.pixel(x, y)) < 200;
      if (now && !dark) ++lines;
      dark = now;
    }
    return lines;
  };
  const int rowsOnPage = PageText(file, 2).count("scheda.pdf");
  EXPECT_EQ(linesAt(20.4), 3);
  EXPECT_EQ(linesAt(20 + 10 * unit + 0.4), rowsOnPage + 2);
}

TEST_F(Attached, OnlyNonPdfDocumentsMeanNoMergeAndOneTablePageAtTheEnd) {
  SetPrintPdf(false, false, false, false);
  Fill(qn::OpenD070, {{"CODICE2=T1", "COD_COS=ABB", "DESC=Testo"}});
  Fill(qn::OpenD081, {{"CODICE2=T1", "TIP_DSB=D", "DOC_ALL=data.txt", "DOC_ORD#0"}});
  TSheetSet set = SampleSet();
  for (auto& s : set.symbols) s.codes = "T1";
  const QString file = qntest::freshDir("onlytext") + "/onlytext.pdf";
  ASSERT_TRUE(PrintSheets(set, file).isEmpty());
  auto records = BuildRecords(set);
  records->request.AttachDocuments = 1;
  ASSERT_EQ(Convert(file, records->request, &records->project), 0);
  const QJsonObject doc = Inspect(file);
  // Dynamic off: no symbols are known, so nothing is attached.
  EXPECT_EQ(doc["pages"].toArray().size(), 3);
  SetPrintPdf(true, false, false, false);
  const QString again = qntest::freshDir("onlytext2") + "/onlytext.pdf";
  ASSERT_TRUE(PrintSheets(set, again).isEmpty());
  auto fresh = BuildRecords(set);
  fresh->request.AttachDocuments = 1;
  ASSERT_EQ(Convert(again, fresh->request, &fresh->project), 0);
  const QJsonObject withDocs = Inspect(again);
  EXPECT_EQ(withDocs["pages"].toArray().size(), 4);
  EXPECT_EQ(withDocs["files"].toArray().size(), 1);
  EXPECT_TRUE(PageText(again, 4).contains("data.txt"));
}

TEST_F(Attached, TheChosenAlternativeCodeStandsInNotesAndEveryRow) {
  SetPrintPdf(true, false, false, false);
  Fill(qn::OpenD070, {{"CODICE2=ALT", "CODICE1=ALT-1", "CODIC12=ALT-2", "COD_COS=ABB", "DESC=Sezionatore"}});
  Fill(qn::OpenD081, {{"CODICE2=ALT", "TIP_DSB=D", "DOC_ALL=data.txt", "DOC_ORD#0"},
                      {"CODICE2=ALT", "TIP_DSB=D", "DOC_ALL=scheda.pdf", "DOC_ORD#1"}});
  const QString sheetdesk = "Software\\Norvane\\R12.2\\Sheetdesk";
  qn::RegWriteBool(sheetdesk, "Codice1", true);
  qn::RegWriteInt(sheetdesk, "Codice1Index", 1);
  TSheetSet set = SampleSet();
  set.symbols.resize(1);
  set.symbols[0].codes = "ALT";
  const QString file = qntest::freshDir("altcode") + "/altcode.pdf";
  ASSERT_TRUE(PrintSheets(set, file).isEmpty());
  auto records = BuildRecords(set);
  records->request.AttachDocuments = 1;
  records->request.CodeNotes = 1;
  const int32_t result = Convert(file, records->request, &records->project);
  qn::RegWriteBool(sheetdesk, "Codice1", false);
  ASSERT_EQ(result, 0);
  const QString table = PageText(file, 4);
  EXPECT_EQ(table.count("ALT-2"), 2) << table.toStdString();
  EXPECT_EQ(table.count("Sezionatore"), 1) << table.toStdString();
  const QJsonArray notes = Annots(Inspect(file), 1, "/Text");
  ASSERT_EQ(notes.size(), 1);
  EXPECT_EQ(notes[0].toObject()["contents"].toString(), "ALT-2\tSezionatore [Asea Brown Boveri]");
}
