// The SQL back end's class-level server operations: connecting a server entry (and
// creating its database), restoring a SQLite connection, listing tables or databases.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

#include "tables/sql/sql_dialect.h"

namespace tables {
class TDbServer;
}

namespace tables::sql {

class TFDConnection;
class TFDMonitor;
class TFDQuery;

// What the connect and the table listing take from the dialect of the server's type.
struct TFDDialectServices {
  // The statement that creates the database when missing; empty: none.
  std::function<qn::TSqlStatement(const QString& databaseName)> ComposeCreateDatabaseStr;
  // The dialect's own table listing; false: the connection's catalogue is asked instead.
  std::function<bool(TFDQuery& query, QStringList& tables)> GetTableList;
};

// The services of the dialect of a server type (none for an unknown type): the create
// statements of MySQL and SQL Server, the catalogue listing of SQLite.
TFDDialectServices FDDialectServicesFor(const QString& serverType);

// The connection object of a connected entry's handle, or nil.
TFDConnection* FDConnectionOf(void* serverHandle);

// Creates (or reuses) the connection of the entry and connects it; false, with no message,
// for an empty database name, an unknown type or any failure to connect. Only a failed
// create-database statement is shown, and the connect goes on.
bool FDConnect(TDbServer* server, void*& serverHandle, const TFDDialectServices& dialect);
// The same with the dialect of the server's type.
bool FDConnect(TDbServer* server, void*& serverHandle);
// Closes a connected connection and connects it again as a connect does (a MySQL session
// gets the same mode); false, with no message, when it cannot.
bool FDReconnect(TFDConnection& connection);
// Clears the handle, then frees the connection.
void FDDisconnect(void*& serverHandle);
// SQLite: probes the connection and reconnects it (three rounds) after a SQLite error.
void FDRestoreConnection(TDbServer* server);
// The tables of the entry's database, or the databases of the server when the database
// name is "?" (MySQL, SQL Server); true when at least one name was found.
bool FDGetTableList(TDbServer* server, QStringList& tables, const TFDDialectServices& dialect);
bool FDGetTableList(TDbServer* server, QStringList& tables);
bool FDServerIsRefCounted(TDbServer* server);

// The trace that new connections (other than the built-in SQLite and Firebird servers)
// report to: the one set here (not owned), else the trace file while its switch is on,
// else none.
void SetFDTraceMonitor(TFDMonitor* monitor);
TFDMonitor* FDTraceMonitor();

}  // namespace tables::sql
