// The table setup dialog through QnSetupTabella and on its own: stored settings applied
// without a window, the checks, the live values, pick round trips, profiles, the options
// of table kinds and the CSV choice through our Filepicker122.so, then the data filter on
// the same record.
#include "common/forms/dialog_routines.h"
#include "common/forms/modal_script.h"
#include "common/modules/common_dialogs.h"
#include "common/modules/module_loader.h"
#include "common/modules/module_owner.h"
#include "common/paths/path_table.h"
#include "common/settings/registry_routines.h"
#include "common/forms/radio_group.h"
#include "components/entry/export_startup.h"
#include "components/tables/form_setup_tabella.h"
#include "components/tables/table_filter.h"
#include "components/tables/table_options_dialogs.h"
#include "components_test_helpers.h"
#include "controls/acad_color_combo_box.h"
#include "controls/cedit.h"
#include "controls/columns_edit_frame.h"
#include "platform/win/message_presenter.h"
#include "platform/win/registry.h"
#include "qn_test_env.h"
#include "qn_test_print.h"
#include "table_record_helpers.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace qn::partkit;
using parttest::TTableRecord;

namespace {

const QString kSep(QChar(0x00A6));

QStringList Shown(const win::ScriptedMessagePresenter& boxes) {
  QStringList texts;
  for (const auto& request : boxes.shown()) texts << request.text;
  return texts;
}

// Runs `act` on the setup dialog once it is shown modally.
void OnSetupShown(std::function<void(TFormSetupTabella*)> act) {
  qn::OnNextModal([act](QWidget* widget) {
    auto* form = dynamic_cast<TFormSetupTabella*>(widget);
    ASSERT_NE(form, nullptr);
    act(form);
  });
}

// Answers the next modal file dialog with `choose`.
void AnswerFileDialog(const QString& choose, QString* filterSeen) {
  qn::OnNextModal(
      [choose, filterSeen](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        *filterSeen = dialog->selectedNameFilter();
        dialog->selectFile(choose);
        static_cast<QDialog*>(dialog)->accept();
      },
      [](QWidget* modal) { return qobject_cast<QFileDialog*>(modal) != nullptr; });
}

// Answers the next input box with `name`.
void AnswerInputBox(const QString& name) {
  qn::OnNextModal([name](QWidget* widget) {
    auto* edit = widget->findChild<QLineEdit*>();
    ASSERT_NE(edit, nullptr);
    edit->setText(name);
    static_cast<QDialog*>(widget)->accept();
  });
}

class TableSetup : public ::testing::Test {
 protected:
  void SetUp() override {
    InitExportCall();  // once per load: it would derive the path table again later
    ini_ = parttest::FreshMainIni("setup");
    // Each test starts without the kinds' last-used settings, also when run in one process.
    win::TRegistry registry;
    for (int kind : {7, 12}) registry.DeleteKey(TableRegKey(kind));
  }
  void TearDown() override { QnSetupTabella(0, nullptr); }

  // A kind-12 record with three columns, two styles and the export offered.
  static void Fill(TTableRecord& table) {
    table.AddStyle("Standard", "0;Arial");
    table.AddStyle("Fisso", "3,5;ISO");
    SetFieldText(table.o.TableTitle, "Elenco ubicazioni");
    SetFieldText(table.o.lf_stile, "standard");
    table.o.lf_altez = 2;
    table.o.lf_dist = 5;
    table.o.AutoPos = 1;
    table.o.ExportEnabled = 1;
    table.o.TableColor = 1;
    table.o.CVPort = 1;
  }

  QString ini_;
  win::ScriptedMessagePresenter boxes_;
};

}  // namespace

TEST_F(TableSetup, RenderingAppliesTheRegistryAndTheNamedProfileWithoutAWindow) {
  const QString key = TableRegKey(12);
  qn::RegWriteInt(key, "Ok", 1);
  qn::RegWriteFloat(key, "TextHeight", 4);
  qn::RegWriteInt(key, "Rows", 30);
  qn::RegWriteStr(key, "1", "SIGLA");
  qntest::writeFile(ini_, "[CadTables]\r\nTab.12.P7=Sette\r\n[Tab.12.P7]\r\nRows=7\r\nTableColor=5\r\n1=DESC\r\n");
  TTableRecord table({"SIGLA|1|Sigla", "DESC|2|Descrizione"});
  Fill(table);
  SetFieldText(table.o.ProfileId, "P7");
  table.o.Rendering = 1;
  const win::HWND before = qn::ModuleOwnerWindow();
  EXPECT_EQ(QnSetupTabella(4242, &table.o), 1);
  EXPECT_EQ(qn::ModuleOwnerWindow(), before);
  EXPECT_DOUBLE_EQ(table.o.lf_altez, 4);
  EXPECT_EQ(table.o.RowPerColumn, 7);  // the profile over the registry
  EXPECT_EQ(table.o.TableColor, 5);
  EXPECT_EQ(table.Tag("DESC"), "1");
  EXPECT_EQ(table.Tag("SIGLA"), "");
  for (QWidget* widget : QApplication::topLevelWidgets()) EXPECT_FALSE(widget->isVisible());

  // The dialog the user opens next is set up in full: its title, styles and columns, and OK.
  table.o.Rendering = 0;
  QString title;
  int styles = 0;
  OnSetupShown([&](TFormSetupTabella* form) {
    title = form->windowTitle();
    styles = form->ComboBoxStyles->count();
    form->ButtonOkClick();
    if (form->isVisible()) static_cast<QDialog*>(form)->reject();  // refused: the test fails, not hangs
  });
  EXPECT_EQ(QnSetupTabella(0, &table.o), srOk);
  EXPECT_EQ(title, "Elenco ubicazioni");
  EXPECT_EQ(styles, 2);
  EXPECT_FALSE(Shown(boxes_).contains("Nessuna colonna selezionata.")) << Shown(boxes_).join('|').toStdString();
}

TEST_F(TableSetup, ChecksKeepTheDialogOpenAndSaveNothing) {
  TTableRecord table({"SIGLA|1|Sigla", "DESC||Descrizione"});
  Fill(table);
  qntest::writeFile(ini_, "[CadTables]\r\nTab.12.P1=Uno\r\n");
  table.o.OnlySetup = 1;
  table.o.AutoPos = 0;  // "Specifica sullo schermo"
  TFormSetupTabella form;
  form.AfterConstruction();
  ASSERT_TRUE(form.Setup(&table.o, false));
  EXPECT_TRUE(form.CheckBoxAutoPos->isChecked());
  EXPECT_FALSE(form.ButtonExport->isVisibleTo(&form));
  form.ButtonOkClick();
  EXPECT_EQ(Shown(boxes_), QStringList{"Definire o selezionare un profilo di tracciatura."});
  form.ComboBoxProfili->setCurrentIndex(1);
  form.ProfileChanged(1);
  form.ButtonOkClick();
  EXPECT_EQ(Shown(boxes_).last(), "Impostare una posizione di inserimento automatica.");
  EXPECT_EQ(boxes_.shown().back().flags & win::MB_ICONWARNING, win::MB_ICONWARNING);
  EXPECT_EQ(qn::RegReadInt(TableRegKey(12), "Ok", 0, false), 0);

  // Every column hidden: the column check refuses.
  TTableRecord hidden({"SIGLA||Sigla", "DESC||Descrizione"});
  Fill(hidden);
  TFormSetupTabella other;
  other.AfterConstruction();
  ASSERT_TRUE(other.Setup(&hidden.o, false));
  other.ButtonOkClick();
  EXPECT_EQ(Shown(boxes_).last(), "Nessuna colonna selezionata.");
  other.ExportXlsClick();
  EXPECT_EQ(Shown(boxes_).last(), "Nessuna colonna selezionata.");
  EXPECT_EQ(qn::RegReadInt(TableRegKey(12), "Ok", 0, false), 0);

  // No column chain: no chooser, and no column to check.
  TTableRecord bare;
  Fill(bare);
  TFormSetupTabella third;
  third.AfterConstruction();
  ASSERT_TRUE(third.Setup(&bare.o, false));
  EXPECT_TRUE(third.FrmColEdit->isHidden());
}

TEST_F(TableSetup, LiveValuesStylesAndTheViewportBinding) {
  TTableRecord table({"SIGLA|1|Sigla", "DESC|2|Descrizione" + kSep + "30"});
  Fill(table);
  table.o.Scale = 2;
  table.o.lf_corpo = 7;     // out of range: the first item
  table.o.Alignment = -3;
  TFormSetupTabella form;
  form.AfterConstruction();
  ASSERT_TRUE(form.Setup(&table.o, false));
  form.show();
  parttest::RunEvents(20);
  EXPECT_TRUE(form.FrmColEdit->isVisible());
  EXPECT_GT(form.FrmColEdit->height(), 100);
  parttest::Screenshot(&form, "table_setup_columns");
  EXPECT_EQ(form.RadioGroupChar->ItemIndex(), 0);
  EXPECT_EQ(form.ComboBoxAlign->currentIndex(), 0);
  EXPECT_EQ(form.ComboBoxStyles->currentText(), "Standard");
  EXPECT_TRUE(form.CEditTextHeight->isEnabled());
  form.CEditTextHeight->setText("4");
  EXPECT_DOUBLE_EQ(table.o.lf_altez, 4);
  EXPECT_DOUBLE_EQ(table.o.lf_dist, 10);
  form.ComboBoxStyles->setCurrentIndex(1);  // "3,5;ISO"
  EXPECT_FALSE(form.CEditTextHeight->isEnabled());
  EXPECT_DOUBLE_EQ(form.CEditTextHeight->Value(), 3.5);
  EXPECT_EQ(FieldText(table.o.lf_stile), "Fisso");
  form.ComboBoxCols->setCurrentIndex(3);
  EXPECT_EQ(table.o.NrColumns, 3);
  form.CheckBoxAutoPos->setChecked(true);
  EXPECT_EQ(table.o.AutoPos, 0);
  // Rows set automatically: the rows and columns edits go grey with their labels.
  const auto labelOf = [&form](QWidget* field) -> QLabel* {
    for (QLabel* label : form.findChildren<QLabel*>())
      if (label->buddy() == field) return label;
    return nullptr;
  };
  QLabel* rowsLabel = labelOf(form.CEditRows->parentWidget());
  QLabel* colsLabel = labelOf(form.ComboBoxCols);
  ASSERT_TRUE(rowsLabel && colsLabel);
  form.CheckBoxRowsAuto->setChecked(true);
  EXPECT_FALSE(form.CEditRows->isEnabled() || form.ComboBoxCols->isEnabled());
  EXPECT_FALSE(rowsLabel->isEnabled() || colsLabel->isEnabled());
  form.CheckBoxRowsAuto->setChecked(false);
  EXPECT_TRUE(rowsLabel->isEnabled() && colsLabel->isEnabled());

  // CVPort 1: the binding stays off whatever the box says; OK stores it 0.
  EXPECT_FALSE(form.CheckBoxOnlyCVPort->isEnabled());
  form.CheckBoxOnlyCVPort->setChecked(true);
  form.ButtonOkClick();
  EXPECT_EQ(form.result(), srOk);
  EXPECT_EQ(table.o.OnlyCVPort, 0);
  EXPECT_EQ(table.o.ExportTo, 0);
  EXPECT_EQ(qn::RegReadInt(TableRegKey(12), "OnlyCVPort", -1, false), 0);
  // The chooser's titles and widths come back as "title¦width".
  EXPECT_EQ(table.Prompt("DESC"), "Descrizione" + kSep + "30");
  EXPECT_EQ(table.Prompt("SIGLA"), "Sigla" + kSep + "0");
}

TEST_F(TableSetup, PicksAnswerTheirCodeAndTheNextCallShowsTheRecordAgain) {
  TTableRecord table({"SIGLA|1|Sigla", "DESC|2|Descrizione"});
  Fill(table);
  OnSetupShown([](TFormSetupTabella* form) {
    form->AcadColorComboBoxTable->SetColorSelect(3);
    form->SpeedButtonPosizione->click();
  });
  EXPECT_EQ(QnSetupTabella(0, &table.o), srPickPosition);
  EXPECT_EQ(table.o.TableColor, 1);  // colours reach the record only through OK
  table.o.PosX = 120;
  int colourShown = -1;
  double posShown = 0;
  OnSetupShown([&](TFormSetupTabella* form) {
    colourShown = form->AcadColorComboBoxTable->ColorSelect();
    posShown = form->CEditPosX->Value();
    static_cast<QDialog*>(form)->reject();
  });
  const win::HWND owner = qn::ModuleOwnerWindow();
  EXPECT_EQ(QnSetupTabella(777, &table.o), srCancel);
  EXPECT_EQ(qn::ModuleOwnerWindow(), owner);
  EXPECT_EQ(colourShown, 1);
  EXPECT_DOUBLE_EQ(posShown, 120);
}

TEST_F(TableSetup, ProfilesAreNamedSavedAndDeleted) {
  qntest::writeFile(ini_, "[CadTables]\r\nTab.12.A=Profilo 1\r\nTab.12.B=Profilo 2\r\n");
  TTableRecord table({"SIGLA|1|Sigla"});
  Fill(table);
  TFormSetupTabella form;
  form.AfterConstruction();
  ASSERT_TRUE(form.Setup(&table.o, false));
  EXPECT_EQ(form.ComboBoxProfili->itemText(0), "<nessun profilo>");
  EXPECT_EQ(form.Logic().ProposedProfileName(), "Profilo 3");
  EXPECT_FALSE(form.ActionDelete->isEnabled());

  AnswerInputBox("  profilo 2 ");
  boxes_.queueAnswer(win::IDYES);  // overwrite
  form.SaveProfileClick();
  EXPECT_EQ(Shown(boxes_).last(), "Nome di profilo esistente. Sovrascrivere?");
  EXPECT_EQ(form.ComboBoxProfili->currentText(), "profilo 2");
  EXPECT_TRUE(form.ActionDelete->isEnabled());
  EXPECT_TRUE(qntest::iniReadByPython(ini_).contains("CadTables/Tab.12.B=profilo 2"));

  AnswerInputBox("Nuovo");
  form.ComboBoxProfili->setCurrentIndex(0);
  form.ProfileChanged(0);
  form.SaveProfileClick();
  EXPECT_EQ(form.ComboBoxProfili->count(), 4);
  EXPECT_EQ(form.ComboBoxProfili->currentText(), "Nuovo");
  const QString profileId = form.Logic().Profile()->ClsId;
  EXPECT_EQ(profileId.size(), 32);

  boxes_.queueAnswer(win::IDYES);
  form.DeleteProfileClick();
  EXPECT_EQ(form.ComboBoxProfili->count(), 3);
  EXPECT_EQ(form.ComboBoxProfili->currentIndex(), 0);
  EXPECT_FALSE(qntest::iniReadByPython(ini_).contains(profileId));
}

TEST_F(TableSetup, TheCsvFileIsChosenThroughTheCommonDialogsModule) {
  TTableRecord table({"SIGLA|1|Sigla"});
  Fill(table);
  const QString target = qntest::freshDir("csv") + "/ubicazioni.csv";
  QString filter;
  AnswerFileDialog(target, &filter);
  OnSetupShown([](TFormSetupTabella* form) { form->MenuExportCsv->trigger(); });
  EXPECT_EQ(QnSetupTabella(0, &table.o), srOk);
  EXPECT_EQ(table.o.ExportTo, 1);
  EXPECT_EQ(FieldText(table.o.ExportFileName), target);
  EXPECT_TRUE(filter.contains("*.csv")) << filter.toStdString();

  // Without the module: its message, no file, and the dialog stays open.
  qn::FreeLoadedModules();
  qn::TPathTable paths = qn::Paths();
  paths.ModulesDir = qntest::freshDir("nomodules");
  qn::SetPaths(paths);
  TFormSetupTabella form;
  form.AfterConstruction();
  ASSERT_TRUE(form.Setup(&table.o, false));
  form.show();
  form.ExportCsvClick();
  EXPECT_TRUE(form.isVisible());
  EXPECT_EQ(FieldText(table.o.ExportFileName), target);
  EXPECT_EQ(Shown(boxes_), QStringList{"Filepicker122.dll: file non trovato."});
}

TEST_F(TableSetup, KindSevenRoundTripsThenTheFilterOnTheSameRecord) {
  TTableRecord table({"SIGLA|1|Sigla", "DESC|2|Descrizione", "QTA|3|Q.ta"}, 7);
  Fill(table);
  table.o.IsMultif = 1;
  table.o.UserQta = 0x0307;
  const int picks[] = {srPickTextHeight, srPickRowHeight, srPickPosition, srPickMinWidth, srPickColOffset};
  for (int pick : picks) {
    OnSetupShown([pick](TFormSetupTabella* form) {
      QToolButton* buttons[] = {form->SpeedButtonLarghezzaColonne, form->SpeedButtonAltRighe,
                                form->SpeedButtonPosizione, form->SpeedButtonMinWidth, form->SpeedButtonColOffset};
      form->CheckBoxMinWidth->setChecked(true);
      buttons[pick - srPickTextHeight]->click();
    });
    EXPECT_EQ(QnSetupTabella(0, &table.o), pick);
    table.o.MinWidth += 1;  // what the host picked
  }
  EXPECT_EQ(table.o.EnableMinWidth, 1);
  QnSetupTabella(0, nullptr);

  // Sheet by sheet: the chooser gives way to the sheet tool bar.
  table.o.ReadOnly = 2;
  const char* sheetActions[] = {"Foglio indietro", "Foglio avanti", "Nuovo foglio"};
  const int sheetResults[] = {srSheetBack, srSheetForward, srSheetNew};
  for (int i = 0; i < 3; ++i) {
    OnSetupShown([name = QString(sheetActions[i])](TFormSetupTabella* form) {
      EXPECT_FALSE(form->FrmColEdit->isVisible());
      EXPECT_TRUE(form->ToolBarFogli->isVisible());
      for (QAction* action : form->ToolBarFogli->actions())
        if (action->text() == name) action->trigger();
    });
    EXPECT_EQ(QnSetupTabella(0, &table.o), sheetResults[i]);
  }
  QnSetupTabella(0, nullptr);

  // Options of the symbol list, then a profile saved and OK.
  table.o.ReadOnly = 0;
  OnSetupShown([](TFormSetupTabella* form) {
    EXPECT_TRUE(form->ButtonOpzioni->isVisible());
    qn::OnNextModal([](QWidget* widget) {
      auto* options = dynamic_cast<TFormElSimbOptions*>(widget);
      ASSERT_NE(options, nullptr);
      EXPECT_TRUE(options->CheckBox[0]->isChecked());
      EXPECT_TRUE(options->CheckBox[1]->isChecked());
      EXPECT_FALSE(options->CheckBox[2]->isChecked());
      EXPECT_EQ(options->ComboBoxSuffix->currentText(), "LNG_FRA");
      options->accept();
    });
    form->OptionsClick();
    AnswerInputBox("Simboli");
    form->SaveProfileClick();
    form->show();
    parttest::RunEvents(50);
    parttest::Screenshot(form, "table_setup");
    form->ButtonOkClick();
  });
  EXPECT_EQ(QnSetupTabella(0, &table.o), srOk);
  EXPECT_EQ(table.o.UserQta, 0x0307);
  EXPECT_EQ(FieldText(table.o.ProfileId).size(), 32);
  EXPECT_TRUE(qntest::iniReadByPython(ini_).contains("=Simboli"));

  // 200 rows filtered on the description.
  for (int i = 0; i < 200; ++i)
    table.AddRow({QString("K%1").arg(i), i % 4 == 0 ? "Motore" : "Pompa", QString::number(i)});
  int listed = -1;
  qn::OnNextModal([&listed](QWidget* widget) {
    auto* filter = dynamic_cast<TFormFiltraTabella*>(widget);
    ASSERT_NE(filter, nullptr);
    filter->ComboBoxCol[0]->setCurrentIndex(2);
    filter->ComboBoxVal[0]->setCurrentIndex(filter->ComboBoxVal[0]->findText("Motore"));
    listed = filter->ListView->topLevelItemCount();
    parttest::Screenshot(filter, "table_filter_200");
    filter->accept();
  });
  EXPECT_EQ(QnFiltraTabella(0, &table.o), 1);
  EXPECT_EQ(listed, 50);
  EXPECT_EQ(FieldText(table.o.UserFilter), "DESC=Motore" + kSep);
  int enabled = 0;
  for (const auto& row : table.rows) enabled += row->Enabled;
  EXPECT_EQ(enabled, 50);

  // Auto 2 applies the stored text without a dialog; an empty one enables nothing new.
  table.rows[1]->Enabled = 1;
  table.o.Auto = 2;
  EXPECT_EQ(QnFiltraTabella(0, &table.o), 1);
  EXPECT_EQ(table.rows[1]->Enabled, 0);
  SetFieldText(table.o.UserFilter, "");
  table.rows[1]->Enabled = 0;
  EXPECT_EQ(QnFiltraTabella(0, &table.o), 1);
  EXPECT_EQ(table.rows[1]->Enabled, 0);
  EXPECT_EQ(QnFiltraTabella(0, nullptr), 0);
}

TEST(TableOptions, DuctSymbolListAndRevisionDialogs) {
  const QString key = TableRegKey(20);
  TDuctOptions duct;
  duct.LanePrefix = "X";
  duct.Read(key);
  EXPECT_EQ(qn::RegReadStr(key, "LanePrefix", "?", false), "X");  // created with the default given
  TDuctOptions fresh;
  fresh.Read(TableRegKey(20) + "\\new");
  EXPECT_EQ(fresh.LanePrefix, "Tr");
  EXPECT_EQ(qn::RegReadInt(TableRegKey(20) + "\\new", "LaneStartWith", -1, false), 1);
  EXPECT_EQ(qn::RegReadInt(TableRegKey(20) + "\\new", "LaneFormat", -1, false), 0);
  EXPECT_FALSE(qn::RegReadBool(TableRegKey(20) + "\\new", "AlwaysMarker", true));

  TFormElSimbOptions symbols;
  symbols.ShowFlags(0x0307);
  EXPECT_EQ(symbols.Flags(0x0307), 0x0307);
  symbols.CheckBox[2]->setChecked(true);
  symbols.ComboBoxSuffix->setCurrentIndex(1);
  EXPECT_EQ(symbols.Flags(0x10001), 0x1010F);
  symbols.ShowFlags(0x0900);
  EXPECT_EQ(symbols.ComboBoxSuffix->currentIndex(), -1);

  TTableRecord table({"REV|1|Revisione", "BILINGUAL_TITLE|2|Titolo doppio", "DESC_IT|3|Italiano", "DESC_EN|4|Inglese"}, 36);
  SetFieldText(table.o.UserString, "R");
  TFormRevisOptions revision;
  revision.Setup(table.o);
  EXPECT_EQ(revision.CompositionCaption, "Composizione colonna \"Titolo doppio\":");
  EXPECT_EQ(revision.ComboBoxFirst->count(), 3);
  EXPECT_EQ(revision.EditIndicator->text(), "R");
  EXPECT_EQ(revision.ComboBoxFirst->currentIndex(), -1);
  EXPECT_EQ(revision.ComboBoxSecond->currentIndex(), -1);
  EXPECT_TRUE(revision.ButtonOk->isEnabled());
  revision.EditIndicator->setText("  ");
  EXPECT_FALSE(revision.ButtonOk->isEnabled());
  SetFieldText(table.o.UserString, "Rev" + kSep + "DESC_IT" + kSep + "DESC_EN");
  revision.Setup(table.o);
  EXPECT_EQ(revision.ComboBoxSecond->currentText(), "Inglese");
  EXPECT_EQ(revision.RevisionText(), "Rev" + kSep + "DESC_IT" + kSep + "DESC_EN");
}
