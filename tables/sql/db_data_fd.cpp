// Class-level part of the SQL back end.
#include "tables/sql/db_data_fd.h"

#include "tables/kit/ansi_text.h"
#include "tables/kit/db_data_class.h"
#include "tables/kit/db_server.h"
#include "tables/kit/table_name.h"
#include "tables/sql/fd_server.h"

#include <QSqlDatabase>

namespace tables::sql {

namespace {

class TDbDataFDClass final : public TDbDataClass {
 public:
  // Qt SQL's registry of connections is created here, while the library starts, so that it
  // is destroyed after the library's manager, whose server entries close their connections
  // when the library unloads.
  TDbDataFDClass() { QSqlDatabase::connectionNames(); }

  const char* ClassName() const override { return "TDbDataFD"; }
  int DbType() const override { return 2; }
  // The connection type is compared exactly: "fd" is not the SQL back end.
  bool IsMyServer(const QByteArray& serverName) const override {
    QString type, server, database;
    ParseServerName(FromAnsi(serverName), type, server, database);
    return type == u"FD";
  }
  bool Connect(TDbServer* server, void*& serverHandle) const override {
    return FDConnect(server, serverHandle);
  }
  void RestoreConnection(TDbServer* server) const override { FDRestoreConnection(server); }
  void Disconnect(void*& serverHandle) const override { FDDisconnect(serverHandle); }
  // The connection ends with its server entry.
  void InitUndo(void*&) const override {}
  bool GetTableList(TDbServer* server, QStringList& tables) const override {
    return FDGetTableList(server, tables);
  }
  bool ServerIsRefCounted(TDbServer* server) const override { return FDServerIsRefCounted(server); }
  // Table objects of the SQL back end come with its table operations.
  TDbData* NewTable(TDbServer*, const TDbInfo&, const QString&, const QString&) const override { return nullptr; }
};

}  // namespace

const TDbDataClass* DbDataClass() {
  static const TDbDataFDClass instance;
  return &instance;
}

}  // namespace tables::sql
