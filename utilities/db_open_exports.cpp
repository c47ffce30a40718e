// Toolbench122.so's open of a table by its name, for the other deliverables: a registered
// table, else one of a project set's tables.
#include "toolbench.h"

#include "common/modules/debug_module.h"

#include <QString>

#include <exception>

#include "tables/project/db_info.h"
#include "tables/project/schema/project_opener.h"

QN_EXPORT int32_t QnDbOpen(const tb_char16* tableName, DBDATA* table, const tb_char16* projectArgument,
                           int32_t flags) {
  if (!table) return -1;
  *table = nullptr;
  try {
    const QString name = QString::fromUtf16(tableName ? tableName : u"");
    DBDATA handle = nullptr;
    int rc = qn::OpenRegisteredTable(name, handle, flags);
    if (rc == qn::DbNotRegistered)
      rc = qn::OpenProjectTable(name, handle, QString::fromUtf16(projectArgument ? projectArgument : u""), flags);
    *table = handle;
    return rc;
  } catch (const std::exception&) {
    qn::ReportUnhandledError();
    return -1;
  }
}
