// A query on an SQL connection and its cursor: an open result set is walked forwards and
// backwards like a table, its fields read by position or name.
#pragma once

#include <QtSql/QSqlQuery>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <memory>

namespace tables::sql {

class TFDConnection;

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

  // Runs SQL as a query and stands on its first row; raises the connection's exception.
  void Open();
  void Open(const QString& sql) { SQL = sql; Open(); }
  // Runs SQL as a command (every statement of the text); the rows it changed.
  int ExecSQL();
  int ExecSQL(const QString& sql) { SQL = sql; return ExecSQL(); }
  void Close();
  bool Active() const { return FQuery != nullptr && FActive; }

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
  bool Locate(int recNo);

  int FieldCount() const;
  QString FieldName(int index) const;
  // -1 when no field has the name (compared without regard to case).
  int FieldIndex(const QString& name) const;
  TFDFieldType FieldType(int index) const;
  QVariant Value(int index) const;
  QVariant Value(const QString& name) const;

 private:
  void RequireActive() const;
  [[noreturn]] void Raise(const QString& context) const;

  TFDConnection* FConnection;
  std::unique_ptr<QSqlQuery> FQuery;
  bool FActive = false;
  bool FEof = true;
  bool FBof = true;
};

}  // namespace tables::sql
