// "Dati del macroblocco" offscreen: pages by plant type and the remembered page, the checks of
// OK in their order with the saved rows read back by python3-dbfread, the title completion,
// the variables with their import and order, the profile grid (500 variables x 30 profiles
// too), the graphic variants and the CAD operations with the hand-off file.
#include "common/paths/path_table.h"
#include "common/trees/text_list.h"
#include "common/settings/registry_routines.h"
#include "components/macros/macro_database.h"
#include "components/macros/macro_edit_form.h"
#include "components/macros/macro_options_form.h"
#include "components_test_helpers.h"
#include "controls/auto_complete_list.h"
#include "controls/cedit.h"
#include "controls/extended_grid.h"
#include "tables/project/articles/article_tables.h"
#include "tables/project/articles/symbol_library.h"
#include "tables/project/db_fields.h"
#include "tables/project/db_open.h"
#include "platform/win/message_presenter.h"
#include "qn_test_env.h"

#include <QCheckBox>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace qn;
using namespace qn::macrolib;

namespace {

// A fresh database folder and macro library folder.
QString FreshLibrary(const char* name) {
  // The current paths are copied and four entries replaced, so whatever else the test environment
  // set up stays in force. SetPaths then installs the table for the code that follows, which is
  // why each test calls this before its first macro database or form.
  const QString dir = qntest::freshDir(name);
  TPathTable paths = Paths();
  paths.DatabaseDir = dir;
  paths.LibMacroDir = dir + "/LibMacro";
  paths.LocalCommonDir = dir;
  paths.MainIniFile = dir + "/main.ini";
  SetPaths(paths);
  QDir().mkpath(dir + "/LibMacro");
  return dir;
}

// Def039 rows as dbfread sees them: "NOM_MAC|DIS_COM|SUB_CAT|TIP_IMP|MVA_SCL".
QStringList HeaderRows(const QString& dir) {
  // The scale is no column of its own: the script looks for a "MVA_SCL=" line in the memo field
  // MEM_EXT and prints nothing for it when the line is missing. DIS_COM carries its own bars, so a
  // row cannot be cut at "|" again: "MT|C|" followed by the sub-category "SUB" reads "MT|C||SUB".
  return parttest::Python("import sys, re, dbfread\n"
                "for r in dbfread.DBF(sys.argv[1], encoding='utf-8'):\n"
                "  m = re.search(r'MVA_SCL=([^\\r\\n]*)', r['MEM_EXT'] or '')\n"
                "  print('%s|%s|%s|%d|%s' % (r['NOM_MAC'], r['DIS_COM'], r['SUB_CAT'], r['TIP_IMP'], m.group(1) if m else ''))\n",
                {dir + "/Def039.dbf"})
      .split(u'\n');
}

// Saves a macro with variants, variables and profiles into the library; its identifier.
QString StoreMacro(const QString& name, const QStringList& variables = {}, bool indexed = true) {
  TMacro macro;
  macro.NOM_MAC = name;
  macro.TIP_MAC = 0;
  // Indexes count from 1 because 0 stands for "no index". With {"S1", "#SPEC", "$PAR", "A"} the
  // last name gets 4; with indexed false all of them stay at 0.
  int index = 1;
  for (const QString& variable : variables) {
    TMacroData* data = macro.AddData(mdtVariable, variable);
    data->DES_VAR = "d" + variable;
    data->IND_VAR = indexed ? index++ : 0;
  }
  TMacroDatabase database;
  // An ASSERT would need a function without a result, so a failed save is reported here and the
  // test goes on. Save is also what fills CID_MAC, so the identifier can be read only after it.
  EXPECT_TRUE(database.Save(&macro));
  return macro.CID_MAC;
}

// Opens the form on a macro that is already filled: the third argument of Init is true here, while
// the round-trip test passes false along with a bare identifier. The form edits its own copy, so a
// test can open the same macro several times and start from the same content. The null pointer is
// the chain of sheet sections, which the profile grid test supplies.
std::unique_ptr<TFormMacroEdit> OpenForm(TMacro& macro, bool isCopy = false) {
  auto form = std::make_unique<TFormMacroEdit>();
  form->AfterConstruction();
  form->Init(macro, isCopy, true, nullptr);
  form->show();
  return form;
}

// The first two columns of every row: the index and the name.
QStringList ListTexts(QTreeWidget* list) {
  // A variable without an index shows an empty first column, so "P1" in an unindexed list gives
  // "\tP1", and "1\tP1" once it is numbered.
  QStringList texts;
  for (int i = 0; i < list->topLevelItemCount(); ++i)
    texts << list->topLevelItem(i)->text(0) + u'\t' + list->topLevelItem(i)->text(1);
  return texts;
}

// Holds the texts of the boxes since the last clear(). Comparing the whole list therefore proves
// that the expected message came and that no second one followed it.
QStringList BoxTexts(const win::ScriptedMessagePresenter& boxes) {
  QStringList texts;
  for (const win::MessageBoxRequest& box : boxes.shown()) texts << box.text;
  return texts;
}

// A picker that gives one macro.
struct FixedPicker : TMacroPicker {
  explicit FixedPicker(QString id) : id_(std::move(id)) {}
  // An empty identifier plays the user who cancels: Pick returns false.
  bool Pick(TMacroPick& pick) override {
    pick.MacroID = id_;
    return !id_.isEmpty();
  }
  QString id_;
};
TMacroPickerFactory PickerOf(const QString& id) {
  // The identifier is captured by value, because the form keeps the factory after PickerOf has
  // returned. Each opening also checks that the form asks for macros of type 0.
  return [id](QWidget*, const TMacroLibraryFilter& filter, bool) -> std::unique_ptr<TMacroPicker> {
    EXPECT_EQ(filter.TIP_MAC, 0);
    return std::make_unique<FixedPicker>(id);
  };
}

// The variable dialog as a script: the fields it returns, and the names its close check
// refused.
struct ScriptedVariableDialog {
  // One entry per opening of the dialog, taken from the front: name, description, default value,
  // type (1 for a visibility variable) and whether the variable is profiled.
  std::vector<qn::partkit::TMacroVariableFields> answers;
  QStringList refused;
  // The returned function works on this object through its pointer, so the object has to exist
  // whenever an action opens the dialog.
  TFormMacroEdit::TEditVariableProc proc() {
    return [this](QWidget*, qn::partkit::TMacroVariableFields& fields,
                  const std::function<bool(const QString&)>& check, bool, bool) {
      // A script that has run out acts like a cancelled dialog, so an unexpected extra opening
      // changes nothing in the macro.
      if (answers.empty()) return false;
      const qn::partkit::TMacroVariableFields answer = answers.front();
      answers.erase(answers.begin());
      // The answer is already off the queue when its name is checked, so a refused one is not
      // offered again. The fields stay untouched and false goes back, as after a cancel; the
      // message box itself comes from the check.
      if (!check(answer.Name)) {
        refused << answer.Name;
        return false;
      }
      fields = answer;
      return true;
    };
  }
};

}  // namespace

TEST(MacroEditForm, PagesByPlantTypeAndTheRememberedPage) {
  FreshLibrary("pages");
  struct Case {
    int stored;
    bool auxiliary, mv, titles, newSheet, plc;
    int selected;
  };
  // Read across: the stored plant type, then what it shows or enables, then the selected entry.
  // Types 1 and 2 add one page each, 3 brings the PLC action, 4 takes away the titles page and the
  // new sheet boxes. The 7 lies outside the list: nothing is selected, and the pages are those of
  // type 0.
  const Case cases[] = {{0, false, false, true, true, false, 0}, {1, true, false, true, true, false, 1},
                        {2, false, true, true, true, false, 2}, {3, false, false, true, true, true, 3},
                        {4, false, false, false, false, false, 4}, {7, false, false, true, true, false, -1}};
  for (const Case& c : cases) {
    TMacro macro;
    macro.NOM_MAC = QStringLiteral("TIPO%1").arg(c.stored);
    macro.TIP_IMP = c.stored;
    macro.SUB_IMP = 3;
    auto form = OpenForm(macro);
    // Adds the plant type to the failures reported in the rest of this pass, since the checks
    // below look the same for all six cases.
    SCOPED_TRACE(c.stored);
    EXPECT_EQ(form->ComboBoxTIP_IMP->currentIndex(), c.selected);
    EXPECT_EQ(form->PageControl->isTabVisible(TFormMacroEdit::pgAuxiliary), c.auxiliary);
    EXPECT_EQ(form->PageControl->isTabVisible(TFormMacroEdit::pgMVCells), c.mv);
    EXPECT_EQ(form->PageControl->isTabVisible(TFormMacroEdit::pgTitles), c.titles);
    EXPECT_EQ(form->CheckBoxNEW_PAG->isEnabled(), c.newSheet);
    EXPECT_EQ(form->CheckBoxEND_PAG->isEnabled(), c.newSheet);
    EXPECT_EQ(form->ActionPLCCompleteVariables->isVisible(), c.plc);
    if (c.stored == 2) {
      EXPECT_EQ(form->ComboBoxSUB_TIP_MV->currentText(), "Unità con fusibili");
    }
    for (int page = 0; page < TFormMacroEdit::pgCount; ++page) {
      if (!form->PageControl->isTabVisible(page)) continue;
      form->PageControl->setCurrentIndex(page);
      parttest::Screenshot(form.get(), QStringLiteral("macro_edit_type%1_page%2").arg(c.stored).arg(page));
    }
  }
  // The remembered page: below 0 the first, beyond the last the last visible at or before it.
  for (const auto& [stored, plantType, shown] : {std::tuple{-1, 0, 0}, {9, 0, 6}, {9, 4, 5}, {3, 0, 1}, {2, 1, 2}}) {
    // Written before the form opens, since the form picks its page while opening. Type 0 hides
    // pages 2 and 3, so a stored 3 falls back to 1; type 1 shows page 2, so 2 stays; 9 ends at 6,
    // or at 5 for type 4, which has no titles page.
    RegWriteInt(MacroEditRegKey(), "LastPageIndex", stored);
    TMacro macro;
    macro.TIP_IMP = plantType;
    auto form = OpenForm(macro);
    EXPECT_EQ(form->PageControl->currentIndex(), shown) << stored << " " << plantType;
    form->PageControl->setCurrentIndex(TFormMacroEdit::pgVariables);
    // Destroying the form without closing it must be enough to store the page. The default of -9
    // below is no page number, so a missing value cannot pass for a stored one.
    form.reset();
    EXPECT_EQ(RegReadInt(MacroEditRegKey(), "LastPageIndex", -9, false), TFormMacroEdit::pgVariables);
  }
}

// The pop-up menus of the two lists, separators ("-") where their groups part.
TEST(MacroEditForm, ListMenusInTheirGroups) {
  FreshLibrary("menus");
  TMacro macro;
  macro.NOM_MAC = QStringLiteral("MENU");
  auto form = OpenForm(macro);
  // actions() gives the actions in the order they were added and includes hidden ones. "Aggiungi
  // variabili PLC" is therefore expected even though this macro's plant type does not show it.
  const auto layout = [](const QWidget* list) {
    QStringList captions;
    for (const QAction* action : list->actions()) captions << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return captions;
  };
  EXPECT_EQ(layout(form->ListViewVariables),
            (QStringList{"&Nuova variabile...", "&Modifica variabile...", "&Duplica variabile...", "&Cancella variabile", "-",
                         "&Importa lista variabili...", "Aggiungi variabili PLC", "-", "&Muovi su", "M&uovi giu",
                         "Ordinamento alfanumerico"}));
  EXPECT_EQ(layout(form->ListViewVariants),
            (QStringList{"&Apri il disegno per la modifica...", "-", "Nuova &variante grafica...",
                         "Nuova v&ariante con selezione da disegno...", "Nuova variante da &foglio corrente...",
                         "&Nuova variante da disegno esistente...", "-", "&Duplica...", "&Elimina", "-", "&Muovi su",
                         "M&uovi giu"}));
}

TEST(MacroEditForm, OkChecksInOrderAndTheSavedRows) {
  const QString dir = FreshLibrary("ok");
  // This macro serves twice: first its name collides with that of a new macro, later it is edited
  // itself under its own identifier.
  const QString existing = StoreMacro("ESISTE");
  win::ScriptedMessagePresenter boxes;
  {
    TMacro macro;
    auto form = OpenForm(macro);
    // Starting on another page makes the jump back to the main page visible when the name check
    // fails. The three spaces entered next count as no name at all.
    form->PageControl->setCurrentIndex(TFormMacroEdit::pgVariables);
    form->EditNOM_MAC->setText("   ");
    form->ButtonOKClick();
    EXPECT_EQ(BoxTexts(boxes), QStringList{"Assegnare un nome al macroblocco."});
    EXPECT_EQ(form->PageControl->currentIndex(), TFormMacroEdit::pgMain);
    EXPECT_TRUE(form->isVisible());
    boxes.clear();
    form->EditNOM_MAC->setText("ESISTE");
    form->ButtonOKClick();
    EXPECT_EQ(BoxTexts(boxes), QStringList{"Nome del macroblocco già presente in libreria. Assegnare un nuovo nome."});
    boxes.clear();
    // A title that does not parse: no keeps the form on "Cartiglio" with that title focused.
    form->EditNOM_MAC->setText("NUOVO");
    form->EditTitolo2->setText("<A");
    boxes.queueAnswer(win::IDNO);
    form->ButtonOKClick();
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].buttons(), win::MB_YESNO);
    EXPECT_EQ(form->PageControl->currentIndex(), TFormMacroEdit::pgTitles);
    // focusWidget() of the form gives the child that last took the focus, so the check does not
    // depend on the window being active, which is uncertain offscreen.
    EXPECT_EQ(form->focusWidget(), form->EditTitolo2);
    EXPECT_EQ(form->result(), 0);
    boxes.clear();
    // Yes saves anyway; none ticked stores an empty list, the scale 0 becomes 1.
    boxes.queueAnswer(win::IDYES);
    // No device ticked and all devices ticked both end as an empty DIS_COM. As the cases further
    // down show, an empty list opens with all 19 ticked.
    form->ActionUnselectAllDevices->trigger();
    form->CEditMVA_SCL->SetValue(0);
    // A category of blanks counts as none, and the sub-category goes with it: "SOTTO" is typed
    // here, yet the saved row reads "NUOVO|||0|1". With the category "CAT" below, "SUB" is kept.
    form->ComboBoxNOM_CAT->setEditText("  ");
    form->ComboBoxSUB_CAT->setEditText("SOTTO");
    form->ButtonOKClick();
    EXPECT_EQ(form->result(), QDialog::Accepted);
    EXPECT_FALSE(form->Macro().CID_MAC.isEmpty());
  }
  boxes.clear();
  // An existing macro keeps its own name; devices, scale and categories by the table.
  struct Case {
    QString name, stored, expected;
    std::vector<int> ticked;
    double scale;
    QString category, scaleText;
  };
  // "XX" is no known device and drops out of "MT|XX|C|". "F|" ticks one box and the listed rows
  // the other 18, all but row 2, so the full set is stored as an empty list. A scale loses its
  // sign (-2 gives 2), and -0.005 is so near to 0 that it becomes 1.
  const Case cases[] = {{"ESISTE", "MT|XX|C|", "MT|C|", {}, -0.005, "CAT", "1"},
                        {"ALTRO", "", "", {}, -2, "", "2"},
                        {"TERZO", "F|", "", {0, 1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18}, 2.5, "", "2.5"}};
  for (const Case& c : cases) {
    TMacro macro;
    // All three cases start from the stored macro. Clearing the name and identifier turns the
    // second and third into new macros; the first keeps its identifier, so its own name is no
    // duplicate.
    TMacroDatabase().LoadByID(existing, &macro, false);
    macro.NOM_MAC = c.name == "ESISTE" ? c.name : QString();
    macro.CID_MAC = c.name == "ESISTE" ? existing : QString();
    macro.DIS_COM = c.stored;
    macro.TIP_IMP = 2;
    auto form = OpenForm(macro);
    form->EditNOM_MAC->setText(c.name);
    if (c.stored.isEmpty()) {
      int ticked = 0;
      for (int i = 0; i < 19; ++i) ticked += form->CheckLBDIS_COM->item(i)->checkState() == Qt::Checked;
      EXPECT_EQ(ticked, 19) << "an empty list ticks all";
    }
    for (int row : c.ticked) form->CheckLBDIS_COM->item(row)->setCheckState(Qt::Checked);
    form->CEditMVA_SCL->SetValue(c.scale);
    form->ComboBoxNOM_CAT->setEditText(c.category);
    form->ComboBoxSUB_CAT->setEditText("SUB");
    form->ButtonOKClick();
    EXPECT_EQ(form->result(), QDialog::Accepted) << c.name.toStdString();
  }
  // Not one of the three saves may have asked or complained, including the one that keeps the name
  // "ESISTE".
  EXPECT_TRUE(BoxTexts(boxes).isEmpty()) << BoxTexts(boxes).join("; ").toStdString();
  const QStringList rows = HeaderRows(dir);
  EXPECT_TRUE(rows.contains("ESISTE|MT|C||SUB|2|1")) << rows.join("\n").toStdString();
  EXPECT_TRUE(rows.contains("NUOVO|||0|1")) << rows.join("\n").toStdString();
  EXPECT_TRUE(rows.contains("ALTRO|||2|2")) << rows.join("\n").toStdString();
  EXPECT_TRUE(rows.contains("TERZO|||2|2.5")) << rows.join("\n").toStdString();
  // One row each for "ESISTE", "NUOVO", "ALTRO" and "TERZO": saving the existing macro changed its
  // row and did not append a second one.
  EXPECT_EQ(rows.size(), 4);
}

TEST(MacroEditForm, RequiredMacroAndTitleCompletion) {
  FreshLibrary("titles");
  const QString other = StoreMacro("RICHIESTO");
  // "V2" gets index 1 and "V1" index 2, so the completion list can show that it follows the index
  // and not the alphabet.
  const QString own = StoreMacro("PROPRIO", {"V2", "V1"});
  TMacro macro;
  TMacroDatabase().LoadByID(own, &macro, false);
  win::ScriptedMessagePresenter boxes;
  auto form = OpenForm(macro);
  // The first pick returns the macro being edited. It must be refused, since a macro cannot
  // require itself.
  form->PickerFactory = PickerOf(own);
  form->ButtonMAC_PRE->click();
  EXPECT_EQ(BoxTexts(boxes), QStringList{"Selezionare un macroblocco diverso dal corrente."});
  form->PickerFactory = PickerOf(other);
  form->ButtonMAC_PRE->click();
  EXPECT_EQ(form->EditMAC_PRE->text(), "RICHIESTO");
  form->BBDelMAC_PRE->click();
  EXPECT_EQ(form->EditMAC_PRE->text(), "");

  form->PageControl->setCurrentIndex(TFormMacroEdit::pgTitles);
  // The completion belongs to the title that has the focus, so the window is activated and the
  // field focused before the key is sent.
  form->activateWindow();
  form->EditTitolo1->setFocus();
  QTest::keyClicks(form->EditTitolo1, "Q");
  ASSERT_TRUE(form->AutoList()->isVisible());
  // The macro's own variables come first in index order, then the special ones. The typed "Q"
  // begins none of them, so the list is not narrowed by it.
  EXPECT_EQ(form->AutoList()->Captions(), (QStringList{"V2", "V1", "#MASTER", "#COUNT", "#SECTION", "#WCOLOR"}));
  parttest::Screenshot(form.get(), "macro_edit_completion");
  parttest::Screenshot(form->AutoList(), "macro_edit_completion_list");
  // A choice in plain text is put in angle brackets. "#MASTER" also gets a dot, since a variable
  // name is to follow, and the cursor stays between the dot and the ">", at 10 of 11 characters.
  // The next choice lands there and needs no brackets of its own.
  form->ChooseAutoItem("#MASTER");
  EXPECT_EQ(form->EditTitolo1->text(), "Q<#MASTER.>");
  EXPECT_EQ(form->EditTitolo1->cursorPosition(), 10);
  form->ChooseAutoItem("V1");
  EXPECT_EQ(form->EditTitolo1->text(), "Q<#MASTER.V1>");
  form->EditTitolo1->setText("A#MASTE");
  // Typing the "R" at the end completes "#MASTER" by hand, without brackets. The next choice then
  // adds just the dot and the name: "A#MASTER.V2".
  form->EditTitolo1->setCursorPosition(7);
  QTest::keyClicks(form->EditTitolo1, "R");
  form->ChooseAutoItem("V2");
  EXPECT_EQ(form->EditTitolo1->text(), "A#MASTER.V2");
  // Closing with the list open only hides it.
  QTest::keyClick(form->EditTitolo1, Qt::Key_Down);
  ASSERT_TRUE(form->AutoList()->isVisible());
  // The first close request is spent on the open list: the list disappears and the form stays.
  form->close();
  EXPECT_TRUE(form->isVisible());
  EXPECT_FALSE(form->AutoList()->isVisible());
}

// Both lists show their columns, the "Vis." column of a visibility variable a ticked or an
// unticked box, and the widths the user left come back with the next form.
TEST(MacroEditForm, ItemListsShowColumnsAndKeepTheirWidths) {
  const QString dir = FreshLibrary("columns");
  qntest::writeFile(dir + "/LibMacro/V1.dwg", "drawing");
  TMacro macro;
  macro.NOM_MAC = "COLONNE";
  macro.AddData(mdtVariant, "V1")->IND_VAR = 1;
  int index = 1;
  for (const auto& [name, description, value, type] :
       {std::tuple{"K", "Sigla", "x", 0}, {"LUCE", "Accesa", "1", 1}, {"SPENTA", "Spenta", "0", 1}, {"#EXTRA", "Altra", "", 0}}) {
    TMacroData* data = macro.AddData(mdtVariable, name);
    data->DES_VAR = description;
    data->VAL_VAR = value;
    data->TIP_VAR = type;
    data->IND_VAR = index++;
  }
  auto form = OpenForm(macro);
  const auto headings = [](QTreeWidget* list) {
    QStringList texts;
    for (int i = 0; i < list->columnCount(); ++i) texts << list->headerItem()->text(i);
    return texts;
  };
  EXPECT_EQ(headings(form->ListViewVariants), (QStringList{"Variante", "Disegno"}));
  EXPECT_EQ(headings(form->ListViewVariables), (QStringList{"Indice", "Variabile", "Descrizione", "Vis.", "Predefinito"}));
  // Checked before any width is changed: with the default widths the drawing column takes more
  // than four times the room of the variant column.
  EXPECT_GT(form->ListViewVariants->header()->sectionSize(1), 4 * form->ListViewVariants->header()->sectionSize(0));
  EXPECT_EQ(ListTexts(form->ListViewVariants), QStringList{"1\tV1"});
  EXPECT_EQ(ListTexts(form->ListViewVariables), (QStringList{"1\tK", "2\tLUCE", "3\tSPENTA", "4\t#EXTRA"}))
      << "a special variable the macro stores is listed";
  const auto row = [&](int i) { return form->ListViewVariables->topLevelItem(i); };
  EXPECT_EQ(row(0)->text(2), "Sigla");
  EXPECT_EQ(row(0)->text(4), "x");
  EXPECT_TRUE(row(0)->icon(3).isNull()) << "a text variable has no box";
  for (int i : {1, 2}) {
    // A visibility variable shows neither a "Vis." text nor its default as text: the value appears
    // as the box alone. The ticked state is also kept as item data, which the next check reads.
    EXPECT_TRUE(row(i)->text(3).isEmpty() && row(i)->text(4).isEmpty()) << i;
    EXPECT_FALSE(row(i)->icon(3).isNull()) << i;
    EXPECT_EQ(row(i)->data(3, Qt::UserRole + 2).toBool(), i == 1) << "ticked for a default not 0";
  }
  // Comparing the drawn pixels proves that the two boxes look different, which the item data alone
  // would not show.
  EXPECT_NE(row(1)->icon(3).pixmap(16).toImage(), row(2)->icon(3).pixmap(16).toImage());

  form->ListViewVariants->header()->resizeSection(1, 222);
  form->ListViewVariables->header()->resizeSection(2, 111);
  // The old form has to go first. A plain assignment would build the new form while the old one
  // still exists, and it could read the widths before they were stored.
  form.reset();
  form = OpenForm(macro);
  EXPECT_EQ(form->ListViewVariants->header()->sectionSize(1), 222);
  EXPECT_EQ(form->ListViewVariables->header()->sectionSize(2), 111);
}

TEST(MacroEditForm, VariablesChecksImportAndOrder) {
  FreshLibrary("variables");
  // "#SPEC" and "$PAR" are there to be left out by the import. The others keep their indexes and
  // the gap between them, so "A" arrives with 4.
  const QString indexedSource = StoreMacro("SORGENTE", {"S1", "#SPEC", "$PAR", "A"});
  const QString plainSource = StoreMacro("PIANA", {"P2", "P1"}, false);
  win::ScriptedMessagePresenter boxes;
  // Into an empty list the source's indexes come along.
  {
    TMacro macro;
    macro.NOM_MAC = "VUOTA";
    auto form = OpenForm(macro);
    form->PickerFactory = PickerOf(indexedSource);
    form->ActionImportVariables->trigger();
    EXPECT_EQ(ListTexts(form->ListViewVariables), (QStringList{"1\tS1", "4\tA"}));
  }
  // Into an indexed list the following indexes; into an unindexed one index 0.
  for (const bool indexed : {true, false}) {
    TMacro macro;
    macro.NOM_MAC = "LISTA";
    // One variable is enough to make the list indexed or not. The source has no indexes, so its
    // variables come in by name: "P1" before "P2", numbered 2 and 3 after "Z", or without an index
    // and sorted together with it.
    macro.AddData(mdtVariable, "Z")->IND_VAR = indexed ? 1 : 0;
    auto form = OpenForm(macro);
    form->PickerFactory = PickerOf(plainSource);
    form->ActionImportVariables->trigger();
    const QStringList expected =
        indexed ? QStringList{"1\tZ", "2\tP1", "3\tP2"} : QStringList{"\tP1", "\tP2", "\tZ"};
    EXPECT_EQ(ListTexts(form->ListViewVariables), expected) << indexed;
  }
  TMacro macro;
  macro.NOM_MAC = "VARIABILI";
  // Plant type 3 is the one that offers the PLC action, which the end of this test triggers.
  macro.TIP_IMP = 3;
  auto form = OpenForm(macro);
  ScriptedVariableDialog dialog;
  form->EditVariableProc = dialog.proc();
  // "B" comes before "A" so that the sorting shows, and the second "A" runs into the duplicate
  // check: two variables are added, one is refused.
  dialog.answers = {{"B", "bi", "1", 1, true}, {"A", "a", "x", 0, false}, {"A", "", "", 0, false}};
  for (int i = 0; i < 3; ++i) form->ActionNewVar->trigger();
  EXPECT_EQ(dialog.refused, QStringList{"A"});
  EXPECT_EQ(BoxTexts(boxes),
            QStringList{"Nome della variabile già utilizzato nel macroblocco. Assegnare un nuovo nome."});
  EXPECT_EQ(ListTexts(form->ListViewVariables), (QStringList{"\tA", "\tB"})) << "an unindexed list stays so";
  // Duplicating under the same name is refused, editing under it accepted.
  form->ListViewVariables->setCurrentItem(form->ListViewVariables->topLevelItem(0));
  dialog.refused.clear();
  // A copy is a new variable, so the name "A" is taken. Editing leaves the edited variable itself
  // out of the check, which is why the list of refusals still holds the one entry afterwards.
  dialog.answers = {{"A", "", "", 0, false}};
  form->ActionCopyVar->trigger();
  dialog.answers = {{"A", "nuova", "y", 0, true}};
  form->ActionEditVar->trigger();
  EXPECT_EQ(dialog.refused, QStringList{"A"});
  EXPECT_EQ(form->Macro().FindData(mdtVariable, "A")->DES_VAR, "nuova");
  // Down numbers the list and swaps; a drag renumbers by position; alphanumeric clears.
  form->ListViewVariables->setCurrentItem(form->ListViewVariables->topLevelItem(0));
  // The list had no indexes. The move first numbers it as shown, "A" 1 and "B" 2, then swaps the
  // two, which leaves "B" on 1.
  form->ActionVarDown->trigger();
  EXPECT_EQ(ListTexts(form->ListViewVariables), (QStringList{"1\tB", "2\tA"}));
  // Taking the item out and putting it back at the top leaves the list as a drag would. The form
  // is then told by hand, and numbers the variables by their new positions.
  QTreeWidgetItem* moved = form->ListViewVariables->takeTopLevelItem(1);
  form->ListViewVariables->insertTopLevelItem(0, moved);
  form->ListOrderChanged(form->ListViewVariables);
  EXPECT_EQ(ListTexts(form->ListViewVariables), (QStringList{"1\tA", "2\tB"}));
  dialog.answers = {{"C", "", "", 0, false}};
  form->ActionNewVar->trigger();
  EXPECT_EQ(ListTexts(form->ListViewVariables), (QStringList{"1\tA", "2\tB", "3\tC"})) << "the next index";
  form->ListViewVariables->setCurrentItem(form->ListViewVariables->topLevelItem(0));
  // Deleting closes the gap: "B" and "C" move from 2 and 3 to 1 and 2.
  form->ActionDelVar->trigger();
  EXPECT_EQ(ListTexts(form->ListViewVariables), (QStringList{"1\tB", "2\tC"}));
  form->ActionAlphaNum->trigger();
  EXPECT_EQ(ListTexts(form->ListViewVariables), (QStringList{"\tB", "\tC"}));
  // The PLC profile's variables, after the question.
  boxes.clear();
  boxes.queueAnswer(win::IDYES);
  form->ActionPLCCompleteVariables->trigger();
  ASSERT_EQ(boxes.shown().size(), 1u);
  // "B" and "C" are already listed, so more than two entries means that the profile added
  // variables.
  EXPECT_GT(form->ListViewVariables->topLevelItemCount(), 2);
  form->PageControl->setCurrentIndex(TFormMacroEdit::pgVariables);
  parttest::Screenshot(form.get(), "macro_edit_variables");
}

TEST(MacroEditForm, ProfileGridStoresOnlyProfiledValues) {
  FreshLibrary("grid");
  TMacro macro;
  macro.NOM_MAC = "GRIGLIA";
  // This gives the grid its rows for special variables such as "#SECTION" and "#WCOLOR". The big
  // grid test leaves it out and gets exactly one row for each of its 500 variables.
  macro.SetPredefiniedVariablesProfiled(true);
  TMacroData* vis = macro.AddData(mdtVariable, "VIS");
  vis->TIP_VAR = 1;
  vis->SetProfiledVariable(true);
  macro.AddData(mdtVariable, "TXT")->SetProfiledVariable(true);
  // "P1" is the identifier under which values are stored, DES_VAR the name the user sees. IND_VAR
  // sets the column order, and MAS_TER marks the default profile, shown with "(*)".
  TMacroData* p1 = macro.AddData(mdtProfile, "P1");
  p1->DES_VAR = "Uno";
  p1->IND_VAR = 1;
  p1->MAS_TER = 1;
  macro.SetProfileValue("P1", "TXT", "valore");
  macro.SetProfileValue("P1", "VIS", "1");
  TAttr* sections = nullptr;
  for (const char* code : {"1.5", "2.5"}) TextListAdd(sections, "", "", code);
  auto form = std::make_unique<TFormMacroEdit>();
  form->AfterConstruction();
  form->Init(macro, false, true, sections);
  // The chain stays the caller's and is freed straight after Init. The form must have taken the
  // codes into its own list by then, as the later checks of SectionList() confirm.
  TextListFree(sections);
  form->show();
  std::vector<TMacroProfileResult> answers;
  form->ProfileDialogProc = [&answers](QWidget*, int, const TMacro&, TMacroProfileResult& result) {
    if (answers.empty()) return false;
    result = answers.front();
    answers.erase(answers.begin());
    return true;
  };
  form->PageControl->setCurrentIndex(TFormMacroEdit::pgProfiles);
  TExtGridView* grid = form->GridProfiles;
  // One column for the variable names and one for the profile. Cell columns count from 1 but
  // header sections from 0, so section 1 in the header checks is cell column 2.
  ASSERT_EQ(grid->ColCount(), 2);
  EXPECT_EQ(form->SectionList().size(), 2);
  // A copy of "Uno" and an empty one.
  answers = {{"", "Due", "P1"}, {"", "Tre", ""}};
  form->ActionNewProf->trigger();
  form->ActionNewProf->trigger();
  ASSERT_EQ(grid->ColCount(), 4);
  EXPECT_EQ(grid->model()->headerData(1, Qt::Horizontal).toString(), "Uno (*)");
  int rowTxt = 0, rowVis = 0, rowSection = 0;
  for (int row = 1; row <= grid->Rows(); ++row) {
    if (grid->CellText(1, row) == "TXT") rowTxt = row;
    if (grid->CellText(1, row) == "VIS") rowVis = row;
    if (grid->CellText(1, row) == "#SECTION") rowSection = row;
  }
  // The rows are looked up by name, and 0 means not found, as grid rows start at 1.
  ASSERT_TRUE(rowTxt && rowVis && rowSection);
  EXPECT_EQ(grid->CellText(3, rowTxt), "valore");
  EXPECT_EQ(grid->CellText(4, rowTxt), "");
  // In the empty profile a text variable has an empty cell, while a visibility variable reads "0",
  // an unticked box.
  EXPECT_EQ(grid->CellText(4, rowVis), "0");
  form->GridCellEdited(4, rowTxt, "scritto");
  form->GridCellEdited(4, rowVis, "1");
  // The last argument is a position in SectionList(), not a code. The chain gives the code added
  // last first, so position 1 is "1.5", and the code alone is stored as the value.
  form->GridSectionChosen(4, rowSection, 1);
  QString triID;
  // A new profile gets its identifier from the form, so the test finds it through the name the
  // user gave.
  for (int i = 0; i < form->Macro().GetCount(mdtProfile); ++i)
    if (form->Macro().GetData(mdtProfile, i)->DES_VAR == "Tre") triID = form->Macro().GetData(mdtProfile, i)->NOM_VAR;
  EXPECT_EQ(form->Macro().GetProfileValue(triID, "TXT"), "scritto");
  EXPECT_EQ(form->Macro().GetProfileValue(triID, "VIS"), "1");
  // The chain's order: the second entry is the first section added.
  ASSERT_EQ(form->SectionList().size(), 2);
  EXPECT_TRUE(form->SectionList()[1].startsWith("1")) << form->SectionList().join("; ").toStdString();
  EXPECT_EQ(form->Macro().GetProfileValue(triID, "#SECTION"), "1.5");
  parttest::Screenshot(form.get(), "macro_edit_profiles");
  // "#WCOLOR" asks the colour dialog, other text cells open the archives menu.
  int rowColour = 0;
  for (int row = 1; row <= grid->Rows(); ++row)
    if (grid->CellText(1, row) == "#WCOLOR") rowColour = row;
  form->PickColourProc = [](QWidget*, QString& colour) {
    colour = "BU";
    return true;
  };
  form->GridEllipsisClicked(2, rowColour);
  EXPECT_EQ(form->Macro().GetProfileValue("P1", "#WCOLOR"), "BU");
  form->GridEllipsisClicked(2, rowTxt);
  QMenu* archives = nullptr;
  // The call has returned with the menu still open, so the menu can be found among the form's
  // children by being visible. It is hidden again before the next action.
  for (QMenu* menu : form->findChildren<QMenu*>())
    if (menu->isVisible()) archives = menu;
  ASSERT_TRUE(archives) << "the archives menu is open";
  archives->hide();
  // The order dialog renumbers: "Tre" first.
  form->OrderProfilesProc = [](QWidget*, const QStringList& names, std::vector<int>& order) {
    EXPECT_EQ(names, (QStringList{"Uno", "Due", "Tre"}));
    // Each entry names the old position of the profile that goes there: 2, 0, 1 turns "Uno",
    // "Due", "Tre" into "Tre", "Uno", "Due".
    order = {2, 0, 1};
    return true;
  };
  form->ActionOrderProfiles->trigger();
  EXPECT_EQ(grid->model()->headerData(1, Qt::Horizontal).toString(), "Tre");
  EXPECT_EQ(grid->model()->headerData(2, Qt::Horizontal).toString(), "Uno (*)");
  // Deleting the default makes the lowest-indexed one default.
  answers = {{"P1", "Uno", ""}};
  // Deleting goes through the same profile dialog, which returns the identifier "P1". Its column
  // goes, and the default mark moves to "Tre", which has the lowest index since the reordering.
  form->ActionDelProf->trigger();
  EXPECT_EQ(grid->ColCount(), 3);
  EXPECT_EQ(grid->model()->headerData(1, Qt::Horizontal).toString(), "Tre (*)");

}

TEST(MacroEditForm, FiveHundredVariablesInThirtyProfiles) {
  FreshLibrary("big");
  TMacro macro;
  macro.NOM_MAC = QString(64, u'M');
  for (int v = 0; v < 500; ++v) {
    TMacroData* data = macro.AddData(mdtVariable, QStringLiteral("VAR%1").arg(v));
    data->SetProfiledVariable(true);
    // Every fifth variable is a visibility variable, starting with VAR0. VAR1 is text, so the
    // first two rows of the grid cover both kinds.
    data->TIP_VAR = v % 5 == 0 ? 1 : 0;
    data->IND_VAR = v + 1;
  }
  for (int p = 0; p < 30; ++p) {
    TMacroData* profile = macro.AddData(mdtProfile, QStringLiteral("PRF%1").arg(p, 2, 10, QChar(u'0')));
    profile->DES_VAR = QStringLiteral("Configurazione %1").arg(p);
    profile->IND_VAR = p + 1;
    // Only every seventh variable gets a value, 72 per profile. The count refused below is still
    // 15,000, since it takes all 500 variables times 30 profiles, filled or not.
    for (int v = 0; v < 500; v += 7) macro.SetProfileValue(profile->NOM_VAR, QStringLiteral("VAR%1").arg(v), "x");
  }
  auto form = OpenForm(macro);
  form->PageControl->setCurrentIndex(TFormMacroEdit::pgProfiles);
  EXPECT_EQ(form->GridProfiles->ColCount(), 31);
  EXPECT_EQ(form->GridProfiles->Rows(), 500);
  EXPECT_EQ(form->EditNOM_MAC->text().size(), 64);
  // Rows in the variables' order (VAR0, VAR1, VAR10, ...), profiles by index.
  EXPECT_EQ(form->GridProfiles->CellText(1, 1), "VAR0");
  // Header section 30 is cell column 31, the last of the 30 profiles, whose index p is 29.
  EXPECT_EQ(form->GridProfiles->model()->headerData(30, Qt::Horizontal).toString(), "Configurazione 29");
  EXPECT_EQ(form->GridProfiles->CellText(31, 1), "0") << "\"x\" is no number: the box stays unticked";
  EXPECT_EQ(form->GridProfiles->CellText(31, 2), "");
  form->GridCellEdited(31, 2, "y");
  EXPECT_EQ(form->Macro().GetProfileValue("PRF29", "VAR1"), "y");
  parttest::Screenshot(form.get(), "macro_edit_big_grid");
  // 15,000 values are more than the library numbers: OK says so and saves nothing.
  win::ScriptedMessagePresenter boxes;
  form->ButtonOKClick();
  EXPECT_EQ(BoxTexts(boxes),
            QStringList{"Il macroblocco ha 15000 valori di configurazione: la libreria ne può salvare al massimo 9999. "
                        "Ridurre le variabili di configurazione o le configurazioni."});
  // OK turns to the variables page, where the number of profiled variables can be reduced, and
  // leaves the form open.
  EXPECT_EQ(form->PageControl->currentIndex(), TFormMacroEdit::pgVariables);
  EXPECT_EQ(form->result(), 0);
  TMacro stored;
  // Looked up by its full name of 64 characters: the refusal came before anything reached the
  // library.
  EXPECT_FALSE(TMacroDatabase().LoadByName(QString(64, u'M'), 0, &stored, false));
}

TEST(MacroEditForm, VariantsAndTheOperationsHandedToTheCad) {
  const QString dir = FreshLibrary("operations");
  RegWriteBool(MacroSettingsKey(), "OperationWithRequest", true);
  qntest::writeFile(dir + "/LibMacro/BASE.dwg", "drawing");
  TMacro macro;
  macro.AddData(mdtVariant, "BASE")->IND_VAR = 1;
  win::ScriptedMessagePresenter boxes;
  auto form = OpenForm(macro);
  QStringList names = {"NUOVA"};
  form->AddNewVariantProc = [&names](QWidget*, TMacro& m, int index, const QString& initial) -> TMacroData* {
    // The first variant takes the scripted name, later ones the name the form suggests. A name
    // already in use returns a null pointer, as a cancelled dialog would.
    const QString name = names.isEmpty() ? initial : names.takeFirst();
    if (m.FindData(mdtVariant, name)) return nullptr;
    TMacroData* data = m.AddData(mdtVariant, name);
    data->IND_VAR = std::max(index, 1);
    return data;
  };
  std::vector<std::pair<int, bool>> answers;  // answer, box ticked
  int asked = 0;
  form->OperationQuestionProc = [&](QWidget*, bool& dontAsk) {
    ++asked;
    // Without a scripted answer the reply is no, with the box unticked. The cast gives both
    // branches the same pair type, and the pair is copied, so the erase in the next line does not
    // touch it.
    const auto [answer, ticked] = answers.empty() ? std::pair{int(win::IDNO), false} : answers.front();
    if (!answers.empty()) answers.erase(answers.begin());
    dontAsk = ticked;
    return answer;
  };
  // A new variant takes n + 1; declined, it stays listed and nothing is pending.
  answers = {{win::IDNO, true}};
  form->ActionNewDWG->trigger();
  EXPECT_EQ(ListTexts(form->ListViewVariants), (QStringList{"1\tBASE", "2\tNUOVA"}));
  EXPECT_EQ(form->PendingOperation(), -1);
  EXPECT_TRUE(RegReadBool(MacroSettingsKey(), "OperationWithRequest", false)) << "ticked with no asks again";
  // A pick without a name: the name message, the operation stays pending.
  answers = {{win::IDYES, true}};
  form->BBGetPoint->click();
  EXPECT_EQ(BoxTexts(boxes), QStringList{"Assegnare un nome al macroblocco."});
  // The request for a point is kept as operation 5 although the missing name stopped OK. The next
  // pick replaces it with 8.
  EXPECT_EQ(form->PendingOperation(), 5);
  EXPECT_FALSE(RegReadBool(MacroSettingsKey(), "OperationWithRequest", true));
  // Unasked from now on: the next pick starts at once.
  form->EditNOM_MAC->setText("OPERAZIONI");
  form->BBGetDimX->click();
  // Two questions in all, for the new variant and for the first pick. The second pick starts
  // unasked because yes with the box ticked switched the setting off.
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(form->result(), QDialog::Accepted);
  EXPECT_EQ(form->PendingOperation(), 8);
  ASSERT_TRUE(form->StartPendingOperations());
  // The CAD gets the identifier the macro received when OK saved it, together with the operation
  // in the hand-off file.
  EXPECT_EQ(PendingMacroID(), form->Macro().CID_MAC);
  const QString ini = qntest::iniReadByPython(dir + "/drag01.ini");
  EXPECT_TRUE(ini.contains("General/Operation=8")) << ini.toStdString();
  EXPECT_TRUE(ini.contains("OPERAZIONI")) << ini.toStdString();

  // Reopened (the setting now off): duplicate copies the drawing; open asks for operation 0.
  TMacro saved;
  // The macro is copied out first, because the form that holds it is destroyed when the next one
  // is assigned.
  saved.Assign(form->Macro());
  form = OpenForm(saved);
  form->AddNewVariantProc = [](QWidget*, TMacro& m, int index, const QString& initial) -> TMacroData* {
    TMacroData* data = m.AddData(mdtVariant, initial);
    data->IND_VAR = index;
    return data;
  };
  form->ListViewVariants->setCurrentItem(form->ListViewVariants->topLevelItem(0));
  form->ActionCopyDWG->trigger();
  // The duplicate needs a file of its own: the drawing is copied under the suggested name, and
  // that copy is the one to be opened.
  EXPECT_EQ(qntest::readFile(dir + "/LibMacro/BASE (copia).dwg"), "drawing");
  EXPECT_EQ(form->PendingOperation(), 0);
  EXPECT_EQ(form->PendingFile(), dir + "/LibMacro/BASE (copia).dwg");
  // A copy that fails removes the variant it added: NUOVA has no drawing.
  form = OpenForm(saved);
  form->AddNewVariantProc = [](QWidget*, TMacro& m, int index, const QString& initial) -> TMacroData* {
    TMacroData* data = m.AddData(mdtVariant, initial);
    data->IND_VAR = index;
    return data;
  };
  form->ListViewVariants->setCurrentItem(form->ListViewVariants->topLevelItem(1));
  // The failure below depends on the selected variant having no drawing, so the test stops here if
  // another one is at this position.
  ASSERT_EQ(ListTexts(form->ListViewVariants)[1], "2\tNUOVA");
  form->ActionCopyDWG->trigger();
  EXPECT_EQ(form->Macro().FindData(mdtVariant, "NUOVA (copia)"), nullptr);
  // The count is 2 because the form was opened from "saved" again: the "BASE (copia)" added in the
  // previous form was never part of it.
  EXPECT_EQ(form->ListViewVariants->topLevelItemCount(), 2);
  // Opening a drawing deleted in the meantime.
  boxes.clear();
  form->ActionOpenDWG->trigger();
  EXPECT_EQ(BoxTexts(boxes),
            QStringList{"La variante di macroblocco selezionata non esiste nel percorso di libreria."});
  // A drawing of the library folder is added without a copy; deleting keeps the drawing.
  qntest::writeFile(dir + "/LibMacro/GIA.dwg", "here");
  form->OpenDrawingProc = [dir](QWidget*, const QString&) { return dir + "/LibMacro/GIA.dwg"; };
  form->ActionAddDWG->trigger();
  EXPECT_EQ(form->ListViewVariants->topLevelItemCount(), 3);
  form->ListViewVariants->setCurrentItem(form->ListViewVariants->topLevelItem(2));
  form->ActionDelDWG->trigger();
  EXPECT_TRUE(QFile::exists(dir + "/LibMacro/GIA.dwg"));
  // "BASE", "BASE (copia)" and "GIA": adding a drawing that already lies in the library folder
  // made no second file.
  EXPECT_EQ(QDir(dir + "/LibMacro").entryList(QDir::Files).size(), 3);
  form->PageControl->setCurrentIndex(TFormMacroEdit::pgMain);
  parttest::Screenshot(form.get(), "macro_edit_variants");
}

TEST(MacroEditForm, CopiedMacroVariantFollowsOnlyAFileName) {
  const QString dir = FreshLibrary("copy");
  qntest::writeFile(dir + "/LibMacro/orig.dwg", "orig");
  TMacro macro;
  macro.NOM_MAC = "ORIG";
  macro.CID_MAC = "X";
  macro.AddData(mdtVariant, "orig")->IND_VAR = 1;
  win::ScriptedMessagePresenter boxes;
  // Each of these names holds a character that would lead out of a plain file name: a backslash, a
  // slash or a drive colon. The macro is still saved under it, but its variant and drawing keep
  // their name and no question is asked.
  for (const QString& name : {QStringLiteral("..\\fuori"), QStringLiteral("a/b"), QStringLiteral("C:x")}) {
    auto form = OpenForm(macro, true);
    form->EditNOM_MAC->setText(name);
    form->ButtonOKClick();
    EXPECT_EQ(form->result(), QDialog::Accepted);
    EXPECT_TRUE(form->Macro().FindData(mdtVariant, "orig")) << name.toStdString();
  }
  EXPECT_TRUE(boxes.shown().empty()) << "nothing asked";
  boxes.queueAnswer(win::IDNO);
  auto form = OpenForm(macro, true);
  form->EditNOM_MAC->setText("COPIA");
  form->ButtonOKClick();
  EXPECT_TRUE(form->Macro().FindData(mdtVariant, "orig"));
  boxes.queueAnswer(win::IDYES);
  form = OpenForm(macro, true);
  form->EditNOM_MAC->setText("COPIA2");
  form->ButtonOKClick();
  EXPECT_TRUE(form->Macro().FindData(mdtVariant, "COPIA2"));
  EXPECT_EQ(qntest::readFile(dir + "/LibMacro/COPIA2.dwg"), "orig");
  // "orig" and "COPIA2": the answer no, given for "COPIA", must not have left a drawing behind.
  EXPECT_EQ(QDir(dir + "/LibMacro").entryList(QDir::Files).size(), 2);
  // A library that cannot take the copy: the duplicated drawing goes again, the variant keeps
  // its name, and the next OK asks once more.
  TPathTable paths = Paths();
  // Without a database folder the save fails, while the macro folder stays valid. The drawing is
  // thus copied first and has to be taken back afterwards.
  paths.DatabaseDir.clear();
  SetPaths(paths);
  form = OpenForm(macro, true);
  form->EditNOM_MAC->setText("COPIA3");
  // The second round shows that the failed first one left nothing behind: the same question comes
  // once more, and again the copy is gone and the variant unchanged.
  for (int attempt = 0; attempt < 2; ++attempt) {
    boxes.clear();
    boxes.queueAnswer(win::IDYES);
    form->ButtonOKClick();
    EXPECT_NE(form->result(), QDialog::Accepted);
    EXPECT_EQ(BoxTexts(boxes).join(u'|').count(QStringLiteral("Duplicare")), 1) << attempt;
    EXPECT_TRUE(BoxTexts(boxes).contains(QStringLiteral("Impossibile salvare il macroblocco nella libreria."))) << attempt;
    EXPECT_FALSE(QFile::exists(dir + "/LibMacro/COPIA3.dwg")) << attempt;
    EXPECT_TRUE(form->Macro().FindData(mdtVariant, "orig")) << attempt;
  }
}

TEST(MacroEditForm, DescriptionsAndTheArchiveModules) {
  const QString dir = FreshLibrary("descriptions");
  TPathTable paths = Paths();
  paths.LibDir = dir + "/Lib";
  // The archive modules are taken from a folder of stubs, which write their calls to a log and
  // return fixed choices.
  paths.ModulesDir = PARTKIT_STUBS_DIR;
  SetPaths(paths);
  QDir().mkpath(paths.LibDir);
  {
    DBDATA lib = nullptr, articles = nullptr;
    void *libIndex = nullptr, *articlesIndex = nullptr;
    ASSERT_TRUE(OpenLib001(lib, libIndex, DB_OPEN_CREATE));
    ASSERT_TRUE(OpenD070(articles, articlesIndex, DB_OPEN_CREATE));
    // The three symbols cover the order in which a description is chosen: the message if there is
    // one ("MSG" has both), else the legend, else the function name itself.
    for (const auto& [name, message, legend] :
         {std::tuple{"SIMB", "", "Legenda del simbolo"}, {"MSG", "Messaggio", "Legenda"}, {"NUDO", "", ""}}) {
      DbfAppendBlank(lib);
      DbfSetStr(lib, "FUNZIONE", name);
      DbfSetStr(lib, "MESSAGGIO", message);
      DbfSetStr(lib, "LEGENDA1", legend);
      d4append(lib);
    }
    DbfAppendBlank(articles);
    DbfSetStr(articles, "CODICE2", "MAT-2");
    DbfSetStr(articles, "DESC", "Materiale due");
    d4append(articles);
    // The tables are flushed and closed before the form opens, so that it finds the rows when it
    // reads the same files itself.
    d4flush(lib);
    d4flush(articles);
    DbfClose(lib, libIndex);
    DbfClose(articles, articlesIndex);
  }
  const QString log = dir + "/stubs.log";
  ::setenv("PARTKIT_STUB_LOG", qPrintable(log), 1);
  TMacro macro;
  macro.TIP_IMP = 1;
  macro.NOM_BLK = "MSG";
  auto form = OpenForm(macro);
  EXPECT_EQ(form->STNOM_BLK->text(), "Messaggio");
  // Setting the text is enough to renew the description beside it. A name the table does not hold,
  // such as the next one, clears it.
  form->EditNOM_BLK->setText("NUDO");
  EXPECT_EQ(form->STNOM_BLK->text(), "NUDO") << "the function when nothing else";
  form->EditNOM_BLK->setText("NESSUNO");
  EXPECT_EQ(form->STNOM_BLK->text(), "");
  form->ButtonNOM_BLK->click();
  EXPECT_EQ(form->EditNOM_BLK->text(), "SIMB");
  EXPECT_EQ(form->STNOM_BLK->text(), "Legenda del simbolo");
  form->ButtonCOD_ACC->click();
  EXPECT_EQ(form->EditCOD_ACC->text(), "MAT-2");
  EXPECT_EQ(form->STCOD_ACC->text(), "Materiale due");
  // An answer other than 1 changes nothing.
  ::setenv("PARTKIT_STUB_ANSWER", "0", 1);
  form->EditCOD_ACC->setText("ALTRO");
  form->ButtonCOD_ACC->click();
  form->ButtonNOM_BLK->click();
  EXPECT_EQ(form->EditCOD_ACC->text(), "ALTRO");
  EXPECT_EQ(form->EditNOM_BLK->text(), "SIMB");
  ::unsetenv("PARTKIT_STUB_ANSWER");
  ::unsetenv("PARTKIT_STUB_LOG");
  const QStringList calls = QString::fromUtf8(qntest::readFile(log)).split(u'\n', Qt::SkipEmptyParts);
  ASSERT_EQ(calls.size(), 4);
  EXPECT_TRUE(calls[1].startsWith("Db070CodeShowModal ")) << calls[1].toStdString();
  EXPECT_TRUE(calls[2].startsWith("Db070CodeShowModal ") && calls[2].endsWith(" ")) << "an empty buffer: " << calls[2].toStdString();
  form->PageControl->setCurrentIndex(TFormMacroEdit::pgAuxiliary);
  parttest::Screenshot(form.get(), "macro_edit_auxiliary");
}

TEST(MacroEditForm, ChangedMacroReopensWithItsVariablesAndProfiles) {
  FreshLibrary("roundtrip");
  const QString id = StoreMacro("MOTORE", {"K"});
  win::ScriptedMessagePresenter boxes;
  {
    TMacro stub;
    stub.CID_MAC = id;  // the browser hands over the identifier: the form loads the rest
    auto form = std::make_unique<TFormMacroEdit>();
    form->AfterConstruction();
    form->Init(stub, false, false, nullptr);
    form->show();
    ASSERT_EQ(form->EditNOM_MAC->text(), "MOTORE");
    ScriptedVariableDialog dialog;
    form->EditVariableProc = dialog.proc();
    // The list is indexed through "K", so the new variable takes index 2. The last value marks it
    // as profiled, which gives it a row in the grid.
    dialog.answers = {{"TENSIONE", "Tensione", "400", 0, true}};
    form->ActionNewVar->trigger();
    form->ProfileDialogProc = [](QWidget*, int operation, const TMacro&, TMacroProfileResult& result) {
      EXPECT_EQ(operation, 0);
      result.PrName = "Trifase";
      return true;
    };
    form->ActionNewProf->trigger();
    form->PageControl->setCurrentIndex(TFormMacroEdit::pgProfiles);
    // "K" is not profiled and has no row, so "TENSIONE" is the first. Column 2 is the single
    // profile.
    ASSERT_EQ(form->GridProfiles->CellText(1, 1), "TENSIONE");
    form->GridCellEdited(2, 1, "690");
    // Unprofiled in the meantime: what the stale row receives is not stored.
    form->ListViewVariables->setCurrentItem(form->ListViewVariables->topLevelItem(1));
    ASSERT_EQ(form->ListViewVariables->currentItem()->text(1), "TENSIONE");
    dialog.answers = {{"TENSIONE", "Tensione", "400", 0, false}};
    form->ActionEditVar->trigger();
    form->GridCellEdited(2, 1, "999");
    // Profiled again before saving, so that its value is stored. The reopened form then has to
    // show "690": the entry made before the change survived, the "999" did not get in.
    dialog.answers = {{"TENSIONE", "Tensione", "400", 0, true}};
    form->ActionEditVar->trigger();
    // A real click on the button also tests its connection, where other tests call ButtonOKClick
    // directly.
    QTest::mouseClick(form->ButtonOK, Qt::LeftButton);
    EXPECT_EQ(form->result(), QDialog::Accepted);
  }
  EXPECT_TRUE(boxes.shown().empty());
  TMacro stub;
  stub.CID_MAC = id;
  auto form = std::make_unique<TFormMacroEdit>();
  form->AfterConstruction();
  form->Init(stub, false, false, nullptr);
  form->show();
  EXPECT_EQ(ListTexts(form->ListViewVariables), (QStringList{"1\tK", "2\tTENSIONE"}));
  form->PageControl->setCurrentIndex(TFormMacroEdit::pgProfiles);
  // The dialog did not mark a default, so the "(*)" shows that the first profile of a macro
  // becomes its default by itself.
  EXPECT_EQ(form->GridProfiles->model()->headerData(1, Qt::Horizontal).toString(), "Trifase (*)");
  EXPECT_EQ(form->GridProfiles->CellText(2, 1), "690");
  parttest::Screenshot(form.get(), "macro_edit_reopened");
}
