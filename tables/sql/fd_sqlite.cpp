// SQLite statements run through SQLite's own interface (see fd_sqlite.h). The bindings and
// the values read follow Qt's SQLite driver, so that a result reads the same either way.
#include "tables/sql/fd_sqlite.h"

#include <sqlite3.h>

#include <QDateTime>
#include <QtSql/QSqlField>

namespace tables::sql {

namespace {

constexpr qsizetype kMaxStatements = 128;  // past it the kept statements start again

// The column type Qt's driver gives a declared type.
QMetaType DeclaredType(const QString& declared) {
  const QString name = declared.toLower();
  if (name == u"integer" || name == u"int") return QMetaType::fromType<int>();
  if (name == u"double" || name == u"float" || name == u"real" || name.startsWith(u"numeric"))
    return QMetaType::fromType<double>();
  if (name == u"blob") return QMetaType::fromType<QByteArray>();
  if (name == u"boolean" || name == u"bool") return QMetaType::fromType<bool>();
  return QMetaType::fromType<QString>();
}

QString Text16(const void* text) { return text ? QString(reinterpret_cast<const QChar*>(text)) : QString(); }

QVariant Value(sqlite3_stmt* statement, int column) {
  switch (sqlite3_column_type(statement, column)) {
    case SQLITE_BLOB:
      return QByteArray(static_cast<const char*>(sqlite3_column_blob(statement, column)),
                        sqlite3_column_bytes(statement, column));
    case SQLITE_INTEGER:
      return qint64(sqlite3_column_int64(statement, column));
    case SQLITE_FLOAT:
      return sqlite3_column_double(statement, column);
    case SQLITE_NULL:
      return QVariant(QMetaType::fromType<QString>());
    default: {
      // Read as stored (UTF-8) and decoded here: SQLite's own UTF-16 translation of every
      // text read costs more than the statement's search.
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
      return QString::fromUtf8(text, sqlite3_column_bytes(statement, column));
    }
  }
}

QSqlRecord Describe(sqlite3_stmt* statement, bool rowAvailable) {
  QSqlRecord record;
  const int columns = sqlite3_column_count(statement);
  for (int i = 0; i < columns; ++i) {
    const QString name = Text16(sqlite3_column_name16(statement, i)).remove(u'"');
    const QString table = Text16(sqlite3_column_table_name16(statement, i)).remove(u'"');
    const QString declared = Text16(sqlite3_column_decltype16(statement, i));
    const int stored = rowAvailable ? sqlite3_column_type(statement, i) : -1;
    QMetaType type;
    if (!declared.isEmpty()) {
      type = DeclaredType(declared);
    } else {
      switch (stored) {
        case SQLITE_INTEGER: type = QMetaType::fromType<int>(); break;
        case SQLITE_FLOAT: type = QMetaType::fromType<double>(); break;
        case SQLITE_BLOB: type = QMetaType::fromType<QByteArray>(); break;
        case SQLITE_TEXT: type = QMetaType::fromType<QString>(); break;
        default: break;
      }
    }
    QSqlField field(name, type, table);
    field.setSqlType(stored);
    record.append(field);
  }
  return record;
}

}  // namespace

void TFDSqliteStatements::Attach(sqlite3* db) {
  Clear();
  FDb = db;
}

void TFDSqliteStatements::Clear() {
  for (TStatement& statement : FStatements) sqlite3_finalize(statement.Handle);
  FStatements.clear();
  FLast = nullptr;
  FLastText.clear();
}

QSqlError TFDSqliteStatements::Error(const QString& context, int code) const {
  return QSqlError(context, FDb ? Text16(sqlite3_errmsg16(FDb)) : QString(), QSqlError::StatementError,
                   QString::number(code));
}

// Texts go to SQLite as UTF-8, the encoding its files keep, through a buffer per parameter
// kept between runs: binding UTF-16 would have SQLite translate every text it stores. SQLite
// reads the buffers (and the blobs of the values) in place, without a copy of its own: a run
// lets go of its bindings before it returns, while they still hold.
int TFDSqliteStatements::BindText(sqlite3_stmt* statement, int index, QStringView text) {
  if (FTexts.size() < static_cast<std::size_t>(index)) FTexts.resize(static_cast<std::size_t>(index));
  QByteArray& buffer = FTexts[static_cast<std::size_t>(index - 1)];
  const qsizetype room = FEncoder.requiredSpace(text.size());
  if (buffer.size() < room) buffer.resize(room);
  const char* end = FEncoder.appendToBuffer(buffer.data(), text);
  return sqlite3_bind_text(statement, index, buffer.constData(), int(end - buffer.constData()), SQLITE_STATIC);
}

int TFDSqliteStatements::Bind(sqlite3_stmt* statement, int index, const QVariant& value) {
  if (value.isNull()) return sqlite3_bind_null(statement, index);
  switch (value.userType()) {
    case QMetaType::QByteArray: {
      const QByteArray* bytes = static_cast<const QByteArray*>(value.constData());
      return sqlite3_bind_blob(statement, index, bytes->constData(), int(bytes->size()), SQLITE_STATIC);
    }
    case QMetaType::Int:
      return sqlite3_bind_int(statement, index, *static_cast<const int*>(value.constData()));
    case QMetaType::Bool:
      return sqlite3_bind_int(statement, index, value.toInt());
    case QMetaType::Double:
      return sqlite3_bind_double(statement, index, *static_cast<const double*>(value.constData()));
    case QMetaType::LongLong:
      return sqlite3_bind_int64(statement, index, *static_cast<const qlonglong*>(value.constData()));
    case QMetaType::UInt:
      return sqlite3_bind_int64(statement, index, value.toLongLong());
    case QMetaType::QDateTime:
      return BindText(statement, index, value.toDateTime().toString(Qt::ISODateWithMs));
    case QMetaType::QTime:
      return BindText(statement, index, value.toTime().toString(u"hh:mm:ss.zzz"));
    case QMetaType::QString:
      return BindText(statement, index, *static_cast<const QString*>(value.constData()));
    default:
      return BindText(statement, index, value.toString());
  }
}

TFDSqliteStatements::TStatement* TFDSqliteStatements::Prepared(const QString& text, QSqlError& error) {
  // The same text as last time (a table's appends share one): found without hashing it.
  if (FLast && text.constData() == FLastText.constData() && text.size() == FLastText.size()) return FLast;
  FLast = nullptr;
  const auto found = FStatements.find(text);
  if (found != FStatements.end()) {
    FLastText = text;
    return FLast = &*found;
  }
  if (FStatements.size() >= kMaxStatements) Clear();
  TStatement statement;
  const int code = sqlite3_prepare16_v2(FDb, text.utf16(), int((text.size() + 1) * sizeof(QChar)), &statement.Handle,
                                        nullptr);
  if (code != SQLITE_OK || !statement.Handle) {
    error = Error(QStringLiteral("Unable to execute statement"), code);
    sqlite3_finalize(statement.Handle);
    return nullptr;
  }
  FLastText = text;
  return FLast = &*FStatements.insert(text, statement);
}

bool TFDSqliteStatements::Run(const QString& text, const QVariantList& values, std::vector<QVariantList>* rows,
                              QSqlRecord* record, QVariant* insertedId, QSqlError& error) {
  TStatement* statement = FDb ? Prepared(text, error) : nullptr;
  if (!statement) {
    if (!FDb) error = QSqlError(QStringLiteral("Driver not loaded"), {}, QSqlError::ConnectionError);
    return false;
  }
  sqlite3_stmt* handle = statement->Handle;
  sqlite3_reset(handle);
  // The values are bound in place: however the run ends, the statement lets go of them, so
  // that none is read once it has changed, nor kept for a run that binds fewer.
  struct TUnbind {
    sqlite3_stmt* Handle;
    ~TUnbind() { sqlite3_clear_bindings(Handle); }
  } unbind{handle};
  for (int i = 0; i < values.size(); ++i) {
    const int code = Bind(handle, i + 1, values[i]);
    if (code != SQLITE_OK) {
      error = Error(QStringLiteral("Unable to bind parameters"), code);
      sqlite3_reset(handle);
      return false;
    }
  }
  const int columns = sqlite3_column_count(handle);
  int code = sqlite3_step(handle);
  if (record) {
    // The columns are told once per statement (a change of the schema changes their count).
    if (!statement->Described || statement->Record.count() != columns) {
      statement->Record = Describe(handle, code == SQLITE_ROW);
      statement->Described = true;
    }
    *record = statement->Record;
  }
  while (code == SQLITE_ROW) {
    if (rows) {
      QVariantList row;
      row.reserve(columns);
      for (int i = 0; i < columns; ++i) row.append(Value(handle, i));
      rows->push_back(std::move(row));
    }
    code = sqlite3_step(handle);
  }
  if (code != SQLITE_DONE) {
    error = Error(QStringLiteral("Unable to fetch row"), code);
    sqlite3_reset(handle);
    return false;
  }
  if (insertedId) *insertedId = qint64(sqlite3_last_insert_rowid(FDb));
  // Reset at once: a statement kept must hold no lock between its runs.
  sqlite3_reset(handle);
  return true;
}

}  // namespace tables::sql
