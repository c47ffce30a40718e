// The information library's resources (pictures and the clip of its hidden forms), kept as
// Qt resources ":/<module>/<type>/<name>" where <module> is the base name of the module file
// that carries them.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

namespace qn::info {

// Copies the resource into `stream` and answers true; false, with `stream` as it was, when the
// module has no such resource. `module` is a module handle (dlopen's or the suite loader's);
// nil is this library.
bool LoadResourceToStream(const QString& resType, const QString& resName, QByteArray& stream, void* module = nullptr);

// A JPEG resource of this library as a picture; an empty picture when it is missing or is not
// a JPEG.
QImage LoadJpegResource(const QString& resType, const QString& resName);
// A bitmap resource ("BITMAP") of this library; empty when missing.
QImage LoadBitmapResource(const QString& resName);

}  // namespace qn::info
