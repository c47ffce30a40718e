// The SQL back end's connection over Qt SQL.
#include "tables/sql/fd_connection.h"

#include "tables/sql/fd_firebird.h"
#include "tables/sql/fd_sql_text.h"
#include "tables/sql/sql_dialect.h"

#include <QAtomicInteger>
#include <QFileInfo>
#include <QtSql/QSqlDriver>
#include <QtSql/QSqlError>
#include <QtSql/QSqlQuery>
#include <QtSql/QSqlRecord>

#include <algorithm>

namespace tables::sql {

namespace {

const QString kDriverID = QStringLiteral("DriverID");

bool SameName(const QString& line, const QString& name) {
  return line.size() > name.size() && line.at(name.size()) == u'=' && line.startsWith(name, Qt::CaseInsensitive);
}

bool Contains(const QString& text, std::initializer_list<const char*> parts) {
  for (const char* part : parts)
    if (text.contains(QLatin1String(part), Qt::CaseInsensitive)) return true;
  return false;
}

TFDErrorKind KindOf(TFDDbType type, const QSqlError& error) {
  const QString code = error.nativeErrorCode();
  const QString text = error.text();
  switch (type) {
    case TFDDbType::MySQL: {
      const int number = code.toInt();
      if (number == 1045 || number == 1044 || number == 1698) return TFDErrorKind::UserPwdInvalid;
      if (number == 2002 || number == 2003 || number == 2005 || number == 2006 || number == 2013 || number == 2055)
        return TFDErrorKind::ServerGone;
      if (number == 1049) return TFDErrorKind::NotFound;
      return TFDErrorKind::Other;
    }
    case TFDDbType::Firebird:
      // Qt's driver reports only the SQL code, which is the same for all of these.
      if (Contains(text, {"user name and password are not defined"})) return TFDErrorKind::UserPwdInvalid;
      if (Contains(text, {"connection shutdown", "connection lost", "unable to complete network request",
                          "error reading data from the connection", "error writing data to the connection",
                          "connection rejected", "database shutdown"}))
        return TFDErrorKind::ServerGone;
      if (Contains(text, {"I/O error during"})) return TFDErrorKind::NotFound;
      return TFDErrorKind::Other;
    case TFDDbType::MSSQLServer:
      if (Contains(text, {"28000", "Login failed"})) return TFDErrorKind::UserPwdInvalid;
      if (Contains(text, {"08001", "08S01", "Communication link failure", "TCP Provider"})) return TFDErrorKind::ServerGone;
      return TFDErrorKind::Other;
    case TFDDbType::SQLite:
      if (Contains(text, {"unable to open database"})) return TFDErrorKind::NotFound;
      return TFDErrorKind::Other;
    case TFDDbType::Unknown:
      break;
  }
  return TFDErrorKind::Other;
}

}  // namespace

TFDDbType FDDbTypeOf(const QString& serverType) {
  if (serverType == u"SQLITE") return TFDDbType::SQLite;
  if (serverType == u"MYSQL") return TFDDbType::MySQL;
  if (serverType == u"FIREBIRD") return TFDDbType::Firebird;
  if (serverType == u"MSSQLSERVER") return TFDDbType::MSSQLServer;
  return TFDDbType::Unknown;
}

QString FDDriverId(TFDDbType type) {
  switch (type) {
    case TFDDbType::SQLite: return QStringLiteral("SQLite");
    case TFDDbType::MySQL: return QStringLiteral("MySQL");
    case TFDDbType::Firebird: return QStringLiteral("FB");
    case TFDDbType::MSSQLServer: return QStringLiteral("MSSQL");
    case TFDDbType::Unknown: break;
  }
  return {};
}

TFDDbType FDDbTypeOfDriverId(const QString& driverId) {
  for (TFDDbType type : {TFDDbType::SQLite, TFDDbType::MySQL, TFDDbType::Firebird, TFDDbType::MSSQLServer})
    if (driverId.compare(FDDriverId(type), Qt::CaseInsensitive) == 0) return type;
  return TFDDbType::Unknown;
}

QString FDQtDriver(TFDDbType type) {
  switch (type) {
    case TFDDbType::SQLite: return QStringLiteral("QSQLITE");
    case TFDDbType::MySQL: return QStringLiteral("QMYSQL");
    case TFDDbType::Firebird: return QStringLiteral("QIBASE");
    case TFDDbType::MSSQLServer: return QStringLiteral("QODBC");
    case TFDDbType::Unknown: break;
  }
  return {};
}

// ---- TFDParams ----

int TFDParams::IndexOf(const QString& name) const {
  for (int i = 0; i < FLines.size(); ++i)
    if (SameName(FLines[i], name)) return i;
  return -1;
}

QString TFDParams::Value(const QString& name) const {
  const int i = IndexOf(name);
  return i < 0 ? QString() : FLines[i].mid(name.size() + 1);
}

QStringList TFDParams::Values(const QString& name) const {
  QStringList values;
  for (const QString& line : FLines)
    if (SameName(line, name)) values.append(line.mid(name.size() + 1));
  return values;
}

void TFDParams::SetValue(const QString& name, const QString& value) {
  const int i = IndexOf(name);
  if (i < 0)
    Add(name, value);
  else
    FLines[i] = name + u'=' + value;
}

void TFDParams::Remove(const QString& name) {
  for (int i = FLines.size() - 1; i >= 0; --i)
    if (SameName(FLines[i], name)) FLines.removeAt(i);
}

QString TFDParams::TraceText() const {
  QStringList lines;
  for (const QString& line : FLines)
    lines.append(SameName(line, QStringLiteral("Password")) ? QStringLiteral("Password=*****") : line);
  return lines.join(u"; ");
}

// ---- TFDConnection ----

TFDConnection::TFDConnection() {
  static QAtomicInteger<quint64> counter;
  FQtName = QStringLiteral("qn_fd_%1").arg(counter.fetchAndAddRelaxed(1) + 1);
}

TFDConnection::~TFDConnection() {
  // The prepared statements go first, while their connection is still open. (No copy of
  // the Qt connection is kept here: one alive at process exit would close a database after
  // its client library ended.)
  ClearPrepared();
  if (QSqlDatabase::contains(FQtName)) {
    Close();
    QSqlDatabase::removeDatabase(FQtName);
  }
}

QSqlDatabase TFDConnection::Database() const {
  return QSqlDatabase::contains(FQtName) ? QSqlDatabase::database(FQtName, false) : QSqlDatabase();
}

namespace {
// More distinct statements than a connection's tables and tags use: past it the cache
// starts again rather than grow without end.
constexpr qsizetype kMaxPrepared = 128;
}  // namespace

bool IsSchemaStatement(const QString& statement) {
  const QString head = statement.trimmed().left(10).toUpper();
  for (const char* word : {"CREATE", "DROP", "ALTER", "RECREATE", "TRUNCATE"})
    if (head.startsWith(QLatin1String(word))) return true;
  return false;
}

QSqlQuery& TFDConnection::Prepared(const QString& text) {
  const auto found = FPrepared.constFind(text);
  if (found != FPrepared.constEnd()) return *found->Query;
  QSqlDatabase db = EnsureConnected();
  if (FPrepared.size() >= kMaxPrepared) FPrepared.clear();
  auto query = std::make_shared<QSqlQuery>(db);
  query->setForwardOnly(true);
  if (!query->prepare(text)) RaiseError(query->lastError(), text);
  FPrepared.insert(text, TPrepared{query, {}, false});
  return *query;
}

const QSqlRecord& TFDConnection::PreparedRecord(const QString& text) {
  static const QSqlRecord none;
  const auto found = FPrepared.find(text);
  if (found == FPrepared.end()) return none;
  if (!found->Described) {
    found->Record = found->Query->record();
    found->Described = true;
  }
  return found->Record;
}

void TFDConnection::ClearPrepared() {
  FPrepared.clear();
  FSqlite.Clear();
  FFirebird.Clear();
}

bool TFDConnection::RunNative(const QString& text, const QVariantList& values, std::vector<QVariantList>* rows,
                              QSqlRecord* record, QVariant* insertedId) {
  EnsureOpen();
  QSqlError error;
  if (FFirebird.Attached()) {
    if (FInTransaction || !rows || !record) return false;
    const TFBStatements::TResult result = FFirebird.Select(text, values, *rows, *record, error);
    // A statement declined is traced where Qt's driver runs it.
    if (result == TFBStatements::TResult::Declined) return false;
    TraceText(text);
    if (result == TFBStatements::TResult::Failed) RaiseError(error, text);
    return true;
  }
  if (!FSqlite.Attached()) return false;
  TraceText(text);
  if (!FSqlite.Run(text, values, rows, record, insertedId, error)) RaiseError(error, text);
  return true;
}

QVariant TFDConnection::RunPrepared(const QString& text, const QVariantList& values, bool scalar, QVariant* insertedId) {
  EnsureOpen();
  if (FSqlite.Attached()) {
    std::vector<QVariantList> rows;
    RunNative(text, values, scalar ? &rows : nullptr, nullptr, insertedId);
    return !rows.empty() && !rows.front().isEmpty() ? rows.front().front() : QVariant();
  }
  if (scalar) {
    std::vector<QVariantList> rows;
    QSqlRecord record;
    if (RunNative(text, values, &rows, &record, nullptr)) {
      if (insertedId) *insertedId = QVariant();
      return !rows.empty() && !rows.front().isEmpty() ? rows.front().front() : QVariant();
    }
  }
  if (!ReusesPrepared()) {
    QSqlQuery query = Run(text, values, true);
    const QVariant result = scalar && query.next() ? query.value(0) : QVariant();
    if (insertedId) *insertedId = QVariant();
    return result;
  }
  QSqlQuery& query = Prepared(text);
  TraceText(text);
  for (int i = 0; i < values.size(); ++i) query.bindValue(i, values[i]);
  if (!query.exec()) {
    const QSqlError error = query.lastError();
    // A statement that failed (a lost connection, a table gone) is prepared afresh next time.
    FPrepared.remove(text);
    RaiseError(error, text);
  }
  QVariant result;
  if (scalar && query.next()) result = query.value(0);
  if (insertedId) *insertedId = query.lastInsertId();
  query.finish();
  return result;
}

bool TFDConnection::Connected() const { return FDriver && FDriver->isOpen() && !FDriver->isOpenError(); }

QSqlDatabase TFDConnection::EnsureConnected() {
  if (!Connected()) Open();
  return Database();
}

void TFDConnection::SetConnected(bool value) {
  if (value == Connected()) return;
  if (value)
    Open();
  else
    Close();
}

void TFDConnection::TraceText(const QString& text) const {
  if (Monitor) Monitor->Trace(text);
}

void TFDConnection::RaiseError(const QSqlError& error, const QString& context) const {
  const TFDDbType type = DbType();
  QString message = error.databaseText().trimmed();
  if (message.isEmpty()) message = error.driverText().trimmed();
  if (message.isEmpty()) message = context;
  TraceText(QStringLiteral("Error (%1): %2").arg(context, message));
  const TFDErrorKind kind = KindOf(type, error);
  // The server of an attachment ended from outside may never answer again: what is kept on
  // it is let go of without asking it, and the attachment's connection is closed here.
  if (kind == TFDErrorKind::ServerGone) FFirebird.Abandon(error);
  if (type == TFDDbType::SQLite) throw ESQLiteNativeException(kind, message, error.nativeErrorCode());
  throw EFDDBEngineException(kind, message, error.nativeErrorCode());
}

QString TFDConnection::OdbcConnectionString() const {
  if (DbType() != TFDDbType::MSSQLServer) return {};
  qn::TSqlServerLogin login;
  login.Server = Params.Value(QStringLiteral("Server"));
  login.Port = Params.Value(QStringLiteral("Port"));
  const bool osAuthent = Params.Value(QStringLiteral("OSAuthent")).compare(u"Yes", Qt::CaseInsensitive) == 0;
  if (!osAuthent) {
    login.UserName = Params.Value(QStringLiteral("User_Name"));
    login.Password = Params.Value(QStringLiteral("Password"));
  }
  login.DatabaseName = Params.Value(QStringLiteral("Database"));
  return qn::OdbcConnectionString(login);
}

void TFDConnection::Open() {
  const TFDDbType type = DbType();
  if (type == TFDDbType::Unknown)
    throw EFDDBEngineException(TFDErrorKind::Other, QStringLiteral("Unknown driver ID [%1]").arg(Params.Value(kDriverID)));
  ClearPrepared();
  FReusePrepared = type != TFDDbType::Firebird;
  QSqlDatabase db = Database();
  if (!db.isValid()) db = QSqlDatabase::addDatabase(FDQtDriver(type), FQtName);
  if (!db.isValid() || !db.driver() || db.driverName() != FDQtDriver(type))
    throw EFDDBEngineException(TFDErrorKind::Other, QStringLiteral("Driver %1 not available").arg(FDQtDriver(type)));

  const QString server = Params.Value(QStringLiteral("Server"));
  const QString port = Params.Value(QStringLiteral("Port"));
  const QString user = Params.Value(QStringLiteral("User_Name"));
  const QString password = Params.Value(QStringLiteral("Password"));
  const QString database = Params.Value(QStringLiteral("Database"));
  const QString openMode = Params.Value(QStringLiteral("OpenMode"));
  const bool mayCreate = openMode.startsWith(u"Create", Qt::CaseInsensitive) ||
                         openMode.compare(u"OpenOrCreate", Qt::CaseInsensitive) == 0;
  TraceText(QStringLiteral("Connect: ") + Params.TraceText());

  db.setHostName({});
  db.setPort(-1);
  db.setUserName({});
  db.setPassword({});
  db.setConnectOptions({});
  switch (type) {
    case TFDDbType::SQLite: {
      if (!mayCreate && !database.isEmpty() && !QFileInfo::exists(database))
        throw ESQLiteNativeException(TFDErrorKind::NotFound, QStringLiteral("unable to open database file"), QStringLiteral("14"));
      db.setDatabaseName(database);
      QStringList options;
      const QString busy = Params.Value(QStringLiteral("BusyTimeout"));
      options << QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(LockWait ? (busy.isEmpty() ? QString::number(kFDSQLiteBusyTimeoutMs) : busy) : QStringLiteral("0"));
      if (Params.Value(QStringLiteral("SharedCache")).compare(u"True", Qt::CaseInsensitive) == 0)
        options << QStringLiteral("QSQLITE_ENABLE_SHARED_CACHE");
      db.setConnectOptions(options.join(u';'));
      break;
    }
    case TFDDbType::MySQL: {
      // "localhost" makes the client library take its Unix socket; the server's port is
      // reached over TCP, as the connection data mean it.
      db.setHostName(server.compare(u"localhost", Qt::CaseInsensitive) == 0 && !port.isEmpty() ? QStringLiteral("127.0.0.1") : server);
      if (!port.isEmpty()) db.setPort(port.toInt());
      db.setUserName(user);
      db.setPassword(password);
      db.setDatabaseName(database);
      db.setConnectOptions(QStringLiteral("MYSQL_OPT_CONNECT_TIMEOUT=%1").arg(kFDLoginTimeoutSeconds));
      break;
    }
    case TFDDbType::Firebird: {
      // Qt's driver only attaches: a missing database is created first through the client
      // library, which also tells a refused login from a missing database, within the
      // login time-out.
      if (FBClientAvailable() && !database.isEmpty())
        FBEnsureDatabase({server, port, database, user, password, kFDLoginTimeoutSeconds}, mayCreate);
      db.setHostName(server);
      if (!port.isEmpty()) db.setPort(port.toInt());
      db.setUserName(user);
      db.setPassword(password);
      db.setDatabaseName(database);
      db.setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=UTF8"));
      break;
    }
    case TFDDbType::MSSQLServer: {
      // User and password travel inside the connection text, escaped: Qt's driver would
      // append them unescaped.
      db.setDatabaseName(OdbcConnectionString());
      db.setConnectOptions(qn::OdbcConnectOptions());
      break;
    }
    case TFDDbType::Unknown:
      break;
  }
  const bool opened = db.open();
  // The password stays in the parameters only.
  db.setPassword({});
  if (type == TFDDbType::MSSQLServer) db.setDatabaseName({});
  if (!opened) RaiseError(db.lastError(), QStringLiteral("connect"));

  if (type == TFDDbType::SQLite) {
    // The page cache holds 10,000 pages unless the parameters say otherwise (the
    // connection layer's default `CacheSize`): with SQLite's own 2 MB, inserts into a
    // large index write out and read back pages at every record.
    static const struct {
      const char *Param, *Pragma, *Default;
    } pragmas[] = {{"Synchronous", "synchronous", ""},
                   {"LockingMode", "locking_mode", ""},
                   {"JournalMode", "journal_mode", ""},
                   {"CacheSize", "cache_size", "10000"}};
    QStringList statements;
    if (openMode.compare(u"CreateUTF8", Qt::CaseInsensitive) == 0) statements << QStringLiteral("PRAGMA encoding = 'UTF-8'");
    for (const auto& [param, pragma, fallback] : pragmas) {
      QString value = Params.Value(QLatin1String(param));
      if (value.isEmpty()) value = QLatin1String(fallback);
      // Only words reach the pragma text.
      if (!value.isEmpty() && std::all_of(value.begin(), value.end(), [](QChar c) { return c.isLetterOrNumber(); }))
        statements << QStringLiteral("PRAGMA %1 = %2").arg(QLatin1String(pragma), value.toUpper());
    }
    for (const QString& statement : statements) {
      QSqlQuery query(db);
      if (!query.exec(statement)) {
        const QSqlError error = query.lastError();
        query = QSqlQuery();
        db.close();
        RaiseError(error, statement);
      }
    }
    // The hot statements run through SQLite itself, on this very connection.
    const QVariant handle = db.driver()->handle();
    if (handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0)
      FSqlite.Attach(*static_cast<sqlite3* const*>(handle.constData()));
  }
  if (type == TFDDbType::Firebird) FFirebird.Attach(db.driver()->handle());
  FDriver = db.driver();
  TraceText(QStringLiteral("Connected"));
}

void TFDConnection::Close() {
  ClearPrepared();
  FSqlite.Attach(nullptr);
  FFirebird.Attach(QVariant());
  FDriver = nullptr;
  QSqlDatabase db = Database();
  if (db.isOpen()) {
    // Ending the transaction first: the database undoes it anyway when the session ends,
    // and Qt's Firebird driver keeps a stale transaction handle otherwise, which fails every
    // statement after the next connect.
    if (FInTransaction) db.rollback();
    db.close();
    TraceText(QStringLiteral("Disconnected"));
  }
  FInTransaction = false;
}

void TFDConnection::ExecSQL(const QString& text, const QVariantList& values) {
  if (values.isEmpty()) {
    Run(text, values, false);
    return;
  }
  RunPrepared(text, values, false);
}

QVariant TFDConnection::ExecSQLScalar(const QString& text, const QVariantList& values) {
  if (!values.isEmpty()) return RunPrepared(text, values, true);
  QSqlQuery query = Run(text, values, true);
  return query.next() ? query.value(0) : QVariant();
}

void TFDConnection::ExecSQL(const qn::TSqlStatement& statement) {
  if (statement.Values.isEmpty())
    ExecSQL(statement.Text);
  else
    ExecSQL(statement.Text, statement.Values);
}

QVariant TFDConnection::ExecSQLScalar(const qn::TSqlStatement& statement) {
  return ExecSQLScalar(statement.Text, statement.Values);
}

QSqlQuery TFDConnection::Run(const QString& text, const QVariantList& values, bool forwardOnly) {
  QSqlDatabase db = EnsureConnected();
  TraceText(text);
  QSqlQuery query(db);
  query.setForwardOnly(forwardOnly);
  if (!Exec(query, text, values)) RaiseError(query.lastError(), text);
  return query;
}

void TFDConnection::ExecSQL(const QString& text) {
  QSqlDatabase db = EnsureConnected();
  // Qt's drivers run one statement per call; a text that holds several runs them in order
  // (SQL Server takes the whole batch itself).
  const QStringList statements =
      DbType() == TFDDbType::MSSQLServer ? QStringList{text} : SplitSqlStatements(text);
  for (const QString& statement : statements) {
    if (IsSchemaStatement(statement)) ClearPrepared();
    TraceText(statement);
    QSqlQuery query(db);
    if (!query.exec(statement)) RaiseError(query.lastError(), statement);
  }
}

QVariant TFDConnection::ExecSQLScalar(const QString& text) {
  QSqlDatabase db = EnsureConnected();
  TraceText(text);
  QSqlQuery query(db);
  query.setForwardOnly(true);
  if (!query.exec(text)) RaiseError(query.lastError(), text);
  return query.next() ? query.value(0) : QVariant();
}

void TFDConnection::ExecSchema(const QStringList& statements) {
  if (statements.isEmpty()) return;
  ClearPrepared();
  QSqlDatabase db = EnsureConnected();
  if (DbType() == TFDDbType::Firebird && !FInTransaction) {
    for (const QString& statement : statements) TraceText(statement);
    FBExecuteSchema(db.driver()->handle(), statements);
    return;
  }
  if (statements.size() == 1) {
    ExecSQL(statements.front());
    return;
  }
  RunAsUnit([&] {
    for (const QString& statement : statements) ExecSQL(statement);
  });
}

QStringList TFDConnection::GetTableNames(const QString& catalog) {
  QSqlDatabase db = EnsureConnected();
  QStringList names;
  if (DbType() == TFDDbType::MySQL && !catalog.isEmpty()) {
    QSqlQuery query(db);
    query.setForwardOnly(true);
    query.prepare(QStringLiteral("SELECT TABLE_NAME FROM information_schema.TABLES WHERE TABLE_SCHEMA = ? AND "
                                 "TABLE_TYPE = 'BASE TABLE' ORDER BY TABLE_NAME"));
    query.addBindValue(catalog);
    if (!query.exec()) RaiseError(query.lastError(), QStringLiteral("table list"));
    while (query.next()) names.append(query.value(0).toString());
    return names;
  }
  const QStringList tables = db.tables(QSql::Tables);
  if (tables.isEmpty() && db.lastError().isValid()) RaiseError(db.lastError(), QStringLiteral("table list"));
  for (const QString& name : tables) names.append(name.trimmed());
  return names;
}

void TFDConnection::StartTransaction() {
  QSqlDatabase db = Database();
  TraceText(QStringLiteral("StartTransaction"));
  // Qt's prepared statements of Firebird belong to the transaction they were prepared in.
  if (!FReusePrepared) FPrepared.clear();
  if (!db.transaction()) RaiseError(db.lastError(), QStringLiteral("StartTransaction"));
  FInTransaction = true;
}

void TFDConnection::Commit() {
  QSqlDatabase db = Database();
  TraceText(QStringLiteral("Commit"));
  if (!FReusePrepared) FPrepared.clear();
  FInTransaction = false;
  if (!db.commit()) RaiseError(db.lastError(), QStringLiteral("Commit"));
}

void TFDConnection::Rollback() {
  QSqlDatabase db = Database();
  TraceText(QStringLiteral("Rollback"));
  if (!FReusePrepared) FPrepared.clear();
  FInTransaction = false;
  if (!db.rollback()) RaiseError(db.lastError(), QStringLiteral("Rollback"));
}

void TFDConnection::RunAsUnit(const std::function<void()>& work) {
  if (FInTransaction) {
    work();
    return;
  }
  StartTransaction();
  try {
    work();
    Commit();
  } catch (const std::exception&) {
    if (FInTransaction) {
      try {
        Rollback();
      } catch (const std::exception&) {
      }
    }
    throw;
  }
}

}  // namespace tables::sql
