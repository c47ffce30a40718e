/*
 * Reads pictures and other data from Qt resources by module, type and name, with the image loaders
 * built on LoadResourceToStream and limited to this library's own module.
 */
#include "info/eggs/egg_resources.h"

#include "platform/win/library_loader.h"

#include <QFile>
#include <QFileInfo>

namespace qn::info {
namespace {

// The resources travel with the library whatever it is linked into, under its own name.
const QString OWN_MODULE = QStringLiteral("Aboutbox122");

// Drops the folder and the last suffix only: "/x/libfoo.so" gives "libfoo".
QString ModuleName(void* module) {
  if (!module) return OWN_MODULE;
  return QFileInfo(win::GetModuleFileName(win::HMODULE(module))).completeBaseName();
}

}  // namespace

bool LoadResourceToStream(const QString& resType, const QString& resName, QByteArray& stream, void* module) {
  const QString name = ModuleName(module);
  if (name.isEmpty()) return false;
  // Resource paths are case-sensitive: type and name are upper-cased, while the module name keeps
  // its case, as in ":/Aboutbox122/JPG/14_00".
  QFile resource(QStringLiteral(":/%1/%2/%3").arg(name, resType.toUpper(), resName.toUpper()));
  if (!resource.open(QIODevice::ReadOnly)) return false;
  stream = resource.readAll();
  return true;
}

QImage LoadJpegResource(const QString& resType, const QString& resName) {
  QByteArray data;
  QImage image;
  if (LoadResourceToStream(resType, resName, data)) image.loadFromData(data, "JPG");
  return image;
}

QImage LoadBitmapResource(const QString& resName) {
  QByteArray data;
  QImage image;
  if (LoadResourceToStream(QStringLiteral("BITMAP"), resName, data)) image.loadFromData(data);
  return image;
}

}  // namespace qn::info
