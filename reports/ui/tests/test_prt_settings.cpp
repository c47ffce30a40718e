// Saving sheets to PDF: the printing steps for all sheets, for chosen locations with or
// without one file per location, for groups read from the sheet table; an entity of the wiring
// area never marks its sheet; the checks of "OK" (multi-language with PDF/A, an existing file
// left in place) and the list selection's refusal of separators not allowed in file names.
#include <gtest/gtest.h>

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include "common/forms/modal_script.h"
#include "common/paths/path_table.h"
#include "common/trees/text_list.h"
#include "platform/win/message_presenter.h"
#include "platform/win/text_buffer.h"
#include "qn_test_env.h"
#include "reports/ui/form_prt_settings.h"
#include "reports/ui/form_select_from_list.h"
#include "tables/project/db_fields.h"
#include "tables/project/db_open.h"

using namespace qn;

namespace {

const QString kBar = QStringLiteral("\u00A6");

// Three sheets at the locations "A1", "B/2" and "C:3"; a wiring entity of "A1" on sheet 3.
struct Schema {
  QString dir = qntest::freshDir(QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name()));
  TQnPrinterSettings record{};
  // The chains live here: the packed record's pointer fields are not aligned for references.
  TAttr* sheets = nullptr;
  TAttr* locations = nullptr;
  std::vector<REntData> entities;
  TSchemaEntities access;

  Schema() {
    TPathTable paths = Paths();
    paths.MainIniFile = dir + QStringLiteral("/Dalvoro.ini");
    paths.DatabaseDir = dir;
    SetPaths(paths);
    const char* locations[] = {"A1", "B/2", "C:3"};
    for (int i = 3; i >= 1; --i) {
      const QString n = QString::number(i);
      TextListAdd(sheets, QString(), QStringLiteral("S%1.dwg").arg(n), n + kBar + "Titolo " + n);
      TextListAdd(this->locations, QLatin1String(locations[i - 1]), QString(), QString())->Visible = 1;
    }
    record.ListaFogli = sheets;
    record.UbicInfo.UbicList = this->locations;
    for (int i = 1; i <= 3; ++i) AddEntity(QString::number(i), QLatin1String(locations[i - 1]), QStringLiteral("S"));
    AddEntity(QStringLiteral("3"), QStringLiteral("A1"), QStringLiteral("W"));
    access = {[this](void*) { return int(entities.size()); },
              [this](void*, int i) -> const REntData* { return &entities[size_t(i)]; }};
    win::CopyTextToBuffer(record.FileName, 260, dir + QStringLiteral("/quadro.pdf"));
    win::CopyTextToBuffer(record.UbicInfo.SchFilename, 260, dir + QStringLiteral("/impianto.cpj"));
    win::CopyTextToBuffer(record.GroupField, 256, QStringLiteral("GRUPPO"));
  }
  ~Schema() {
    ClosePrinterSettings();
    TextListFree(sheets);
    TextListFree(locations);
  }
  void AddEntity(const QString& sheet, const QString& location, const QString& area) {
    REntData e{};
    win::CopyTextToBuffer(e.FOG_RIF, 12, sheet);
    win::CopyTextToBuffer(e.DWG_NOM, 68, QStringLiteral("S%1.dwg").arg(sheet));
    win::CopyTextToBuffer(e.UBI_RIF, 44, location);
    win::CopyTextToBuffer(e.ARE_SIM, 4, area);
    entities.push_back(e);
  }
  std::vector<int> marks() const {
    std::vector<int> m;
    for (TAttr* node = record.ListaFogli; node; node = node->Next) m.push_back(node->Index);
    return m;
  }
  QString fileName() const { return QFileInfo(win::TextFromBuffer(record.FileName, 260)).fileName(); }
  // Shows the dialog, chooses `sheets` and confirms.
  int run(int sheets) {
    OnNextModal([sheets](QWidget* dialog) {
      auto* form = dynamic_cast<TFormPrtSettings*>(dialog);
      ASSERT_NE(form, nullptr);
      form->Sheets()->button(sheets)->click();
      EXPECT_EQ(form->FilterButton()->isEnabled(), sheets >= TFormPrtSettings::SheetsByLocation);
      for (QPushButton* b : form->findChildren<QPushButton*>())
        if (b->text() == QStringLiteral("OK")) b->click();
    });
    return RunPrinterSettings(&record, false, false, access);
  }
};

}  // namespace

TEST(PrtSettings, AllSheetsAndLocations) {
  Schema s;
  win::ScriptedMessagePresenter boxes;
  // "Tutti", silently: one step marks every sheet, the next one ends the run.
  ASSERT_EQ(RunPrinterSettings(&s.record, true, false, s.access), 1);
  TQnPrinterSettings copy{};
  EXPECT_EQ(RunPrinterPrint(&copy), 1);
  EXPECT_EQ(s.marks(), (std::vector<int>{1, 1, 1}));
  EXPECT_EQ(std::memcmp(&copy, &s.record, sizeof copy), 0);
  EXPECT_EQ(RunPrinterPrint(&copy), 0);
  EXPECT_EQ(ClosePrinterSettings(), 0);
  EXPECT_EQ(RunPrinterPrint(&copy), 0);

  // Three locations, one file each: "/" and ":" leave the codes in the names.
  s.record.UnFilePerFiltro = 1;
  ASSERT_EQ(s.run(TFormPrtSettings::SheetsByLocation), 1);
  const std::vector<std::pair<QString, std::vector<int>>> steps = {
      {"quadro_A1.pdf", {1, 0, 0}}, {"quadro_B2.pdf", {0, 1, 0}}, {"quadro_C3.pdf", {0, 0, 1}}};
  for (const auto& [name, marks] : steps) {
    EXPECT_EQ(RunPrinterPrint(nullptr), 1);
    EXPECT_EQ(s.fileName(), name);
    EXPECT_EQ(s.marks(), marks) << name.toStdString();  // the wiring entity of A1 on sheet 3 counts not
  }
  EXPECT_EQ(RunPrinterPrint(nullptr), 0);
  EXPECT_EQ(s.marks(), (std::vector<int>{0, 0, 0}));

  // Without one file per location: one step for all three, the file name kept.
  for (TAttr* node = s.record.UbicInfo.UbicList; node; node = node->Next) node->Visible = 1;
  s.record.UnFilePerFiltro = 0;
  win::CopyTextToBuffer(s.record.FileName, 260, s.dir + QStringLiteral("/quadro.pdf"));
  ASSERT_EQ(s.run(TFormPrtSettings::SheetsByLocation), 1);
  EXPECT_EQ(RunPrinterPrint(nullptr), 1);
  EXPECT_EQ(s.marks(), (std::vector<int>{1, 1, 1}));
  EXPECT_EQ(s.fileName(), QStringLiteral("quadro.pdf"));
  EXPECT_EQ(RunPrinterPrint(nullptr), 0);
  EXPECT_TRUE(boxes.shown().empty());
}

TEST(PrtSettings, GroupsFromTheSheetTable) {
  Schema s;
  const FIELD4INFO fields[] = {{"FOGLIO", 'C', 10, 0, 0}, {"FILE", 'C', 60, 0, 0}, {"GRUPPO", 'C', 20, 0, 0},
                               {nullptr, 0, 0, 0, 0}};
  DBDATA t = nullptr;
  void* c = nullptr;
  ASSERT_TRUE(DbfOpenFile(t, c, fields, nullptr, s.dir + QStringLiteral("/impianto.SCH"), QString(), DB_OPEN_CREATE));
  for (const auto& [sheet, group] : {std::pair{"1", "Potenza"}, std::pair{"2", "Ausiliari"}, std::pair{"3", "Potenza"}}) {
    DbfAppendBlank(t);
    DbfSetStr(t, QStringLiteral("FOGLIO"), QLatin1String(sheet));
    DbfSetStr(t, QStringLiteral("FILE"), QStringLiteral("S%1.dwg").arg(QLatin1String(sheet)));
    DbfSetStr(t, QStringLiteral("GRUPPO"), QLatin1String(group));
    d4append(t);
  }
  DbfClose(t, c);
  s.record.UnFilePerFiltro = 1;
  ASSERT_EQ(s.run(TFormPrtSettings::SheetsByGroup), 1);
  EXPECT_EQ(RunPrinterPrint(nullptr), 1);
  EXPECT_EQ(s.fileName(), QStringLiteral("quadro_Ausiliari.pdf"));
  EXPECT_EQ(s.marks(), (std::vector<int>{0, 1, 0}));
  EXPECT_EQ(RunPrinterPrint(nullptr), 1);
  EXPECT_EQ(s.fileName(), QStringLiteral("quadro_Potenza.pdf"));
  EXPECT_EQ(s.marks(), (std::vector<int>{1, 0, 1}));
  EXPECT_EQ(RunPrinterPrint(nullptr), 0);
}

TEST(PrtSettings, OkChecksAndListSelection) {
  Schema s;
  win::ScriptedMessagePresenter boxes;
  const QString existing = s.dir + QStringLiteral("/quadro.pdf");
  qntest::writeFile(existing, "%PDF-old");

  // Multi-language with PDF/A: refused; silently too, answering 0.
  OnNextModal([&](QWidget* dialog) {
    auto* form = dynamic_cast<TFormPrtSettings*>(dialog);
    form->Check(QStringLiteral("MultiLanguage"))->setChecked(true);
    form->Check(QStringLiteral("PDFA"))->setChecked(true);
    EXPECT_FALSE(form->Store());
    const QString shots = qntest::binDir() + QStringLiteral("/../test-output/reports_ui");
    QDir().mkpath(shots);
    form->grab().save(shots + QStringLiteral("/prt_settings.png"), "PNG");
    form->Check(QStringLiteral("MultiLanguage"))->setChecked(false);
    EXPECT_TRUE(form->Store());
    form->accept();
  });
  ASSERT_EQ(RunPrinterSettings(&s.record, false, false, s.access), 1);
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("Il formato PDF/A non è compatibile con la modalità multilingua."));
  // Left until the new PDF replaces it: deleted at OK, a print that then fails would lose it.
  EXPECT_EQ(qntest::readFile(existing), QByteArray("%PDF-old"));

  // Only set-up: all sheets, nothing of the group can change.
  OnNextModal([](QWidget* dialog) {
    auto* form = dynamic_cast<TFormPrtSettings*>(dialog);
    EXPECT_EQ(form->Sheets()->checkedId(), int(TFormPrtSettings::SheetsAll));
    for (QAbstractButton* b : form->Sheets()->buttons()) EXPECT_FALSE(b->isEnabled());
    EXPECT_FALSE(form->FileEdit()->isEnabled());
    form->reject();
  });
  EXPECT_EQ(RunPrinterSettings(&s.record, false, true, s.access), 0);
  EXPECT_EQ(RunPrinterPrint(nullptr), 0);  // cancelled: no dialog kept

  // The list selection: "/" refused with the characters not allowed; markers end unselected.
  boxes.clear();
  TextListAdd(s.locations, QStringLiteral("<int>"), QString(), QString())->Visible = 1;
  s.record.UbicInfo.UbicList = s.locations;
  TFormSelectFromList list;
  QMap<QString, bool> groups;
  list.Init(&s.record, TFormSelectFromList::KindLocations, &groups, QStringLiteral("/"));
  EXPECT_EQ(list.OneFilePerItem()->text(), QStringLiteral("Salva un file pdf per ogni ubicazione"));
  EXPECT_EQ(list.List()->topLevelItemCount(), 3);
  EXPECT_EQ(TextListFind(s.record.UbicInfo.UbicList, QStringLiteral("<int>"))->Visible, 0);
  list.List()->topLevelItem(1)->setCheckState(0, Qt::Unchecked);
  list.OneFilePerItem()->setChecked(true);
  list.Confirm();
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("Non sono permessi i seguenti caratteri:\n") + QString(20, u' ') +
                                       QStringLiteral("\\ / : * ? \" < > |"));
  EXPECT_EQ(s.record.UnFilePerFiltro, 0);
  list.SeparatorBox()->setCurrentText(QStringLiteral("-"));
  list.Confirm();
  EXPECT_EQ(s.record.UnFilePerFiltro, 1);
  int chosen = 0;
  for (TAttr* node = s.record.UbicInfo.UbicList; node; node = node->Next) chosen += node->Visible;
  EXPECT_EQ(chosen, 2);
}
