// The data filter of a table: conditions applied to the host's rows, restored from the
// record's filter text, and the dialog "Filtra dati".
#include "components/tables/table_filter.h"
#include "components/tables/table_settings.h"
#include "components_test_helpers.h"
#include "qn_test_print.h"
#include "table_record_helpers.h"

#include <QComboBox>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace qn::partkit;
using parttest::TTableRecord;

namespace {

const QString kSep(QChar(0x00A6));

// Sheet, location and description of six rows; the first row has markers.
void FillRows(TTableRecord& table) {
  table.AddRow({QString(QChar(0x00AC)) + "a1", "QE", "Motore"});
  table.AddRow({"A2", "qe", "Pompa"});
  table.AddRow({"A3", "QF", QString(QChar(0x00A8)) + "Motore"});
  table.AddRow({"A4", "QE", "motore"});
  table.AddRow({"A5", "", "Luce"});
  table.AddRow({"A6"});
}

QList<int> Enabled(const TTableRecord& table) {
  QList<int> flags;
  for (const auto& row : table.rows) flags << row->Enabled;
  return flags;
}

}  // namespace

TEST(TableFilter, ConditionsMatchMarkerFreeCellsIgnoringAsciiCase) {
  TTableRecord table({"SHEET|1|Foglio", "LOC|2|Ubicazione" + kSep + "20", "DESC|3|Descrizione", "HID||Nascosta"});
  FillRows(table);
  TTableFilter filter;
  filter.Setup(&table.o);
  ASSERT_EQ(filter.ShownColumns().size(), 3u);
  EXPECT_EQ(RowCells(*table.rows[0]).first(), "a1");

  const struct {
    QString text;
    QList<int> enabled;
  } cases[] = {
      {"SHEET=A1" + kSep, {1, 0, 0, 0, 0, 0}},             // '¬' removed, case ignored
      {"LOC=QE" + kSep + "DESC=MOTORE" + kSep, {1, 0, 0, 1, 0, 1}},
      {"GONE=x" + kSep, {1, 1, 1, 1, 1, 1}},                // no such column: ignored
      {"HID=x" + kSep, {1, 1, 1, 1, 1, 1}},                 // a hidden column has position 0
      {"DESC=motore", {1, 1, 1, 1, 1, 1}},                  // no '¦': not a condition
      {"", {1, 1, 1, 1, 1, 1}},
  };
  for (const auto& c : cases) {
    filter.ApplyFilterText(c.text);
    EXPECT_EQ(Enabled(table), c.enabled) << c.text.toStdString();
    EXPECT_EQ(FieldText(table.o.UserFilter), c.text);
  }
  filter.ApplyFilterText(QString(300, QLatin1Char('x')));
  EXPECT_EQ(FieldText(table.o.UserFilter).size(), 255);
}

TEST(TableFilter, LinesRestoreBuildAndDropTheirConditions) {
  TTableRecord table({"SHEET|1|Foglio", "LOC|2|Ubicazione", "DESC|3|Descrizione"});
  FillRows(table);
  SetFieldText(table.o.UserFilter, "LOC=QE" + kSep + "DESC=Motore" + kSep);
  TTableFilter filter;
  filter.Setup(&table.o);
  EXPECT_EQ(filter.Column(0), table.Column("LOC"));
  EXPECT_EQ(filter.Value(0), "QE");
  EXPECT_EQ(filter.Column(1), table.Column("DESC"));
  EXPECT_EQ(filter.Value(1), "Motore");
  EXPECT_EQ(filter.ShownRows().size(), 3u);
  // Values of every row, hidden ones too, without duplicates of case.
  EXPECT_EQ(filter.Values(1), (QStringList{"Luce", "Motore", "Pompa"}));
  EXPECT_EQ(filter.Values(0), (QStringList{"QE", "QF"}));

  filter.SetColumn(0, nullptr);  // "<Non impostato>"
  EXPECT_EQ(FieldText(table.o.UserFilter), "DESC=Motore" + kSep);
  EXPECT_EQ(Enabled(table), (QList<int>{1, 0, 1, 1, 0, 1}));
  filter.SetValue(1, QString());
  EXPECT_EQ(FieldText(table.o.UserFilter), "");
  EXPECT_EQ(filter.ShownRows().size(), 6u);

  // A stored value the list holds in other letters selects that entry, not one beside it.
  SetFieldText(table.o.UserFilter, "DESC=motore" + kSep);
  filter.Setup(&table.o);
  EXPECT_EQ(filter.Values(0), (QStringList{"Luce", "Motore", "Pompa"}));
  EXPECT_EQ(filter.Value(0), "Motore");
  EXPECT_EQ(Enabled(table), (QList<int>{1, 0, 1, 1, 0, 1}));

  // A stored value that no row has is still offered, so that the line shows it.
  SetFieldText(table.o.UserFilter, "SHEET=Z9" + kSep);
  filter.Setup(&table.o);
  EXPECT_TRUE(filter.Values(0).contains("Z9"));
  EXPECT_EQ(Enabled(table), (QList<int>{0, 0, 0, 0, 0, 0}));
}

TEST(TableFilter, TheDialogListsTheRowsThatPass) {
  TTableRecord table({"SHEET|1|Foglio", "LOC|2|Ubicazione", "DESC|3|Descrizione"});
  FillRows(table);
  SetFieldText(table.o.UserFilter, "LOC=QE" + kSep + "DESC=Motore" + kSep);
  TFormFiltraTabella form;
  form.AfterConstruction();
  form.Setup(&table.o);
  EXPECT_EQ(form.ComboBoxCol[0]->currentText(), "Ubicazione");
  EXPECT_EQ(form.ComboBoxVal[0]->currentText(), "QE");
  EXPECT_EQ(form.ComboBoxCol[1]->currentText(), "Descrizione");
  EXPECT_EQ(form.ComboBoxVal[1]->currentText(), "Motore");
  EXPECT_EQ(form.ListView->topLevelItemCount(), 3);
  EXPECT_EQ(form.ListView->headerItem()->text(1), "Ubicazione");
  EXPECT_EQ(form.ListView->topLevelItem(0)->text(0), "a1");
  form.show();
  parttest::RunEvents(50);
  parttest::Screenshot(&form, "table_filter");

  form.ComboBoxCol[1]->setCurrentIndex(0);
  EXPECT_FALSE(form.ComboBoxVal[1]->isEnabled());
  EXPECT_EQ(form.ListView->topLevelItemCount(), 4);  // QE rows: 1, 2, 4 and 6 (no cell)
  form.ComboBoxVal[0]->setCurrentIndex(form.ComboBoxVal[0]->findText("QF"));
  EXPECT_EQ(FieldText(table.o.UserFilter), "LOC=QF" + kSep);
  EXPECT_EQ(form.ListView->topLevelItemCount(), 2);  // row 3 and row 6, which has no such cell
}
