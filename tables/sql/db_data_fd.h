// The SQL back end (tables named "<FD|server|database>table"): an SQL table behind the
// xBase table interface, with emulation columns RECNO, DELETED, LOCKED and side tables that
// keep the field and tag definitions.
//
// The class is implemented in several files:
//   db_data_fd.cpp               class object, life of a table, open/create/check/alter, close
//   db_data_fd_navigation.cpp    tags, seeks, queries, cursor moves, record numbers, relations
//   db_data_fd_records.cpp       field handles, reading and writing fields, record operations
//   db_data_fd_transactions.cpp  transactions, cached updates, Locate
//   db_data_fd_batch_copy.cpp    BatchCopy
//
// The cursor is the main query (TFDQuery): its rows are in memory once it is open; the
// navigation moves with First/Next/Prior/Locate and reads RECNO of the current row. Every
// cursor move and every composed query first calls Flush, so that a pending edit is posted.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QVariant>

#include <cstdint>
#include <memory>
#include <vector>

#include "tables/kit/db_data.h"
#include "tables/sql/fd_connection.h"
#include "tables/sql/fd_query.h"
#include "tables/sql/sql_expr.h"
#include "tables/sql/sql_field.h"
#include "tables/sql/sql_schema.h"
#include "tables/sql/sql_schema_cache.h"

namespace tables {
class TDbDataClass;
}

namespace tables::sql {

// The class as the manager registers it (third, after the two engine back ends).
const TDbDataClass* DbDataClass();

// Tag values that the SQL back end tests.
constexpr int kFDUniqueTag = 25;
constexpr int kFDDescendingTag = 10;

// SQL option flags of the table handle (also accepted by Select).
constexpr unsigned kFDForwardOnly = 1;
constexpr unsigned kFDOrderDescending = 2;

// Edit state of the main query's current row.
enum class TFDEditState { Browse, Edit, Insert };

// Values by result column, each column set or not. The slots grow to the widest column set
// and are kept when cleared, so that a table's edits and appends reuse them record after
// record; the columns set are visited in ascending order.
class TFDColumnValues {
 public:
  bool IsEmpty() const { return FCount == 0; }
  int Size() const { return static_cast<int>(FValues.size()); }
  bool Contains(int column) const {
    return column >= 0 && column < Size() && FSet[static_cast<std::size_t>(column)];
  }
  // The value of a column set; nil when it is not.
  const QVariant* Find(int column) const {
    return Contains(column) ? &FValues[static_cast<std::size_t>(column)] : nullptr;
  }
  QVariant Value(int column) const {
    const QVariant* value = Find(column);
    return value ? *value : QVariant();
  }
  // The value of a column set, moved out (the column stays set, its value empty); an
  // empty value when it is not set.
  QVariant Take(int column) {
    return Contains(column) ? std::move(FValues[static_cast<std::size_t>(column)]) : QVariant();
  }
  // The slot of `column` (>= 0), marked set.
  QVariant& operator[](int column) {
    const auto at = static_cast<std::size_t>(column);
    if (at >= FValues.size()) {
      FValues.resize(at + 1);
      FSet.resize(at + 1, 0);
    }
    if (!FSet[at]) {
      FSet[at] = 1;
      ++FCount;
    }
    return FValues[at];
  }
  void Remove(int column) {
    if (!Contains(column)) return;
    const auto at = static_cast<std::size_t>(column);
    FSet[at] = 0;
    FValues[at] = QVariant();
    --FCount;
  }
  // Forgets every value (the texts and blobs they hold are freed), keeps the slots.
  void Clear() {
    if (FCount == 0) return;
    for (std::size_t at = 0; at < FValues.size(); ++at)
      if (FSet[at]) {
        FSet[at] = 0;
        FValues[at] = QVariant();
      }
    FCount = 0;
  }
  // Calls fn(column, value) for each column set, in ascending order.
  template <typename Fn>
  void ForEach(Fn&& fn) const {
    if (FCount == 0) return;
    for (std::size_t at = 0; at < FValues.size(); ++at)
      if (FSet[at]) fn(static_cast<int>(at), FValues[at]);
  }

 private:
  std::vector<QVariant> FValues;
  std::vector<unsigned char> FSet;
  int FCount = 0;
};

class TDbDataFD final : public TDbData, public qn::TExpr4ParserOwner {
 public:
  // `Init`: the table object of a server entry whose type is one of the four; not opened.
  TDbDataFD(const TDbDataClass* cls, TDbServer* server, const QString& name);
  ~TDbDataFD() override;

  // ---- Open, close, life (db_data_fd.cpp) ----
  int Open(int flag) override;
  void Close() override;
  int OpenIndex(int flag) override;
  TDbData* Clone() override;
  void SqlOptions(int offset, int limit, int fetchSize, unsigned flags) override;
  // Structure and selection of another SQL table object; opens no query.
  void Assign(const TDbDataFD& source);

  // ---- Navigation, tags, queries, relations (db_data_fd_navigation.cpp) ----
  void* InternalRelateInit() override;
  int InternalRelateDo(void* relate, int operation) override;
  int InternalRelateSkip(void* relate, int count) override;
  int InternalRelateRetain(void* relate, int flag) override;
  int InternalRelateQuerySet(void* relate, const QString& query) override;
  int InternalRelateSortSet(void* relate, const QString& sort) override;
  void* InternalRelateCreateSlave(void* relate, TDbData* slave, const QByteArray& field, const QByteArray& index,
                                  int relateType) override;
  int SeekN(const char* key, int n) override;
  int SeekN(const char16_t* key, int n) override;
  int SeekNextN(const QByteArray& key, int n) override;
  int SeekDouble(double value) override;
  int SeekNextDouble(double value) override;
  int Select(const QString& selectFields, const QString& orderFields, const QString& groupByFields,
             const QString& whereCondition, const QString& joinTable, const QString& joinCondition,
             int flags) override;
  int Top() override;
  int Bottom() override;
  int GoEof() override;
  int Skip(int count) override;
  int TagSelect(const QByteArray& tag) override;
  const char* TagSelected() override;
  int Go(int recNo) override;
  int RecNo() override;
  int RecCount() override;
  int Eof() override;
  int Before() override;
  int TagSync() override;
  int TagExpr(QString& expr) override;
  int ParseTagExpr(QString& expr) override;
  double GetPosition() override;
  int SetPosition(double pos) override;
  int TagInfo(int index, const QByteArray& name, char* nameOut, char* expr, char* filter, int* unique,
              int* descending) override;
  int TagInfoEx(int index, const QByteArray& name, char* nameOut, char* expr, char* filter, int* unique,
                int* descending) override;

  // ---- Fields and records (db_data_fd_records.cpp) ----
  void* GetField(const QByteArray& name) override;
  void* GetFieldJ(int j) override;
  int Lock(int recNo) override;
  int Unlock() override;
  int Pack() override;
  int MemoCompress() override;
  int Zap(int startRec, int endRec) override;
  int Flush() override;
  int ExprTrue(const QByteArray& expr) override;
  int TagAdd(const TAG4INFO* tags) override;
  int RecWidth() override;
  char* GetRecord() override;
  int Write(int recNo) override;
  int FieldInfo(int index, QByteArray& name, int& type, int& len, int& dec) override;
  void* GetHandle() override;
  int NumFields() override;
  QByteArray GetFieldName(void* field) override;
  int GetFieldInfo(void* field, int operation) override;
  const void* GetField4Info() override;
  const char* GetStr(void* field) override;
  char* GetPtr(void* field) override;
  long long GetLong(void* field) override;
  double GetDouble(void* field) override;
  const char* GetMemoStr(void* field) override;
  unsigned GetMemoLen(void* field) override;
  int GetTrue(void* field) override;
  int SetStrN(void* field, const char* data, unsigned n) override;
  int SetUnicode(void* field, const char16_t* data) override;
  int SetLong(void* field, long long value) override;
  int SetDouble(void* field, double value) override;
  int SetMemoN(void* field, const char* data, unsigned n) override;
  QString Str(const QByteArray& field) override;
  QString Wide(const QByteArray& field) override;
  double Double(const QByteArray& field) override;
  int Int(const QByteArray& field) override;
  int Deleted() override;
  int Delete(bool undelete) override;
  int AppendStart(int flag) override;
  int Append() override;
  int Blank() override;
  int AssignStr(const QByteArray& field, const QString& value) override;
  int AssignWide(const QByteArray& field, const QString& value) override;
  int AssignInt(const QByteArray& field, int value) override;
  int AssignDouble(const QByteArray& field, double value) override;
  int ErrorCode() override;
  void SetLogChanges(bool enabled) override;

  // ---- Transactions, cached updates, Locate (db_data_fd_transactions.cpp) ----
  int StartTransaction() override;
  int CommitTransaction(bool rollback) override;
  int EnableCachedUpdates(const QByteArray& tag, const QByteArray& indexFields) override;
  int DisableCachedUpdates() override;
  bool CachedUpdatesEnabled() override;
  int Locate(const QByteArray& values, const QByteArray& indexFields, bool locateNext, bool skipDeleted,
             bool caseSensitive) override;
  int ApplyUpdates(bool rollback) override;

  // ---- Batch copy (db_data_fd_batch_copy.cpp) ----
  int BatchCopy(TDbData* source) override;

  // ---- What the translator asks of its table (db_data_fd.cpp) ----
  QString SqlTableName() const override;
  bool SqlFieldInfo(const QString& name, int& type, int& len, int& dec) const override;

  // ---- For tests and the other files of the class ----
  qn::TExpr4Parser& Dialect() const { return *FParser; }
  qn::TSqlDialect DialectKind() const { return FParser->Dialect(); }
  TFDConnection* Connection() const;
  TFDQuery* MainQuery() const { return FFDQuery.get(); }
  TFDQuery* ServiceQuery() const { return FFDServiceQuery.get(); }
  bool IsDbfConverted() const { return FIsDbfConverted; }
  // The last statement the main query was opened with (text with "?" and its values).
  const qn::TSqlStatement& LastSelect() const { return FLastSelect; }
  // The server's database name ("?" = the server itself).
  QString DatabaseName() const;

 private:
  // What a seek on a tag composes alike for every key: the parsed key expression, the
  // order and group columns and the filter's condition. Made at the first seek on the tag
  // and kept until the tag, the table's fields or tags, or the join change, so that a seek
  // only binds its key (and its statement text, prepared once, stays the same).
  struct TSeekPlan {
    const qn::TTagInfoCopy* Tag = nullptr;
    bool Join = false;
    std::unique_ptr<qn::TExpr4Parser> Parser;  // holds the parsed key expression
    QList<const qn::TExpr4Atom*> Operands;      // its top-level operands, operators left out
    QList<qn::TSqlStatement> Order, Group;
    QStringList UniqueColumns;
    qn::TSqlStatement Filter;
    bool FilterFailed = false;  // the filter does not translate: every seek ends with 3
    // The statement of the last seek composed and what it was composed of: its condition's
    // text, the seek's flags and the handle's limit and offset.
    qn::TSqlStatement Last;
    QString LastWhere;
    unsigned LastFlags = 0;
    int LastLimit = 0, LastOffset = 0;
  };
  // The plan of the selected tag; raises the parse errors of SeekN.
  const TSeekPlan& SeekPlan(bool join);

  // ---- Shared routines: db_data_fd.cpp ----
  // Points both queries at the server entry's current connection (a reconnect replaces it).
  void SyncConnection();
  bool TableExists(const QString& name);
  // Runs schema statements as one unit (see TFDConnection::ExecSchema). The error is
  // shown; false.
  bool ExecScript(TFDQuery& query, const QStringList& statements);
  // Drops the table; raises the connection's exception when it cannot.
  void DropTable(const QString& name);
  // MySQL: makes sure the server accepts a packet of `size` bytes.
  bool EnsureMaxPacket(int size);
  bool LoadStructure();
  bool AlterStructure();
  bool EnsureDbfTable(const FIELD4INFO* fields);
  bool EnsureCdxTable(const TAG4INFO* tags);
  // Creates side table `side` with `columns` and fills it with `rows` in one transaction
  // (the caller's, when one is open). The error is shown; false.
  bool CreateSideTable(const QString& side, const FIELD4INFO* columns, const QList<qn::TSqlStatement>& rows);
  void ClearFieldList();
  void ClearTagList();
  // Drops temporary field entries (and the handle's field objects of them); the other
  // entries forget their bound column. Called before a query is composed.
  void ClearTemporaryFields();
  void AddField(std::unique_ptr<qn::TFieldFD> field);
  void AddTag(std::unique_ptr<qn::TTagInfoCopy> tag);
  // Entry by name, compared without regard to case; nil when absent.
  qn::TFieldFD* FindField(const QString& name) const;
  qn::TTagInfoCopy* FindTag(const QString& name) const;
  // Cache keys: server part in front of the file names, as d4fileName and i4fileName give them.
  QString FieldCacheKey() const;
  QString TagCacheKey() const;
  bool UsesStructuresCache() const;

  // ---- Shared routines: db_data_fd_navigation.cpp ----
  int OpenSelect(const qn::TSqlStatement& where, const QString& joinTable, const qn::TSqlStatement& joinCondition,
                 const QList<qn::TSqlStatement>& fields, const QList<qn::TSqlStatement>& order,
                 const QList<qn::TSqlStatement>& groupBy, unsigned flags);
  // The SELECT of OpenSelect; `flags` takes the handle's options. A table name that cannot
  // be quoted is shown; false.
  bool ComposeSelect(const qn::TSqlStatement& where, const QString& joinTable, const qn::TSqlStatement& joinCondition,
                     const QList<qn::TSqlStatement>& fields, const QList<qn::TSqlStatement>& order,
                     const QList<qn::TSqlStatement>& groupBy, unsigned& flags, qn::TSqlStatement& statement);
  // Opens the main query on `statement` (which reads whole rows of this table only when
  // `whole`) and stands on its first row.
  int OpenStatement(const qn::TSqlStatement& statement, unsigned flags, bool whole);
  int GoFirst();
  // Runs the main query's statement again and stands on the row with the record number it
  // stood on (RECNO of a converted table, else the position), or on the first row when that
  // row is gone. For posts, Pack, Zap and reconnects. Errors of the database are raised.
  void RefreshMainQuery();
  // Position of the current row's record number in the result set's columns; -1 when none.
  int RecNoColumn() const;
  // RECNO of the current row of a converted table, 0 when there is none.
  int CurrentRecNo() const;
  // The main query's row of record `recNo` read from the database, for a row the cursor
  // let go (see TFDQuery::AppendWrittenRow); false when the record is gone.
  bool ReadWrittenRow(qint64 recNo, QVariantList& row);

  // ---- Shared routines: db_data_fd_records.cpp ----
  // Starts an edit of the current row unless an edit or insert is pending.
  void EnsureEdit();
  // The column of the main query's result set the entry reads (bound on first use after
  // a query was composed); -1 when the result set has no such column.
  int BindField(qn::TFieldFD& field);
  // The pending value of the field named `field` in the edit started for it; nil when the
  // table has no such field or its result set no such column. `entry` receives the field.
  QVariant* EditSlot(const QByteArray& field, qn::TFieldFD** entry = nullptr);
  qn::TFieldFD* FieldOfHandle(void* field) const;

  // ---- Shared routines: db_data_fd_transactions.cpp ----
  int ApplyUpdatesOf(TFDQuery& query, bool rollback);
  void SetActiveIndex(const QString& fieldList);

  // ---- Added by the records and transactions files ----
  // The value of result column `column` of the current row as the table shows it: a pending
  // edit or insert first, then a change kept by cached updates, then the database's.
  QVariant CurrentValue(int column) const;
  // Posts the pending edit or insert: to the database (then the cursor is refreshed and
  // stands on the record), or into the cached changes. A failure drops the pending values
  // and raises.
  void PostEdit();
  // A change kept by cached updates until ApplyUpdates writes it.
  struct TFDCachedChange {
    TFDEditState Kind = TFDEditState::Edit;  // Edit (a row of the result) or Insert
    int RecNo = 0;                           // RECNO, or the row position of a plain table
    TFDColumnValues Values;                  // new values by result column
    TFDColumnValues Original;                // a plain table's row as read (its key)
    QStringList Columns;                     // names of the result columns
    int Row = 0;                             // an inserted row's place in the rows in memory
  };
  // Writes one change to the database; the RECNO a new record of a converted table got.
  int WriteChange(const TFDCachedChange& change);
  std::vector<TFDCachedChange> FCachedChanges;
  // This table began a transaction that it has not ended yet: when the connection no longer
  // holds it (reconnected after a loss), writes are refused and the commit fails.
  bool FTransactionActive = false;
  // Result columns of the last posted or cached row (names, for statements).
  QStringList ResultColumnNames() const;

  // ---- Data ----
  std::unique_ptr<TFDQuery> FFDQuery;         // main query: its result set is the cursor
  std::unique_ptr<TFDQuery> FFDServiceQuery;  // side tables, Pack/Zap deletions, packet size
  qn::TFieldFDList FFieldFDList;              // fields in order; handle = position + 1
  QHash<QString, qn::TFieldFD*> FFieldFDDict; // upper-case name -> entry (not owned)
  std::vector<const FIELD4INFO*> FFieldArray; // rebuilt by GetField4Info
  std::vector<FIELD4INFO> FFieldArrayCopy;    // what GetField4Info hands out (nil-name end)
  qn::TTagInfoList FTagList;                  // tags in order (deep copies)
  QHash<QString, qn::TTagInfoCopy*> FTagDict; // upper-case name -> tag (not owned)
  qn::TTagInfoCopy* FCurTag = nullptr;        // the selected tag
  QByteArray FCurTagNameA;                    // its name as TagSelected hands it out
  std::unique_ptr<TSeekPlan> FSeekPlan;       // of a tag, see SeekPlan
  std::unique_ptr<qn::TExpr4Parser> FParser;  // the dialect translator
  std::u16string FStringBuffer;               // keeps GetStr's UTF-16 text alive
  QByteArray FAnsiStringBuffer;               // the same for ANSI results
  bool FIsDbfConverted = false;               // RECNO, DELETED, LOCKED are the first columns
  QString FQueryStr;                          // relation filter
  QString FQueryOrderStr;                     // relation sort order
  QString FQueryJoinTable;                    // table joined by a slave relation
  QString FQueryJoinField;                    // its join field
  bool FQuerySet = false;                     // a relation query is in force
  int FRecCount = -1;                         // cached record count, -1 = unknown
  std::int32_t FRecBuffer = 0;                // the record GetRecord returns
  QByteArray FBytes;                          // last memo read
  int FMaxPacketSize = 0;                     // MySQL packet limit, 0 = unknown
  bool FMaxPacketChecked = false;
  QString FActiveQueryIndex;                  // field list of Locate's client-side index
  const TDbDataClass* FDbDataFDClass = nullptr;  // the server's table class, for Clone

  // The handle's SQL options, as SqlOptions last set them.
  int FSqlOffset = 0, FSqlLimit = 0, FSqlFetchSize = 0;
  unsigned FSqlFlags = 0;

  // Cursor and edit state.
  qn::TSqlStatement FLastSelect;              // the main query's statement
  unsigned FLastSelectFlags = 0;              // its flags (forward only, descending)
  bool FLastSelectWhole = false;              // it reads whole rows of this table only
  TFDEditState FEditState = TFDEditState::Browse;
  int FEditRecNo = 0;                         // RECNO of the row being edited
  TFDColumnValues FEditValues;               // pending values by result column
  TFDCachedChange FPostChange;                // the change a post writes, kept between posts
  QString FInsertText;                        // the last INSERT composed, for the same
  QList<int> FInsertKeys;                     //   columns (by position)
  QStringList FInsertColumns;                 //   of the same result
  QList<int> FAppendKeys;                     // an append's columns and values, the
  QVariantList FAppendValues;                 //   lists kept between appends
  bool FCachedUpdates = false;                // cached-updates mode of the main query
  QString FActiveIndexName;                   // the main query's active client-side index

  friend class TDbDataFDTest;
};

// The error of a write or commit whose transaction the connection lost.
extern const char* const kTransactionLost;

// Tests: called after each batch that BatchCopy has sent, with its number from 1 (a fault
// between batches); nil for none.
void SetBatchCopyFaultHook(void (*hook)(int batchNumber));

}  // namespace tables::sql
