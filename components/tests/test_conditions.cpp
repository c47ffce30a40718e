// Advanced search conditions: matching, the match modes, storage in the registry and the
// dialog's rows and checks.
#include "common/settings/registry_routines.h"
#include "components/tables/conditions.h"
#include "components/tables/form_conditions.h"
#include "components_test_helpers.h"
#include "controls/extended_grid.h"
#include "platform/win/message_presenter.h"

#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

using namespace qn::partkit;

namespace {

const QString kKey = QStringLiteral("Software\\Norvane\\R12.2\\Partkit\\Macro\\Library\\Search");

// Declares types 0 to 6 in the order of the prompts; the tests refer to them by number, so 0 is
// "Nome macroblocco" and 4 is "Foglio".
void DeclareStepListTypes(TConditions& conditions) {
  const char* prompts[] = {"Nome macroblocco", "Variante grafica", "Rev.disegno", "Rev.libreria",
                           "Foglio",           "Ubicazione",       "Funzione"};
  for (int i = 0; i < 7; ++i) conditions.AddConditionType(i, prompts[i]);
}

// Position -1 appends. The type must have been declared before, because AddCondition gives null
// for an unknown one and the result is used at once. The set keeps the condition; the pointer is
// only for filling it in.
TCondition* Add(TConditions& conditions, int type, TConditionCompareType compare, const QString& value) {
  TCondition* condition = conditions.AddCondition(type, -1);
  condition->CompareType = compare;
  condition->Value = value;
  return condition;
}

}  // namespace

TEST(Conditions, OneConditionAgainstOneValue) {
  // Here text is what the condition asks for and value is what the element has. An empty text is
  // contained in nothing, yet equals an empty value; a text longer than the value, "xyz" against
  // "yz", must simply fail to match.
  const struct {
    TConditionCompareType compare;
    QString text, value;
    bool caseSensitive, matches;
  } cases[] = {
      {cctContain, "b", "ABC", false, true},
      {cctContain, "b", "ABC", true, false},
      {cctContain, QString::fromUtf8("é"), QString::fromUtf8("É"), false, false},  // only a to z fold
      {cctContain, "", "ABC", false, false},
      {cctEqual, "", "", false, true},
      {cctEqual, "abc", "ABC", false, true},
      {cctContain, "a", "", false, false},
      {cctStartWith, "ab", "ABC", false, true},
      {cctStartWith, "bc", "ABC", false, false},
      {cctEndWith, "xyz", "yz", false, false},
      {cctEndWith, "yz", "XYZ", false, true},
  };
  for (const auto& c : cases) {
    TConditions conditions;
    conditions.CaseSensitive = c.caseSensitive;
    conditions.AddConditionType(0, "Nome macroblocco");
    TCondition* condition = Add(conditions, 0, c.compare, c.text);
    EXPECT_EQ(conditions.MatchValue(*condition, c.value), c.matches) << c.compare << " " << c.text.toStdString();
    // The overload taking a number must agree with the one taking the condition, and give false
    // for 1, which this set does not have.
    EXPECT_EQ(conditions.MatchValue(0, c.value), c.matches);
    EXPECT_FALSE(conditions.MatchValue(1, c.value));
  }
}

// An empty set matches nothing in any of the modes, not even with And. With Xor, one condition
// found gives true, but two found, as in {true, false, true}, give false.
TEST(Conditions, TheMatchModesOverTheElementsValues) {
  // Found: which of three conditions some value of the element satisfies.
  const struct {
    TConditionMatchMode mode;
    std::vector<bool> found;
    bool result;
  } cases[] = {
      {cmmAnd, {}, false},          {cmmOr, {}, false},          {cmmXor, {}, false},
      {cmmAnd, {true, true, true}, true}, {cmmAnd, {true, false, true}, false},
      {cmmOr, {false, false, true}, true}, {cmmOr, {false, false, false}, false},
      {cmmXor, {true, false, true}, false}, {cmmXor, {false, true, false}, true},
      {cmmXor, {false, false, false}, false},
  };
  for (const auto& c : cases) {
    TConditions conditions;
    DeclareStepListTypes(conditions);
    conditions.MatchMode = c.mode;
    for (size_t i = 0; i < c.found.size(); ++i) Add(conditions, int(i), cctEqual, "si");
    std::vector<int> asked;
    // The callback supplies the element's values for the type it is asked about. "no" comes first,
    // so a match needs the second value to be looked at too, and "SI" fits "si" only because case
    // is ignored. Indexing found by type relies on being asked only for types that have a
    // condition: seven are declared, but at most three are used.
    const bool result = conditions.MatchValues([&](int type, QStringList& values) {
      asked.push_back(type);
      values = {"no", c.found[size_t(type)] ? "SI" : "forse"};
    });
    EXPECT_EQ(result, c.result) << c.mode << " " << c.found.size();
  }
}

TEST(Conditions, AddingConditionsAndTypes) {
  TConditions conditions;
  // Without any declared type there is no first one to fall back on, so -1 gives null.
  EXPECT_EQ(conditions.AddCondition(-1, -1), nullptr);
  conditions.AddConditionType(3, "Rev.libreria");
  conditions.AddConditionType(1, "Variante grafica");
  // Declaring a number twice returns the existing type, and the new prompt is dropped.
  EXPECT_EQ(conditions.AddConditionType(1, "altro")->Prompt, "Variante grafica");
  EXPECT_EQ(conditions.AddCondition(-1, -1)->Prompt, "Variante grafica");  // the lowest number
  EXPECT_EQ(conditions.AddCondition(2, -1), nullptr);
  // Position 0 inserts at the front, and position 9, beyond the end, appends. With the condition
  // added inside the check above, the order becomes types 3, 1, 1; the refused calls added
  // nothing.
  conditions.AddCondition(3, 0);
  conditions.AddCondition(1, 9);
  ASSERT_EQ(conditions.Count(), 3);
  EXPECT_EQ(conditions.Item(0)->Index, 3);
  // A new condition compares with "contiene" until told otherwise.
  EXPECT_EQ(conditions.Item(0)->CompareType, cctContain);
  EXPECT_EQ(conditions.Item(2)->Index, 1);
}

TEST(Conditions, RoundTripThroughTheRegistry) {
  {
    TConditions saved;
    DeclareStepListTypes(saved);
    Add(saved, 4, cctStartWith, "F1");
    Add(saved, 0, cctEqual, "");
    Add(saved, 6, cctEndWith, QString::fromUtf8("=A1¦ignoto"));
    saved.MatchMode = cmmXor;
    saved.CaseSensitive = true;
    saved.Save(kKey);
  }
  // An entry is type, comparison and value joined by the separator: 4 is "Foglio", 2 is
  // cctStartWith, "F1" is the value.
  EXPECT_EQ(qn::RegReadStr(kKey, "0", "?", false), QString::fromUtf8("4¦2¦F1"));
  // Three conditions fill the entries 0 to 2, and an empty entry 3 marks the end. The default "?"
  // would show if it had not been written.
  EXPECT_EQ(qn::RegReadStr(kKey, "3", "?", false), "");
  TConditions loaded;
  // The types have to be declared before loading: the registry holds only their numbers, prompts
  // come from the declarations, and entries of undeclared types are dropped.
  DeclareStepListTypes(loaded);
  loaded.Load(kKey);
  ASSERT_EQ(loaded.Count(), 3);
  EXPECT_EQ(loaded.Item(0)->Index, 4);
  EXPECT_EQ(loaded.Item(0)->Prompt, "Foglio");
  EXPECT_EQ(loaded.Item(0)->CompareType, cctStartWith);
  EXPECT_EQ(loaded.Item(0)->Value, "F1");
  EXPECT_EQ(loaded.Item(1)->CompareType, cctEqual);
  EXPECT_EQ(loaded.Item(2)->Value, "=A1");  // cut at the separator
  EXPECT_EQ(loaded.MatchMode, cmmXor);
  EXPECT_TRUE(loaded.CaseSensitive);
  // Loaded conditions are not in force by themselves; the dialog sets Enabled on OK.
  EXPECT_FALSE(loaded.Enabled);
}

TEST(Conditions, StoredEntriesWithGarbageOrUndeclaredTypes) {
  qn::RegWriteStr(kKey, "0", QString::fromUtf8("9¦1¦gone"));      // no type 9 any more
  qn::RegWriteStr(kKey, "1", QString::fromUtf8("x¦y¦abc"));      // type -1: the first, comparison 0
  qn::RegWriteStr(kKey, "2", QString::fromUtf8("2"));            // no comparison nor value
  qn::RegWriteStr(kKey, "3", QString::fromUtf8("0¦9¦abc"));      // a comparison of no kind
  qn::RegWriteStr(kKey, "4", "");
  // A well-formed entry, but reading stops at the empty entry 4, so it must not be loaded.
  qn::RegWriteStr(kKey, "5", QString::fromUtf8("1¦1¦behind the end"));
  qn::RegWriteInt(kKey, "MatchMode", 7);
  TConditions loaded;
  DeclareStepListTypes(loaded);
  loaded.Load(kKey);
  // Entry 0 is dropped for its unknown type, and entries 1, 2 and 3 remain, moving up to the
  // positions 0, 1 and 2.
  ASSERT_EQ(loaded.Count(), 3);
  EXPECT_EQ(loaded.Item(0)->Index, 0);
  EXPECT_EQ(loaded.Item(0)->CompareType, cctContain);
  EXPECT_EQ(loaded.Item(0)->Value, "abc");
  EXPECT_EQ(loaded.Item(1)->Index, 2);
  EXPECT_EQ(loaded.Item(1)->Value, "");
  // Modes and comparisons of no known kind stay as stored and match nothing.
  EXPECT_EQ(int(loaded.Item(2)->CompareType), 9);
  EXPECT_FALSE(loaded.MatchValue(*loaded.Item(2), "abc"));
  EXPECT_EQ(int(loaded.MatchMode), 7);
  EXPECT_FALSE(loaded.MatchValues([](int, QStringList& values) { values = {"abc"}; }));
  loaded.MatchMode = cmmOr;
  // With Or, the first condition, which contains "abc", is enough; the one with comparison 9 does
  // not spoil the result.
  EXPECT_TRUE(loaded.MatchValues([](int, QStringList& values) { values = {"abc"}; }));
  // Missing settings are written with their defaults.
  TConditions fresh;
  DeclareStepListTypes(fresh);
  fresh.Load(kKey + "\\Nuova");
  EXPECT_EQ(fresh.Count(), 0);
  // Loading from a key that holds nothing writes the mode 0 and an empty entry 0, which reads back
  // as a set without conditions.
  EXPECT_EQ(qn::RegReadInt(kKey + "\\Nuova", "MatchMode", -1, false), 0);
  EXPECT_EQ(qn::RegReadStr(kKey + "\\Nuova", "0", "?", false), "");
}

TEST(FormConditions, RowsButtonsAndTheCheckOnOk) {
  TConditions conditions;
  TFormConditions withoutTypes;
  // A set without declared types offers nothing to choose from, so Init refuses it, and
  // ExecuteAdvancedSearch gives false.
  EXPECT_FALSE(withoutTypes.Init(&conditions, kKey));
  EXPECT_FALSE(ExecuteAdvancedSearch(&conditions, kKey));
  DeclareStepListTypes(conditions);
  conditions.MatchMode = cmmOr;

  TFormConditions dialog;
  ASSERT_TRUE(dialog.Init(&conditions, kKey));
  EXPECT_EQ(dialog.windowTitle(), "Ricerca avanzata");
  EXPECT_TRUE(dialog.RadioButton2->isChecked());
  int changes = 0;
  // Attached after Init, so the row the dialog starts with is not counted as a change.
  dialog.Editor().OnChangeConditions = [&changes] { ++changes; };
  // One empty condition of the first type to start with.
  ASSERT_EQ(dialog.osAdvDbGrid->Rows(), 1);
  EXPECT_EQ(dialog.osAdvDbGrid->CellText(1, 1), "Nome macroblocco");
  EXPECT_EQ(dialog.osAdvDbGrid->CellText(2, 1), "contiene");
  dialog.CellButtonClick(1, 1);  // "Rimuovi" on the only row
  // The last row cannot be removed, and the refused click reports no change either.
  EXPECT_EQ(dialog.Editor().Working().Count(), 1);
  EXPECT_EQ(changes, 0);

  dialog.CellButtonClick(0, 1);  // "Aggiungi" below row 1
  ASSERT_EQ(dialog.osAdvDbGrid->Rows(), 2);
  // Grid rows count from 1 and the items of the working set from 0, so row 2 is Item(1). Type 4 is
  // "Foglio" and comparison 1 is cctEqual.
  dialog.Editor().ChooseType(2, 4);
  dialog.Editor().ChooseComparison(2, 1);
  dialog.osAdvDbGrid->SetCellText(3, 1, "K1");
  EXPECT_EQ(dialog.Editor().Working().Item(0)->Value, "K1");
  EXPECT_EQ(dialog.Editor().Working().Item(1)->Prompt, "Foglio");
  // Adding the row, its type, its comparison and the text of row 1 make four changes; more notices
  // than that are allowed.
  EXPECT_GE(changes, 4);
  dialog.CellButtonClick(0, 2);
  dialog.osAdvDbGrid->SetCellText(3, 3, "");

  // Row 3 compares "contiene" without a value: the message, its row selected, nothing given.
  win::ScriptedMessagePresenter messages;
  dialog.ButtonOKClick();
  ASSERT_EQ(messages.shown().size(), 1u);
  EXPECT_EQ(messages.shown()[0].text, "Assegnare un valore alla condizione.");
  EXPECT_EQ(messages.shown()[0].icon(), win::MB_ICONINFORMATION);
  // The model counts rows from 0, so 2 is grid row 3. Row 2 has no value either but is passed
  // over, because "uguale a" may compare with an empty text.
  EXPECT_EQ(dialog.osAdvDbGrid->selectionModel()->currentIndex().row(), 2);
  // The dialog edits a working copy, so a refused OK leaves the caller's set empty and not
  // enabled.
  EXPECT_EQ(conditions.Count(), 0);
  EXPECT_FALSE(conditions.Enabled);

  // With the faulty row removed, the same OK goes through and hands over the rows, the mode and
  // the enabled flag together.
  dialog.CellButtonClick(1, 3);
  EXPECT_EQ(dialog.osAdvDbGrid->Rows(), 2);
  dialog.RadioButton3->click();
  dialog.ButtonOKClick();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  ASSERT_EQ(conditions.Count(), 2);
  EXPECT_EQ(conditions.Item(1)->CompareType, cctEqual);
  EXPECT_EQ(conditions.MatchMode, cmmXor);
  EXPECT_TRUE(conditions.Enabled);
}

TEST(FormConditions, ClearLeavesOneEmptyConditionOfTheFirstType) {
  TConditions conditions;
  DeclareStepListTypes(conditions);
  Add(conditions, 3, cctEqual, "B");
  Add(conditions, 5, cctContain, "=Q1");
  conditions.CaseSensitive = true;
  TFormConditions dialog;
  ASSERT_TRUE(dialog.Init(&conditions, QString()));
  EXPECT_TRUE(dialog.CheckBoxCaseSensitive->isChecked());
  EXPECT_EQ(dialog.osAdvDbGrid->Rows(), 2);
  EXPECT_EQ(dialog.osAdvDbGrid->CellText(2, 1), "uguale a");
  dialog.show();
  // Lets the events of the freshly shown window run before the picture is taken.
  parttest::RunEvents(20);
  parttest::Screenshot(&dialog, "ricerca_avanzata");
  dialog.ButtonClear->click();
  ASSERT_EQ(dialog.Editor().Working().Count(), 1);
  EXPECT_EQ(dialog.Editor().Working().Item(0)->Index, 0);
  EXPECT_EQ(dialog.Editor().Working().Item(0)->Value, "");
  // Clearing replaces the conditions but keeps the case setting, which came from the caller's set.
  EXPECT_TRUE(dialog.Editor().Working().CaseSensitive);
  EXPECT_EQ(dialog.osAdvDbGrid->Rows(), 1);
  EXPECT_EQ(conditions.Count(), 2);  // the caller's set only changes on OK
}
