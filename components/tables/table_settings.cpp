// Table settings in the registry and in table profiles.
#include "components/tables/table_settings.h"

#include "common/paths/path_table.h"
#include "common/settings/ini_routines.h"
#include "common/settings/registry_routines.h"
#include "common/text/number_text.h"
#include "common/trees/text_list.h"
#include "components/common/attr_routines.h"

#include <QStringList>

#include <cmath>
#include <cstddef>
#include <cstring>

namespace qn::partkit {

namespace {

// Section that lists the profiles: the key is the name of a profile's own section, the value its
// display name.
const QString kProfilesSection = QStringLiteral("CadTables");

QString InvariantFloat(double value) { return FormatGeneral(value, QLatin1Char('.')); }

// One stored value and its record field.
enum class TKind { Text, Int, Float, ScaledFloat };
// The kind must fit the member at the offset, as the compiler cannot check it: Text is a
// 256-character array, Int an int32_t, and both float kinds are doubles. ScaledFloat marks sizes
// that depend on the table's scale.
struct TStoredField {
  const char* name;
  TKind kind;
  size_t offset;
};
#define QN_FIELD(name, kind, member) {name, TKind::kind, offsetof(RTableOptions, member)}
// Reading and writing both walk this table, so a new setting takes one row here. The names are the
// keys in the registry and in profiles; renaming one leaves its stored value unread.
const TStoredField kFields[] = {
    QN_FIELD("TextStyle", Text, lf_stile),
    QN_FIELD("TextHeight", ScaledFloat, lf_altez),
    QN_FIELD("RowHeight", ScaledFloat, lf_dist),
    QN_FIELD("WithTitle", Int, WithNewTitle),
    QN_FIELD("Rows", Int, RowPerColumn),
    QN_FIELD("RowsAuto", Int, RowsAuto),
    QN_FIELD("NrCols", Int, NrColumns),
    QN_FIELD("Text", Int, lf_corpo),
    QN_FIELD("Alignment", Int, Alignment),
    QN_FIELD("EnableMinWidth", Int, EnableMinWidth),
    QN_FIELD("MinWidth", Float, MinWidth),
    QN_FIELD("FilterOn", Int, FilterActive),
    QN_FIELD("TableColor", Int, TableColor),
    QN_FIELD("TitleColor", Int, TitleColor),
    QN_FIELD("FontColor", Int, FontColor),
    QN_FIELD("ColOffset", ScaledFloat, ColOffset),
    QN_FIELD("AutoPos", Int, AutoPos),
    QN_FIELD("PosX", Float, PosX),
    QN_FIELD("PosY", Float, PosY),
    QN_FIELD("SettingsLayer", Text, SettingsLayer),
    QN_FIELD("OnlyCVPort", Int, OnlyCVPort),
};
#undef QN_FIELD

// One of the two stores, as the field walks see it.
class TValueStore {
 public:
  virtual ~TValueStore() = default;
  // The stores differ in what a read does when the value is missing: the profile store merely
  // returns the default, the registry store also writes it.
  virtual QString ReadStr(const QString& name, const QString& defaultValue) = 0;
  virtual int ReadInt(const QString& name, int defaultValue) = 0;
  virtual double ReadFloat(const QString& name, double defaultValue) = 0;
  virtual void WriteStr(const QString& name, const QString& value) = 0;
  virtual void WriteInt(const QString& name, int value) = 0;
  virtual void WriteFloat(const QString& name, double value) = 0;
  virtual void Delete(const QString& name) = 0;
  // A column title is read only when stored, never created.
  virtual QString ReadTitle(const QString& name) = 0;
};

class TIniStore : public TValueStore {
 public:
  // Holds the file by reference, so the file object must outlive the store. Saving the file is
  // left to the caller, who does it once after all writes.
  TIniStore(TCustomIniFile& ini, const QString& section) : ini_(ini), section_(section) {}
  QString ReadStr(const QString& name, const QString& defaultValue) override {
    return ini_.ReadString(section_, name, defaultValue);
  }
  int ReadInt(const QString& name, int defaultValue) override { return ini_.ReadInteger(section_, name, defaultValue); }
  double ReadFloat(const QString& name, double defaultValue) override {
    bool ok = false;
    // Read as text with an empty default: a missing or malformed value fails the conversion, and
    // "nan" or "inf" fails the finite test. Both end in the default.
    const double value = ini_.ReadString(section_, name, QString()).trimmed().toDouble(&ok);
    return ok && std::isfinite(value) ? value : defaultValue;
  }
  void WriteStr(const QString& name, const QString& value) override { ini_.WriteString(section_, name, value); }
  void WriteInt(const QString& name, int value) override { ini_.WriteInteger(section_, name, value); }
  void WriteFloat(const QString& name, double value) override {
    ini_.WriteString(section_, name, InvariantFloat(value));
  }
  void Delete(const QString& name) override { ini_.DeleteKey(section_, name); }
  QString ReadTitle(const QString& name) override { return ini_.ReadString(section_, name, QString()); }

 private:
  TCustomIniFile& ini_;
  QString section_;
};

// Registry reads create a missing value with its default.
class TRegistryStore : public TValueStore {
 public:
  explicit TRegistryStore(const QString& key) : key_(key) {}
  QString ReadStr(const QString& name, const QString& defaultValue) override {
    return RegReadStr(key_, name, defaultValue, true);
  }
  int ReadInt(const QString& name, int defaultValue) override { return RegReadInt(key_, name, defaultValue, true); }
  double ReadFloat(const QString& name, double defaultValue) override {
    const double value = RegReadFloat(key_, name, defaultValue);
    // Keeps a stored NaN or infinity from reaching the record, where it would spread through the
    // scaling.
    return std::isfinite(value) ? value : defaultValue;
  }
  void WriteStr(const QString& name, const QString& value) override { RegWriteStr(key_, name, value); }
  void WriteInt(const QString& name, int value) override { RegWriteInt(key_, name, value); }
  void WriteFloat(const QString& name, double value) override { RegWriteFloat(key_, name, value); }
  // A key that does not open, or a value that cannot be deleted, is passed over, so that removing
  // a title which was never stored does not stop the save.
  void Delete(const QString& name) override {
    try {
      win::TRegistry registry;
      if (registry.OpenKey(key_, false)) registry.DeleteValue(name);
    } catch (...) {
    }
  }
  // The last argument differs from ReadStr: nothing is created, or every column with an unchanged
  // title would gain an empty value in the registry.
  QString ReadTitle(const QString& name) override { return RegReadStr(key_, name, QString(), false); }

 private:
  QString key_;
};

// The record is packed: its doubles need not be aligned, so they are copied, never bound.
template <typename T>
T& FieldAt(RTableOptions& options, size_t offset) {
  // The caller vouches for the type at the offset. Here that is int32_t or a character array,
  // taken from the kind in kFields.
  return *reinterpret_cast<T*>(reinterpret_cast<char*>(&options) + offset);
}
double DoubleAt(const RTableOptions& options, size_t offset) {
  double value;
  std::memcpy(&value, reinterpret_cast<const char*>(&options) + offset, sizeof value);
  return value;
}
void SetDoubleAt(RTableOptions& options, size_t offset, double value) {
  std::memcpy(reinterpret_cast<char*>(&options) + offset, &value, sizeof value);
}

// Suits the fields of kind Text, whose members have this array size.
QString TextAt(RTableOptions& options, size_t offset) {
  return FieldText(FieldAt<qn_attr_char[256]>(options, offset));
}

// Scaled sizes are stored divided by the table's scale, which makes them usable at another one: a
// text height of 125 at scale 50 is stored as 2.5 and read back at scale 100 as 250.
void WriteFields(RTableOptions& options, TValueStore& store) {
  const double scale = TableScale(options);
  for (const TStoredField& field : kFields) {
    const QString name = QLatin1String(field.name);
    switch (field.kind) {
      case TKind::Text: store.WriteStr(name, TextAt(options, field.offset)); break;
      case TKind::Int: store.WriteInt(name, FieldAt<int32_t>(options, field.offset)); break;
      case TKind::Float: store.WriteFloat(name, DoubleAt(options, field.offset)); break;
      case TKind::ScaledFloat: store.WriteFloat(name, DoubleAt(options, field.offset) / scale); break;
    }
  }
}

// Every value with the record's own as default; `layerDefaults` gives the layer and the
// viewport binding empty defaults, `noColumnsDefault` the table columns per sheet.
void ReadFields(RTableOptions& options, TValueStore& store, bool layerDefaults, bool noColumnsDefault) {
  const double scale = TableScale(options);
  for (const TStoredField& field : kFields) {
    const QString name = QLatin1String(field.name);
    // The offset identifies the two fields that may take an empty default, so the table needs no
    // extra mark for them.
    const bool layerField = field.offset == offsetof(RTableOptions, SettingsLayer) ||
                            field.offset == offsetof(RTableOptions, OnlyCVPort);
    switch (field.kind) {
      case TKind::Text: {
        auto& text = FieldAt<qn_attr_char[256]>(options, field.offset);
        // Without a stored value the text is written back as it was, or emptied if the caller
        // asked for empty layer defaults.
        SetFieldText(text, store.ReadStr(name, layerDefaults && layerField ? QString() : FieldText(text)));
        break;
      }
      case TKind::Int: {
        int32_t& value = FieldAt<int32_t>(options, field.offset);
        int defaultValue = value;
        if (layerDefaults && layerField) defaultValue = 0;
        // The record's own column count is not used as default here; a missing value gives 0.
        if (noColumnsDefault && field.offset == offsetof(RTableOptions, NrColumns)) defaultValue = 0;
        value = store.ReadInt(name, defaultValue);
        break;
      }
      case TKind::Float:
        SetDoubleAt(options, field.offset, store.ReadFloat(name, DoubleAt(options, field.offset)));
        break;
      case TKind::ScaledFloat:
        // The default is divided first because the result is multiplied: with nothing stored, 125
        // at scale 50 goes through 2.5 and comes back as 125. In the registry this also creates
        // the unscaled value.
        SetDoubleAt(options, field.offset, store.ReadFloat(name, DoubleAt(options, field.offset) / scale) * scale);
        break;
    }
  }
}

// The language is part of the key, so a title changed in one language leaves the others alone:
// field "NAME" in language 2 gives "NAME.2".
QString TitleKey(const TAttr& column, int languageId) {
  return AttrValue(column) + QLatin1Char('.') + QString::number(languageId);
}

// An empty tag or one that is no number gives 0, which WriteColumns treats as a column without a
// position.
int TagPosition(const TAttr& column) {
  bool ok = false;
  const int position = AttrTag(column).toInt(&ok);
  return ok ? position : 0;
}

// Positions under their numbers, the number after the highest one empty; titles the user
// changed under field name "." language, unchanged ones removed.
void WriteColumns(RTableOptions& options, TAttr* initial, TValueStore& store) {
  const double scale = TableScale(options);
  int highest = 0;
  // Both chains advance together, so `initial` must hold the same columns in the same order; the
  // walk ends with the shorter one.
  for (TAttr *column = options.Columns, *first = initial; column && first; column = column->Next, first = first->Next) {
    const int position = TagPosition(*column);
    if (position >= 1) {
      store.WriteStr(QString::number(position), AttrValue(*column));
      highest = std::max(highest, position);
    }
    const QString key = TitleKey(*column, options.LanguageID);
    // Unchanged titles are removed rather than stored, so that such a column goes on showing the
    // title the host supplies.
    if (AttrPrompt(*column) != AttrPrompt(*first))
      store.WriteStr(key, ScaleTitleWidth(AttrPrompt(*column), 1 / scale));
    else
      store.Delete(key);
  }
  // The empty entry ends the list for ReadColumns. After a save with five columns, one with three
  // empties "4"; the old "5" remains but is not reached.
  store.WriteStr(QString::number(highest + 1), QString());
}

void ReadColumns(RTableOptions& options, TValueStore& store, bool positions) {
  if (positions) {
    // All positions are cleared first, so a column missing from the stored list ends up without
    // one.
    ClearAttrTags(options.Columns);
    for (int n = 1;; ++n) {
      const QString field = store.ReadStr(QString::number(n), QString());
      if (field.isEmpty()) break;
      TAttr* column = FindAttrByValue(options.Columns, field);
      // Stopping at an unknown field, rather than skipping it, keeps the positions free of gaps.
      // TTableFilter::Setup walks them up to the first missing number.
      if (!column) break;
      SetAttrText(column->Tag, QString::number(n));
    }
  }
  const double scale = TableScale(options);
  for (TAttr* column = options.Columns; column; column = column->Next) {
    // An empty result means that no title is stored, and the column keeps the prompt it has.
    const QString title = store.ReadTitle(TitleKey(*column, options.LanguageID));
    if (!title.isEmpty()) SetAttrText(column->Prompt, ScaleTitleWidth(title, scale));
  }
}

}  // namespace

// Splits "Name¦12.5" into "Name" and 12.5. Text without a separator is all title. A missing,
// malformed or infinite width gives 0, which stands for no set width.
void SplitTitleWidth(const QString& text, QString& title, double& width) {
  const qsizetype at = text.indexOf(QChar(TITLE_WIDTH_SEPARATOR));
  width = 0;
  if (at < 0) {
    title = text;
    return;
  }
  title = text.left(at);
  bool ok = false;
  const double value = text.mid(at + 1, 255).trimmed().toDouble(&ok);
  if (ok && std::isfinite(value)) width = value;
}

QString TitleOf(const QString& text) {
  QString title;
  double width = 0;
  SplitTitleWidth(text, title, width);
  return title;
}

QString ScaleTitleWidth(const QString& text, double factor) {
  QString title;
  double width = 0;
  SplitTitleWidth(text, title, width);
  if (width <= 0) return title;
  return title + QChar(TITLE_WIDTH_SEPARATOR) + InvariantFloat(width * factor);
}

// A zero, negative or non-finite scale counts as 1, so callers can divide by the result without a
// test of their own.
double TableScale(const RTableOptions& options) {
  const double scale = options.Scale;
  return std::isfinite(scale) && scale > 0 ? scale : 1.0;
}

// One key per table kind, so all tables of a kind share their last saved settings.
QString TableRegKey(int tableId) {
  return QStringLiteral("Software\\Norvane\\R12.2\\Partkit\\Tables\\") + QString::number(tableId);
}

TTableProfiles ReadTableProfiles(int tableId) {
  TTableProfiles profiles;
  // Without a main ini file there is nowhere to look, and the caller gets an empty list.
  if (Paths().MainIniFile.isEmpty()) return profiles;
  std::unique_ptr<TMemIniFile> ini = CreateMemIni(Paths().MainIniFile);
  QStringList keys;
  ini->ReadSection(kProfilesSection, keys);
  const QString prefix = TTableProfile::Prefix(tableId);
  for (const QString& key : keys) {
    // The section lists the profiles of all table kinds; the prefix picks out those of this one.
    if (!key.startsWith(prefix)) continue;
    auto profile = std::make_unique<TTableProfile>();
    profile->Name = ini->ReadString(kProfilesSection, key, QStringLiteral("?"));
    // The rest of the key is the id that SaveTableSettings stores as "Profile" and that
    // LoadTableSettings returns.
    profile->ClsId = key.mid(prefix.size());
    profiles.push_back(std::move(profile));
  }
  return profiles;
}

void TTableSettings::SaveTableProfile(const TTableProfile* profile) {
  if (!profile) return;
  const QString section = profile->Section(options_.TableId);
  std::unique_ptr<TMemIniFile> ini = CreateMemIni(Paths().MainIniFile);
  // Enters the profile in the common list as well as writing its section. ReadTableProfiles
  // searches that list, so without the entry the profile would not be offered.
  ini->WriteString(kProfilesSection, section, profile->Name);
  TIniStore store(*ini, section);
  WriteFields(options_, store);
  WriteColumns(options_, initial_, store);
  // One update after all writes brings the list entry and the section to the file together.
  ini->UpdateFile();
}

void TTableSettings::LoadTableProfile(const TTableProfile* profile) {
  if (!profile) return;
  std::unique_ptr<TMemIniFile> ini = CreateMemIni(Paths().MainIniFile);
  TIniStore store(*ini, profile->Section(options_.TableId));
  // A profile that lacks the layer or the viewport binding empties them, so that those of the
  // table set up before do not stay in force. Other missing values keep the record's own.
  ReadFields(options_, store, true, false);
  // With ReadOnly 2 the columns keep their present positions, but stored titles are still taken
  // over.
  ReadColumns(options_, store, options_.ReadOnly != 2);
}

void TTableSettings::DeleteTableProfile(const TTableProfile* profile) {
  if (!profile) return;
  const QString section = profile->Section(options_.TableId);
  std::unique_ptr<TMemIniFile> ini = CreateMemIni(Paths().MainIniFile);
  // The list entry and the section go together: an entry left behind would still be offered, and a
  // section left behind could no longer be reached.
  ini->DeleteKey(kProfilesSection, section);
  ini->EraseSection(section);
  ini->UpdateFile();
}

void TTableSettings::SaveTableSettings(const TTableProfile* selected) {
  const QString key = TableRegKey(options_.TableId);
  TRegistryStore store(key);
  // Marks the key as holding saved settings. LoadTableSettings reads the fields and columns only
  // when this is not 0.
  store.WriteInt(QStringLiteral("Ok"), 1);
  WriteFields(options_, store);
  // Kept apart from kFields, so the selection is remembered in the registry but does not become
  // part of a profile.
  store.WriteInt(QStringLiteral("Selection"), options_.lf_view);
  // Columns are saved only when ReadOnly is 0, the same condition under which LoadTableSettings
  // reads them.
  if (options_.ReadOnly == 0) WriteColumns(options_, initial_, store);
  // The selected profile is overwritten with the values just saved, so both stores agree
  // afterwards.
  if (selected) SaveTableProfile(selected);
  const QString clsId = selected ? selected->ClsId : QString();
  // With OnlySetup the registry keeps its remembered profile, while the record still receives the
  // id below. No selection gives an empty id, which clears the earlier choice.
  if (!options_.OnlySetup) store.WriteStr(QStringLiteral("Profile"), clsId);
  SetFieldText(options_.ProfileId, clsId);
}

// Fills the record from the registry and returns the id of the profile to select. The profile
// itself is not loaded here; that takes a separate call of LoadTableProfile.
QString TTableSettings::LoadTableSettings() {
  // With Auto set, the values the host put in the record count as they stand, and no profile is
  // named.
  if (options_.Auto != 0) return QString();
  TRegistryStore store(TableRegKey(options_.TableId));
  if (store.ReadInt(QStringLiteral("Ok"), 0) != 0) {
    // The record's layer and viewport binding serve as defaults here, unlike in a profile, while a
    // missing column count becomes 0.
    ReadFields(options_, store, false, true);
    options_.lf_view = store.ReadInt(QStringLiteral("Selection"), options_.lf_view);
    if (options_.ReadOnly == 0) ReadColumns(options_, store, true);
  }
  const QString profileId = FieldText(options_.ProfileId);
  // An id given in the record goes before the one remembered in the registry.
  return profileId.isEmpty() ? store.ReadStr(QStringLiteral("Profile"), QString()) : profileId;
}

}  // namespace qn::partkit
