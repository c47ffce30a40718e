// The document list over fixture tables of the article archive: rows per document with their
// brand and standard files, the repeated keys, the filters and description languages, names
// that lead out of the documents folder, the HTML index read back by xmllint and the PDF of
// the checked documents read back by qpdf and pdftotext.
#include "utilities/doclist/form_elenco_documenti.h"

#include "common/paths/path_table.h"
#include "common/qn_error.h"
#include "common/trees/text_list.h"
#include "platform/win/process.h"
#include "project_helpers.h"
#include "qn_test_env.h"
#include "qn_test_servers.h"
#include "tables/project/articles/article_details.h"
#include "tables/project/articles/article_tables.h"
#include "tables/project/db_open.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QThread>
#include <QTreeWidget>
#include <QUrl>

#include <gtest/gtest.h>

using namespace qn;

namespace {

// The output is trimmed so that a count such as "6" followed by a newline compares equal to "6".
// `ok` is optional: a caller that leaves it out sees a program that did not run only through text
// that fails its comparison.
QString Tool(const QString& tool, const QStringList& arguments, bool* ok = nullptr) {
  QByteArray out;
  const bool ran = win::RunAndCapture(tool, arguments, 120000, &out);
  if (ok) *ok = ran;
  return QString::fromUtf8(out).trimmed();
}

// Each page carries the text and its own number, so two pages of SCHEDA read "SCHEDA 1" and
// "SCHEDA 2", and a search for "SCHEDA 1" finds where that document begins. The painter is
// declared after the writer and so is destroyed first, which ends the painting while the writer
// still exists.
void WritePdf(const QString& path, const QString& text, int pages = 1) {
  QDir().mkpath(QFileInfo(path).path());
  QPdfWriter writer(path);
  QPainter painter(&writer);
  painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 20));
  for (int p = 1; p <= pages; ++p) {
    // The writer already starts on a first page; a call for p = 1 would put a blank page in front
    // and upset the page count of the joined PDF.
    if (p > 1) writer.newPage();
    painter.drawText(400, 800, QStringLiteral("%1 %2").arg(text).arg(p));
  }
}

// Gives each test a new folder with its own documents, article tables and path table, so what one
// test deletes or overwrites does not reach the next. A test adds its components with Entry() and
// then hands `chain_` and `schema_` to a form.
class DocList : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = qntest::freshDir(QStringLiteral("doclist"));
    TPathTable paths = Paths();
    paths.CommonDir = folder_;
    paths.DatabaseDir = folder_ + QStringLiteral("/Database");
    paths.DocsDir = folder_ + QStringLiteral("/Documenti");
    paths.DefDir = folder_ + QStringLiteral("/Def");
    paths.MainIniFile = folder_ + QStringLiteral("/Dalvoro.ini");
    for (const QString& dir : {paths.DatabaseDir, paths.DocsDir + QStringLiteral("/Schede"), paths.DefDir}) QDir().mkpath(dir);
    // The path table is shared by the whole program, so it is set before the tables are opened
    // below: they are then created in this test's Database folder.
    SetPaths(paths);
    // The lengths 2, 3 and 1 add up to 6 when each file is joined once; a brand file joined twice
    // would give 7 and both documents repeated would give 11.
    WritePdf(Doc("Schede/km12 it.pdf"), QStringLiteral("SCHEDA"), 2);
    WritePdf(Doc("manuale.pdf"), QStringLiteral("MANUALE"), 3);
    WritePdf(Doc("marchio.pdf"), QStringLiteral("MARCHIO"));
    // Lies one level above Documenti, exactly where "..\segreto.pdf" leads. The file exists, so a
    // row refused for that name is refused for its path and not because nothing was found.
    qntest::writeFile(folder_ + QStringLiteral("/segreto.pdf"), "x");

    DBDATA t = nullptr;
    void* c = nullptr;
    ASSERT_TRUE(OpenD070(t, c, 0));
    // The description holds <, > and & for the escaping checked in the index.
    ptest::Append(t, {"CODICE2=KM12", "CODICE1=ALT1", "CODIC12=ALT2", "DESC=Contattore <3 poli> & ausiliari",
                      "COD_COS=ABB", "COD_CAT=CON", "FAM_MAT=K"});
    ptest::Append(t, {"CODICE2=FUS", "DESC=Fusibile"});
    DbfClose(t, c);
    ASSERT_TRUE(OpenD071(t, c, 0));
    // assente.pdf is never written, so the standard file has to come out empty. DES_FRA is empty
    // while DES_ING is not, which lets the language test see both the fallback and a real
    // translation.
    ptest::Append(t, {"CODICE2=KM12", "MAR_RIF=marchio.pdf", "NOR_RIF=assente.pdf", "DES_ING=Contactor", "DES_FRA="});
    ptest::Append(t, {"CODICE2=FUS", "MAR_RIF=..\\segreto.pdf", "NOR_RIF=/etc/passwd"});
    DbfClose(t, c);
    ASSERT_TRUE(OpenD020(t, c, 0));
    ptest::Append(t, {"COD_COS=ABB", "DES_COS=Asea Brown"});
    DbfClose(t, c);
    ASSERT_TRUE(OpenD030(t, QString(), 0));
    ptest::Append(t, {"COD_CAT=CON", "DES_CAT=Contattori"});
    DbfClose(t);
    TDb070Details details;
    // The name is stored with a backslash although the file on disk is Schede/km12 it.pdf; the
    // list shows the stored form, while copying and linking must find the file. The space in it
    // tests the encoding of links.
    details.AddDoc(QStringLiteral("Schede\\km12 it.pdf"), QStringLiteral("IT"), QString(), QStringLiteral("Schede"));
    details.AddDoc(QStringLiteral("manuale.pdf"), QStringLiteral("EN"), QString(), QStringLiteral("Manuali"));
    // Never written to disk: three documents are attached to KM12, but only two rows may appear.
    details.AddDoc(QStringLiteral("sparito.pdf"), QStringLiteral("IT"), QString(), QStringLiteral("Schede"));
    details.Save(QStringLiteral("KM12"), QStringLiteral("KM12"), QString());
    TDb070Details fus;
    fus.AddDoc(QStringLiteral("..\\segreto.pdf"), QString(), QString(), QString());
    fus.Save(QStringLiteral("FUS"), QStringLiteral("FUS"), QString());

    // Only the folder is made, not the schema itself: the path serves to place the Docs folder and
    // to name the index.
    schema_ = folder_ + QStringLiteral("/Impianto/Quadro.sch");
    QDir().mkpath(QFileInfo(schema_).path());
  }
  // The form keeps a plain pointer to the chain. Forms are locals of the test bodies, so they are
  // gone before the chain is freed here.
  void TearDown() override { TextListFree(chain_); }

  QString Doc(const char* name) const { return folder_ + QStringLiteral("/Documenti/") + QString::fromUtf8(name); }
  // The value is mark;location;function;code: "-KM1;+Q1;=F1;KM12" fills the three key columns and
  // the code, while "-F1;;;FUS" leaves location and function empty. Calls append, so the order of
  // the entries is the order of the components in the chain.
  void Entry(const char* value) { TextListAdd(chain_, QStringLiteral("CODICE2"), QString(), QString::fromUtf8(value)); }
  // Texts by position among the columns now shown, so an index means another kind once the key
  // columns are hidden. The row must exist, since topLevelItem() gives null past the end; the
  // tests check the count first.
  QStringList Row(const TFormElencoDocumenti& form, int row) const {
    QStringList texts;
    for (int c = 0; c < form.ListView()->columnCount(); ++c) texts << form.ListView()->topLevelItem(row)->text(c);
    return texts;
  }

  QString folder_, schema_;
  TAttr* chain_ = nullptr;
  win::ScriptedMessagePresenter boxes;
};

TEST_F(DocList, TwoDocumentsAndABrandFileGiveTwoRowsTheSecondShowingLanguageAndDocument) {
  Entry("-KM1;+Q1;=F1;KM12");
  TFormElencoDocumenti form;
  ASSERT_TRUE(form.Init(chain_, schema_, 0));
  ASSERT_EQ(form.ListView()->topLevelItemCount(), 2);
  const QStringList captions{"Funzione", "Ubicazione", "Sigla", "Codice", "Codice alternativo", "Descrizione", "Costruttore",
                             "Gruppo", "Famiglia", "Lingua", "Documento", "Marchio", "Normativa"};
  QStringList header;
  for (int c = 0; c < form.ListView()->columnCount(); ++c) header << form.ListView()->headerItem()->text(c);
  EXPECT_EQ(header, captions);
  EXPECT_EQ(Row(form, 0), QStringList({"=F1", "+Q1", "-KM1", "KM12", "ALT1", "Contattore <3 poli> & ausiliari", "Asea Brown",
                                       "Contattori", "K  Relè e contattori", "Italiano", "Schede\\km12 it.pdf", "marchio.pdf", ""}));
  // Only the cells are blanked where they repeat the row above. The record behind this row still
  // holds its values, as the brand file checked next shows, so code that needs a value must read
  // the record and not the cell.
  EXPECT_EQ(Row(form, 1), QStringList({"", "", "", "", "", "", "", "", "", "Inglese", "manuale.pdf", "", ""}));
  // Both rows carry the brand file; the missing standard file and document are dropped.
  EXPECT_EQ(form.Records().DocRecords(1).Marchio, QStringLiteral("marchio.pdf"));
  EXPECT_TRUE(form.Records().DocRecords(1).Normativa.isEmpty());
  // The folder is already there after Init, before any index is written.
  EXPECT_EQ(form.LocalDocsDir(), folder_ + QStringLiteral("/Impianto/Docs"));
  EXPECT_TRUE(QFileInfo(form.LocalDocsDir()).isDir());
  // The window as users see it, for a look.
  form.show();
  QApplication::processEvents();
  const QString shots = qntest::binDir() + QStringLiteral("/../test-output/doclist");
  QDir().mkpath(shots);
  EXPECT_TRUE(form.grab().save(shots + QStringLiteral("/elenco_documenti.png")));
}

TEST_F(DocList, FiltersDescriptionLanguagesAndKeyColumns) {
  Entry("-KM1;+Q1;=F1;KM12");
  Entry("-KM2;+Q1;=F1;KM12");
  TFormElencoDocumenti form;
  ASSERT_TRUE(form.Init(chain_, schema_, 3));  // French, empty: the article's own text
  EXPECT_EQ(form.Records().DocRecords(0).Descrizione, QStringLiteral("Contattore <3 poli> & ausiliari"));
  // The form wants a position in the combo box, not a language number, so findData turns language
  // 2 into its position.
  form.SetLinguaArticoli(form.ComboLinguaArticoli()->findData(2));
  EXPECT_EQ(form.Records().DocRecords(0).Descrizione, QStringLiteral("Contactor"));
  // Two marks with two documents each; each filter below should leave one document per mark, hence
  // 2.
  EXPECT_EQ(form.ListView()->topLevelItemCount(), 4);
  // Language of the documents.
  form.ComboLingua()->setCurrentIndex(form.ComboLingua()->findText(QStringLiteral("Inglese")));
  // No FillList() is called here: the change in the combo box alone has to refill the list.
  ASSERT_EQ(form.ListView()->topLevelItemCount(), 2);
  EXPECT_EQ(form.Records().DocRecords(0).Documento, QStringLiteral("manuale.pdf"));
  // Entry 0 means no filter. It is restored before the next one because the filters add up: no
  // document is both "Inglese" and "Schede", so the list would be empty.
  form.ComboLingua()->setCurrentIndex(0);
  // Type of the documents.
  form.ComboGruppo()->setCurrentIndex(form.ComboGruppo()->findText(QStringLiteral("Schede")));
  ASSERT_EQ(form.ListView()->topLevelItemCount(), 2);
  EXPECT_EQ(form.Records().DocRecords(1).Documento, QStringLiteral("Schede\\km12 it.pdf"));
  form.ComboGruppo()->setCurrentIndex(0);
  // Without the mark, rows go by code and the second mark's rows repeat the first's.
  form.ToggleSigla();
  // Hiding the mark takes location and function with it, so 13 columns become 10.
  EXPECT_FALSE(form.UseUbi() || form.UseFun());
  EXPECT_EQ(form.ListView()->columnCount(), 10);
  EXPECT_EQ(form.ListView()->topLevelItemCount(), 2);  // one code: its rows once
  form.ToggleFunzione();
  // The reverse holds too: asking for the function brings back the mark and the location.
  EXPECT_TRUE(form.IncludiSigla() && form.UseUbi() && form.UseFun());
  EXPECT_EQ(form.ListView()->topLevelItemCount(), 4);
  EXPECT_EQ(Row(form, 2)[2], QStringLiteral("-KM2"));
}

TEST_F(DocList, NamesLeadingOutOfTheDocumentsFolderGiveNoRowAndNoDocumentGivesTheWarning) {
  Entry("-F1;;;FUS");
  Entry("-X1;;;SCONOSCIUTO");
  TFormElencoDocumenti form;
  // FUS is a known article, but its files lead out of the folder, and SCONOSCIUTO has no article
  // at all. Neither gives a row, so Init reports false.
  EXPECT_FALSE(form.Init(chain_, schema_, 0));
  EXPECT_EQ(form.Records().Count(), 0);
}

TEST_F(DocList, ColumnWidthsAreKeptByColumnKind) {
  Entry("-KM1;+Q1;=F1;KM12");
  {
    // The inner block ends this form before the second one is built, so the second can only learn
    // the widths from what was stored.
    TFormElencoDocumenti form;
    ASSERT_TRUE(form.Init(chain_, schema_, 0));
    form.ListView()->setColumnWidth(3, 222);  // Codice
    form.ToggleSigla();  // saved before the key columns go
    // Codice moved from position 3 to 0 and took its width along.
    EXPECT_EQ(form.ListView()->columnWidth(0), 222);
    form.ListView()->setColumnWidth(1, 177);  // the alternative code
  }
  TFormElencoDocumenti form;
  ASSERT_TRUE(form.Init(chain_, schema_, 0));
  // The hidden key columns were stored as 100 each, which keeps the later widths in their places:
  // 222 returns to position 3 and 177 to position 4.
  EXPECT_EQ(form.ListView()->columnWidth(0), 100);
  EXPECT_EQ(form.ListView()->columnWidth(3), 222);
  EXPECT_EQ(form.ListView()->columnWidth(4), 177);
}

TEST_F(DocList, TheFormKeepsItsSizeAndAHeadingClickFillsTheListAgain) {
  Entry("-KM1;+Q1;=F1;KM12");
  {
    TFormElencoDocumenti form;
    ASSERT_TRUE(form.Init(chain_, schema_, 0));
    form.ListView()->topLevelItem(0)->setCheckState(0, Qt::Checked);
    // Emits the header's signal directly, as a mouse click would. The refill makes new items, so
    // the check mark set above is lost.
    form.ListView()->header()->sectionClicked(2);
    EXPECT_EQ(form.ListView()->topLevelItem(0)->checkState(0), Qt::Unchecked);
    form.resize(700, 450);
  }
  TFormElencoDocumenti again;
  // The size is back right after construction, without Init.
  EXPECT_EQ(again.size(), QSize(700, 450));
}

TEST_F(DocList, ATableThatDoesNotOpenGivesNoForm) {
  const QString d071 = Paths().DatabaseDir + QStringLiteral("/d_071.dbf");
  ASSERT_TRUE(QFile::remove(d071));
  // The file exists but is no table, so the failure comes from opening it and not from its
  // absence.
  qntest::writeFile(d071, "non è una tabella");
  EXPECT_THROW(TFormElencoDocumenti form, EQnError);
}

TEST_F(DocList, TheIndexCopiesTheDocumentsEscapesItsTextsAndItsLinksResolve) {
  Entry("-KM1;+Q1;=F1;KM12");
  TFormElencoDocumenti form;
  ASSERT_TRUE(form.Init(chain_, schema_, 0));
  form.SelectAll(true);
  const std::vector<TDocColumn> options = form.IndexOptions();
  QStringList failed;
  // The offered options are passed whole, whichever of them are checked by default.
  ASSERT_TRUE(form.WriteIndex(options, &failed));
  EXPECT_TRUE(failed.isEmpty()) << failed.join(u',').toStdString();
  EXPECT_TRUE(QFileInfo::exists(form.LocalDocsDir() + QStringLiteral("/Schede/km12 it.pdf")));
  EXPECT_TRUE(QFileInfo::exists(form.LocalDocsDir() + QStringLiteral("/marchio.pdf")));
  // Quadro.sch gives Quadro.html inside Docs, so the links are relative to that folder.
  EXPECT_EQ(form.LocalFile(), form.LocalDocsDir() + QStringLiteral("/Quadro.html"));
  bool ok = false;
  Tool(QStringLiteral("xmllint"), {QStringLiteral("--html"), QStringLiteral("--noout"), form.LocalFile()}, &ok);
  EXPECT_TRUE(ok);
  const QString html = QString::fromUtf8(qntest::readFile(form.LocalFile()));
  EXPECT_TRUE(html.contains(QStringLiteral("Contattore &lt;3 poli&gt; &amp; ausiliari"))) << html.toStdString();
  EXPECT_FALSE(html.contains(QStringLiteral("<3 poli>")));
  EXPECT_TRUE(html.contains(QStringLiteral("<td align=\"center\">")));
  EXPECT_TRUE(html.contains(QStringLiteral("Elenco documenti allegati ai materiali")));
  // The "<" ties the match to the end of the cell's text, so a longer heading would not pass.
  EXPECT_TRUE(html.contains(QStringLiteral("CODICE ALTERNATIVO<")));
  EXPECT_TRUE(html.contains(QStringLiteral("K  Relè e contattori")));
  const QRegularExpression href(QStringLiteral("href=\"([^\"]+)\""));
  int links = 0;
  for (auto m = href.globalMatch(html); m.hasNext(); ++links) {
    // Links are percent-encoded, so "km12%20it.pdf" is decoded before it is looked up on disk.
    const QString target = QUrl::fromPercentEncoding(m.next().captured(1).toUtf8());
    EXPECT_TRUE(QFileInfo::exists(form.LocalDocsDir() + QLatin1Char('/') + target)) << target.toStdString();
  }
  EXPECT_EQ(links, 3);  // two documents, the brand file once
  EXPECT_TRUE(html.contains(QStringLiteral("href=\"Schede/km12%20it.pdf\"")));
}

TEST_F(DocList, AFortyPointFontIsSizeOne) {
  qntest::writeFile(Paths().MainIniFile, "[Page Setup]\r\nBody.Size=40\r\nBody.Height=-53\r\n");
  Entry("-KM1;+Q1;=F1;KM12");
  TFormElencoDocumenti form;
  ASSERT_TRUE(form.Init(chain_, schema_, 0));
  form.SelectAll(true);
  // A null `failed` is allowed when the caller does not need the names.
  ASSERT_TRUE(form.WriteIndex({dcCodice, dcLingua}, nullptr));
  const QString html = QString::fromUtf8(qntest::readFile(form.LocalFile()));
  // Face and colour may vary; only the size and the code that follows it are fixed.
  EXPECT_TRUE(html.contains(QRegularExpression(QStringLiteral("<td><font face=\"[^\"]+\" color=\"[0-9A-F]{6}\" size=\"1\">KM12"))))
      << html.toStdString();
}

TEST_F(DocList, PdfModeJoinsTheCheckedDocumentsInOrderAndASharedBrandFileOnce) {
  Entry("-KM1;+Q1;=F1;KM12");
  Entry("-KM2;+Q1;=F1;KM12");
  TFormElencoDocumenti form;
  ASSERT_TRUE(form.Init(chain_, schema_, 0));
  form.SelectAll(true);
  const QString pdf = folder_ + QStringLiteral("/uscita/documenti.pdf");
  QDir().mkpath(QFileInfo(pdf).path());
  qntest::writeFile(pdf, "vecchio");  // chosen over an old file: not part of the print
  const QStringList failed = form.PrintDocuments(pdf);
  EXPECT_TRUE(failed.isEmpty()) << failed.join(u',').toStdString();
  // Scheda (2) + marchio (1) + manuale (3): the second mark's rows add nothing.
  EXPECT_EQ(Tool(QStringLiteral("qpdf"), {QStringLiteral("--show-npages"), pdf}), QStringLiteral("6"));
  const QString text = Tool(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
  // Pages come out in order, so the positions of the first pages show the order of joining: a
  // row's document, then its brand file, then the next row's document. A missing text gives -1 and
  // fails the check.
  const qsizetype scheda = text.indexOf(QStringLiteral("SCHEDA 1")), marchio = text.indexOf(QStringLiteral("MARCHIO 1")),
                  manuale = text.indexOf(QStringLiteral("MANUALE 1"));
  EXPECT_TRUE(scheda >= 0 && scheda < marchio && marchio < manuale) << text.toStdString();
}

TEST_F(DocList, PlainPrintingSendsEachFileOnceToTheDefaultQueue) {
  qntest::TestServer cups;
  QString reason;
  if (!qntest::testServer(QStringLiteral("CUPS"), cups, reason)) GTEST_SKIP() << reason.toStdString();
  // The environment directs the printing to the test server and its queue, so it must be set
  // before PrintDocuments.
  qputenv("CUPS_SERVER", QStringLiteral("%1:%2").arg(cups.host, cups.port).toLocal8Bit());
  qputenv("LPDEST", cups.database.toLocal8Bit());  // the user's default queue
  // A document of its own, so that other tests' jobs in the queue do not count.
  const QString marker = QStringLiteral("DOCUMENTO %1").arg(QCoreApplication::applicationPid());
  WritePdf(Doc("Schede/km12 it.pdf"), marker);
  Entry("-KM1;+Q1;=F1;KM12");
  Entry("-KM2;+Q1;=F1;KM12");
  TFormElencoDocumenti form;
  ASSERT_TRUE(form.Init(chain_, schema_, 0));
  // Leaves one row per mark, both naming the same file: two checked rows that must give one job
  // with the marker.
  form.ComboGruppo()->setCurrentIndex(form.ComboGruppo()->findText(QStringLiteral("Schede")));
  form.SelectAll(true);
  const QStringList failed = form.PrintDocuments(QString());
  EXPECT_TRUE(failed.isEmpty()) << failed.join(u',').toStdString();
  int found = 0;
  // Jobs reach the server's folder some time after the call returns, so it is polled up to 300
  // times at 100 ms, about 30 seconds of waiting, until the first copy appears.
  for (int i = 0; i < 300 && found == 0; ++i) {
    QThread::msleep(100);
    for (const QString& file : QDir(cups.dataDir).entryList({QStringLiteral("job-*.pdf")}, QDir::Files))
      found += Tool(QStringLiteral("pdftotext"), {QDir(cups.dataDir).filePath(file), QStringLiteral("-")}).contains(marker);
  }
  // The loop stops at the first copy, which would hide a second one still on its way. After
  // another half second the files are counted again from zero, one for each file holding the
  // marker.
  QThread::msleep(500);
  found = 0;
  for (const QString& file : QDir(cups.dataDir).entryList({QStringLiteral("job-*.pdf")}, QDir::Files))
    found += Tool(QStringLiteral("pdftotext"), {QDir(cups.dataDir).filePath(file), QStringLiteral("-")}).contains(marker);
  EXPECT_EQ(found, 1) << "in " << cups.dataDir.toStdString();
}

}  // namespace
