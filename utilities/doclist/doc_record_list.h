// The rows of the document list: for each component's article, one row per attached document
// that exists in the documents folder (with its brand and standard files), filtered by the
// documents' language and type, described from the article archive and kept sorted by the
// key columns.
#pragma once

#include "tables/project/articles/article_details.h"
#include "tablekit.h"

#include <QString>

#include <memory>
#include <vector>

namespace qn {

class TLanguageCodes;

struct TDocRecord {
  QString Sigla, Ubicazione, Funzione, Codice;
  QString CodiceAlternativo1, CodiceAlternativo2, CodiceAlternativo3;
  QString Descrizione, Costruttore, Gruppo, Famiglia;
  QString Marchio, Normativa, Documento, Lingua;
  void Assign(const TDocRecord& source) { *this = source; }
};

class TDocRecordList {
 public:
  // Opens d_070, d_071, d_020 and d_030 of the database folder (d_081 through the article
  // details); raises EQnError, with the ones opened closed again, when any does not open.
  TDocRecordList();
  ~TDocRecordList();
  TDocRecordList(const TDocRecordList&) = delete;
  TDocRecordList& operator=(const TDocRecordList&) = delete;

  void Init(bool sigla, bool useFun, bool useUbi, int langId);
  void Clear();
  // The rows of one entry "mark;location;function;code" (the code may hold further ";"):
  // the row already there for the same code and keys, else the last row added; none when the
  // article is unknown or has no existing file left.
  TDocRecord* Add(const QString& entry, const QString& languageCode, const TLanguageCodes& languageCodes,
                  const QString& group);
  int Count() const { return int(FRows.size()); }
  const TDocRecord& DocRecords(int index) const { return *FRows.at(size_t(index)).Record; }
  // The document types of the details table, for the type filter.
  QStringList DocumentGroups() const;

 private:
  struct TRow {
    QString Key;
    std::unique_ptr<TDocRecord> Record;
  };
  QString SortKey(const TDocRecord& record) const;
  void Describe(TDocRecord& record);
  void Insert(std::unique_ptr<TDocRecord> record);

  DBDATA DbData070 = nullptr, DbData071 = nullptr, DbData020 = nullptr, DbData030 = nullptr;
  void *DbIndex070 = nullptr, *DbIndex071 = nullptr, *DbIndex020 = nullptr;
  TDb070Details FDetails;  // d_081, open for the list's life
  int FLangId = 0;
  bool bSigla = true, bUseFun = true, bUseUbi = true;
  std::vector<TRow> FRows;
};

}  // namespace qn
