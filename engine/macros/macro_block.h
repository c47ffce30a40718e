// The engine's form of one macro copy: a sorted dictionary of text keys, the variable list
// kept in it and the macro block (header, identity, entities, geometry) built on that list.
#pragma once

#include "platform/drawkit/dk_database.h"

#include <QString>

#include <array>
#include <stdexcept>
#include <vector>

namespace engine {

// Keys ordinal and case-sensitive (UTF-16 unit by unit, as wcscmp): "Zeta" before "alpha".
template <class Value>
class CDictionary {
 public:
  explicit CDictionary(bool duplicates = false) : duplicates_(duplicates) {}
  virtual ~CDictionary() = default;
  virtual void RemoveAll() {
    keys_.clear();
    values_.clear();
    keys_.shrink_to_fit();
    values_.shrink_to_fit();
  }
  // Binary search in [low, high]; not found: `index` is where the key would go. With
  // duplicates the first of equal keys is found.
  bool Find(const QString& key, int low, int high, int& index) const {
    if (keys_.empty()) {
      index = 0;
      return false;
    }
    while (true) {
      if (low < 0 || high >= Count() || low > Count()) throw std::invalid_argument("CDictionary::Find");
      if (high - low < 1) {
        index = low;
        if (low >= Count()) return false;
        const int c = QString::compare(key, keys_[size_t(low)], Qt::CaseSensitive);
        if (c > 0) index = low + 1;
        return c == 0;
      }
      const int mid = (low + high) / 2;
      const int c = QString::compare(key, keys_[size_t(mid)], Qt::CaseSensitive);
      if (c < 0) {
        high = mid - 1;
      } else if (c > 0) {
        low = mid + 1;
      } else if (!duplicates_) {
        index = mid;
        return true;
      } else {
        high = mid;
      }
    }
  }
  // Inserts at the sorted place; a present key (without duplicates) keeps its value.
  int Add(const QString& key, const Value& value) {
    int index = 0;
    const bool found = Find(key, 0, Count() - 1, index);
    if (found && !duplicates_) return index;
    keys_.insert(keys_.begin() + index, key);
    values_.insert(values_.begin() + index, value);
    return index;
  }
  int Count() const { return int(keys_.size()); }
  const QString& KeyAt(int i) const { return keys_.at(size_t(i)); }
  const Value& ValueAt(int i) const { return values_.at(size_t(i)); }
  Value& ValueAt(int i) { return values_.at(size_t(i)); }
  // The value of the key, or null.
  const Value* Lookup(const QString& key) const {
    int i = 0;
    return Find(key, 0, Count() - 1, i) ? &values_[size_t(i)] : nullptr;
  }
  Value* Lookup(const QString& key) {
    int i = 0;
    return Find(key, 0, Count() - 1, i) ? &values_[size_t(i)] : nullptr;
  }

 private:
  std::vector<QString> keys_;
  std::vector<Value> values_;
  bool duplicates_;
};

struct CMacroVarValue {
  QString value;
  int32_t type = 0;  // 0 text, 1 visibility
  bool flag = false;
};

class CMacroVarList {
 public:
  CMacroVarList() = default;
  CMacroVarList(const CMacroVarList&) = default;
  CMacroVarList& operator=(const CMacroVarList&) = default;
  virtual ~CMacroVarList() = default;

  virtual void Clear();
  // A present name gets only the new value: its type and flag stay.
  virtual void SetVar(const QString& name, const QString& value, int32_t type, bool flag);
  virtual bool GetValue(const QString& name, QString& value) const;
  // False, outputs untouched, for an absent name.
  virtual bool GetVar(const QString& name, QString& value, int32_t& type, bool& flag) const;

  CDictionary<CMacroVarValue> variables;
  // The names the macro's texts and visibility bindings use (no duplicates).
  std::vector<QString> usedNames;
  void AddUsedName(const QString& name);
};

class CMacroBlock : public CMacroVarList {
 public:
  CMacroBlock();
  void Clear() override;
  // MacroID "¦" MacroName.
  QString GetKey() const;
  // The sheet of the base point, else of the first entity that has one.
  bool GetSheet(QString& sheet) const;

  QString MacroID, MacroName, BlockName, InstanceId, ParentInstanceId;
  std::array<QString, 4> Titles;
  std::vector<dk::DkObjectId> EntityIds, TextIds;
  int32_t Sequence = 0, Revision = 0, MacroType = 0;
  dk::DkPoint3 InsertionPoint, ExtentsMin, ExtentsMax;
  bool HasGeometry = false;
  dk::DkObjectId BasePointId;
  CMacroBlock* Parent = nullptr;          // not owned
  std::vector<CMacroBlock*> Children;     // not owned
};

// The separator of macro texts that join fields ("¦").
inline constexpr QChar kMacroSeparator = QChar(0x00A6);

// Begins with "$" and not with "$$".
bool IsMacroVariableReference(const QString& text);
// "$" in front unless the text is a reference already.
QString AddDollarPrefix(const QString& text);

}  // namespace engine
