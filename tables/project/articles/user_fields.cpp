// User-defined article fields and their conversions.
#include "tables/project/articles/user_fields.h"

#include <QDate>

#include "common/messages/resource_text.h"
#include "common/paths/path_table.h"
#include "common/startup/currencies.h"
#include "common/text/format_settings.h"
#include "common/text/number_text.h"
#include "common/text/text_routines.h"
#include "tables/project/articles/article_tables.h"
#include "tables/project/db_defs.h"
#include "tables/project/db_fields.h"
#include "tables/project/db_open.h"
#include "tables/project/db_tokens.h"

namespace qn {

const FIELD4INFO D083FieldInfo[] = {{"UTF8"_def, 'N', 1, 0, 0},    {"CLS_ID"_def, 'C', 64, 0, 0},
                                    {"DES_TIP"_def, 'C', 254, 0, 0}, {"COD_TIP"_def, 'C', 4, 0, 0},
                                    {"COD_ORD"_def, 'N', 10, 0, 0},  {nullptr, 0, 0, 0, 0}};
const TAG4INFO D083TagInfo[] = {{"TAG01"_def, "CLS_ID"_def, ".NOT. DELETED()"_def, 0, 0},
                                {"TAG02"_def, "COD_ORD"_def, ".NOT. DELETED()"_def, 0, 0},
                                {nullptr, nullptr, nullptr, 0, 0}};

bool OpenD083(DBDATA& handle, void*& companion, int openFlags, const QString& folder) {
  const QString dir = folder.isEmpty() ? Paths().DatabaseDir : folder;
  return OpenTableChecked(handle, companion, D083FieldInfo, D083TagInfo, DbFolderFile(dir, QStringLiteral("d_083.dbf")),
                          DbFolderFile(dir, QStringLiteral("d_083.cdx")), openFlags);
}

namespace {

// A stored number ("." decimals); 0 when it is none.
double StoredNumber(const QString& value) {
  double number = 0;
  return TryStrToFloat(value, number, DotFormatSettings()) ? number : 0;
}

QString Yes() { return ResourceText(QStringLiteral("Sì")); }
QString No() { return ResourceText(QStringLiteral("No")); }

template <class T>
int IndexOfNoCase(const std::vector<std::pair<QString, std::unique_ptr<T>>>& items, const QString& key) {
  for (size_t i = 0; i < items.size(); ++i)
    if (items[i].first.compare(key, Qt::CaseInsensitive) == 0) return int(i);
  return -1;
}

template <class T>
bool StartsWithNoCase(const std::vector<std::pair<QString, std::unique_ptr<T>>>& items, const QString& s, int& index) {
  // The prefix find: the id itself first, then the first that begins with the text (the
  // list keeps its load order, so there is no insertion point to look beside).
  if (const int exact = IndexOfNoCase(items, s); exact >= 0) {
    index = exact;
    return true;
  }
  for (size_t i = 0; i < items.size(); ++i)
    if (items[i].first.startsWith(s, Qt::CaseInsensitive)) {
      index = int(i);
      return true;
    }
  return false;
}

}  // namespace

bool TryStrToShortDate(const QString& text, double& date) {
  const TFormatSettings& fs = FormatSettings();
  // The order of day, month and year as the short date format has them.
  QString order;
  for (const QChar c : fs.ShortDateFormat.toLower())
    if ((c == u'd' || c == u'm' || c == u'y') && !order.contains(c)) order += c;
  if (order.size() != 3) order = QStringLiteral("dmy");
  const QStringList parts = text.trimmed().split(fs.DateSeparator);
  if (parts.size() != 3) return false;
  int d = 0, m = 0, y = 0;
  for (int i = 0; i < 3; ++i) {
    if (!IsDigitsOnly(parts[i]) || parts[i].size() > 4) return false;
    const int n = parts[i].toInt();
    (order[i] == u'd' ? d : order[i] == u'm' ? m : y) = n;
    if (order[i] == u'y' && parts[i].size() <= 2) y = n + (n < 50 ? 2000 : 1900);
  }
  const QDate parsed(y, m, d);
  if (!parsed.isValid()) return false;
  date = DateToDateTime(parsed);
  return true;
}

// ---- TUserFieldDef ----

TUserFieldDef::TUserFieldDef() = default;
TUserFieldDef::~TUserFieldDef() = default;

const TValuta& TUserFieldDef::Valuta() {
  if (!FValuta) FValuta = MainCurrency();
  if (!FValuta) {
    FOwnValuta = std::make_unique<TValuta>(false);
    FOwnValuta->BuildFormats();
    FValuta = FOwnValuta.get();
  }
  return *FValuta;
}

void TUserFieldDef::SetKind(const char16_t* letter, bool value) {
  if (value)
    TypeFlag = QString::fromUtf16(letter);
  else if (TypeFlag == QStringView(letter))
    TypeFlag = QStringLiteral("S");
}

QString TUserFieldDef::GetPrompt(const QString& value) {
  const QString v = value.trimmed();
  if (v.isEmpty()) return QString();
  const TFormatSettings& fs = FormatSettings();
  if (IsPrice()) return Valuta().FormatPrezzo(StoredNumber(v));
  if (IsNumber()) return FormatOptionalDecimals(StoredNumber(v), 3, fs.DecimalSeparator);
  if (IsBoolean()) return v == u"1" ? Yes() : No();
  if (IsDate()) {
    const double date = StoredNumber(v);
    return date > 0 ? FormatShortDate(date, fs) : QString();
  }
  return v;
}

QString TUserFieldDef::GetValue(const QString& prompt) const {
  const QString p = prompt.trimmed();
  if (p.isEmpty()) return QString();
  const QChar sep = FormatSettings().DecimalSeparator;
  if (IsPrice()) {
    // Only digits, the sign and the local decimal separator: thousands separators of either
    // convention go, so "€ 1.234,50" is stored as 1234.50.
    QString out;
    for (const QChar c : p)
      if (c.isDigit() || c == u'-' || c == sep) out += (c == sep ? QChar(u'.') : c);
    return out;
  }
  if (IsNumber()) {
    int signs = 0, seps = 0, digits = 0;
    for (const QChar c : p) {
      if (c >= u'0' && c <= u'9')
        ++digits;
      else if (c == u'+' || c == u'-')
        ++signs;
      else if (c == sep)
        ++seps;
      else
        return QString();
    }
    // A sign or a separator alone is no number (it would be stored as text that reads 0).
    if (signs > 1 || seps > 1 || digits == 0) return QString();
    QString out = p;
    out.replace(sep, u'.');
    return out;
  }
  if (IsBoolean()) return (p == Yes() || p == u"1") ? QStringLiteral("1") : QStringLiteral("0");
  if (IsDate()) {
    double date = 0;
    return TryStrToShortDate(p, date) ? FloatToStrDot(date) : QString();
  }
  return p;
}

// ---- TUserFieldDefs ----

TUserFieldDefs::TUserFieldDefs(bool common) { Load(common); }

void TUserFieldDefs::Load(bool) {
  FItems.clear();
  DBDATA t = nullptr;
  void* companion = nullptr;
  if (!OpenD083(t, companion, 0)) return;
  if (DbfSelectTag(t, QStringLiteral("TAG02")))
    for (int rc = d4top(t); rc == 0; rc = d4skip(t, 1)) {
      // A class id defined twice (a damaged table): the first definition counts.
      const QString clsId = DbfGetStr(t, QStringLiteral("CLS_ID"));
      if (IndexOf(clsId) < 0)
        Add(clsId, DbfGetStr(t, QStringLiteral("DES_TIP")), DbfGetStr(t, QStringLiteral("COD_TIP")));
    }
  DbfClose(t, companion);
}

int TUserFieldDefs::Add(const QString& clsId, const QString& desc, const QString& typeFlag) {
  auto def = std::make_unique<TUserFieldDef>();
  def->Desc = desc;
  def->TypeFlag = typeFlag;
  FItems.emplace_back(clsId, std::move(def));
  return int(FItems.size()) - 1;
}

TUserFieldDef* TUserFieldDefs::GetItem(int index) const {
  return index >= 0 && index < Count() ? FItems[size_t(index)].second.get() : nullptr;
}
int TUserFieldDefs::IndexOf(const QString& clsId) const { return IndexOfNoCase(FItems, clsId); }
TUserFieldDef* TUserFieldDefs::GetItem(const QString& clsId) const { return GetItem(IndexOf(clsId)); }

TUserFieldDef* TUserFieldDefs::FindDesc(const QString& desc) const {
  for (const auto& item : FItems)
    if (item.second->Desc == desc) return item.second.get();
  return nullptr;
}

QString TUserFieldDefs::GetPrompt(const QString& clsId, const QString& value) const {
  TUserFieldDef* def = GetItem(clsId);
  return def ? def->GetPrompt(value) : QString();
}

bool TUserFieldDefs::StartsWith(const QString& s, int& index) const { return StartsWithNoCase(FItems, s, index); }

void TUserFieldDefs::Save() {
  DBDATA t = nullptr;
  void* companion = nullptr;
  if (!OpenD083(t, companion, 0)) return;
  DbfSelectTag(t, QStringLiteral("TAG01"));
  DBDATA details = nullptr;
  void* detailsCompanion = nullptr;
  if (OpenD081(details, detailsCompanion, 0)) DbfSelectTag(details, QStringLiteral("TAG02"));
  for (const auto& [clsId, def] : FItems) {
    if (!def->Deleted) continue;
    // Every record of that class id (a damaged table may hold it more than once).
    const QString key = PadRight(clsId, kClsIdWidth);
    while (DbfSeek(t, key) == 0 && d4delete(t) == 0) {
    }
    if (!details) continue;
    // The whole padded id: an unpadded one would also find the ids it begins.
    const QString detailKey = QStringLiteral("U") + key;
    while (DbfSeek(details, detailKey) == 0 && d4delete(details) == 0) {
    }
  }
  if (details) d4flush(details);
  DbfClose(details, detailsCompanion);
  int position = 1;
  for (const auto& [clsId, def] : FItems) {
    if (def->Deleted) continue;
    const bool found = DbfSeek(t, PadRight(clsId, kClsIdWidth)) == 0;
    if (!found && DbfAppendBlank(t) != 0) continue;
    DbfSetStr(t, QStringLiteral("CLS_ID"), clsId);
    DbfSetStr(t, QStringLiteral("DES_TIP"), def->Desc);
    DbfSetStr(t, QStringLiteral("COD_TIP"), def->TypeFlag);
    DbfSetInt(t, QStringLiteral("COD_ORD"), position++);
    if (!found) d4append(t);
  }
  d4flush(t);
  DbfClose(t, companion);
}

// ---- TUserFields ----

int TUserFields::Add(const QString& clsId, const QString& value) {
  FItems.emplace_back(clsId, std::make_unique<TUserField>(TUserField{value}));
  return int(FItems.size()) - 1;
}

TUserField* TUserFields::GetItem(int index) const {
  return index >= 0 && index < Count() ? FItems[size_t(index)].second.get() : nullptr;
}
int TUserFields::IndexOf(const QString& clsId) const { return IndexOfNoCase(FItems, clsId); }
TUserField* TUserFields::GetItem(const QString& clsId) const { return GetItem(IndexOf(clsId)); }

QString TUserFields::GetValue(int index) const {
  const TUserField* f = GetItem(index);
  return f ? f->Value : QString();
}

void TUserFields::SetValue(int index, const QString& value) {
  if (TUserField* f = GetItem(index)) f->Value = value;
}

QString TUserFields::GetPrompt(int index) const {
  const TUserField* f = GetItem(index);
  if (!f) return QString();
  return FUserFieldDefs ? FUserFieldDefs->GetPrompt(ClsId(index), f->Value) : f->Value;
}

QString TUserFields::GetPrompt(const QString& clsId) const {
  const int index = IndexOf(clsId);
  return index < 0 ? QString() : GetPrompt(index);
}

void TUserFields::SetValue(const QString& clsId, const QString& prompt) {
  TUserField* f = GetItem(clsId);
  TUserFieldDef* def = FUserFieldDefs ? FUserFieldDefs->GetItem(clsId) : nullptr;
  if (f && def) f->Value = def->GetValue(prompt);
}

bool TUserFields::StartsWith(const QString& s, int& index) const { return StartsWithNoCase(FItems, s, index); }

}  // namespace qn
