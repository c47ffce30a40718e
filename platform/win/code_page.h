// The "ANSI" code page of the suite's files (ini, DBF text, exported lists): Windows-1252,
// converted both ways as Windows does with best-fit off.
#pragma once

#include <QByteArray>
#include <QChar>
#include <QString>
#include <QStringView>

namespace win {

// Bytes -> text. Every byte has a character: 0x00-0x7F and 0xA0-0xFF are Latin-1, 0x80-0x9F
// the Windows-1252 punctuation (0x80 is U+20AC "€"); the five bytes the code page leaves
// undefined (0x81 0x8D 0x8F 0x90 0x9D) become U+0081 U+008D U+008F U+0090 U+009D, so a
// file read and written back keeps its bytes. Never fails.
QString ansiToString(const char* bytes, qsizetype size);
QString ansiToString(const QByteArray& bytes);

// Text -> bytes. A character outside the code page becomes '?' (one '?' per character: a
// surrogate pair counts as one). When `lossless` is given it is set to false if any
// character had to be replaced, else true; callers that must not lose data (the ini
// writer) check it and refuse or store the value another way.
QByteArray stringToAnsi(QStringView text, bool* lossless = nullptr);

// True when every character of `text` has a byte in the code page, i.e. stringToAnsi()
// would give it back unchanged through ansiToString().
bool isAnsiRepresentable(QStringView text);

// The byte of one character; false when the character is outside the code page.
bool ansiByteOf(QChar ch, char* byte);

// The character of one byte (total, see ansiToString).
QChar ansiCharOf(char byte);

}  // namespace win
