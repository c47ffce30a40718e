// The dodir-macro panel against a scripted host: a property callback whose answers the
// tests set, and an attribute window that records messages 1124 and 1125 and answers a
// check with a chain. The library is a fresh database of three macros, two of them on the
// block BLK; what the panel saves is read back by python3-dbfread.
#include "common/cad/drag_ini.h"
#include "common/paths/path_table.h"
#include "common/startup/runtime_init.h"
#include "common/trees/text_list.h"
#include "components/common/attr_routines.h"
#include "components/macros/dodir_macro_form.h"
#include "components/macros/macro_database.h"
#include "components/macros/macro_edit_form.h"
#include "components/macros/macro_library_services.h"
#include "components/macros/macro_services.h"
#include "components/macros/macro_variable_form.h"
#include "components_test_helpers.h"
#include "controls/qn_list_view.h"
#include "platform/win/message_presenter.h"
#include "platform/win/window.h"
#include "qn_test_env.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstring>

using namespace qn;
using namespace qn::macrolib;

namespace {

// What the scripted host answers and what it was asked.
struct THostScript {
  // The macros are saved on BLK in capitals, so the tests that list them also show that the block
  // name is matched without regard to case.
  QString BlockName = "blk";
  QString MacroID;
  bool CadReady = true;
  // A map, so the chain built from it comes out in the order of the names.
  std::map<QString, QString> Visibility;  // op 84
  std::vector<int> Operations;
  std::vector<QString> VisibilityRequests;  // op 85 names
  std::vector<QString> Assigned;            // message 1124 names
  int CheckRequests = 0;                    // message 1125
  win::HWND Panel = 0;
  // Batches of drawing texts for op 55: value and VarAssigned of each node.
  std::vector<std::vector<std::pair<QString, int>>> Batches;
  // Counts chains given back by kDodirReturnChain: those of the drawing texts and the section
  // chain of the macro editor alike.
  int ReturnedBatches = 0;
} g_host;

// The memory is zeroed, so Next is null and one node is already a complete chain. It comes from
// calloc and has to go back through FreeChain, not delete.
TAttr* NewNode(const QString& tag, const QString& value) {
  auto* node = static_cast<TAttr*>(std::calloc(1, sizeof(TAttr)));
  partkit::SetAttrText(node->Tag, tag);
  AttrSetValue(*node, value);
  return node;
}
// Next is read before the node is released, and Finalize is called by hand because std::free runs
// no destructor. A null chain does nothing.
void FreeChain(TAttr* chain) {
  while (chain) {
    TAttr* next = chain->Next;
    chain->Finalize();
    std::free(chain);
    chain = next;
  }
}

// Plays the host's side of the protocol. For the block name and macro ID it fills a node the panel
// passes in; for chains it stores a new head in *attr, which the panel later hands back with
// kDodirFreeChain or kDodirReturnChain. Each operation is logged before it is answered, including
// those that fall to the default, so tests can count the questions.
int64_t HostCallback(int32_t operation, TAttr** attr, int32_t) {
  g_host.Operations.push_back(operation);
  switch (operation) {
    case kDodirOwnerWindow: return 0;
    case kDodirCadReady: return g_host.CadReady ? 1 : 0;
    case kDodirBlockName: AttrSetValue(**attr, g_host.BlockName); return 1;
    case kDodirMacroID: AttrSetValue(**attr, g_host.MacroID); return 1;
    case kDodirVisibilityStates: {
      TAttr* head = nullptr;
      // `tail` points at the link to fill next, first the head and then the Next of the last node,
      // so nodes are appended in order with no special case for the first.
      TAttr** tail = &head;
      for (const auto& [name, state] : g_host.Visibility) {
        *tail = NewNode(name, state);
        tail = &(*tail)->Next;
      }
      *attr = head;
      // With no states the chain is null and the answer is 0.
      return head ? 1 : 0;
    }
    case kDodirFreeChain: FreeChain(*attr); *attr = nullptr; return 1;
    case kDodirDrawingTexts: {
      // The panel keeps asking for texts until it gets 0, so each test decides by the number of
      // batches how many rounds there are.
      if (g_host.Batches.empty()) return 0;
      TAttr* head = nullptr;
      TAttr** tail = &head;
      for (const auto& [value, assigned] : g_host.Batches.front()) {
        *tail = NewNode("T", value);
        (*tail)->VarAssigned = assigned;
        tail = &(*tail)->Next;
      }
      // The batch is dropped only after its texts are in the nodes, because the loop above reads
      // it by reference. The next question then gets the following batch.
      g_host.Batches.erase(g_host.Batches.begin());
      *attr = head;
      return 1;
    }
    case kDodirSectionChain: *attr = NewNode("1", "2.5"); return 1;
    case kDodirReturnChain: ++g_host.ReturnedBatches; FreeChain(*attr); *attr = nullptr; return 1;
    case kDodirVisibilityRequest: g_host.VisibilityRequests.push_back(AttrValue(**attr)); return 1;
    default: return 0;
  }
}

// The host's attribute window: records the names assigned, and answers a check with the
// block's attributes, one of them not a well-formed macro text.
win::LRESULT AttributeWindowProc(win::HWND, win::UINT message, win::WPARAM wParam, win::LPARAM) {
  // WParam is the address of a zero-terminated UTF-16 text, copied here while the message is being
  // handled. The same message number goes the other way below, from this window to the panel, and
  // then carries a chain.
  if (message == kDodirAssignOrResult) g_host.Assigned.push_back(QString::fromUtf16(reinterpret_cast<const char16_t*>(wParam)));
  if (message == kDodirCheckAttributes) {
    ++g_host.CheckRequests;
    TAttr* chain = NewNode("SIGLA", "K<A>");
    partkit::SetAttrText(chain->Prompt, "Sigla");
    // The bracket is opened and not closed, which makes this the faulty text; "K<A>" above is well
    // formed and must not be reported.
    chain->Next = NewNode("NOTA", "<B");
    partkit::SetAttrText(chain->Next->Prompt, "Nota");
    // Sent, not posted: the panel has finished with the chain when the call returns, so it can be
    // freed on the next line.
    win::SendMessage(win::HWND(wParam), kDodirAssignOrResult, reinterpret_cast<win::WPARAM>(chain), 0);
    FreeChain(chain);
  }
  return 0;
}

using parttest::WhenShown;

QStringList Captions(const TFormDodirMacro& panel) {
  QStringList captions;
  for (int i = 0; i < panel.ListView->Count(); ++i) captions << panel.ListView->Item(i)->Caption();
  return captions;
}

// Rows whose caption is not in `names` are deselected, so each call replaces the whole selection.
void Select(TFormDodirMacro& panel, const QStringList& names) {
  for (int i = 0; i < panel.ListView->Count(); ++i)
    panel.ListView->Item(i)->SetSelected(names.contains(panel.ListView->Item(i)->Caption()));
}

// The live variable rows of Def040: macro, name, description, profile flag.
QString VariableRows(const QString& folder) {
  // Reads the file from outside the program, so the tests see what was really stored. dbfread
  // passes over records marked as deleted; the rest are sorted by macro and name and printed as,
  // for example, "MOTORE|V1|Luce|0".
  return parttest::Python(
      "import sys, dbfread\n"
      "rows = [r for r in dbfread.DBF(sys.argv[1] + '/Def040.dbf', encoding='utf-8') if r['TIP_REC'] == 1]\n"
      "for r in sorted(rows, key=lambda r: (r['NOM_MAC'], r['NOM_VAR'])):\n"
      "  print('%s|%s|%s|%s' % (r['NOM_MAC'].strip(), r['NOM_VAR'].strip(), r['DES_VAR'].strip(), r['VAR_PRO']))\n",
      {folder});
}

// Gives each test a library of its own, two windows standing for the host and a reset script. The
// order in SetUp matters: runtime, folder and paths come before the first Save, and the script is
// reset before MacroID is set in it.
class DodirMacroPanel : public ::testing::Test {
 protected:
  void SetUp() override {
    // The module's start-up reads the paths once: done first, so that the folder set here stays.
    InitRuntime(0);
    // The folder is named after the running test, so no test finds the macros of another.
    Folder = qntest::freshDir(QString::fromUtf8(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    TPathTable paths = Paths();
    paths.DatabaseDir = Folder;
    SetPaths(paths);
    macros::SetMacroServices(&LibraryMacroServices());
    // g_host is global and would otherwise carry answers and records over from the test before.
    g_host = THostScript();
    // A is in both macros of BLK with different profile flags, B only in MOTORE and PLC_ADDR only
    // in POMPA; V1 and V2 have type 1, the visibility variables. The tests below rest on these
    // differences.
    Motore = Save("MOTORE", "BLK", 0, {{"A", "Alfa", 0, true}, {"B", "Beta", 0, false}, {"V1", "Luce", 1, false}});
    Pompa = Save("POMPA", "BLK", 3, {{"A", "Alfa", 0, false}, {"PLC_ADDR", "Indirizzo", 0, false}, {"V2", "Spia", 1, false}});
    Save("ALTRO", "OTHER", 0, {{"Z", "Zeta", 0, false}});
    // The ID that Save returned, not the name: it makes MOTORE the macro of the selected insert.
    g_host.MacroID = Motore;
    AttributeWindow = win::CreateWindow({"QnDDatte", "", 0, 0, true, AttributeWindowProc});
    HostPane = win::CreateWindow({"QnPane", "", 0, 0, true, {}});
  }
  void TearDown() override {
    // The panel and the tool window are dealt with first, while the host's windows and the macro
    // services they use still exist.
    PropDodirMacroBody(0, 0, nullptr);
    DodirMacroShowBody(0, nullptr);
    win::DestroyWindow(AttributeWindow);
    win::DestroyWindow(HostPane);
    macros::SetMacroServices(nullptr);
  }

  struct TVar {
    const char* Name;
    const char* Description;
    int Type;
    bool Profiled;
  };
  // Stores a macro with one variant, the block it belongs to, and its variables, and returns the
  // ID read from the macro after saving.
  static QString Save(const QString& name, const QString& variant, int plant, const std::vector<TVar>& variables) {
    TMacro macro;
    macro.NOM_MAC = name;
    macro.TIP_IMP = plant;
    macro.AddData(mdtVariant, variant)->IND_VAR = 1;
    int index = 1;
    for (const TVar& v : variables) {
      TMacroData* item = macro.AddData(mdtVariable, v.Name);
      item->DES_VAR = v.Description;
      item->TIP_VAR = v.Type;
      item->VAL_VAR = v.Type == 1 ? "1" : "";
      // Positions count from 1 within each macro, so variables of different macros can share one:
      // B in MOTORE and PLC_ADDR in POMPA are both 2.
      item->IND_VAR = index++;
      item->SetProfiledVariable(v.Profiled);
    }
    // The database is given no folder; it follows the paths set in SetUp, which is why they have
    // to be in place before this runs.
    TMacroDatabase database;
    EXPECT_TRUE(database.Save(&macro));
    return macro.CID_MAC;
  }

  // Embeds a panel in HostPane and returns it. A panel from an earlier call is freed by this one,
  // so pointers to it must not be used afterwards.
  TFormDodirMacro* Embed() {
    const partkit_hwnd window = PropDodirMacroBody(HostPane, AttributeWindow, HostCallback);
    EXPECT_NE(window, 0u);
    TFormDodirMacro* panel = CurrentDodirPanel();
    g_host.Panel = panel ? panel->Handle() : 0;
    // A posted message waits in the queue, so events have to run before a test looks at the list.
    win::PostMessage(win::HWND(window), kDodirSelectionChanged, 0, 0);
    parttest::RunEvents(50);
    return panel;
  }

  QString Folder;
  QString Motore;
  QString Pompa;
  win::HWND AttributeWindow = 0;
  win::HWND HostPane = 0;
};

}  // namespace

TEST_F(DodirMacroPanel, EmbeddedPanelListsTheVariablesOfEveryMacroOfTheBlock) {
  TFormDodirMacro* panel = Embed();
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(win::GetParent(panel->Handle()), HostPane);
  // A is in both macros but has one row. B and PLC_ADDR share position 2 and are ordered by name.
  // V1 and V2 are missing because visibility variables belong to the tool window.
  EXPECT_EQ(Captions(*panel).join(",").toStdString(), "#MASTER,#COUNT,#SECTION,#WCOLOR,A,B,PLC_ADDR") << "by position, then name";
  // MOTORE and POMPA; ALTRO is on another block.
  EXPECT_EQ(panel->Macros().size(), 2u);
  EXPECT_EQ(panel->ListView->Item(0)->SubItem(0), "Macroblocco master");
  EXPECT_EQ(panel->ListView->Item(0)->ImageIndex(), 5);
  EXPECT_EQ(panel->ListView->Item(2)->ImageIndex(), 5) << "a built-in variable";
  EXPECT_EQ(panel->ListView->Item(5)->ImageIndex(), 4);
  EXPECT_FALSE(panel->ActionPLCSetVariables->isVisible()) << "MOTORE is not a PLC macro";
  parttest::Screenshot(panel, "dodir_panel");

  // A second panel frees the first one.
  QPointer<TFormDodirMacro> first = panel;
  TFormDodirMacro* second = Embed();
  EXPECT_TRUE(first.isNull());
  EXPECT_NE(second, nullptr);
  // A call without a pane creates nothing and returns 0, but it still frees the panel that was
  // there.
  EXPECT_EQ(PropDodirMacroBody(0, 0, HostCallback), 0u);
  EXPECT_EQ(CurrentDodirPanel(), nullptr);

  // No macro of the block: the special rows only, changes go to the placeholder.
  g_host.BlockName = "NESSUNO";
  panel = Embed();
  EXPECT_EQ(Captions(*panel), QStringList({"#MASTER", "#COUNT"}));
  // The map is not empty even without a macro, so there is an object to take the changes.
  EXPECT_EQ(panel->Macros().begin()->second->NOM_MAC, "<non definito>");
}

TEST_F(DodirMacroPanel, NewChangedAndDeletedVariablesReachEveryMacroThatHasThem) {
  TFormDodirMacro* panel = Embed();
  ASSERT_NE(panel, nullptr);
  win::ScriptedMessagePresenter boxes;

  // The steps are registered before the action runs, because the action returns only once its
  // dialog has been closed.
  WhenShown<TFormMacroVariable>([](TFormMacroVariable* dialog) {
    dialog->ComboBoxNOM_VAR->setEditText("NUOVA");
    dialog->EditDES_VAR->setText("Nuova variabile");
    dialog->ButtonOK->click();
  });
  panel->ActionNewExecute();
  EXPECT_TRUE(Captions(*panel).contains("NUOVA"));

  // B is only MOTORE's; renaming it to a used name is refused, then keeping it is fine.
  Select(*panel, {"B"});
  WhenShown<TFormMacroVariable>([&boxes](TFormMacroVariable* dialog) {
    dialog->ComboBoxNOM_VAR->setEditText("A");
    dialog->ButtonOK->click();
    // A refused name leaves the dialog open after OK, so the same lambda can go on and enter a
    // free one.
    EXPECT_TRUE(dialog->isVisible()) << "name refused";
    EXPECT_EQ(boxes.shown().size(), 1u);
    dialog->ComboBoxNOM_VAR->setEditText("B2");
    dialog->EditDES_VAR->setText("Beta due");
    dialog->ButtonOK->click();
  });
  panel->ActionModifyExecute();
  ASSERT_FALSE(boxes.shown().empty());
  EXPECT_EQ(boxes.shown()[0].text, "Nome della variabile già utilizzato nel macroblocco. Assegnare un nuovo nome.");

  // A disagrees on the profile flag: the box is disabled and each item keeps its own.
  Select(*panel, {"A"});
  WhenShown<TFormMacroVariable>([](TFormMacroVariable* dialog) {
    EXPECT_FALSE(dialog->CheckBoxVAR_PRO->isEnabled());
    dialog->EditDES_VAR->setText("Alfa nuova");
    // The name box keeps the focus up to OK: closing ends its editing on a library name.
    QApplication::setActiveWindow(dialog);
    dialog->ComboBoxNOM_VAR->setFocus();
    dialog->ButtonOK->click();
  });
  panel->ActionModifyExecute();

  // NUOVA was added to both macros of the block and A got its new description in both, while its
  // flags stay 1 in MOTORE and 0 in POMPA. B2 replaced B where B existed, and ALTRO is untouched.
  EXPECT_EQ(VariableRows(Folder),
            "ALTRO|Z|Zeta|0\n"
            "MOTORE|A|Alfa nuova|1\nMOTORE|B2|Beta due|0\nMOTORE|NUOVA|Nuova variabile|0\nMOTORE|V1|Luce|0\n"
            "POMPA|A|Alfa nuova|0\nPOMPA|NUOVA|Nuova variabile|0\nPOMPA|PLC_ADDR|Indirizzo|0\nPOMPA|V2|Spia|0");

  // Deleting asks with the name; no keeps it, yes removes it from both macros.
  Select(*panel, {"NUOVA"});
  boxes.clear();
  // Answers are queued before the action, since the box is asked and answered while the action
  // runs.
  boxes.queueAnswer(win::IDNO);
  panel->ActionDeleteExecute();
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].text, "Eliminare la variabile \"NUOVA\" da tutti i macroblocchi che la contengono?");
  EXPECT_TRUE(Captions(*panel).contains("NUOVA"));
  boxes.queueAnswer(win::IDYES);
  panel->ActionDeleteExecute();
  EXPECT_FALSE(Captions(*panel).contains("NUOVA"));
  EXPECT_FALSE(VariableRows(Folder).contains("NUOVA"));
  EXPECT_TRUE(g_host.VisibilityRequests.empty()) << "an ordinary variable does not tell the host";

  // A busy CAD stops an action before any dialog.
  g_host.CadReady = false;
  boxes.clear();
  panel->ActionNewExecute();
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].text, "Terminare l'operazione in corso nel CAD prima di proseguire.");
}

// The macro of the selected insert opens in the macro editor with the drawing's sections; the
// chain goes back to the host whatever the editor's answer.
TEST_F(DodirMacroPanel, EditMacroRunsTheEditorOnTheSelectedInsertsMacro) {
  TFormDodirMacro* panel = Embed();
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(panel->ActionEditMacro->isEnabled());
  QString shownName;
  WhenShown<TFormMacroEdit>([&shownName](TFormMacroEdit* editor) {
    shownName = editor->EditNOM_MAC->text();
    editor->EditDES_MAC->setText("Motore nuovo");
    editor->ButtonOK->click();
  });
  // Cleared so that the counts below cover this one action and not the questions asked while
  // embedding.
  g_host.Operations.clear();
  panel->ActionEditMacro->trigger();
  EXPECT_EQ(shownName, "MOTORE");
  // The lambda reads the global log at each call, so it can be used again after the log has been
  // cleared.
  const auto asked = [](int operation) { return std::count(g_host.Operations.begin(), g_host.Operations.end(), operation); };
  EXPECT_EQ(asked(kDodirSectionChain), 1);
  EXPECT_EQ(g_host.ReturnedBatches, 1);
  EXPECT_GE(asked(kDodirBlockName), 1) << "the list is compiled again";
  TMacroDatabase database;
  TMacro stored;
  // Loaded by ID through a database object of its own, so the new description comes from the file
  // and not from the panel's memory.
  ASSERT_TRUE(database.LoadByID(Motore, &stored, false));
  EXPECT_EQ(stored.DES_MAC, "Motore nuovo");

  WhenShown<TFormMacroEdit>([](TFormMacroEdit* editor) { editor->ButtonCancel->click(); });
  g_host.Operations.clear();
  panel->ActionEditMacro->trigger();
  // The second chain came back although the editor was cancelled; without that the host's chain
  // would be left over.
  EXPECT_EQ(g_host.ReturnedBatches, 2);
  EXPECT_EQ(asked(kDodirBlockName), 0) << "nothing to compile after a cancel";

  // A busy CAD, or an insert whose macro is not the block's, opens nothing.
  g_host.CadReady = false;
  win::ScriptedMessagePresenter boxes;
  g_host.Operations.clear();
  panel->ActionEditMacro->trigger();
  EXPECT_EQ(asked(kDodirSectionChain), 0);
  g_host.CadReady = true;
  g_host.MacroID = "NESSUNO";
  // The insert's macro is now an ID that the block does not have. A new panel is embedded so that
  // it works with the changed answer.
  panel = Embed();
  g_host.Operations.clear();
  panel->ActionEditMacro->trigger();
  EXPECT_EQ(asked(kDodirSectionChain), 0);
}

TEST_F(DodirMacroPanel, AssignAndAttributeCheckTalkToTheAttributeWindow) {
  TFormDodirMacro* panel = Embed();
  ASSERT_NE(panel, nullptr);
  win::ScriptedMessagePresenter boxes;
  Select(*panel, {"#MASTER"});
  panel->ActionAssignExecute();
  Select(*panel, {"#COUNT"});
  panel->ActionAssignExecute();
  // A caption longer than the host's buffer is cut to 255 characters.
  panel->Macros().at(Motore)->FindData(mdtVariable, "B")->NOM_VAR = QString(300, u'N');
  panel->UpdateLV();
  Select(*panel, {QString(300, u'N')});
  panel->ActionAssignExecute();
  ASSERT_EQ(g_host.Assigned.size(), 3u);
  // #MASTER is handed over with a dot added, #COUNT exactly as its caption reads.
  EXPECT_EQ(g_host.Assigned[0], "#MASTER.");
  EXPECT_EQ(g_host.Assigned[1], "#COUNT");
  EXPECT_EQ(g_host.Assigned[2], QString(255, u'N'));

  panel->ActionCheckAttrsExecute();
  // The events run before the results are read, so that the request, the chain sent back and the
  // message box are all done with.
  parttest::RunEvents(50);
  EXPECT_EQ(g_host.CheckRequests, 1);
  ASSERT_EQ(boxes.shown().size(), 1u);
  // One line for the faulty attribute, as prompt and then tag in brackets; SIGLA is well formed
  // and does not appear.
  EXPECT_EQ(boxes.shown()[0].text, "Errori di scrittura negli attributi: \nNota [NOTA]");
  boxes.clear();
  // An empty chain is a valid result and is reported as no errors.
  panel->AttrCheckResult(nullptr);
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].text, "Nessun errore rilevato.");
}

TEST_F(DodirMacroPanel, PLCVariablesAreHandedOverAsPairs) {
  // Set before Embed, so that the panel starts on POMPA. It was saved with plant 3 where MOTORE
  // has 0, and that is what makes the PLC action visible.
  g_host.MacroID = Pompa;
  TFormDodirMacro* panel = Embed();
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(panel->ActionPLCSetVariables->isVisible());
  win::ScriptedMessagePresenter boxes;
  boxes.queueAnswer(win::IDYES);
  panel->ActionPLCSetVariablesExecute();
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].text, "Assegnare le variabili agli attributi dei simboli PLC presenti nel disegno?");
  QFile drag(DragIniFileName());
  ASSERT_TRUE(drag.open(QIODevice::ReadOnly));
  // The first two bytes are passed over and the rest is read as UTF-16.
  const QString text = QString::fromUtf16(reinterpret_cast<const char16_t*>(drag.readAll().constData() + 2));
  EXPECT_TRUE(text.contains("Action=MacroDodirOperations")) << text.toStdString();
  EXPECT_TRUE(text.contains("Operation=4"));
  EXPECT_TRUE(text.contains("VK0=12"));
  EXPECT_TRUE(text.contains("VV0=PLC_ADDR"));
  // POMPA has three variables, but only PLC_ADDR is handed over as a pair, so the numbering stops
  // at 0.
  EXPECT_FALSE(text.contains("VK1="));
}

TEST_F(DodirMacroPanel, ToolWindowShowsTheVisibilityStates) {
  g_host.Visibility = {{"V1", "1"}, {"V2", "0"}};
  DodirMacroShowBody(1, HostCallback);
  TFormDodirMacroTool* tool = CurrentDodirTool();
  ASSERT_NE(tool, nullptr);
  EXPECT_EQ(tool->windowTitle(), "Variabili di visibilità");
  EXPECT_EQ(Captions(*tool), QStringList({"V1", "V2"}));
  EXPECT_EQ(tool->ListView->Item(0)->ImageIndex(), 23);
  EXPECT_EQ(tool->ListView->Item(1)->ImageIndex(), 22);
  EXPECT_EQ(tool->ListView->Item(0)->SubItem(1), "<mostra>");
  EXPECT_TRUE(tool->ActionShow->isVisible());
  // The tool window shows and hides where the panel assigns, so the actions visible in one are not
  // those of the other.
  EXPECT_FALSE(tool->ActionAssign->isVisible());
  EXPECT_EQ(tool->StatusText->text(), "Macroblocco: MOTORE");
  parttest::Screenshot(tool, "dodir_tool");

  // A second call refreshes the rows without compiling them again.
  g_host.Visibility = {{"V1", "0"}};
  const auto blockQueries = std::count(g_host.Operations.begin(), g_host.Operations.end(), kDodirBlockName);
  DodirMacroShowBody(1, HostCallback);
  EXPECT_EQ(CurrentDodirTool(), tool);
  // The same count of block name questions before and after shows that the rows were kept and just
  // their states were asked again.
  EXPECT_EQ(std::count(g_host.Operations.begin(), g_host.Operations.end(), kDodirBlockName), blockQueries);
  EXPECT_EQ(tool->ListView->Item(0)->ImageIndex(), 22);
  EXPECT_EQ(tool->ListView->Item(1)->ImageIndex(), 21);

  // Deleting a visibility variable tells the host first.
  win::ScriptedMessagePresenter boxes;
  boxes.queueAnswer(win::IDYES);
  Select(*tool, {"V1"});
  tool->ActionDeleteExecute();
  // Compare the deletion of NUOVA, an ordinary variable, which sends the host no such request.
  EXPECT_EQ(g_host.VisibilityRequests, std::vector<QString>{"V1"});
  EXPECT_EQ(Captions(*tool), QStringList({"V2"}));
  EXPECT_FALSE(VariableRows(Folder).contains("V1"));

  // Closed and opened again, the window comes back with the column widths the user left.
  tool->ListView->header()->resizeSection(0, 123);
  tool->ListView->header()->resizeSection(1, 77);
  QPointer<TFormDodirMacroTool> closed = tool;
  tool->close();
  // Closing leaves the deletion to a deferred event. It is delivered here explicitly, so that the
  // next call has to build a new window instead of finding the old one.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_TRUE(closed.isNull());
  DodirMacroShowBody(1, HostCallback);
  tool = CurrentDodirTool();
  ASSERT_NE(tool, nullptr);
  // The window is a new object, so the widths must have been kept somewhere outside the closed
  // one.
  EXPECT_EQ(tool->ListView->header()->sectionSize(0), 123);
  EXPECT_EQ(tool->ListView->header()->sectionSize(1), 77);
}

TEST(DodirMacroExports, AHostInCLoadsTheLibraryAndCallsThem) {
  // The checks are made inside the C program, which gets the path of the library as its argument;
  // here just its exit code and its final "ok" are looked at.
  const parttest::TProgramRun run = parttest::RunInLocale(qntest::binDir() + "/components_dodir_c_host",
                                                          {qntest::binDir() + "/Partkit122.so"}, "C.UTF-8");
  EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();
  EXPECT_EQ(run.output.trimmed(), "ok");
}

TEST_F(DodirMacroPanel, VariablesOfTheDrawingCompleteTheList) {
  TFormDodirMacro* panel = Embed();
  ASSERT_NE(panel, nullptr);
  win::ScriptedMessagePresenter boxes;
  // Nothing new: nothing asked.
  g_host.Batches = {{{"<A>", 0}, {"testo", 0}}};
  panel->ActionUpdateVariablesExecute();
  EXPECT_TRUE(boxes.shown().empty());
  EXPECT_EQ(g_host.ReturnedBatches, 1);

  // The first batch gives NUOVA, as A is known. In the second, VISX is marked as assigned and its
  // whole text is the name, while the unclosed bracket gives nothing: two new variables in all.
  g_host.Batches = {{{"K<NUOVA>-<A>", 0}}, {{"VISX", 1}, {"<non chiusa", 0}}};
  boxes.queueAnswer(win::IDYES);
  panel->ActionUpdateVariablesExecute();
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].text,
            "Rilevate 2 variabili presenti nel disegno ma non in lista.\nAggiungere le variabili?");
  // One batch from the first round and two from this one.
  EXPECT_EQ(g_host.ReturnedBatches, 3);
  EXPECT_TRUE(Captions(*panel).contains("NUOVA"));
  EXPECT_FALSE(Captions(*panel).contains("VISX")) << "a visibility variable has no row here";
  const QString rows = VariableRows(Folder);
  // Both macros of the block get the new variables, with an empty description and no profile flag.
  // VISX is stored like NUOVA, although this list has no row for it.
  EXPECT_TRUE(rows.contains("MOTORE|NUOVA||0") && rows.contains("POMPA|NUOVA||0")) << rows.toStdString();
  EXPECT_TRUE(rows.contains("MOTORE|VISX||0") && rows.contains("POMPA|VISX||0")) << rows.toStdString();
}
