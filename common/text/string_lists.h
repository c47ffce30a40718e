// String handling shared beyond the basic text routines: string-list factories with the
// suite's option sets, counted code lists ("code[3];other"), the short key hash, number
// text for display (automatic decimals, superscript exponents) and text translation.
#pragma once

#include <QChar>
#include <QString>
#include <functional>
#include <memory>

#include "common/text/string_list.h"

namespace qn {

// Delimiter as given, strict delimiting, no quote character, sorted as asked.
void NewDelimitedList(TStringList& list, QChar delimiter, bool sorted);
std::unique_ptr<TStringList> NewDelimitedStringList(bool sorted, QChar delimiter, QChar quoteChar);
// Sorted, ordinal comparison; duplicates accepted or silently ignored.
void SetSortedListOptions(TStringList& list, bool allowDuplicates, bool caseSensitive, bool ownsObjects);
std::unique_ptr<TStringList> NewSortedStringList(bool allowDuplicates, bool caseSensitive, bool ownsObjects);
// Frees the objects the list holds and clears it; with freeList the list too (then
// `list` is reset).
void FreeListObjects(std::unique_ptr<TStringList>& list, bool freeList);
void FreeListObjects(TStringList& list);

// "code[3]" gives "code" and 3; the count may have decimals ("[2.5]") and only a count
// above 0 is taken. A text without a "[" before its first "]" is returned as it is, count 1.
QString StripCountSuffix(const QString& text, double& count);
QString StripCount(const QString& text);

// Adds the ";"-separated items of `text`; with withCounts an item "A[3]" is added 3 times,
// and a fractional count adds its last copy with the hundredths in the object slot
// (IntToObject): "A[2.5]" adds A, A and A with 50. A count above kMaxCountedCopies adds
// that many copies.
constexpr double kMaxCountedCopies = 10000;
void SplitCountedList(const QString& text, TStringList& list, bool withCounts, bool clearFirst,
                      bool allowDuplicates);

// 8 upper-case hexadecimal digits: per character, rotate left by 2 bits and xor the code.
QString TextHash(const QString& text);

// "0", "0.#", "0.##" or "0.###" by magnitude, with the module's decimal separator.
QString FormatFloatAuto(double value);

// The digits of `text` as superscript digits; "1" alone gives an empty text (10 to the
// power 1 is written without exponent).
QString SuperscriptDigits(const QString& text);
// "1.5E+03" as "1.5*10³" (exponent "3"); "1.5E-03" as "0" (exponent "-3"); anything else
// unchanged. `exponent` is left alone when the text has no exponent.
QString FormatExponent(const QString& text, QString& exponent, bool appendDigits);

// The translation entry of the utilities library: the 256-character buffer translated in
// place for the language; detail is 1 for a "Detail" text, else 0.
using QnTranslateProc = void (*)(char16_t* buffer, int language, int detail);
// Binds QnTranslate on first use; returns nullptr when the library or the entry is missing.
// The module loader sets it at start-up; until then no translation is made.
using QnTranslateBinder = std::function<QnTranslateProc()>;
void SetQnTranslateBinder(QnTranslateBinder binder);

// The text through the suite's dictionaries (at most 255 characters); unchanged for an
// empty text, language 0 or no translation entry.
QString TranslateText(const QString& kind, const QString& text, int language);

}  // namespace qn
