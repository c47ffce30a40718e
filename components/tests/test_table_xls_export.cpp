// A placed table's rows sent to a spreadsheet file through the spreadsheet exchange and read
// back by openpyxl and LibreOffice: titles, cells, alignment markers, the owner window, and
// a back end that fails.
#include "answer_file_dialog.h"
#include "common/forms/modal_script.h"
#include "common/forms/owner_window.h"
#include "common/modules/module_loader.h"
#include "common/paths/path_table.h"
#include "components/tables/table_xls_export.h"
#include "gridport_helpers.h"
#include "office/spreadsheet/select_xls_mode.h"
#include "platform/win/message_presenter.h"
#include "qn_recording_open.h"
#include "qn_test_env.h"

#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

#include <deque>
#include <vector>

using namespace qn::partkit;

namespace {

// The rows of a table as the host chains them.
struct TTableRows {
  std::deque<std::u16string> texts;
  std::vector<RTableRow> rows;
  RTableOptions options{};
  explicit TTableRows(const QStringList& lines) {
    rows.resize(size_t(lines.size()));
    for (int i = 0; i < lines.size(); ++i) {
      texts.push_back(lines[i].toStdU16String());
      rows[size_t(i)].Enabled = i % 2;  // exported whatever it says
      rows[size_t(i)].RowData = texts.back().c_str();
      rows[size_t(i)].Next = i + 1 < lines.size() ? &rows[size_t(i) + 1] : nullptr;
    }
    options.Rows = rows.empty() ? nullptr : rows.data();
  }
};

// The user picks the spreadsheet file in the mode dialog.
void ChooseFileMode() {
  qn::OnNextModal([](QWidget* widget) {
    auto* form = dynamic_cast<qn::TFormSelectXlsMode*>(widget);
    ASSERT_NE(form, nullptr);
    form->findChildren<QRadioButton*>()[2]->setChecked(true);
    form->findChild<QPushButton*>("ButtonOk")->click();
  });
}

// ... and then names the file.
void ChooseFile(const QString& file) {
  ChooseFileMode();
  sptest::AnswerNextFileDialog(file);
}

std::string Openpyxl(const QString& file, const QString& body) {
  return gptest::RunPython(QStringLiteral("import sys, openpyxl\nws = openpyxl.load_workbook(sys.argv[1]).active\n") + body,
                           {file})
      .trimmed()
      .toStdString();
}

// Every cell as value/horizontal alignment, row by row.
const QString kDump = QStringLiteral(
    "for row in ws.iter_rows():\n"
    "  print('|'.join('%s/%s' % (c.value, c.alignment.horizontal) for c in row))\n");

}  // namespace

TEST(TableXlsExport, RowsCellsAndAlignmentsReachTheFile) {
  win::ScriptedMessagePresenter boxes;
  qntest::RecordingOpen opened;
  const QString dir = qntest::freshDir("xls");
  const QString file = dir + "/tabella.xlsx";
  TTableRows table({QStringLiteral("Sigla¦Descrizione¦Prezzo¦"), QStringLiteral("K1¦¨Contattore¦¬12,5¦"),
                    QStringLiteral("A¦B"), QStringLiteral("Q2¦Int¬erruttore¦¬¨7¦oltre¦"), QString()});
  qn::SetHandleDll(0x5151);
  ChooseFile(file);
  EXPECT_EQ(EsportaTabellaInXls(0x7272, &table.options), 1);
  EXPECT_EQ(qn::HandleDll(), 0x5151u);
  ASSERT_TRUE(QFileInfo::exists(file));
  EXPECT_EQ(opened.Opened(1), QStringList{file});
  // The first data row takes the place of the (empty) sub-titles. "A¦B" has the one cell A; markers go wherever they stand, the first one aligns; a cell
  // past the titled columns has no column.
  EXPECT_EQ(Openpyxl(file, kDump),
            "Sigla/None|Descrizione/None|Prezzo/None\n"
            "K1/None|Contattore/center|12,5/right\n"
            "A/None|None/None|None/None\n"
            "Q2/None|Interruttore/None|7/right");
  const QString csv = gptest::ConvertWithOffice(file, "csv", dir + "/csv");
  ASSERT_FALSE(csv.isEmpty());
  EXPECT_EQ(QString::fromUtf8(qntest::readFile(csv)).trimmed().toStdString(),
            "Sigla,Descrizione,Prezzo\nK1,Contattore,\"12,5\"\nA,,\nQ2,Interruttore,7");
  EXPECT_TRUE(boxes.shown().empty());
  qn::SetHandleDll(0);
}

TEST(TableXlsExport, AnEmptyChainConnectsAndATitleRowWritesTitlesOnly) {
  win::ScriptedMessagePresenter boxes;
  qntest::RecordingOpen opened;
  const QString dir = qntest::freshDir("xls");
  TTableRows empty({});
  ChooseFile(dir + "/vuota.xlsx");
  EXPECT_EQ(EsportaTabellaInXls(0, &empty.options), 1);
  EXPECT_EQ(Openpyxl(dir + "/vuota.xlsx", QStringLiteral("print(ws.max_row, ws['A1'].value)")), "1 None");

  TTableRows titles({QStringLiteral("Uno¦Due¦")});
  ChooseFile(dir + "/titoli.xlsx");
  EXPECT_EQ(EsportaTabellaInXls(0, &titles.options), 1);
  EXPECT_EQ(Openpyxl(dir + "/titoli.xlsx", kDump), "Uno/None|Due/None");
  EXPECT_EQ(Openpyxl(dir + "/titoli.xlsx", QStringLiteral("print(ws['A1'].font.b)")), "True");
  // No record: the connection is made all the same, and nothing is written.
  ChooseFile(dir + "/nessuna.xlsx");
  EXPECT_EQ(EsportaTabellaInXls(0, nullptr), 1);
  EXPECT_EQ(Openpyxl(dir + "/nessuna.xlsx", QStringLiteral("print(ws.max_row, ws['A1'].value)")), "1 None");
}

TEST(TableXlsExport, ACancelledChoiceAndAFailingBackEndStillAnswerOne) {
  win::ScriptedMessagePresenter boxes;
  TTableRows table({QStringLiteral("Uno¦"), QStringLiteral("1¦")});
  qn::OnNextModal([](QWidget* widget) { widget->findChild<QPushButton*>("ButtonCancel")->click(); });
  EXPECT_EQ(EsportaTabellaInXls(0, &table.options), 1);

  // Without Gridport the native back end cannot be made: the error stays inside.
  qn::FreeLoadedModules();
  qn::TPathTable paths = qn::Paths();
  paths.ModulesDir = qntest::freshDir("no-gridport");
  qn::SetPaths(paths);
  ChooseFileMode();
  EXPECT_EQ(EsportaTabellaInXls(0, &table.options), 1);
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].text, "Gridport122.dll: file non trovato.");
  qn::FreeLoadedModules();
}

TEST(TableXlsExport, ALongTableOfLongRows) {
  win::ScriptedMessagePresenter boxes;
  qntest::RecordingOpen opened;
  QStringList lines{QStringLiteral("A¦B¦")};
  for (int i = 0; i < 10000; ++i) lines << QStringLiteral("%1¦%2¦").arg(i).arg(QString(400, 'x'));
  lines << QString(20000, u'¦');
  TTableRows table(lines);
  const QString file = qntest::freshDir("xls") + "/lunga.xlsx";
  ChooseFile(file);
  EXPECT_EQ(EsportaTabellaInXls(0, &table.options), 1);
  EXPECT_EQ(Openpyxl(file, QStringLiteral("print(ws['A10001'].value, len(ws['B3'].value))")), "9999 400");
}
