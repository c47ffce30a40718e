// Class-level part of the engine-server back end.
#include "tables/server/db_data_remote.h"

#include "tables/kit/db_data_class.h"
#include "tables/kit/db_server.h"
#include "tables/kit/table_name.h"
#include "tables/kit/ansi_text.h"

namespace tables::remote {

namespace {

class TDbDataLocalClass final : public TDbDataClass {
 public:
  const char* ClassName() const override { return "TDbDataLocal"; }
  int DbType() const override { return 1; }
  bool IsMyServer(const QByteArray& serverName) const override {
    if (serverName.isEmpty()) return false;
    QString type, server, database;
    ParseServerName(FromAnsi(serverName), type, server, database);
    return type.isEmpty();
  }
  // The client/server build of the engine is not part of the installation yet: no
  // connection can be made, so every open of such a name reports -5.
  bool Connect(TDbServer*, void*& serverHandle) const override { return serverHandle != nullptr; }
  void Disconnect(void*& serverHandle) const override { serverHandle = nullptr; }
  void InitUndo(void*& serverHandle) const override { serverHandle = nullptr; }
  TDbData* NewTable(TDbServer*, const TDbInfo&, const QString&, const QString&) const override { return nullptr; }
};

}  // namespace

const TDbDataClass* DbDataClass() {
  static const TDbDataLocalClass instance;
  return &instance;
}

}  // namespace tables::remote
