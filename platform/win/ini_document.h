// The text of an ini file as sections of lines, kept line for line so that comments, blank
// lines and the spelling of untouched entries survive a rewrite.
#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace win {

struct IniLine {
  QString raw;        // the line as it stands in the file (rebuilt when the entry changes)
  QString key;        // trimmed name before the first '=' (the whole trimmed line without one)
  QString value;      // trimmed text after the first '='
  bool entry = false; // false for blank and comment (';') lines
};

struct IniSection {
  QString name;                // trimmed text between '[' and ']'
  bool hasHeader = true;       // false only for the lines before the first header
  QString header;              // the header line as it stands
  std::vector<IniLine> lines;  // the section's lines in file order
};

// Names compare ignoring case; where a name occurs twice the first occurrence counts.
class IniDocument {
 public:
  void parse(const QString& text);
  void setLines(const QStringList& lines);
  QStringList lines() const;
  // Lines joined with CR LF, each line ended.
  QString text() const;
  void clear() { sections_.clear(); }

  // The entry, or nullptr.
  const IniLine* find(const QString& section, const QString& key) const;
  QStringList sectionNames() const;
  // Key names of the first section of that name, each once.
  QStringList keyNames(const QString& section) const;
  // Entries of the first section of that name (raw "key=value" as parsed).
  std::vector<const IniLine*> entries(const QString& section) const;
  // The first entry of each distinct non-empty key of that section, in file order.
  std::vector<const IniLine*> firstEntries(const QString& section) const;
  bool hasSection(const QString& section) const;

  // Changes; each returns whether the text changed.
  bool setValue(const QString& section, const QString& key, const QString& value);
  bool deleteKey(const QString& section, const QString& key);
  bool eraseSection(const QString& section);

 private:
  IniSection* findSection(const QString& name);
  const IniSection* findSection(const QString& name) const;

  std::vector<IniSection> sections_;  // in file order
};

// Windows' reading of a stored value: one pair of equal enclosing quotes (' or ") removed.
QString stripProfileQuotes(const QString& value);

}  // namespace win
