// Fixtures of the display tests: small drawings, pixels of images, outside programs.
#pragma once

#include <QImage>
#include <QRect>
#include <QString>
#include <QStringList>
#include <memory>

#include "platform/drawkit/dk_database.h"
#include "platform/drawkit/dk_entities.h"
#include "platform/drawkit/dk_tables.h"

namespace rtest {

dk::DkObjectId addEntity(dk::DkDatabase& db, std::unique_ptr<dk::DkEntity> e, dk::DkHandle block = 0);
std::unique_ptr<dk::DkLine> line(double x1, double y1, double x2, double y2, const QString& layer = QStringLiteral("0"),
                                 int color = dk::kColorByLayer);
// Adds a layer with a colour; answers its record handle.
dk::DkHandle addLayer(dk::DkDatabase& db, const QString& name, int color, bool frozen = false, bool off = false);
dk::DkHandle addLinetype(dk::DkDatabase& db, const QString& name, const std::vector<double>& dashes);
dk::DkObjectId addBlock(dk::DkDatabase& db, const QString& name);

// Pixels of exactly this colour.
int countColor(const QImage& image, QRgb rgb);
// Pixels that differ from the background.
int countInk(const QImage& image, QRgb background);
// Box of the pixels that differ from the background.
QRect inkBox(const QImage& image, QRgb background);

// A drawn pixel: clearly off white.
bool drawn(QRgb p);
// Share of the drawn pixels of `a` with no drawn pixel of `b` within `radius` pixels; `b` is
// placed at `offset` in `a`'s coordinates.
double unmatched(const QImage& a, const QImage& b, QPoint offset = {}, int radius = 2);
// The mean distance, in pixels, from the drawn pixels of `a` to the nearest drawn pixel of
// `b` (both of one size); -1 when either has none.
double meanInkDistance(const QImage& a, const QImage& b);

QByteArray run(const QString& program, const QStringList& args, int* exitCode = nullptr);
bool haveProgram(const QString& name);

}  // namespace rtest
