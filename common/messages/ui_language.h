// The language the user interface runs in, told by how the loaded language module
// translates the word for yes.
#pragma once

#include <QString>

namespace qn {

// 0 Italian (also for any unknown translation), 1 English ("Yes"), 2 French ("Oui"),
// 5 Brazilian Portuguese ("Sim"); the comparison is exact and case-sensitive.
int UiLanguage();
// "en" for 1, "br" for 5, "it" for every other number (French included).
QString UiLanguageCode();
bool IsItalianUi();
bool IsBrazilianUi();
// Neither Italian nor Brazilian.
bool IsForeignUi();

}  // namespace qn
