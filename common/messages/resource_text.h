// Translatable texts: each module shows its built-in Italian texts unless its language
// module gives a translation. The module start-up installs the translator it loaded.
#pragma once

#include <QString>

#include <functional>

namespace qn {

// Maps a built-in text to the loaded language's text (empty result: no translation).
using ResourceTranslator = std::function<QString(const QString& builtIn)>;

// The text to show for `builtIn`: its translation when the module has one, else itself.
QString ResourceText(const QString& builtIn);

// Installs the module's translator (an empty function removes it).
void SetResourceTranslator(ResourceTranslator translator);

}  // namespace qn
