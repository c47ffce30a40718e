// Advanced search conditions: evaluation, storage and the dialog's logic.
#include "components/tables/conditions.h"

#include "common/settings/registry_routines.h"
#include "components/tables/ascii_case.h"

#include <algorithm>

namespace qn::partkit {

namespace {

const QChar kFieldSeparator(0x00A6);  // '¦'

int NumberOrDefault(const QString& text, int defaultValue) {
  bool ok = false;
  const int number = text.toInt(&ok);
  return ok ? number : defaultValue;
}

}  // namespace

QStringList ConditionCompareTexts() {
  return {QStringLiteral("contiene"), QStringLiteral("uguale a"), QStringLiteral("inizia con"),
          QStringLiteral("finisce con")};
}

TConditionType* TConditions::AddConditionType(int typeIndex, const QString& prompt) {
  const auto found = FTypes.find(typeIndex);
  if (found != FTypes.end()) return &found->second;
  return &FTypes.emplace(typeIndex, TConditionType{typeIndex, prompt}).first->second;
}

TCondition* TConditions::AddCondition(int typeIndex, int atIndex) {
  if (typeIndex < 0 && !FTypes.empty()) typeIndex = FTypes.begin()->first;
  const auto type = FTypes.find(typeIndex);
  if (type == FTypes.end()) return nullptr;
  auto condition = std::make_unique<TCondition>();
  condition->Index = type->second.Index;
  condition->Prompt = type->second.Prompt;
  TCondition* added = condition.get();
  if (atIndex >= 0 && atIndex < Count()) {
    FItems.insert(FItems.begin() + atIndex, std::move(condition));
  } else {
    FItems.push_back(std::move(condition));
  }
  return added;
}

void TConditions::RemoveCondition(int index) {
  if (index >= 0 && index < Count()) FItems.erase(FItems.begin() + index);
}

void TConditions::Assign(const TConditions& source) {
  if (&source == this) return;
  FTypes = source.FTypes;
  FItems.clear();
  for (const auto& condition : source.FItems) FItems.push_back(std::make_unique<TCondition>(*condition));
  MatchMode = source.MatchMode;
  CaseSensitive = source.CaseSensitive;
}

bool TConditions::MatchValue(const TCondition& condition, const QString& value) const {
  if (condition.CompareType != cctEqual && value.isEmpty()) return false;
  const QString text = CaseSensitive ? condition.Value : AsciiUpper(condition.Value);
  const QString tested = CaseSensitive ? value : AsciiUpper(value);
  switch (condition.CompareType) {
    case cctContain:
      return !text.isEmpty() && tested.contains(text);
    case cctEqual:
      return tested == text;
    case cctStartWith:
      return tested.startsWith(text);
    case cctEndWith:
      return tested.endsWith(text);
  }
  return false;
}

bool TConditions::MatchValue(int typeIndex, const QString& value) const {
  return std::any_of(FItems.begin(), FItems.end(), [&](const auto& condition) {
    return condition->Index == typeIndex && MatchValue(*condition, value);
  });
}

bool TConditions::MatchValues(const TConditionsGetValues& getValues) const {
  bool result = false;
  for (const auto& condition : FItems) {
    QStringList values;
    getValues(condition->Index, values);
    const bool found =
        std::any_of(values.begin(), values.end(), [&](const QString& value) { return MatchValue(*condition, value); });
    switch (MatchMode) {
      case cmmAnd:
        if (!found) return false;
        result = true;
        break;
      case cmmOr:
        if (found) return true;
        break;
      case cmmXor:
        if (found && result) return false;
        if (!result) result = found;
        break;
    }
  }
  return result;
}

void TConditions::Save(const QString& regKey) const {
  for (int i = 0; i < Count(); ++i) {
    const TCondition& condition = *FItems[size_t(i)];
    RegWriteStr(regKey, QString::number(i),
                QString::number(condition.Index) + kFieldSeparator + QString::number(condition.CompareType) +
                    kFieldSeparator + condition.Value);
  }
  RegWriteStr(regKey, QString::number(Count()), QString());
  RegWriteInt(regKey, QStringLiteral("MatchMode"), MatchMode);
  RegWriteBool(regKey, QStringLiteral("CaseSensitive"), CaseSensitive);
}

void TConditions::Load(const QString& regKey) {
  FItems.clear();
  for (int i = 0;; ++i) {
    const QString entry = RegReadStr(regKey, QString::number(i), QString(), true);
    if (entry.isEmpty()) break;
    const QStringList fields = entry.split(kFieldSeparator);
    // A type that is no longer declared drops its entry; one that is not a number reads as
    // -1, the first type.
    TCondition* condition = AddCondition(NumberOrDefault(fields.value(0), -1), -1);
    if (!condition) continue;
    // A comparison of no known kind is kept as stored: it matches nothing.
    condition->CompareType = TConditionCompareType(quint8(NumberOrDefault(fields.value(1), 0)));
    condition->Value = fields.value(2);
  }
  // A mode of no known kind is kept as stored: no element matches it (the dialog shows the first).
  MatchMode = TConditionMatchMode(RegReadInt(regKey, QStringLiteral("MatchMode"), 0, true));
  CaseSensitive = RegReadBool(regKey, QStringLiteral("CaseSensitive"), false);
}

bool TConditionsEditor::Init(TConditions* conditions) {
  if (!conditions || conditions->Types().empty()) return false;
  FExtConditions = conditions;
  FConditions.Assign(*conditions);
  if (FConditions.Count() == 0) FConditions.AddCondition(-1, -1);
  return true;
}

TCondition* TConditionsEditor::ConditionOfRow(int row) const {
  return row >= 1 && row <= FConditions.Count() ? FConditions.Item(row - 1) : nullptr;
}

void TConditionsEditor::ChooseType(int row, int position) {
  TCondition* condition = ConditionOfRow(row);
  const auto& types = FConditions.Types();
  if (!condition || position < 0 || position >= int(types.size())) return;
  const TConditionType& type = std::next(types.begin(), position)->second;
  condition->Index = type.Index;
  condition->Prompt = type.Prompt;
  Changed();
}

void TConditionsEditor::ChooseComparison(int row, int position) {
  TCondition* condition = ConditionOfRow(row);
  if (!condition || position < cctContain || position > cctEndWith) return;
  condition->CompareType = TConditionCompareType(position);
  Changed();
}

void TConditionsEditor::SetValue(int row, const QString& value) {
  TCondition* condition = ConditionOfRow(row);
  if (!condition) return;
  condition->Value = value;
  Changed();
}

void TConditionsEditor::SetMatchMode(TConditionMatchMode mode) {
  FConditions.MatchMode = mode;
  Changed();
}

void TConditionsEditor::SetCaseSensitive(bool caseSensitive) {
  FConditions.CaseSensitive = caseSensitive;
  Changed();
}

void TConditionsEditor::AddBelow(int row) {
  FConditions.AddCondition(-1, row);
  Changed();
}

bool TConditionsEditor::Remove(int row) {
  if (FConditions.Count() < 2 || !ConditionOfRow(row)) return false;
  FConditions.RemoveCondition(row - 1);
  Changed();
  return true;
}

void TConditionsEditor::ClearAll() {
  FConditions.ClearConditions();
  FConditions.AddCondition(-1, -1);
  Changed();
}

int TConditionsEditor::Confirm() {
  for (int i = 0; i < FConditions.Count(); ++i) {
    const TCondition& condition = *FConditions.Item(i);
    if (condition.CompareType != cctEqual && condition.Value.isEmpty()) return i + 1;
  }
  FExtConditions->Assign(FConditions);
  FExtConditions->Enabled = true;
  return 0;
}

}  // namespace qn::partkit
