// The table manager: the open tables, the registered back ends and the shared server
// entries of the library; opens tables by name and recovers them after a failure.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <utility>
#include <vector>

#include "common/collections/qn_dictionary.h"
#include "tablekit.h"
#include "tables/kit/db_data_class.h"

namespace tables {

class TDbData;
class TDbServer;

class TDbDataManager {
 public:
  TDbDataManager();
  // Destroys (and so disconnects) the shared server entries; open tables are not closed.
  ~TDbDataManager();
  TDbDataManager(const TDbDataManager&) = delete;
  TDbDataManager& operator=(const TDbDataManager&) = delete;

  void AddClass(const TDbDataClass* cls) { FClassList.push_back(cls); }
  const std::vector<const TDbDataClass*>& Classes() const { return FClassList; }
  // The first registered class that takes the server part, or nil.
  const TDbDataClass* ClassFor(const QByteArray& serverPart) const;

  void Add(TDbData* table);
  void Remove(TDbData* table);
  // The open tables with their names, in list order.
  const QList<std::pair<QString, TDbData*>>& Tables() const { return FTables; }

  // Used by a shared entry's constructor; the dictionary owns it from then on.
  void AddServer(const QString& name, TDbServer* server);
  TDbServer* GetServer(const QByteArray& serverName, bool isPrivate, bool createIfNotFound);
  TDbServer* FindServer(const QString& name) const;

  // 0, -1 (no back end takes the name), -2 (the table did not open), -5 (no connection).
  int DbOpen(const TDbInfo& info, TDbData*& table, int flag);
  int DbCheckConnection(const QByteArray& dataFileName, bool forceDisconnection);
  bool DbGetTableList(const QByteArray& dataFileName, QStringList& tables);

  bool TryRecovery(TDbData* table, TDbServer* server);
  bool TryServerRecovery(TDbData* table);

  void ReindexAnimationOn(const QString& fileName, int recCount);
  void ReindexAnimationOff();
  void PackAnimationOn(const QString& fileName, int recCount);
  void PackAnimationOff();

  TReindexEvent OnReindex = nullptr;
  TPackEvent OnPack = nullptr;

 private:
  // Times the "non accessibile" box is shown for one table before it counts as cancelled.
  static constexpr int kRecoveryAsks = 3;
  bool FRecovering = false;  // a recovery runs: nested ones report failure
  QList<std::pair<QString, TDbData*>> FTables;   // open tables: name, table; not owned
  std::vector<const TDbDataClass*> FClassList;    // back ends in registration order
  // Shared entries by name (ASCII letters compared without case), owned.
  qn::TQnDictionary<QString, TDbServer*> FServerList;
};

// Adds a back end; the first registration creates the manager.
void RegisterDbDataClass(const TDbDataClass* cls);
// The library's one manager, nil before the first registration and after DbDataManagerFree.
TDbDataManager* DbDataManager();
void DbDataManagerFreeInstance();

}  // namespace tables
