// Article column titles and article values.
#include "tables/project/articles/article_titles.h"

#include "common/messages/resource_text.h"
#include "common/qn_error.h"
#include "common/text/number_text.h"
#include "common/text/text_routines.h"
#include "tables/project/articles/article_tables.h"
#include "tables/project/articles/symbol_library.h"
#include "tables/project/db_fields.h"
#include "tables/project/db_open.h"

namespace qn {

namespace {

QString R(const char* text) { return ResourceText(QString::fromUtf8(text)); }
QString Stripped(const char* text) { return StripCaption(R(text), true); }

}  // namespace

// ---- TTitleManager ----

TTitleManager::TTitleManager(bool isBOM) : FIsBOM(isBOM) {
  WrongTitles.SetSorted(true);
  WrongTitles.SetDuplicates(TDuplicates::dupIgnore);
  struct Column {
    const char* field;
    QString title;
    QString format;
    bool bomOnly;
  };
  const QString yes = R("Sì");
  const Column columns[] = {
      {"PARENT", R("Codice padre"), {}, true},
      {"CODICE2", R("Codice principale"), {}, false},
      {"CODICE1", R("Codice alternativo"), {}, false},
      {"DESC", R("Descrizione"), {}, false},
      {"SEQ", R("Sequenza"), {}, true},
      {"QTA", R("Quantità"), {}, true},
      {"VAUL_CAT", R("Categoria Vault"), {}, true},
      {"UBIC_BOM", R("Ubicazione"), {}, true},
      {"MARK_BOM", R("Sigla"), {}, true},
      {"COD_COS", R("Costruttore"), {}, false},
      {"UM", R("U.M."), {}, false},
      {"NOT_TC1", R("Serie"), {}, false},
      {"DESC_FAM", R("Desc. famiglia"), {}, false},
      {"POS_MAG", R("Pos. mag."), {}, false},
      {"FORN", R("Fornitore"), {}, false},
      {"FORN_2", R("Fornitore alternativo"), {}, false},
      {"FUN_MAT", R("Funzione"), {}, false},
      {"COD_CAT", Stripped("&Gruppo/fam. statistica:"), {}, false},
      {"OUT_DAT", Stripped("&Fuori produzione/ricodificato"), QStringLiteral("%1;%2;%3").arg(yes, yes, R("No")), false},
      {"COD_RIC", R("Sostituito con"), {}, false},
      {"CODIC12", R("Codice alternativo 2"), {}, false},
      {"CODIC13", R("Codice alternativo 3"), {}, false},
      {"NOT_MAT", R("Note"), {}, false},
      {"DES_ITA", R("Des. italiano"), {}, false},
      {"DES_ING", R("Des. inglese"), {}, false},
      {"DES_FRA", R("Des. francese"), {}, false},
      {"DES_TED", R("Des. tedesco"), {}, false},
      {"DES_SPA", R("Des. spagnolo"), {}, false},
      {"DES_ALT", R("Des. alternativa"), {}, false},
      {"POT_DIS", R("Potenza dissipata"), QStringLiteral("0.## W"), false},
      {"TEM_ESE", Stripped("&Temp. massima:"), QStringLiteral("0 °"), false},
      {"DAT_PRE", R("Data prezzo pub."), {}, false},
      {"PRE_LIS", R("Prezzo grossista"), {}, false},
      {"PER_SCO", R("Sconto"), {}, false},
      {"PRE_ACQ", R("Prezzo acquisto"), {}, false},
      {"PER_RIC", R("Ricarico"), {}, false},
      {"PREZZO", R("Prezzo pubblico"), {}, false},
      {"SET_PRF", Stripped("&Preferiti"), {}, false},
  };
  for (const Column& c : columns)
    if (isBOM || !c.bomOnly) Add(QString::fromLatin1(c.field), c.title, c.format);
  const TUserFieldDefs defs;
  for (int i = 0; i < defs.Count(); ++i) Add(defs.ClsId(i), defs.GetItem(i)->Desc, QString());
}

TTitle* TTitleManager::Add(const QString& field, const QString& defaultTitle, const QString& displayFormat) {
  auto title = std::make_unique<TTitle>();
  title->Field = field;
  title->FDefaultTitle = defaultTitle;
  title->FDisplayFormat = displayFormat;
  FIndexList.emplace(field, title.get());  // a name present keeps its first column
  FItems.push_back(std::move(title));
  return FItems.back().get();
}

TTitle* TTitleManager::GetTTitle(const QString& field) const {
  const auto it = FIndexList.find(field);
  return it == FIndexList.end() ? nullptr : it->second;
}

QString TTitleManager::GetTitle(const QString& field) const {
  const TTitle* title = GetTTitle(field);
  if (!title) throw EQnError(QStringLiteral("TitleManager: %1 not found").arg(field));
  return title->Shown();
}

QString TTitleManager::GetField(const QString& title) const {
  for (const auto& t : FItems)
    if (t->Shown() == title) return t->Field;
  return QString();
}

void TTitleManager::Sort() {
  for (size_t i = 0; i + 1 < FItems.size(); ++i)
    for (size_t j = i + 1; j < FItems.size(); ++j)
      if (FItems[i]->FIdx > 0 && FItems[j]->FIdx > 0 && FItems[i]->FIdx > FItems[j]->FIdx) std::swap(FItems[i], FItems[j]);
}

// ---- TDbItem070 ----

TDbItem070::TDbItem070() {
  ReloadFamilies();
  OpenD070(Db070, FCompanions[0], 0);
  OpenD071(Db071, FCompanions[1], 0);
  OpenD080(Db080, FCompanions[2], 0);
}

TDbItem070::~TDbItem070() {
  DbfClose(Db070, FCompanions[0]);
  DbfClose(Db071, FCompanions[1]);
  DbfClose(Db080, FCompanions[2]);
}

void TDbItem070::Reset() {
  FKey.clear();
  FSeeked080 = FSeeked071 = FFound080 = FFound071 = FDetailsLoaded = false;
}

bool TDbItem070::Init(const QString& codice2) {
  Reset();
  FKey = PadRight(codice2, kCodiceWidth);
  return Db070 && DbfSelectTag(Db070, QStringLiteral("TAG02")) && DbfSeek(Db070, FKey) == 0;
}

bool TDbItem070::FoundIn071() {
  if (!FSeeked071) {
    FSeeked071 = true;
    FFound071 = Db071 && DbfSelectTag(Db071, QStringLiteral("TAG01")) && DbfSeek(Db071, FKey) == 0;
  }
  return FFound071;
}

bool TDbItem070::FoundIn080() {
  if (!FSeeked080) {
    FSeeked080 = true;
    FFound080 = Db080 && DbfSelectTag(Db080, QStringLiteral("TAG01")) && DbfSeek(Db080, FKey) == 0;
  }
  return FFound080;
}

const TDbItem070::TFieldRef& TDbItem070::FieldRef(DBDATA table, QHash<QString, TFieldRef>& cache, const QString& name) {
  auto it = cache.find(name);
  if (it == cache.end()) {
    TFieldRef ref;
    ref.Field = table ? d4field(table, reinterpret_cast<const char16_t*>(name.utf16())) : nullptr;
    ref.Type = ref.Field ? f4type(ref.Field) : 0;
    it = cache.insert(name, ref);
  }
  return *it;
}

QString TDbItem070::Formatted(DBDATA table, const TFieldRef& ref, const QString& name, const TTitle& title) const {
  const TFormatSettings& fs = FormatSettings();
  switch (ref.Type) {
    case 'N':
    case 'F': {
      const double value = f4double(ref.Field);
      return title.FDisplayFormat.isEmpty() ? FormatGeneral(value, fs.DecimalSeparator)
                                            : FormatFloatPattern(title.FDisplayFormat, value, fs.DecimalSeparator,
                                                                 fs.ThousandSeparator);
    }
    case 'D': {
      // No date shows nothing (not 30/12/1899).
      const TDateTime date = DbfGetDateOrZero(table, name);
      return date == 0 ? QString() : FormatShortDate(date, fs);
    }
    default:
      return DbfGetStr(table, name);
  }
}

QString TDbItem070::GetValues(const TTitle& title) {
  const QString& field = title.Field;
  if (field == u"DESC_FAM" && Db070) {
    if (const TFamily* family = FindFamily(DbfGetStr(Db070, QStringLiteral("FAM_MAT")))) return family->Name;
  }
  if (Db070) {
    const TFieldRef& ref = FieldRef(Db070, F070Fields, field);
    if (ref.Field) return Formatted(Db070, ref, field, title);
  }
  if (Db071) {
    const TFieldRef& ref = FieldRef(Db071, F071Fields, field);
    if (ref.Field && FoundIn071()) return Formatted(Db071, ref, field, title);
  }
  if (!FDetailsLoaded) {
    Details.Load(FKey);
    FDetailsLoaded = true;
  }
  const TUserField* value = Details.UserFields().GetItem(field);
  return value ? value->Value : QString();
}

}  // namespace qn
