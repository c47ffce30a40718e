// Typed user input over the host's command line, and the command context.
#include "platform/drawkit/editor/dk_command_context.h"

#include <QRegularExpression>

#include <cmath>

namespace dk {
namespace {

// "x,y" or "x,y,z" as typed (spaces allowed around the numbers).
bool ParseCoordinates(const QString& text, DkPoint3& p) {
  const QStringList parts = text.split(QLatin1Char(','));
  if (parts.size() < 2 || parts.size() > 3) return false;
  double v[3] = {0, 0, 0};
  for (int i = 0; i < parts.size(); ++i) {
    bool ok = false;
    v[i] = parts[i].trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v[i])) return false;
  }
  p = {v[0], v[1], v[2]};
  return true;
}

int KeywordIndex(const QStringList& keywords, const QString& answer) {
  for (int i = 0; i < keywords.size(); ++i)
    if (keywords[i].compare(answer, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

}  // namespace

QStringList DkEdUserIO::splitKeywords(const QString& keywords) {
  static const QRegularExpression separators(QStringLiteral("[\\s,]+"));
  return keywords.split(separators, Qt::SkipEmptyParts);
}

DkPoint3 DkEdUserIO::getPoint(const QString& prompt, int options, const DkPoint3* defaultPoint, const QString& keywords,
                              DkEdPointTracker* tracker) {
  DkPoint3 p;
  try {
    p = context_.baseIO()->getPoint(prompt, options, tracker);
  } catch (const DkEdOtherInput& typed) {
    const QString text = typed.text().trimmed();
    if (text.isEmpty()) {
      if (!defaultPoint) throw DkEdEmptyInput();
      p = *defaultPoint;
    } else if (!ParseCoordinates(text, p)) {
      const QStringList list = splitKeywords(keywords);
      const int index = KeywordIndex(list, text);
      if (index < 0) throw;
      throw DkEdKeyword(index, list[index]);
    }
  }
  context_.setLastPoint(p);
  return p;
}

int DkEdUserIO::getKeyword(const QString& prompt, const QString& keywords, int defaultIndex, int) {
  const QString text = context_.baseIO()->getString(prompt).trimmed();
  if (text.isEmpty()) {
    if (defaultIndex < 0) throw DkEdEmptyInput();
    return defaultIndex;
  }
  const int index = KeywordIndex(splitKeywords(keywords), text);
  if (index < 0) throw DkEdOtherInput(text);
  return index;
}

QString DkEdUserIO::getString(const QString& prompt, int, const QString& defaultText) {
  const QString text = context_.baseIO()->getString(prompt);
  return text.isEmpty() ? defaultText : text;
}

void DkEdUserIO::putString(const QString& text) { context_.baseIO()->putString(text); }

DkSelectionSetPtr DkEdUserIO::select(const QString& prompt, int options) {
  auto set = std::make_shared<DkSelectionSet>(context_.database());
  DkEdBaseIO& io = *context_.baseIO();
  for (;;) {
    DkPoint3 first;
    try {
      first = io.getPoint(prompt, 0, nullptr);
    } catch (const DkEdOtherInput& typed) {
      if (typed.text().trimmed().isEmpty()) break;  // Enter ends the selection
      continue;                                     // not a point: ask again
    }
    std::vector<DkObjectId> found = io.pickAt(first);
    if (found.empty()) {
      DkPoint3 second;
      try {
        second = io.getPoint(QStringLiteral("Angolo opposto: "), 0, nullptr);
      } catch (const DkEdOtherInput&) {
        continue;
      }
      found = io.selectRectangle(first, second);
    } else {
      found.resize(1);
    }
    for (const DkObjectId& id : found)
      if (set->append(id)) context_.highlight(id, true);
    if ((options & kSelectSingle) && !set->isEmpty()) break;
  }
  return set;
}

void DkDbCommandContext::setArbitraryData(const QString& name, std::any value) {
  if (value.has_value()) data_[name] = std::move(value);
  else data_.erase(name);
}

std::any DkDbCommandContext::arbitraryData(const QString& name) const {
  const auto it = data_.find(name);
  return it == data_.end() ? std::any() : it->second;
}

}  // namespace dk
