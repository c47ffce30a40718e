// Opening and closing tables the way every table unit does: the common opener with the
// module's progress events, a plain open, the open of a table inside an SQLite project file.
// Every routine answers whether the table opened; a table that did not open leaves a nil
// handle.
#pragma once

#include <QString>

#include "tablekit.h"

namespace qn {

// DbOpenFile with the module's reindex and pack events handed to the table library for the
// duration of the call; true when it answered 0. `companion` is not used.
bool DbfOpenFile(DBDATA& handle, void*& companion, const FIELD4INFO* fieldInfo, const TAG4INFO* tagInfo,
                 const QString& dataFile, const QString& indexFile, int flags);
// The common opener of every table unit: DbfOpenFile, with any exception of the table layer
// shown as "Error accessing file: ..." and answered false.
bool OpenTableChecked(DBDATA& handle, void*& companion, const FIELD4INFO* fieldInfo, const TAG4INFO* tagInfo,
                      const QString& dataFile, const QString& indexFile, int flags);
bool OpenTableChecked(DBDATA& handle, const FIELD4INFO* fieldInfo, const TAG4INFO* tagInfo,
                      const QString& dataFile, const QString& indexFile, int flags);
// The table `tableName` of the database `fileName` on the server `serverName`
// ("<FD|server|file>table"), no index file. A name holding '|' or '>' is refused (shown as
// an open failure): it would name another back end.
bool OpenTableByName(DBDATA& handle, const FIELD4INFO* fieldInfo, const TAG4INFO* tagInfo,
                     const QString& fileName, const QString& tableName, const QString& serverName, int flags);
// No definitions, no index, flags 0.
bool DbfOpenPlain(const QString& fileName, DBDATA& handle);
// A table inside an SQLite database file (server "*SQLITE*").
bool DbfOpenSqliteTable(DBDATA& handle, const FIELD4INFO* fieldInfo, const TAG4INFO* tagInfo,
                        const QString& fileName, const QString& tableName, int flags);
// Closes a table when there is one and sets the variables to nil.
void DbfClose(DBDATA& handle, void*& companion);
void DbfClose(DBDATA& handle);

// The module's index-rebuild progress procedure (nil: none), handed to the table library
// around every open of this layer.
void SetModuleReindexEvent(TReindexEvent event);
TReindexEvent ModuleReindexEvent();
TPackEvent ModulePackEvent();
// The module-wide companion variable the common opener receives and ignores.
void*& ModuleCompanion();

// Sets the table library's two progress events for the life of the object, then nil again.
class TDbProgressEvents {
 public:
  TDbProgressEvents(TReindexEvent reindex, TPackEvent pack);
  ~TDbProgressEvents();
  TDbProgressEvents(const TDbProgressEvents&) = delete;
  TDbProgressEvents& operator=(const TDbProgressEvents&) = delete;
};

}  // namespace qn
