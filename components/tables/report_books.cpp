// Report definitions, report books and the titles of table profiles.
#include "components/tables/report_books.h"

#include "common/messages/resource_text.h"
#include "common/modules/common_dialogs.h"
#include "common/paths/path_table.h"
#include "components/tables/ascii_case.h"
#include "common/settings/ini_routines.h"

#include <QStringList>

#include <algorithm>

namespace qn::partkit {

namespace {

const QString kBooksSection = QStringLiteral("RuzUdidavs");
const QString kProfilesSection = QStringLiteral("CadTables");
constexpr int kFieldChars = 256;

QString BookSection(const QString& clsId) { return TRuzUdidavBookItem::Prefix() + clsId; }

// The name of entry i of a numbered profile list: the bare key for 0 when `bareFirst`.
QString NumberedKey(const QString& key, int i, bool bareFirst) {
  return (bareFirst && i == 0) ? key : key + QString::number(i);
}

// The name of the first profile whose identifier equals `profileId` in a list of name and
// identifier keys; `firstDefault` is the name of entry 0 when the file names none, and also
// when it names an empty one if `emptyFirstIsDefault`.
QString FindListedProfile(TCustomIniFile& ini, const QString& section, const QString& nameKey, int first,
                          bool bareFirst, const QString& firstDefault, bool emptyFirstIsDefault,
                          const QString& profileId) {
  for (int i = first;; ++i) {
    const QString key = NumberedKey(nameKey, i, bareFirst);
    QString name = i == 0 && !ini.ValueExists(section, key) ? firstDefault : ini.ReadString(section, key, QString());
    if (i == 0 && emptyFirstIsDefault && name.isEmpty()) name = firstDefault;
    if (name.isEmpty()) return QString();
    if (ini.ReadString(section, NumberedKey(QStringLiteral("ID"), i, bareFirst), QString()) == profileId) return name;
  }
}

}  // namespace

TRuzUdidavDefList::TRuzUdidavDefList() {
  struct {
    int tabId;
    const char* desc;
    int subId;
  } const defs[] = {
      {7, "Elenco descrittivo simboli", 0},
      {54, "Legenda simboli", 0},
      {12, "Elenco ubicazioni", 0},
      {13, "Elenco funzioni", 0},
      {17, "Elenco fili", 0},
      {33, "Elenco morsettiere", 0},
      {33, "Elenco connettori", 1},
      {29, "Morsettiere", 0},
      {49, "Tabelle morsettiera", 0},
      {50, "Foglio posa cavi", 0},
      {48, "Lista cavi", 21},
      {1, "Elenco cavi totale", 0},
      {46, "Lista parti", 201},
      {46, "Lista componenti", 202},
      {46, "Lista materiali", 203},
      {46, "Distinta materiali", 204},
      {46, "Lista montaggio", 207},
      {46, "Lista quantit\xc3\xa0 unitarie", 208},
      {47, "Potenze impianto", 7},
      {47, "Cavetteria", 10},
      {47, "Condotti in sbarra", 11},
      {47, "Condizioni di guasto (trifase e fase-terra)", 12},
      {47, "Motori", 16},
      {47, "Protezioni", 18},
      {4, "Elenco fogli", 0},
      {36, "Elenco fogli con revisioni", 0},
      {18, "Elenco revisioni disegno", 0},
  };
  for (const auto& def : defs) AddReportDef(def.tabId, ResourceText(QString::fromUtf8(def.desc)), def.subId);
}

void TRuzUdidavDefList::AddReportDef(int tabId, const QString& desc, int subId) {
  defs_.push_back(TRuzUdidavDef{tabId, subId, desc});
}

const TRuzUdidavDef* TRuzUdidavDefList::GetByIndex(int index) const {
  return index >= 0 && index < Count() ? &defs_[static_cast<size_t>(index)] : nullptr;
}

const TRuzUdidavDef* TRuzUdidavDefList::Get(int tabId, int subId) const {
  for (const TRuzUdidavDef& def : defs_)
    if (def.TabId == tabId && (subId == -1 || def.SubId == subId)) return &def;
  return nullptr;
}

QString TRuzUdidavDefList::GetTitle(int tabId, int subId) const {
  const TRuzUdidavDef* def = Get(tabId, subId);
  return def ? def->Desc : QString();
}

QString TRuzUdidavDefList::GetProfileTitle(int tabId, const QString& profileId) const {
  if (!Get(tabId, -1)) return QString();
  switch (tabId) {
    case 46:
    case 47:
    case 48:
    case 54:
      return ResourceText(QStringLiteral("<Profilo di tabelle multifoglio corrente>"));
    default:
      break;
  }
  std::unique_ptr<TMemIniFile> ini = CreateMemIni(Paths().MainIniFile);
  const QString standard = ResourceText(QStringLiteral("Standard"));
  switch (tabId) {
    case 29:
      // Only a missing first name is the standard one: an empty one ends the list.
      return FindListedProfile(*ini, QStringLiteral("TerminalBlock"), QStringLiteral("TerProfileName"), 0, true,
                               standard, false, profileId);
    case 49:
      return FindListedProfile(*ini, QStringLiteral("ProfiliTabelleMorsettiera"), QStringLiteral("TAB_NAME_"), 1,
                               false, QString(), false, profileId);
    case 50:
      // An empty first name is the standard one as well.
      return FindListedProfile(*ini, QStringLiteral("CablesLaying"), QStringLiteral("CablesProfileName"), 0, true,
                               standard, true, profileId);
    default:
      return ini->ReadString(kProfilesSection, TTableProfile::Prefix(tabId) + profileId, QString());
  }
}

TRuzUdidav::TRuzUdidav(TRuzUdidavBook* owner) : owner_(owner) {}

QString TRuzUdidav::GetProfileTitle() const {
  return owner_->RuzUdidavDefList().GetProfileTitle(Data.TabId, BufferText(Data.ProfileId, kFieldChars));
}

TRuzUdidav* TRuzUdidavBook::Get(int index) const {
  return index >= 0 && index < Count() ? reports_[static_cast<size_t>(index)].get() : nullptr;
}

TRuzUdidav* TRuzUdidavBook::AddReport(const TRuzUdidavDef& reportDef) {
  auto report = std::make_unique<TRuzUdidav>(this);
  report->Data.TabId = reportDef.TabId;
  report->Data.SubId = reportDef.SubId;
  report->Data.Enabled = 1;
  CopyToBuffer(report->Data.TableTitle, kFieldChars, reportDef.Desc);
  reports_.push_back(std::move(report));
  modified_ = true;
  return reports_.back().get();
}

bool TRuzUdidavBook::Exists(int tabId, int subId) const {
  for (const auto& report : reports_)
    if (report->Data.TabId == tabId && report->Data.SubId == subId) return true;
  return false;
}

void TRuzUdidavBook::Clear() {
  reports_.clear();
  modified_ = true;
}

void TRuzUdidavBook::Delete(int index) {
  if (index < 0 || index >= Count()) return;
  reports_.erase(reports_.begin() + index);
  modified_ = true;
}

void TRuzUdidavBook::Reorder(const std::vector<TRuzUdidav*>& order) {
  std::vector<TRuzUdidav*> held, given = order;
  for (const auto& report : reports_) held.push_back(report.get());
  std::sort(held.begin(), held.end());
  std::sort(given.begin(), given.end());
  if (held != given) return;  // not a reordering of these entries: keep what there is
  std::vector<std::unique_ptr<TRuzUdidav>> reordered;
  for (TRuzUdidav* report : order)
    for (auto& owned : reports_)
      if (owned.get() == report) reordered.push_back(std::move(owned));
  reports_ = std::move(reordered);
  modified_ = true;
}

bool TRuzUdidavBook::SaveTo(TCustomIniFile& ini) {
  try {
    const QString section = BookSection(ClsId);
    if (ClsId != QLatin1String(PRESET_BOOK_CLSID)) ini.WriteString(kBooksSection, section, Desc);
    int i = 0;
    for (const auto& report : reports_) {
      ini.WriteInteger(section, QStringLiteral("TabId.%1").arg(i), report->Data.TabId);
      ini.WriteInteger(section, QStringLiteral("SubId.%1").arg(i), report->Data.SubId);
      ini.WriteInteger(section, QStringLiteral("Enabled.%1").arg(i), report->Data.Enabled);
      ini.WriteString(section, QStringLiteral("ProfileId.%1").arg(i), BufferText(report->Data.ProfileId, kFieldChars));
      ++i;
    }
    ini.WriteInteger(section, QStringLiteral("TabId.%1").arg(i), 0);
    ini.UpdateFile();
    modified_ = false;
    return true;
  } catch (...) {
    return false;
  }
}

bool TRuzUdidavBook::LoadFrom(TCustomIniFile& ini, const QString& clsId) {
  try {
    reports_.clear();
    ClsId = clsId;
    const QString section = BookSection(ClsId);
    Desc = ini.ReadString(kBooksSection, section, QString());
    for (int i = 0;; ++i) {
      const int tabId = ini.ReadInteger(section, QStringLiteral("TabId.%1").arg(i), 0);
      if (tabId < 1) break;
      const int subId = ini.ReadInteger(section, QStringLiteral("SubId.%1").arg(i), 0);
      const TRuzUdidavDef* def = reportDef_.Get(tabId, subId);
      if (!def) continue;
      TRuzUdidav* report = AddReport(*def);
      report->Data.Enabled = ini.ReadInteger(section, QStringLiteral("Enabled.%1").arg(i), 1);
      const QString profileId = ini.ReadString(section, QStringLiteral("ProfileId.%1").arg(i), QString());
      CopyToBuffer(report->Data.ProfileId, kFieldChars, profileId);
      CopyToBuffer(report->Data.ProfileTitle, kFieldChars, report->GetProfileTitle());
    }
    modified_ = false;
    return true;
  } catch (...) {
    return false;
  }
}

bool TRuzUdidavBook::Save() {
  if (ClsId.isEmpty()) return false;
  try {
    std::unique_ptr<TMemIniFile> ini = CreateMemIni(Paths().MainIniFile);
    return SaveTo(*ini);
  } catch (...) {
    return false;
  }
}

bool TRuzUdidavBook::Load(const QString& clsId) {
  try {
    std::unique_ptr<TMemIniFile> ini = CreateMemIni(Paths().MainIniFile);
    return LoadFrom(*ini, clsId);
  } catch (...) {
    return false;
  }
}

void TRuzUdidavBookList::Load() {
  items_.clear();
  items_.push_back(std::make_unique<TRuzUdidavBookItem>(
      TRuzUdidavBookItem{QLatin1String(PRESET_BOOK_CLSID), ResourceText(QStringLiteral("Predefinito"))}));
  std::unique_ptr<TMemIniFile> ini = CreateMemIni(Paths().MainIniFile);
  QStringList keys;
  ini->ReadSection(kBooksSection, keys);
  for (const QString& key : keys) {
    if (!key.startsWith(TRuzUdidavBookItem::Prefix())) continue;
    const QString clsId = key.mid(TRuzUdidavBookItem::Prefix().size());
    if (clsId == QLatin1String(PRESET_BOOK_CLSID)) continue;
    items_.push_back(std::make_unique<TRuzUdidavBookItem>(
        TRuzUdidavBookItem{clsId, ini->ReadString(kBooksSection, key, QStringLiteral("?"))}));
  }
}

TRuzUdidavBookItem* TRuzUdidavBookList::Get(int index) const {
  return index >= 0 && index < Count() ? items_[static_cast<size_t>(index)].get() : nullptr;
}

TRuzUdidavBookItem* TRuzUdidavBookList::FindByDesc(const QString& desc) const {
  for (const auto& item : items_)
    if (SameTextAscii(item->Desc, desc)) return item.get();
  return nullptr;
}

TRuzUdidavBookItem* TRuzUdidavBookList::Add(const QString& clsId, const QString& desc) {
  items_.push_back(std::make_unique<TRuzUdidavBookItem>(TRuzUdidavBookItem{clsId, desc}));
  return items_.back().get();
}

void TRuzUdidavBookList::DeleteProfile(TRuzUdidavBookItem* item) {
  if (!item) return;
  std::unique_ptr<TMemIniFile> ini = CreateMemIni(Paths().MainIniFile);
  const QString section = BookSection(item->ClsId);
  ini->DeleteKey(kBooksSection, section);
  ini->EraseSection(section);
  ini->UpdateFile();
  for (auto it = items_.begin(); it != items_.end(); ++it)
    if (it->get() == item) {
      items_.erase(it);
      break;
    }
}

}  // namespace qn::partkit
