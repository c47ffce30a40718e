// The library block search.
#include "engine/util/library_blocks.h"

#include "engine/editor/selection.h"
#include "engine/env/project_tables.h"
#include "engine/env/suite_paths.h"
#include "engine/objects/entity_utils.h"
#include "engine/util/file_paths.h"
#include "engine/util/string_table.h"
#include "platform/win/file_names.h"

#include <QFileInfo>

namespace engine {
namespace {

// The first existing file of the block and the library folder it lies in ("LIB0", ...).
QString FindInLibrary(const QString& blockName, QString* folderName) {
  if (!IsPlainFileName(blockName)) return {};
  const TSuitePaths& paths = SuitePaths();
  const QString file = blockName + QStringLiteral(".dwg");
  QList<QPair<QString, QString>> folders;
  for (const char* sub : {"LIB0", "LIB6", "LIB7"})
    folders.append({paths.CommonDir + QStringLiteral("LIBRARY/") + QLatin1String(sub) + QLatin1Char('/'), QLatin1String(sub)});
  for (const char* sub : {"LIB", "LIB1", "LIB2", "LIB3", "LIB4", "LIB5"})
    folders.append({paths.LibraryDir + QLatin1String(sub) + QLatin1Char('/'), QLatin1String(sub)});
  for (const auto& [folder, name] : folders) {
    const QString found = win::resolveExistingPath(folder + file);
    if (QFileInfo(found).isFile()) {
      if (folderName) *folderName = name;
      return found;
    }
  }
  return {};
}

}  // namespace

QString FindLibraryBlockPath(const QString& blockName) { return FindInLibrary(blockName, nullptr); }

int FindLibraryBlockFile(const QString& blockName, QString& path) {
  if (!FindBlockDefinition(blockName).isNull()) {
    path = blockName;
    return 0;
  }
  QString folder;
  path = FindInLibrary(blockName, &folder);
  if (path.isEmpty()) return 1;
  // The symbol record keeps the folder as the suite stores it, with a backslash.
  SymbolRecord().PERCORSO = folder + QLatin1Char('\\');
  return 0;
}

int FindLibraryBlockFileOrReport(const QString& blockName, QString& path) {
  if (FindLibraryBlockFile(blockName, path) == 0) return 0;
  const QString line = LoadResString(227).replace(QStringLiteral("%s"), blockName);
  CmdPrintf(L"%ls", line.toStdWString().c_str());
  return 1;
}

}  // namespace engine
