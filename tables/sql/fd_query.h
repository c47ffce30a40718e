// A query on an SQL connection and its cursor: an open result set is walked forwards and
// backwards like a table, its fields read by position or name. The rows are fetched into
// memory when the query opens, so that the statement is finished at once and holds no lock
// or cursor on the server while the table is used; only a forward-only query reads its rows
// on demand.
#pragma once

#include <QtSql/QSqlQuery>
#include <QtSql/QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <functional>
#include <memory>
#include <vector>

namespace tables::sql {

class TFDConnection;

// The whole number a value holds, as toLongLong() tells it: record numbers and keys come as
// int or qint64, read directly rather than through Qt's general conversion.
inline qlonglong WholeNumberOf(const QVariant& value) {
  switch (value.typeId()) {
    case QMetaType::Int: return *static_cast<const int*>(value.constData());
    case QMetaType::LongLong: return *static_cast<const qlonglong*>(value.constData());
    default: return value.toLongLong();
  }
}

// The kinds of result columns that the back end tells apart.
enum class TFDFieldType {
  Unknown, Smallint, Integer, Word, Boolean, AutoInc, LongWord, Shortint, Byte, Largeint,
  Float, Single, BCD, String, WideString, Memo, WideMemo, Blob, Date, Time, DateTime,
};

class TFDQuery {
 public:
  explicit TFDQuery(TFDConnection* connection = nullptr) : FConnection(connection) {}
  ~TFDQuery();
  TFDQuery(const TFDQuery&) = delete;
  TFDQuery& operator=(const TFDQuery&) = delete;

  TFDConnection* Connection() const { return FConnection; }
  // Closes the query first.
  void SetConnection(TFDConnection* connection);

  QString SQL;          // the command text
  QVariantList Params;  // values of its "?" placeholders, in order; none: SQL may hold
                        // several statements (commands only)

  // Rows are fetched on demand, one at a time, and the cursor cannot go back (Prior and
  // First after the first row leave it where it is). Takes effect at the next Open.
  bool ForwardOnly = false;

  // Runs SQL as a query and stands on its first row; raises the connection's exception.
  void Open();
  void Open(const QString& sql) { SQL = sql; Open(); }
  // Runs SQL as a command (every statement of the text); the rows it changed.
  int ExecSQL();
  int ExecSQL(const QString& sql) { SQL = sql; return ExecSQL(); }
  void Close();
  bool Active() const { return FActive; }

  // Cursor. Eof: a move past the last row (or an empty result); Bof: before the first.
  void First();
  void Last();
  void Next();
  void Prior();
  bool Eof() const { return FEof; }
  bool Bof() const { return FBof; }
  // Position of the current row from 1; 0 when there is none.
  int RecNo() const;
  // Rows of the result (all of them are fetched).
  int RecordCount();
  // Stands on row `recNo` (from 1), neither Eof nor Bof; false when there is no such row.
  bool Locate(int recNo);

  int FieldCount() const;
  QString FieldName(int index) const;
  // The names of the result's columns, in order (read once per result).
  const QStringList& FieldNames() const { return FNames; }
  // -1 when no field has the name (compared without regard to case).
  int FieldIndex(const QString& name) const;
  // The columns that number and mark the records of a table converted from xBase, found
  // with the names (every post asks for them); -1 where absent, or while not active.
  int RecNoIndex() const { return Active() ? FRecNoIndex : -1; }
  int DeletedIndex() const { return Active() ? FDeletedIndex : -1; }
  int LockedIndex() const { return Active() ? FLockedIndex : -1; }
  TFDFieldType FieldType(int index) const;
  QVariant Value(int index) const;
  QVariant Value(const QString& name) const;
  // A value of row `recNo` (from 1) without moving; invalid when there is no such row in
  // memory (a forward-only query holds only its current row).
  QVariant ValueAt(int recNo, int index) const;
  // Changes a value of the current row in memory only (what a pending edit shows).
  void SetValue(int index, const QVariant& value);
  // Adds a row at the end of the result in memory and stands on it: a record just inserted,
  // shown as a data set shows it until the query runs again. Not for a forward-only query.
  void AppendRow(QVariantList values);
  // The same for a record just written to the database, whose key (a whole number) is in
  // column `keyColumn`: once the cursor has a newer such row, this one keeps only its key
  // and its other values are read again through RowReader when the row is next read, so
  // that a table filled by a million appends does not hold a copy of each in memory.
  void AppendWrittenRow(QVariantList values, int keyColumn);
  // Reads the row of the record with key `key` into `row` (the result's columns, in order);
  // false when there is no such record. Raises the connection's errors.
  std::function<bool(qint64 key, QVariantList& row)> RowReader;
  // An empty list with the room of a row that AppendWrittenRow let go, for the next row.
  QVariantList SpareRow();

 private:
  void RequireActive() const;
  [[noreturn]] void Raise(const QString& context) const;

  bool FetchNext();  // forward only: reads the next row into FRows; false at the end
  bool OpenNative();    // the same through the database's own interface; false: not there
  void OpenPrepared();  // reads the whole result through the connection's prepared statement
  void TakeNames();     // FNames from FRecord
  int NameIndex(QStringView name) const;  // in FNames, blind to case; -1: none
  // Row `index` of FRows, read again through RowReader when only its key is kept.
  QVariantList& Row(std::size_t index) const;
  bool LetGo(std::size_t index) const;  // the row keeps only its key
  void ForgetWrittenRows();

  TFDConnection* FConnection;
  std::unique_ptr<QSqlQuery> FQuery;  // kept open only while a forward-only query reads
  QSqlRecord FRecord;                 // the result's columns
  QStringList FNames;                 // their names, taken from FRecord (kept past Close:
  QString FNamesSQL;                  //   the statement they are of, reused when it runs again)
  int FRecNoIndex = -1;               // RECNO, DELETED and LOCKED in FNames
  int FDeletedIndex = -1;
  int FLockedIndex = -1;
  // The rows (forward only: the current one). A row that AppendWrittenRow let go is empty
  // and its key is in FWrittenKeys, at its index less FWrittenFrom (0 for other rows).
  mutable std::vector<QVariantList> FRows;
  std::vector<qint64> FWrittenKeys;
  std::size_t FWrittenFrom = 0;
  int FWrittenKeyColumn = -1;
  std::ptrdiff_t FWrittenLast = -1;   // the newest written row, still whole; -1: none
  QVariantList FSpareRow;             // see SpareRow
  int FPos = -1;                      // index of the current row in FRows; -1: none
  int FFetched = 0;                   // forward only: rows read so far
  bool FActive = false;
  bool FEof = true;
  bool FBof = true;
};

}  // namespace tables::sql
