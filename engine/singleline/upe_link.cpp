// Supply/load links.
#include "engine/singleline/upe_link.h"

#include "engine/env/drawing_save.h"
#include "engine/objects/entity_xrecords.h"
#include "engine/util/file_paths.h"

#include "platform/drawkit/dk_objects.h"
#include "platform/win/file_names.h"

#include <QFileInfo>

namespace engine {
namespace {

const QString kUpeLink = QStringLiteral("QNUPELINK");

}  // namespace

bool GetUpeLink(const dk::DkObjectId& entity, QString& code, int32_t& kind, QString& path) {
  code.clear();
  path.clear();
  kind = -1;
  dk::DkXrecord* record = GetEntityXrecord(entity, kUpeLink, dk::DkOpenMode::kForRead, false);
  if (!record) return false;
  const dk::DkResBufChain data = record->data();
  record->close();
  int texts = 0;
  for (const dk::DkResBuf& item : data) {
    if (item.code == 90) {
      kind = int32_t(item.integer);
    } else if (item.code == 1 && texts++ == 0) {
      code = item.text;
      if (code.isEmpty()) return false;
    } else if (item.code == 1 && texts == 2) {
      // Links written by earlier versions hold the path in lower case: the file is found again
      // under the name it has on disk. A link to a file not here stays as it was written.
      const QString linked = ResolveRelativePath(item.text, GetFileDir(CurrentDrawingFileName()));
      const QString onDisk = win::resolveExistingPath(linked);
      path = QFileInfo::exists(onDisk) ? onDisk : linked;
    }
  }
  return !code.isEmpty();
}

bool SetUpeLink(const dk::DkObjectId& entity, const QString& code, int32_t kind, const QString& path, bool keepAbsolute) {
  dk::DkXrecord* record = GetEntityXrecord(entity, kUpeLink, dk::DkOpenMode::kForWrite, true);
  if (!record) return false;
  const QString stored = keepAbsolute ? path : MakeRelativePath(path, CurrentDrawingFileName());
  record->setData({dk::DkResBuf::ofText(1, code), dk::DkResBuf::ofInt(90, kind), dk::DkResBuf::ofText(1, stored)});
  record->close();
  return false;
}

}  // namespace engine
