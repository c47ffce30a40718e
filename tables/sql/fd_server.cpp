// Connecting SQL server entries and listing their tables.
#include "tables/sql/fd_server.h"

#include "platform/win/message_presenter.h"
#include "tables/kit/db_server.h"
#include "tables/sql/fd_connection.h"
#include "tables/sql/fd_errors.h"
#include "tables/sql/fd_query.h"
#include "tables/sql/sql_expr.h"
#include "tables/sql/sql_trace.h"

#include <QThread>

namespace tables::sql {

namespace {

// Connections report to the back end's trace file while it is switched on.
class TTraceFileMonitor final : public TFDMonitor {
 public:
  void Trace(const QString& text) override {
    if (qn::TSqlTraceMonitor* monitor = qn::TSqlTraceMonitor::Instance()) monitor->Trace(QStringLiteral("FD"), text);
  }
};

TTraceFileMonitor gTraceFileMonitor;
TFDMonitor* gTraceMonitor = nullptr;  // set by tests; else the trace file's

// Connects and, for MySQL, lifts ONLY_FULL_GROUP_BY for the session (the back end groups
// by key columns only). Any failure gives false, with no message.
bool ConnectStep(TFDConnection& connection) {
  try {
    connection.SetConnected(true);
    if (connection.Connected() && connection.DbType() == TFDDbType::MySQL)
      connection.ExecSQL(QStringLiteral("SET SESSION sql_mode=(SELECT REPLACE(@@sql_mode,\"ONLY_FULL_GROUP_BY\",\"\"));"));
    return connection.Connected();
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace

void SetFDTraceMonitor(TFDMonitor* monitor) { gTraceMonitor = monitor; }

TFDMonitor* FDTraceMonitor() {
  if (gTraceMonitor) return gTraceMonitor;
  return qn::TSqlTraceMonitor::Instance() ? &gTraceFileMonitor : nullptr;
}

TFDDialectServices FDDialectServicesFor(const QString& serverType) {
  TFDDialectServices services;
  const std::optional<qn::TSqlDialect> dialect = qn::DialectClassFor(serverType);
  if (!dialect) return services;
  services.ComposeCreateDatabaseStr = [d = *dialect](const QString& databaseName) {
    return qn::NewExpr4Parser(d, nullptr)->ComposeCreateDatabaseStr(databaseName);
  };
  services.GetTableList = [d = *dialect](TFDQuery& query, QStringList& tables) {
    tables.clear();
    const QString text = qn::NewExpr4Parser(d, nullptr)->ComposeTableListStr();
    if (text.isEmpty()) return false;
    // A catalogue that cannot be read is shown; the names read so far are kept.
    try {
      for (query.Open(text); !query.Eof(); query.Next()) tables.append(query.Value(QStringLiteral("name")).toString());
    } catch (const EFDDBEngineException& error) {
      win::MessageBox(0, error.message(), QString(), win::MB_OK);
    }
    return !tables.isEmpty();
  };
  return services;
}

TFDConnection* FDConnectionOf(void* serverHandle) { return static_cast<TFDConnection*>(serverHandle); }

bool FDConnect(TDbServer* server, void*& serverHandle, const TFDDialectServices& dialect) {
  // Statement texts go to the database as written: this layer expands no macros and
  // shows no wait cursor.
  const TFDDbType type = FDDbTypeOf(server->ServerType);
  TFDConnection* connection = FDConnectionOf(serverHandle);
  if (!connection) {
    if (server->DatabaseName.isEmpty() || type == TFDDbType::Unknown) return false;
    // SQLite is the library Qt's SQL driver was built with: a SQLite library put beside
    // this one is not loaded in its place.
    connection = new TFDConnection;
    connection->LoginPrompt = false;
    TFDParams& params = connection->Params;
    params.Add(QStringLiteral("DriverID"), FDDriverId(type));
    if (!server->ServerId.isEmpty()) {
      params.Add(QStringLiteral("Server"), QString::fromLatin1(server->ServerId));
      params.Add(QStringLiteral("Port"), QString::fromLatin1(server->ProcessId));
    }
    if (!server->UserName.isEmpty()) {
      params.Add(QStringLiteral("User_Name"), server->UserName);
      if (!server->Password.isEmpty()) params.Add(QStringLiteral("Password"), server->Password);
    }
    params.Add(QStringLiteral("CharacterSet"), QStringLiteral("UTF8"));
    params.Add(QStringLiteral("OpenMode"), type == TFDDbType::Firebird ? QStringLiteral("OpenOrCreate") : QStringLiteral("CreateUTF8"));
    params.Add(QStringLiteral("StringFormat"), QStringLiteral("Unicode"));
    if (type == TFDDbType::SQLite) {
      params.Add(QStringLiteral("Synchronous"), QStringLiteral("Normal"));
      params.Add(QStringLiteral("LockingMode"), QStringLiteral("Normal"));
      params.Add(QStringLiteral("SharedCache"), QStringLiteral("False"));
      params.Add(QStringLiteral("JournalMode"), QStringLiteral("DELETE"));
      params.Add(QStringLiteral("BusyTimeout"), QString::number(kFDSQLiteBusyTimeoutMs));
      connection->LockWait = true;
    }
    if (type == TFDDbType::MSSQLServer) {
      params.Add(QStringLiteral("ExtendedMetadata"), QStringLiteral("False"));
      params.Add(QStringLiteral("Encrypt"), QStringLiteral("No"));
      params.Add(QStringLiteral("MARS"), QStringLiteral("Yes"));
      params.Add(QStringLiteral("ODBCAdvanced"), QStringLiteral("MARS_Connection=Yes"));
      params.Add(QStringLiteral("ODBCAdvanced"), QStringLiteral("TrustServerCertificate=No"));
      params.Add(QStringLiteral("OSAuthent"), server->UserName.isEmpty() ? QStringLiteral("Yes") : QStringLiteral("No"));
      params.Add(QStringLiteral("LoginTimeout"), QString::number(kFDLoginTimeoutSeconds));
    }
    TFDMonitor* monitor = FDTraceMonitor();
    if (monitor && server->ServerName != u"*SQLITE*" && server->ServerName != u"*FIREBIRD*") {
      params.Add(QStringLiteral("MonitorBy"), QStringLiteral("FlatFile"));
      connection->Monitor = monitor;
    }
    serverHandle = connection;
  }

  if (connection->DbType() != TFDDbType::Firebird) {
    // First the server alone, to create the database when the dialect has a statement.
    if (!ConnectStep(*connection)) return false;
    if (server->DatabaseName != u"?" && dialect.ComposeCreateDatabaseStr) {
      const qn::TSqlStatement statement = dialect.ComposeCreateDatabaseStr(server->DatabaseName);
      if (!statement.IsEmpty()) {
        try {
          connection->ExecSQL(statement);
        } catch (const std::exception& error) {
          ShowFDException(error);
        }
      }
    }
    connection->SetConnected(false);
  }
  if (server->DatabaseName != u"?") connection->Params.SetValue(QStringLiteral("Database"), server->DatabaseName);
  return ConnectStep(*connection);
}

bool FDConnect(TDbServer* server, void*& serverHandle) {
  return FDConnect(server, serverHandle, FDDialectServicesFor(server->ServerType));
}

bool FDReconnect(TFDConnection& connection) {
  try {
    connection.SetConnected(false);
  } catch (const std::exception&) {
    return false;
  }
  return ConnectStep(connection);
}

void FDDisconnect(void*& serverHandle) {
  TFDConnection* connection = FDConnectionOf(serverHandle);
  if (!connection) return;
  serverHandle = nullptr;
  delete connection;
}

void FDRestoreConnection(TDbServer* server) {
  TFDConnection* connection = FDConnectionOf(server->Handle);
  if (!connection || FDDbTypeOf(server->ServerType) != TFDDbType::SQLite) return;
  try {
    connection->ExecSQLScalar(QStringLiteral("SELECT COUNT(*) FROM sqlite_master;"));
  } catch (const ESQLiteNativeException&) {
    for (int round = 0; round < 3; ++round) {
      try {
        connection->SetConnected(false);
        connection->SetConnected(true);
      } catch (const std::exception&) {
      }
      if (connection->Connected()) break;
      QThread::msleep(100);
    }
  }
}

bool FDGetTableList(TDbServer* server, QStringList& tables, const TFDDialectServices& dialect) {
  tables.clear();
  TFDConnection* connection = FDConnectionOf(server->Handle);
  if (!connection) return false;
  if (dialect.GetTableList) {
    TFDQuery query(connection);
    if (dialect.GetTableList(query, tables)) return true;
  }
  const TFDDbType type = FDDbTypeOf(server->ServerType);
  QStringList names;
  // A catalogue that cannot be read lists nothing: the caller is told false.
  try {
    if (server->DatabaseName != u"?") {
      names = connection->GetTableNames(server->DatabaseName);
    } else if (type == TFDDbType::MySQL || type == TFDDbType::MSSQLServer) {
      TFDQuery query(connection);
      const bool mysql = type == TFDDbType::MySQL;
      query.Open(mysql ? QStringLiteral("SHOW DATABASES;") : QStringLiteral("SELECT name FROM sys.databases;"));
      const QString column = mysql ? QStringLiteral("Database") : QStringLiteral("name");
      for (; !query.Eof(); query.Next()) names.append(query.Value(column).toString());
    }
  } catch (const EFDDBEngineException&) {
    return false;
  }
  tables.append(names);
  return !names.isEmpty();
}

bool FDGetTableList(TDbServer* server, QStringList& tables) {
  return FDGetTableList(server, tables, FDDialectServicesFor(server->ServerType));
}

bool FDServerIsRefCounted(TDbServer* server) {
  return server != nullptr && FDDbTypeOf(server->ServerType) == TFDDbType::SQLite;
}

}  // namespace tables::sql
