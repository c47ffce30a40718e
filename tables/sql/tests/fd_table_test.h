// What the table tests of the SQL back end share: the three databases (a SQLite file and the
// MariaDB and Firebird servers of scripts/services), tables opened through the manager, rows
// put in with bound values, and the message boxes the back end shows.
#pragma once

#include <gtest/gtest.h>

#include <QFile>
#include <QRandomGenerator>
#include <QTextStream>

#include <map>
#include <memory>

#include "platform/win/message_presenter.h"
#include "platform/win/registry.h"
#include "qn_test_env.h"
#include "qn_test_servers.h"
#include "tables/kit/db_data_manager.h"
#include "tables/kit/db_server.h"
#include "tables/kit/table_name.h"
#include "tables/sql/db_data_fd.h"
#include "tables/sql/fd_connection.h"

namespace fdtest {

using namespace tables;
using namespace tables::sql;

enum class Db { SQLite, MySQL, Firebird };

inline const char* DbName(Db db) {
  switch (db) {
    case Db::SQLite: return "SQLite";
    case Db::MySQL: return "MariaDB";
    case Db::Firebird: return "Firebird";
  }
  return "?";
}


// Records the message boxes shown (each answered with its default).
struct TBoxes : win::ScriptedMessagePresenter {
  QStringList texts() const {
    QStringList out;
    for (const win::MessageBoxRequest& request : shown()) out << request.text;
    return out;
  }
};

// The user's connection data of a server name, as the installation keeps them.
inline bool WriteServerData(const QString& name, const QString& type, const qntest::TestServer& s) {
  win::TRegistry registry;
  registry.SetRootKey(win::HKEY_CURRENT_USER);
  if (!registry.OpenKey(ServerRegistryKey(name), true)) return false;
  registry.WriteString(QStringLiteral("ServerId"), s.host);
  registry.WriteString(QStringLiteral("ProcessId"), s.port);
  registry.WriteString(QStringLiteral("ServerType"), type);
  registry.WriteString(QStringLiteral("UserName"), s.user);
  registry.WriteString(QStringLiteral("Password"), s.password);
  return true;
}

inline QString UniqueSuffix() { return QString::number(QRandomGenerator::global()->bounded(1u << 24)); }

// One database for the tests: where its tables are, and a manager that opens them.
class TDatabase {
 public:
  // False, with the reason, when the database is not there.
  bool Setup(Db db, QString& reason) {
    FDb = db;
    if (db == Db::SQLite) {
      FServerPart = QStringLiteral("<FD|*SQLITE*|%1>").arg(qntest::freshDir(QStringLiteral("fdtable")) + QStringLiteral("/tables.db"));
    } else {
      const QString kind = db == Db::MySQL ? QStringLiteral("MYSQL") : QStringLiteral("FIREBIRD");
      qntest::TestServer settings;
      if (!qntest::testServer(kind, settings, reason)) return false;
      const QString server = QStringLiteral("TEST") + kind;
      if (!WriteServerData(server, kind, settings)) {
        reason = QStringLiteral("registry not writable");
        return false;
      }
      FServerPart = QStringLiteral("<FD|%1|%2>").arg(server, settings.database);
    }
    FManager = std::make_unique<TDbDataManager>();
    FManager->AddClass(DbDataClass());
    return true;
  }

  ~TDatabase() {
    FTables.clear();
    FManager.reset();
  }

  Db Kind() const { return FDb; }
  const QString& ServerPart() const { return FServerPart; }
  TDbDataManager& Manager() { return *FManager; }

  // Opens `table` through the manager; the table object is kept until the end of the test.
  // Its Open result is `*openResult` when given (the table is then opened a second time
  // with the same flags to see the code).
  TDbDataFD* Open(const QString& table, const FIELD4INFO* fields, const TAG4INFO* tags, int flags,
                  int* openResult = nullptr) {
    TDbInfo info;
    info.name = table.toUpper();
    info.DataFileName = (FServerPart + table).toLocal8Bit();
    info.FieldInfo = fields;
    info.TagInfo = tags;
    TDbData* opened = nullptr;
    const int result = FManager->DbOpen(info, opened, flags);
    if (openResult) *openResult = result;
    if (result != DB_OK || !opened) return nullptr;
    FTables.emplace_back(opened);
    return static_cast<TDbDataFD*>(opened);
  }
  // The Open code itself (the manager turns every failure into -2): a table object made and
  // opened as the manager does, kept only for the answer.
  int OpenCode(const QString& table, const FIELD4INFO* fields, const TAG4INFO* tags, int flags) {
    const QByteArray serverPart = FServerPart.toLocal8Bit();
    TDbServer* server = FManager->GetServer(serverPart, false, true);
    if (!server->Connect(DbDataClass())) return -5;
    TDbInfo info;
    info.name = table.toUpper();
    info.DataFileName = (FServerPart + table).toLocal8Bit();
    info.FieldInfo = fields;
    info.TagInfo = tags;
    std::unique_ptr<TDbData> object(DbDataClass()->NewTable(server, info, table, QString()));
    object->OpenConstruct(info, table, QString(), flags);
    return object->Open(flags);
  }

  bool Exists(const QString& table) {
    TDbDataFD* probe = AnyTable();
    return probe && probe->Connection()->ExecSQLScalar(probe->Dialect().ComposeTableExistsStr(DatabaseName(), table)).toInt() > 0;
  }
  QString DatabaseName() const {
    QString type, server, database;
    ParseServerName(FServerPart, type, server, database);
    return database;
  }
  TDbDataFD* AnyTable() const { return FTables.empty() ? nullptr : static_cast<TDbDataFD*>(FTables.front().get()); }
  void Forget(TDbDataFD* table) {
    for (auto it = FTables.begin(); it != FTables.end(); ++it)
      if (it->get() == table) {
        FTables.erase(it);
        return;
      }
  }

 private:
  Db FDb = Db::SQLite;
  QString FServerPart;
  std::unique_ptr<TDbDataManager> FManager;
  std::vector<std::unique_ptr<TDbData>> FTables;
};

// Drops a table and its side tables when they exist.
inline void DropAll(TDbDataFD& any, const QString& table) {
  for (const QString& name : {table, table + QStringLiteral("_DBF"), table + QStringLiteral("_CDX")}) {
    try {
      if (any.Connection()->ExecSQLScalar(any.Dialect().ComposeTableExistsStr(any.DatabaseName(), name)).toInt() > 0)
        any.Connection()->ExecSchema({QStringLiteral("DROP TABLE %1").arg(qn::QuoteName(any.DialectKind(), name))});
    } catch (const std::exception&) {
    }
  }
}

// Inserts one row into `table` (columns named, values bound).
inline void InsertRow(TDbDataFD& table, const QStringList& columns, const QVariantList& values) {
  QStringList quoted, marks;
  for (const QString& column : columns) {
    quoted << table.Dialect().ColumnName(column);
    marks << QStringLiteral("?");
  }
  table.Connection()->ExecSQL(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                  .arg(qn::QuoteName(table.DialectKind(), table.TableName()), quoted.join(u','),
                                       marks.join(u',')),
                              values);
}

// A column of the current row, trailing blanks removed.
inline QString Column(TDbDataFD& table, const QString& name) {
  QString text = table.MainQuery()->Value(name).toString();
  while (text.endsWith(u' ')) text.chop(1);
  return text;
}

}  // namespace fdtest
