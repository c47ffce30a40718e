// The free text and number routines.
#include "common/text/text_routines.h"

#include <QRandomGenerator>
#include <QUuid>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <mutex>
#include <optional>
#include <random>

#include "common/text/number_text.h"
#include "common/text/string_list.h"

namespace qn {

namespace {

// Reads and writes numbers, pads, trims and splits text, makes GUID texts and builds natural-order
// sort keys. The tolerant number readers first filter or replace characters, then pass the result
// to TryStrToFloat, where a refusal becomes 0. The two GUID makers share one seeded generator
// behind a lock, and fall back to random sources when no seed is set. Sort keys are written
// straight into a key buffer, with the QString forms wrapped around that.
bool isAsciiDigit(QChar c) { return c.unicode() >= '0' && c.unicode() <= '9'; }

QChar localDecimal() { return FormatSettings().DecimalSeparator; }

double toFloatOrZero(const QString& text, const TFormatSettings& settings) {
  double v = 0;
  return TryStrToFloat(text, v, settings) ? v : 0.0;
}

}  // namespace

// --- numbers as text -------------------------------------------------------------------

TFormatSettings DotFormatSettings() {
  // A copy is changed, so the module's own settings keep their separators.
  TFormatSettings s = FormatSettings();
  s.DecimalSeparator = QLatin1Char('.');
  s.ThousandSeparator = QLatin1Char(',');
  return s;
}

// Takes outer spaces, one sign, digits with at most one decimal separator, and an exponent.
// Thousand separators are refused, so callers remove them first. The value is written only on
// success.
bool TryStrToFloat(const QString& text, double& value, const TFormatSettings& settings) {
  const qsizetype n = text.size();
  qsizetype p = 0;
  while (p < n && text[p] == QLatin1Char(' ')) ++p;
  // Rebuilt in the C locale's form so that strtod does the rounding.
  std::string c;
  if (p < n && (text[p] == QLatin1Char('+') || text[p] == QLatin1Char('-'))) c.push_back(static_cast<char>(text[p++].unicode()));
  int digits = 0;
  while (p < n && isAsciiDigit(text[p])) {
    c.push_back(static_cast<char>(text[p++].unicode()));
    ++digits;
  }
  if (p < n && text[p] == settings.DecimalSeparator) {
    ++p;
    c.push_back('.');
    while (p < n && isAsciiDigit(text[p])) {
      c.push_back(static_cast<char>(text[p++].unicode()));
      ++digits;
    }
  }
  // Digits may stand on either side of the separator: "5." and ".5" pass, "." alone does not.
  if (digits == 0) return false;
  if (p < n && (text[p] == QLatin1Char('E') || text[p] == QLatin1Char('e'))) {
    ++p;
    c.push_back('e');
    if (p < n && (text[p] == QLatin1Char('+') || text[p] == QLatin1Char('-'))) c.push_back(static_cast<char>(text[p++].unicode()));
    int expDigits = 0;
    while (p < n && isAsciiDigit(text[p])) {
      c.push_back(static_cast<char>(text[p++].unicode()));
      ++expDigits;
    }
    // An exponent mark needs digits behind it, so "1E" and "1E+" are refused.
    if (expDigits == 0) return false;
  }
  while (p < n && text[p] == QLatin1Char(' ')) ++p;
  // Whatever is left over refuses the whole text: "12 kg" is not read as 12.
  if (p != n) return false;
  const double v = std::strtod(c.c_str(), nullptr);
  // strtod answers an overflow such as 1E999 with infinity, which is refused here.
  if (!std::isfinite(v)) return false;
  value = v;
  return true;
}

double StrToFloatDot(const QString& text, double defaultValue) {
  double v = 0;
  return TryStrToFloat(text, v, DotFormatSettings()) ? v : defaultValue;
}

QString FloatToStrDot(double value) { return FormatGeneral(value, QLatin1Char('.')); }

double StrToFloatLocal(const QString& text) {
  QString s = text.trimmed();
  const QChar dec = localDecimal();
  // Whichever of dot and comma is not the decimal separator counts as grouping: with a decimal
  // comma, "1.234,5" becomes "1234,5" and reads as 1234.5.
  s.remove(dec == QLatin1Char('.') ? QLatin1Char(',') : QLatin1Char('.'));
  return toFloatOrZero(s, FormatSettings());
}

double StrToFloatAnySep(const QString& text) {
  QString s = text.trimmed();
  const QChar dec = localDecimal();
  // Dot and comma both become the decimal separator, so "1,5" and "1.5" read alike. "1,234.5" ends
  // up with two separators and gives 0.
  s.replace(QLatin1Char('.'), dec);
  s.replace(QLatin1Char(','), dec);
  return toFloatOrZero(s, FormatSettings());
}

double StrToFloatFiltered(const QString& text) {
  const QChar dec = localDecimal();
  QString s;
  // Units and blanks fall away, so "12,5 kg" reads as 12.5. A minus is kept wherever it stands, so
  // "3-4" fails to parse and gives 0.
  for (QChar c : text) {
    if (c == QLatin1Char('-') || isAsciiDigit(c)) {
      s += c;
    } else if (c == QLatin1Char('.') || c == QLatin1Char(',')) {
      s += dec;
    }
  }
  return toFloatOrZero(s, FormatSettings());
}

double ExtractNumberLoose(const QString& text, bool allowSignAndSeparator) {
  const QChar dec = localDecimal();
  QString s;
  bool separatorTaken = false;
  for (QChar c : text) {
    if (isAsciiDigit(c)) {
      s += c;
    } else if (allowSignAndSeparator && c == QLatin1Char('-')) {
      // With the flag off, signs and separators are skipped like letters: "X-1.5" then gives 15.
      s += c;
    } else if (allowSignAndSeparator && c == dec && !separatorTaken) {
      // Later separators are dropped and their digits join on: with a decimal dot, "1.2.3" reads
      // as 1.23.
      s += c;
      separatorTaken = true;
    }
  }
  if (s.isEmpty()) s = QStringLiteral("0");
  return toFloatOrZero(s, FormatSettings());
}

QString CleanNumberText(const QString& text) {
  const QChar dec = localDecimal();
  QString s;
  for (QChar c : text) {
    if (c == QLatin1Char('-') || isAsciiDigit(c) || c == dec) s += c;
  }
  if (s.size() > 1) {
    // A minus survives only in front: "1-2" becomes "12" and "-1-2" becomes "-12".
    const bool leadingMinus = s.front() == QLatin1Char('-');
    s.remove(QLatin1Char('-'));
    if (leadingMinus) s.prepend(QLatin1Char('-'));
  }
  // The last separator is taken as the decimal one and earlier ones are removed: "1.234.5" becomes
  // "1234.5".
  const qsizetype lastSep = s.lastIndexOf(dec);
  if (lastSep >= 0) {
    const QString head = s.left(lastSep);
    s = QString(head).remove(dec) + s.mid(lastSep);
  }
  if (s == QStringLiteral("-") || s == QString(dec)) s.clear();
  if (s.isEmpty()) s = QStringLiteral("0");
  return s;
}

int StrToIntTrim(const QString& text, int defaultValue) {
  bool ok = false;
  const int v = text.trimmed().toInt(&ok, 10);
  return ok ? v : defaultValue;
}

// Looks at the kinds and numbers of characters, not at their places. An empty text and "5-" pass,
// so true does not promise that TryStrToFloat takes the text.
bool IsNumberText(const QString& text) {
  const TFormatSettings& fs = FormatSettings();
  int signs = 0;
  int separators = 0;
  for (QChar c : text) {
    if (c.unicode() > 255) return false;
    if (c == QLatin1Char('+') || c == QLatin1Char('-')) {
      if (++signs > 1) return false;
    } else if (c == fs.DecimalSeparator) {
      if (++separators > 1) return false;
    } else if (!(c == QLatin1Char(' ') || c == QLatin1Char('_') || isAsciiDigit(c) || c == fs.ThousandSeparator)) {
      return false;
    }
  }
  return true;
}

bool IsDigitsOnly(const QString& text) {
  if (text.isEmpty()) return false;
  for (QChar c : text) {
    if (!isAsciiDigit(c)) return false;
  }
  return true;
}

double RoundDecimals(double value, int decimals) {
  if (!std::isfinite(value)) return value;
  // The bias is added, not taken away from zero: stored prices were rounded so, and a
  // negative half (-2.5) rounds towards zero (-2).
  const double biased = value + 0.00000001;
  const double scale = std::pow(10.0, decimals);
  // For 2.5 and no decimals, 2.50000001 plus a half floors to 3. For -2.5 the magnitude is
  // 2.49999999, which floors to 2. At two decimals the bias also lifts 1.005 to 1.01.
  const double scaled = std::fabs(biased) * scale;
  // The limit is 2 to the power 53, from where a double has no fraction; an infinite scaled value
  // is caught as well.
  if (!std::isfinite(scaled) || scaled >= 9007199254740992.0) return value;  // no places left to round
  const double rounded = std::floor(scaled + 0.5) / scale;
  // Keeps a small negative value from becoming minus zero: -0.3 without decimals gives 0.
  if (rounded == 0) return 0.0;
  return biased < 0 ? -rounded : rounded;
}

QString StrFloatWidth(double value, int width, int decimals) {
  return PadLeft(FormatFixedDecimals(value, decimals, QLatin1Char('.')), width);
}

QString StrIntWidth(qint64 value, int width) { return PadLeft(QString::number(value), width); }

QString DateToStrOrEmpty(TDateTime date) {
  // Zero stands for no date here and gives an empty text.
  if (date == 0) return QString();
  return FormatShortDate(date, FormatSettings());
}

// --- filling and trimming --------------------------------------------------------------

QString Replicate(QChar ch, int count) { return count > 0 ? QString(count, ch) : QString(); }

QString Space(int count) { return Replicate(QLatin1Char(' '), count); }

// A text longer than the width comes back whole, so a column may grow but no digit is lost.
QString PadLeft(const QString& text, int width) {
  return text.size() >= width ? text : Space(static_cast<int>(width - text.size())) + text;
}

// Zeros go in front of the whole text, a sign included: "-5" at width 4 gives "00-5".
QString ZeroPad(const QString& text, int width) {
  return text.size() >= width ? text : Replicate(QLatin1Char('0'), static_cast<int>(width - text.size())) + text;
}

// Unlike PadLeft this also cuts, so the result has exactly the width: "ABCD" at 3 gives "ABC".
QString PadRight(const QString& text, int width) {
  if (width <= 0) return QString();
  return text.size() >= width ? text.left(width) : text + Space(static_cast<int>(width - text.size()));
}

// Takes off spaces alone; tabs and line ends stay, where RTrim removes every trailing character up
// to code 32.
QString TrimTrailingSpaces(const QString& text) {
  qsizetype n = text.size();
  while (n > 0 && text[n - 1] == QLatin1Char(' ')) --n;
  return text.left(n);
}

QString RTrim(const QString& text) {
  qsizetype n = text.size();
  while (n > 0 && text[n - 1].unicode() <= 32) --n;
  return text.left(n);
}

QString AllTrim(const QString& text) {
  qsizetype b = 0;
  qsizetype e = text.size();
  while (b < e && text[b].unicode() <= 32) ++b;
  while (e > b && text[e - 1].unicode() <= 32) --e;
  return text.mid(b, e - b);
}

// --- searching, joining and cutting ------------------------------------------------------

QString ReplaceAll(const QString& text, const QString& search, const QString& replacement) {
  if (text.isEmpty()) return QString();
  // An empty search text would match without moving forward, and the loop would not end.
  if (search.isEmpty()) return text;
  QString out;
  qsizetype from = 0;
  for (;;) {
    const qsizetype at = text.indexOf(search, from, Qt::CaseSensitive);
    if (at < 0) break;
    out += QStringView(text).mid(from, at - from);
    out += replacement;
    // The search goes on behind the match in the source text, so a replacement is not searched
    // again: "a" to "aa" turns "aa" into "aaaa".
    from = at + search.size();
  }
  out += QStringView(text).mid(from);
  return out;
}

bool StartsWithStr(const QString& text, const QString& prefix) {
  return text.startsWith(prefix, Qt::CaseSensitive);
}

bool SameTextIgnoringCase(QStringView a, QStringView b) {
  if (a.size() != b.size()) return false;
  for (qsizetype i = 0; i < a.size(); ++i) {
    const char16_t x = a[i].unicode(), y = b[i].unicode();
    if (x == y) continue;
    // Past ASCII, Unicode's folding decides (a Kelvin sign equals a K).
    if (x >= 0x80 || y >= 0x80) return a.sliced(i).compare(b.sliced(i), Qt::CaseInsensitive) == 0;
    // Setting this bit lowers an ASCII capital, but it also makes "[" equal to "{", hence the
    // check for a letter.
    const char16_t lower = x | 0x20;
    if (lower != (y | 0x20) || lower < u'a' || lower > u'z') return false;
  }
  return true;
}

// The caller tells whether this is the first part; an empty text is not taken as a sign of it, so
// an empty first part keeps its place.
void AppendWithSeparator(QString& text, const QString& part, QChar separator, bool firstPart) {
  if (!firstPart) text += separator;
  text += part;
}

// The separator follows the token, so the text ends with one; a CutToken loop that runs until the
// source is empty reads it back without an extra piece.
void AppendToken(QString& text, const QString& token, QChar separator) {
  text += token;
  text += separator;
}

QString CutToken(QString& source, QChar separator) {
  const qsizetype at = source.indexOf(separator);
  if (at < 0) {
    // Without a separator the whole source is the last token, and clearing it ends the caller's
    // loop.
    QString all = source;
    source.clear();
    return all;
  }
  QString head = source.left(at);
  source.remove(0, at + 1);
  return head;
}

QString CutTokenStr(QString& source, const QString& separator) {
  // An empty separator counts as not found. It would otherwise match at 0 and cut nothing, so a
  // loop over the source would not end.
  const qsizetype at = separator.isEmpty() ? -1 : source.indexOf(separator);
  if (at < 0) {
    QString all = source;
    source.clear();
    return all;
  }
  QString head = source.left(at);
  source.remove(0, at + separator.size());
  return head;
}

void SplitQuoted(const QString& text, QStringList& list, QChar separator, bool keepEmpty) {
  QString line = text;
  const qsizetype crlf = line.indexOf(QStringLiteral("\r\n"));
  // Removes the first line break wherever it stands; later ones stay in the fields.
  if (crlf >= 0) line.remove(crlf, 2);
  list.clear();
  const QChar quote = QLatin1Char('"');
  const qsizetype n = line.size();
  if (n == 0) {
    if (keepEmpty) list.append(QString());
    return;
  }
  qsizetype p = 0;
  while (p < n) {
    QString field;
    bool quoted = false;
    // A quote opens a quoted field only as its first character; further on in an unquoted field it
    // is plain text.
    if (line[p] == quote) {
      quoted = true;
      ++p;
    }
    while (p < n) {
      const QChar c = line[p];
      if (quoted) {
        if (c == quote) {
          // Inside quotes a doubled quote stands for one, and a separator is ordinary text.
          if (p + 1 < n && line[p + 1] == quote) {
            field += quote;
            p += 2;
          } else {
            // The field goes on after its closing quote up to the next separator, so "a"b gives
            // ab.
            quoted = false;
            ++p;
          }
          continue;
        }
      } else if (c == separator) {
        ++p;
        break;
      }
      field += c;
      ++p;
    }
    // Reached once per piece, and the outer loop stops at the end of the line: "a;" gives no empty
    // last field even with keepEmpty, while ";a" does give an empty first one.
    if (!field.isEmpty() || keepEmpty) list.append(field);
  }
}

void SplitQuoted(const QString& text, TStringList& list, QChar separator, bool keepEmpty) {
  QStringList fields;
  SplitQuoted(text, fields, separator, keepEmpty);
  list.Clear();
  for (const QString& f : fields) list.Add(f);
}

// --- small helpers ----------------------------------------------------------------------

namespace {
// Guards gGuidSource; a draw changes the generator, so reading from it needs the lock too.
std::mutex gGuidLock;
std::optional<std::mt19937_64> gGuidSource;  // set while a test seeds the GUIDs
// Whether gGuidSource is set, read without the lock: unseeded draws, the usual case, take none.
std::atomic<bool> gGuidSeeded{false};

constexpr char kHexDigits[] = "0123456789ABCDEF";
// The two digits of every byte, written a byte at a time.
constexpr auto kHexPairs = [] {
  std::array<char16_t, 512> pairs{};
  for (int i = 0; i < 256; ++i) {
    // Byte 0xA7 has its digits "A" and "7" at places 334 and 335.
    pairs[size_t(2 * i)] = char16_t(kHexDigits[i >> 4]);
    pairs[size_t(2 * i + 1)] = char16_t(kHexDigits[i & 15]);
  }
  return pairs;
}();

// Upper-case hexadecimal digits of `value`, `digits` of them, written at `out`.
QChar* PutHex(QChar* out, quint64 value, int digits) {
  // Fills from the right, the low byte first, and an odd count leaves one digit for the front:
  // 0x1A2 in three digits writes "A2", then "1". The result points behind the digits, so calls can
  // be nested to write one number after another.
  int i = digits;
  for (; i >= 2; i -= 2, value >>= 8)
    std::memcpy(static_cast<void*>(out + i - 2), kHexPairs.data() + 2 * (value & 0xFF), 2 * sizeof(char16_t));
  if (i) out[0] = QLatin1Char(kHexDigits[value & 15]);
  return out + digits;
}
}  // namespace

QString NewGuidHex() {
  // Written digit by digit: the wire analysis makes thousands of IDs per build.
  QString text(32, Qt::Uninitialized);
  QChar* out = text.data();
  {
    std::lock_guard<std::mutex> lock(gGuidLock);
    if (gGuidSource) {
      // High is drawn before low, and NewFastGuidHex draws from the same generator. A seeded run
      // repeats its IDs only while the order and number of draws stay the same.
      const quint64 high = (*gGuidSource)(), low = (*gGuidSource)();
      PutHex(PutHex(out, high, 16), low, 16);
      return text;
    }
  }
  const QUuid id = QUuid::createUuid();
  // The fields take 8, 4 and 4 digits and the eight bytes take 16, which fills the 32 places
  // without braces or dashes.
  out = PutHex(PutHex(PutHex(out, id.data1, 8), id.data2, 4), id.data3, 4);
  for (const uchar byte : id.data4) out = PutHex(out, byte, 2);
  return text;
}

namespace {
// xoshiro256**: 256 bits of state, seeded once per thread from the system's random source,
// so that two threads (or two runs) never walk the same sequence.
class TFastGuidSource {
 public:
  TFastGuidSource() {
    QRandomGenerator* system = QRandomGenerator::system();
    for (quint64& word : FState) word = system->generate64();
    // From an all-zero state Next would give nothing but zeros.
    if (!(FState[0] | FState[1] | FState[2] | FState[3])) FState[0] = 1;
  }
  quint64 Next() {
    // The result comes from the state before the step. The xors below build on one another, so
    // their order is part of the generator.
    const quint64 result = Rotl(FState[1] * 5, 7) * 9;
    const quint64 t = FState[1] << 17;
    FState[2] ^= FState[0];
    FState[3] ^= FState[1];
    FState[1] ^= FState[2];
    FState[0] ^= FState[3];
    FState[2] ^= t;
    FState[3] = Rotl(FState[3], 45);
    return result;
  }

 private:
  // k has to lie between 1 and 63, since a shift by 64 is undefined.
  static quint64 Rotl(quint64 x, int k) { return (x << k) | (x >> (64 - k)); }
  quint64 FState[4];
};
}  // namespace

QString NewFastGuidHex() {
  quint64 high = 0, low = 0;
  bool seeded = false;
  // Pairs with the release store in SeedNewGuidHex.
  if (gGuidSeeded.load(std::memory_order_acquire)) {
    std::lock_guard<std::mutex> lock(gGuidLock);
    // Asked again under the lock, because the seed may have been taken away after the flag was
    // read.
    seeded = gGuidSource.has_value();
    if (seeded) {
      high = (*gGuidSource)();
      low = (*gGuidSource)();
    }
  }
  if (!seeded) {
    // One generator per thread, so unseeded draws share no state and need no lock.
    thread_local TFastGuidSource source;
    high = source.Next();
    low = source.Next();
  }
  QString text(32, Qt::Uninitialized);
  PutHex(PutHex(text.data(), high, 16), low, 16);
  return text;
}

void SeedNewGuidHex(quint64 seed) {
  std::lock_guard<std::mutex> lock(gGuidLock);
  // Zero ends the seeding, so it cannot serve as a seed itself. Another value restarts the
  // sequence, even when it is the same as before.
  if (seed)
    gGuidSource.emplace(seed);
  else
    gGuidSource.reset();
  // Stored while the lock is held, so the flags of two calls cannot end up in the wrong order.
  gGuidSeeded.store(gGuidSource.has_value(), std::memory_order_release);
}

QString StripCaption(const QString& text, bool removeAmpersands) {
  QString s = text;
  s.remove(QStringLiteral("..."));
  // Colons go before the check for a final dot, so "Name.:" also loses its dot. They are removed
  // everywhere: "10:30" becomes "1030".
  s.remove(QLatin1Char(':'));
  if (s.endsWith(QLatin1Char('.'))) s.chop(1);
  if (removeAmpersands) s.remove(QLatin1Char('&'));
  return s;
}

QString QuotesToBlanks(const QString& text) {
  QString s = text;
  s.replace(QLatin1Char('"'), QLatin1Char(' '));
  return s;
}

QString NaturalSortKey(const QString& text) {
  QString key;
  AppendNaturalSortKey(key, text);
  return key;
}

void AppendNaturalSortKey(QString& key, QStringView text) {
  TKeyText built;
  AppendNaturalSortKey(built, text);
  key += built.View();
}

// Splits the text into runs of digits and of other characters and pads them to six places. X2 and
// X10 share the padded "X", then "     2" sorts before "    10" because a space is below a digit.
void AppendNaturalSortKey(TKeyText& key, QStringView text) {
  constexpr qsizetype kRunWidth = 6;
  const qsizetype n = text.size();
  if (n == 0) return;
  const char16_t* p = text.utf16();
  // Built for every mark a marking weighs: each run written straight at its padded width
  // into room made once (a run of one character takes six at most). A run's filling is
  // written as eight spaces at once, the room holding them past the last run too, and what
  // the run does not need is written over or left past the key's end.
  key.AppendWritten(n * kRunWidth + 8, [&](char16_t* at) {
    constexpr quint64 kFourSpaces = 0x0020002000200020ull;
    const auto spaces = [&](qsizetype fill) {
      std::memcpy(at, &kFourSpaces, sizeof kFourSpaces);
      std::memcpy(at + 4, &kFourSpaces, sizeof kFourSpaces);
      at += fill;
    };
    const auto digit = [](char16_t c) { return c >= u'0' && c <= u'9'; };
    qsizetype i = 0;
    while (i < n) {
      const bool digits = digit(p[i]);
      qsizetype j = i + 1;
      while (j < n && digit(p[j]) == digits) ++j;
      const qsizetype size = j - i;
      // A run of six or more characters gets no filling and is kept whole.
      const qsizetype fill = size < kRunWidth ? kRunWidth - size : 0;
      // Digits are filled on the left, so their ones line up; other runs are filled behind,
      // further down.
      if (digits) spaces(fill);
      // Mostly a unit or two (a letter, a sheet's or a column's number): without a call.
      if (size <= 2) {
        at[0] = p[i];
        if (size == 2) at[1] = p[i + 1];
      } else {
        std::memcpy(at, p + i, size_t(size) * sizeof(char16_t));
      }
      at += size;
      if (!digits) spaces(fill);
      i = j;
    }
    return at;
  });
}

// Tries an exact hit, then the entry at the index Find left, then the one before and the one
// after. On success index points at the match. Entries further away are not looked at.
bool FindPrefix(const TStringList& list, const QString& text, qsizetype& index) {
  if (list.Find(text, index)) return true;
  // The prefix test follows the list's own case rule, as a mismatch could refuse entries that the
  // list treats as equal.
  const Qt::CaseSensitivity cs = list.CaseSensitive() ? Qt::CaseSensitive : Qt::CaseInsensitive;
  const qsizetype count = list.Count();
  if (index < count && list.Strings(index).startsWith(text, cs)) return true;
  if (index > 0 && index - 1 < count && list.Strings(index - 1).startsWith(text, cs)) {
    --index;
    return true;
  }
  if (index < count - 1 && list.Strings(index + 1).startsWith(text, cs)) {
    ++index;
    return true;
  }
  return false;
}

char16_t* NewPWideCopy(const QString& text) {
  // Two bytes per unit and two for the terminator: "ab" takes 6 bytes, of which 4 are copied.
  const size_t bytes = 2 * static_cast<size_t>(text.size()) + 2;
  // The caller owns the copy and releases it with free, not delete; null means there was no
  // memory.
  auto* copy = static_cast<char16_t*>(std::malloc(bytes));
  if (!copy) return nullptr;
  std::memcpy(copy, text.utf16(), bytes - 2);
  copy[text.size()] = u'\0';
  return copy;
}

}  // namespace qn
