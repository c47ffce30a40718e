// The step-list editor on a real library: macros and groups from scripted pickers, insertion
// and renumbering, moves, copy and paste with master links and the copy limit, the dimension
// check and its row colours, revision mode and the close question.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <deque>
#include <functional>

#include "common/forms/modal_script.h"
#include "common/paths/path_table.h"
#include "common/settings/registry_routines.h"
#include "components/macros/macro_database.h"
#include "components/macros/macro_options_form.h"
#include "components/macros/macro_step_list_form.h"
#include "components/tables/form_conditions.h"
#include "components_test_helpers.h"
#include "controls/qn_list_view.h"
#include "platform/win/message_presenter.h"
#include "qn_test_env.h"

using namespace qn;
using namespace qn::macrolib;

namespace {

struct TLibrary {
  QString motor, lamp, wide, big, group;
};

TMacro* NewSingle(const QString& name) {
  auto* macro = new TMacro;
  macro->NOM_MAC = name;
  macro->TIP_MAC = 0;
  macro->AddData(mdtVariant, "V1");
  return macro;
}

// MOTORE (revision 3, a profile), LUCE, WIDE (60 wide, sets the horizontal cursor 60 on),
// BIG (absolute, 1000 wide) and GRUPPO (LUCE, then MOTORE as master).
TLibrary MakeLibrary(const char* folder) {
  TPathTable paths = Paths();
  const QString dir = qntest::freshDir(folder);
  paths.DatabaseDir = dir;
  paths.LocalCommonDir = dir;
  paths.LibMacroDir = dir + "/LibMacro";
  paths.MainIniFile = dir + "/Dalvoro.ini";
  SetPaths(paths);
  TLibrary lib;
  TMacroDatabase database;
  auto save = [&](TMacro* macro) {
    std::unique_ptr<TMacro> owned(macro);
    EXPECT_TRUE(database.Save(macro));
    return macro->CID_MAC;
  };
  TMacro* motor = NewSingle("MOTORE");
  motor->REV_MAC = 3;
  TMacroData* power = motor->AddData(mdtVariable, "P");
  power->VAL_VAR = "base";
  power->SetProfiledVariable(true);
  motor->AddData(mdtProfile, "PRF1")->DES_VAR = "Grande";
  motor->SetProfileValue("PRF1", "P", "11 kW");
  lib.motor = save(motor);
  lib.lamp = save(NewSingle("LUCE"));
  TMacro* wide = NewSingle("WIDE");
  wide->POS_HOR = 10;
  wide->POS_VER = 50;
  wide->DIM_HOR = 60;
  wide->DIM_VER = 10;
  wide->SET_HOR = true;
  wide->OFF_HOR = 60;
  lib.wide = save(wide);
  TMacro* big = NewSingle("BIG");
  big->POS_ABS = true;
  big->POS_HOR = 500;
  big->DIM_HOR = 1000;
  big->DIM_VER = 1000;
  lib.big = save(big);
  TMacro group;
  group.NOM_MAC = "GRUPPO";
  group.TIP_MAC = 1;
  auto member = [&](int order, const QString& id, const QString& name, bool master) {
    TMacroData* item = group.AddData(mdtGroupMember, "V1");
    item->IND_VAR = order;
    item->CID_SUB = id;
    item->NOM_SUB = name;
    item->NUM_SUB = 1;
    item->MAS_TER = master ? 1 : 0;
  };
  member(1, lib.lamp, "LUCE", false);
  member(2, lib.motor, "MOTORE", true);
  EXPECT_TRUE(database.Save(&group));
  lib.group = group.CID_MAC;
  return lib;
}

// Pickers that answer from a queue, and what the editor asked of them.
struct TScript {
  std::deque<TMacroPick> picks;
  std::vector<std::pair<int, bool>> made;  // filter's TIP_MAC, quantity box
};

class TScriptedPicker : public TMacroPicker {
 public:
  explicit TScriptedPicker(TScript* script) : script_(script) {}
  bool Pick(TMacroPick& pick) override {
    if (script_->picks.empty()) return false;
    pick = script_->picks.front();
    script_->picks.pop_front();
    return true;
  }

 private:
  TScript* script_;
};

TMacroPickerFactory Scripted(TScript& script) {
  return [&script](QWidget*, const TMacroLibraryFilter& filter, bool showQuantity) {
    script.made.emplace_back(filter.TIP_MAC, showQuantity);
    return std::make_unique<TScriptedPicker>(&script);
  };
}

TMacroPick Macro(const QString& name, int quantity = 1, const QString& profile = {}) {
  TMacroPick pick;
  pick.MacroName = name;
  pick.Quantity = quantity;
  pick.ProfileID = profile;
  return pick;
}

// The rows as "index name", in view order.
QStringList Rows(const TFormMacroStepList& form) {
  QStringList rows;
  for (int r = 0; r < form.RowCount(); ++r) {
    const TMacroStep* s = form.RowStep(r);
    rows << QStringLiteral("%1 %2").arg(s->Index).arg(s->StepType == mstSheet ? QStringLiteral("sheet") : s->Macro->NOM_MAC);
  }
  return rows;
}

void Select(TFormMacroStepList& form, std::initializer_list<int> rows) {
  form.ListView->ClearSelection();
  for (int r : rows) form.ListView->Item(r)->SetSelected(true);
}

std::unique_ptr<TFormMacroStepList> NewEditor(bool revision, TScript& script) {
  std::unique_ptr<TFormMacroStepList> form(NewForm<TFormMacroStepList>(revision, Scripted(script)));
  form->Init(false, 0, 0, 100, 100);
  return form;
}

// The row's background, right in its last column where no text is.
QColor RowColour(TFormMacroStepList& form, int row) {
  QApplication::processEvents();
  const QImage image = form.ListView->viewport()->grab().toImage();
  const QRect rect = form.ListView->Item(row)->DisplayRect();
  const int column = form.ListView->ColumnCount() - 1;
  const int x = form.ListView->header()->sectionViewportPosition(column) + form.ListView->header()->sectionSize(column) - 4;
  return image.pixelColor(x * image.width() / form.ListView->viewport()->width(),
                          rect.center().y() * image.height() / form.ListView->viewport()->height());
}

// What the user does in the editor once it is shown modally.
void OnModalEditor(std::function<void(TFormMacroStepList*)> act) {
  qn::OnNextModal([act](QWidget* modal) { act(dynamic_cast<TFormMacroStepList*>(modal)); },
                  [](QWidget* modal) { return dynamic_cast<TFormMacroStepList*>(modal) != nullptr; });
}

}  // namespace

TEST(MacroStepListForm, AddsMacrosAndSheetsWithRenumbering) {
  const TLibrary lib = MakeLibrary("steplist_add");
  TScript script;
  auto form = NewEditor(false, script);
  EXPECT_EQ(form->windowTitle(), "Crea progetto per Kestrova");
  EXPECT_EQ(form->ButtonOK->text(), "Salva");
  EXPECT_EQ(form->ButtonCancel->text(), "Annulla");
  EXPECT_FALSE(form->ActionFind->isVisible());
  TMacroStepList empty;
  form->Load(empty);
  EXPECT_FALSE(form->ActionRemove->isEnabled()) << "nothing selected";
  EXPECT_FALSE(form->ActionPaste->isEnabled());

  script.picks = {Macro("MOTORE", 3, "PRF1"), Macro("LUCE", 0)};
  form->ActionMacro->trigger();
  form->ActionMacro->trigger();
  EXPECT_EQ(Rows(*form), (QStringList{"1 MOTORE", "2 MOTORE", "3 MOTORE", "4 LUCE"})) << "quantity 3, then 0 as 1";
  ASSERT_EQ(script.made.size(), 1u) << "one picker, kept";
  EXPECT_EQ(script.made[0], std::make_pair(0, true)) << "macros, with the quantity box";
  EXPECT_EQ(form->RowStep(0)->GetVar("P"), "11 kW") << "the picked profile";
  EXPECT_EQ(form->RowStep(3)->Block, "V1");
  EXPECT_TRUE(form->Modified());

  Select(*form, {1});
  EXPECT_TRUE(form->ActionRemove->isEnabled());
  form->ActionSheet->trigger();
  EXPECT_EQ(form->TBAppend->defaultAction(), form->ActionSheet) << "the add action used last";
  script.picks = {Macro("NESSUNO")};
  form->ActionMacro->trigger();
  EXPECT_EQ(Rows(*form), (QStringList{"1 MOTORE", "2 sheet", "3 NESSUNO", "4 MOTORE", "5 MOTORE", "6 LUCE"}))
      << "each shown just before the selected row, the rest one higher";
  EXPECT_TRUE(form->RowStep(2)->Block.isEmpty()) << "a macro the library lacks: a step on its placeholder";

  Select(*form, {0, 2});
  form->ActionRemove->trigger();
  EXPECT_EQ(Rows(*form), (QStringList{"1 sheet", "2 MOTORE", "3 MOTORE", "4 LUCE"}));

  TMacroStepList saved;
  form->Save(saved);
  ASSERT_EQ(saved.Count(), 4);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(saved.Items(i)->Index, i);
  EXPECT_EQ(saved.Items(3)->Macro->NOM_MAC, "LUCE");
  EXPECT_FALSE(form->Modified());
  form->show();
  parttest::Screenshot(form.get(), "normal");
}

TEST(MacroStepListForm, MovesUpAndDown) {
  MakeLibrary("steplist_move");
  TMacroStepList list;
  for (const char* name : {"MOTORE", "LUCE", "WIDE", "BIG"}) list.AddMacroStep(name, {}, {}, false, true);
  TScript script;
  auto form = NewEditor(false, script);
  form->Load(list);
  const QStringList start{"1 MOTORE", "2 LUCE", "3 WIDE", "4 BIG"};
  struct {
    std::initializer_list<int> rows;
    bool up;
    QStringList after;
  } cases[] = {
      {{0, 1}, true, start},
      {{3}, false, start},
      {{1, 2}, true, {"1 LUCE", "2 WIDE", "3 MOTORE", "4 BIG"}},
      {{0, 2}, false, {"1 LUCE", "2 MOTORE", "3 BIG", "4 WIDE"}},
  };
  for (auto& c : cases) {
    form->Load(list);
    Select(*form, c.rows);
    (c.up ? form->ActionUp : form->ActionDown)->trigger();
    EXPECT_EQ(Rows(*form), c.after);
    EXPECT_FALSE(form->Modified()) << "moving is no change to ask about";
  }
  // Dragged before another row, then onto a dragged row (nothing moves).
  form->Load(list);
  form->show();
  Select(*form, {0, 1});
  QWidget* viewport = form->ListView->viewport();
  auto drag = [&](int fromRow, int toRow) {
    const QPoint from = form->ListView->Item(fromRow)->DisplayRect().center();
    const QPoint to = form->ListView->Item(toRow)->DisplayRect().center() - QPoint(0, 2);
    QTest::mousePress(viewport, Qt::LeftButton, {}, from);
    for (int step = 1; step <= 4; ++step) {
      QMouseEvent move(QEvent::MouseMove, from + (to - from) * step / 4, viewport->mapToGlobal(from + (to - from) * step / 4),
                       Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(viewport, &move);
    }
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, to);
  };
  drag(0, 3);
  EXPECT_EQ(Rows(*form), (QStringList{"1 WIDE", "2 MOTORE", "3 LUCE", "4 BIG"}));
  EXPECT_TRUE(form->ListView->Item(1)->Selected() && form->ListView->Item(2)->Selected());
  drag(1, 2);
  EXPECT_EQ(Rows(*form), (QStringList{"1 WIDE", "2 MOTORE", "3 LUCE", "4 BIG"}));
  EXPECT_FALSE(form->Modified()) << "dragging is no change to ask about";

  // The selection follows the moved rows.
  form->Load(list);
  Select(*form, {2, 3});
  form->ActionUp->trigger();
  form->ActionUp->trigger();
  EXPECT_EQ(Rows(*form), (QStringList{"1 WIDE", "2 BIG", "3 MOTORE", "4 LUCE"}));
}

TEST(MacroStepListForm, CopyPasteRelinksMastersAndCopyLimit) {
  const TLibrary lib = MakeLibrary("steplist_paste");
  TScript script;
  auto form = NewEditor(false, script);
  TMacroStepList empty;
  form->Load(empty);
  TMacroPick group;
  group.MacroID = lib.group;
  script.picks = {group};
  form->ActionMacroGroup->trigger();
  ASSERT_EQ(Rows(*form), (QStringList{"1 LUCE", "2 MOTORE"}));
  EXPECT_EQ(script.made.back(), std::make_pair(1, false)) << "groups, without the quantity box";
  const TMacroStep* master = form->RowStep(1);
  const TMacroStep* member = form->RowStep(0);
  ASSERT_EQ(member->MasterID, master->MacroID);

  Select(*form, {0, 1});
  form->ActionCopy->trigger();
  form->ListView->ClearSelection();
  form->ActionPaste->trigger();
  ASSERT_EQ(Rows(*form), (QStringList{"1 LUCE", "2 MOTORE", "3 LUCE", "4 MOTORE"}));
  EXPECT_NE(form->RowStep(3)->MacroID, master->MacroID) << "a pasted macro gets a new identifier";
  EXPECT_EQ(form->RowStep(2)->MasterID, form->RowStep(3)->MacroID) << "pasted with its master: follows the copy";

  // Ctrl+C and Ctrl+V in the list.
  form->show();
  QApplication::setActiveWindow(form.get());
  ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  form->ListView->setFocus();
  Select(*form, {0});
  QTest::keyClick(form->ListView, Qt::Key_C, Qt::ControlModifier);
  Select(*form, {0});
  QTest::keyClick(form->ListView, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(Rows(*form), (QStringList{"1 LUCE", "2 LUCE", "3 MOTORE", "4 LUCE", "5 MOTORE"})) << "before the selected row";
  EXPECT_EQ(form->RowStep(0)->MasterID, master->MacroID) << "pasted alone: keeps its master";

  // The limit: reaching 200 is said, with 200 rows selected as with 201; 199 copy silently.
  TMacroStepList many;
  for (int i = 0; i < 201; ++i) many.AddSheetStep();
  for (int selected : {199, 200, 201}) {
    win::ScriptedMessagePresenter boxes;
    form->Load(many);
    form->ListView->ClearSelection();
    for (int r = 0; r < selected; ++r) form->ListView->Item(r)->SetSelected(true);
    form->ActionCopy->trigger();
    form->ActionPaste->trigger();
    EXPECT_EQ(form->RowCount(), 201 + std::min(selected, 200)) << selected;
    ASSERT_EQ(boxes.shown().size(), selected == 199 ? 0u : 1u) << selected;
    if (selected != 199) {
      EXPECT_EQ(boxes.shown()[0].text, "Raggiunto il numero massimo (200) di elementi copiati negli appunti.");
      EXPECT_TRUE(boxes.shown()[0].flags & win::MB_ICONINFORMATION);
    }
  }
}

TEST(MacroStepListForm, ChecksDimensionsAndColoursRows) {
  MakeLibrary("steplist_dims");
  TMacroStepList list;
  for (const char* name : {"WIDE", "WIDE", "BIG", "WIDE"}) list.AddMacroStep(name, {}, {}, false, true);
  list.AddSheetStep();
  list.AddMacroStep("WIDE", {}, {}, false, true);
  list.AddMacroStep("WIDE", {}, {}, false, true)->Enabled = false;
  TMacroStep* placed = list.AddMacroStep("WIDE", {}, {}, false, true);
  placed->HasPosition = true;
  placed->Pt.X = 95;
  TScript script;
  auto form = NewEditor(false, script);
  ASSERT_TRUE(form->ActionCheckDims->isChecked()) << "on by default";
  form->Load(list);
  // One running cursor: 10, 70 (past 100), BIG absolute, 130 (past), a sheet change gives
  // a fresh cursor (10), a disabled step is not measured, a placed step is absolute.
  const bool marked[] = {false, true, false, true, false, false, false, false};
  for (int r = 0; r < form->RowCount(); ++r) EXPECT_EQ(form->RowOverSized(r), marked[r]) << r;

  form->resize(520, 400);
  form->show();
  form->ListView->ClearSelection();
  form->ListView->setFocus();
  EXPECT_EQ(RowColour(*form, 1), QColor(245, 219, 195));
  EXPECT_EQ(RowColour(*form, 6), QColor(215, 215, 215)) << "disabled";
  EXPECT_EQ(RowColour(*form, 0), form->ListView->palette().color(QPalette::Base));
  parttest::Screenshot(form.get(), "dimensions");

  Select(*form, {1});
  form->ActionDisable->trigger();
  form->ListView->ClearSelection();
  EXPECT_EQ(RowColour(*form, 1), QColor(215, 215, 215)) << "disabled wins";
  EXPECT_FALSE(form->RowOverSized(1)) << "a disabled step is not measured";
  EXPECT_FALSE(form->Modified()) << "toggling is no change to ask about";

  form->ActionCheckDims->trigger();
  EXPECT_FALSE(form->ActionCheckDims->isChecked());
  EXPECT_EQ(RowColour(*form, 3), form->ListView->palette().color(QPalette::Base)) << "check off: no marks";
  auto again = NewEditor(false, script);
  EXPECT_FALSE(again->ActionCheckDims->isChecked()) << "kept for the next opening";
  again->ActionCheckDims->trigger();
}

TEST(MacroStepListForm, RevisionModeListsExpiredStepsTicked) {
  MakeLibrary("steplist_revision");
  TMacroStepList list;
  list.AddSheetStep();
  const int revisions[] = {1, 3, -1, 2, 0};
  for (int rev : revisions) {
    TMacroStep* step = list.AddMacroStep("MOTORE", {}, {}, false, true);
    step->DwgRevision = rev;
    step->Sigla = QStringLiteral("K%1").arg(rev + 5);
  }
  list.AddMacroStep("LUCE", {}, {}, false, true)->DwgRevision = 0;  // library revision 0
  // The search kept from last time: sheet code containing "K6".
  RegWriteStr(MacroSettingsKey() + "\\BuildXls\\FindRev", "0", QString::fromUtf8("4¦0¦K6"));
  TScript script;
  auto form = NewEditor(true, script);
  EXPECT_EQ(form->windowTitle(), "Controllo macroblocchi in revisione");
  EXPECT_EQ(form->ButtonOK->text(), "OK");
  for (QAction* hidden : {form->ActionMacro, form->ActionCopy, form->ActionUp, form->ActionCheckDims})
    EXPECT_FALSE(hidden->isVisible() || hidden->isEnabled());
  EXPECT_TRUE(form->ActionFind->isVisible());
  EXPECT_TRUE(form->ActionSelectAll->isVisible());
  form->Load(list);
  ASSERT_EQ(form->RowCount(), 3) << "only the expired ones";
  for (int r = 0; r < 3; ++r) {
    EXPECT_TRUE(form->RowTicked(r)) << r;
    EXPECT_EQ(form->ListView->Item(r)->SubItem(3), "3");
  }
  EXPECT_EQ(form->ListView->Item(0)->SubItem(2), "1");
  EXPECT_EQ(form->ListView->Item(0)->SubItem(4), "K6");

  form->show();
  QHeaderView* header = form->ListView->header();
  QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                    QPoint(header->sectionViewportPosition(3) + 10, header->height() / 2));  // drawing revision
  EXPECT_EQ(form->RowStep(0)->DwgRevision, 0);
  EXPECT_EQ(form->RowStep(2)->DwgRevision, 2);

  // A click on the check box of a row that is not selected.
  form->show();
  const QRect row1 = form->ListView->Item(1)->DisplayRect();
  QTest::mouseClick(form->ListView->viewport(), Qt::LeftButton, {}, QPoint(row1.left() + 10, row1.center().y()));
  EXPECT_FALSE(form->RowTicked(1));
  EXPECT_TRUE(form->RowTicked(0));
  Select(*form, {0, 2});
  form->ClickCheckBox(0);
  EXPECT_FALSE(form->RowTicked(0));
  EXPECT_FALSE(form->RowTicked(2)) << "the other selected row follows the clicked one";
  form->ClickCheckBox(2);
  EXPECT_TRUE(form->RowTicked(0) && form->RowTicked(2));

  form->show();
  qn::OnNextModal([](QWidget* modal) { dynamic_cast<partkit::TFormConditions*>(modal)->ButtonOKClick(); },
                  [](QWidget* modal) { return dynamic_cast<partkit::TFormConditions*>(modal) != nullptr; });
  form->ActionFind->trigger();
  EXPECT_FALSE(form->ListView->Item(0)->Selected() || form->ListView->Item(2)->Selected());
  EXPECT_TRUE(form->ListView->Item(1)->Selected()) << "the row on sheet K6";
  form->ListView->ClearSelection();
  parttest::Screenshot(form.get(), "revision");
  {
    win::ScriptedMessagePresenter boxes;
    form->reject();
    EXPECT_TRUE(boxes.shown().empty()) << "revision mode closes without asking";
  }
  TMacroStepList saved;
  form->Save(saved);
  ASSERT_EQ(saved.Count(), 2) << "the unticked one is left out";
  EXPECT_EQ(saved.Items(0)->DwgRevision, 0);
  EXPECT_EQ(saved.Items(1)->DwgRevision, 2);
  form.reset();
  auto reopened = NewEditor(true, script);
  reopened->Load(list);
  EXPECT_EQ(reopened->RowStep(0)->DwgRevision, 0) << "sorted again by the drawing revision";
}

TEST(MacroStepListForm, ClosingAModifiedListAsksFirst) {
  MakeLibrary("steplist_close");
  TScript script;
  auto form = NewEditor(false, script);
  TMacroStepList list;
  list.AddSheetStep();
  form->Load(list);
  form->show();
  {
    win::ScriptedMessagePresenter boxes;
    form->reject();
    EXPECT_TRUE(boxes.shown().empty()) << "nothing changed";
  }
  form->show();
  form->ActionSheet->trigger();
  win::ScriptedMessagePresenter boxes;
  boxes.queueAnswer(win::IDNO);
  form->ButtonCancel->click();
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].text,
            QString::fromUtf8("Il progetto corrente è stato modificato.\nChiudere la finestra e annullare le modifiche?"));
  EXPECT_EQ(boxes.shown()[0].flags & 0xF0, win::MB_ICONQUESTION);
  EXPECT_TRUE(form->isVisible()) << "No keeps it open";
  boxes.queueAnswer(win::IDYES);
  form->close();
  EXPECT_FALSE(form->isVisible());
  EXPECT_EQ(form->result(), QDialog::Rejected);
}

TEST(MacroStepListForm, EditStepListAndGroupSteps) {
  const TLibrary lib = MakeLibrary("steplist_edit");
  TMacroStepList list;
  list.AddSheetStep();
  TScript script;
  script.picks = {Macro("LUCE", 2)};
  // The user adds two LUCE and saves; then adds a sheet and cancels, confirming.
  OnModalEditor([](TFormMacroStepList* form) {
    form->ActionMacro->trigger();
    form->ButtonOK->click();
  });
  ASSERT_TRUE(EditStepList(list, false, 0, 0, 100, 100, false, Scripted(script)));
  ASSERT_EQ(list.Count(), 3);
  EXPECT_EQ(list.Items(2)->Macro->NOM_MAC, "LUCE");
  win::ScriptedMessagePresenter boxes;
  boxes.queueAnswer(win::IDYES);
  OnModalEditor([](TFormMacroStepList* form) {
    form->ActionSheet->trigger();
    form->ButtonCancel->click();
  });
  EXPECT_FALSE(EditStepList(list, false, 0, 0, 100, 100, false, Scripted(script)));
  EXPECT_EQ(list.Count(), 3) << "cancelled: the list as it was";
  EXPECT_EQ(boxes.shown().size(), 1u);

  EXPECT_FALSE(AddMacroGroupSteps(list, "NOTAGROUP"));
  EXPECT_EQ(list.Count(), 3);
  ASSERT_TRUE(AddMacroGroupSteps(list, lib.group));
  ASSERT_EQ(list.Count(), 5);
  EXPECT_EQ(list.Items(3)->Macro->NOM_MAC, "LUCE");
  EXPECT_EQ(list.Items(3)->MasterID, list.Items(4)->MacroID);
}
