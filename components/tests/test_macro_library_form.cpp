// The library browser on a real library: tabs and settings, selection and variants, the
// action states, letter keys, insertion into the CAD (by the action and by a drop), groups,
// the picker with its quantity and sub-type boxes, and the exports that show it.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QPushButton>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>
#include <cstddef>
#include <cstring>

#include "common/cad/drag_ini.h"
#include "common/forms/modal_script.h"
#include "common/forms/owner_window.h"
#include "common/paths/path_table.h"
#include "common/settings/registry_routines.h"
#include "components/entry/color_theme.h"
#include "components/entry/kept_forms.h"
#include "components/macros/library_quick_search.h"
#include "components/macros/macro_builder.h"
#include "components/macros/macro_database.h"
#include "components/macros/macro_group_draw.h"
#include "components/macros/macro_library_form.h"
#include "components/macros/macro_library_services.h"
#include "components/macros/macro_picker.h"
#include "components/macros/macro_plant_type_menu.h"
#include "components/macros/macro_services.h"
#include "qn_unanswered_modal.h"
#include "components/macros/sheet_library_import.h"
#include "components_test_helpers.h"
#include "controls/cedit_updown.h"
#include "controls/qn_list_view.h"
#include "partkit.h"
#include "platform/win/message_presenter.h"
#include "qn_test_env.h"
#include "tables/project/db_fields.h"
#include "tables/project/db_open.h"

using namespace qn;
using namespace qn::macrolib;

namespace {

// The modeless and the docked browser keep their settings under General. The picker has the Modal
// key, which is read here to show that an imposed type leaves the tab unwritten.
const QString kGeneral = MacroLibraryRegKeyBase() + "\\General";
const QString kModal = MacroLibraryRegKeyBase() + "\\Modal";

// The ids are those given by Save. The folder is kept because a test that closes and restarts the
// module has to point the paths to it again.
struct TLibrary {
  QString dir;
  QString motor, lamp, plc, group, emptyGroup;
};

// The library's folders (an export's start-up derives the paths again).
void UseLibrary(const QString& dir) { parttest::UseMacroLibraryFolders(dir); }

// The category and the sub-category become the parent rows of the macro in the browser's tree.
// With both empty the macro stands at the top level, as LUCE does.
QString SaveMacro(TMacroDatabase& database, const QString& name, const QString& cat, const QString& sub,
                  const QStringList& variants, int tipImp = 0, int subImp = 0) {
  TMacro macro;
  macro.NOM_MAC = name;
  macro.DES_MAC = "Descrizione " + name;
  macro.NOM_CAT = cat;
  macro.SUB_CAT = sub;
  macro.TIP_MAC = 0;
  macro.TIP_IMP = tipImp;
  macro.SUB_IMP = subImp;
  for (const QString& variant : variants) macro.AddData(mdtVariant, variant);
  EXPECT_TRUE(database.Save(&macro));
  return macro.CID_MAC;
}

// A fresh library: three macros (one of plant type 2), a group of two, a group without members.
TLibrary MakeLibrary(const char* folder) {
  TLibrary lib;
  lib.dir = qntest::freshDir(folder);
  UseLibrary(lib.dir);
  TMacroDatabase database;
  // The three variants tell the sort orders apart: as stored V10, V2, Base; as plain text Base,
  // V10, V2; in natural order Base, V2, V10.
  lib.motor = SaveMacro(database, "MOTORE", "Motori", "Diretti", {"V10", "V2", "Base"});
  lib.lamp = SaveMacro(database, "LUCE", "", "", {"L1"});
  lib.plc = SaveMacro(database, "CELLA", "MT", "", {"C1"}, 2, 3);
  TMacro group;
  group.NOM_MAC = "GRUPPO";
  group.TIP_MAC = 1;
  // Members refer to macros by id, so the macros must have been saved before the group is built.
  for (const auto& [id, name, order] : {std::tuple{lib.motor, "MOTORE", 1}, std::tuple{lib.lamp, "LUCE", 2}}) {
    TMacroData* member = group.AddData(mdtGroupMember, "V1");
    member->IND_VAR = order;
    member->CID_SUB = id;
    member->NOM_SUB = name;
    member->NUM_SUB = 1;
  }
  EXPECT_TRUE(database.Save(&group));
  lib.group = group.CID_MAC;
  TMacro empty;
  empty.NOM_MAC = "VUOTO";
  empty.TIP_MAC = 1;
  EXPECT_TRUE(database.Save(&empty));
  lib.emptyGroup = empty.CID_MAC;
  return lib;
}

// Gives the visible rows as text, indented by two blanks for each level, so one list comparison
// checks order and nesting together. MOTORE below Motori and Diretti is at level 2 and reads "
// MOTORE".
QStringList Rows(TFormMacroLibrary& form) {
  QStringList rows;
  TTreeLV& tree = form.Tree(form.CurrentTab())->Tree();
  for (int r = 0; r < form.QnListView->Count(); ++r) {
    TTreeLVItem* node = tree.GetTreeLVItem(form.QnListView->Item(r));
    rows << QString(node->GetLevel() * 2, u' ') + node->GetTexts(0);
  }
  return rows;
}

// Compares the first column without the indentation that Rows adds. The old selection is cleared
// first, so a text that matches no row leaves nothing selected. The events are then run so that
// the form has reacted before the caller looks at it.
void SelectRow(TFormMacroLibrary& form, const QString& text) {
  TTreeLV& tree = form.Tree(form.CurrentTab())->Tree();
  form.QnListView->ClearSelection();
  for (int r = 0; r < form.QnListView->Count(); ++r)
    if (tree.GetTreeLVItem(form.QnListView->Item(r))->GetTexts(0) == text) form.QnListView->Item(r)->SetSelected(true);
  parttest::RunEvents(5);
}

QStringList ComboItems(const QComboBox* box) {
  QStringList items;
  for (int i = 0; i < box->count(); ++i) items << box->itemText(i);
  return items;
}

// Runs `step` on the modal dialog once it is up.
void WhenModal(std::function<void(TFormMacroLibrary&)> step) {
  // The dialog blocks its caller, so the step has to be set before the call that opens it. The
  // cast is unchecked: use this where the next QDialog is the library form. Each step in these
  // tests ends by closing the form, by OK, Cancel or a double-click, which lets the blocked call
  // return.
  qn::OnNextModal([step = std::move(step)](QWidget* modal) { step(*static_cast<TFormMacroLibrary*>(modal)); },
                  [](QWidget* modal) { return qobject_cast<QDialog*>(modal) != nullptr; });
}

// Installs the library's services for the life of a test. As the destructor takes them out, this
// also happens when an ASSERT leaves the test early. It sets null and doesn't bring back services
// installed before.
class Services {
 public:
  Services() { qn::macros::SetMacroServices(&LibraryMacroServices()); }
  ~Services() { qn::macros::SetMacroServices(nullptr); }
};

}  // namespace

TEST(MacroLibraryForm, TabsSelectionVariantsAndSettings) {
  const TLibrary lib = MakeLibrary("library_form_tabs");
  // There are two tabs, 0 and 1, so 5 lies past the end. It must be stored before the form is
  // made, which reads it on opening.
  RegWriteInt(kGeneral, "TabSetIndex", 5);
  {
    TFormMacroLibrary form;
    form.Init(0, false, -1, false);
    form.resize(460, 520);
    form.show();
    parttest::RunEvents(20);
    EXPECT_EQ(form.windowTitle(), "Libreria macroblocchi");
    EXPECT_EQ(form.CurrentTab(), 1) << "a stored tab beyond the last opens the last";
    EXPECT_EQ(Rows(form), (QStringList{"GRUPPO", "VUOTO"}));
    EXPECT_FALSE(form.PanelBottom->isVisible()) << "no variant box for groups";
    EXPECT_TRUE(form.TBNewGroup->isVisible());
    EXPECT_FALSE(form.TBNew->isVisible());
    EXPECT_FALSE(form.ActionFindEx->isEnabled());

    form.TabSet->setCurrentIndex(0);
    parttest::RunEvents(10);
    EXPECT_EQ(form.CurrentTab(), 0);
    // LUCE has no category and stands beside the categories. MT comes before Motori, an order that
    // a sort ignoring case would reverse.
    EXPECT_EQ(Rows(form), (QStringList{"LUCE", "MT", "  CELLA", "Motori", "  Diretti", "    MOTORE"}));
    EXPECT_TRUE(form.PanelBottom->isVisible());
    EXPECT_EQ(form.ComboBoxVariants->width(), form.PanelDwg->width()) << "as wide as the preview";
    EXPECT_FALSE(form.ComboBoxVariants->isEnabled()) << "nothing selected: an empty variant box";

    SelectRow(form, "MOTORE");
    EXPECT_EQ(ComboItems(form.ComboBoxVariants), (QStringList{"Base", "V2", "V10"})) << "natural order";
    EXPECT_EQ(form.ComboBoxVariants->currentText(), "Base");
    QString id, name, variant, profile;
    ASSERT_TRUE(form.GetSelected(id, name, variant, profile));
    EXPECT_EQ(id, lib.motor);
    EXPECT_EQ(variant, "Base");
    EXPECT_TRUE(form.ActionDrawVariant->isEnabled());
    EXPECT_TRUE(form.ActionModify->isEnabled());
    EXPECT_FALSE(form.ActionInsert->isVisible()) << "OK only in a picker";

    // A category row gives a null selection, yet some actions stay enabled because they work on
    // the macros below it.
    SelectRow(form, "Motori");
    EXPECT_EQ(form.GetSelected(), nullptr);
    EXPECT_FALSE(form.ActionDuplicate->isEnabled()) << "a category row is no macro";
    EXPECT_TRUE(form.ActionModify->isEnabled()) << "but collects the macros below it";
    EXPECT_FALSE(form.ComboBoxVariants->isEnabled());

    // A letter typed in the list opens the quick search with it.
    EXPECT_EQ(form.PanelTB->height(), 2) << "no field: a strip";
    // The key event goes straight to the list, so the test passes through the list's own key
    // handling and doesn't depend on which window the desktop has made active.
    form.QnListView->setFocus();
    QKeyEvent key(QEvent::KeyPress, Qt::Key_M, Qt::NoModifier, "m");
    QApplication::sendEvent(form.QnListView, &key);
    EXPECT_TRUE(form.ActionFind->isChecked());
    EXPECT_TRUE(form.QuickSearch()->Shown());
    EXPECT_EQ(form.QuickSearch()->FindEdit()->text(), "m");
    EXPECT_EQ(form.ActionFind->toolTip(), "Nascondi ricerca");
    parttest::RunEvents(5);
    const QRect field = form.QuickSearch()->FindEdit()->geometry();
    EXPECT_EQ(field.topLeft(), QPoint(8, 8));
    // The field keeps 8 pixels free on each side, 16 in all, and the panel grows by the same
    // amount around its height.
    EXPECT_EQ(field.width(), form.PanelTB->width() - 16);
    EXPECT_EQ(form.PanelTB->height(), field.height() + 16);
    form.TabSet->setCurrentIndex(1);
    parttest::RunEvents(10);
    EXPECT_FALSE(form.QuickSearch()->Shown()) << "a tab change hides the search";
    form.TabSet->setCurrentIndex(0);
    parttest::RunEvents(10);

    SelectRow(form, "MOTORE");
    const int columns = form.QnListView->Column(0)->Width() + form.QnListView->Column(1)->Width();
    EXPECT_NEAR(columns, form.QnListView->viewport()->width() - 2, 2) << "the last column fills the list";
    const QString shot = parttest::Screenshot(&form, "library_form_modeless");
    const QImage image(shot);
    ASSERT_FALSE(image.isNull());
    // The selected row is drawn in the selection colour, unlike the window's background.
    const QRect row = form.QnListView->visualRect(form.QnListView->model()->index(5, 0));
    const QPoint at = form.QnListView->viewport()->mapTo(&form, row.center());
    EXPECT_NE(image.pixelColor(at), image.pixelColor(form.width() - 3, form.TabSet->y() - 3));
  }
  // The plant-type menu drawn rich: every type checked under mask 0, each check in the band.
  {
    TFormMacroLibrary form;
    form.Init(0, false, -1, false);
    form.show();
    form.PlantTypeMenu->popup(form.mapToGlobal(QPoint(10, 10)));
    parttest::RunEvents(30);
    const QImage menu(parttest::Screenshot(form.PlantTypeMenu, "library_form_plant_types"));
    ASSERT_FALSE(menu.isNull());
    ASSERT_EQ(form.PlantTypeMenu->actions().size(), 5);
    for (QAction* item : form.PlantTypeMenu->actions()) {
      const QRect place = form.PlantTypeMenu->actionGeometry(item);
      EXPECT_EQ(menu.pixel(place.left() + 24, place.top() + 1), qRgb(222, 222, 222)) << item->text().toStdString();
      // Looks for the darkest pixel in a square of 16 by 16 at the left of the item. A check mark
      // is present if something there is darker than 120, whatever its exact shape.
      int darkest = 255;
      for (int y = place.top() + 2; y < place.top() + 18; ++y)
        for (int x = place.left() + 4; x < place.left() + 20; ++x) darkest = std::min(darkest, qGray(menu.pixel(x, y)));
      EXPECT_LT(darkest, 120) << "checked: " << item->text().toStdString();
    }
    form.PlantTypeMenu->hide();
  }
  // The forms above are destroyed by now and have stored their settings. -7 is the answer for a
  // missing value, so reading 0 proves that the value was written.
  EXPECT_EQ(RegReadInt(kGeneral, "TabSetIndex", -7, false), 0) << "the last tab is kept";
  EXPECT_EQ(RegReadInt(kGeneral, "NewAct", -7, false), 0);
  EXPECT_EQ(RegReadInt(kGeneral, "TIP_IMP_Mask", -7, false), 0);

  // Written after the earlier forms are gone, as they would otherwise store their own values over
  // these.
  RegWriteInt(kGeneral, "TabSetIndex", -1);
  RegWriteInt(kGeneral, "NewAct", 1);
  TFormMacroLibrary form;
  form.Init(0, false, -1, false);
  form.show();
  parttest::RunEvents(10);
  EXPECT_EQ(form.CurrentTab(), 0) << "a negative stored tab opens the first";
  // The stored NewAct of 1 selects which action the button for a new macro runs by default.
  EXPECT_EQ(form.TBNew->defaultAction(), form.ActionNewSimple);
}

TEST(MacroLibraryForm, InsertByActionDropAndGroup) {
  const TLibrary lib = MakeLibrary("library_form_insert");
  parttest::TCadHostProcess cad;
  ASSERT_NE(cad.Window(), 0u);
  // The owner handle is global to the module. It is put back at the end so that later tests don't
  // send commands to a host that has ended.
  const win::WindowId previous = HandleDll();
  SetHandleDll(cad.Window());
  // Declared outside the form's block so that both widgets outlive the form. Neither is shown: one
  // lends its handle, and both serve as drop targets.
  QWidget cadDocument;  // the CAD document window the browser was given
  cadDocument.resize(200, 200);
  QWidget elsewhere;
  {
    TFormMacroLibrary form;
    form.Init(HandleOfWidget(&cadDocument), false, -1, false);
    form.show();
    parttest::RunEvents(10);
    SelectRow(form, "MOTORE");
    // The box is in natural order, Base, V2, V10, so index 1 is V2, the drawing expected in the
    // file below.
    form.ComboBoxVariants->setCurrentIndex(1);
    const QString ini = DragIniFileName();
    form.ActionDrawVariant->trigger();
    const QString written = qntest::iniReadByPython(ini);
    for (const QString& line : {QString("General/Action=MacroLibrary"), QString("General/Operation=3"),
                                "General/FileName=" + Paths().LibMacroDir + "/V2.dwg"})
      EXPECT_TRUE(written.split(u'\n').contains(line)) << line.toStdString() << "\n" << written.toStdString();

    // A drag over the list or the CAD document may drop; elsewhere not; only the CAD
    // document's drop inserts.
    form.ListDragDrop(0, form.QnListView->viewport());
    EXPECT_EQ(form.DragCursor(), Qt::DragMoveCursor);
    form.ListDragDrop(0, &elsewhere);
    EXPECT_EQ(form.DragCursor(), Qt::ForbiddenCursor);
    // The file from the first insertion has to go, since its mere existence is the sign of a new
    // one.
    QFile::remove(ini);
    form.ListDragDrop(1, &elsewhere);
    EXPECT_FALSE(QFile::exists(ini)) << "a drop elsewhere inserts nothing";
    form.ListDragDrop(1, &cadDocument);
    EXPECT_TRUE(qntest::iniReadByPython(ini).split(u'\n').contains("General/Operation=3")) << "dropped on the CAD document";
    EXPECT_EQ(form.DragCursor(), Qt::ArrowCursor);

    // The groups tab: the group's build by operation 12.
    form.TabSet->setCurrentIndex(1);
    parttest::RunEvents(10);
    SelectRow(form, "GRUPPO");
    // The same action that inserted a single variant starts a build of several steps here. The
    // build stays current after the call, as it waits for the CAD.
    form.ActionDrawVariant->trigger();
    TMacroBuilder* running = CurrentMacroBuilder();
    ASSERT_NE(running, nullptr);
    EXPECT_EQ(running->Operation(), 12);
    EXPECT_TRUE(qntest::iniReadByPython(ini).split(u'\n').contains("General/Operation=12"));

    // The drawing-wide commands of the utilities menu.
    for (QAction* action : {form.ActionViewVisibility, form.ActionSelectable, form.ActionNoSelectable,
                            form.ActionMakeGroups})
      action->trigger();

    // The library folder opens through the desktop's opener, the path one argument whatever
    // it holds.
    const QString bin = qntest::freshDir("library_form_opener");
    const QString opened = bin + "/opened";
    // Stands in for the desktop's opener: it writes the number of its arguments and the first one
    // to a file. "1|" and the whole folder name therefore mean that the path arrived in one piece.
    qntest::writeFile(bin + "/xdg-open", ("#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > '" + opened + "'\n").toUtf8());
    QFile::setPermissions(bin + "/xdg-open", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qn::TPathTable paths = qn::Paths();
    // The name holds blanks, a semicolon and quotes. Passed through a shell it would be split and
    // the touch would run, leaving the file that is checked for below.
    paths.LibMacroDir = bin + "/Lib Macro; touch '" + bin + "/pwned'";
    qn::SetPaths(paths);
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", (bin + ":").toUtf8() + path);
    form.ActionOpenLibPath->trigger();
    qputenv("PATH", path);
    // The opener is a process of its own and may finish after the trigger has returned, so the
    // file is waited for, up to 200 rounds.
    for (int i = 0; i < 200 && !QFile::exists(opened); ++i) parttest::RunEvents(20);
    EXPECT_EQ(QString::fromUtf8(qntest::readFile(opened)), "1|" + paths.LibMacroDir);
    EXPECT_FALSE(QFile::exists(bin + "/pwned"));
  }
  // The browser is gone before the CAD finished; the module's close ends the build.
  ASSERT_NE(CurrentMacroBuilder(), nullptr);
  FreeMacroGroupBuild();
  EXPECT_EQ(CurrentMacroBuilder(), nullptr);
  // Seven commands are expected: three insertions, by the action, the drop and the group, and the
  // four of the utilities menu.
  const QStringList commands = cad.Commands(7);
  EXPECT_GE(commands.filter("_DRAGCMD").size(), 3) << commands.join("\n").toStdString();
  for (const char* command : {"_MACROVIS", "_MACROGRP _Y", "_MACROGRP _N", "_MAKEMACROGRP"})
    EXPECT_EQ(commands.filter(command).size(), 1) << command << "\n" << commands.join("\n").toStdString();
  SetHandleDll(previous);
}

TEST(MacroLibraryForm, PickerQuantitySubTypeAndKeptList) {
  const TLibrary lib = MakeLibrary("library_form_picker");
  TMacroLibraryFilter filter;
  filter.Reset();
  // Both types are imposed: the macro type hides the tabs, and plant type 2 narrows the list to
  // CELLA and brings up the box of sub-types.
  filter.TIP_MAC = 0;
  filter.TIP_IMP = 2;
  std::unique_ptr<TMacroPicker> picker = NewLibraryMacroPicker(nullptr, filter, true);
  TMacroPick pick;
  WhenModal([](TFormMacroLibrary& form) {
    EXPECT_FALSE(form.TabSet->isVisible()) << "an imposed type hides the tabs";
    EXPECT_TRUE(form.PanelSubImp->isVisible());
    EXPECT_EQ(ComboItems(form.ComboBoxSubImp),
              (QStringList{"<Non specificato>", "Unità generica", "Unità con sezionatore linea",
                           "Unità con sezionatore linea e interrutore", "Unità con fusibili",
                           "Unità con sezionatore linea e fusibili"}));
    EXPECT_TRUE(form.CEditUDQty->isVisible());
    EXPECT_FALSE(form.ActionNew->isVisible());
    EXPECT_EQ(Rows(form), (QStringList{"MT", "  CELLA"})) << "plant type 2 only";
    // The first entry stands for no sub-type, so the index is the sub-type plus one: index 1
    // filters for 0, and index 4 further down for 3, which is what CELLA has.
    form.ComboBoxSubImp->setCurrentIndex(1);  // sub-type 0: the cell is of sub-type 3
    EXPECT_EQ(form.Filter().SUB_IMP, 0);
    // The category MT goes with its last macro; no empty parent row stays behind.
    EXPECT_TRUE(Rows(form).isEmpty());
    form.ComboBoxSubImp->setCurrentIndex(4);
    EXPECT_EQ(Rows(form), (QStringList{"MT", "  CELLA"}));
    EXPECT_FALSE(form.ButtonOK->isEnabled()) << "nothing chosen yet";
    SelectRow(form, "CELLA");
    EXPECT_TRUE(form.ButtonOK->isEnabled());
    form.CEditUDQty->SetValue(250);
    EXPECT_EQ(form.CEditUDQty->IntValue(), 100) << "at most 100";
    // Replaces the capped 100 and is the quantity that Pick must hand back.
    form.CEditUDQty->SetValue(3);
    // The variant box leaves the quantity box its width and 16 pixels; 4 between them.
    const QRect dwg = form.PanelDwg->geometry(), combo = form.ComboBoxVariants->geometry(),
                qty = form.CEditUDQty->geometry();
    EXPECT_EQ(dwg.left(), 4);
    // QRect::right() is the last pixel inside, one less than left plus width. A margin of 4 thus
    // ends at width - 5, and for the same reason 1 is added to combo.right() below before the gap
    // of 4.
    EXPECT_EQ(dwg.right(), form.PanelBottom->width() - 5);
    EXPECT_EQ(combo.left(), dwg.left());
    EXPECT_EQ(combo.width(), dwg.width() - qty.width() - 16);
    EXPECT_EQ(qty.left(), combo.right() + 1 + 4);
    parttest::Screenshot(&form, "library_form_picker");
    form.ButtonOK->click();
  });
  // This blocks until the step above has clicked OK, so the checks inside the step have run before
  // those that follow.
  ASSERT_TRUE(picker->Pick(pick));
  EXPECT_EQ(pick.MacroID, lib.plc);
  EXPECT_EQ(pick.MacroName, "CELLA");
  EXPECT_EQ(pick.VariantName, "C1");
  EXPECT_EQ(pick.Quantity, 3);

  // The kept picker shows its list and selection again; a double-click picks, "Annulla"
  // gives nothing.
  WhenModal([](TFormMacroLibrary& form) {
    EXPECT_EQ(form.GetSelected()->NOM_MAC, "CELLA");
    // Calls the list's double-click handler directly, which accepts the row without the OK button.
    form.QnListView->OnDblClick(form.QnListView);
  });
  EXPECT_TRUE(picker->Pick(pick));
  WhenModal([](TFormMacroLibrary& form) { form.ButtonCancel->click(); });
  EXPECT_FALSE(picker->Pick(pick));
  // Destroys the picker and its kept form first, so that anything it stores on closing is in the
  // registry before the check.
  picker.reset();
  EXPECT_EQ(RegReadInt(kModal, "TabSetIndex", -7, false), -7) << "an imposed type never writes the tab";
}

TEST(MacroLibraryForm, ThePickerWithNobodyToAnswerPicksNothing) {
  MakeLibrary("library_form_unanswered");
  TMacroLibraryFilter filter;
  filter.Reset();
  std::unique_ptr<TMacroPicker> picker = NewLibraryMacroPicker(nullptr, filter, true);
  TMacroPick pick;
  // No step is set for the dialog. Two things are checked: Pick returns false, and the wrapper
  // reports that nothing was left waiting for an answer.
  EXPECT_FALSE(qntest::WaitedForAnAnswer([&] { EXPECT_FALSE(picker->Pick(pick)); }));
}

TEST(MacroLibraryForm, ExportsShowTheFourWaysOfUse) {
  // Must stay ahead of MakeLibrary: the start-up sets the paths itself and would replace the
  // folders of the test library.
  EXPECT_EQ(MacroUtils(0, 0, nullptr, 99, nullptr, nullptr), 0);  // the start-up, before the library's paths
  const TLibrary lib = MakeLibrary("library_form_exports");
  Services services;
  QWidget host;
  host.resize(500, 600);
  host.show();
  const win::WindowId hostHandle = HandleOfWidget(&host);

  // The picker of QnSelectMacro, the record filled at its byte offsets as a C caller does.
  alignas(8) unsigned char record[1552];
  // Zeroing ends every text, so the device list that is not filled in below reads as empty.
  std::memset(record, 0, sizeof record);
  // The first 16 bytes: macro type 0, any plant type, any sub-type, and a minimum of 0 references.
  const int32_t types[4] = {0, -1, -1, 0};
  std::memcpy(record, types, sizeof types);
  // 16 + 1024 = 1040 is NOM_VAR_selected and 16 + 512 = 528 is CID_MAC_selected. Both copies
  // include the terminator: sizeof counts it in the literal, and the + 1 adds it for the id, at
  // two bytes a unit.
  std::memcpy(record + 16 + 1024, u"l1", sizeof(u"l1"));
  const QString lampId = lib.lamp;
  std::memcpy(record + 16 + 512, lampId.utf16(), size_t(lampId.size() + 1) * 2);
  qn_attr_char id[PARTKIT_MACRO_PICK_CHARS], variant[PARTKIT_MACRO_PICK_CHARS];
  // The caller's window owns the picker, and the owner set before is back after the call.
  const win::HWND earlierOwner = 0x77;
  qn::SetHandleDll(earlierOwner);
  WhenModal([hostHandle](TFormMacroLibrary& form) {
    EXPECT_EQ(qn::HandleDll(), win::HWND(hostHandle));
    EXPECT_EQ(form.GetSelected()->NOM_MAC, "LUCE") << "the macro of the filter selected at loading";
    EXPECT_EQ(form.ComboBoxVariants->currentText(), "L1") << "its variant, case ignored";
    parttest::Screenshot(&form, "library_form_select_macro");
    form.ButtonOK->click();
  });
  ASSERT_EQ(QnSelectMacro(hostHandle, reinterpret_cast<TMacroLibraryFilterRec*>(record), id, variant), 1);
  EXPECT_EQ(qn::HandleDll(), earlierOwner);
  EXPECT_EQ(QString::fromUtf16(id), lib.lamp);
  EXPECT_EQ(QString::fromUtf16(variant), "L1");
  // The export writes into the caller's record as well: SUB_IMP went in as -1 and comes back as 0,
  // the sub-type of LUCE.
  int32_t subImp = -7;
  std::memcpy(&subImp, record + offsetof(TMacroLibraryFilterRec, SUB_IMP), 4);
  EXPECT_EQ(subImp, 0) << "the chosen macro's SUB_IMP";
  WhenModal([](TFormMacroLibrary& form) { form.ButtonCancel->click(); });
  // A null filter is accepted, and a cancelled picker gives 0 where a choice gave 1.
  EXPECT_EQ(QnSelectMacro(hostHandle, nullptr, id, variant), 0);

  // QnInsertMacroGroup: the picker on groups; the build outlives it.
  WhenModal([](TFormMacroLibrary& form) {
    EXPECT_FALSE(form.TabSet->isVisible());
    SelectRow(form, "VUOTO");
    EXPECT_FALSE(form.ButtonOK->isEnabled()) << "a group without members";
    SelectRow(form, "GRUPPO");
    parttest::Screenshot(&form, "library_form_insert_group");
    form.ButtonOK->click();
  });
  // The result is 0 even though a group was chosen, so the running build is what shows that the
  // choice took effect.
  EXPECT_EQ(QnInsertMacroGroup(hostHandle, u"K1", u"+A", u"=F"), 0);
  ASSERT_NE(CurrentMacroBuilder(), nullptr);
  EXPECT_EQ(CurrentMacroBuilder()->Operation(), 12);
  // The group's window is its own argument, whatever owner was set before.
  EXPECT_EQ(CurrentMacroBuilder()->GetHandle(), intptr_t(hostHandle)) << "the picker is gone: the owner window";
  CloseDll();
  EXPECT_EQ(CurrentMacroBuilder(), nullptr) << "the module's close ends a build never finished";
  EXPECT_EQ(MacroUtils(0, 0, nullptr, 99, nullptr, nullptr), 0);
  // Closing and starting the module again has derived the paths anew, so the test library must be
  // set once more before a browser loads.
  UseLibrary(lib.dir);

  // Docked in the host window: made once, its handle every time, freed without host.
  TAttr section{};
  // 77 is not a real window; the form just keeps the number and gives it back.
  const win::WindowId docked = QnGetMacroLibraryHWND(hostHandle, 77, hostHandle, &section);
  ASSERT_NE(docked, 0u);
  // The second call passes 0 for the document, and the form still has 77 afterwards: 0 leaves the
  // stored handle as it was.
  EXPECT_EQ(QnGetMacroLibraryHWND(hostHandle, 0, hostHandle, nullptr), docked);
  TFormMacroLibrary* dockedForm = nullptr;
  for (QWidget* child : host.findChildren<QWidget*>())
    if (auto* form = dynamic_cast<TFormMacroLibrary*>(child)) dockedForm = form;
  ASSERT_NE(dockedForm, nullptr) << "a child of the host window";
  EXPECT_EQ(dockedForm->AcadDocWnd(), 77u);
  EXPECT_EQ(dockedForm->ParentWnd(), hostHandle);
  parttest::RunEvents(20);
  // The six rows are those of tab 0: LUCE, MT with CELLA, and Motori with Diretti and MOTORE.
  EXPECT_EQ(Rows(*dockedForm).size(), 6) << "loaded at its first showing";
  parttest::Screenshot(&host, "library_form_docked");
  QnMacroLibUpdate(99);
  EXPECT_EQ(dockedForm->AcadDocWnd(), 99u);
  // A call without a host frees the docked form, so `dockedForm` must not be used from here on.
  EXPECT_EQ(QnGetMacroLibraryHWND(0, 0, 0, nullptr), 0u);
  EXPECT_EQ(qn::partkit::KeptForm(qn::partkit::TKeptFormSlot::MacroLibraryDocked), nullptr);
  EXPECT_EQ(RegReadInt(kGeneral, "TabSetIndex", -7, false), 0) << "the docked library keeps its tab";
  EXPECT_EQ(RegReadInt(kGeneral, "Left", -7, false), -7) << "but not its place in the host";

  // Modeless: MacroUtils operation 1, in the dark theme the host chose.
  EXPECT_EQ(QnSetColorTheme(0), 1);
  // The colour is taken while the dark theme is set. The window is made in that theme and must
  // still have this colour after the switch back, as checked below.
  const quint32 dark = qn::partkit::ThemePalette().ListBackground;
  EXPECT_EQ(MacroUtils(hostHandle, 55, nullptr, 1, nullptr, nullptr), 1);
  QnSetColorTheme(1);
  parttest::RunEvents(20);
  TFormMacroLibrary* modeless = nullptr;
  for (QWidget* top : QApplication::topLevelWidgets())
    if (auto* form = dynamic_cast<TFormMacroLibrary*>(top); form && form->isVisible() && !form->ParentWnd()) modeless = form;
  ASSERT_NE(modeless, nullptr);
  EXPECT_EQ(modeless->AcadDocWnd(), 55u);
  EXPECT_EQ(modeless->QnListView->palette().color(QPalette::Base),
            QColor(int(dark & 0xFF), int((dark >> 8) & 0xFF), int((dark >> 16) & 0xFF)));
  QnMacroLibUpdate(66);
  EXPECT_EQ(modeless->AcadDocWnd(), 66u);
  parttest::Screenshot(modeless, "library_form_macroutils");
  modeless->close();  // the user closes it: freed, its slot emptied
  // Running the events completes the closing and frees the form, so `modeless` is invalid
  // afterwards.
  parttest::RunEvents(20);
  EXPECT_EQ(qn::partkit::KeptForm(qn::partkit::TKeptFormSlot::MacroLibraryModeless), nullptr);
  EXPECT_NE(RegReadInt(kGeneral, "Width", -7, false), -7) << "the modeless window's placement is kept";
  CloseDll();
}

TEST(MacroLibraryForm, AHostInCFillsTheFilterByItsOffsets) {
  // The host is a separate program that gets the library's path as its argument. It runs on the
  // offscreen platform, so it needs no display. The final "done" is checked besides the exit code,
  // which catches a run that stops early without an error.
  const parttest::TProgramRun host =
      parttest::RunInLocale(qntest::binDir() + "/components_macro_library_c_host",
                            {qntest::binDir() + "/Partkit122.so"}, "C.UTF-8", {"QT_QPA_PLATFORM=offscreen"});
  EXPECT_EQ(host.exitCode, 0) << host.output.toStdString() << host.errors.toStdString();
  EXPECT_TRUE(host.output.endsWith("done\n")) << host.output.toStdString();
}

TEST(MacroLibraryForm, TheSheetLibraryImportAsksThenShowsTheNewGroups) {
  const TLibrary lib = MakeLibrary("library_form_sheet_import");
  TPathTable paths = Paths();
  paths.LibShtDir = lib.dir + "/LibSht";
  SetPaths(paths);
  QDir().mkpath(paths.LibShtDir);
  {
    // The table is filled and closed inside this block, before the form that imports it is made.
    DBDATA table = nullptr;
    void* companion = nullptr;
    ASSERT_TRUE(OpenDef037(table, companion, 0));
    // G1 has type 1, no parent, and the title that becomes the group's name. S1 has type 0 and
    // names G1 as its parent, which makes it the one sheet of that group.
    for (const auto& [id, parent, type, title] :
         {std::tuple{"G1", "", 1, "FOGLI"}, std::tuple{"S1", "G1", 0, "Fronte"}}) {
      // Starts a blank record; the fields are set on it, and d4append then adds it to the table.
      DbfAppendBlank(table);
      DbfSetInt(table, "UTF8", 1);
      DbfSetStr(table, "CID_RIF", id);
      DbfSetStr(table, "CID_PAR", parent);
      DbfSetInt(table, "TIP_REC", type);
      DbfSetStr(table, "TIT_FOG", title);
      d4append(table);
    }
    DbfClose(table, companion);
    // The drawing is found by the sheet's id, so the file is named S1. Two bytes of content are
    // enough here.
    QFile sheet(paths.LibShtDir + "/S1.dwg");
    ASSERT_TRUE(sheet.open(QIODevice::WriteOnly));
    sheet.write("S1");
  }
  // Opens the form on the groups, the tab in which the imported group has to appear.
  RegWriteInt(kGeneral, "TabSetIndex", 1);
  TFormMacroLibrary form;
  form.Init(0, false, -1, false);
  form.show();
  parttest::RunEvents(20);
  ASSERT_EQ(Rows(form), (QStringList{"GRUPPO", "VUOTO"}));

  win::ScriptedMessagePresenter boxes;
  // The answer is queued before the trigger, because the box is answered while the action is still
  // running.
  boxes.queueAnswer(win::IDNO);
  form.ActionImportShLibrary->trigger();
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].text, "Importare i gruppi della Libreria Fogli come gruppi di macroblocchi?");
  EXPECT_EQ(Rows(form), (QStringList{"GRUPPO", "VUOTO"})) << "no import without a yes";

  // Forgets the question shown before, so the counts and indexes below start from zero again.
  boxes.clear();
  // Two answers for two boxes, in order: yes to the question, then OK to the closing message.
  boxes.queueAnswer(win::IDYES);
  boxes.queueAnswer(win::IDOK);
  form.ActionImportShLibrary->trigger();
  ASSERT_EQ(boxes.shown().size(), 2u);
  EXPECT_EQ(boxes.shown()[1].text, "Importazione della Libreria Fogli completata.");
  EXPECT_EQ(Rows(form), (QStringList{"FOGLI", "GRUPPO", "VUOTO"})) << "the library is loaded again";
}
