// The free text and number routines of every module: fixed-width filling for xBase fields
// and reports, token cutting and quoted splitting, number conversions that accept either
// decimal separator, the natural-order key and a few clean-ups. Positions count from 1.
#pragma once

#include <QChar>
#include <QString>
#include <QStringList>
#include <QVarLengthArray>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "common/text/format_settings.h"

namespace qn {

class TStringList;

// --- numbers as text -------------------------------------------------------------------

// A copy of the module's settings with "." as decimal and "," as thousands separator, for
// numbers stored as text whatever the user's locale.
TFormatSettings DotFormatSettings();

// Strict conversion: optional blanks, sign, digits with one decimal separator, optional
// exponent (E or e), optional blanks. No thousands separators. False when it is no number.
bool TryStrToFloat(const QString& text, double& value, const TFormatSettings& settings);

double StrToFloatDot(const QString& text, double defaultValue);
// General format, 15 significant digits, "." as separator: "1.5", "100", "1E20", "1E-5".
QString FloatToStrDot(double value);
// Trimmed; the thousands separator of the local convention is removed ("," when the local
// decimal separator is ".", else "."); 0 when no number.
double StrToFloatLocal(const QString& text);
// Trimmed; "." and "," both read as the decimal separator; 0 when no number.
double StrToFloatAnySep(const QString& text);
// Only "-" and digits kept, "." and "," read as the decimal separator; 0 when no number.
double StrToFloatFiltered(const QString& text);
// The digits (with the flag also "-" and the first local decimal separator); an empty
// result reads as 0, and so does one that is still no number ("1-2").
double ExtractNumberLoose(const QString& text, bool allowSignAndSeparator);
// A typed amount made convertible: "-12-3,4,5" gives "-1234,5" (comma decimal separator).
QString CleanNumberText(const QString& text);
int StrToIntTrim(const QString& text, int defaultValue);
// Only blanks, signs, "_", digits and the local separators; at most one sign and one
// decimal separator. True for an empty text.
bool IsNumberText(const QString& text);
// Not empty and only ASCII digits.
bool IsDigitsOnly(const QString& text);
// value + 0.00000001 rounded to `decimals` places, halves away from zero: the bias makes
// binary near-halves (1.005) count as halves, and puts a negative half (-2.5) just above
// it, so that it rounds towards zero (-2).
double RoundDecimals(double value, int decimals);
// Fixed-point with "." and `decimals` places, right-aligned with blanks to `width`; a
// longer text is not cut.
QString StrFloatWidth(double value, int width, int decimals);
QString StrIntWidth(qint64 value, int width);
// The local short date; empty for day 0.
QString DateToStrOrEmpty(TDateTime date);

// --- filling and trimming --------------------------------------------------------------

QString Replicate(QChar ch, int count);
QString Space(int count);
QString PadLeft(const QString& text, int width);
QString ZeroPad(const QString& text, int width);
// Exactly `width` characters: cut on the right or filled with blanks.
QString PadRight(const QString& text, int width);
// Trailing character 32 only.
QString TrimTrailingSpaces(const QString& text);
// Trailing blanks and control characters (code 32 and below).
QString RTrim(const QString& text);
QString AllTrim(const QString& text);

// --- searching, joining and cutting ------------------------------------------------------

// Case-sensitive, left to right, replaced text not searched again; an empty `search`
// leaves the text unchanged.
QString ReplaceAll(const QString& text, const QString& search, const QString& replacement);
bool StartsWithStr(const QString& text, const QString& prefix);
// Whether the two texts are equal ignoring letter case, as QString's case-blind compare
// tells; ASCII is folded in place, which a hot look-up of names needs.
bool SameTextIgnoringCase(QStringView a, QStringView b);
void AppendWithSeparator(QString& text, const QString& part, QChar separator, bool firstPart);
void AppendToken(QString& text, const QString& token, QChar separator);
// The text before the first separator; `source` keeps what follows it. Without a
// separator the whole source is returned and `source` becomes empty.
QString CutToken(QString& source, QChar separator);
QString CutTokenStr(QString& source, const QString& separator);
// One line split at `separator`; a field starting with a double quote is read quoted
// ("" is one quote, the closing quote ends the quoting). Empty fields only with keepEmpty;
// a separator at the very end gives no last field.
void SplitQuoted(const QString& text, QStringList& list, QChar separator, bool keepEmpty);
void SplitQuoted(const QString& text, TStringList& list, QChar separator, bool keepEmpty);

// --- small helpers ----------------------------------------------------------------------

// 32 upper-case hexadecimal digits, no braces or hyphens.
QString NewGuidHex();
// The same form for IDs that live only in memory and are made by the thousand (the sub-zones,
// zones and wires of a wire build): drawn from a per-thread generator seeded once from the
// system, without a system call each. IDs stored in tables keep NewGuidHex.
QString NewFastGuidHex();
// For tests: from now on NewGuidHex and NewFastGuidHex draw from one generator seeded with
// `seed`, so that runs that order things by new GUIDs repeat; SeedNewGuidHex(0) goes back to
// real GUIDs.
void SeedNewGuidHex(quint64 seed);
// Without "...", ":" and one trailing "."; with the flag without "&" too.
QString StripCaption(const QString& text, bool removeAmpersands);
QString QuotesToBlanks(const QString& text);
// Every run of ASCII digits right-aligned and every other run left-aligned in at least 6
// characters, so that ordinary string order puts K2 before K10.
QString NaturalSortKey(const QString& text);
// The same key appended to `key`, built in place.
void AppendNaturalSortKey(QString& key, QStringView text);
// A key text built in place, in room of its own kept from key to key: the sort and mark
// keys are made for every entity of a batch, a few dozen small pieces each, and a QString
// pays for every piece appended.
class TKeyText {
 public:
  TKeyText() = default;
  // Its text may lie in its own room: never copied or moved.
  TKeyText(const TKeyText&) = delete;
  TKeyText& operator=(const TKeyText&) = delete;
  void Clear() { FSize = 0; }
  qsizetype size() const { return FSize; }
  QStringView View() const { return QStringView(FData, FSize); }
  void Append(QStringView text) {
    char16_t* at = Grow(text.size());
    if (!text.isEmpty()) std::memcpy(at, text.utf16(), size_t(text.size()) * sizeof(char16_t));
  }
  void Append(QChar c) { *Grow(1) = c.unicode(); }
  // Cut or filled with spaces to `size` characters.
  void Resize(qsizetype size) {
    if (size > FSize) AppendSpaces(size - FSize);
    else FSize = std::max<qsizetype>(size, 0);
  }
  // Keys are padded with long runs of spaces (a sheet key is mostly padding): written eight
  // units at a time rather than one by one.
  void AppendSpaces(qsizetype count) {
    if (count <= 0) return;
    char16_t* at = Grow(count);
    char16_t* const end = at + count;
    constexpr quint64 kFourSpaces = 0x0020002000200020ull;
    for (; end - at >= 8; at += 8) {
      std::memcpy(at, &kFourSpaces, sizeof kFourSpaces);
      std::memcpy(at + 4, &kFourSpaces, sizeof kFourSpaces);
    }
    while (at < end) *at++ = u' ';
  }
  // Room for at most `most` characters past the end, which write(at) fills, answering where
  // it stopped: short pieces of known greatest size written without a call per piece.
  template <class F>
  void AppendWritten(qsizetype most, F&& write) {
    char16_t* at = Grow(most);
    FSize = write(at) - FData;
  }

 private:
  // Room for `more` characters past the end, which is moved past them; where they go.
  char16_t* Grow(qsizetype more) {
    if (FSize + more > FCapacity) Reallocate(FSize + more);
    char16_t* at = FData + FSize;
    FSize += more;
    return at;
  }
  void Reallocate(qsizetype needed) {
    const qsizetype capacity = std::max(needed, 2 * FCapacity);
    std::unique_ptr<char16_t[]> room(new char16_t[size_t(capacity)]);
    std::memcpy(room.get(), FData, size_t(FSize) * sizeof(char16_t));
    FHeap = std::move(room);
    FData = FHeap.get();
    FCapacity = capacity;
  }

  char16_t FOwn[256];
  std::unique_ptr<char16_t[]> FHeap;  // when the text outgrows FOwn
  char16_t* FData = FOwn;
  qsizetype FSize = 0;
  qsizetype FCapacity = 256;
};
// The natural key appended to a key built in place.
void AppendNaturalSortKey(TKeyText& key, QStringView text);
// Four UTF-16 units of `text` from `from` packed into one number, the first in the top bits,
// each passed through `map` and those past the end taken as 0: the numbers compare as those
// units do, a text that ends there going first. Sorts of many keys compare these first and
// read the texts only where they agree.
inline quint64 PackedUnits(QStringView text, qsizetype from, char16_t (*map)(char16_t) = nullptr) {
  quint64 packed = 0;
  for (qsizetype i = from; i < from + 4; ++i) {
    const char16_t unit = i < text.size() ? text[i].unicode() : 0;
    packed = packed << 16 | (map && unit ? map(unit) : unit);
  }
  return packed;
}
// Sorts `items` stably by the texts `keyOf` gives them, `before` being the texts' order: the
// four units of each key from `from` (through `map`, as `PackedUnits` packs them) are
// compared first, and the texts only where those agree. `before` must order the texts as
// those units do wherever they differ.
template <class T, class KeyOf, class Before>
void StableSortByKeyHeads(std::vector<T>& items, KeyOf keyOf, qsizetype from, char16_t (*map)(char16_t),
                          Before before) {
  struct TPlace {
    quint64 Head;
    size_t At;
  };
  std::vector<TPlace> places(items.size());
  for (size_t i = 0; i < items.size(); ++i) places[i] = {PackedUnits(keyOf(items[i]), from, map), i};
  std::stable_sort(places.begin(), places.end(), [&](const TPlace& a, const TPlace& b) {
    if (a.Head != b.Head) return a.Head < b.Head;
    return before(keyOf(items[a.At]), keyOf(items[b.At]));
  });
  std::vector<T> sorted;
  sorted.reserve(items.size());
  for (const TPlace& p : places) sorted.push_back(std::move(items[p.At]));
  items.swap(sorted);
}
// For a sorted list and the text typed so far: the index of the text, or of a neighbour
// of its insert position that starts with it (the list's case sensitivity).
bool FindPrefix(const TStringList& list, const QString& text, qsizetype& index);

// A zero-terminated UTF-16 copy of `text` in a block of 2 x length + 2 bytes from malloc,
// for a caller that frees it with free(); nullptr when the block cannot be had.
char16_t* NewPWideCopy(const QString& text);

}  // namespace qn
