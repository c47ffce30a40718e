// The macro variable list and the macro block.
#include "engine/macros/macro_block.h"

#include "engine/sheets/sheet_layers.h"

#include <algorithm>

namespace engine {

void CMacroVarList::Clear() {
  variables.RemoveAll();
  usedNames.clear();
}

void CMacroVarList::SetVar(const QString& name, const QString& value, int32_t type, bool flag) {
  // Lookup points into the dictionary's own value array, so the value changes in place. Add alone
  // would not do, since it leaves a present key's value as it was.
  if (CMacroVarValue* present = variables.Lookup(name)) {
    present->value = value;
    return;
  }
  variables.Add(name, CMacroVarValue{value, type, flag});
}

bool CMacroVarList::GetValue(const QString& name, QString& value) const {
  // Both are needed for the call and then dropped; for an absent name value keeps what the caller
  // had in it.
  int32_t type = 0;
  bool flag = false;
  return GetVar(name, value, type, flag);
}

bool CMacroVarList::GetVar(const QString& name, QString& value, int32_t& type, bool& flag) const {
  const CMacroVarValue* present = variables.Lookup(name);
  if (!present) return false;
  value = present->value;
  type = present->type;
  flag = present->flag;
  return true;
}

void CMacroVarList::AddUsedName(const QString& name) {
  // The list stays sorted by the same ordinal compare the search uses. With "A" and "C" present,
  // "B" goes in at index 1, and a second "A" changes nothing.
  const auto at = std::lower_bound(usedNames.begin(), usedNames.end(), name,
                                   [](const QString& a, const QString& b) { return QString::compare(a, b, Qt::CaseSensitive) < 0; });
  if (at == usedNames.end() || *at != name) usedNames.insert(at, name);
}

CMacroBlock::CMacroBlock() { SetVar(QStringLiteral("#PROFILE"), QString(), 0, false); }

void CMacroBlock::Clear() {
  CMacroVarList::Clear();
  MacroID.clear();
  MacroName.clear();
  BlockName.clear();
  InstanceId.clear();
  ParentInstanceId.clear();
  for (QString& title : Titles) title.clear();
  EntityIds.clear();
  TextIds.clear();
  Children.clear();
  Parent = nullptr;
  BasePointId = {};
  Sequence = Revision = MacroType = 0;
  HasGeometry = false;  // the points stay, marked as not valid
}

QString CMacroBlock::GetKey() const { return MacroID + kMacroSeparator + MacroName; }

bool CMacroBlock::GetSheet(QString& sheet) const {
  sheet.clear();
  // The base point decides first. The loop ends at the first sheet found and does not run at all
  // when the base point gave one.
  if (!BasePointId.isNull()) sheet = GetEntitySheet(BasePointId);
  for (size_t i = 0; sheet.isEmpty() && i < EntityIds.size(); ++i) sheet = GetEntitySheet(EntityIds[i]);
  return !sheet.isEmpty();
}

bool IsMacroVariableReference(const QString& text) {
  // "$A" and a lone "$" are references; "$$A" and an empty text are not.
  return text.startsWith(u'$') && !text.startsWith(QLatin1String("$$"));
}

// "A" becomes "$A" and "$A" stays, while "$$A" is no reference and becomes "$$$A".
QString AddDollarPrefix(const QString& text) { return IsMacroVariableReference(text) ? text : u'$' + text; }

}  // namespace engine
