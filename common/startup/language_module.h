// The module's language module: "<SharedDir>/<Localization>/<module name>.lng", a data file
// of translations of the module's built-in (Italian) texts. It is read as data, never loaded
// as code, and only from a language folder that is one plain folder name.
//
// File format: UTF-8 JSON, one object whose members map a built-in text to its translation
// ({"Sì": "Yes", "Annulla": "Cancel"}); members that are not texts are ignored. A file that
// does not parse, or is larger than 8 MiB, leaves the built-in texts in force.
#pragma once

#include <QString>

namespace qn {

// "Localization" under HKEY_LOCAL_MACHINE ...\All Products; when empty the same value of
// HKEY_CURRENT_USER (created empty when missing). Empty when the value is not one plain
// folder name (a separator, "." or "..").
QString LocalizationFolder();

// Once per module (the first call counts whatever happens): loads the language module of
// this module's file, when there is one, and makes its texts the module's.
void LoadLanguageModule();
// The same for a module file name given by the caller; true when a language module was
// installed.
bool LoadLanguageModuleOf(const QString& moduleFileName);
// Reads the language module `file` and makes its texts the module's; false (the texts in
// force stay) when it is missing, too large or does not parse.
bool LoadLanguageFile(const QString& file);
// The language module of a module file: SharedDir/<folder>/<file name with ".lng">; empty
// without a language folder.
QString LanguageModuleFile(const QString& moduleFileName);

// The file of the module this copy of the runtime is linked into.
QString OwnModuleFileName();

}  // namespace qn
