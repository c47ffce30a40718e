// The table manager: opening by name, server entries, recovery, progress events.
#include "tables/kit/db_data_manager.h"

#include "platform/win/message_presenter.h"

#include <algorithm>
#include "tables/kit/ansi_text.h"
#include "tables/kit/db_data.h"
#include "tables/kit/db_relate.h"
#include "tables/kit/db_server.h"
#include "tables/kit/table_name.h"

namespace tables {

namespace {

// Opens tables by name and brings them back after a lost file or connection. The server part of a
// file name picks the back end class and the server entry, the class builds the table object, and
// the object opens itself. Tables enter and leave FTables through their own constructor and
// destructor, and recovery searches that list for the tables to close and reopen. Shared server
// entries are owned by FServerList, private ones by whoever uses them.
TDbDataManager* gDbDataManager = nullptr;  // the library's one manager

}  // namespace

void RegisterDbDataClass(const TDbDataClass* cls) {
  // The first registration creates the manager, so DbDataManager() gives nil before it.
  // Registration order matters: ClassFor takes the first class that accepts a server part.
  if (!gDbDataManager) gDbDataManager = new TDbDataManager;
  gDbDataManager->AddClass(cls);
}

TDbDataManager* DbDataManager() { return gDbDataManager; }

void DbDataManagerFreeInstance() {
  TDbDataManager* manager = gDbDataManager;
  // Cleared before the delete, so that DbDataManager() already answers nil while the destructor
  // runs.
  gDbDataManager = nullptr;
  delete manager;
}

namespace {

// Server names compare with a-z and A-Z equal, other characters as they are.
int CompareServerNames(const QString& left, const QString& right) {
  const qsizetype n = std::min(left.size(), right.size());
  for (qsizetype i = 0; i < n; ++i) {
    char16_t a = left[i].unicode(), b = right[i].unicode();
    if (a >= u'a' && a <= u'z') a = char16_t(a - u'a' + u'A');
    if (b >= u'a' && b <= u'z') b = char16_t(b - u'a' + u'A');
    if (a != b) return a < b ? -1 : 1;
  }
  // When one name begins the other, the shorter sorts first: "Srv" against "SRV2" is equal over
  // three characters and gives -1.
  return left.size() == right.size() ? 0 : (left.size() < right.size() ? -1 : 1);
}

}  // namespace

TDbDataManager::TDbDataManager() : FServerList(&CompareServerNames, false) { FServerList.SetOwnsValueObjects(true); }

TDbDataManager::~TDbDataManager() {
  // Tables left open lose their owner and, with the shared entries going now, their entry.
  for (auto& entry : FTables) {
    TDbData* table = entry.second;
    // The tables outlive the manager, and their destructors would otherwise call Remove on it. A
    // private entry stays with its table, which still has to release it.
    table->FOwner = nullptr;
    if (table->FDbServer && !table->FDbServer->IsPrivate()) table->FDbServer = nullptr;
  }
  FServerList.Clear();
}

const TDbDataClass* TDbDataManager::ClassFor(const QByteArray& serverPart) const {
  for (const TDbDataClass* cls : FClassList) {
    if (cls->IsMyServer(serverPart)) return cls;
  }
  return nullptr;
}

void TDbDataManager::Add(TDbData* table) { FTables.append({table->Name(), table}); }

void TDbDataManager::Remove(TDbData* table) {
  for (qsizetype i = 0; i < FTables.size(); ++i) {
    // Matched by object, because several open tables may have the same name.
    if (FTables[i].second == table) {
      FTables.removeAt(i);
      return;
    }
  }
}

void TDbDataManager::AddServer(const QString& name, TDbServer* server) { FServerList.AddOrSetValue(name, server); }

TDbServer* TDbDataManager::FindServer(const QString& name) const { return FServerList.Get(name, nullptr); }

TDbServer* TDbDataManager::GetServer(const QByteArray& serverName, bool isPrivate, bool createIfNotFound) {
  const QString name = FromAnsi(serverName);
  if (!isPrivate) {
    // A private request skips this search and gets an entry of its own each time.
    if (TDbServer* found = FindServer(name)) return found;
  }
  if (isPrivate || createIfNotFound) {
    auto* server = new TDbServer(this, name, isPrivate);
    server->LoadData();
    return server;
  }
  return nullptr;
}

// A missing back end or connection returns before `table` is touched; a failed open sets it to
// nil. Callers should go by the result code, not by the pointer.
int TDbDataManager::DbOpen(const TDbInfo& info, TDbData*& table, int flag) {
  QString fileName, indexFileName;
  const QString serverPart = SplitServerPart(FromAnsi(info.DataFileName), fileName);
  SplitServerPart(FromAnsi(info.IndexFileName), indexFileName);
  const QByteArray serverPartA = ToAnsi(serverPart);
  const TDbDataClass* cls = ClassFor(serverPartA);
  if (!cls) return DB_NOT_OFFERED;
  const bool isPrivate = (flag & DB_OPEN_PRIVATE) != 0;
  TDbServer* server = GetServer(serverPartA, isPrivate, true);
  if (!server->Connect(cls)) {
    // No table uses the private entry yet, so nobody else would free it. A shared entry stays for
    // later opens.
    if (server->IsPrivate()) delete server;
    return DB_NO_CONNECTION;
  }
  TDbData* opened = cls->NewTable(server, info, fileName, indexFileName);
  if (!opened) {
    table = nullptr;
    return DB_NOT_OPENED;
  }
  opened->OpenConstruct(info, fileName, indexFileName, flag);
  if (!opened->Opened()) {
    // The destructor takes the table off the manager's list and gives back its use of the server
    // entry, so the entry must not be released here as well.
    delete opened;
    table = nullptr;
    return DB_NOT_OPENED;
  }
  table = opened;
  return DB_OK;
}

int TDbDataManager::DbCheckConnection(const QByteArray& dataFileName, bool forceDisconnection) {
  int result = DB_OPEN_FAILED;
  QString rest;
  const QByteArray serverPart = ToAnsi(SplitServerPart(FromAnsi(dataFileName), rest));
  const TDbDataClass* cls = ClassFor(serverPart);
  if (!cls) return result;
  std::unique_ptr<TDbServer> server(GetServer(serverPart, true, !forceDisconnection));
  if (!server) return result;
  if (!forceDisconnection) {
    if (server->Connect(cls)) {
      result = DB_OK;
      // The temporary entry is private: its connection is ended for good, not forgotten.
      cls->InitUndo(server->Handle);
      server->Disconnect(true);
    }
  } else {
    if (server->Connected()) server->Disconnect(true);
    result = DB_OK;
  }
  return result;
}

bool TDbDataManager::DbGetTableList(const QByteArray& dataFileName, QStringList& tables) {
  QString rest;
  const QByteArray serverPart = ToAnsi(SplitServerPart(FromAnsi(dataFileName), rest));
  const TDbDataClass* cls = ClassFor(serverPart);
  if (!cls) return false;
  TDbServer* server = GetServer(serverPart, false, true);
  const bool wasConnected = server->Connected();
  if (!wasConnected && !server->Connect(cls)) return false;
  const bool result = cls->GetTableList(server, tables);
  // Only a connection made for this listing is given back; one that was already there stays as it
  // was.
  if (!wasConnected) server->Disconnect(false);
  return result;
}

bool TDbDataManager::TryRecovery(TDbData* table, TDbServer* server) {
  // A relation rebuilt during a recovery may meet the lost file again: that nested call
  // reports failure instead of starting a recovery inside this one.
  if (FRecovering) return false;
  FRecovering = true;
  // Collected first, so that closing and reopening do not depend on FTables staying unchanged.
  // Without a server the file name decides, ignoring case: "orders.dbf" and "ORDERS.DBF" are
  // recovered together.
  QList<TDbData*> collected;
  for (const auto& entry : FTables) {
    TDbData* candidate = entry.second;
    if (server ? candidate->Server() == table->Server()
               : candidate->FileName().compare(table->FileName(), Qt::CaseInsensitive) == 0)
      collected.append(candidate);
  }
  // All collected tables are closed before the first is reopened. Fields are retired ahead of
  // Close, while the back end's pointers they hold are still valid.
  for (TDbData* candidate : collected) {
    candidate->ClearFields();
    candidate->Close();
  }
  bool reopened = false;
  for (qsizetype i = 0; i < collected.size(); ++i) {
    TDbData* candidate = collected[i];
    // Retry is the default answer, which a box without display gives every time: after
    // kRecoveryAsks the table counts as cancelled.
    for (int ask = 0;; ++ask) {
      if (candidate->Reopen() == DB_OK) {
        // Close cleared this and Reopen does not set it. The remembered tag is then selected
        // before the relations are restored.
        candidate->SetOpened(true);
        candidate->TagSelect(candidate->SelectedTagName());
        for (TDbRelate* relate : candidate->Relates()) relate->Restore();
        reopened = true;
        break;
      }
      // Only the first table asks the user. A later one that fails ends the recovery at once, and
      // the flag must be reset on this way out too, or further recoveries would be refused.
      if (i > 0) {
        FRecovering = false;
        return reopened;
      }
      // With a limit of 3, the box would appear three times and Reopen would be tried four times.
      if (ask >= kRecoveryAsks) break;
      const int answer = win::MessageBox(
          0, QStringLiteral("File database \"%1\" non accessibile").arg(candidate->FileName()),
          QStringLiteral("Database"), win::MB_ICONERROR | win::MB_RETRYCANCEL | win::MB_TASKMODAL);
      if (answer != win::IDRETRY) break;
    }
  }
  FRecovering = false;
  return reopened;
}

bool TDbDataManager::TryServerRecovery(TDbData* table) {
  TDbServer* server = table->Server();
  // The connection has to be renewed before any table is reopened through it. If that fails, the
  // tables are not closed or reopened here.
  server->Disconnect(true);
  if (!server->Connect(table->Class())) return false;
  return TryRecovery(table, server);
}

void TDbDataManager::ReindexAnimationOn(const QString& fileName, int recCount) {
  // Small files raise no event: 999 records stay silent, 1000 are reported. The handler gets a
  // pointer into fileName, so it must copy the text to keep it.
  if (recCount >= 1000 && OnReindex) OnReindex(reinterpret_cast<const char16_t*>(fileName.utf16()), recCount);
}

void TDbDataManager::ReindexAnimationOff() {
  // Nil and 0 mean the end. This is sent even if the start was too small to be reported, so a
  // handler must accept an end without a start.
  if (OnReindex) OnReindex(nullptr, 0);
}

void TDbDataManager::PackAnimationOn(const QString& fileName, int recCount) {
  // Same threshold and same borrowed text pointer as for reindexing.
  if (recCount >= 1000 && OnPack) OnPack(reinterpret_cast<const char16_t*>(fileName.utf16()), recCount);
}

void TDbDataManager::PackAnimationOff() {
  if (OnPack) OnPack(nullptr, 0);
}

}  // namespace tables
