// The library browser keeping the library up, on a real library: the CAD's results turned
// into new or edited macros, changes one by one and together, copies, deletion with the
// groups' memberships (the tables read back by python3-dbfread), and the group editor with
// its member dialog.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <functional>

#include "common/cad/drag_ini.h"
#include "common/forms/modal_script.h"
#include "common/forms/owner_window.h"
#include "common/paths/path_table.h"
#include "common/trees/text_list.h"
#include "components/entry/kept_forms.h"
#include "components/macros/macro_database.h"
#include "components/macros/macro_edit_form.h"
#include "components/macros/macro_edit_simple_form.h"
#include "components/macros/macro_library_form.h"
#include "components/macros/macro_library_services.h"
#include "components/macros/macro_library_upkeep.h"
#include "components/macros/macro_services.h"
#include "components/macros/macro_variant_form.h"
#include "components_test_helpers.h"
#include "controls/qn_list_view.h"
#include "partkit.h"
#include "platform/win/message_presenter.h"
#include "qn_test_env.h"

using namespace qn;
using namespace qn::macrolib;

namespace {

// The folder of a test library and the CID_MAC of what was saved in it. Tests look macros up by
// these identifiers, because names are changed along the way.
struct TLibrary {
  QString dir;
  QString motor, pump, lamp, group1, group2;
};

// Stores a single macro (TIP_MAC 0) with one mdtVariant record for each name in `variants`.
// CID_MAC is not set here: the returned identifier is the one the macro holds after Save.
QString SaveMacro(const QString& name, const QString& cat, const QString& sub, const QString& description,
                  const QStringList& variants = {"V1"}) {
  TMacroDatabase database;
  TMacro macro;
  macro.NOM_MAC = name;
  macro.DES_MAC = description;
  macro.NOM_CAT = cat;
  macro.SUB_CAT = sub;
  macro.TIP_MAC = 0;
  for (const QString& variant : variants) macro.AddData(mdtVariant, variant);
  EXPECT_TRUE(database.Save(&macro));
  return macro.CID_MAC;
}

// Stores a group (TIP_MAC 1) in the category Gruppi. Members are (CID_MAC, name) pairs and get
// IND_VAR 1, 2, 3 and so on in the order given, each with variant V1 and one repetition. The name
// is stored next to the identifier, so a later rename of the macro concerns its groups too.
QString SaveGroup(const QString& name, const std::vector<std::pair<QString, QString>>& members) {
  TMacroDatabase database;
  TMacro group;
  group.NOM_MAC = name;
  group.TIP_MAC = 1;
  group.NOM_CAT = "Gruppi";
  int order = 1;
  for (const auto& [id, member] : members) {
    TMacroData* data = group.AddData(mdtGroupMember, "V1");
    data->IND_VAR = order++;
    data->CID_SUB = id;
    data->NOM_SUB = member;
    data->NUM_SUB = 1;
  }
  EXPECT_TRUE(database.Save(&group));
  return group.CID_MAC;
}

// MOTORE and POMPA under Motori/Diretti, LUCE alone under Luci; two groups with MOTORE.
TLibrary MakeLibrary(const char* folder) {
  TLibrary lib;
  lib.dir = qntest::freshDir(folder);
  // The folders are switched before the first save, so that the databases opened by the two
  // helpers write their tables into this test's own directory.
  parttest::UseMacroLibraryFolders(lib.dir);
  lib.motor = SaveMacro("MOTORE", "Motori", "Diretti", "Motore diretto", {"V1", "V2"});
  lib.pump = SaveMacro("POMPA", "Motori", "Diretti", "Pompa");
  lib.lamp = SaveMacro("LUCE", "Luci", "Spie", "Spia");
  // Groups come after the macros because their member records need the identifiers returned above.
  // MOTORE is in both groups, POMPA in GRUPPO1 alone and LUCE in none; the rename and deletion
  // tests rest on this.
  lib.group1 = SaveGroup("GRUPPO1", {{lib.motor, "MOTORE"}, {lib.pump, "POMPA"}});
  lib.group2 = SaveGroup("GRUPPO2", {{lib.motor, "MOTORE"}});
  return lib;
}

// The live Def039 rows as dbfread sees them: "NOM_MAC|DES_MAC|NOM_CAT|SUB_CAT", sorted.
QStringList HeaderRows(const QString& dir) {
  // Plain iteration over a dbfread table skips the records marked as deleted. Sorting frees the
  // expected lists from the order of the records in the file.
  QStringList rows = parttest::Python("import sys, dbfread\n"
                            "for r in dbfread.DBF(sys.argv[1], encoding='utf-8'):\n"
                            "  print('%s|%s|%s|%s' % (r['NOM_MAC'], r['DES_MAC'], r['NOM_CAT'], r['SUB_CAT']))\n",
                            {dir + "/Def039.dbf"})
                         .split(u'\n', Qt::SkipEmptyParts);
  rows.sort();
  return rows;
}

// The Def040 group-member rows naming `id`: the live ones and the deleted ones.
std::pair<int, int> MemberRows(const QString& dir, const QString& id) {
  // A DBF deletion marks the record and leaves it in the file, so dbfread can still list it under
  // `deleted`. The script prints both counts on one line, such as "0 2" for two memberships that
  // were removed.
  const QStringList counts = parttest::Python("import sys, dbfread\n"
                                    "t = dbfread.DBF(sys.argv[1], encoding='utf-8')\n"
                                    "f = lambda rs: sum(1 for r in rs if r['TIP_REC'] == 2 and r['CID_SUB'].strip() == sys.argv[2])\n"
                                    "print(f(t), f(t.deleted))\n",
                                    {dir + "/Def040.dbf", id})
                                 .split(u' ');
  // value() gives an empty string for a field that is not there, so short output reads as 0
  // instead of indexing past the end.
  return {counts.value(0).toInt(), counts.value(1).toInt()};
}

// The rows of the current tab from top to bottom, indented two spaces a level, with the second
// column after " | " when it has text. LUCE under Luci and Spie is at level 2 and reads "    LUCE
// | Spia".
QStringList Rows(TFormMacroLibrary& form) {
  QStringList rows;
  TTreeLV& tree = form.Tree(form.CurrentTab())->Tree();
  for (int r = 0; r < form.QnListView->Count(); ++r) {
    TTreeLVItem* node = tree.GetTreeLVItem(form.QnListView->Item(r));
    rows << QString(node->GetLevel() * 2, u' ') + node->GetTexts(0) +
                (node->GetTexts(1).isEmpty() ? QString() : " | " + node->GetTexts(1));
  }
  return rows;
}

// Replaces the selection with the rows whose first column equals one of `texts`, at any level, so
// a category name selects the category row. A text that matches no row selects nothing and raises
// no error. The events run afterwards let the form react before an action is triggered.
void SelectRows(TFormMacroLibrary& form, const QStringList& texts) {
  TTreeLV& tree = form.Tree(form.CurrentTab())->Tree();
  form.QnListView->ClearSelection();
  for (int r = 0; r < form.QnListView->Count(); ++r)
    if (texts.contains(tree.GetTreeLVItem(form.QnListView->Item(r))->GetTexts(0)))
      form.QnListView->Item(r)->SetSelected(true);
  parttest::RunEvents(5);
}

// Runs `step` on the first modal dialog of type T once it is up; `ran` tells it did.
template <class T>
void WhenModal(std::function<void(T&)> step, bool* ran = nullptr) {
  // Must be called before the action that opens the dialog, since that call does not return until
  // the modal loop ends. For the same reason `step` has to close the dialog, and `ran` must still
  // exist when it runs. The second lambda picks the dialog by type, so the cast inside the first
  // one cannot give null.
  qn::OnNextModal(
      [step = std::move(step), ran](QWidget* modal) {
        parttest::RunEvents(10);
        if (ran) *ran = true;
        step(*dynamic_cast<T*>(modal));
      },
      [](QWidget* modal) { return dynamic_cast<T*>(modal) != nullptr; });
}

// Builds the CAD's result list in the order of `values`. Adding goes to the front, so the loop
// runs backwards: for {"a", "b"} it adds b, then a, and the head is a. The caller releases the
// list with TextListFree; an empty `values` gives null.
TAttr* Chain(const QStringList& values) {
  TAttr* head = nullptr;  // each node goes in front
  for (auto it = values.rbegin(); it != values.rend(); ++it) TextListAdd(head, QString(), QString(), *it);
  return head;
}

// A browser shown on the given tab, 0 for single macros and 1 for groups. Events run after show
// and after the tab change, so that the rows are there when the constructor returns.
struct TOpenForm {
  explicit TOpenForm(int tab = 0) {
    form.Init(0, false, -1, false);
    form.resize(480, 560);
    form.show();
    parttest::RunEvents(20);
    form.TabSet->setCurrentIndex(tab);
    parttest::RunEvents(10);
  }
  TFormMacroLibrary form;
};

}  // namespace

// Runs ApplyCadData on a fresh macro for each row of a table: `before`, when given, sets the
// values the macro already has, and `check` looks at the result. For operation 2 the nodes are the
// insertion point, the corners A and B, and the name.
TEST(MacroLibraryUpkeep, CadDataByOperation) {
  struct TCase {
    int operation;
    QStringList nodes;
    std::function<void(TMacro&)> before;
    std::function<void(const TMacro&)> check;
  };
  // Operations 6 to 9 each set one number: OFF_HOR, OFF_VER, DIM_HOR and DIM_VER. A text that is
  // no number overwrites the old value with 0, as "x" does to an OFF_VER of 5. A point without its
  // second number gets 0 there, so "5" becomes (5, 0).
  const std::vector<TCase> cases = {
      {2, {"10;20", "4;5", "30;1"}, nullptr,
       [](const TMacro& m) {
         EXPECT_DOUBLE_EQ(m.POS_HOR, 10);
         EXPECT_DOUBLE_EQ(m.POS_VER, 20);
         // With the point (10, 20), A (4, 5) and B (30, 1): DIM_HOR = 30 - 10 = 20, DIM_VER = 20 -
         // 5 = 15 and OFF_HOR = 30 - 4 = 26. OFF_VER would be 1 - 5 = -4 and is held at 0.
         EXPECT_DOUBLE_EQ(m.DIM_HOR, 20) << "B.x - POS_HOR";
         EXPECT_DOUBLE_EQ(m.DIM_VER, 15) << "POS_VER - A.y";
         EXPECT_DOUBLE_EQ(m.OFF_HOR, 26);
         EXPECT_DOUBLE_EQ(m.OFF_VER, 0) << "B.y below A.y: no negative offset";
         EXPECT_EQ(m.GetCount(mdtVariant), 0) << "an empty name node adds no variant";
         EXPECT_TRUE(m.NOM_MAC.isEmpty());
       }},
      {2, {"10;20", "4;5", "30;9", "VARX"},
       [](TMacro& m) {
         // Values already present decide what the CAD may overwrite. DIM_HOR 3 is a real size and
         // stays, while DIM_VER 0.005 counts as unset and becomes 20 - 5 = 15. SET_HOR protects
         // OFF_HOR, which would otherwise be 30 - 4 = 26; the vertical offset has no such flag set
         // and becomes 9 - 5 = 4.
         m.DIM_HOR = 3;
         m.DIM_VER = 0.005;
         m.SET_HOR = true;
         m.OFF_HOR = 7;
       },
       [](const TMacro& m) {
         EXPECT_DOUBLE_EQ(m.DIM_HOR, 3) << "a set dimension stays";
         EXPECT_DOUBLE_EQ(m.DIM_VER, 15) << "within 0.01 of zero counts as zero";
         EXPECT_DOUBLE_EQ(m.OFF_HOR, 7) << "SET_HOR keeps the offset";
         EXPECT_DOUBLE_EQ(m.OFF_VER, 4);
         EXPECT_NE(m.FindData(mdtVariant, "VARX"), nullptr);
         EXPECT_EQ(m.NOM_MAC, "VARX");
       }},
      {14, {"1.5;2.5", "0;0", "10;0", "FOGLIO", "A3", "7", "T0", "T1", "T2", "T3"},
       [](TMacro& m) { m.NOM_MAC = "KEEP"; },
       [](const TMacro& m) {
         // For operation 14 the nodes after the name are TIP_FOG, CAT_FOG and the four titles.
         // Operation 2 would make OFF_HOR 10 - 0 = 10 from these corners; here it stays 0. The
         // name already in the macro wins over the node FOGLIO.
         EXPECT_DOUBLE_EQ(m.POS_HOR, 1.5);
         EXPECT_DOUBLE_EQ(m.OFF_HOR, 0) << "no offsets for a sheet";
         EXPECT_EQ(m.NOM_MAC, "KEEP");
         EXPECT_EQ(m.TIP_FOG, "A3");
         EXPECT_EQ(m.CAT_FOG, 7);
         EXPECT_EQ(m.TIT_FOG, (std::array<QString, 4>{"T0", "T1", "T2", "T3"}));
         EXPECT_TRUE(m.POS_ABS);
         EXPECT_TRUE(m.NEW_PAG);
       }},
      {14, {"1;1", "", "", "", "A4", "not a number"}, nullptr,
       [](const TMacro& m) {
         // This chain ends after its sixth node, so all four titles are read past the end of the
         // list.
         EXPECT_EQ(m.CAT_FOG, 0) << "a category that does not parse is 0";
         EXPECT_TRUE(m.TIT_FOG[3].isEmpty()) << "missing nodes read empty";
       }},
      {5, {"3;4", "9;9", "99;99", "NAME"}, nullptr,
       [](const TMacro& m) {
         EXPECT_DOUBLE_EQ(m.POS_HOR, 3);
         EXPECT_DOUBLE_EQ(m.POS_VER, 4);
         EXPECT_DOUBLE_EQ(m.DIM_HOR, 0) << "operation 5 sets the point only";
         EXPECT_EQ(m.GetCount(mdtVariant), 0);
       }},
      {6, {"12.5"}, nullptr, [](const TMacro& m) { EXPECT_DOUBLE_EQ(m.OFF_HOR, 12.5); }},
      {7, {"x"}, [](TMacro& m) { m.OFF_VER = 5; }, [](const TMacro& m) { EXPECT_DOUBLE_EQ(m.OFF_VER, 0); }},
      {8, {"8"}, nullptr, [](const TMacro& m) { EXPECT_DOUBLE_EQ(m.DIM_HOR, 8); }},
      {9, {"9.25"}, nullptr, [](const TMacro& m) { EXPECT_DOUBLE_EQ(m.DIM_VER, 9.25); }},
      {18, {"1.1;2.2"}, nullptr, [](const TMacro& m) { EXPECT_EQ(m.MVP_IN_, (TPointF{1.1f, 2.2f})); }},
      {19, {"3;-4"}, nullptr, [](const TMacro& m) { EXPECT_EQ(m.MVP_OUT, (TPointF{3, -4})); }},
      {20, {"5"}, nullptr, [](const TMacro& m) { EXPECT_EQ(m.MVA_POS, (TPointF{5, 0})); }},
      {2, {QString(3000, u'9') + ";" + QString(3000, u'x'), "", ""}, nullptr,
       [](const TMacro& m) { EXPECT_DOUBLE_EQ(m.POS_VER, 0) << "a long value that does not parse is 0"; }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.operation);
    TMacro macro;
    if (c.before) c.before(macro);
    // The chain still belongs to the test after ApplyCadData and is released once the check is
    // done.
    TAttr* chain = Chain(c.nodes);
    EXPECT_TRUE(ApplyCadData(c.operation, &macro, chain));
    c.check(macro);
    TextListFree(chain);
  }
  // A null chain or a null macro is refused with false instead of being read.
  TMacro untouched;
  EXPECT_FALSE(ApplyCadData(2, &untouched, nullptr));
  EXPECT_FALSE(ApplyCadData(2, nullptr, nullptr));
}

// Follows a new macro through both halves of the exchange: the form asks for a name and sends the
// operation to the CAD, then EditMacroDim is called with the list the CAD would return. A separate
// process plays the CAD's window, so the messages sent can be read back at the end.
TEST(MacroLibraryUpkeep, NewFromSelectionAndCadResults) {
  const TLibrary lib = MakeLibrary("upkeep_new");
  parttest::TCadHostProcess cad;
  ASSERT_NE(cad.Window(), 0u);
  // The CAD window handle is shared by the whole process. It is kept here and put back at the end,
  // so that later tests do not send to a window that is gone.
  const win::WindowId previous = HandleDll();
  SetHandleDll(cad.Window());
  {
    // The inner block destroys the form before the CAD's messages are examined and the old handle
    // is restored.
    TOpenForm open;
    TFormMacroLibrary& form = open.form;
    SelectRows(form, {"POMPA"});
    const QString ini = DragIniFileName();
    // With any earlier file removed, the file's existence after the action shows whether a command
    // was written.
    QFile::remove(ini);
    // No name given: nothing is sent.
    WhenModal<TFormMacroVariant>([](TFormMacroVariant& d) { d.ButtonCancel->click(); });
    form.ActionNewSimple->trigger();
    EXPECT_FALSE(QFile::exists(ini));
    EXPECT_EQ(form.TBNew->defaultAction(), form.ActionNewSimple);
    WhenModal<TFormMacroVariant>([](TFormMacroVariant& d) {
      d.ComboBoxNOM_VAR->setEditText("NUOVA");
      parttest::Screenshot(&d, "upkeep_variant_name");
      d.ButtonOK->click();
    });
    form.ActionNewSimple->trigger();
    const QStringList written = qntest::iniReadByPython(ini).split(u'\n');
    // The typed name becomes the drawing's file name in the library's macro folder, with ".dwg"
    // added.
    EXPECT_TRUE(written.contains("General/Operation=2")) << written.join("\n").toStdString();
    EXPECT_TRUE(written.contains("General/FileName=" + Paths().LibMacroDir + "/NUOVA.dwg"));

    // The CAD's answer: a new macro in the selected row's category; OK adds its row.
    SetPendingMacroID(QString());
    TAttr* chain = Chain({"100;50", "90;40", "130;60", "NUOVA"});
    bool opened = false;
    // Receives a copy of the editor's macro from inside the step, while the dialog is open, so
    // that the values can be checked after EditMacroDim has returned.
    TMacro seen;
    WhenModal<TFormMacroEdit>(
        [&seen](TFormMacroEdit& editor) {
          seen.Assign(editor.Macro());
          parttest::Screenshot(&editor, "upkeep_new_macro_editor");
          editor.ButtonOK->click();
        },
        &opened);
    QString id;
    EXPECT_TRUE(form.EditMacroDim(2, chain, id));
    EXPECT_TRUE(opened);
    EXPECT_FALSE(id.isEmpty());
    EXPECT_EQ(seen.NOM_MAC, "NUOVA");
    EXPECT_EQ(seen.NOM_CAT, "Motori");
    EXPECT_EQ(seen.SUB_CAT, "Diretti");
    // From the point (100, 50), A (90, 40) and B (130, 60): 130 - 100 = 30, 50 - 40 = 10, 130 - 90
    // = 40 and 60 - 40 = 20.
    EXPECT_DOUBLE_EQ(seen.DIM_HOR, 30);
    EXPECT_DOUBLE_EQ(seen.DIM_VER, 10);
    EXPECT_DOUBLE_EQ(seen.OFF_HOR, 40);
    EXPECT_DOUBLE_EQ(seen.OFF_VER, 20);
    EXPECT_TRUE(Rows(form).contains("    NUOVA")) << Rows(form).join("\n").toStdString();
    EXPECT_TRUE(HeaderRows(lib.dir).contains("NUOVA||Motori|Diretti")) << HeaderRows(lib.dir).join("\n").toStdString();
    parttest::Screenshot(&form, "upkeep_new_macro_row");

    // Other operations without a pending macro are ignored.
    EXPECT_FALSE(form.EditMacroDim(5, chain, id));
    // `id` still held the new macro's identifier from the call before, so an empty value here
    // shows that a refused call clears it.
    EXPECT_TRUE(id.isEmpty());
    TextListFree(chain);

    // A pending macro not in the tab: false, and the identifier cleared anyway.
    SetPendingMacroID("UNKNOWN");
    chain = Chain({"7;8"});
    EXPECT_FALSE(form.EditMacroDim(5, chain, id));
    EXPECT_TRUE(PendingMacroID().isEmpty());

    // A pending macro: operation 5 sets its point, the editor opens with it (no reload).
    SetPendingMacroID(lib.pump);
    WhenModal<TFormMacroEdit>([&seen](TFormMacroEdit& editor) {
      seen.Assign(editor.Macro());
      editor.ButtonOK->click();
    });
    EXPECT_TRUE(form.EditMacroDim(5, chain, id));
    EXPECT_EQ(id, lib.pump);
    EXPECT_DOUBLE_EQ(seen.POS_HOR, 7);
    EXPECT_DOUBLE_EQ(seen.POS_VER, 8);
    // The macro held by the tab's row has the new point itself, so the row needs no reload from
    // the tables.
    EXPECT_DOUBLE_EQ(form.Tree(0)->FindMacro(lib.pump)->POS_HOR, 7);
    TextListFree(chain);

    // The new sheet's variant asks the same way with operation 14.
    WhenModal<TFormMacroVariant>([](TFormMacroVariant& d) {
      d.ComboBoxNOM_VAR->setEditText("FOGLIO");
      d.ButtonOK->click();
    });
    form.ActionNewWithCurSheet->trigger();
    EXPECT_TRUE(qntest::iniReadByPython(ini).split(u'\n').contains("General/Operation=14"));
  }
  // Operation 2 keeps the drawing's selection: "_DRAGAPP" without the escapes that cancel
  // it, which the sheet's operation 14 sends first.
  const QStringList commands = cad.Commands(2).filter("COPYDATA");
  // Two messages, for operations 2 and 14: the name dialog that was cancelled sent none.
  ASSERT_EQ(commands.size(), 2) << commands.join("\n").toStdString();
  // The characters are two bytes each, low byte first, so 1b00 is one escape and 0d00 the return.
  // The compared text includes "bytes=", which makes an escape in front of the underscore fail the
  // first check.
  EXPECT_TRUE(commands[0].endsWith("bytes=5f0044005200410047004100500050000d000000")) << commands[0].toStdString();
  EXPECT_TRUE(commands[1].endsWith("bytes=1b001b005f0044005200410047004100500050000d000000")) << commands[1].toStdString();
  SetHandleDll(previous);
}

// The CAD reports through MacroUtils operation 5 to the modeless browser, which answers the
// new macro's identifier in the text.
TEST(MacroLibraryUpkeep, MacroUtilsHandsTheResultToTheModelessBrowser) {
  EXPECT_EQ(MacroUtils(0, 0, nullptr, 99, nullptr, nullptr), 0);  // the start-up, before the library's paths
  const TLibrary lib = MakeLibrary("upkeep_macroutils");
  // The services are a pointer shared by the process. They are set before the browser is opened
  // through MacroUtils, and reset to null at the end of the test.
  qn::macros::SetMacroServices(&LibraryMacroServices());
  // The buffer works both ways: it brings the CAD operation as digits, here "2", and takes back
  // the identifier of the macro.
  qn_attr_char text[PARTKIT_MACROUTILS_TEXT_CHARS] = {u'2'};
  TAttr* chain = Chain({"1;2", "0;0", "5;3", "DALCAD"});
  // Without a browser the text is left as it was; the same "2" serves the successful call below.
  EXPECT_EQ(MacroUtils(0, 0, nullptr, 5, text, &chain), 0) << "no browser open";
  ASSERT_EQ(MacroUtils(0, 55, nullptr, 1, nullptr, nullptr), 1);
  parttest::RunEvents(20);
  SetPendingMacroID(QString());
  WhenModal<TFormMacroEdit>([](TFormMacroEdit& editor) { editor.ButtonOK->click(); });
  EXPECT_EQ(MacroUtils(0, 0, nullptr, 5, text, &chain), 1);
  TMacro stored;
  ASSERT_TRUE(TMacroDatabase().LoadByName("DALCAD", 0, &stored, false));
  EXPECT_EQ(QString::fromUtf16(text), stored.CID_MAC);
  // The corner B.x less the point's x: 5 - 1 = 4.
  EXPECT_DOUBLE_EQ(stored.DIM_HOR, 4);
  // Not a number: operation -1, nothing pending, ignored.
  std::fill(std::begin(text), std::end(text), 0);
  // The buffer was zeroed first because it still held the identifier; now its whole text is "x".
  text[0] = u'x';
  EXPECT_EQ(MacroUtils(0, 0, nullptr, 5, text, &chain), 0);
  EXPECT_EQ(QString::fromUtf16(text), "");
  TextListFree(chain);
  CloseDll();
  qn::macros::SetMacroServices(nullptr);
}

// One form is used throughout, so each step starts from the rows and records the previous one
// left. The header table is read back after most changes to compare what is stored with what the
// tree shows.
TEST(MacroLibraryUpkeep, ChangesTogetherMoveRowsAndCopies) {
  const TLibrary lib = MakeLibrary("upkeep_modify");
  TOpenForm open;
  TFormMacroLibrary& form = open.form;
  // The category row stands for both its macros: the simple editor shows what they share.
  SelectRows(form, {"Motori"});
  // A field shows its value when all selected macros agree on it and "<Varie>" when they differ.
  // The name is disabled, since one name cannot go to several macros, and the member list is
  // hidden because these are no groups.
  WhenModal<TFormMacroEditSimple>([](TFormMacroEditSimple& editor) {
    EXPECT_EQ(editor.EditNOM_MAC->text(), "<Varie>");
    EXPECT_FALSE(editor.EditNOM_MAC->isEnabled());
    EXPECT_EQ(editor.EditDES_MAC->text(), "<Varie>");
    EXPECT_EQ(editor.ComboBoxNOM_CAT->currentText(), "Motori");
    EXPECT_EQ(editor.ComboBoxSUB_CAT->currentText(), "Diretti");
    EXPECT_FALSE(editor.ListView->isVisible());
    parttest::Screenshot(&editor, "upkeep_simple_multiple");
    editor.ButtonOK->click();
  });
  form.ActionModify->trigger();
  EXPECT_EQ(HeaderRows(lib.dir).filter("|Motori|").join(","),
            "MOTORE|Motore diretto|Motori|Diretti,POMPA|Pompa|Motori|Diretti")
      << "descriptions left at <Varie> stay";

  // An emptied description goes to both; a new sub-category moves both rows and the empty
  // sub-category row goes.
  SelectRows(form, {"Motori"});
  WhenModal<TFormMacroEditSimple>([](TFormMacroEditSimple& editor) {
    // An empty text differs from "<Varie>" and so counts as a value to store, whereas a field left
    // at "<Varie>" keeps each macro's own value.
    editor.EditDES_MAC->clear();
    editor.ComboBoxSUB_CAT->setEditText("Inversori");
    editor.ButtonOK->click();
  });
  form.ActionModify->trigger();
  EXPECT_EQ(HeaderRows(lib.dir).filter("|Motori|").join(","), "MOTORE||Motori|Inversori,POMPA||Motori|Inversori");
  EXPECT_EQ(Rows(form), (QStringList{"Luci", "  Spie", "    LUCE | Spia", "Motori", "  Inversori", "    MOTORE",
                                     "    POMPA"}));

  // A copy whose editor is cancelled leaves nothing; one confirmed adds a row and a record.
  SelectRows(form, {"LUCE"});
  WhenModal<TFormMacroEdit>([](TFormMacroEdit& editor) { editor.ButtonCancel->click(); });
  form.ActionDuplicate->trigger();
  // Three single macros in the tab and five header records, which include the two groups: the
  // cancelled copy is in neither.
  EXPECT_EQ(form.Tree(0)->MacroCount(), 3);
  EXPECT_EQ(HeaderRows(lib.dir).size(), 5);
  WhenModal<TFormMacroEdit>([](TFormMacroEdit& editor) {
    editor.EditNOM_MAC->setText("LUCE2");
    editor.ButtonOK->click();
  });
  form.ActionDuplicate->trigger();
  EXPECT_EQ(form.Tree(0)->MacroCount(), 4);
  EXPECT_TRUE(HeaderRows(lib.dir).contains("LUCE2|Spia|Luci|Spie"));

  // A renamed member macro makes the groups tab reload at its next showing.
  SelectRows(form, {"POMPA"});
  WhenModal<TFormMacroEdit>([](TFormMacroEdit& editor) {
    editor.EditNOM_MAC->setText("POMPA2");
    editor.ButtonOK->click();
  });
  form.ActionModify->trigger();
  // POMPA is a member of GRUPPO1, whose rows show the old name until they are read again. The flag
  // stays up until the groups tab is shown, and that showing clears it.
  EXPECT_TRUE(form.ForceTreeReset());
  form.TabSet->setCurrentIndex(1);
  parttest::RunEvents(10);
  EXPECT_FALSE(form.ForceTreeReset());
  // Renaming a macro in no group forces nothing.
  form.TabSet->setCurrentIndex(0);
  parttest::RunEvents(10);
  SelectRows(form, {"LUCE2"});
  WhenModal<TFormMacroEdit>([](TFormMacroEdit& editor) {
    // LUCE2 is a copy of LUCE and belongs to no group, so the groups tab has nothing outdated to
    // reload.
    editor.EditNOM_MAC->setText("LUCE3");
    editor.ButtonOK->click();
  });
  form.ActionModify->trigger();
  EXPECT_FALSE(form.ForceTreeReset());

  // A new group on the groups tab, in the selected group's category; a group alone is
  // changed in the simple editor too.
  form.TabSet->setCurrentIndex(1);
  parttest::RunEvents(10);
  SelectRows(form, {"GRUPPO2"});
  WhenModal<TFormMacroEditSimple>([](TFormMacroEditSimple& editor) {
    // For a group the same editor shows the member list, which stayed hidden for the single macros
    // above.
    EXPECT_TRUE(editor.ListView->isVisible());
    EXPECT_EQ(editor.ComboBoxNOM_CAT->currentText(), "Gruppi");
    editor.EditNOM_MAC->setText("NUOVO GRUPPO");
    editor.ButtonOK->click();
  });
  form.ActionNew->trigger();
  // The indent is one level: the group has a category and no sub-category, so its row hangs
  // directly under Gruppi.
  EXPECT_TRUE(Rows(form).contains("  NUOVO GRUPPO")) << Rows(form).join("\n").toStdString();
  SelectRows(form, {"NUOVO GRUPPO"});
  WhenModal<TFormMacroEditSimple>([](TFormMacroEditSimple& editor) {
    EXPECT_TRUE(editor.EditNOM_MAC->isEnabled());
    editor.EditDES_MAC->setText("Descritto");
    editor.ButtonOK->click();
  });
  form.ActionModify->trigger();
  EXPECT_TRUE(HeaderRows(lib.dir).contains("NUOVO GRUPPO|Descritto|Gruppi|"));
}

// Each deletion asks first, and asks again when selected macros are members of groups. The
// scripted boxes give the queued answers in order and record the texts shown; clear() between
// steps starts the count of boxes again.
TEST(MacroLibraryUpkeep, DeletionWithGroupMemberships) {
  const TLibrary lib = MakeLibrary("upkeep_delete");
  TOpenForm open;
  TFormMacroLibrary& form = open.form;
  win::ScriptedMessagePresenter boxes;

  // POMPA then MOTORE (in two groups): no to the membership question deletes nothing.
  SelectRows(form, {"MOTORE", "POMPA"});
  // The first answer confirms the deletion, the second refuses to remove the memberships. That
  // refusal must stop everything, including POMPA's deletion.
  boxes.queueAnswer(win::IDYES);
  boxes.queueAnswer(win::IDNO);
  form.ActionDelete->trigger();
  ASSERT_EQ(boxes.shown().size(), 2u);
  EXPECT_EQ(boxes.shown()[0].text, "Eliminare i macroblocchi selezionati [2]?");
  EXPECT_TRUE(boxes.shown()[1].text.startsWith("I macroblocchi selezionati per la cancellazione devono essere rimossi"));
  EXPECT_TRUE(boxes.shown()[1].text.endsWith("\nContinuare con la cancellazione dei macroblocchi selezionati?"));
  EXPECT_EQ(HeaderRows(lib.dir).size(), 5) << "nothing deleted";
  EXPECT_EQ(MemberRows(lib.dir, lib.motor), std::make_pair(2, 0));

  // Yes: the question once for both memberships, both member records deleted.
  boxes.clear();
  boxes.queueAnswer(win::IDYES);
  boxes.queueAnswer(win::IDYES);
  form.ActionDelete->trigger();
  EXPECT_EQ(boxes.shown().size(), 2u) << "the membership question asked once";
  // No live member record is left. MOTORE had one in each group, hence two deleted; POMPA was in
  // GRUPPO1 alone, hence one. The groups themselves stay, even without members.
  EXPECT_EQ(MemberRows(lib.dir, lib.motor), std::make_pair(0, 2));
  EXPECT_EQ(MemberRows(lib.dir, lib.pump), std::make_pair(0, 1));
  EXPECT_EQ(HeaderRows(lib.dir), (QStringList{"GRUPPO1||Gruppi|", "GRUPPO2||Gruppi|", "LUCE|Spia|Luci|Spie"}));
  EXPECT_EQ(Rows(form), (QStringList{"Luci", "  Spie", "    LUCE | Spia"})) << "the emptied rows went";
  EXPECT_TRUE(form.ForceTreeReset());
  parttest::Screenshot(&form, "upkeep_after_delete");

  // One macro: the question names it; refused, nothing goes.
  SelectRows(form, {"LUCE"});
  boxes.clear();
  boxes.queueAnswer(win::IDNO);
  form.ActionDelete->trigger();
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].text, "Eliminare il macroblocco \"LUCE\"?");
  EXPECT_EQ(form.Tree(0)->MacroCount(), 1);

  // The library cannot be written: the macro and its row stay, and the user is told.
  const QString table = lib.dir + "/Def040.dbf";
  // The member table is moved aside and a directory takes its name, so opening it as a file fails
  // and so does creating it. This makes the deletion fail after the user has confirmed it.
  ASSERT_TRUE(QFile::rename(table, table + ".away"));
  ASSERT_TRUE(QDir().mkdir(table));  // neither opens nor can be made anew
  boxes.clear();
  boxes.queueAnswer(win::IDYES);
  form.ActionDelete->trigger();
  ASSERT_EQ(boxes.shown().size(), 2u);
  EXPECT_TRUE(boxes.shown()[1].text.contains("\"LUCE\"")) << boxes.shown()[1].text.toStdString();
  EXPECT_EQ(form.Tree(0)->MacroCount(), 1);
  EXPECT_EQ(Rows(form), (QStringList{"Luci", "  Spie", "    LUCE | Spia"}));
  // The directory has to go first, because the table can get its name back only when that name is
  // free.
  QDir().rmdir(table);
  ASSERT_TRUE(QFile::rename(table + ".away", table));

  // The groups tab after the memberships went: reloaded, GRUPPO2 without members.
  form.TabSet->setCurrentIndex(1);
  parttest::RunEvents(10);
  SelectRows(form, {"GRUPPO2"});
  boxes.clear();
  boxes.queueAnswer(win::IDYES);
  form.ActionDelete->trigger();
  EXPECT_EQ(boxes.shown().front().text, "Eliminare il gruppo di macroblocchi \"GRUPPO2\"?");
  EXPECT_EQ(HeaderRows(lib.dir), (QStringList{"GRUPPO1||Gruppi|", "LUCE|Spia|Luci|Spie"}));
}

namespace {

// Stands in for the dialog that picks a macro to add: it returns the pick it was built with and
// reports it as confirmed, so no window opens.
struct FixedPicker : TMacroPicker {
  explicit FixedPicker(TMacroPick pick) : pick_(std::move(pick)) {}
  bool Pick(TMacroPick& pick) override {
    pick = pick_;
    return true;
  }
  TMacroPick pick_;
};

// One text per member from the first four columns: position, name, variant and repetitions. "2
// MOTORE V1 2" is the second member, repeated twice.
QStringList MemberTexts(const TFormMacroEditSimple& editor) {
  QStringList texts;
  for (int i = 0; i < editor.ListView->topLevelItemCount(); ++i) {
    const QTreeWidgetItem* item = editor.ListView->topLevelItem(i);
    texts << item->text(0) + " " + item->text(1) + " " + item->text(2) + " " + item->text(3);
  }
  return texts;
}

// Selects one member row in place of whatever was selected. A negative index leaves nothing
// selected, the state in which a new member goes to the end.
void SelectMemberAt(TFormMacroEditSimple& editor, int index) {
  editor.ListView->clearSelection();
  if (index >= 0) editor.ListView->topLevelItem(index)->setSelected(true);
}

}  // namespace

// Drives the group editor without the browser: members are added, removed, moved and changed, then
// the name checks run, and the group is saved and read back. The steps build on each other, so the
// member order after each one matters to the next.
TEST(MacroLibraryUpkeep, GroupEditorMembersAndNames) {
  const TLibrary lib = MakeLibrary("upkeep_group");
  win::ScriptedMessagePresenter boxes;
  TMacroDatabase database;
  TMacro group;
  ASSERT_TRUE(database.LoadByID(lib.group1, &group, true));
  TFormMacroEditSimple editor;
  // Each append asks this factory for a picker and owns the one it gets. The filter must ask for
  // TIP_MAC 0, which means that single macros are offered as members and groups are not.
  editor.PickerFactory = [&lib](QWidget*, const TMacroLibraryFilter& filter, bool) {
    EXPECT_EQ(filter.TIP_MAC, 0);
    return std::make_unique<FixedPicker>(TMacroPick{lib.lamp, "LUCE", "V1", "", 1});
  };
  editor.Load(group, false);
  editor.show();
  parttest::RunEvents(10);
  EXPECT_TRUE(editor.ListView->isVisible());
  EXPECT_TRUE(editor.ButtonHelp->isVisible());
  EXPECT_EQ(MemberTexts(editor), (QStringList{"1 MOTORE V1 1", "2 POMPA V1 1"}));
  EXPECT_FALSE(editor.ActionRemove->isEnabled()) << "nothing selected";

  editor.ActionAppend->trigger();  // none selected: last
  SelectMemberAt(editor, 0);
  editor.ActionAppend->trigger();  // before the first
  // The first append made LUCE number 3. The second went in front of MOTORE, and all positions
  // were counted anew from 1 to 4.
  EXPECT_EQ(MemberTexts(editor), (QStringList{"1 LUCE V1 1", "2 MOTORE V1 1", "3 POMPA V1 1", "4 LUCE V1 1"}));
  EXPECT_EQ(editor.SelectedMember()->IND_VAR, 1) << "the new member selected";

  // Index 2 is POMPA. With it gone the last LUCE moves from position 4 to 3.
  SelectMemberAt(editor, 2);
  editor.ActionRemove->trigger();
  EXPECT_EQ(MemberTexts(editor), (QStringList{"1 LUCE V1 1", "2 MOTORE V1 1", "3 LUCE V1 1"}));
  EXPECT_EQ(editor.SelectedMember()->NOM_SUB, "MOTORE") << "the one before is selected";
  SelectMemberAt(editor, 0);
  editor.ActionRemove->trigger();
  EXPECT_EQ(editor.SelectedMember()->NOM_SUB, "MOTORE") << "the first removed: the new first";

  // MOTORE is selected and now stands first, before LUCE. Minus leaves its count at 1, and plus
  // then makes it 2.
  editor.ActionMinus->trigger();
  EXPECT_EQ(editor.SelectedMember()->NUM_SUB, 1) << "never below 1";
  editor.ActionPlus->trigger();
  editor.ActionMaster->trigger();
  SelectMemberAt(editor, 1);
  editor.ActionMaster->trigger();
  // A list of the members in their order at this moment: MOTORE first, then LUCE, which took the
  // master mark from it. It is fetched again after the move and the dialog below, since the order
  // has changed by then.
  std::vector<TMacroData*> members = editor.Members();
  EXPECT_EQ(members[0]->MAS_TER, 0) << "one master only";
  EXPECT_EQ(members[1]->MAS_TER, 1);
  editor.ActionUp->trigger();
  EXPECT_EQ(MemberTexts(editor), (QStringList{"1 LUCE V1 1", "2 MOTORE V1 2"}));

  // The member dialog: MOTORE's second variant chosen.
  SelectMemberAt(editor, 1);
  // The two variants are V1 and V2, saved with MOTORE. Making it the master here must also take
  // the mark away from LUCE, which the checks after the dialog confirm.
  WhenModal<TFormMacroGroupItem>([](TFormMacroGroupItem& item) {
    EXPECT_EQ(item.ComboBoxVariant->count(), 2);
    EXPECT_EQ(item.ComboBoxVariant->currentText(), "V1");
    EXPECT_FALSE(item.ComboBoxProfile->isEnabled()) << "no profiles";
    EXPECT_EQ(item.SpinRepetitions->value(), 2);
    item.ComboBoxVariant->setCurrentIndex(1);
    item.CheckBoxMaster->setChecked(true);
    parttest::Screenshot(&item, "upkeep_group_member");
    item.ButtonOK->click();
  });
  editor.ActionModify->trigger();
  members = editor.Members();
  EXPECT_EQ(MemberTexts(editor), (QStringList{"1 LUCE V1 1", "2 MOTORE V2 2"}));
  EXPECT_EQ(members[1]->MAS_TER, 1);
  EXPECT_EQ(members[0]->MAS_TER, 0);
  parttest::Screenshot(&editor, "upkeep_group_editor");

  // The name checks: empty, then a name another group has.
  editor.EditNOM_MAC->setText("  ");
  // A name made of spaces alone counts as empty. Both refused names leave the editor open, so the
  // user can type another.
  editor.ButtonOK->click();
  editor.EditNOM_MAC->setText("GRUPPO2");
  editor.ButtonOK->click();
  ASSERT_EQ(boxes.shown().size(), 2u);
  EXPECT_EQ(boxes.shown()[0].text, "Assegnare un nome non vuoto.");
  EXPECT_EQ(boxes.shown()[1].text, "Nome già presente in libreria. Assegnare un nuovo nome.");
  EXPECT_TRUE(editor.isVisible());
  // The group's own stored name does not count as a duplicate while the group itself is being
  // edited.
  editor.EditNOM_MAC->setText("GRUPPO1");
  editor.ButtonOK->click();
  EXPECT_EQ(editor.result(), QDialog::Accepted) << "its own name is accepted";
  // The test calls Save itself once the dialog is accepted, then loads the group by its identifier
  // to compare the stored members and their order.
  ASSERT_TRUE(editor.Save(group, true));
  TMacro stored;
  ASSERT_TRUE(database.LoadByID(lib.group1, &stored, true));
  QStringList order;
  for (const auto& [key, member] : stored.CompileIndexedDataList(mdtGroupMember))
    order << member->NOM_SUB + "/" + member->NOM_VAR + "/" + QString::number(member->NUM_SUB);
  EXPECT_EQ(order, (QStringList{"LUCE/V1/1", "MOTORE/V2/2"}));

  // A copy is a new group with the same members, under a new name only.
  TFormMacroEditSimple copyEditor;
  // Loaded as a copy, the editor refuses even GRUPPO1: the copy is to be a group of its own, so
  // the original's name is already taken.
  copyEditor.Load(stored, true);
  copyEditor.show();
  copyEditor.ButtonOK->click();
  EXPECT_EQ(boxes.shown().back().text, "Nome già presente in libreria. Assegnare un nuovo nome.");
  copyEditor.EditNOM_MAC->setText("COPIA");
  copyEditor.ButtonOK->click();
  TMacro copy;
  ASSERT_TRUE(copyEditor.Save(copy, true));
  EXPECT_NE(copy.CID_MAC, lib.group1);
  TMacro copied;
  // The second argument is the TIP_MAC to search, 1 for groups; the members are loaded too, to
  // count them.
  ASSERT_TRUE(database.LoadByName("COPIA", 1, &copied, true));
  EXPECT_EQ(copied.GetCount(mdtGroupMember), 2);
}

// Checks what the member dialog preselects when the stored variant or profile does or does not
// exist in the macro. Load is followed directly by Save, without showing the dialog, so the member
// gets exactly what Load chose.
TEST(MacroLibraryUpkeep, MemberDialogVariantAndProfileChoice) {
  const TLibrary lib = MakeLibrary("upkeep_member");
  TMacroDatabase database;
  TMacro macro;
  ASSERT_TRUE(database.LoadByID(lib.motor, &macro, true));
  // Two profiles are marked as default, P2 and P3. The cases below expect P3, so the later of the
  // two wins.
  for (const auto& [id, isDefault] : {std::pair{"P1", 0}, {"P2", 1}, {"P3", 1}, {"P4", 0}})
    macro.AddData(mdtProfile, id)->MAS_TER = isDefault;
  ASSERT_TRUE(database.Save(&macro));
  struct TCase {
    QString cid, variant, profile;
    QString wantVariant, wantProfile;
  };
  // A known variant and profile are kept. The unknown variant ZZ falls back to V1, and an empty or
  // unknown profile to the default P3. When the macro itself is not found there is nothing to
  // choose from, and both come back empty.
  for (const TCase& c : {TCase{lib.motor, "V2", "P1", "V2", "P1"}, TCase{lib.motor, "ZZ", "", "V1", "P3"},
                         TCase{lib.motor, "V1", "GONE", "V1", "P3"}, TCase{"NOT THERE", "V1", "P1", "", ""}}) {
    SCOPED_TRACE(c.variant.toStdString() + " " + c.profile.toStdString());
    TMacroData member;
    member.CID_SUB = c.cid;
    member.NOM_VAR = c.variant;
    member.PRF_SUB = c.profile;
    // Zero repetitions are shown as 1, and Save writes that 1 back into the member.
    member.NUM_SUB = 0;
    TFormMacroGroupItem dialog;
    dialog.Load(database, member);
    EXPECT_EQ(dialog.SpinRepetitions->value(), 1) << "below 1 shows 1";
    dialog.Save(member);
    EXPECT_EQ(member.NOM_VAR, c.wantVariant);
    EXPECT_EQ(member.PRF_SUB, c.wantProfile);
    EXPECT_EQ(member.NUM_SUB, 1);
  }
  // Without a default profile the first is taken.
  TMacro plain;
  ASSERT_TRUE(database.LoadByID(lib.pump, &plain, true));
  // Q2 is added before Q1, so that taking the first one added would give a different result from
  // taking the first by sort key.
  plain.AddData(mdtProfile, "Q2");
  plain.AddData(mdtProfile, "Q1");
  ASSERT_TRUE(database.Save(&plain));
  TMacroData member;
  member.CID_SUB = lib.pump;
  TFormMacroGroupItem dialog;
  dialog.Load(database, member);
  dialog.Save(member);
  EXPECT_EQ(member.PRF_SUB, "Q1") << "the first in sort-key order";
}
