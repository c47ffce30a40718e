// What the record, transaction and batch-copy tests share beside the table fixture: a table
// of their own, and a session ended from outside.
#pragma once

#include "tables/sql/tests/fd_table_test.h"

namespace fdtest {

// Creates and opens a table named `prefix` and a number, which goes into `table`.
inline TDbDataFD* OpenCreating(TDatabase& db, QString& table, const QString& prefix, const FIELD4INFO* fields,
                               const TAG4INFO* tags) {
  table = prefix + UniqueSuffix();
  return db.Open(table, fields, tags, 0);
}

// Ends the session of `table`'s connection from a second connection of the same server, as
// an administrator or a network fault would. `table` must exist (the second connection opens
// it without changing anything).
inline void KillSession(Db db, TDbDataFD& table, const FIELD4INFO* fields) {
  TDatabase killer;
  QString reason;
  if (!killer.Setup(db, reason)) return;
  TDbDataFD* other = killer.Open(table.TableName(), fields, nullptr, 0);
  if (!other) return;
  if (db == Db::MySQL) {
    const QString id = table.Connection()->ExecSQLScalar(QStringLiteral("SELECT CONNECTION_ID()")).toString();
    other->Connection()->ExecSQL(QStringLiteral("KILL CONNECTION %1").arg(id));
  } else if (db == Db::Firebird) {
    const QString id =
        table.Connection()->ExecSQLScalar(QStringLiteral("SELECT CURRENT_CONNECTION FROM RDB$DATABASE")).toString();
    other->Connection()->ExecSQL(QStringLiteral("DELETE FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID = %1").arg(id));
  }
}

}  // namespace fdtest
