// The macro data model (sort keys, lists, indexing, profile values, typed variables) and the
// macro text parser.
#include "common/text/text_routines.h"
#include "components/macros/macro.h"
#include "components/macros/macro_parser.h"

#include <gtest/gtest.h>

using namespace qn::macrolib;

namespace {

// The index and the stored flag are written straight onto the item after AddData has returned, so
// they don't take part in the insertion itself.
TMacroData* AddVariable(TMacro& macro, const QString& name, int index, bool stored = true) {
  TMacroData* variable = macro.AddData(mdtVariable, name);
  variable->IND_VAR = index;
  variable->Stored = stored;
  return variable;
}

}  // namespace

// A key is one letter, the index without its sign padded on the left to four places, then the
// natural sort key of the name. A is for negative indexes, B for positive ones and C for zero, so
// unindexed items sort last. The padding makes text order match number order: "B   2" comes before
// "B  12". An index of five digits widens the key instead of being cut, as 12345 shows.
TEST(MacroSortKey, IndexesAndNaturalNames) {
  struct Case {
    QString name;
    int index;
    QString begins;
  } cases[] = {{"K1", 0, "C    "}, {"X", 12, "B  12"}, {"#COUNT", -2, "A   2"}, {"Y", 12345, "B12345"}};
  for (const Case& c : cases) {
    EXPECT_EQ(MacroSortKey(c.name, c.index), c.begins + qn::NaturalSortKey(c.name)) << c.name.toStdString();
  }
  // Natural order of names: K2 before K10 among unindexed items.
  EXPECT_LT(MacroSortKey("K2", 0), MacroSortKey("K10", 0));
}

TEST(MacroModel, ListsKeepNamesAndOrder) {
  TMacro macro;
  // Starts as true so that the check below proves AddData writes the flag on a new name too.
  bool exists = true;
  macro.AddData(mdtVariable, "V", exists);
  EXPECT_FALSE(exists);
  TMacroData* again = macro.AddData(mdtVariable, "V", exists);
  EXPECT_TRUE(exists);
  EXPECT_EQ(again, macro.FindData(mdtVariable, "V"));
  // Group members repeat names, the later after the earlier.
  TMacroData* first = macro.AddData(mdtGroupMember, "M", exists);
  // The flag reports false even though "M" is already there: for group members a repeated name
  // makes a new item, while for variables it returns the existing one.
  TMacroData* second = macro.AddData(mdtGroupMember, "M", exists);
  EXPECT_FALSE(exists);
  ASSERT_EQ(macro.GetCount(mdtGroupMember), 2);
  EXPECT_EQ(macro.GetData(mdtGroupMember, 0), first);
  EXPECT_EQ(macro.GetData(mdtGroupMember, 1), second);
  EXPECT_FALSE(macro.ChangeDataName(second, "N")) << "only the first item of a name moves";
  EXPECT_TRUE(macro.RemoveData(mdtGroupMember, second));
  EXPECT_FALSE(macro.RemoveData(mdtGroupMember, second));
  // A rename onto an existing name leaves both.
  macro.AddData(mdtVariable, "W");
  EXPECT_FALSE(macro.ChangeDataName(macro.FindData(mdtVariable, "W"), "V"));
  EXPECT_TRUE(macro.ChangeDataName(macro.FindData(mdtVariable, "W"), "A"));
  EXPECT_EQ(macro.FindData(mdtVariable, "A")->NOM_VAR, "A");
  EXPECT_EQ(macro.GetCount(mdtVariable), 4);  // the two predefined ones and V, A
  // Indexes 2, 0, 1 sort as 1, 2, then the unindexed one.
  TMacro variants;
  variants.AddData(mdtVariant, "A")->IND_VAR = 2;
  variants.AddData(mdtVariant, "B")->IND_VAR = 0;
  variants.AddData(mdtVariant, "C")->IND_VAR = 1;
  EXPECT_EQ(variants.CompileIndexedStrings(mdtVariant), (QStringList{"C", "A", "B"}));
}

TEST(MacroModel, Indexing) {
  {
    TMacro macro;
    TMacroData* a = AddVariable(macro, "A", 5);
    TMacroData* b = AddVariable(macro, "B", 0);
    TMacroData* c = AddVariable(macro, "C", 9);
    // With false the items are renumbered from 1 without gaps, in sort key order: A with 5 becomes
    // 1, C with 9 becomes 2, and the unindexed B comes last as 3. With true the indexes go back to
    // 0.
    macro.ResetIndex(mdtVariable, false);
    EXPECT_EQ(std::vector<int>({a->IND_VAR, b->IND_VAR, c->IND_VAR}), std::vector<int>({1, 3, 2}));
    EXPECT_EQ(macro.FindData(mdtVariable, "#SECTION")->IND_VAR, -1) << "predefined items keep theirs";
    macro.ResetIndex(mdtVariable, true);
    EXPECT_EQ(c->IND_VAR, 0);
  }
  // The next index is the highest of the others plus one, so {1, 3} gives 4 and the gap at 2 stays
  // open. One unindexed item among the others, or no others at all, gives 0.
  struct Case {
    std::vector<int> others;
    int expected;
  } cases[] = {{{1, 3}, 4}, {{1, 0}, 0}, {{}, 0}};
  for (const Case& c : cases) {
    TMacro macro;
    for (size_t i = 0; i < c.others.size(); ++i) AddVariable(macro, QStringLiteral("V%1").arg(i), c.others[i]);
    // The 7 must be overwritten and must not count towards the highest: counting it would give 8
    // in the first case.
    TMacroData* added = AddVariable(macro, "NEW", 7);
    macro.AssignNextIndex(added);
    EXPECT_EQ(added->IND_VAR, c.expected);
  }
  TMacro plain;
  EXPECT_FALSE(plain.IsIndexed(mdtVariable)) << "only the predefined variables";
  AddVariable(plain, "A", 1);
  EXPECT_TRUE(plain.IsIndexed(mdtVariable));
  // A single variable with index 0 is enough to make the whole list count as unindexed.
  AddVariable(plain, "B", 0);
  EXPECT_FALSE(plain.IsIndexed(mdtVariable));
  // Variables by index, equal ones by name, the special ones only when asked.
  std::vector<QString> names;
  // Here index 0 comes first, so B precedes A. This is the reverse of MacroSortKey, which puts
  // unindexed items last.
  for (const TMacroData* v : plain.GetVariables(false)) names.push_back(v->NOM_VAR);
  EXPECT_EQ(names, (std::vector<QString>{"B", "A"}));
  EXPECT_EQ(plain.GetVariables(true).size(), 4u);
}

TEST(MacroModel, ProfileValuesAndClear) {
  TMacro macro;
  macro.CID_MAC = "ID1";
  TMacroData* profiled = AddVariable(macro, "P", 0);
  // Only the lowest bit of VAR_PRO carries the profiled flag: 4 has it clear, and setting it gives
  // 5.
  profiled->VAR_PRO = 4;
  profiled->SetProfiledVariable(true);
  EXPECT_EQ(profiled->VAR_PRO, 5) << "the other bits stay";
  profiled->VAL_VAR = "default";
  TMacroData* plain = AddVariable(macro, "N", 0);
  EXPECT_TRUE(macro.SetProfileValue("PR1", "P", "one"));
  // A value is accepted only for a variable marked as profiled. For others the call returns false
  // and leaves no entry behind.
  EXPECT_FALSE(macro.SetProfileValue("PR1", "N", "x"));
  EXPECT_TRUE(plain->ProfileValues.empty());
  EXPECT_FALSE(macro.SetProfileValue("PR1", "MISSING", "x"));
  EXPECT_EQ(macro.GetProfileValue("PR1", "P"), "one");
  EXPECT_EQ(profiled->GetValue("PR2"), QString()) << "never falls back to VAL_VAR";
  TMacroData* profile = macro.AddData(mdtProfile, "PR2");
  // A profile is not the default merely by being the only one; MAS_TER has to be set.
  EXPECT_EQ(macro.GetDefaultProfileID(), QString());
  profile->MAS_TER = 1;
  EXPECT_EQ(macro.GetDefaultProfileID(), "PR2");
  macro.SetPredefiniedVariablesProfiled(true);
  EXPECT_TRUE(macro.FindData(mdtVariable, "#WCOLOR")->ProfiledVariable());
  EXPECT_TRUE(macro.PredefiniedVariablesProfiled());

  TMacro copy;
  copy.Assign(macro);
  EXPECT_EQ(copy.CID_MAC, "ID1");
  EXPECT_EQ(copy.GetProfileValue("PR1", "P"), "one");
  // Assign makes items of its own, so pointers taken from the source don't refer to the copy.
  EXPECT_NE(copy.FindData(mdtVariable, "P"), profiled);

  // These are moved away from their defaults first, so the checks after Clear can tell a reset
  // from a value that was never touched. CID_MAC is the one that survives, and the two predefined
  // variables are present again without their profiled flag.
  macro.NOM_MAC = "NAME";
  macro.NUM_REF = 5;
  macro.MVA_SCL = 3;
  macro.Clear();
  EXPECT_EQ(macro.CID_MAC, "ID1");
  EXPECT_EQ(macro.NOM_MAC, QString());
  EXPECT_EQ(macro.NUM_REF, 1);
  EXPECT_EQ(macro.MVA_SCL, 1.0);
  EXPECT_EQ(macro.TIP_MAC, -1);
  EXPECT_EQ(macro.GetCount(mdtVariable), 2);
  EXPECT_FALSE(macro.PredefiniedVariablesProfiled());
}

TEST(MacroModel, TypedVariables) {
  TMacro macro;
  macro.TIP_MAC = 0;
  macro.TIP_IMP = 1;
  macro.NUM_REF = 0;
  AddVariable(macro, "USER", 3);
  macro.LoadTypedVars();
  // The second call must not add the nine typed variables again; the count below would otherwise
  // be higher.
  macro.LoadTypedVars();
  EXPECT_EQ(macro.GetCount(mdtVariable), 2 + 1 + 9);
  const TMacroData* unit = macro.FindData(mdtVariable, "ACC1.UNIT");
  ASSERT_NE(unit, nullptr);
  EXPECT_EQ(unit->DES_VAR, "(1) Sigla utenza");
  EXPECT_FALSE(unit->Stored);
  EXPECT_FALSE(unit->InternalUse);
  EXPECT_EQ(unit->IND_VAR, 4) << "one above the stored variables";
  EXPECT_TRUE(macro.FindData(mdtVariable, "ACC1.RAGUTE")->InternalUse);
  // The typed variables share one index, the highest stored one plus one (USER has 3), instead of
  // counting on from each other.
  EXPECT_EQ(macro.FindData(mdtVariable, "ACC1.AUX_DEVICE")->IND_VAR, 4);

  // Changing either TIP_MAC or TIP_IMP alone is enough for no typed variables to be added, leaving
  // the two predefined ones.
  for (auto [type, use] : {std::pair{1, 1}, std::pair{0, 2}}) {
    TMacro other;
    other.TIP_MAC = type;
    other.TIP_IMP = use;
    other.LoadTypedVars();
    EXPECT_EQ(other.GetCount(mdtVariable), 2);
  }
  TMacro generic;
  generic.TIP_IMP = 0;
  EXPECT_EQ(generic.GetTypedVarName(2, "UNIT"), "2.UNIT");
}

// The number in each item is its kind: 0 for plain text, 1 for a bracketed name, 2 when that name
// begins with # and 3 when it begins with $. Doubled brackets stand for single ones in text. In
// "<<<X>" the first two form the escape and the third opens the name; in "<X>>>" the first closes
// the name and the other two are the escape.
TEST(MacroParser, Cases) {
  using Items = std::vector<std::pair<int, QString>>;
  struct Case {
    QString text;
    bool ok;
    Items items;
  } cases[] = {
      {"Motor <M1> of <#PROFILE>", true, {{0, "Motor "}, {1, "M1"}, {0, " of "}, {2, "#PROFILE"}}},
      {"a<<b>>c", true, {{0, "a<b>c"}}},
      {"<<<X>", true, {{0, "<"}, {1, "X"}}},
      {"<X>>>", true, {{1, "X"}, {0, ">"}}},
      {"<>", true, {}},
      {"", true, {}},
      {"<a<b>", false, {}},
      {"a>b<c", false, {}},
      {"abc<", false, {}},
      {"<$P1>", true, {{3, "$P1"}}},
      {QString::fromUtf16(u"x\u00A6y\u00BF"), true, {{0, "x<y>"}}},
      // The items before a fault stay, their escapes not turned back.
      {"a<<<B> <c", false, {{0, QString::fromUtf16(u"a\u00A6")}, {1, "B"}}},
  };
  // One parser serves all the cases, so Parse has to drop the previous items: "<>" expects none
  // right after a case that left two.
  TMacroParser parser;
  for (const Case& c : cases) {
    EXPECT_EQ(parser.Parse(c.text), c.ok) << c.text.toStdString();
    Items items;
    for (int i = 0; i < parser.GetCount(); ++i) items.emplace_back(parser.GetItems(i).ItemType, parser.GetItems(i).StrData);
    EXPECT_EQ(items, c.items) << c.text.toStdString();
  }
}
