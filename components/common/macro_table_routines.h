// What the macro dialogs ask of the macro library table Def039, the names of the macro
// plant types and of the two special variables, the macro-variable dialog's rules, and the
// translation profiles of drawing texts kept in the main settings file.
#pragma once

#include "components/macros/macro_services.h"
#include "platform/win/window.h"
#include "tablekit.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class QComboBox;

namespace qn::partkit {

// The distinct non-empty categories (NOM_CAT) of the table, in natural order ("A2" before
// "A10"); a category whose natural key is already listed is not listed again. Empty
// without table.
QStringList FillMacroCategories(DBDATA table);
// The same for the sub-categories (SUB_CAT) of one category; empty without table or
// category.
QStringList FillMacroSubCategories(DBDATA table, const QString& category);
// The macro library folder, the name and ".dwg"; empty for an empty name.
QString MacroVariantPath(const QString& name);
// `name`, or `name`_n with the first n from `n` on, that no macro group (TIP_MAC 1) is named.
QString MakeUniqueMacroName(DBDATA table, const QString& name, int n = 0);
// 0 "Generico", 1 "Schemi funzionali ausiliari", 2 "Sinottici MT", 3 "PLC",
// 4 "Planimetrico"; empty for any other code.
QString MacroPlantTypeText(int code);
// The combo box's items: "<Non specificato>" with -1 first when asked, then the provider's
// text of every code with the code as item data.
void FillIntegerItems(QComboBox* items, const std::vector<int>& codes, const std::function<QString(int)>& provider,
                      bool withNotSpecified);
// The index of the item whose data is `code`; -1 when none.
int IndexOfObjectInt(const QComboBox* items, int code);
// NOM_MAC of the macro with the code (CID_MAC), on `table` or on Def039 opened here;
// empty when not found or the table does not open.
QString GetMacroNameByCode(const QString& code, DBDATA table = nullptr);
// True and the description for "#SECTION" and "#WCOLOR" (exact comparison).
bool ParseMacroVariableDefinition(const QString& name, QString& description);

// What the macro-variable dialog edits.
struct TMacroVariableFields {
  QString Name;
  QString Description;
  QString DefaultValue;
  int Type = 0;  // 1 yes/no
  bool Profiled = false;
};
// Edits a variable in the macro-variable dialog; a special variable (its name begins with
// '#') is refused with "Le variabili speciali non sono modificabili.". True and the fields
// updated on OK; false and nothing changed otherwise, or when the dialog is missing.
bool EditMacroVariable(win::HWND owner, TMacroVariableFields& fields, const macros::TEditMacroVariableQueryClose& queryClose,
                       bool profileDisabled, bool typeLocked);

// Writes the default translation profile anew into the main settings file and returns its
// name ("Predefinito").
QString CreateDefaultTranslationProfile();
// The names of the "TRAD_" sections of the main settings file in file order, without the
// prefix; when none, the default profile is created and listed alone.
QStringList TranslationProfileNames();
// The combo box's items become TranslationProfileNames() (selection left to the caller).
void LoadTranslationProfiles(QComboBox* combo);

}  // namespace qn::partkit
