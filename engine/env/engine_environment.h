// The engine's environment, computed at every drawing set-up: the host and suite folders,
// the per-user data folder (with the usage count of the product), the local common folder
// and the hand-off file; the language module, loaded by the first set-up only; then the
// settings record.
#pragma once

#include <QString>

namespace engine {

void InitEngineEnvironment();

// The hand-off file the components library writes its instructions to: the one the drawing
// set-up named, else (a host that runs operations without operation 0) the name the writer
// gives it, so an instruction is never looked for in a file of no name.
QString DragIniFilePath();

// Once per process (the first call counts whatever happens): the host program's language
// module SuiteDir/Shared/<language>/<host program>.lng, when the language is set and the
// file exists.
void LoadLanguageModule();
// The language folder name ("it", "en"): `Localization` of the local machine's All Products,
// else the current user's; empty when unset or not one plain folder name.
QString ReadLocalization();
// True when the folder exists or was made with its missing parents.
bool ForceDirectories(const QString& path);

}  // namespace engine
