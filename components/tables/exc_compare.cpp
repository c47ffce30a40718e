#include "components/tables/exc_compare.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>

#include <algorithm>
#include <vector>

#include "common/text/text_routines.h"
#include "components/tables/measure_record.h"
#include "platform/win/code_page.h"

namespace qn::partkit {

namespace {

constexpr QChar kFieldSeparator = u'\u00A6';
const QString kVersionLine = QStringLiteral("Id=%1").arg(QStringLiteral("2.0"));

// The key fields: drawing, layer, location, ident and symbol, each compared as if filled
// with blanks to its width, ASCII letters folded so that keys differing in case pair up.
constexpr int kKeyFields = 5;

struct TExcEntry {
  QString Key[kKeyFields];
  QString Line;
  QString Codice2;
  double Quantity = 0;
  int Order = 0;  // position in the file
};

// Every letter upper-cased, accented ones too ("Città" pairs with "CITTÀ"). The text stays
// shared when it has no ASCII lower-case letter and nothing beyond ASCII, as most keys.
QString FoldCase(const QString& text) {
  const auto mayFold = [](QChar c) { return (c >= u'a' && c <= u'z') || c.unicode() > 127; };
  if (std::none_of(text.begin(), text.end(), mayFold)) return text;
  return text.toUpper();
}

// As the two texts compare once both are filled with blanks to the same width.
int CompareBlankFilled(const QString& a, const QString& b) {
  const qsizetype common = std::min(a.size(), b.size());
  // Code units compared in place: the sort spends most of its time here.
  const QChar* left = a.constData();
  const QChar* right = b.constData();
  for (qsizetype i = 0; i < common; ++i)
    if (left[i] != right[i]) return left[i] < right[i] ? -1 : 1;
  const QString& longer = a.size() > b.size() ? a : b;
  for (qsizetype i = common; i < longer.size(); ++i)
    if (longer[i] != u' ') return (longer[i] < u' ') == (&longer == &a) ? -1 : 1;
  return 0;
}

int CompareKeys(const TExcEntry& a, const TExcEntry& b) {
  for (int i = 0; i < kKeyFields; ++i)
    if (const int order = CompareBlankFilled(a.Key[i], b.Key[i]); order != 0) return order;
  return 0;
}

// The entries of one file sorted by key, the line read later first among equal keys.
bool ReadEntries(const QString& fileName, std::vector<TExcEntry>& entries) {
  QStringList lines;
  if (!ReadExcLines(fileName, lines)) return false;
  // One parser for the file, so that its version line sets the layout of the lines after it.
  TRecordDDMExt record;
  entries.reserve(size_t(lines.size()));
  for (const QString& line : lines) {
    record.ResetForNextLine();
    record.ExcParse(line, false, 0, {}, nullptr);
    if (line.startsWith(QLatin1String("Id="))) continue;
    TExcEntry entry;
    const std::pair<const QString*, int> keys[kKeyFields] = {
        {&record.DISEGNO, 255}, {&record.LAYER, 255}, {&record.UBICAZIONE, 255}, {&record.Ident, 50}, {&record.Simbolo, 50}};
    for (int i = 0; i < kKeyFields; ++i) entry.Key[i] = FoldCase(keys[i].first->left(keys[i].second));
    entry.Line = line;
    entry.Codice2 = record.CODICE2;
    entry.Quantity = record.QTA_IMP;
    entry.Order = int(entries.size());
    entries.push_back(std::move(entry));
  }
  std::sort(entries.begin(), entries.end(), [](const TExcEntry& a, const TExcEntry& b) {
    const int order = CompareKeys(a, b);
    return order != 0 ? order < 0 : a.Order > b.Order;
  });
  return true;
}

// The line with its quantity field replaced; a line without one stays as it is.
QString WithQuantity(const QString& line, double quantity) {
  QStringList fields = line.split(kFieldSeparator);
  if (fields.size() < 4) return line;
  fields[3] = FloatToStrDot(quantity);
  return fields.join(kFieldSeparator);
}

}  // namespace

bool ReadExcLines(const QString& fileName, QStringList& lines) {
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) return false;
  const QByteArray bytes = file.readAll();
  if (file.error() != QFileDevice::NoError) return false;
  QString text;
  if (bytes.startsWith("\xEF\xBB\xBF")) {
    text = QString::fromUtf8(QByteArrayView(bytes).sliced(3));
  } else if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
    QStringDecoder decoder(bytes.startsWith("\xFF\xFE") ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE);
    text = decoder(QByteArrayView(bytes).sliced(2));
  } else {
    text = win::ansiToString(bytes);
  }
  lines = text.split(u'\n');
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  for (QString& line : lines)
    if (line.endsWith(u'\r')) line.chop(1);
  return true;
}

int ExcCompare(const QString& older, const QString& newer, const QString& output) {
  std::vector<TExcEntry> first, second;
  if (!ReadEntries(older, first) || !ReadEntries(newer, second)) return 0;

  // Partners are always taken from the front of their group of equal keys, so a count per
  // group start says which of the group are gone.
  std::vector<int> taken(first.size(), 0);
  std::vector<bool> removed(first.size(), false);
  const auto byKey = [](const TExcEntry& entry, const TExcEntry& key) { return CompareKeys(entry, key) < 0; };

  QString text = kVersionLine + u'\n';
  for (const TExcEntry& entry : second) {
    const auto groupStart = std::lower_bound(first.begin(), first.end(), entry, byKey);
    const size_t start = size_t(groupStart - first.begin());
    const size_t partner = start + size_t(start < first.size() ? taken[start] : 0);
    if (partner < first.size() && CompareKeys(first[partner], entry) == 0 && first[partner].Codice2 == entry.Codice2) {
      if (entry.Quantity != first[partner].Quantity)
        text += WithQuantity(entry.Line, entry.Quantity - first[partner].Quantity) + u'\n';
      removed[partner] = true;
      ++taken[start];
    } else {
      text += entry.Line + u'\n';
    }
  }
  for (size_t i = 0; i < first.size(); ++i)
    if (!removed[i]) text += WithQuantity(first[i].Line, -first[i].Quantity) + u'\n';

  QSaveFile file(output);
  if (!file.open(QIODevice::WriteOnly)) return 0;
  file.write(win::stringToAnsi(text));
  return file.commit() ? 1 : 0;
}

}  // namespace qn::partkit
