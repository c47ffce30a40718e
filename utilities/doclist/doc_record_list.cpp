#include "utilities/doclist/doc_record_list.h"

#include "common/files/path_routines.h"
#include "common/paths/path_table.h"
#include "common/qn_error.h"
#include "common/text/text_routines.h"
#include "tables/project/articles/article_tables.h"
#include "tables/project/articles/symbol_library.h"
#include "tables/project/db_fields.h"
#include "tables/project/db_open.h"
#include "tables/project/language_codes.h"

namespace qn {

namespace {

constexpr int kTableCodeWidth = 3;  // manufacturer and category codes

// The stored name when the file exists inside the documents folder, else empty: a name that
// is absolute, climbs out with "..", or is missing never reaches a row.
QString ExistingDocument(const QString& name) {
  if (name.trimmed().isEmpty()) return QString();
  return ExistingFileInside(Paths().DocsDir, name).isEmpty() ? QString() : name;
}

QString LookUp(DBDATA table, const QString& code, const char* field) {
  if (!table || code.trimmed().isEmpty()) return QString();
  if (DbfSeek(table, PadRight(code.trimmed(), kTableCodeWidth)) != 0) return QString();
  return DbfGetStr(table, QString::fromLatin1(field)).trimmed();
}

QString SameCase(const QString& text) { return text.trimmed().toUpper(); }

}  // namespace

TDocRecordList::TDocRecordList() {
  const bool opened = OpenD070(DbData070, DbIndex070, 0) && OpenD071(DbData071, DbIndex071, 0) &&
                      OpenD020(DbData020, DbIndex020, 0) && OpenD030(DbData030, QString(), 0);
  if (!opened) {
    if (DbData070) DbfClose(DbData070, DbIndex070);
    if (DbData071) DbfClose(DbData071, DbIndex071);
    if (DbData020) DbfClose(DbData020, DbIndex020);
    if (DbData030) DbfClose(DbData030);
    throw EQnError(QStringLiteral("Le tabelle dell'archivio articoli non si aprono."));
  }
  DbfSelectTag(DbData070, QStringLiteral("TAG02"));
  DbfSelectTag(DbData071, QStringLiteral("TAG01"));
  DbfSelectTag(DbData020, QStringLiteral("TAG01"));
  DbfSelectTag(DbData030, QStringLiteral("TAG01"));
}

TDocRecordList::~TDocRecordList() {
  DbfClose(DbData070, DbIndex070);
  DbfClose(DbData071, DbIndex071);
  DbfClose(DbData020, DbIndex020);
  DbfClose(DbData030);
}

void TDocRecordList::Init(bool sigla, bool useFun, bool useUbi, int langId) {
  bSigla = sigla;
  bUseFun = useFun;
  bUseUbi = useUbi;
  FLangId = langId;
}

void TDocRecordList::Clear() { FRows.clear(); }

QStringList TDocRecordList::DocumentGroups() const {
  QStringList groups;
  ListDocumentGroups(FDetails.Db081(), groups, true);
  return groups;
}

QString TDocRecordList::SortKey(const TDocRecord& record) const {
  if (bUseFun)
    return NaturalSortKey(record.Funzione).leftJustified(255) + NaturalSortKey(record.Ubicazione).leftJustified(255) +
           NaturalSortKey(record.Sigla);
  if (bUseUbi) return NaturalSortKey(record.Ubicazione).leftJustified(255) + NaturalSortKey(record.Sigla);
  if (bSigla) return NaturalSortKey(record.Sigla);
  return record.Codice;
}

void TDocRecordList::Insert(std::unique_ptr<TDocRecord> record) {
  TRow row{SortKey(*record), std::move(record)};
  // Equal keys keep their order of arrival.
  auto at = FRows.begin();
  while (at != FRows.end() && at->Key <= row.Key) ++at;
  FRows.insert(at, std::move(row));
}

void TDocRecordList::Describe(TDocRecord& record) {
  if (DbfSeek(DbData070, PadRight(record.Codice, kCodiceWidth)) != 0) return;
  record.CodiceAlternativo1 = DbfGetStr(DbData070, QStringLiteral("CODICE1")).trimmed();
  record.CodiceAlternativo2 = DbfGetStr(DbData070, QStringLiteral("CODIC12")).trimmed();
  record.CodiceAlternativo3 = DbfGetStr(DbData070, QStringLiteral("CODIC13")).trimmed();
  record.Descrizione = DbfGetStr(DbData070, QStringLiteral("DESC")).trimmed();
  static const char* const kTranslations[] = {"DES_ING", "DES_FRA", "DES_TED", "DES_SPA", "DES_ALT"};
  if (FLangId >= 2 && FLangId <= 6) {
    // d_071 is still on the article: the translation replaces the description unless empty.
    const QString translated = DbfGetStr(DbData071, QString::fromLatin1(kTranslations[FLangId - 2])).trimmed();
    if (!translated.isEmpty()) record.Descrizione = translated;
  }
  record.Costruttore = LookUp(DbData020, DbfGetStr(DbData070, QStringLiteral("COD_COS")), "DES_COS");
  record.Gruppo = LookUp(DbData030, DbfGetStr(DbData070, QStringLiteral("COD_CAT")), "DES_CAT");
  // The family list has a blank code of its own for articles without a family.
  const QString family = DbfGetStr(DbData070, QStringLiteral("FAM_MAT")).trimmed();
  const TFamily* entry = FindFamily(family.isEmpty() ? QStringLiteral(" ") : family);
  record.Famiglia = entry ? entry->DisplayText : QString();
}

TDocRecord* TDocRecordList::Add(const QString& entry, const QString& languageCode, const TLanguageCodes& languageCodes,
                                const QString& group) {
  const QStringList parts = entry.split(QLatin1Char(';'));
  TDocRecord base;
  base.Sigla = parts.value(0).trimmed();
  base.Ubicazione = parts.value(1).trimmed();
  base.Funzione = parts.value(2).trimmed();
  base.Codice = parts.mid(3).join(QLatin1Char(';')).trimmed();
  if (base.Codice.isEmpty()) return nullptr;
  for (TRow& row : FRows) {
    const TDocRecord& r = *row.Record;
    if (r.Codice == base.Codice && (!bSigla || r.Sigla == base.Sigla) && (!bUseUbi || r.Ubicazione == base.Ubicazione) &&
        (!bUseFun || r.Funzione == base.Funzione))
      return row.Record.get();
  }
  if (DbfSeek(DbData071, PadRight(base.Codice, kCodiceWidth)) != 0) return nullptr;
  base.Marchio = ExistingDocument(DbfGetStr(DbData071, QStringLiteral("MAR_RIF")).trimmed());
  base.Normativa = ExistingDocument(DbfGetStr(DbData071, QStringLiteral("NOR_RIF")).trimmed());
  FDetails.Load(base.Codice);
  std::vector<const TDb070Doc*> documents;
  TDb070DocList& docs = FDetails.Docs();
  for (int i = 0; i < docs.Count(); ++i) {
    const TDb070Doc* doc = docs.Items(i);
    if (ExistingDocument(doc->FileName).isEmpty()) continue;
    if (!languageCode.isEmpty() && !doc->Lingua.trimmed().isEmpty() && SameCase(doc->Lingua) != SameCase(languageCode))
      continue;
    if (!group.isEmpty() && SameCase(doc->Gruppo()) != SameCase(group)) continue;
    documents.push_back(doc);
  }
  if (base.Marchio.isEmpty() && base.Normativa.isEmpty() && documents.empty()) return nullptr;
  Describe(base);
  auto make = [&](const TDb070Doc* doc) {
    auto record = std::make_unique<TDocRecord>(base);
    if (doc) {
      record->Documento = doc->FileName;
      const TLanguageCode* language = languageCodes.FindByCode(doc->Lingua.trimmed());
      record->Lingua = language && !doc->Lingua.trimmed().isEmpty() ? language->LanguageName
                                                                    : QStringLiteral("[Non assegnata]");
    }
    TDocRecord* added = record.get();
    Insert(std::move(record));
    return added;
  };
  TDocRecord* last = nullptr;
  if (documents.empty()) last = make(nullptr);
  for (const TDb070Doc* doc : documents) last = make(doc);
  return last;
}

}  // namespace qn
