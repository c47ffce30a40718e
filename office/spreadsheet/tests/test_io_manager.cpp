// The import and export manager over the native back end, as the dictionaries use it:
// exports read back by openpyxl and LibreOffice, imports of files LibreOffice made, the
// workbook in memory, and the back end chosen in the mode dialog.
#include "answer_file_dialog.h"
#include "common/forms/modal_script.h"
#include "common/settings/registry_routines.h"
#include "gridport_helpers.h"
#include "office/spreadsheet/flex_xls_app.h"
#include "office/spreadsheet/io_manager.h"
#include "office/spreadsheet/select_xls_mode.h"
#include "platform/win/message_presenter.h"
#include "qn_recording_open.h"
#include "qn_test_env.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

namespace {

using qn::TIOManager;

using gptest::ScreensDir;

QString Openpyxl(const QString& file, const QString& body) {
  return gptest::RunPython(QStringLiteral("import sys, openpyxl\nwb = openpyxl.load_workbook(sys.argv[1])\nws = wb.active\n") + body,
                           {file});
}

// Three columns: a code (primary), a hidden description with a sub-title, a price.
void DeclareColumns(TIOManager& io) {
  io.AddCol("COD", "Codice", true, false, -1);
  io.AddCol("DES", "Descrizione", false, true, 150)->SubTitle = "testo";
  io.AddCol("PRZ", "Prezzo", false, false, -1);
}

TEST(IOManagerExport, FileModeWritesOnceAndOpensTheFile) {
  win::ScriptedMessagePresenter boxes;
  qntest::RecordingOpen opened;
  const QString dir = qntest::freshDir("export");
  const QString file = dir + "/dizionario.xlsx";
  qntest::writeFile(file, "an older file, replaced without a question");

  TIOManager io;
  DeclareColumns(io);
  io.AddCol("NASCOSTA", "Nascosta", false, true, -1);  // hidden, width 0 and no explicit one
  io.Col(3)->Enabled = false;                          // ... and not written at all
  ASSERT_TRUE(io.Connect(0, 2, "", file));
  EXPECT_EQ(io.XlsFileName(), file);
  io.WriteTitles(true, 1);
  io.Write(3, "COD", "A-001");
  io.Write(3, "DES", "Interruttore");
  io.Write(3, "PRZ", "12,50", qn::taRightJustify);
  io.Write(3, "cod", "ignored: field names are case-sensitive");
  io.SetCellDropDownList(3, "PRZ", {"12,50", "", "15,00"});
  io.AutoFit(1, 3);
  EXPECT_EQ(io.ColWidth(1), 150);  // the explicit width over the hidden column's zero
  EXPECT_EQ(io.ColWidth(3), 0);    // disabled
  io.Disconnect();
  const QByteArray written = qntest::readFile(file);
  io.Disconnect();  // a second one writes nothing
  EXPECT_EQ(qntest::readFile(file), written);
  EXPECT_EQ(opened.Opened(1), QStringList{file});
  EXPECT_TRUE(boxes.shown().empty());

  EXPECT_EQ(Openpyxl(file, QStringLiteral(
                               "a = ws['A1']\n"
                               "print(ws['A1'].value, ws['B1'].value, ws['C1'].value, ws['B2'].value, ws['D1'].value)\n"
                               "print(a.font.b, a.font.sz, a.font.color.rgb, ws['C2'].font.b)\n"
                               "print(a.border.left.style, a.border.top.style, a.border.bottom.style, ws['B1'].border.top.style, ws['B1'].border.bottom.style, ws['B2'].border.bottom.style, ws['C2'].border.right.style)\n"
                               "print(ws.row_dimensions[2].hidden, ws.column_dimensions['B'].width > 0, ws.column_dimensions['B'].hidden)\n"
                               "print(ws['A3'].value, ws['B3'].value, ws['C3'].value, ws['C3'].alignment.horizontal)\n"
                               "print([(v.formula1, str(v.sqref)) for v in ws.data_validations.dataValidation])")),
            "Codice Descrizione Prezzo testo None\n"
            "True 11.0 FF008000 True\n"
            "thin thin None thin None thin thin\n"
            "True True False\n"
            "A-001 Interruttore 12,50 right\n"
            "[('\"12,50,15,00\"', 'C3')]");

  // LibreOffice reads the same file: as CSV values, and as a page.
  const QString csv = gptest::ConvertWithOffice(file, "csv", dir);
  ASSERT_FALSE(csv.isEmpty());
  EXPECT_EQ(qntest::readFile(csv).trimmed(), QByteArray("Codice,Descrizione,Prezzo\n,testo,\nA-001,Interruttore,\"12,50\""));
  const QString pdf = gptest::ConvertWithOffice(file, "pdf", dir);
  ASSERT_FALSE(pdf.isEmpty());
  QProcess render;
  render.start("pdftoppm", {"-png", "-r", "60", "-singlefile", pdf, dir + "/page"});
  ASSERT_TRUE(render.waitForFinished(60000));
  const QImage page(dir + "/page.png");
  ASSERT_FALSE(page.isNull());
  EXPECT_TRUE(page.save(ScreensDir() + "/export-page.png"));
}

TEST(IOManagerExport, AFileThatCouldNotBeWrittenIsNotOpened) {
  win::ScriptedMessagePresenter boxes;
  qntest::RecordingOpen opened;
  const QString blocked = qntest::freshDir("blocked") + "/dizionario.xlsx";
  ASSERT_TRUE(QDir().mkpath(blocked));  // a folder of that name stands for the lock
  boxes.queueAnswer(win::IDCANCEL);

  TIOManager io;
  DeclareColumns(io);
  ASSERT_TRUE(io.Connect(0, 2, "", blocked));
  io.WriteTitles(false, 1);
  io.Disconnect();
  ASSERT_EQ(boxes.shown().size(), 1u);

  // A file written afterwards is the only one opened.
  const QString written = qntest::freshDir("written") + "/dizionario.xlsx";
  TIOManager next;
  DeclareColumns(next);
  ASSERT_TRUE(next.Connect(0, 2, "", written));
  next.WriteTitles(false, 1);
  next.Disconnect();
  EXPECT_EQ(opened.Opened(1), QStringList{written});
}

TEST(IOManagerExport, OtherModesAskForTheFileAndDoNotOpenIt) {
  win::ScriptedMessagePresenter boxes;
  qntest::RecordingOpen opened;
  const QString dir = qntest::freshDir("asked");
  const QString chosen = dir + "/scelto.xlsx";
  bool asked = false;
  sptest::AnswerNextFileDialog(chosen, &asked);

  TIOManager io;
  DeclareColumns(io);
  ASSERT_TRUE(io.Connect(0, 7, "", dir + "/ignored.xlsx"));
  EXPECT_TRUE(asked);
  io.WriteTitles(false, 1);
  io.Disconnect();
  EXPECT_TRUE(QFileInfo::exists(chosen));
  EXPECT_FALSE(QFileInfo::exists(dir + "/ignored.xlsx"));
  EXPECT_TRUE(opened.Opened(0).isEmpty());
}

TEST(IOManagerExport, MemoryModeWritesNothing) {
  const QString dir = qntest::freshDir("memory");
  TIOManager io;
  DeclareColumns(io);
  ASSERT_TRUE(io.Connect(0, 3, "", dir + "/never.xlsx"));
  io.WriteTitles(false, 1);
  io.Write(2, "COD", "#MODE.H");
  io.Write(5, "COD", "#MODE.V");
  int row = 0, col = 0;
  EXPECT_TRUE(io.FindTableMarker(row, col));
  EXPECT_EQ(row, 5);
  EXPECT_EQ(io.IO()->GetCell(1, 2), "Descrizione");
  // Without a sub-title the title block covers one row and nothing is hidden.
  EXPECT_NE(io.IO()->GetRowHeight(2), 0);
  io.Disconnect();
  EXPECT_TRUE(QDir(dir).isEmpty());
}

class IOManagerImport : public ::testing::Test {
 protected:
  // A workbook LibreOffice made from CSV text, as .xlsx or .xls.
  QString FromCsv(const QByteArray& csv, const QString& filter) {
    const QString dir = qntest::freshDir("import");
    qntest::writeFile(dir + "/fonte.csv", csv);
    return gptest::ConvertWithOffice(dir + "/fonte.csv", filter, dir);
  }
  win::ScriptedMessagePresenter boxes_;
};

TEST_F(IOManagerImport, TitlesBindIgnoringTheCaseOfAToZOnly) {
  const QByteArray csv =
      "x,,,\n"
      ",,,\n"
      "#MODE.H,,,\n"
      "codice,PREZZO,Città,Extra\n"
      "A-1,12,Roma,e\n"
      ",,,\n"
      "#MODE.V,,,\n";
  for (const QString& filter : {QStringLiteral("xlsx"), QStringLiteral("xls:MS Excel 97")}) {
    SCOPED_TRACE(filter.toStdString());
    const QString file = FromCsv(csv, filter);
    ASSERT_FALSE(file.isEmpty());
    TIOManager io;
    io.AddCol("COD", "Codice", true, false, -1);
    io.AddCol("PRZ", "Prezzo", false, false, -1);
    io.AddCol("CIT", "CITTÀ", false, false, -1);  // À against à: no match
    io.SetImport(true);
    ASSERT_TRUE(io.Connect(0, 2, "", file));
    int row = 0, col = 0;
    EXPECT_TRUE(io.FindTableMarker(row, col));
    EXPECT_EQ(row, 7);
    QStringList titles{"kept"};
    EXPECT_TRUE(io.ReadTitles(4, 1, &titles));
    EXPECT_EQ(titles, (QStringList{"kept", "codice", "PREZZO", "Città", "Extra"}));
    EXPECT_EQ(io.GetId("COD"), 1);
    EXPECT_EQ(io.GetId("PRZ"), 2);
    EXPECT_EQ(io.GetId("CIT"), -1);
    QString value = "old";
    EXPECT_TRUE(io.Read(5, "PRZ", value));
    EXPECT_EQ(value, "12");
    EXPECT_FALSE(io.Read(5, "CIT", value));
    EXPECT_EQ(value, "");
    io.Disconnect();
  }
  EXPECT_TRUE(boxes_.shown().empty());
}

TEST_F(IOManagerImport, MissingPrimaryColumnsStopTheImport) {
  const QString file = FromCsv(",Descrizione\nA,B\n", "xlsx");
  ASSERT_FALSE(file.isEmpty());
  TIOManager io;
  io.AddCol("COD", "Codice", true, false, -1);
  io.AddCol("DES", "Descrizione", true, false, -1);
  io.SetImport(true);
  ASSERT_TRUE(io.Connect(0, 2, "", file));
  // The first title cell is empty: nothing binds, every primary column is missing.
  EXPECT_FALSE(io.ReadTitles(1, 1, nullptr));
  ASSERT_EQ(boxes_.shown().size(), 1u);
  EXPECT_EQ(boxes_.shown()[0].text,
            "Non sono stati rilevati i seguenti campi principali: Codice, Descrizione. Impossibile proseguire.");
  EXPECT_EQ(boxes_.shown()[0].icon(), win::MB_ICONWARNING);
}

TEST_F(IOManagerImport, FilesThatCannotBeReadFailTheConnection) {
  const QString dir = qntest::freshDir("unreadable");
  qntest::writeFile(dir + "/rotto.xlsx", "not a workbook");
  for (const QString& file : {dir + "/rotto.xlsx", dir + "/assente.xlsx"}) {
    TIOManager io;
    io.SetImport(true);
    EXPECT_FALSE(io.Connect(0, 2, "", file));
  }
  EXPECT_TRUE(boxes_.shown().empty());
  EXPECT_EQ(qntest::readFile(dir + "/rotto.xlsx"), "not a workbook");
}

// Answers the next mode dialog: records the preselected caption, selects `pick` (or keeps
// the selection when -1) and presses `button`.
void AnswerModeDialog(QString* preselected, int pick, const char* button) {
  qn::OnNextModal([=](QWidget* widget) {
    auto* form = dynamic_cast<qn::TFormSelectXlsMode*>(widget);
    ASSERT_NE(form, nullptr);
    // A fixed dialog: no maximise box.
    EXPECT_FALSE(form->windowFlags() & Qt::WindowMaximizeButtonHint);
    for (QRadioButton* item : form->findChildren<QRadioButton*>())
      if (item->isChecked()) *preselected = item->text();
    if (pick >= 0) form->findChildren<QRadioButton*>()[pick]->setChecked(true);
    form->grab().save(ScreensDir() + "/select-mode.png");
    form->findChild<QPushButton*>(button)->click();
  });
}

TEST(SelectXlsMode, StoredChoicePresetAndCancel) {
  const QString key = QString::fromLatin1(qn::XLS_MODE_KEY), value = QString::fromLatin1(qn::XLS_MODE_VALUE);
  QString preselected;

  // Nothing stored: "Microsoft Excel", and 1 is written at once.
  int mode = -1;
  AnswerModeDialog(&preselected, -1, "ButtonCancel");
  EXPECT_FALSE(qn::SelectXlsMode(mode));
  EXPECT_EQ(preselected, "Microsoft Excel");
  EXPECT_EQ(qn::RegReadInt(key, value, -7, false), 1);

  // A stored 3 matches no item: the first one.
  qn::RegWriteInt(key, value, 3);
  AnswerModeDialog(&preselected, -1, "ButtonCancel");
  EXPECT_FALSE(qn::SelectXlsMode(mode));
  EXPECT_EQ(preselected, "Microsoft Excel");

  // Cancel stores a changed selection too, and answers false.
  AnswerModeDialog(&preselected, 2, "ButtonCancel");
  EXPECT_FALSE(qn::SelectXlsMode(mode));
  EXPECT_EQ(mode, -1);
  EXPECT_EQ(qn::RegReadInt(key, value, -7, false), 2);

  // OK stores it.
  AnswerModeDialog(&preselected, 1, "ButtonOk");
  EXPECT_TRUE(qn::SelectXlsMode(mode));
  EXPECT_EQ(mode, 4);
  EXPECT_EQ(qn::RegReadInt(key, value, -7, false), 4);

  // A preset preselects its mode and never writes.
  mode = 2;
  AnswerModeDialog(&preselected, 0, "ButtonOk");
  EXPECT_TRUE(qn::SelectXlsMode(mode));
  EXPECT_EQ(preselected, "Foglio di calcolo (*.xls, *.xlsx)");
  EXPECT_EQ(mode, 1);
  EXPECT_EQ(qn::RegReadInt(key, value, -7, false), 4);
}

TEST(SelectXlsMode, ChosenFileModeAsksForTheFile) {
  win::ScriptedMessagePresenter boxes;
  qntest::RecordingOpen opened;
  const QString dir = qntest::freshDir("mode0");
  const QString chosen = dir + "/scelto.xlsx";
  QString preselected;
  AnswerModeDialog(&preselected, 2, "ButtonOk");
  bool asked = false;
  sptest::AnswerNextFileDialog(chosen, &asked);
  TIOManager io;
  DeclareColumns(io);
  ASSERT_TRUE(io.Connect(0, 0, "", dir + "/given.xlsx"));
  EXPECT_TRUE(asked);
  EXPECT_EQ(io.Mode(), 2);
  io.Disconnect();
  EXPECT_TRUE(QFileInfo::exists(chosen));
  EXPECT_EQ(opened.Opened(1), QStringList{chosen});

  // A cancelled dialog ends the connection, the mode left at -1.
  AnswerModeDialog(&preselected, -1, "ButtonCancel");
  TIOManager cancelled;
  EXPECT_FALSE(cancelled.Connect(0, 0, "", QString()));
  EXPECT_EQ(cancelled.Mode(), -1);
}

}  // namespace
