// What the record, transaction and batch-copy tests share beside the table fixture: a table
// created while other test programs create theirs, and a session ended from outside.
#pragma once

#include <QThread>

#include "tables/sql/tests/fd_table_test.h"

namespace fdtest {

// Creates and opens a table named `prefix` and a number, which goes into `table`. Firebird
// refuses metadata changes that collide with those of other connections ("update
// conflicts"), and a refused create can leave its connection unusable for that name: test
// programs running side by side try again on a new connection with a new name.
inline TDbDataFD* OpenCreating(TDatabase& db, QString& table, const QString& prefix, const FIELD4INFO* fields,
                               const TAG4INFO* tags) {
  for (int attempt = 0;; ++attempt) {
    table = prefix + UniqueSuffix();
    if (TDbDataFD* opened = db.Open(table, fields, tags, 0)) {
      // A side table that could not be written leaves the table described by its columns
      // alone (widths of 64): that open does not count.
      bool same = true;
      for (int i = 0; fields && fields[i].name; ++i) {
        QByteArray name;
        int type = 0, len = 0, dec = 0;
        same = same && opened->FieldInfo(i + 1, name, type, len, dec) == 0 && len == fields[i].len;
      }
      if (same) return opened;
      DropAll(*opened, table);
      db.Forget(opened);
    }
    QString reason;
    if (attempt == 8 || db.Kind() == Db::SQLite || !db.Setup(db.Kind(), reason)) return nullptr;
    QThread::msleep(100 + 100 * attempt);
  }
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
