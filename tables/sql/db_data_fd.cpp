// Class-level part of the SQL back end.
#include "tables/sql/db_data_fd.h"

#include "tables/kit/ansi_text.h"
#include "tables/kit/db_data_class.h"
#include "tables/kit/db_server.h"
#include "tables/kit/table_name.h"

namespace tables::sql {

namespace {

class TDbDataFDClass final : public TDbDataClass {
 public:
  const char* ClassName() const override { return "TDbDataFD"; }
  int DbType() const override { return 2; }
  // The connection type is compared exactly: "fd" is not the SQL back end.
  bool IsMyServer(const QByteArray& serverName) const override {
    QString type, server, database;
    ParseServerName(FromAnsi(serverName), type, server, database);
    return type == u"FD";
  }
  // No database connection exists before the SQL back end's connection layer: every
  // open of such a name reports -5.
  bool Connect(TDbServer*, void*& serverHandle) const override { return serverHandle != nullptr; }
  void Disconnect(void*& serverHandle) const override { serverHandle = nullptr; }
  void InitUndo(void*& serverHandle) const override { serverHandle = nullptr; }
  TDbData* NewTable(TDbServer*, const TDbInfo&, const QString&, const QString&) const override { return nullptr; }
};

}  // namespace

const TDbDataClass* DbDataClass() {
  static const TDbDataFDClass instance;
  return &instance;
}

}  // namespace tables::sql
