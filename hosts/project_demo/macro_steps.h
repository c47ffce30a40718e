// The starter's symbols as library macros: one macro of the macro library per symbol of our
// set, and the instances of those macros that the engine makes for the CAD to place.
#pragma once

#include "hosts/project_demo/starter_drawing.h"

#include <QString>

namespace project_demo {

// The macro library's identifier (CID_MAC) of the macro of the symbol `block`.
QString SymbolMacroId(const QString& block);

// Every symbol of our set (the symbol library's and the potential references) as a macro in the macro library tables of `databaseFolder`
// (Def039, Def040, Def044, made anew): named after its block, with the symbol's graphic
// variant (written by the CAD into `variantFolder`, named after the block) and one variable
// per attribute the variant shows. Throws std::runtime_error.
void MakeSymbolMacros(const QString& databaseFolder, const QString& variantFolder);

// Instances made through the engine's headless operations: a new drawing `scratch` is set up,
// the symbol's macro is inserted as a library macro (Drawcore through Partkit's macro
// dispatcher, from the macro library tables), each text given becomes the value of its
// variable in the instance, and the saved drawing is read back.
TMacroInstance EngineMacroInstances(const QString& scratch);

}  // namespace project_demo
