// Advanced search conditions: a set of conditions, each on one searchable property of an
// element (a condition type declared by the caller) with a comparison and a value, combined
// by "all", "any" or "exactly one"; stored under a registry key of the caller's.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace qn::partkit {

enum TConditionCompareType : quint8 { cctContain = 0, cctEqual = 1, cctStartWith = 2, cctEndWith = 3 };
enum TConditionMatchMode : int { cmmAnd = 0, cmmOr = 1, cmmXor = 2 };

// The texts of the comparisons, in the order of their numbers.
QStringList ConditionCompareTexts();

struct TConditionType {
  int Index = 0;  // the type number
  QString Prompt;
};

struct TCondition : TConditionType {
  TConditionCompareType CompareType = cctContain;
  QString Value;
  void Clear() {
    CompareType = cctContain;
    Value.clear();
  }
};

// The values of the element under test for a condition type.
using TConditionsGetValues = std::function<void(int typeIndex, QStringList& values)>;

class TConditions {
 public:
  TConditions() = default;
  TConditions(const TConditions&) = delete;
  TConditions& operator=(const TConditions&) = delete;

  // The type of that number: the existing one unchanged, else a new one.
  TConditionType* AddConditionType(int typeIndex, const QString& prompt);
  // A new condition of the type (negative: the lowest-numbered type), inserted at `atIndex`
  // when that is a place in the list, else appended; nullptr for an undeclared type.
  TCondition* AddCondition(int typeIndex, int atIndex);
  void RemoveCondition(int index);
  void ClearConditions() { FItems.clear(); }
  // Types, conditions, match mode and case setting copied; Enabled stays.
  void Assign(const TConditions& source);

  int Count() const { return int(FItems.size()); }
  TCondition* Item(int index) const { return FItems[size_t(index)].get(); }
  const std::map<int, TConditionType>& Types() const { return FTypes; }

  bool MatchValue(const TCondition& condition, const QString& value) const;
  // True when some condition of that type matches the value, whatever the match mode.
  bool MatchValue(int typeIndex, const QString& value) const;
  // The whole set against one element; an empty set gives false.
  bool MatchValues(const TConditionsGetValues& getValues) const;

  // Under HKEY_CURRENT_USER\<key>: "0", "1", ... as "type¦comparison¦value", an empty value
  // after the last, "MatchMode" and "CaseSensitive".
  void Save(const QString& regKey) const;
  void Load(const QString& regKey);

  TConditionMatchMode MatchMode = cmmAnd;
  bool CaseSensitive = false;
  bool Enabled = false;  // the advanced filter is on; not stored

 private:
  std::map<int, TConditionType> FTypes;  // by type number
  std::vector<std::unique_ptr<TCondition>> FItems;
};

// The logic of the "Ricerca avanzata" dialog: a working copy of the caller's set that the
// grid rows show (row r is condition r - 1), given back only on a confirmed OK.
class TConditionsEditor {
 public:
  // False without a set or without types. An empty copy gets one condition of the first type.
  bool Init(TConditions* conditions);
  TConditions& Working() { return FConditions; }

  // Row r's condition takes the type at that place of the ascending type list.
  void ChooseType(int row, int position);
  void ChooseComparison(int row, int position);
  void SetValue(int row, const QString& value);
  void SetMatchMode(TConditionMatchMode mode);
  void SetCaseSensitive(bool caseSensitive);
  // "Aggiungi": a condition of the first type just below the row.
  void AddBelow(int row);
  // "Rimuovi": the row's condition, unless it is the only one.
  bool Remove(int row);
  // "&Pulisci": one empty condition of the first type.
  void ClearAll();
  // OK: 0 when the working copy went to the caller (enabled), else the row whose condition
  // lacks a value.
  int Confirm();

  std::function<void()> OnChangeConditions;

 private:
  void Changed() {
    if (OnChangeConditions) OnChangeConditions();
  }
  TCondition* ConditionOfRow(int row) const;

  TConditions* FExtConditions = nullptr;  // the caller's, not owned
  TConditions FConditions;                // the working copy
};

// The dialog on the set; its size under the key's "FormSize". True on OK; false at once
// without condition types.
bool ExecuteAdvancedSearch(TConditions* conditions, const QString& regKey);

}  // namespace qn::partkit
