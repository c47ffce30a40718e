// Server entries: the local files of the engine, one named engine server, or one SQL
// database; their connection data come from built-in rules or the user's registry.
#pragma once

#include <QByteArray>
#include <QString>

namespace tables {

class TDbDataClass;
class TDbDataManager;

class TDbSimpleServer {
 public:
  // Parses the name; a shared entry with an owner enters the owner's server dictionary.
  TDbSimpleServer(TDbDataManager* owner, const QString& name, bool isPrivate);
  virtual ~TDbSimpleServer() = default;
  TDbSimpleServer(const TDbSimpleServer&) = delete;
  TDbSimpleServer& operator=(const TDbSimpleServer&) = delete;

  TDbDataManager* Owner() const { return FOwner; }
  const QString& Name() const { return FName; }
  bool IsPrivate() const { return FIsPrivate; }
  // The name without its brackets; setting it stores it with brackets (empty stays empty).
  QString CleanName() const;
  void SetCleanName(const QString& value);

  // Connection data of ServerName (built-in rules, else the registry).
  void LoadData();

  QByteArray ServerId = "localhost";  // host of the database server
  QByteArray ProcessId = "23165";     // port or process number
  QString UserName;
  QString Password;                   // in the clear in memory only
  QString ConnectioType;              // "FD" for the SQL back end, empty for an engine server
  QString ServerType;                 // "SQLITE", "FIREBIRD", or from the registry
  QString ServerName;                 // the key of the connection data
  QString DatabaseName;

 protected:
  TDbDataManager* FOwner;  // the manager that keeps the entry, or nil
  QString FName;           // the server part with its brackets; empty for local files
  bool FIsPrivate;         // belongs to one table (and its clones), not in the dictionary
};

class TDbServer : public TDbSimpleServer {
 public:
  TDbServer(TDbDataManager* owner, const QString& name, bool isPrivate);
  ~TDbServer() override;

  // Connects with the class (first user) or restores the connection and counts one more
  // user; true when connected afterwards.
  bool Connect(const TDbDataClass* cls);
  // Gives back one use; ends the connection when forced, when the class does not count
  // users, or when the last user leaves.
  void Disconnect(bool force);
  // Gives back one use of a private entry without ending anything; the users left.
  int ReleaseUse();

  bool Connected() const { return FConnectionRefCount > 0; }
  int ConnectionRefCount() const { return FConnectionRefCount; }
  const TDbDataClass* DbDataClass() const { return FDbDataClass; }

  void* Handle = nullptr;  // the back end's connection handle, nil when unconnected

 private:
  const TDbDataClass* FDbDataClass = nullptr;  // the class that connected the entry
  int FConnectionRefCount = 0;                 // current users
};

// The registry key of a server's connection data: "Software\Norvane\CBServers\<name>".
QString ServerRegistryKey(const QString& serverName);

// The value when it exists; otherwise `defaultValue` is written and returned. Empty when
// the key cannot be opened; the default when the registry raises.
QString RegReadStringDefault(const QString& key, const QString& valueName, const QString& defaultValue);

void ResolveServerEntry(const QString& serverName, QByteArray& serverId, QByteArray& processId, QString& serverType,
                        QString& userName, QString& password);

// The password of the embedded Firebird server: a setting of the installation, never built in.
QString EmbeddedFirebirdPassword();

}  // namespace tables
