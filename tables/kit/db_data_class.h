// A back end as the table manager sees it: the class-level operations it answers without a
// table object, and the construction of its table objects.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "tablekit.h"

namespace tables {

class TDbData;
class TDbServer;

// The table library's own open request.
struct TDbInfo {
  QString name;             // file part of the whole data file name, a-z upper case
  QByteArray DataFileName;  // as passed, server part included (ANSI)
  QByteArray IndexFileName; // as passed (may be empty)
  const FIELD4INFO* FieldInfo = nullptr;  // owned by the caller
  const TAG4INFO* TagInfo = nullptr;      // owned by the caller
};

// One per back end, registered with the manager in a fixed order; lives for the process.
class TDbDataClass {
 public:
  virtual ~TDbDataClass() = default;

  virtual const char* ClassName() const = 0;
  virtual int DbType() const = 0;
  // `serverName` is the server part, brackets included (empty for a plain path).
  virtual bool IsMyServer(const QByteArray& serverName) const = 0;
  virtual bool Connect(TDbServer* server, void*& serverHandle) const = 0;
  virtual void RestoreConnection(TDbServer*) const {}
  virtual void Disconnect(void*& serverHandle) const = 0;
  // Ends the connection handle of a private server entry.
  virtual void InitUndo(void*& serverHandle) const = 0;
  virtual bool GetTableList(TDbServer*, QStringList& tables) const {
    tables.clear();
    return false;
  }
  virtual bool ServerIsRefCounted(TDbServer*) const { return false; }

  // A new table object of this back end, not yet opened (the open constructor's first
  // steps); the manager then opens it.
  virtual TDbData* NewTable(TDbServer* server, const TDbInfo& info, const QString& fileName,
                            const QString& indexFileName) const = 0;
};

}  // namespace tables
