// Queries and cursors over QSqlQuery.
#include "tables/sql/fd_query.h"

#include "tables/sql/fd_connection.h"
#include "tables/sql/fd_sql_text.h"

#include <QtSql/QSqlError>
#include <QtSql/QSqlField>
#include <QtSql/QSqlRecord>

namespace tables::sql {

TFDQuery::~TFDQuery() { Close(); }

void TFDQuery::SetConnection(TFDConnection* connection) {
  Close();
  FConnection = connection;
}

void TFDQuery::RequireActive() const {
  if (!Active()) throw EFDDBEngineException(TFDErrorKind::Other, QStringLiteral("Dataset not in active state"));
}

void TFDQuery::Raise(const QString& context) const {
  const QSqlError error = FQuery ? FQuery->lastError() : QSqlError();
  FConnection->RaiseError(error, context);
}

void TFDQuery::Open() {
  Close();
  if (!FConnection) throw EFDDBEngineException(TFDErrorKind::Other, QStringLiteral("Connection not set"));
  FConnection->TraceText(SQL);
  FQuery = std::make_unique<QSqlQuery>(FConnection->EnsureConnected());
  FQuery->setForwardOnly(false);
  if (!Exec(*FQuery, SQL, Params)) {
    const QSqlError error = FQuery->lastError();
    FQuery.reset();
    FConnection->RaiseError(error, SQL);
  }
  if (!FQuery->isSelect()) {
    FQuery.reset();
    throw EFDDBEngineException(TFDErrorKind::Other, QStringLiteral("Command text does not return a result set"));
  }
  FActive = true;
  First();
}

int TFDQuery::ExecSQL() {
  Close();
  if (!FConnection) throw EFDDBEngineException(TFDErrorKind::Other, QStringLiteral("Connection not set"));
  FConnection->EnsureConnected();
  const QStringList statements = !Params.isEmpty() || FConnection->DbType() == TFDDbType::MSSQLServer
                                     ? QStringList{SQL}
                                     : SplitSqlStatements(SQL);
  int rows = 0;
  for (const QString& statement : statements) {
    FConnection->TraceText(statement);
    QSqlQuery query(FConnection->Database());
    if (!Exec(query, statement, Params)) FConnection->RaiseError(query.lastError(), statement);
    if (query.numRowsAffected() > 0) rows += query.numRowsAffected();
  }
  return rows;
}

void TFDQuery::Close() {
  FQuery.reset();
  FActive = false;
  FEof = FBof = true;
}

void TFDQuery::First() {
  RequireActive();
  FEof = !FQuery->first();
  FBof = true;
}

void TFDQuery::Last() {
  RequireActive();
  FEof = true;
  FBof = !FQuery->last();
}

void TFDQuery::Next() {
  RequireActive();
  if (FEof) return;
  FBof = false;
  if (!FQuery->next()) {
    // Stay on the last row, as a table cursor does.
    FQuery->last();
    FEof = true;
  }
}

void TFDQuery::Prior() {
  RequireActive();
  if (FBof) return;
  FEof = false;
  if (!FQuery->previous()) {
    FQuery->first();
    FBof = true;
  }
}

int TFDQuery::RecNo() const { return Active() && FQuery->at() >= 0 ? FQuery->at() + 1 : 0; }

int TFDQuery::RecordCount() {
  RequireActive();
  const int at = FQuery->at();
  int count = 0;
  if (FQuery->last()) count = FQuery->at() + 1;
  if (at >= 0) FQuery->seek(at); else FQuery->first();
  return count;
}

bool TFDQuery::Locate(int recNo) {
  RequireActive();
  if (recNo < 1 || !FQuery->seek(recNo - 1)) return false;
  FEof = FBof = false;
  return true;
}

int TFDQuery::FieldCount() const { return Active() ? FQuery->record().count() : 0; }

QString TFDQuery::FieldName(int index) const { return Active() ? FQuery->record().fieldName(index) : QString(); }

int TFDQuery::FieldIndex(const QString& name) const {
  if (!Active()) return -1;
  const QSqlRecord record = FQuery->record();
  for (int i = 0; i < record.count(); ++i)
    if (record.fieldName(i).compare(name, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

TFDFieldType TFDQuery::FieldType(int index) const {
  if (!Active()) return TFDFieldType::Unknown;
  const QSqlField field = FQuery->record().field(index);
  if (field.isAutoValue()) return TFDFieldType::AutoInc;
  switch (field.metaType().id()) {
    case QMetaType::Short: return TFDFieldType::Smallint;
    case QMetaType::UShort: return TFDFieldType::Word;
    case QMetaType::Int: case QMetaType::Long: return TFDFieldType::Integer;
    case QMetaType::UInt: case QMetaType::ULong: return TFDFieldType::LongWord;
    case QMetaType::Char: case QMetaType::SChar: return TFDFieldType::Shortint;
    case QMetaType::UChar: return TFDFieldType::Byte;
    case QMetaType::LongLong: case QMetaType::ULongLong: return TFDFieldType::Largeint;
    case QMetaType::Bool: return TFDFieldType::Boolean;
    case QMetaType::Double: return TFDFieldType::Float;
    case QMetaType::Float: return TFDFieldType::Single;
    case QMetaType::QByteArray: return TFDFieldType::Blob;
    case QMetaType::QDate: return TFDFieldType::Date;
    case QMetaType::QTime: return TFDFieldType::Time;
    case QMetaType::QDateTime: return TFDFieldType::DateTime;
    case QMetaType::QString: return field.length() > 0 && field.length() <= 8000 ? TFDFieldType::WideString : TFDFieldType::WideMemo;
    default: return TFDFieldType::Unknown;
  }
}

QVariant TFDQuery::Value(int index) const {
  if (!Active() || FQuery->at() < 0) return {};
  return FQuery->value(index);
}

QVariant TFDQuery::Value(const QString& name) const {
  const int index = FieldIndex(name);
  return index < 0 ? QVariant() : Value(index);
}

}  // namespace tables::sql
