// The SQL back end's connection layer against real databases: SQLite files, and the
// MariaDB and Firebird servers that scripts/services starts on loopback (their settings
// come from the file named by $QN_TEST_SERVICES_ENV; without it those tests skip).
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTextStream>
#include <QtSql/QSqlError>
#include <QtSql/QSqlQuery>
#include <QtSql/QSqlRecord>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <functional>
#include <map>

#include "platform/win/message_presenter.h"
#include "platform/win/registry.h"
#include "qn_test_env.h"
#include "tables/kit/db_data_class.h"
#include "tables/kit/db_data_manager.h"
#include "tables/kit/db_server.h"
#include "tables/kit/table_name.h"
#include "tables/sql/fd_connection.h"
#include "tables/sql/fd_errors.h"
#include "tables/sql/fd_firebird.h"
#include "tables/sql/fd_query.h"
#include "tables/sql/fd_server.h"
#include "tables/sql/fd_sql_text.h"
#include "tables/sql/tests/fd_table_test.h"
#include "qn_test_servers.h"

using namespace tables;
using namespace tables::sql;

namespace {

using fdtest::TBoxes;
using fdtest::WriteServerData;

// ---- settings of the test servers ----

using TServerSettings = qntest::TestServer;

#define REQUIRE_SERVER(kind, settings)                                   \
  TServerSettings settings;                                             \
  if (QString reason_; !qntest::testServer(kind, settings, reason_)) GTEST_SKIP() << reason_.toStdString()

QString UniqueName(const char* prefix) {
  return QStringLiteral("%1_%2").arg(QLatin1String(prefix)).arg(QRandomGenerator::global()->bounded(1u << 30));
}

// A loopback port where nothing listens.
QString ClosedPort() {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  socklen_t length = sizeof address;
  getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  close(fd);
  return QString::number(ntohs(address.sin_port));
}

// A loopback port that takes connections and never says a word.
class TSilentServer {
 public:
  TSilentServer() {
    FFd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(FFd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    listen(FFd, 8);
    socklen_t length = sizeof address;
    getsockname(FFd, reinterpret_cast<sockaddr*>(&address), &length);
    FPort = QString::number(ntohs(address.sin_port));
  }
  ~TSilentServer() { close(FFd); }
  const QString& Port() const { return FPort; }

 private:
  int FFd;
  QString FPort;
};

// A server entry with its connection data set directly (not from the registry).
std::unique_ptr<TDbServer> Entry(const QString& type, const QString& server, const QString& database,
                                 const TServerSettings& s) {
  auto entry = std::make_unique<TDbServer>(nullptr, QStringLiteral("<FD|%1|%2>").arg(server, database), true);
  entry->ServerType = type;
  entry->ServerId = s.host.toLatin1();
  entry->ProcessId = s.port.toLatin1();
  entry->UserName = s.user;
  entry->Password = s.password;
  return entry;
}

// The SQL back end's class as the manager sees it, over the connection layer.
class TTestFDClass final : public TDbDataClass {
 public:
  const char* ClassName() const override { return "TDbDataFD"; }
  int DbType() const override { return 2; }
  bool IsMyServer(const QByteArray& serverName) const override {
    QString type, server, database;
    ParseServerName(QString::fromLatin1(serverName), type, server, database);
    return type == u"FD";
  }
  bool Connect(TDbServer* server, void*& handle) const override { return FDConnect(server, handle); }
  void RestoreConnection(TDbServer* server) const override { FDRestoreConnection(server); }
  void Disconnect(void*& handle) const override { FDDisconnect(handle); }
  void InitUndo(void*& handle) const override { FDDisconnect(handle); }
  bool GetTableList(TDbServer* server, QStringList& tables) const override { return FDGetTableList(server, tables); }
  bool ServerIsRefCounted(TDbServer* server) const override { return FDServerIsRefCounted(server); }
  TDbData* NewTable(TDbServer*, const TDbInfo&, const QString&, const QString&) const override { return nullptr; }
};

// Ends the session of one connection from a second one, as an administrator would
// (`kill` takes the session's number from `idQuery`): the next statement on the first
// reports the server gone, without waiting long.
void ExpectKilledSessionRaisesServerGone(const QString& type, const TServerSettings& s, const QString& idQuery,
                                         const QString& kill, const QString& probe) {
  auto entry = Entry(type, QStringLiteral("TEST") + type, s.database, s);
  void* handle = nullptr;
  void* killerHandle = nullptr;
  ASSERT_TRUE(FDConnect(entry.get(), handle));
  ASSERT_TRUE(FDConnect(entry.get(), killerHandle));
  const QString id = FDConnectionOf(handle)->ExecSQLScalar(idQuery).toString();
  FDConnectionOf(killerHandle)->ExecSQL(kill.arg(id));
  QElapsedTimer timer;
  timer.start();
  try {
    FDConnectionOf(handle)->ExecSQLScalar(probe);
    ADD_FAILURE() << "the statement ran on a session that was ended";
  } catch (const EFDDBEngineException& error) {
    EXPECT_EQ(error.Kind(), TFDErrorKind::ServerGone) << error.message().toStdString();
  }
  EXPECT_LT(timer.elapsed(), 5000);
  FDDisconnect(handle);
  FDDisconnect(killerHandle);
}

QString SqliteScalar(const QString& file, const QString& sql) {
  QProcess process;
  process.start(QStringLiteral("python3"),
                {QStringLiteral("-c"),
                 QStringLiteral("import sqlite3,sys; c=sqlite3.connect(sys.argv[1]); print(c.execute(sys.argv[2]).fetchone()[0])"),
                 file, sql});
  process.waitForFinished(30000);
  return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

}  // namespace

// ---- parameters, types and texts ----

TEST(FDConnectionTexts, ParamsAreCaseInsensitiveOrderedAndTracedWithoutPassword) {
  TFDParams params;
  params.Add(QStringLiteral("DriverID"), QStringLiteral("MSSQL"));
  params.Add(QStringLiteral("Password"), QStringLiteral("s3cr;et"));
  params.Add(QStringLiteral("ODBCAdvanced"), QStringLiteral("MARS_Connection=Yes"));
  params.Add(QStringLiteral("ODBCAdvanced"), QStringLiteral("TrustServerCertificate=No"));
  EXPECT_EQ(params.Value(QStringLiteral("driverid")), u"MSSQL");
  EXPECT_EQ(params.Values(QStringLiteral("odbcadvanced")),
            (QStringList{QStringLiteral("MARS_Connection=Yes"), QStringLiteral("TrustServerCertificate=No")}));
  EXPECT_TRUE(params.Value(QStringLiteral("Pass")).isEmpty());
  params.SetValue(QStringLiteral("DATABASE"), QStringLiteral("db"));
  EXPECT_EQ(params.Lines().last(), u"DATABASE=db");
  EXPECT_FALSE(params.TraceText().contains(u"s3cr"));
  EXPECT_TRUE(params.TraceText().contains(u"Password=*****"));
}

TEST(FDConnectionTexts, DatabaseTypesByExactServerType) {
  EXPECT_EQ(FDDbTypeOf(QStringLiteral("SQLITE")), TFDDbType::SQLite);
  EXPECT_EQ(FDDbTypeOf(QStringLiteral("MYSQL")), TFDDbType::MySQL);
  EXPECT_EQ(FDDbTypeOf(QStringLiteral("FIREBIRD")), TFDDbType::Firebird);
  EXPECT_EQ(FDDbTypeOf(QStringLiteral("MSSQLSERVER")), TFDDbType::MSSQLServer);
  EXPECT_EQ(FDDbTypeOf(QStringLiteral("sqlite")), TFDDbType::Unknown);
  EXPECT_EQ(FDDbTypeOf(QStringLiteral("ORACLE")), TFDDbType::Unknown);
  EXPECT_EQ(FDDriverId(TFDDbType::Firebird), u"FB");
  EXPECT_EQ(FDDriverId(TFDDbType::MSSQLServer), u"MSSQL");
  EXPECT_EQ(FDQtDriver(TFDDbType::Firebird), u"QIBASE");
}

TEST(FDConnectionTexts, StatementsSplitOutsideQuotesAndComments) {
  const struct {
    const char* text;
    QStringList statements;
  } cases[] = {
      {"SELECT 1", {"SELECT 1"}},
      {"CREATE TABLE T (A INT); CREATE INDEX I ON T (A);", {"CREATE TABLE T (A INT)", "CREATE INDEX I ON T (A)"}},
      {"INSERT INTO T VALUES ('a;b', \"c;\"\"d\");", {"INSERT INTO T VALUES ('a;b', \"c;\"\"d\")"}},
      {"SELECT 'it''s; fine' -- comment; here\n;SELECT [x;y]", {"SELECT 'it''s; fine' -- comment; here", "SELECT [x;y]"}},
      {"/* a; b */ SELECT 2;;  ;", {"/* a; b */ SELECT 2"}},
      {"ALTER TABLE T ADD COLUMN B INT;\r\nDROP TABLE T_DBF;", {"ALTER TABLE T ADD COLUMN B INT", "DROP TABLE T_DBF"}},
      {"", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(SplitSqlStatements(QString::fromUtf8(c.text)), c.statements) << c.text;
}

TEST(FDConnectionTexts, NotImplementedTextNamesTheOperation) {
  try {
    RaiseNotImplemented(QStringLiteral("MemoCompress"));
    FAIL();
  } catch (const EDbDataFDNotImplemented& error) {
    EXPECT_EQ(error.message(), u"TDbDataFD Not Implemented: [MemoCompress]");
  }
}

// SQL Server is not available here: its connection text is checked as text.
TEST(FDConnectionTexts, SqlServerParametersAndOdbcText) {
  TServerSettings s{QStringLiteral("dbhost"), QStringLiteral("1433"), QStringLiteral("sa"), QStringLiteral("p;w}d="), {}, {}};
  auto entry = Entry(QStringLiteral("MSSQLSERVER"), QStringLiteral("SRV"), QStringLiteral("Progetti"), s);
  void* handle = nullptr;
  EXPECT_FALSE(FDConnect(entry.get(), handle));  // no ODBC driver for SQL Server here
  ASSERT_NE(handle, nullptr);                    // the connection object is kept for a retry
  TFDConnection* connection = FDConnectionOf(handle);
  const QStringList expected = {
      "DriverID=MSSQL", "Server=dbhost", "Port=1433", "User_Name=sa", "Password=p;w}d=", "CharacterSet=UTF8",
      "OpenMode=CreateUTF8", "StringFormat=Unicode", "ExtendedMetadata=False", "Encrypt=No", "MARS=Yes",
      "ODBCAdvanced=MARS_Connection=Yes", "ODBCAdvanced=TrustServerCertificate=No", "OSAuthent=No", "LoginTimeout=10"};
  // The server alone did not answer: the database was never set.
  EXPECT_EQ(connection->Params.Lines(), expected);
  connection->Params.SetValue(QStringLiteral("Database"), QStringLiteral("Progetti"));
  const QString odbc = connection->OdbcConnectionString();
  // Values in braces: the password's ";" and "}" add no attribute.
  for (const char16_t* part : {u"SERVER={dbhost,1433};", u"DATABASE={Progetti};", u"UID={sa};", u"PWD={p;w}}d=};",
                               u"Encrypt=No;", u"MARS_Connection=Yes;", u"TrustServerCertificate=No;"})
    EXPECT_TRUE(odbc.contains(QString::fromUtf16(part))) << odbc.toStdString();
  EXPECT_FALSE(odbc.contains(u"Trusted_Connection"));
  FDDisconnect(handle);
  EXPECT_EQ(handle, nullptr);

  // Without a user name the login is the operating system's.
  s.user.clear();
  auto osEntry = Entry(QStringLiteral("MSSQLSERVER"), QStringLiteral("SRV"), QStringLiteral("?"), s);
  EXPECT_FALSE(FDConnect(osEntry.get(), handle));
  EXPECT_EQ(FDConnectionOf(handle)->Params.Value(QStringLiteral("OSAuthent")), u"Yes");
  EXPECT_FALSE(FDConnectionOf(handle)->Params.Has(QStringLiteral("Database")));
  EXPECT_TRUE(FDConnectionOf(handle)->OdbcConnectionString().contains(u";Trusted_Connection=Yes;"));
  EXPECT_FALSE(FDConnectionOf(handle)->OdbcConnectionString().contains(u"PWD="));
  FDDisconnect(handle);
}

TEST(FDConnectionTexts, ConnectRefusesEmptyDatabaseAndUnknownType) {
  void* handle = nullptr;
  auto noDatabase = Entry(QStringLiteral("SQLITE"), QStringLiteral("*SQLITE*"), QString(), {});
  EXPECT_FALSE(FDConnect(noDatabase.get(), handle));
  EXPECT_EQ(handle, nullptr);
  auto unknown = Entry(QStringLiteral("ORACLE"), QStringLiteral("ORA"), QStringLiteral("db"), {});
  EXPECT_FALSE(FDConnect(unknown.get(), handle));
  EXPECT_EQ(handle, nullptr);
  EXPECT_TRUE(FDServerIsRefCounted(noDatabase.get()));
  EXPECT_FALSE(FDServerIsRefCounted(unknown.get()));
  EXPECT_FALSE(FDServerIsRefCounted(nullptr));
}

// The back end's own class takes the names whose connection type is FD in that case, with
// or without the angle brackets.
TEST(FDConnectionTexts, BackEndClassTakesOnlyUpperCaseFDServers) {
  const TDbDataClass* fd = DbDataClass();
  EXPECT_EQ(fd->DbType(), 2);
  const std::pair<const char*, bool> cases[] = {
      {"<FD|*SQLITE*|/tmp/a.db>", true}, {"FD|TESTMY|db", true},   {"<FD|TESTMY|?>", true},
      {"<fd|TESTMY|db>", false},         {"<Fd|TESTMY|db>", false}, {"<FDX|TESTMY|db>", false},
      {"<CS|host|db>", false},           {"", false},
  };
  for (const auto& [name, mine] : cases) EXPECT_EQ(fd->IsMyServer(QByteArray(name)), mine) << name;
}

// ---- SQLite ----

TEST(FDConnectionSQLite, CreatesTheFileWithItsPragmasAndListsTables) {
  const QString file = qntest::freshDir(QStringLiteral("sqlite")) + QStringLiteral("/Progetto 1.db");
  TDbServer entry(nullptr, QStringLiteral("<FD|*SQLITE*|%1>").arg(file), true);
  entry.LoadData();
  ASSERT_EQ(entry.ServerType, u"SQLITE");
  static const TTestFDClass cls;
  ASSERT_TRUE(entry.Connect(&cls));
  ASSERT_TRUE(QFileInfo::exists(file));
  TFDConnection* connection = FDConnectionOf(entry.Handle);
  EXPECT_EQ(connection->ExecSQLScalar(QStringLiteral("PRAGMA journal_mode")).toString().toLower(), u"delete");
  EXPECT_EQ(connection->ExecSQLScalar(QStringLiteral("PRAGMA synchronous")).toInt(), 1);  // NORMAL
  EXPECT_EQ(connection->ExecSQLScalar(QStringLiteral("PRAGMA locking_mode")).toString().toLower(), u"normal");
  EXPECT_EQ(connection->ExecSQLScalar(QStringLiteral("PRAGMA busy_timeout")).toInt(), 30000);
  EXPECT_EQ(connection->ExecSQLScalar(QStringLiteral("PRAGMA cache_size")).toInt(), 10000);  // pages
  EXPECT_EQ(connection->ExecSQLScalar(QStringLiteral("PRAGMA encoding")).toString(), u"UTF-8");

  connection->ExecSQL(QStringLiteral("CREATE TABLE D_052 (RECNO INTEGER PRIMARY KEY AUTOINCREMENT, TESTO CHAR(20));"
                                     "CREATE INDEX IF NOT EXISTS T_D_052_00 ON D_052 (TESTO);"
                                     "INSERT INTO D_052 (TESTO) VALUES ('àè;€');"));
  QStringList tables;
  EXPECT_TRUE(FDGetTableList(&entry, tables));
  EXPECT_TRUE(tables.contains(u"D_052"));
  // An outside reader sees the same database.
  EXPECT_EQ(SqliteScalar(file, QStringLiteral("SELECT TESTO FROM D_052")), u"àè;€");
  EXPECT_EQ(SqliteScalar(file, QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name='T_D_052_00'")), u"1");

  // Several statements are one unit: when one fails, those before it are taken back.
  EXPECT_THROW(connection->ExecSchema({QStringLiteral("CREATE TABLE D_053 (RECNO INTEGER PRIMARY KEY)"),
                                       QStringLiteral("INSERT INTO D_052 (TESTO) VALUES ('due')"),
                                       QStringLiteral("CREATE TABLE D_052 (RECNO INTEGER PRIMARY KEY)")}),
               EFDDBEngineException);
  EXPECT_EQ(SqliteScalar(file, QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name='D_053'")), u"0");
  EXPECT_EQ(SqliteScalar(file, QStringLiteral("SELECT COUNT(*) FROM D_052")), u"1");

  // A second user restores (probes) the connection and is counted.
  EXPECT_TRUE(entry.Connect(entry.DbDataClass()));
  EXPECT_EQ(entry.ConnectionRefCount(), 2);
  entry.Disconnect(false);
  EXPECT_TRUE(entry.Connected());
  entry.Disconnect(false);
  EXPECT_FALSE(entry.Connected());
  EXPECT_EQ(entry.Handle, nullptr);
}

TEST(FDConnectionSQLite, QueryCursorWalksBothWays) {
  const QString file = qntest::freshDir(QStringLiteral("cursor")) + QStringLiteral("/c.db");
  auto entry = Entry(QStringLiteral("SQLITE"), QStringLiteral("*SQLITE*"), file, {});
  void* handle = nullptr;
  ASSERT_TRUE(FDConnect(entry.get(), handle));
  TFDConnection* connection = FDConnectionOf(handle);
  connection->ExecSQL(QStringLiteral("CREATE TABLE T (N INTEGER, S TEXT, B BLOB, R REAL); "
                                     "INSERT INTO T VALUES (1,'a',x'00',1.5); INSERT INTO T VALUES (2,'b',x'01',2.5);"
                                     "INSERT INTO T VALUES (3,'c',x'02',3.5);"));
  {
    TFDQuery query(connection);
    query.Open(QStringLiteral("SELECT * FROM T ORDER BY N"));
    EXPECT_FALSE(query.Eof());
    EXPECT_EQ(query.RecordCount(), 3);
    EXPECT_EQ(query.FieldIndex(QStringLiteral("s")), 1);
    EXPECT_EQ(query.FieldType(0), TFDFieldType::Integer);
    EXPECT_EQ(query.FieldType(2), TFDFieldType::Blob);
    EXPECT_EQ(query.FieldType(3), TFDFieldType::Float);
    QStringList seen;
    for (; !query.Eof(); query.Next()) seen << query.Value(QStringLiteral("S")).toString();
    EXPECT_EQ(seen, (QStringList{"a", "b", "c"}));
    EXPECT_EQ(query.RecNo(), 3);  // stays on the last row
    query.Prior();
    EXPECT_EQ(query.Value(0).toInt(), 2);
    query.Prior();
    query.Prior();
    EXPECT_TRUE(query.Bof());
    EXPECT_EQ(query.Value(0).toInt(), 1);
    query.Last();
    EXPECT_TRUE(query.Eof());
    EXPECT_EQ(query.Value(0).toInt(), 3);
    EXPECT_TRUE(query.Locate(2));
    EXPECT_EQ(query.Value(1).toString(), u"b");
    query.Open(QStringLiteral("SELECT * FROM T WHERE N > 5"));
    EXPECT_TRUE(query.Eof());
    EXPECT_EQ(query.RecordCount(), 0);
    EXPECT_EQ(query.ExecSQL(QStringLiteral("UPDATE T SET S='z' WHERE N < 3; DELETE FROM T WHERE N = 3;")), 3);
    try {
      query.Open(QStringLiteral("SELECT * FROM MISSING"));
      FAIL();
    } catch (const ESQLiteNativeException& error) {
      EXPECT_TRUE(error.message().contains(u"MISSING"));
    }
  }
  // Values are bound, never pasted into the text.
  connection->ExecSQL(QStringLiteral("INSERT INTO T (N, S) VALUES (?, ?)"), {4, QStringLiteral("x'); DROP TABLE T; --")});
  EXPECT_EQ(connection->ExecSQLScalar(QStringLiteral("SELECT S FROM T WHERE N = ?"), {4}).toString(),
            u"x'); DROP TABLE T; --");
  // Texts and blobs are bound in place: each value keeps its own, a run reads its own values
  // after a longer or shorter one, and a run that binds fewer leaves the rest null.
  connection->ExecSQL(QStringLiteral("CREATE TABLE P (A TEXT, B TEXT, C BLOB)"));
  const QString insert = QStringLiteral("INSERT INTO P (A, B, C) VALUES (?, ?, ?)");
  connection->ExecSQL(insert, {QStringLiteral("first"), QStringLiteral("àè€ second, longer"), QByteArray("\x01\x02", 2)});
  connection->ExecSQL(insert, {QStringLiteral("x"), QStringLiteral("y"), QByteArray("z")});
  connection->ExecSQL(insert, {QStringLiteral("only")});
  EXPECT_EQ(connection
                ->ExecSQLScalar(QStringLiteral("SELECT group_concat(V, ';') FROM (SELECT A || '|' || IFNULL(B, '-') || '|' || "
                                               "IFNULL(quote(C), '-') AS V FROM P ORDER BY rowid)"))
                .toString()
                .toStdString(),
            "first|àè€ second, longer|X'0102';x|y|X'7A';only|-|NULL");
  {
    TFDQuery query(connection);
    query.Params = {1};
    query.Open(QStringLiteral("SELECT COUNT(*) FROM T WHERE N > ?"));
    EXPECT_EQ(query.Value(0).toInt(), 2);
    EXPECT_EQ(query.ExecSQL(QStringLiteral("DELETE FROM T WHERE N = ?")), 1);
  }
  // Transactions undo what they wrapped.
  connection->StartTransaction();
  connection->ExecSQL(QStringLiteral("DELETE FROM T"));
  connection->Rollback();
  EXPECT_EQ(connection->ExecSQLScalar(QStringLiteral("SELECT COUNT(*) FROM T")).toInt(), 2);
  FDDisconnect(handle);
}

TEST(FDConnectionSQLite, RestoreReconnectsAfterASQLiteError) {
  const QString file = qntest::freshDir(QStringLiteral("restore")) + QStringLiteral("/r.db");
  TDbServer entry(nullptr, QStringLiteral("<FD|*SQLITE*|%1>").arg(file), true);
  entry.LoadData();
  static const TTestFDClass cls;
  ASSERT_TRUE(entry.Connect(&cls));
  TFDConnection* connection = FDConnectionOf(entry.Handle);
  // A closed connection is opened again by the next statement.
  connection->SetConnected(false);
  EXPECT_EQ(connection->ExecSQLScalar(QStringLiteral("SELECT COUNT(*) FROM sqlite_master")).toInt(), 0);
  // The file is no database any more: the probe's SQLite error is taken, not passed on;
  // three rounds of reconnecting fail and leave the connection closed.
  QFile garbage(file);
  ASSERT_TRUE(garbage.open(QIODevice::WriteOnly | QIODevice::Truncate));
  garbage.write(QByteArray(4096, 'x'));
  garbage.close();
  EXPECT_THROW(connection->ExecSQLScalar(QStringLiteral("SELECT COUNT(*) FROM sqlite_master;")), ESQLiteNativeException);
  EXPECT_NO_THROW(FDRestoreConnection(&entry));
  EXPECT_FALSE(connection->Connected());
  // With the file sound again the probe connects at once.
  ASSERT_TRUE(QFile::remove(file));
  EXPECT_NO_THROW(FDRestoreConnection(&entry));
  EXPECT_TRUE(connection->Connected());
  entry.Disconnect(true);
}

TEST(FDConnectionSQLite, FolderThatDoesNotExistFailsWithoutMessage) {
  auto entry = Entry(QStringLiteral("SQLITE"), QStringLiteral("*SQLITE*"),
                     qntest::freshDir(QStringLiteral("nofolder")) + QStringLiteral("/missing/x.db"), {});
  void* handle = nullptr;
  EXPECT_FALSE(FDConnect(entry.get(), handle));
  FDDisconnect(handle);
}

// ---- MariaDB ----

TEST(FDConnectionMySQL, ConnectCreatesTheDatabaseAndListsTablesAndDatabases) {
  REQUIRE_SERVER(QStringLiteral("MYSQL"), s);
  const QString database = UniqueName("qn_fd");
  auto entry = Entry(QStringLiteral("MYSQL"), QStringLiteral("TESTMY"), database, s);
  void* handle = nullptr;
  ASSERT_TRUE(FDConnect(entry.get(), handle));  // the MySQL dialect's create statement
  entry->Handle = handle;
  TFDConnection* connection = FDConnectionOf(handle);
  EXPECT_EQ(connection->ExecSQLScalar(QStringLiteral("SELECT DATABASE()")).toString(), database);
  EXPECT_FALSE(connection->ExecSQLScalar(QStringLiteral("SELECT @@SESSION.sql_mode")).toString().contains(u"ONLY_FULL_GROUP_BY"));
  connection->ExecSQL(QStringLiteral("CREATE TABLE D_020 (RECNO INTEGER AUTO_INCREMENT, CODICE CHAR(20), PRIMARY KEY (RECNO));"
                                     "CREATE VIEW V_020 AS SELECT CODICE FROM D_020;"));
  QStringList tables;
  EXPECT_TRUE(FDGetTableList(entry.get(), tables));
  EXPECT_EQ(tables, QStringList{"D_020"});  // the view is not a table

  // A second connect of the same handle reuses the connection object.
  EXPECT_TRUE(FDConnect(entry.get(), handle));
  EXPECT_EQ(FDConnectionOf(handle), connection);

  // "?" is the server itself: its databases are listed.
  auto serverEntry = Entry(QStringLiteral("MYSQL"), QStringLiteral("TESTMY"), QStringLiteral("?"), s);
  void* serverHandle = nullptr;
  ASSERT_TRUE(FDConnect(serverEntry.get(), serverHandle));
  serverEntry->Handle = serverHandle;
  EXPECT_TRUE(FDConnectionOf(serverHandle)->ExecSQLScalar(QStringLiteral("SELECT DATABASE()")).isNull());
  EXPECT_TRUE(FDGetTableList(serverEntry.get(), tables));
  EXPECT_TRUE(tables.contains(database));
  EXPECT_TRUE(tables.contains(u"mysql"));
  FDConnectionOf(serverHandle)->ExecSQL(QStringLiteral("DROP DATABASE %1").arg(database));
  FDDisconnect(serverHandle);
  serverEntry->Handle = nullptr;
  FDDisconnect(handle);
  entry->Handle = nullptr;
}

// A create statement that fails is shown to the user and the connect goes on.
TEST(FDConnectionMySQL, FailedCreateStatementIsShownAndConnectGoesOn) {
  REQUIRE_SERVER(QStringLiteral("MYSQL"), s);
  TBoxes boxes;
  TFDDialectServices dialect;
  dialect.ComposeCreateDatabaseStr = [](const QString&) { return qn::TSqlStatement(u"CREATE NONSENSE qn;"); };
  auto entry = Entry(QStringLiteral("MYSQL"), QStringLiteral("TESTMY"), s.database, s);
  void* handle = nullptr;
  EXPECT_TRUE(FDConnect(entry.get(), handle, dialect));
  ASSERT_EQ(boxes.texts().size(), 1);
  EXPECT_TRUE(boxes.texts()[0].contains(u"syntax")) << boxes.texts()[0].toStdString();
  FDDisconnect(handle);
}

// The trace sees connects and statements of a server connection, never its password.
TEST(FDConnectionMySQL, TraceShowsStatementsNotThePassword) {
  REQUIRE_SERVER(QStringLiteral("MYSQL"), s);
  struct TLines final : TFDMonitor {
    QStringList lines;
    void Trace(const QString& text) override { lines << text; }
  } trace;
  SetFDTraceMonitor(&trace);
  auto entry = Entry(QStringLiteral("MYSQL"), QStringLiteral("TESTMY"), s.database, s);
  void* handle = nullptr;
  const bool connected = FDConnect(entry.get(), handle);
  SetFDTraceMonitor(nullptr);
  ASSERT_TRUE(connected);
  EXPECT_EQ(FDConnectionOf(handle)->Params.Value(QStringLiteral("MonitorBy")), u"FlatFile");
  FDConnectionOf(handle)->ExecSQL(QStringLiteral("SELECT 42"));
  const QString all = trace.lines.join(u'\n');
  EXPECT_TRUE(all.contains(u"SELECT 42"));
  EXPECT_TRUE(all.contains(u"Connect: DriverID=MySQL"));
  EXPECT_TRUE(all.contains(u"Password=*****"));
  EXPECT_FALSE(all.contains(s.password));
  FDDisconnect(handle);
}

TEST(FDConnectionMySQL, WrongPasswordIsRefusedWithTheCodesOfTheManager) {
  REQUIRE_SERVER(QStringLiteral("MYSQL"), s);
  s.password += QStringLiteral("x");
  // The connection layer tells a refused login.
  TFDConnection connection;
  connection.Params.Add(QStringLiteral("DriverID"), QStringLiteral("MySQL"));
  connection.Params.Add(QStringLiteral("Server"), s.host);
  connection.Params.Add(QStringLiteral("Port"), s.port);
  connection.Params.Add(QStringLiteral("User_Name"), s.user);
  connection.Params.Add(QStringLiteral("Password"), s.password);
  try {
    connection.SetConnected(true);
    FAIL();
  } catch (const EFDDBEngineException& error) {
    EXPECT_EQ(error.Kind(), TFDErrorKind::UserPwdInvalid);
    EXPECT_EQ(error.NativeCode(), u"1045");
    EXPECT_TRUE(error.message().contains(u"Access denied")) << error.message().toStdString();
    EXPECT_FALSE(error.message().contains(s.password));
  }
  // Through the manager: the connection check gives 70 and the open -5.
  ASSERT_TRUE(WriteServerData(QStringLiteral("BADPASS"), QStringLiteral("MYSQL"), s));
  TTestFDClass cls;  // outlives the manager's entries
  TDbDataManager manager;
  manager.AddClass(&cls);
  EXPECT_EQ(manager.DbCheckConnection("<FD|BADPASS|qntest>D_020", false), 70);
  TDbInfo info;
  info.DataFileName = "<FD|BADPASS|qntest>D_020";
  TDbData* table = nullptr;
  EXPECT_EQ(manager.DbOpen(info, table, 0), -5);
  EXPECT_EQ(table, nullptr);
  // With the right password the same check answers 0.
  s.password.chop(1);
  ASSERT_TRUE(WriteServerData(QStringLiteral("GOODPASS"), QStringLiteral("MYSQL"), s));
  EXPECT_EQ(manager.DbCheckConnection("<FD|GOODPASS|qntest>D_020", false), 0);
}

TEST(FDConnectionMySQL, DroppedConnectionRaisesServerGone) {
  REQUIRE_SERVER(QStringLiteral("MYSQL"), s);
  ExpectKilledSessionRaisesServerGone(QStringLiteral("MYSQL"), s, QStringLiteral("SELECT CONNECTION_ID()"),
                                      QStringLiteral("KILL CONNECTION %1"), QStringLiteral("SELECT 1"));
}

// ---- Firebird ----

TEST(FDConnectionFirebird, ConnectCreatesAMissingDatabaseOnce) {
  REQUIRE_SERVER(QStringLiteral("FIREBIRD"), s);
  const QString path = s.dataDir + u'/' + UniqueName("progetto") + QStringLiteral(".fdb");
  ASSERT_FALSE(QFileInfo::exists(path));
  auto entry = Entry(QStringLiteral("FIREBIRD"), QStringLiteral("TESTFB"), path, s);
  void* handle = nullptr;
  ASSERT_TRUE(FDConnect(entry.get(), handle));
  entry->Handle = handle;
  EXPECT_TRUE(QFileInfo::exists(path));
  TFDConnection* connection = FDConnectionOf(handle);
  EXPECT_EQ(connection->Params.Value(QStringLiteral("OpenMode")), u"OpenOrCreate");
  EXPECT_EQ(connection->ExecSQLScalar(QStringLiteral("SELECT RDB$CHARACTER_SET_NAME FROM RDB$DATABASE")).toString().trimmed(),
            u"UTF8");
  connection->ExecSchema({QStringLiteral("CREATE TABLE D_030 (RECNO INTEGER NOT NULL PRIMARY KEY, TESTO CHAR(10))"),
                          QStringLiteral("CREATE INDEX T_D_030_00 ON D_030 (TESTO)")});
  QStringList tables;
  EXPECT_TRUE(FDGetTableList(entry.get(), tables));
  EXPECT_EQ(tables, QStringList{"D_030"});

  // The existing database is opened, not created again: its table is still there.
  FDDisconnect(handle);
  ASSERT_TRUE(FDConnect(entry.get(), handle));
  entry->Handle = handle;
  EXPECT_EQ(FDConnectionOf(handle)->ExecSQLScalar(
                QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'D_030'")).toInt(), 1);
  FDConnectionOf(handle)->SetConnected(false);
  FDDisconnect(handle);
  entry->Handle = nullptr;
}

TEST(FDConnectionFirebird, WrongPasswordIsRefusedAndCreatesNothing) {
  REQUIRE_SERVER(QStringLiteral("FIREBIRD"), s);
  s.password += QStringLiteral("x");
  const QString path = s.dataDir + u'/' + UniqueName("refused") + QStringLiteral(".fdb");
  try {
    FBEnsureDatabase({s.host, s.port, path, s.user, s.password, 10}, true);
    FAIL();
  } catch (const EFDDBEngineException& error) {
    EXPECT_EQ(error.Kind(), TFDErrorKind::UserPwdInvalid);
    EXPECT_TRUE(error.message().contains(u"password")) << error.message().toStdString();
  }
  EXPECT_FALSE(QFileInfo::exists(path));
  ASSERT_TRUE(WriteServerData(QStringLiteral("FBBAD"), QStringLiteral("FIREBIRD"), s));
  TTestFDClass cls;  // outlives the manager's entries
  TDbDataManager manager;
  manager.AddClass(&cls);
  EXPECT_EQ(manager.DbCheckConnection(QStringLiteral("<FD|FBBAD|%1>D_030").arg(s.database).toLatin1(), false), 70);
  EXPECT_FALSE(QFileInfo::exists(path));
}

TEST(FDConnectionFirebird, DroppedConnectionRaisesServerGone) {
  REQUIRE_SERVER(QStringLiteral("FIREBIRD"), s);
  ExpectKilledSessionRaisesServerGone(QStringLiteral("FIREBIRD"), s,
                                      QStringLiteral("SELECT CURRENT_CONNECTION FROM RDB$DATABASE"),
                                      QStringLiteral("DELETE FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID = %1"),
                                      QStringLiteral("SELECT 1 FROM RDB$DATABASE"));
}

// A session ended from outside while it holds kept statements (a query outside the
// transaction, inserts inside it): the next call fails as ServerGone, and so do the commit
// and every later call, at once rather than waiting for a server that stopped reading the
// session; nothing of the transaction stays, and a new connect works. The server's side of
// this is a race, hence several rounds.
TEST(FDConnectionFirebird, ASessionCutOffWithKeptStatementsFailsEveryLaterCall) {
  REQUIRE_SERVER(QStringLiteral("FIREBIRD"), s);
  auto entry = Entry(QStringLiteral("FIREBIRD"), QStringLiteral("TESTFB"), s.database, s);
  void* handle = nullptr;
  void* killerHandle = nullptr;
  ASSERT_TRUE(FDConnect(entry.get(), handle));
  ASSERT_TRUE(FDConnect(entry.get(), killerHandle));
  TFDConnection* connection = FDConnectionOf(handle);
  TFDConnection* killer = FDConnectionOf(killerHandle);
  const QString table = UniqueName("TAGLIO").toUpper();
  connection->ExecSchema({QStringLiteral("CREATE TABLE %1 (RECNO INTEGER NOT NULL PRIMARY KEY, V VARCHAR(10))").arg(table)});
  const QString insert = QStringLiteral("INSERT INTO %1 (RECNO, V) VALUES (?, ?)").arg(table);
  const QString count = QStringLiteral("SELECT COUNT(*) FROM %1 WHERE RECNO > ?").arg(table);
  auto expectGone = [](const char* what, const std::function<void()>& call) {
    try {
      call();
      ADD_FAILURE() << what << " ran on a session that was ended";
    } catch (const EFDDBEngineException& error) {
      EXPECT_EQ(error.Kind(), TFDErrorKind::ServerGone) << what << ": " << error.message().toStdString();
    }
  };
  int key = 0;
  for (int round = 1; round <= 8; ++round) {
    SCOPED_TRACE(round);
    connection->ExecSQL(insert, {++key, QStringLiteral("fuori")});
    ASSERT_EQ(connection->ExecSQLScalar(count, {0}).toInt(), round);
    connection->StartTransaction();
    connection->ExecSQL(insert, {++key, QStringLiteral("dentro")});
    connection->ExecSQL(insert, {++key, QStringLiteral("dentro")});
    ASSERT_EQ(connection->ExecSQLScalar(count, {0}).toInt(), round + 2);
    const QString id = connection->ExecSQLScalar(QStringLiteral("SELECT CURRENT_CONNECTION FROM RDB$DATABASE")).toString();
    killer->ExecSQL(QStringLiteral("DELETE FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID = %1").arg(id));

    expectGone("the insert", [&] { connection->ExecSQL(insert, {++key, QStringLiteral("dopo")}); });
    expectGone("the commit", [&] { connection->Commit(); });
    expectGone("the kept query", [&] { connection->ExecSQLScalar(count, {0}); });
    expectGone("a new statement", [&] { connection->ExecSQL(QStringLiteral("DELETE FROM %1").arg(table)); });
    connection->SetConnected(false);
    connection->SetConnected(true);
    EXPECT_EQ(connection->ExecSQLScalar(count, {0}).toInt(), round);
    EXPECT_EQ(killer->ExecSQLScalar(count, {0}).toInt(), round);
  }
  // Cut off while idle: giving the kept statements back (as closing a table does) finds
  // the session gone, and what follows fails as well.
  for (int round = 1; round <= 4; ++round) {
    SCOPED_TRACE(round);
    ASSERT_EQ(connection->ExecSQLScalar(count, {0}).toInt(), 8);
    const QString id = connection->ExecSQLScalar(QStringLiteral("SELECT CURRENT_CONNECTION FROM RDB$DATABASE")).toString();
    killer->ExecSQL(QStringLiteral("DELETE FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID = %1").arg(id));
    connection->ClearPrepared();
    expectGone("the query after", [&] { connection->ExecSQLScalar(count, {0}); });
    expectGone("a transaction after", [&] { connection->StartTransaction(); connection->ExecSQL(insert, {++key, QStringLiteral("x")}); });
    connection->SetConnected(false);
    connection->SetConnected(true);
  }
  EXPECT_EQ(connection->ExecSQLScalar(count, {0}).toInt(), 8);
  connection->ClearPrepared();
  killer->ClearPrepared();
  killer->ExecSchema({QStringLiteral("DROP TABLE %1").arg(table)});
  FDDisconnect(handle);
  FDDisconnect(killerHandle);
}

// A query the connection keeps prepared reads every column type as Qt's driver reads it,
// and sees at each run what other connections committed (not what they have not), and
// inside its own transaction what that transaction wrote.
TEST(FDConnectionFirebird, KeptQueriesReadLikeQtAndSeeCommitsAtTheNextRun) {
  REQUIRE_SERVER(QStringLiteral("FIREBIRD"), s);
  auto entry = Entry(QStringLiteral("FIREBIRD"), QStringLiteral("TESTFB"), s.database, s);
  void* handle = nullptr;
  void* otherHandle = nullptr;
  ASSERT_TRUE(FDConnect(entry.get(), handle));
  ASSERT_TRUE(FDConnect(entry.get(), otherHandle));
  TFDConnection* connection = FDConnectionOf(handle);
  TFDConnection* other = FDConnectionOf(otherHandle);
  const QString table = UniqueName("TIPI").toUpper();
  connection->ExecSchema({QStringLiteral(
      "CREATE TABLE %1 (RECNO INTEGER NOT NULL PRIMARY KEY, S SMALLINT, I INTEGER, B BIGINT, N NUMERIC(10,2), "
      "M NUMERIC(15,3), F FLOAT, D DOUBLE PRECISION, C CHAR(10), V VARCHAR(20), DT DATE, TM TIME, TS TIMESTAMP, "
      "BT BLOB SUB_TYPE TEXT, BB BLOB, BO BOOLEAN)").arg(table)});
  connection->ExecSQL(QStringLiteral("INSERT INTO %1 VALUES (1, -7, 123456, 9876543210123, 1234.56, -0.125, 1.5, "
                                     "2.25, 'àè€', 'testo ''x''', '2024-02-29', '13:45:10.250', "
                                     "'2023-12-31 23:59:58.125', 'memo àè€', x'00ff10', TRUE)").arg(table));
  connection->ExecSQL(QStringLiteral("INSERT INTO %1 (RECNO) VALUES (2)").arg(table));

  const QString select = QStringLiteral("SELECT * FROM %1 WHERE RECNO >= ? ORDER BY RECNO").arg(table);
  TFDQuery query(connection);
  query.SQL = select;
  query.Params = {1};
  query.Open();
  ASSERT_EQ(query.RecordCount(), 2);

  {
  QSqlQuery qt(connection->Database());
  qt.setForwardOnly(true);
  ASSERT_TRUE(qt.prepare(select));
  qt.addBindValue(1);
  ASSERT_TRUE(qt.exec()) << qt.lastError().text().toStdString();
  const QSqlRecord expected = qt.record();
  ASSERT_EQ(query.FieldCount(), expected.count());
  for (int i = 0; i < expected.count(); ++i) {
    SCOPED_TRACE(expected.fieldName(i).toStdString());
    EXPECT_EQ(query.FieldName(i), expected.fieldName(i));
  }
  for (int row = 1; qt.next(); ++row) {
    for (int i = 0; i < expected.count(); ++i) {
      const QVariant want = qt.value(i);
      const QVariant got = query.ValueAt(row, i);
      SCOPED_TRACE(expected.fieldName(i).toStdString() + " row " + std::to_string(row));
      EXPECT_EQ(got.metaType(), want.metaType());
      EXPECT_EQ(got.isNull(), want.isNull());
      EXPECT_EQ(got, want) << got.toString().toStdString() << " / " << want.toString().toStdString();
    }
  }
  }  // a statement prepared holds its table in use

  // Another connection's commit is seen by the very next run of the kept query; what it
  // has not committed yet is not.
  auto count = [&] {
    query.Open();
    return query.RecordCount();
  };
  other->StartTransaction();
  other->ExecSQL(QStringLiteral("INSERT INTO %1 (RECNO) VALUES (?)").arg(table), {3});
  EXPECT_EQ(count(), 2);
  other->Commit();
  EXPECT_EQ(count(), 3);
  other->ExecSQL(QStringLiteral("DELETE FROM %1 WHERE RECNO = ?").arg(table), {3});
  EXPECT_EQ(count(), 2);

  // Inside this connection's transaction the query sees what it wrote; a rollback undoes it.
  connection->StartTransaction();
  connection->ExecSQL(QStringLiteral("INSERT INTO %1 (RECNO) VALUES (?)").arg(table), {4});
  EXPECT_EQ(count(), 3);
  EXPECT_EQ(connection->ExecSQLScalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE RECNO > ?").arg(table), {0}).toInt(), 3);
  connection->Rollback();
  EXPECT_EQ(count(), 2);
  connection->StartTransaction();
  connection->ExecSQL(QStringLiteral("INSERT INTO %1 (RECNO) VALUES (?)").arg(table), {5});
  EXPECT_EQ(count(), 3);
  connection->Commit();
  EXPECT_EQ(count(), 3);
  EXPECT_EQ(other->ExecSQLScalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE RECNO > ?").arg(table), {0}).toInt(), 3);

  // A column another connection adds is not held up by the kept query, and shows once the
  // statements are given back (as every close of a table does).
  other->ExecSchema({QStringLiteral("ALTER TABLE %1 ADD NUOVO INTEGER").arg(table)});
  query.Close();
  connection->ClearPrepared();
  query.Open();
  EXPECT_EQ(query.FieldCount(), 17);
  query.Close();
  connection->ClearPrepared();
  other->ClearPrepared();
  other->ExecSchema({QStringLiteral("DROP TABLE %1").arg(table)});
  FDDisconnect(handle);
  FDDisconnect(otherHandle);
}

// The built-in "*FIREBIRD*" server is the local engine on a database file of this machine.
TEST(FDConnectionFirebird, BuiltInServerCreatesALocalDatabaseFile) {
  if (!FBClientAvailable()) GTEST_SKIP() << "the Firebird client library is not installed (scripts/setup)";
  const QString path = qntest::freshDir(QStringLiteral("embedded")) + QStringLiteral("/Progetto.fdb");
  TDbServer entry(nullptr, QStringLiteral("<FD|*FIREBIRD*|%1>").arg(path), true);
  entry.LoadData();
  ASSERT_EQ(entry.ServerType, u"FIREBIRD");
  ASSERT_TRUE(entry.ServerId.isEmpty());
  void* handle = nullptr;
  ASSERT_TRUE(FDConnect(&entry, handle));
  EXPECT_TRUE(QFileInfo::exists(path));
  EXPECT_EQ(FDConnectionOf(handle)->ExecSQLScalar(QStringLiteral("SELECT 7 FROM RDB$DATABASE")).toInt(), 7);
  FDDisconnect(handle);
}

// ---- servers that are down or silent ----

TEST(FDConnectionDown, ServerDownFailsAtOnceWithTheManagersCode) {
  const TServerSettings down{QStringLiteral("127.0.0.1"), ClosedPort(), QStringLiteral("qntest"), QStringLiteral("pw"), {}, {}};
  for (const QString& type : {QStringLiteral("MYSQL"), QStringLiteral("FIREBIRD")}) {
    if (type == u"FIREBIRD" && !FBClientAvailable()) continue;
    auto entry = Entry(type, QStringLiteral("DOWN"), QStringLiteral("/tmp/none.fdb"), down);
    void* handle = nullptr;
    QElapsedTimer timer;
    timer.start();
    EXPECT_FALSE(FDConnect(entry.get(), handle)) << type.toStdString();
    EXPECT_LT(timer.elapsed(), 5000) << type.toStdString();
    FDDisconnect(handle);

    ASSERT_TRUE(WriteServerData(QStringLiteral("DOWN") + type, type, down));
    TTestFDClass cls;  // outlives the manager's entries
    TDbDataManager manager;
    manager.AddClass(&cls);
    timer.restart();
    EXPECT_EQ(manager.DbCheckConnection(QStringLiteral("<FD|DOWN%1|db>T").arg(type).toLatin1(), false), 70);
    TDbInfo info;
    info.DataFileName = QStringLiteral("<FD|DOWN%1|db>T").arg(type).toLatin1();
    TDbData* table = nullptr;
    EXPECT_EQ(manager.DbOpen(info, table, 0), -5);
    EXPECT_LT(timer.elapsed(), 5000) << type.toStdString();
  }
}

TEST(FDConnectionDown, SilentServerGivesUpAfterTheLoginTimeout) {
  TSilentServer silent;
  const TServerSettings s{QStringLiteral("127.0.0.1"), silent.Port(), QStringLiteral("qntest"), QStringLiteral("pw"), {}, {}};
  for (const QString& type : {QStringLiteral("MYSQL"), QStringLiteral("FIREBIRD")}) {
    if (type == u"FIREBIRD" && !FBClientAvailable()) continue;
    auto entry = Entry(type, QStringLiteral("SILENT"), QStringLiteral("/tmp/none.fdb"), s);
    void* handle = nullptr;
    QElapsedTimer timer;
    timer.start();
    EXPECT_FALSE(FDConnect(entry.get(), handle)) << type.toStdString();
    EXPECT_LT(timer.elapsed(), (kFDLoginTimeoutSeconds + 5) * 1000) << type.toStdString();
    FDDisconnect(handle);
  }
}
