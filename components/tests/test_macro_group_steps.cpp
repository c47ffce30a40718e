// A group expanded to steps from a real library: member order and repetitions, profiles, the
// master link, and the place of insertion.
#include "common/forms/owner_window.h"
#include "components/macros/macro_database.h"
#include "components/macros/macro_group_draw.h"
#include "components/macros/macro_group_steps.h"
#include "components/macros/macro_steps.h"
#include "components_test_helpers.h"
#include "qn_test_env.h"

#include <QWidget>
#include <gtest/gtest.h>

using namespace qn::macrolib;

namespace {

// Saves a type 0 macro whose variable P has two possible values: the default "base" and "11 kW"
// under profile PRF1. Reading P from a step therefore shows whether a profile was applied. The id
// is returned after Save, as nothing here sets one before.
QString SaveSingle(TMacroDatabase& database, const QString& name) {
  TMacro macro;
  macro.NOM_MAC = name;
  macro.TIP_MAC = 0;
  macro.AddData(mdtVariant, "V1");
  TMacroData* power = macro.AddData(mdtVariable, "P");
  power->VAL_VAR = "base";
  power->SetProfiledVariable(true);
  macro.AddData(mdtProfile, "PRF1")->DES_VAR = "Grande";
  macro.SetProfileValue("PRF1", "P", "11 kW");
  EXPECT_TRUE(database.Save(&macro));
  return macro.CID_MAC;
}

// The place in the group comes from `order`, stored in IND_VAR, and not from the order of the
// calls. The name is stored beside the id, so a member whose id the library lacks can still be
// named in its step.
void AddMember(TMacro& group, const QString& variant, int order, const QString& id, const QString& name, int copies,
               const QString& profile, bool master) {
  TMacroData* member = group.AddData(mdtGroupMember, variant);
  member->IND_VAR = order;
  member->CID_SUB = id;
  member->NOM_SUB = name;
  member->NUM_SUB = copies;
  member->PRF_SUB = profile;
  member->MAS_TER = master ? 1 : 0;
}

}  // namespace

// A library with the group GRUPPO of two macros and a member the library lacks.
void SaveGroup(TMacro& group, const char* folder) {
  parttest::UseMacroLibraryFolders(qntest::freshDir(folder));
  {
    // The database object lives in this block alone and is gone before the caller expands the
    // group by its id.
    TMacroDatabase database;
    const QString motor = SaveSingle(database, "MOTORE");
    const QString lamp = SaveSingle(database, "LUCE");
    group.NOM_MAC = "GRUPPO";
    group.TIP_MAC = 1;
    // The orders 2, 1, 3 differ from the order of adding, so a result in insertion order would
    // fail the test. The copies 2, 0 and 1 make four steps, because 0 counts as one.
    AddMember(group, "V1", 2, motor, "MOTORE", 2, "PRF1", true);
    AddMember(group, "V1", 1, lamp, "LUCE", 0, "", false);
    AddMember(group, "V1", 3, "MISSING", "NESSUNO", 1, "", false);
    ASSERT_TRUE(database.Save(&group));
  }
}

TEST(MacroGroupSteps, ExpandsMembersInOrder) {
  TMacro group;
  SaveGroup(group, "group_steps");

  TMacroStepList list;
  // One sheet step should end up before the inserted steps and one behind them, which shows that
  // row 1 was respected.
  list.AddSheetStep();
  list.AddSheetStep();
  EXPECT_FALSE(InsertMacroGroupSteps(list, "NOTAGROUP", 1));
  EXPECT_EQ(list.Count(), 2) << "an unknown group leaves the list untouched";

  ASSERT_TRUE(InsertMacroGroupSteps(list, group.CID_MAC, 1));
  ASSERT_EQ(list.Count(), 6);
  QStringList names;
  for (int i = 0; i < list.Count(); ++i)
    names << (list.Items(i)->StepType == mstSheet ? QStringLiteral("sheet") : list.Items(i)->Macro->NOM_MAC);
  EXPECT_EQ(names, (QStringList{"sheet", "LUCE", "MOTORE", "MOTORE", "NESSUNO", "sheet"}))
      << "a count of 0 gives one step; inserted before the given row";
  // Row 2 is the first of the two MOTORE copies. It alone is the master: the second copy, at row
  // 3, points to it just as the other members do.
  TMacroStep* master = list.Items(2);
  EXPECT_EQ(master->MasterID, QString());
  for (int i : {1, 3, 4}) EXPECT_EQ(list.Items(i)->MasterID, master->MacroID) << i;
  EXPECT_EQ(master->GetVar("P"), "11 kW") << "the member's profile";
  EXPECT_EQ(list.Items(1)->GetVar("P"), "base") << "no profile: the default values";
  EXPECT_EQ(list.Items(1)->Block, "V1");
  for (int i = 0; i < list.Count(); ++i) EXPECT_EQ(list.Items(i)->Index, i);

  // Six steps fill rows 0 to 5, so the appended four begin at row 6 and make ten.
  ASSERT_TRUE(InsertMacroGroupSteps(list, group.CID_MAC, 99));
  EXPECT_EQ(list.Count(), 10);
  EXPECT_EQ(list.Items(6)->Macro->NOM_MAC, "LUCE") << "outside the list: appended";
}

TEST(MacroGroupSteps, DrawStartsOperation12AndFreesItsBuild) {
  TMacro group;
  SaveGroup(group, "group_draw");
  EXPECT_FALSE(DrawMacroGroup("NOTAGROUP", "K1", "U", "F", {}, false));
  EXPECT_EQ(CurrentMacroBuilder(), nullptr) << "no build for a group without steps";

  auto picker = std::make_unique<QWidget>();
  // Read while the widget exists, since it is destroyed below and the value is needed for the
  // comparison.
  const intptr_t pickerHandle = intptr_t(qn::HandleOfWidget(picker.get()));
  TGetHandleFunc handle = WindowHandleWhileAlive(picker.get(), [] { return intptr_t(4242); });
  EXPECT_EQ(handle(), pickerHandle);
  ASSERT_TRUE(DrawMacroGroup(group.CID_MAC, "K1", "U", "F", handle, false));
  picker.reset();  // the picker goes before the drawing side runs the build
  EXPECT_EQ(handle(), 4242) << "the owner window once the picker is gone";
  TMacroBuilder* running = CurrentMacroBuilder();
  ASSERT_TRUE(running);
  EXPECT_EQ(running->Operation(), 12);
  // After this call `running` points to a freed object and must not be used again.
  running->StartBuild();  // no partner registered: ends at once and frees the build
  EXPECT_EQ(CurrentMacroBuilder(), nullptr);
}
