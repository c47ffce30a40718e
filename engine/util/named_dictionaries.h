// The engine's per-drawing records: named dictionaries of the named-objects dictionary
// whose entries are xrecords holding one value, and the registered applications that
// extended data needs.
#pragma once

#include "platform/drawkit/dk_database.h"

#include <QString>

#include <cstddef>

namespace engine {

// A number as the engine stores it: "%f", six decimals, a point whatever the locale.
QString FormatFixed(double value);
// The C library's reading of a number at the start of a text (blanks, sign, digits, point,
// exponent), with a point whatever the locale; 0 when it starts with no number.
double LeadingDouble(const QString& text);

// The named dictionary `name` of `database` (none: the current database) opened for reading,
// or null. With `create`, a missing one is made and added. The kit's wrong-class error
// passes through when the entry is no dictionary.
dk::DkDictionary* GetNamedDictionary(const QString& name, bool create, dk::DkDatabase* database = nullptr);

// The entry's text when its first value is a text or a name; empty otherwise.
QString GetXrecordString(const dk::DkDictionary* dictionary, const QString& key);
// Copies a text entry (group 1 only) into `buffer` of `bufferChars` units, cut to fit and
// terminated; false, the buffer unchanged, for anything else.
bool GetXrecordText(const dk::DkDictionary* dictionary, const QString& key, char16_t* buffer, size_t bufferChars);
// True when the entry exists; `value` becomes its text's number or its real, any other
// kind of value leaves it unchanged.
bool GetXrecordDouble(const dk::DkDictionary* dictionary, const QString& key, double& value);

// Read through the named dictionary made when missing. GetDictDouble gives the default for
// a missing entry or another kind of value; GetDictString gives it only without a database.
double GetDictDouble(const QString& name, const QString& key, double defaultValue, dk::DkDatabase* database = nullptr);
QString GetDictString(const QString& name, const QString& key, const QString& defaultValue,
                      dk::DkDatabase* database = nullptr);

// Stores one group-1 text under the key of a dictionary open for writing, replacing the
// entry; false, nothing changed, when the kit refuses.
bool SetXrecordString(dk::DkDictionary* dictionary, const QString& key, const QString& text);
bool SetXrecordDouble(dk::DkDictionary* dictionary, const QString& key, double value);
// Writes one entry of the named dictionary (made when missing); false when it cannot.
bool SetDictString(const QString& name, const QString& key, const QString& text, dk::DkDatabase* database = nullptr);

// Registers the application in the current database (or `database`) unless it is there.
void EnsureRegApp(const QString& application, dk::DkDatabase* database = nullptr);

}  // namespace engine
