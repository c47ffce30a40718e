// Parsing and editing ini text line for line, with Windows' lookup rules.
#include "platform/win/ini_document.h"
#include "platform/win/settings_file.h"

#include <QSet>

namespace win {
namespace {

bool sameName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

IniLine parseLine(const QString& raw) {
  IniLine line;
  line.raw = raw;
  const QString t = raw.trimmed();
  if (t.isEmpty() || t.startsWith(QLatin1Char(';'))) return line;
  line.entry = true;
  const qsizetype eq = t.indexOf(QLatin1Char('='));
  if (eq < 0) {
    line.key = t;
  } else {
    line.key = t.left(eq).trimmed();
    line.value = t.mid(eq + 1).trimmed();
  }
  return line;
}

bool isHeader(const QString& trimmed) { return trimmed.startsWith(QLatin1Char('[')); }

QString headerName(const QString& trimmed) {
  const qsizetype close = trimmed.indexOf(QLatin1Char(']'));
  return (close < 0 ? trimmed.mid(1) : trimmed.mid(1, close - 1)).trimmed();
}

}  // namespace

QString stripProfileQuotes(const QString& value) {
  if (value.size() >= 2) {
    const QChar q = value.front();
    if ((q == QLatin1Char('"') || q == QLatin1Char('\'')) && value.back() == q)
      return value.mid(1, value.size() - 2);
  }
  return value;
}

void IniDocument::parse(const QString& text) { setLines(splitTextLines(text)); }

void IniDocument::setLines(const QStringList& lines) {
  sections_.clear();
  for (const QString& raw : lines) {
    const QString t = raw.trimmed();
    if (isHeader(t)) {
      IniSection s;
      s.name = headerName(t);
      s.header = raw;
      sections_.push_back(std::move(s));
      continue;
    }
    if (sections_.empty()) {
      IniSection pre;
      pre.hasHeader = false;
      sections_.push_back(std::move(pre));
    }
    sections_.back().lines.push_back(parseLine(raw));
  }
}

QStringList IniDocument::lines() const {
  QStringList out;
  for (const IniSection& s : sections_) {
    if (s.hasHeader) out.append(s.header);
    for (const IniLine& l : s.lines) out.append(l.raw);
  }
  return out;
}

QString IniDocument::text() const {
  QString out;
  for (const QString& l : lines()) {
    out += l;
    out += QLatin1String("\r\n");
  }
  return out;
}

IniSection* IniDocument::findSection(const QString& name) {
  for (IniSection& s : sections_) {
    if (s.hasHeader && sameName(s.name, name)) return &s;
  }
  return nullptr;
}

const IniSection* IniDocument::findSection(const QString& name) const {
  for (const IniSection& s : sections_) {
    if (s.hasHeader && sameName(s.name, name)) return &s;
  }
  return nullptr;
}

const IniLine* IniDocument::find(const QString& section, const QString& key) const {
  const IniSection* s = findSection(section);
  if (!s) return nullptr;
  for (const IniLine& l : s->lines) {
    if (l.entry && sameName(l.key, key)) return &l;
  }
  return nullptr;
}

QStringList IniDocument::sectionNames() const {
  QStringList names;
  QSet<QString> seen;
  for (const IniSection& s : sections_) {
    if (!s.hasHeader) continue;
    const QString l = s.name.toLower();
    if (seen.contains(l)) continue;
    seen.insert(l);
    names.append(s.name);
  }
  return names;
}

QStringList IniDocument::keyNames(const QString& section) const {
  QStringList names;
  for (const IniLine* l : firstEntries(section)) names.append(l->key);
  return names;
}

std::vector<const IniLine*> IniDocument::firstEntries(const QString& section) const {
  std::vector<const IniLine*> out;
  QSet<QString> seen;  // lower-case keys already listed
  for (const IniLine* l : entries(section)) {
    if (l->key.isEmpty()) continue;
    const QString key = l->key.toLower();
    if (seen.contains(key)) continue;
    seen.insert(key);
    out.push_back(l);
  }
  return out;
}

std::vector<const IniLine*> IniDocument::entries(const QString& section) const {
  std::vector<const IniLine*> out;
  if (const IniSection* s = findSection(section)) {
    for (const IniLine& l : s->lines) {
      if (l.entry) out.push_back(&l);
    }
  }
  return out;
}

bool IniDocument::hasSection(const QString& section) const { return findSection(section) != nullptr; }

bool IniDocument::setValue(const QString& section, const QString& key, const QString& value) {
  IniSection* s = findSection(section);
  if (!s) {
    // A blank line keeps the new section apart from the previous one.
    if (!sections_.empty()) {
      IniSection& last = sections_.back();
      const bool endsBlank = last.lines.empty() ? !last.hasHeader
                                                : last.lines.back().raw.trimmed().isEmpty();
      if (!endsBlank) last.lines.push_back(parseLine(QString()));
    }
    IniSection fresh;
    fresh.name = section.trimmed();
    fresh.header = QLatin1Char('[') + fresh.name + QLatin1Char(']');
    sections_.push_back(std::move(fresh));
    s = &sections_.back();
  }
  qsizetype lastEntry = -1;
  for (qsizetype i = 0; i < static_cast<qsizetype>(s->lines.size()); ++i) {
    IniLine& l = s->lines[i];
    if (!l.entry) continue;
    if (sameName(l.key, key)) {
      if (l.value == value && l.raw.contains(QLatin1Char('='))) return false;
      l = parseLine(l.key + QLatin1Char('=') + value);
      return true;
    }
    lastEntry = i;
  }
  // A new key goes after the section's last entry, before its trailing blanks and comments.
  s->lines.insert(s->lines.begin() + (lastEntry + 1), parseLine(key.trimmed() + QLatin1Char('=') + value));
  return true;
}

bool IniDocument::deleteKey(const QString& section, const QString& key) {
  IniSection* s = findSection(section);
  if (!s) return false;
  for (auto it = s->lines.begin(); it != s->lines.end(); ++it) {
    if (it->entry && sameName(it->key, key)) {
      s->lines.erase(it);
      return true;
    }
  }
  return false;
}

bool IniDocument::eraseSection(const QString& section) {
  for (auto it = sections_.begin(); it != sections_.end(); ++it) {
    if (it->hasHeader && sameName(it->name, section)) {
      sections_.erase(it);
      return true;
    }
  }
  return false;
}

}  // namespace win
