// String-list factories, counted lists, key hash, display numbers and text translation.
#include "common/text/string_lists.h"

#include <QMutex>
#include <cmath>

#include "common/text/number_text.h"
#include "common/text/text_routines.h"

namespace qn {

// Builds string lists with fixed option sets, expands counted code lists, and turns numbers and
// labels into display text. Counted items pass from CutToken through StripCountSuffix, and the
// copies then go into the caller's list. Exponent text is split into mantissa and digits, and the
// digits are rewritten as superscripts. Translation goes through one function pointer, looked up
// on first use and kept in a binding that a mutex guards. SetQnTranslateBinder has to run before
// TranslateText can change a text.
void NewDelimitedList(TStringList& list, QChar delimiter, bool sorted) {
  list.SetDelimiter(delimiter);
  list.SetStrictDelimiter(true);
  list.SetQuoteChar(QChar());
  list.SetSorted(sorted);
}

std::unique_ptr<TStringList> NewDelimitedStringList(bool sorted, QChar delimiter, QChar quoteChar) {
  auto list = std::make_unique<TStringList>();
  NewDelimitedList(*list, delimiter, sorted);
  // Set after NewDelimitedList, which resets the quote character to null.
  list->SetQuoteChar(quoteChar);
  return list;
}

void SetSortedListOptions(TStringList& list, bool allowDuplicates, bool caseSensitive, bool ownsObjects) {
  list.SetOwnsObjects(ownsObjects);
  list.SetDuplicates(allowDuplicates ? TDuplicates::dupAccept : TDuplicates::dupIgnore);
  list.SetCaseSensitive(caseSensitive);
  list.SetUseLocale(false);
  // Sorting goes on last, when the duplicate, case and locale rules are already in place.
  list.SetSorted(true);
}

std::unique_ptr<TStringList> NewSortedStringList(bool allowDuplicates, bool caseSensitive, bool ownsObjects) {
  auto list = std::make_unique<TStringList>();
  SetSortedListOptions(*list, allowDuplicates, caseSensitive, ownsObjects);
  return list;
}

void FreeListObjects(TStringList& list) {
  // The objects are freed while the list still refers to them; Clear then drops the entries.
  list.FreeObjects();
  list.Clear();
}

void FreeListObjects(std::unique_ptr<TStringList>& list, bool freeList) {
  if (!list) return;
  FreeListObjects(*list);
  if (freeList) list.reset();
}

QString StripCountSuffix(const QString& text, double& count) {
  count = 1;
  const qsizetype open = text.indexOf(QLatin1Char('['));
  const qsizetype close = text.indexOf(QLatin1Char(']'));
  // "a]b[2]" has its first "]" before the "[", so it comes back whole with count 1.
  if (open < 0 || close < 0 || open > close) return text;
  // The filter skips letters and blanks, so "A[3 pcs]" counts 3.
  const double n = StrToFloatFiltered(text.mid(open + 1, close - open - 1));
  // "A[]" or "A[0]" keeps count 1 but still loses its brackets, and text behind them stays:
  // "A[2]B" gives "AB".
  if (n > 0) count = n;
  return text.left(open) + text.mid(close + 1);
}

QString StripCount(const QString& text) {
  double count = 1;
  return StripCountSuffix(text, count);
}

void SplitCountedList(const QString& text, TStringList& list, bool withCounts, bool clearFirst,
                      bool allowDuplicates) {
  if (clearFirst) list.Clear();
  QString rest = text;
  // The loop ends once the rest is empty, so "A;" gives one item, while "A;;B" gives an empty item
  // between the two.
  while (!rest.isEmpty()) {
    QString item = CutToken(rest, QLatin1Char(';'));
    double count = 1;
    if (withCounts) item = StripCountSuffix(item, count);
    // The count comes from the user's data: an absurd one would add copies for hours or
    // overflow the copy counter, so it is held to a quantity a list of codes can mean.
    if (count > kMaxCountedCopies) count = kMaxCountedCopies;
    // For 2.5 the whole part is 2 and three copies are due, the third carrying 50. For 0.25 the
    // single copy is the fractional one and carries 25.
    const double whole = std::floor(count);
    const bool fractional = count > whole;
    const qint64 copies = static_cast<qint64>(std::ceil(count));
    // Hundredths as written: 1.15 is 15, not the 14.99... of its binary fraction.
    const qintptr hundredths = static_cast<qintptr>(std::floor((count - whole) * 100 + 1e-6));
    for (qint64 k = 1; k <= copies; ++k) {
      // Without duplicates "A[2.5]" adds one plain A and stops at the second round, so the 50 is
      // not stored.
      if (!allowDuplicates && list.IndexOf(item) >= 0) break;  // no later copy can be added either
      if (fractional && k == copies) {
        list.AddObject(item, IntToObject(hundredths));
      } else {
        list.Add(item);
      }
    }
  }
}

QString TextHash(const QString& text) {
  quint32 h = 0;
  // The two bits shifted out at the top return at the bottom, so character order counts: "A" gives
  // 00000041 and "AB" gives 0x104 xor 0x42, 00000146.
  for (QChar c : text) h = ((h << 2) | (h >> 30)) ^ c.unicode();
  return QStringLiteral("%1").arg(h, 8, 16, QLatin1Char('0')).toUpper();
}

QString FormatFloatAuto(double value) {
  const double a = std::fabs(value);
  int decimals = 3;
  // The unrounded magnitude decides, whatever the sign: 1234.5 gets no decimals, 12.34 one, 1.234
  // two and 0.1234 three.
  if (value == 0 || a >= 1000) {
    decimals = 0;
  } else if (a >= 10) {
    decimals = 1;
  } else if (a >= 1) {
    decimals = 2;
  }
  return FormatOptionalDecimals(value, decimals, FormatSettings().DecimalSeparator);
}

QString SuperscriptDigits(const QString& text) {
  // A table, because the superscripts 1, 2 and 3 lie in Latin-1, apart from the other digits.
  static const char16_t kSuperscript[10] = {0x2070, 0x00B9, 0x00B2, 0x00B3, 0x2074,
                                            0x2075, 0x2076, 0x2077, 0x2078, 0x2079};
  QString out;
  for (QChar c : text) {
    if (c.unicode() < '0' || c.unicode() > '9') continue;
    // The length test is on the whole text, so the 1 of "10" is kept.
    if (c == QLatin1Char('1') && text.size() < 2) return QString();
    out += QChar(kSuperscript[c.unicode() - '0']);
  }
  return out;
}

namespace {

// The exponent digits at the start of `rest` without leading zeros, and where the text
// after them starts. All the digits are taken, so a three-digit exponent (1E+100) stays
// whole.
QString exponentDigits(const QString& rest, qsizetype& after) {
  after = 0;
  while (after < rest.size() && rest[after].unicode() >= '0' && rest[after].unicode() <= '9') ++after;
  QString digits = rest.left(after);
  while (digits.startsWith(QLatin1Char('0'))) digits.remove(0, 1);
  return digits;
}

}  // namespace

QString FormatExponent(const QString& text, QString& exponent, bool appendDigits) {
  qsizetype at = text.indexOf(QStringLiteral("E+"));
  if (at >= 0) {
    const QString mantissa = text.left(at);
    const QString rest = text.mid(at + 2);
    qsizetype after = 0;
    exponent = exponentDigits(rest, after);
    // "1E+00" has no digits left once its zeros are gone and stays as it was, though exponent is
    // now empty.
    if (exponent.isEmpty()) return text;
    QString result = mantissa + QStringLiteral("*10");
    // Text behind the exponent is kept only here: "1.5E+03 V" gives "1.5*10³ V", or "1.5*10"
    // without appendDigits.
    if (appendDigits) result += SuperscriptDigits(exponent) + rest.mid(after);
    return result;
  }
  at = text.indexOf(QStringLiteral("E-"));
  if (at >= 0) {
    const QString rest = text.mid(at + 2);
    qsizetype after = 0;
    exponent = exponentDigits(rest, after);
    if (exponent.isEmpty()) return text;
    exponent.prepend(QLatin1Char('-'));
    return QStringLiteral("0");
  }
  return text;
}

namespace {

struct TranslateBinding {
  QMutex mutex;
  QnTranslateBinder binder;
  bool tried = false;
  QnTranslateProc proc = nullptr;
};

TranslateBinding& translateBinding() {
  static TranslateBinding binding;
  return binding;
}

QnTranslateProc boundQnTranslate() {
  TranslateBinding& b = translateBinding();
  QMutexLocker lock(&b.mutex);
  if (!b.tried) {
    // Marked before the call, so a binder that finds nothing is not asked again until a new one is
    // set. The binder runs with the mutex held and must not call back into this binding.
    b.tried = true;
    if (b.binder) b.proc = b.binder();
  }
  return b.proc;
}

}  // namespace

void SetQnTranslateBinder(QnTranslateBinder binder) {
  TranslateBinding& b = translateBinding();
  QMutexLocker lock(&b.mutex);
  b.binder = std::move(binder);
  // Forgetting the earlier lookup makes the next translation ask the new binder.
  b.tried = false;
  b.proc = nullptr;
}

QString TranslateText(const QString& kind, const QString& text, int language) {
  if (text.isEmpty() || language <= 0) return text;
  const QnTranslateProc translate = boundQnTranslate();
  if (translate == nullptr) return text;
  constexpr qsizetype kBufferSize = 256;
  char16_t buffer[kBufferSize] = {};
  // One place stays free for the terminator, so a text of 300 characters goes in as its first 255.
  const QString cut = text.left(kBufferSize - 1);
  for (qsizetype i = 0; i < cut.size(); ++i) buffer[i] = cut[i].unicode();
  translate(buffer, language, kind == QStringLiteral("Detail") ? 1 : 0);
  buffer[kBufferSize - 1] = 0;  // a translation that overran its room still ends here
  return QString::fromUtf16(buffer);
}

}  // namespace qn
