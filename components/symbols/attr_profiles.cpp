#include "components/symbols/attr_profiles.h"

#include "common/paths/path_table.h"
#include "common/settings/ini_routines.h"
#include "common/text/text_routines.h"
#include "platform/win/ini_file.h"

#include <QStringList>

#include <algorithm>
#include <cstring>

namespace qn::partkit {

namespace {

constexpr int AttrTextMax = PARTKIT_ATTREX_TEXT_CHARS - 1;

int IntField(const QString& text) {
  bool ok = false;
  const int value = text.trimmed().toInt(&ok);
  return ok ? value : 0;
}

// The user tags that predefined profiles with UserTags receive, from the main settings.
struct UserTag {
  QString tag, prompt;
};

std::vector<UserTag> JobUserTags() {
  std::vector<UserTag> tags;
  const QString settings = Paths().MainIniFile;
  for (int n = 1; n <= 4; ++n) {
    const QString tag = win::GetPrivateProfileString(QStringLiteral("Code"), QStringLiteral("UsrTag%1").arg(n),
                                                     QString(), settings);
    if (tag.isEmpty()) continue;
    const QString prompt = win::GetPrivateProfileString(QStringLiteral("Code"), QStringLiteral("UsrDsc%1").arg(n),
                                                        QString(), settings);
    tags.push_back({tag, prompt.isEmpty() ? tag : prompt});
  }
  return tags;
}

template <typename List>
auto UpperBound(List& list, const QString& key) {
  return std::upper_bound(list.begin(), list.end(), key, [](const QString& k, const auto& entry) {
    return CompareTagsNoCase(k, entry.first) < 0;
  });
}

}  // namespace

PAttrEx NewAttrEx() {
  auto* attr = new TAttrEx;
  std::memset(attr, 0, sizeof(TAttrEx));
  return attr;
}

PAttrEx CopyAttrEx(const TAttrEx& attr) {
  auto* copy = new TAttrEx;
  std::memcpy(copy, &attr, sizeof(TAttrEx));
  copy->Next = nullptr;
  return copy;
}

void FreeAttrEx(PAttrEx attr) { delete attr; }

QString AttrExText(const qn_attr_char (&field)[PARTKIT_ATTREX_TEXT_CHARS]) {
  int length = 0;
  while (length < PARTKIT_ATTREX_TEXT_CHARS && field[length] != 0) ++length;
  return QString(reinterpret_cast<const QChar*>(field), length);
}

void SetAttrExText(qn_attr_char (&field)[PARTKIT_ATTREX_TEXT_CHARS], const QString& text) {
  const int length = std::min<int>(int(text.size()), AttrTextMax);
  std::memcpy(field, text.utf16(), std::size_t(length) * sizeof(qn_attr_char));
  std::fill(field + length, field + PARTKIT_ATTREX_TEXT_CHARS, qn_attr_char(0));
}

QString WithoutAttrSeparator(const QString& text) {
  QString clean = text;
  clean.remove(QChar(AttrFieldSeparator));
  return clean;
}

int CompareTagsNoCase(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive); }

QString FormatAttrDefinition(const TAttrEx& attr) {
  // Height is written with '.' whatever the locale, so a file shared between locales reads
  // the same everywhere; Invisible keeps its stored -1 / 0.
  const QStringList fields = {QString::number(attr.Index),     QString::number(attr.HAlign),
                              QString::number(attr.VAlign),    QString::number(attr.Color),
                              QString::number(attr.Invisible ? -1 : 0), FloatToStrDot(attr.Height),
                              AttrExText(attr.Tag),            AttrExText(attr.Prompt),
                              AttrExText(attr.Value),          AttrExText(attr.Style)};
  return fields.join(QChar(AttrFieldSeparator));
}

void ParseAttrDefinition(const QString& value, TAttrEx& attr) {
  QStringList fields = value.split(QChar(AttrFieldSeparator));
  while (fields.size() < 10) fields.append(QString());
  attr.Index = IntField(fields[0]);
  attr.HAlign = IntField(fields[1]);
  attr.VAlign = IntField(fields[2]);
  attr.Color = IntField(fields[3]);
  attr.Invisible = IntField(fields[4]) != 0 ? -1 : 0;
  // Files written before the height was stored with '.' hold the writer's separator.
  attr.Height = StrToFloatAnySep(fields[5]);
  SetAttrExText(attr.Tag, fields[6]);
  SetAttrExText(attr.Prompt, fields[7]);
  SetAttrExText(attr.Value, fields[8]);
  SetAttrExText(attr.Style, fields[9]);
}

// --- TAttrProfile ---------------------------------------------------------------------

TAttrProfile::~TAttrProfile() { FreeItems(); }

void TAttrProfile::FreeItems() {
  for (auto& entry : items_) FreeAttrEx(entry.second);
  items_.clear();
}

void TAttrProfile::Load(const QString& section, win::TMemIniFile& ini) {
  FreeItems();
  Name = ini.ReadString(section, QStringLiteral("Name"), QString());
  Desc = ini.ReadString(section, QStringLiteral("Desc"), QString());
  Fixed = ini.ReadBool(Name, QStringLiteral("Fixed"), false);

  int highestIndex = 0;
  QStringList keys;
  ini.ReadSection(section, keys);
  for (const QString& key : keys) {
    if (!key.startsWith(QStringLiteral("ATTR_"))) continue;
    const QString value = ini.ReadString(section, key, QString());
    if (value.isEmpty()) continue;
    PAttrEx attr = NewAttrEx();
    ParseAttrDefinition(value, *attr);
    highestIndex = std::max(highestIndex, attr->Index);
    Add(attr);
  }

  if (!Fixed || !ini.ReadBool(section, QStringLiteral("UserTags"), false)) return;
  for (const UserTag& user : JobUserTags()) {
    int at = 0;
    if (Find(user.tag, at)) continue;
    PAttrEx attr = NewAttrEx();
    attr->Index = ++highestIndex;
    attr->HAlign = 2;
    attr->VAlign = 3;
    attr->Color = 2;
    attr->Height = 2.0;
    SetAttrExText(attr->Style, QStringLiteral("SIMPLEX"));
    SetAttrExText(attr->Tag, user.tag);
    SetAttrExText(attr->Prompt, user.prompt);
    Add(attr);
  }
}

void TAttrProfile::Save(win::TMemIniFile& ini) const {
  ini.EraseSection(Name);
  if (Deleted) return;
  ini.WriteString(Name, QStringLiteral("Name"), Name);
  ini.WriteString(Name, QStringLiteral("Desc"), Desc);
  ini.WriteBool(Name, QStringLiteral("Fixed"), Fixed);
  for (std::size_t i = 0; i < items_.size(); ++i)
    ini.WriteString(Name, QStringLiteral("ATTR_%1").arg(i), FormatAttrDefinition(*items_[i].second));
}

void TAttrProfile::Clear() { items_.clear(); }

int TAttrProfile::Add(PAttrEx item) {
  const QString tag = AttrExText(item->Tag);
  const auto at = items_.insert(UpperBound(items_, tag), {tag, item});
  return int(at - items_.begin());
}

bool TAttrProfile::Find(const QString& tag, int& index) const {
  const auto at = std::lower_bound(items_.begin(), items_.end(), tag, [](const auto& entry, const QString& k) {
    return CompareTagsNoCase(entry.first, k) < 0;
  });
  index = int(at - items_.begin());
  return at != items_.end() && CompareTagsNoCase(at->first, tag) == 0;
}

void TAttrProfile::Delete(PAttrEx item) {
  if (!item) return;
  // Sought by the record itself, not its tag: the list never keeps a record it frees.
  const auto at = std::find_if(items_.begin(), items_.end(), [item](const auto& entry) { return entry.second == item; });
  if (at != items_.end()) items_.erase(at);
  FreeAttrEx(item);
}

void TAttrProfile::Refile() {
  for (auto& entry : items_) entry.first = AttrExText(entry.second->Tag);
  std::stable_sort(items_.begin(), items_.end(),
                   [](const auto& a, const auto& b) { return CompareTagsNoCase(a.first, b.first) < 0; });
}

// --- TAttrProfiles ----------------------------------------------------------------------

TAttrProfiles::TAttrProfiles() : TAttrProfiles(Paths().CommonDir + QStringLiteral("/Template/AttrProfiles.ini")) {}

TAttrProfiles::TAttrProfiles(const QString& profileFile) : profFile_(profileFile) {}

TAttrProfiles::~TAttrProfiles() = default;

void TAttrProfiles::Load() {
  items_.clear();
  const std::unique_ptr<win::TMemIniFile> ini = CreateMemIni(profFile_);
  QStringList sections;
  ini->ReadSections(sections);
  for (const QString& section : sections) {
    auto profile = std::make_unique<TAttrProfile>();
    profile->Load(section, *ini);
    Add(std::move(profile));
  }
  loaded_ = true;
}

void TAttrProfiles::Save(TAttrProfile* profile, const QString& prevSection) {
  const std::unique_ptr<win::TMemIniFile> ini = CreateMemIni(profFile_);
  if (profile && !prevSection.isEmpty()) {
    // A rename: the profile is filed again under its new name, its old section goes.
    std::unique_ptr<TAttrProfile> owned = Take(profile);
    ini->EraseSection(prevSection);
    if (owned) Add(std::move(owned));
  }
  if (profile) {
    profile->Save(*ini);
  } else {
    for (const auto& each : items_) each->Save(*ini);
  }
  ini->UpdateFile();
}

int TAttrProfiles::Add(std::unique_ptr<TAttrProfile> profile) {
  const QString name = profile->Name;
  const auto at = std::upper_bound(items_.begin(), items_.end(), name, [](const QString& k, const auto& entry) {
    return CompareTagsNoCase(k, entry->Name) < 0;
  });
  return int(items_.insert(at, std::move(profile)) - items_.begin());
}

TAttrProfile* TAttrProfiles::Find(const QString& name) const {
  for (const auto& profile : items_)
    if (CompareTagsNoCase(profile->Name, name) == 0) return profile.get();
  return nullptr;
}

std::unique_ptr<TAttrProfile> TAttrProfiles::Take(TAttrProfile* profile) {
  for (auto at = items_.begin(); at != items_.end(); ++at) {
    if (at->get() != profile) continue;
    std::unique_ptr<TAttrProfile> owned = std::move(*at);
    items_.erase(at);
    return owned;
  }
  return nullptr;
}

void TAttrProfiles::Delete(TAttrProfile* profile) {
  if (!profile) return;
  profile->Deleted = true;
  try {
    Save(profile);
  } catch (...) {
    profile->Deleted = false;
    throw;
  }
  Take(profile);
}

}  // namespace qn::partkit
