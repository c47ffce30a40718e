// What the library browser shows: the picker's filter record and its rules, the plant-type
// mask, the quick search and the walk of a real Def039 that gathers a tab's macros.
#include "common/paths/path_table.h"
#include "components/macros/macro_database.h"
#include "components/macros/macro_library_filter.h"
#include "components/tables/conditions.h"
#include "qn_test_env.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>

using namespace qn::macrolib;

namespace {

// Gives each case the same start: -1 in the three type fields, which stands for any, and a minimum
// of 0 references. A test then sets just the fields it is about.
TMacroLibraryFilter ResetFilter() {
  TMacroLibraryFilter filter;
  filter.Reset();
  return filter;
}

// The header fields the filter looks at.
struct MacroFields {
  // The last field is the macro's own device list, with "|" between the names.
  int tipMac, tipImp, subImp, numRef;
  const char* devices;
};
// Lets a row of the case table build its macro in one expression. The four numbers are type, plant
// type, sub-type and references, in that order.
MacroFields Macro(int tipMac, int tipImp, int subImp, int numRef, const char* devices) {
  return {tipMac, tipImp, subImp, numRef, devices};
}

}  // namespace

TEST(MacroLibraryFilter, RecordLayoutAndReset) {
  // Four 4-byte integers fill bytes 0 to 15, then come three texts of 256 UTF-16 units, 512 bytes
  // each: 16 + 512 = 528, 528 + 512 = 1040, 1040 + 512 = 1552. A host fills the record by these
  // offsets, so a field that moves breaks it without any compile error.
  EXPECT_EQ(offsetof(TMacroLibraryFilter, NUM_REF_min), 12u);
  EXPECT_EQ(offsetof(TMacroLibraryFilter, DIS_COM), 16u);
  EXPECT_EQ(offsetof(TMacroLibraryFilter, CID_MAC_selected), 528u);
  EXPECT_EQ(offsetof(TMacroLibraryFilter, NOM_VAR_selected), 1040u);
  EXPECT_EQ(sizeof(TMacroLibraryFilter), 1552u);
  TMacroLibraryFilter filter;
  std::memset(&filter, 0x41, sizeof filter);  // texts unterminated, as a faulty host may send
  EXPECT_EQ(FilterText(filter.DIS_COM).size(), 255) << "bounded at 255 characters";
  filter.Reset();
  EXPECT_EQ(filter.TIP_MAC, -1);
  EXPECT_EQ(filter.TIP_IMP, -1);
  EXPECT_EQ(filter.SUB_IMP, -1);
  EXPECT_EQ(filter.NUM_REF_min, 0);
  EXPECT_EQ(FilterText(filter.NOM_VAR_selected), QString());
  // Of 300 characters 255 are kept, which leaves the last of the 256 units for the terminator.
  SetFilterText(filter.CID_MAC_selected, QString(300, u'x'));
  EXPECT_EQ(FilterText(filter.CID_MAC_selected), QString(255, u'x'));
  EXPECT_EQ(filter.CID_MAC_selected[255], u'\0');
}

TEST(MacroLibraryFilter, MatchesTable) {
  struct Case {
    const char* what;
    int tipMac, tipImp, subImp, numRefMin;
    const char* filterDevices;
    MacroFields macro;
    bool passes;
  };
  // The columns are the filter's type, plant type, sub-type, minimum references and devices, then
  // the macro, then the result. The sub-type counts when a plant type is set, and the references
  // when that plant type is 1. The macro must have every device the filter lists, unless it lists
  // none itself: "KM KA" splits into two devices, and a macro with KM and KT fails for lack of KA.
  const Case cases[] = {
      {"reset filter passes anything", -1, -1, -1, 0, "", Macro(1, 3, 2, 1, ""), true},
      {"macro type differs", 0, -1, -1, 0, "", Macro(1, 0, 0, 1, ""), false},
      {"any negative type means any", -7, -3, -1, 0, "", Macro(1, 2, 0, 1, ""), true},
      {"plant type differs", -1, 2, -1, 0, "", Macro(0, 3, 0, 1, ""), false},
      {"sub-type differs", -1, 2, 1, 0, "", Macro(0, 2, 0, 1, ""), false},
      {"sub-type without plant type ignored", -1, -1, 1, 0, "", Macro(0, 2, 0, 1, ""), true},
      {"too few references", -1, 1, -1, 3, "", Macro(0, 1, 0, 2, ""), false},
      {"enough references", -1, 1, -1, 2, "", Macro(0, 1, 0, 2, ""), true},
      {"references only for plant type 1", -1, -1, -1, 9, "", Macro(0, 2, 0, 1, ""), true},
      {"macro without devices passes", -1, 1, -1, 0, "KM|KA", Macro(0, 1, 0, 1, ""), true},
      {"every device, case ignored", -1, 1, -1, 0, "km|KA", Macro(0, 1, 0, 1, "KA|KM|QF"), true},
      {"a device missing", -1, 1, -1, 0, "KM|KT", Macro(0, 1, 0, 1, "KA|KM"), false},
      {"blanks separate devices", -1, 1, -1, 0, "KM KA", Macro(0, 1, 0, 1, "KM|KT"), false},
      {"quotes group devices", -1, 1, -1, 0, "\"K M\"", Macro(0, 1, 0, 1, "\"K M\"|KA"), true},
      {"huge minimum", -1, 1, -1, 2147483647, "", Macro(0, 1, 0, 1, ""), false},
  };
  // All rows share one check, so the text in `what` is what tells which of them failed.
  for (const Case& c : cases) {
    TMacroLibraryFilter filter = ResetFilter();
    filter.TIP_MAC = c.tipMac;
    filter.TIP_IMP = c.tipImp;
    filter.SUB_IMP = c.subImp;
    filter.NUM_REF_min = c.numRefMin;
    SetFilterText(filter.DIS_COM, c.filterDevices);
    TMacro macro;
    macro.TIP_MAC = c.macro.tipMac;
    macro.TIP_IMP = c.macro.tipImp;
    macro.SUB_IMP = c.macro.subImp;
    macro.NUM_REF = c.macro.numRef;
    macro.DIS_COM = c.macro.devices;
    EXPECT_EQ(MatchesFilter(filter, macro), c.passes) << c.what;
  }
}

TEST(MacroLibraryFilter, TabKeysPlantTypesAndSearch) {
  TMacroLibraryFilter filter = ResetFilter();
  // The key is the tab, the plant type and the sub-type, each behind a blank. The sub-type 2 set
  // below enters it once TIP_IMP is set too, giving " 0 1 2".
  EXPECT_EQ(LibraryTabKey(0, filter), " 0");
  filter.SUB_IMP = 2;
  EXPECT_EQ(LibraryTabKey(1, filter), " 1") << "a sub-type without plant type is not in the key";
  filter.TIP_IMP = 1;
  EXPECT_EQ(LibraryTabKey(0, filter), " 0 1 2");
  filter.SUB_IMP = -1;
  EXPECT_EQ(LibraryTabKey(0, filter), " 0 1");

  // Mask 0 means no restriction and shows type 4 as well. In any other mask bit n stands for plant
  // type n, so 1 << 2 shows type 2 and hides type 1.
  for (int code = 0; code <= 4; ++code) EXPECT_TRUE(PlantTypeShown(code, 0));
  EXPECT_TRUE(PlantTypeShown(2, 1 << 2));
  EXPECT_FALSE(PlantTypeShown(1, 1 << 2));
  EXPECT_FALSE(PlantTypeShown(4, 0b1111)) << "type 4 has no menu item";
  EXPECT_FALSE(PlantTypeShown(-1, 0b1111));
  // All four checked gives 0 and not 0b1111, because 0b1111 would hide type 4. Types 1 and 3 give
  // 2 + 8 = 0b1010. With nothing checked the mask is 0 again, which shows everything.
  EXPECT_EQ(PlantTypeMaskOfChecks({{0, true}, {1, true}, {2, true}, {3, true}}), 0);
  EXPECT_EQ(PlantTypeMaskOfChecks({{0, false}, {1, true}, {2, false}, {3, true}}), 0b1010);
  EXPECT_EQ(PlantTypeMaskOfChecks({{0, false}, {1, false}, {2, false}, {3, false}}), 0);

  EXPECT_EQ(SearchKey("   "), QString()) << "blanks only do not filter";
  // The key is trimmed and matched anywhere in the name or the description without regard to case,
  // so it is found inside "avvio motore".
  const QString key = SearchKey("  MoT ");
  EXPECT_TRUE(SearchMatches(key, "MOTORE", ""));
  EXPECT_TRUE(SearchMatches(key, "X", "avvio motore"));
  EXPECT_FALSE(SearchMatches(key, "POMPA", "acqua"));
  EXPECT_TRUE(SearchMatches(SearchKey(""), "POMPA", ""));
}

namespace {

// The variant V1 is the only data item; the tests below tell these macros apart by the header
// fields.
QString SaveMacro(TMacroDatabase& database, const QString& name, int tipMac, int tipImp, int subImp, const QString& des = {}) {
  TMacro macro;
  macro.NOM_MAC = name;
  macro.DES_MAC = des;
  macro.TIP_MAC = tipMac;
  macro.TIP_IMP = tipImp;
  macro.SUB_IMP = subImp;
  macro.AddData(mdtVariant, "V1");
  EXPECT_TRUE(database.Save(&macro));
  return macro.CID_MAC;
}

// Keeps the order of loading, so a test that doesn't care about it sorts the names first.
QStringList Names(const std::vector<std::unique_ptr<TMacro>>& macros) {
  QStringList names;
  for (const auto& macro : macros) names << macro->NOM_MAC;
  return names;
}

}  // namespace

TEST(MacroLibraryFilter, LoadsTabsFromTheTable) {
  const QString dir = qntest::freshDir("library_tab");
  qn::TPathTable paths = qn::Paths();
  paths.DatabaseDir = dir;
  qn::SetPaths(paths);
  TMacroDatabase database;
  // Five live macros of type 0, one group, and TOLTO, which is saved and removed at once so that
  // the walk has a removed macro to leave out.
  SaveMacro(database, "MOTORE", 0, 0, 0, "Avviamento");
  SaveMacro(database, "POMPA", 0, 1, 2, "Motore pompa");
  SaveMacro(database, "LUCE", 0, 1, 0);
  SaveMacro(database, "PLAN", 0, 4, 0);
  SaveMacro(database, "GRUPPO", 1, 0, 0);
  SaveMacro(database, "VIA", 0, 2, 0);
  ASSERT_TRUE(database.Remove(SaveMacro(database, "TOLTO", 0, 0, 0)));


  TMacroLibraryFilter filter = ResetFilter();
  // Left at its defaults this asks for tab 0 without search, mask or Accept, hence the five names
  // below.
  TLibraryTabLoad load;
  auto tab0 = LoadLibraryTab(database, filter, load);
  EXPECT_EQ(Names(tab0).size(), 5);
  EXPECT_FALSE(Names(tab0).contains("GRUPPO"));
  EXPECT_TRUE(tab0.front()->PartialLoaded()) << "tab 0 loads the header only";

  load.Tab = 1;
  auto tab1 = LoadLibraryTab(database, filter, load);
  EXPECT_EQ(Names(tab1), QStringList{"GRUPPO"});

  load.Tab = 0;
  // LUCE has plant type 1 too, but its sub-type is 0, so POMPA alone is left.
  filter.TIP_IMP = 1;
  filter.SUB_IMP = 2;
  EXPECT_EQ(Names(LoadLibraryTab(database, filter, load)), QStringList{"POMPA"});
  filter.TIP_IMP = -1;  // the sub-type alone is ignored
  EXPECT_EQ(Names(LoadLibraryTab(database, filter, load)).size(), 5);

  load.SearchText = " motore ";
  QStringList found = Names(LoadLibraryTab(database, filter, load));
  found.sort();
  EXPECT_EQ(found, (QStringList{"MOTORE", "POMPA"})) << "name or description";

  load.SearchText.clear();
  // Bits 1 and 2 are set: POMPA and LUCE have type 1, VIA has type 2. MOTORE, of type 0, and PLAN,
  // of type 4, drop out.
  load.PlantTypeMask = 0b0110;
  found = Names(LoadLibraryTab(database, filter, load));
  found.sort();
  EXPECT_EQ(found, (QStringList{"LUCE", "POMPA", "VIA"})) << "type 4 never shows under a mask";

  // The mask is lifted so that Accept alone narrows the five macros.
  load.PlantTypeMask = 0;
  load.Accept = [](const TMacro& macro) { return macro.NOM_MAC.startsWith(u'L'); };
  EXPECT_EQ(Names(LoadLibraryTab(database, filter, load)), QStringList{"LUCE"});
}

TEST(MacroLibraryFilter, AdvancedSearchValues) {
  TMacro macro;
  macro.NOM_MAC = "MOTORE";
  // VB is added before VA to show that variants come back sorted, while the profiles further down
  // keep their own order.
  macro.AddData(mdtVariant, "VB");
  macro.AddData(mdtVariant, "VA");
  TMacroData* power = macro.AddData(mdtVariable, "P");
  power->DES_VAR = "Potenza";
  power->SetProfiledVariable(true);
  macro.AddData(mdtVariable, "T")->DES_VAR = "Tensione";
  macro.AddData(mdtProfile, "PR1")->DES_VAR = "Piccolo";
  macro.AddData(mdtProfile, "PR2")->DES_VAR = "Grande";
  macro.SetProfileValue("PR1", "P", "4 kW");
  macro.SetProfileValue("PR2", "P", "11 kW");
  // Each call starts with an empty list, so the values of one type can't mix with those of
  // another.
  const auto values = [&](int type) {
    QStringList list;
    FindExValues(macro, type, list);
    return list;
  };
  EXPECT_EQ(values(0), QStringList{"MOTORE"});
  EXPECT_EQ(values(1), (QStringList{"VA", "VB"}));
  EXPECT_TRUE(values(2).contains("P") && values(2).contains("T"));
  EXPECT_TRUE(values(3).contains("Potenza") && values(3).contains("Tensione"));
  EXPECT_EQ(values(4), (QStringList{"Piccolo", "Grande"}));
  EXPECT_EQ(values(5), (QStringList{"4 kW", "11 kW"})) << "profiled variables only, in profile order";

  TMacro bare;
  // The variable is marked as profiled, yet there is no profile that could hold a value for it.
  bare.AddData(mdtVariable, "P")->SetProfiledVariable(true);
  QStringList none;
  FindExValues(bare, 5, none);
  EXPECT_TRUE(none.isEmpty()) << "no profiles, no values";

  qn::partkit::TConditions conditions;
  AddFindExConditionTypes(conditions);
  ASSERT_EQ(conditions.Types().size(), 6u);
  EXPECT_EQ(conditions.Types().at(5).Prompt, "Valore in configurazione");
  // Type 5 is the value in a profile. "11 kw" has to match "11 kW", so case is ignored, and one
  // matching value is enough although "4 kW" differs.
  qn::partkit::TCondition* condition = conditions.AddCondition(5, -1);
  condition->CompareType = qn::partkit::cctEqual;
  condition->Value = "11 kw";
  // The conditions ask for the values of a type through this callback. It refers to the macro
  // without copying it, so the macro must outlive the call.
  const auto of = [](const TMacro& m) { return [&m](int type, QStringList& list) { FindExValues(m, type, list); }; };
  EXPECT_TRUE(conditions.MatchValues(of(macro)));
  EXPECT_FALSE(conditions.MatchValues(of(bare)));
}
