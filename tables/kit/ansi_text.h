// The 8-bit texts of the table library (names for the engine, field names, keys of
// non-UTF-8 tables) in the "ANSI" code page, Windows-1252.
#pragma once

#include <QByteArray>
#include <QString>

namespace tables {

QByteArray ToAnsi(const QString& text);
QString FromAnsi(const QByteArray& bytes);
// A zero-terminated text; nil gives an empty text.
QString FromAnsi(const char* bytes);
// A zero-terminated UTF-16 text; nil gives an empty text.
QString FromUtf16(const char16_t* text);

}  // namespace tables
