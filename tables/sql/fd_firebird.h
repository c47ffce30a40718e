// Firebird databases through the Firebird client library itself: what Qt's driver cannot
// do, namely telling a missing database from a refused login and creating a database.
#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

namespace tables::sql {

// Where a Firebird database is and who logs in. An empty host reaches the database file
// through the local engine.
struct TFBDatabaseRef {
  QString Host;
  QString Port;
  QString Path;
  QString User;
  QString Password;
  int ConnectTimeoutSeconds = 10;
};

// "host/port:path", "host:path" or the path alone, as the client library takes it.
QString FBConnectionString(const TFBDatabaseRef& ref);

// Attaches to the database and detaches again; when it does not exist and `create` is
// set, creates it (UTF-8 character set). Raises EFDDBEngineException with the client
// library's message otherwise (refused login, unreachable server, missing database).
void FBEnsureDatabase(const TFBDatabaseRef& ref, bool create);

// Runs schema statements (CREATE, ALTER, DROP) as one unit on the attachment whose handle
// Qt's driver reports, in a transaction of our own. Qt's driver forgets a transaction whose
// commit failed without rolling it back, and that open transaction then blocks every later
// schema change of the session; here a failed unit is rolled back. Schema changes of other
// connections at the same moment make Firebird refuse the commit ("update conflicts"):
// the unit is then run again, a bounded number of times. Raises EFDDBEngineException.
void FBExecuteSchema(const QVariant& attachmentHandle, const QStringList& statements);

// Whether the client library could be loaded (false: Firebird databases cannot be used).
bool FBClientAvailable();

}  // namespace tables::sql
