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
// The same for a built-in text written in the source (UTF-8).
inline QString ResourceText(const char* builtIn) { return ResourceText(QString::fromUtf8(builtIn)); }

// Installs the module's translator (an empty function removes it).
void SetResourceTranslator(ResourceTranslator translator);

}  // namespace qn
