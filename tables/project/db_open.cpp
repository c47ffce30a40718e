// The open wrappers of the project tables layer.
#include "tables/project/db_open.h"

#include "common/messages/app_message_box.h"
#include "common/qn_error.h"
#include "platform/win/message_presenter.h"
#include "tables/project/db_info.h"

namespace qn {

namespace {

TReindexEvent g_reindexEvent = nullptr;  // installed by the module's reindex progress form
TPackEvent g_packEvent = nullptr;        // never set: packs run without progress
void* g_companion = nullptr;             // passed to the common opener, never used

const char16_t* W(const QString& text) { return reinterpret_cast<const char16_t*>(text.utf16()); }

}  // namespace

void SetModuleReindexEvent(TReindexEvent event) { g_reindexEvent = event; }
TReindexEvent ModuleReindexEvent() { return g_reindexEvent; }
TPackEvent ModulePackEvent() { return g_packEvent; }
void*& ModuleCompanion() { return g_companion; }

TDbProgressEvents::TDbProgressEvents(TReindexEvent reindex, TPackEvent pack) {
  DbSetReindexEvent(reindex);
  DbSetPackEvent(pack);
}

TDbProgressEvents::~TDbProgressEvents() {
  DbSetReindexEvent(nullptr);
  DbSetPackEvent(nullptr);
}

bool DbfOpenFile(DBDATA& handle, void*& /*companion*/, const FIELD4INFO* fieldInfo, const TAG4INFO* tagInfo,
                 const QString& dataFile, const QString& indexFile, int flags) {
  InitDbLargeFiles();
  handle = nullptr;
  TDbProgressEvents events(g_reindexEvent, g_packEvent);
  const int rc = DbOpenFile(&handle, W(dataFile), fieldInfo, indexFile.isEmpty() ? nullptr : W(indexFile),
                            tagInfo, flags);
  if (rc != 0) handle = nullptr;
  return rc == 0;
}

bool OpenTableChecked(DBDATA& handle, void*& companion, const FIELD4INFO* fieldInfo, const TAG4INFO* tagInfo,
                      const QString& dataFile, const QString& indexFile, int flags) {
  QString error;
  try {
    return DbfOpenFile(handle, companion, fieldInfo, tagInfo, dataFile, indexFile, flags);
  } catch (const EQnError& e) {
    error = e.message();
  } catch (const std::exception& e) {
    error = QString::fromLocal8Bit(e.what());
  }
  handle = nullptr;
  AppMessageBox(QStringLiteral("Error accessing file: \"%1\": \"%2\".").arg(dataFile, error),
                win::MB_OK | win::MB_ICONWARNING);
  return false;
}

bool OpenTableChecked(DBDATA& handle, const FIELD4INFO* fieldInfo, const TAG4INFO* tagInfo,
                      const QString& dataFile, const QString& indexFile, int flags) {
  return OpenTableChecked(handle, g_companion, fieldInfo, tagInfo, dataFile, indexFile, flags);
}

bool OpenTableByName(DBDATA& handle, const FIELD4INFO* fieldInfo, const TAG4INFO* tagInfo,
                     const QString& fileName, const QString& tableName, const QString& serverName, int flags) {
  const QString name = QStringLiteral("<FD|%1|%2>%3").arg(serverName, fileName, tableName);
  // The prefix's separators inside a name would make the table layer read another server,
  // database or back end than the one named.
  for (const QString& part : {serverName, fileName, tableName}) {
    if (part.contains(u'|') || part.contains(u'>')) {
      handle = nullptr;
      AppMessageBox(QStringLiteral("Error accessing file: \"%1\": \"%2\".").arg(name, QStringLiteral("Nome non valido.")),
                    win::MB_OK | win::MB_ICONWARNING);
      return false;
    }
  }
  return OpenTableChecked(handle, g_companion, fieldInfo, tagInfo, name, QString(), flags);
}

bool DbfOpenPlain(const QString& fileName, DBDATA& handle) {
  InitDbLargeFiles();
  handle = nullptr;
  const int rc = DbOpenFile(&handle, W(fileName), nullptr, nullptr, nullptr, 0);
  if (rc != 0) handle = nullptr;
  return rc == 0;
}

bool DbfOpenSqliteTable(DBDATA& handle, const FIELD4INFO* fieldInfo, const TAG4INFO* tagInfo,
                        const QString& fileName, const QString& tableName, int flags) {
  return OpenTableByName(handle, fieldInfo, tagInfo, fileName, tableName, QStringLiteral("*SQLITE*"), flags);
}

void DbfClose(DBDATA& handle, void*& companion) {
  if (!handle) return;
  d4close(&handle);
  handle = nullptr;
  companion = nullptr;
}

void DbfClose(DBDATA& handle) {
  void* companion = nullptr;
  DbfClose(handle, companion);
}

}  // namespace qn
