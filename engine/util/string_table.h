// The engine's numbered texts: the built-in Italian string table, and the loading of a text
// by its number through the language module in force.
#pragma once

#include <QString>

namespace engine {

// The built-in text of an id; empty for an id the table does not hold.
QString BuiltInString(int id);

// The text of an id as the user sees it (`LoadResString`): the language module's
// translation of the built-in text, unless its printf placeholders differ from the built-in
// text's (a translation that would read other arguments is not used); at most 255 characters;
// empty for an unknown id.
QString LoadResString(int id);

// The placeholders ("%s", "%d", "%.2f", ...) of a printf format, in order; "%%" is none.
QStringList FormatPlaceholders(const QString& format);

}  // namespace engine
