// The library block search.
#include "engine/util/library_blocks.h"

#include "engine/editor/selection.h"
#include "engine/env/suite_paths.h"
#include "engine/util/file_paths.h"
#include "engine/util/string_table.h"
#include "platform/win/file_names.h"

#include <QFileInfo>

namespace engine {
QString FindLibraryBlockPath(const QString& blockName) {
  if (!IsPlainFileName(blockName)) return {};
  const TSuitePaths& paths = SuitePaths();
  const QString file = blockName + QStringLiteral(".dwg");
  QStringList folders;
  for (const char* sub : {"LIBRARY/LIB0/", "LIBRARY/LIB6/", "LIBRARY/LIB7/"}) folders << paths.CommonDir + QLatin1String(sub);
  for (const char* sub : {"LIB/", "LIB1/", "LIB2/", "LIB3/", "LIB4/", "LIB5/"}) folders << paths.LibraryDir + QLatin1String(sub);
  for (const QString& folder : folders) {
    const QString found = win::resolveExistingPath(folder + file);
    if (QFileInfo(found).isFile()) return found;
  }
  return {};
}

int FindLibraryBlockFileOrReport(const QString& blockName, QString& path) {
  path = FindLibraryBlockPath(blockName);
  if (!path.isEmpty()) return 0;
  const QString line = LoadResString(227).replace(QStringLiteral("%s"), blockName);
  CmdPrintf(L"%ls", line.toStdWString().c_str());
  return 1;
}

}  // namespace engine
