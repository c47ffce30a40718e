// Queries and cursors over QSqlQuery.
#include "tables/sql/fd_query.h"

#include "common/text/text_routines.h"
#include "tables/sql/fd_connection.h"
#include "tables/sql/fd_sql_text.h"

#include <QtSql/QSqlError>
#include <QtSql/QSqlField>
#include <QtSql/QSqlRecord>

#include <utility>

namespace tables::sql {

namespace {

// Only statements that change rows have a count of them (Firebird's driver complains when
// asked after any other statement).
bool ChangesRows(const QString& statement) {
  const QString head = statement.trimmed().left(8).toUpper();
  for (const char* word : {"INSERT", "UPDATE", "DELETE", "REPLACE", "MERGE"})
    if (head.startsWith(QLatin1String(word))) return true;
  return false;
}

}  // namespace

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
  // A result read whole at once runs on the statement the connection keeps prepared for
  // its text (through the database's own interface where it has one): a seek prepares its
  // statement once per table and tag.
  FConnection->EnsureOpen();
  if (!ForwardOnly && (OpenNative() || FConnection->ReusesPrepared())) {
    if (!FActive) OpenPrepared();
    return;
  }
  FConnection->TraceText(SQL);
  FQuery = std::make_unique<QSqlQuery>(FConnection->EnsureConnected());
  FQuery->setForwardOnly(true);
  if (!Exec(*FQuery, SQL, Params)) {
    const QSqlError error = FQuery->lastError();
    FQuery.reset();
    FConnection->RaiseError(error, SQL);
  }
  if (!FQuery->isSelect()) {
    FQuery.reset();
    throw EFDDBEngineException(TFDErrorKind::Other, QStringLiteral("Command text does not return a result set"));
  }
  FRecord = FQuery->record();
  TakeNames();
  if (!ForwardOnly) {
    const int columns = FRecord.count();
    while (FQuery->next()) {
      QVariantList row;
      row.reserve(columns);
      for (int i = 0; i < columns; ++i) row.append(FQuery->value(i));
      FRows.push_back(std::move(row));
    }
    // A fetch that broke off (a dropped connection) is an error, not a short result.
    const QSqlError error = FQuery->lastError();
    FQuery.reset();
    if (error.isValid()) {
      FRows.clear();
      FRecord = QSqlRecord();
      FConnection->RaiseError(error, SQL);
    }
  }
  if (ForwardOnly) {
    const bool any = FetchNext();
    FActive = true;
    FEof = !any;
    FBof = true;
    FPos = any ? 0 : -1;
  } else {
    FActive = true;
    First();
  }
}

bool TFDQuery::OpenNative() {
  bool native = false;
  try {
    native = FConnection->RunNative(SQL, Params, &FRows, &FRecord, nullptr);
  } catch (...) {
    FRows.clear();
    FRecord = QSqlRecord();
    throw;
  }
  if (!native) return false;
  if (FRecord.isEmpty())
    throw EFDDBEngineException(TFDErrorKind::Other, QStringLiteral("Command text does not return a result set"));
  if (SQL != FNamesSQL || FRecord.count() != FNames.size()) TakeNames();
  FActive = true;
  First();
  return true;
}

void TFDQuery::OpenPrepared() {
  QSqlQuery& query = FConnection->Prepared(SQL);
  FConnection->TraceText(SQL);
  for (int i = 0; i < Params.size(); ++i) query.bindValue(i, Params[i]);
  if (!query.exec()) {
    const QSqlError error = query.lastError();
    FConnection->ClearPrepared();
    FConnection->RaiseError(error, SQL);
  }
  if (!query.isSelect()) {
    query.finish();
    throw EFDDBEngineException(TFDErrorKind::Other, QStringLiteral("Command text does not return a result set"));
  }
  FRecord = FConnection->PreparedRecord(SQL);
  // The same statement gives the same columns: their names are taken once, not at every
  // seek (a column added meanwhile changes the count).
  if (SQL != FNamesSQL || FRecord.count() != FNames.size()) TakeNames();
  const int columns = FRecord.count();
  while (query.next()) {
    QVariantList row;
    row.reserve(columns);
    for (int i = 0; i < columns; ++i) row.append(query.value(i));
    FRows.push_back(std::move(row));
  }
  // A fetch that broke off (a dropped connection) is an error, not a short result.
  const QSqlError error = query.lastError();
  query.finish();
  if (error.isValid()) {
    FRows.clear();
    FRecord = QSqlRecord();
    FConnection->ClearPrepared();
    FConnection->RaiseError(error, SQL);
  }
  FActive = true;
  First();
}

bool TFDQuery::FetchNext() {
  if (!FQuery) return false;
  if (!FQuery->next()) {
    const QSqlError error = FQuery->lastError();
    FQuery.reset();
    if (error.isValid()) FConnection->RaiseError(error, SQL);
    return false;
  }
  QVariantList row;
  for (int i = 0; i < FRecord.count(); ++i) row.append(FQuery->value(i));
  FRows.assign(1, std::move(row));
  ++FFetched;
  return true;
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
    if (IsSchemaStatement(statement)) FConnection->ClearPrepared();
    FConnection->TraceText(statement);
    QSqlQuery query(FConnection->Database());
    if (!Exec(query, statement, Params)) FConnection->RaiseError(query.lastError(), statement);
    if (ChangesRows(statement) && query.numRowsAffected() > 0) rows += query.numRowsAffected();
  }
  return rows;
}

void TFDQuery::TakeNames() {
  FNames.clear();
  for (int i = 0; i < FRecord.count(); ++i) FNames.append(FRecord.fieldName(i));
  FNamesSQL = SQL;
  FRecNoIndex = NameIndex(u"RECNO");
  FDeletedIndex = NameIndex(u"DELETED");
  FLockedIndex = NameIndex(u"LOCKED");
}

void TFDQuery::Close() {
  FQuery.reset();
  FRecord = QSqlRecord();
  FRows.clear();
  ForgetWrittenRows();
  FPos = -1;
  FFetched = 0;
  FActive = false;
  FEof = FBof = true;
}

void TFDQuery::First() {
  RequireActive();
  FBof = true;
  if (ForwardOnly) {
    // No going back: only a query still on its first row stands there.
    FEof = FPos < 0;
    return;
  }
  FEof = FRows.empty();
  FPos = FRows.empty() ? -1 : 0;
}

void TFDQuery::Last() {
  RequireActive();
  FEof = true;
  if (ForwardOnly) {
    while (FPos >= 0 && FetchNext()) {
    }
    FBof = FPos < 0;
    return;
  }
  FBof = FRows.empty();
  FPos = static_cast<int>(FRows.size()) - 1;
}

void TFDQuery::Next() {
  RequireActive();
  if (FEof) return;
  FBof = false;
  if (ForwardOnly) {
    // The last row stays current, as a table cursor does.
    if (!FetchNext()) FEof = true;
    return;
  }
  if (FPos + 1 < static_cast<int>(FRows.size()))
    ++FPos;
  else
    FEof = true;
}

void TFDQuery::Prior() {
  RequireActive();
  if (FBof) return;
  FEof = false;
  if (ForwardOnly || FPos <= 0) {
    FBof = true;
    return;
  }
  --FPos;
}

int TFDQuery::RecNo() const {
  if (!Active() || FPos < 0) return 0;
  return ForwardOnly ? FFetched : FPos + 1;
}

int TFDQuery::RecordCount() {
  RequireActive();
  return ForwardOnly ? FFetched : static_cast<int>(FRows.size());
}

bool TFDQuery::Locate(int recNo) {
  RequireActive();
  if (ForwardOnly) {
    if (recNo < FFetched || FPos < 0) return false;
    while (FFetched < recNo)
      if (!FetchNext()) {
        FEof = true;
        return false;
      }
  } else {
    if (recNo < 1 || recNo > static_cast<int>(FRows.size())) return false;
    FPos = recNo - 1;
  }
  FEof = FBof = false;
  return true;
}

int TFDQuery::FieldCount() const { return Active() ? FRecord.count() : 0; }

QString TFDQuery::FieldName(int index) const { return Active() ? FNames.value(index) : QString(); }

int TFDQuery::FieldIndex(const QString& name) const { return Active() ? NameIndex(name) : -1; }

int TFDQuery::NameIndex(QStringView name) const {
  for (int i = 0; i < FNames.size(); ++i)
    if (qn::SameTextIgnoringCase(FNames[i], name)) return i;
  return -1;
}

TFDFieldType TFDQuery::FieldType(int index) const {
  if (!Active()) return TFDFieldType::Unknown;
  const QSqlField field = FRecord.field(index);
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
  if (!Active() || FPos < 0 || index < 0 || index >= FRecord.count()) return {};
  return Row(static_cast<size_t>(FPos)).at(index);
}

QVariant TFDQuery::Value(const QString& name) const {
  const int index = FieldIndex(name);
  return index < 0 ? QVariant() : Value(index);
}

QVariant TFDQuery::ValueAt(int recNo, int index) const {
  if (!Active() || ForwardOnly || recNo < 1 || recNo > static_cast<int>(FRows.size()) || index < 0 ||
      index >= FRecord.count())
    return {};
  const auto at = static_cast<size_t>(recNo - 1);
  // A search by key reads the kept key, not the whole record.
  if (index == FWrittenKeyColumn && LetGo(at)) return FWrittenKeys[at - FWrittenFrom];
  return Row(at).at(index);
}

void TFDQuery::SetValue(int index, const QVariant& value) {
  if (!Active() || FPos < 0 || index < 0 || index >= FRecord.count()) return;
  // A row changed in memory only keeps the change: it is never let go.
  if (FPos == FWrittenLast) FWrittenLast = -1;
  Row(static_cast<size_t>(FPos))[index] = value;
}

void TFDQuery::AppendRow(QVariantList values) {
  RequireActive();
  if (ForwardOnly) return;
  values.resize(FRecord.count());
  FRows.push_back(std::move(values));
  if (!FWrittenKeys.empty()) FWrittenKeys.push_back(0);
  FPos = static_cast<int>(FRows.size()) - 1;
  FEof = FBof = false;
}

void TFDQuery::AppendWrittenRow(QVariantList values, int keyColumn) {
  RequireActive();
  if (ForwardOnly) return;
  const qint64 key = keyColumn >= 0 && keyColumn < values.size() ? WholeNumberOf(values.at(keyColumn)) : 0;
  if (!RowReader || keyColumn < 0 || keyColumn >= FRecord.count() || key == 0 ||
      (FWrittenKeyColumn >= 0 && keyColumn != FWrittenKeyColumn)) {
    AppendRow(std::move(values));
    return;
  }
  // The last written row keeps only its key now that a newer one takes its place; its
  // storage is kept for the next row.
  if (FWrittenLast >= 0) {
    FSpareRow = std::move(FRows[static_cast<size_t>(FWrittenLast)]);
    FRows[static_cast<size_t>(FWrittenLast)] = QVariantList();
    FSpareRow.clear();
  }
  if (FWrittenKeys.empty()) FWrittenFrom = FRows.size();
  FWrittenKeyColumn = keyColumn;
  AppendRow(std::move(values));
  if (FWrittenKeys.size() < FRows.size() - FWrittenFrom)
    FWrittenKeys.push_back(key);
  else
    FWrittenKeys.back() = key;
  FWrittenLast = FPos;
}

bool TFDQuery::LetGo(std::size_t index) const {
  return index >= FWrittenFrom && index - FWrittenFrom < FWrittenKeys.size() && FWrittenKeys[index - FWrittenFrom] != 0 &&
         FRows[index].isEmpty();
}

QVariantList& TFDQuery::Row(std::size_t index) const {
  QVariantList& row = FRows[index];
  if (!LetGo(index)) return row;
  const qint64 key = FWrittenKeys[index - FWrittenFrom];
  QVariantList read;
  // A record removed meanwhile (by another connection) shows its key and empty values.
  if (!RowReader(key, read) || read.size() != FRecord.count()) {
    read = QVariantList(FRecord.count());
    read[FWrittenKeyColumn] = key;
  }
  row = std::move(read);
  return row;
}

QVariantList TFDQuery::SpareRow() { return std::exchange(FSpareRow, QVariantList()); }

void TFDQuery::ForgetWrittenRows() {
  FSpareRow = QVariantList();
  FWrittenKeys.clear();
  FWrittenKeys.shrink_to_fit();
  FWrittenFrom = 0;
  FWrittenKeyColumn = -1;
  FWrittenLast = -1;
}

}  // namespace tables::sql
