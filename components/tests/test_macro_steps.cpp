// Generation steps over a macro library made through Tablekit122.so: shared macros,
// placeholders of macros the library does not have, the variant chosen, step variables and
// profiles, new identifiers with their master links, ordering and sheet designations.
#include "common/paths/path_table.h"
#include "components/macros/macro_steps.h"
#include "qn_test_env.h"

#include <gtest/gtest.h>

using namespace qn::macrolib;

namespace {

class MacroSteps : public ::testing::Test {
 protected:
  void SetUp() override {
    qn::TPathTable paths = qn::Paths();
    paths.DatabaseDir = qntest::freshDir("steps");
    qn::SetPaths(paths);
    TMacro macro;
    macro.NOM_MAC = "MOTORE";
    macro.TIP_MAC = 0;
    macro.REV_MAC = 2;
    macro.AddData(mdtVariant, "B")->IND_VAR = 2;
    macro.AddData(mdtVariant, "A")->IND_VAR = 1;
    TMacroData* profiled = macro.AddData(mdtVariable, "P");
    profiled->SetProfiledVariable(true);
    profiled->VAL_VAR = "p default";
    TMacroData* visibility = macro.AddData(mdtVariable, "VIS");
    visibility->TIP_VAR = 1;
    visibility->VAL_VAR = "1";
    macro.AddData(mdtProfile, "PRF")->DES_VAR = "Profilo";
    macro.SetProfileValue("PRF", "P", "p of profile");
    TMacro equal;
    equal.NOM_MAC = "EQUAL";
    equal.TIP_MAC = 0;
    equal.AddData(mdtVariant, "Y");
    equal.AddData(mdtVariant, "X");
    TMacroDatabase database;
    ASSERT_TRUE(database.Save(&macro));
    ASSERT_TRUE(database.Save(&equal));
    motorId = macro.CID_MAC;
  }
  QString motorId;
};

}  // namespace

TEST_F(MacroSteps, MacrosAreLoadedOnceAndPlaceholdersKeepTheReference) {
  TMacroStepList steps;
  bool found = false;
  TMacroStep* first = steps.AddMacroStep("MOTORE", QString(), QString(), false, true, &found);
  EXPECT_TRUE(found);
  TMacroStep* second = steps.AddMacroStep(QString(), "B", motorId, true, true);
  ASSERT_NE(first->Macro, nullptr);
  EXPECT_EQ(first->Macro, second->Macro) << "by name, then by identifier: one macro";
  EXPECT_EQ(steps.LoadMacroFromDb("MOTORE", QString()), first->Macro);
  EXPECT_EQ(first->Block, "A") << "the lowest index";
  EXPECT_EQ(second->Block, "B");
  EXPECT_EQ(steps.Count(), 2);
  EXPECT_EQ(steps.AddMacroStep("EQUAL", QString(), QString(), false, true)->Block, "X") << "equal indexes: by name";

  TMacroStep* unknown = steps.AddMacroStep("NESSUNO", "V", "NOID", true, true, &found);
  EXPECT_FALSE(found);
  EXPECT_EQ(unknown->Macro->NOM_MAC, "NESSUNO");
  EXPECT_EQ(unknown->Macro->CID_MAC, "NOID");
  EXPECT_EQ(unknown->Block, QString());
  bool again = true;
  steps.LoadMacroFromDb("NESSUNO", "NOID", &again);
  EXPECT_FALSE(again) << "a placeholder stays one when asked again";

  std::unique_ptr<TMacroStep> own(steps.AddMacroStep("MOTORE", "A", QString(), true, false));
  EXPECT_EQ(steps.Count(), 4) << "the caller's step is not in the list";
  EXPECT_EQ(own->Macro, first->Macro);
}

TEST_F(MacroSteps, VariablesAndProfiles) {
  TMacroStepList steps;
  TMacroStep* step = steps.AddMacroStep("MOTORE", QString(), QString(), false, true);
  step->SetVar("VIS", "");
  step->SetVar("OTHER", "x");
  step->SetVar("#PROFILE", "");
  struct Expected {
    QString name;
    bool macroVar;
    int type;
  } expected[] = {{"#PROFILE", true, 0}, {"OTHER", false, 0}, {"VIS", true, 1}};
  ASSERT_EQ(step->VarCount(), 3);
  for (int i = 0; i < 3; ++i) {
    QString name, value;
    int type = -1;
    step->GetVar(i, name, value, type);
    EXPECT_EQ(name, expected[i].name);
    EXPECT_EQ(step->IsAMacroVar(i), expected[i].macroVar) << name.toStdString();
    EXPECT_EQ(type, expected[i].type) << name.toStdString();
  }
  EXPECT_FALSE(step->SetVarProfileByID("NOPE"));
  EXPECT_EQ(step->GetVar("P"), QString());
  EXPECT_TRUE(step->SetVarProfileByName("Profilo"));
  EXPECT_EQ(step->GetVar("P"), "p of profile");
  EXPECT_EQ(step->GetVar("#PROFILE"), "PRF");
  EXPECT_EQ(step->GetVarProfileName(), "Profilo");
  step->SetDefaultValues();
  EXPECT_EQ(step->GetVar("P"), "p default");
  EXPECT_EQ(step->GetVar("#SECTION"), QString());
  EXPECT_EQ(step->VarCount(), 6);

  EXPECT_FALSE(step->RevisionExpired()) << "no revision read";
  step->DwgRevision = 2;
  EXPECT_FALSE(step->RevisionExpired());
  step->DwgRevision = 1;
  EXPECT_TRUE(step->RevisionExpired());
  EXPECT_FALSE(steps.AddSheetStep()->RevisionExpired());
}

TEST_F(MacroSteps, IdentifiersOrderSheetsAndCopies) {
  TMacroStepList steps;
  TMacroStep* master = steps.AddMacroStep("MOTORE", QString(), QString(), false, true);
  TMacroStep* member = steps.AddMacroStep("MOTORE", QString(), QString(), false, true);
  TMacroStep* dangling = steps.AddMacroStep("MOTORE", QString(), QString(), false, true);
  TMacroStep* sheet = steps.AddSheetStep();
  EXPECT_EQ(master->MacroID.size(), 32);
  member->MasterID = master->MacroID;
  dangling->MasterID = "NOBODY";
  sheet->MasterID = "KEPT";
  const QString oldMaster = master->MacroID, oldSheet = sheet->MacroID;
  steps.RegenMacroID();
  EXPECT_NE(master->MacroID, oldMaster);
  EXPECT_EQ(member->MasterID, master->MacroID);
  EXPECT_EQ(dangling->MasterID, QString());
  EXPECT_EQ(sheet->MacroID, oldSheet);
  EXPECT_EQ(sheet->MasterID, "KEPT");

  for (auto [step, index] : {std::pair{master, 5}, std::pair{member, 2}, std::pair{dangling, 5}, std::pair{sheet, 9}})
    step->Index = index;
  steps.IndexSort();
  EXPECT_EQ(steps.Items(0), member);
  EXPECT_EQ(steps.Items(1), master);
  EXPECT_EQ(steps.Items(2), dangling);
  for (int i = 0; i < steps.Count(); ++i) EXPECT_EQ(steps.Items(i)->Index, i);

  struct Case {
    QString sigla, ubic, funz, formatted;
  } cases[] = {{"K1", "Q1", "A", "=A+Q1-K1"}, {"K1", "", "", "K1"}, {"", "Q1", "A", ""}, {"K1", "Q1", "", "+Q1-K1"}};
  for (const Case& c : cases) {
    master->Sigla = c.sigla;
    master->Ubic = c.ubic;
    master->Funz = c.funz;
    EXPECT_EQ(master->GetFormattedSheet(), c.formatted);
  }

  master->XlsRowNumber = 7;
  master->SetVar("P", "v");
  master->Sheet.AddCustomItem("TAG", "value");
  TMacroStep* copy = steps.AddSheetStep();
  copy->XlsRowNumber = 3;
  copy->XlsSheet = "Foglio";
  copy->XlsFileName = "book.xlsx";
  copy->Assign(*master);
  EXPECT_EQ(copy->XlsRowNumber, 3);
  EXPECT_EQ(copy->XlsSheet, "Foglio");
  EXPECT_EQ(copy->XlsFileName, "book.xlsx");
  EXPECT_EQ(copy->StepType, mstMacro);
  EXPECT_EQ(copy->MacroID, master->MacroID);
  EXPECT_EQ(copy->Macro, master->Macro);
  EXPECT_EQ(copy->GetVar("P"), "v");
  ASSERT_EQ(copy->Sheet.CustomItemsCount(), 1);
  EXPECT_EQ(copy->Sheet.GetCustomItem(0).second, "value");
  TMacroStep* appended = steps.AppendACopy(*copy);
  EXPECT_EQ(appended->XlsRowNumber, 0);
  EXPECT_EQ(steps.Items(steps.Count() - 1), appended);
}
