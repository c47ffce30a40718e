// Parameter-string parsers: splitting, composing, readable form and ini storage.
#include "connector/marks/param_string_parser.h"

#include "common/messages/resource_text.h"

#include "connector/ent_record.h"

namespace qn {

// Splits texts at a marker character into literal pieces and parameter names, puts values in place
// of the names, and keeps named texts in ini sections. Tokenize does the cutting and caches the
// result by text; Parse, Prompt and HasParam read its list, with literals at even positions and
// names at odd ones. The stored level keeps name and value joined in one line per entry, and the
// indexed level adds a current text with its numbering settings. Changing the marker or assigning
// another parser empties the cache, since the cached cuts depend on both marker and names.
TParamStringParser::TParamStringParser() { InitParams(); }

// When the base constructor calls this, a derived override is not reached yet; a class with its
// own parameters has to call its version itself.
void TParamStringParser::InitParams() {
  FParams.clear();
  FParamDataDict.clear();
}

void TParamStringParser::Assign(const TParamStringParser& src) {
  // Without this check, clearing FParams would empty the source as well.
  if (&src == this) return;
  FParamChar = src.FParamChar;
  FParams.clear();
  FParamDataDict.clear();
  FCache.clear();
  for (const QString& p : src.FParams) AddParam(p, src.ParamPrompt(p), src.ParamVisible(p));
}

void TParamStringParser::AddParam(const QString& name, const QString& prompt, bool visible) {
  // An empty name is refused because Tokenize uses it for a marker with no known name after it.
  // For a duplicate, the first prompt and visibility stay.
  if (name.isEmpty() || FParamDataDict.count(name)) return;
  FParams.append(name);
  FParamDataDict.emplace(name, TParamData{prompt, visible});
}

QString TParamStringParser::ParamPrompt(const QString& param) const {
  const auto it = FParamDataDict.find(param);
  return it == FParamDataDict.end() || it->second.Prompt.isEmpty() ? param : it->second.Prompt;
}

bool TParamStringParser::ParamVisible(const QString& param) const {
  const auto it = FParamDataDict.find(param);
  return it == FParamDataDict.end() || it->second.Visible;
}

void TParamStringParser::SetParamChar(QChar value) {
  if (value == FParamChar) return;
  FParamChar = value;
  FCache.clear();
}

// With % as the marker and parameters F and FN, "A%FN-%%" gives A, FN, -, %. An empty text gives
// an empty list. The reference points into the cache, so it must not be held across a call that
// clears it.
const QStringList& TParamStringParser::Tokenize(const QString& paramString) {
  if (const auto it = FCache.find(paramString); it != FCache.end()) return it->second;
  QStringList tokens;
  qsizetype from = 0;
  const qsizetype size = paramString.size();
  while (from < size) {
    const qsizetype at = paramString.indexOf(FParamChar, from);
    if (at < 0) {
      tokens.append(paramString.mid(from));
      break;
    }
    const QStringView after = QStringView(paramString).mid(at + 1);
    QString name;
    // The longest matching name wins whatever the order of FParams, so FN is not taken as F
    // followed by a literal N.
    for (const QString& p : FParams)
      if (p.size() > name.size() && after.startsWith(p)) name = p;
    qsizetype skip = name.size();
    // A doubled marker is stored as a name, so Parse hands the marker itself to the callback. A
    // marker followed by neither a name nor a marker leaves an empty name: it is dropped and the
    // text after it stays literal.
    if (name.isEmpty() && !after.isEmpty() && after.front() == FParamChar) {
      name = FParamChar;
      skip = 1;
    }
    tokens.append(paramString.mid(from, at - from));
    tokens.append(name);
    from = at + 1 + skip;
  }
  return FCache.emplace(paramString, std::move(tokens)).first->second;
}

QString TParamStringParser::Parse(const QString& paramString, const TGetParamStringValue& getParamValue) {
  // Held as a copy, so that a callback which clears the cache, say by changing the marker, cannot
  // take the list away during the loop.
  const QStringList tokens = Tokenize(paramString);
  QString result;
  for (qsizetype i = 0; i < tokens.size(); ++i) {
    if (i % 2 == 0) result += tokens[i];
    else if (!tokens[i].isEmpty() && getParamValue) result += getParamValue(tokens[i]);
    // Past the limit the remaining callbacks are not called; the excess is cut after the loop. A
    // limit of zero or less means none.
    if (FMaxLength > 0 && result.size() > FMaxLength) break;
  }
  if (FMaxLength > 0 && result.size() > FMaxLength) result.truncate(FMaxLength);
  return result;
}

QString TParamStringParser::Prompt(const QString& paramString) {
  return Parse(paramString, [this](const QString& p) { return u'<' + ParamPrompt(p) + u'>'; });
}

bool TParamStringParser::HasParam(const QString& paramString, const QString& param) {
  const QStringList& tokens = Tokenize(paramString);
  // Odd positions only, so literal text that happens to equal the name does not count.
  for (qsizetype i = 1; i < tokens.size(); i += 2)
    if (tokens[i] == param) return true;
  return false;
}

// ---- stored ----

void TParamStringParserStored::Assign(const TParamStringParserStored& src) {
  TParamStringParser::Assign(src);
  FStoredStrings = src.FStoredStrings;
}

// Cut at the first separator, so a value may contain further ones. A line without a separator is
// all name, with an empty value.
QString TParamStringParserStored::StoredNameOf(const QString& line) {
  const qsizetype at = line.indexOf(kKeySep);
  return at < 0 ? line : line.left(at);
}

QString TParamStringParserStored::StoredValueOf(const QString& line) {
  const qsizetype at = line.indexOf(kKeySep);
  return at < 0 ? QString() : line.mid(at + 1);
}

int TParamStringParserStored::IndexOfStored(const QString& storedName) const {
  for (qsizetype i = 0; i < FStoredStrings.size(); ++i)
    if (StoredNameOf(FStoredStrings[i]).compare(storedName, Qt::CaseInsensitive) == 0) return int(i);
  return -1;
}

// Empty both for an unknown name and for an entry without a value; IndexOfStored tells them apart.
QString TParamStringParserStored::StoredValue(const QString& storedName) const {
  const int i = IndexOfStored(storedName);
  return i < 0 ? QString() : StoredValueOf(FStoredStrings[i]);
}

// Never overwrites: a name already present, in whatever case, is refused, and SetStoredValue is
// the way to change it.
bool TParamStringParserStored::AddStored(const QString& storedName, const QString& paramString) {
  if (storedName.isEmpty() || paramString.isEmpty() || IndexOfStored(storedName) >= 0) return false;
  FStoredStrings.append(storedName + kKeySep + paramString);
  return true;
}

bool TParamStringParserStored::RemoveStored(const QString& storedName) {
  const int i = IndexOfStored(storedName);
  if (i < 0) return false;
  FStoredStrings.removeAt(i);
  return true;
}

bool TParamStringParserStored::SetStoredValue(const QString& storedName, const QString& paramString) {
  const int i = IndexOfStored(storedName);
  if (i < 0) return false;
  // The name keeps the spelling it was stored with, even when the caller's differs in case.
  FStoredStrings[i] = StoredNameOf(FStoredStrings[i]) + kKeySep + paramString;
  return true;
}

void TParamStringParserStored::LoadFromIni(win::TCustomIniFile& ini, const QString& section, const QString& key) {
  FStoredStrings.clear();
  for (int n = 0;; ++n) {
    const QString line = ini.ReadString(section, key + QString::number(n), QString());
    // Entries are numbered from 0 without gaps; the first missing or empty one ends the list.
    if (line.isEmpty()) break;
    FStoredStrings.append(line);
  }
}

void TParamStringParserStored::SaveToIni(win::TCustomIniFile& ini, const QString& section, const QString& key) {
  // Erased first, or a list shortened from three entries to two would leave number 2 behind to be
  // loaded again. Other values in the section go too, so they must be written after this call.
  ini.EraseSection(section);
  for (qsizetype n = 0; n < FStoredStrings.size(); ++n)
    ini.WriteString(section, key + QString::number(n), FStoredStrings[n]);
}

// ---- indexed ----

void TParamStringParserIndexed::Assign(const TParamStringParserIndexed& src) {
  TParamStringParserStored::Assign(src);
  ParamString = src.ParamString;
  StoredName = src.StoredName;
  StartIndex = src.StartIndex;
  IndexPadFormat = src.IndexPadFormat;
}

void TParamStringParserIndexed::LoadFromIni(win::TCustomIniFile& ini, const QString& section, const QString& key) {
  TParamStringParserStored::LoadFromIni(ini, section, key);
  ParamString = ini.ReadString(section, QStringLiteral("ParamString"), QString());
  StoredName = ini.ReadString(section, QStringLiteral("StoredName"), QString());
  StartIndex = ini.ReadInteger(section, QStringLiteral("StartIndex"), 1);
  IndexPadFormat = ini.ReadInteger(section, QStringLiteral("IndexPadFormat"), 2);
  // A current text found in the file is kept as it is; otherwise the first stored entry becomes
  // current, and a default entry is added when there is none.
  if (!ParamString.isEmpty()) return;
  if (StoredStrings().isEmpty()) AddStored(ResourceText("Predefinito"), DefaultParamString);
  // Still empty when AddStored refused an empty name or default text; first() needs an entry.
  if (StoredStrings().isEmpty()) return;
  StoredName = StoredNameOf(StoredStrings().first());
  ParamString = StoredValueOf(StoredStrings().first());
}

void TParamStringParserIndexed::SaveToIni(win::TCustomIniFile& ini, const QString& section, const QString& key) {
  // Must come first, as it erases the section that the values below are written to.
  TParamStringParserStored::SaveToIni(ini, section, key);
  ini.WriteString(section, QStringLiteral("ParamString"), ParamString);
  ini.WriteString(section, QStringLiteral("StoredName"), StoredName);
  ini.WriteInteger(section, QStringLiteral("StartIndex"), StartIndex);
  ini.WriteInteger(section, QStringLiteral("IndexPadFormat"), IndexPadFormat);
}

void TParamStringParserIndexed::LoadFromIni(const QString& iniFileName, const QString& section, const QString& key) {
  win::TMemIniFile ini(iniFileName);
  LoadFromIni(ini, section, key);
}

void TParamStringParserIndexed::SaveToIni(const QString& iniFileName, const QString& section, const QString& key) {
  win::TIniChangeFile ini(iniFileName);
  SaveToIni(ini, section, key);
  ini.UpdateFile();
}

QString TParamStringParserIndexed::GetTitle() const { return QStringLiteral("Siglatura"); }

// With a width of 2, 7 gives "07" and 123 stays "123", as longer numbers are not cut. Without
// padding, index 0 gives no text at all.
QString TParamStringParserIndexed::GetPaddedIndex(int index) const {
  if (IndexPadFormat <= 0) return index == 0 ? QString() : QString::number(index);
  return QString::number(index).rightJustified(IndexPadFormat, u'0');
}

}  // namespace qn
