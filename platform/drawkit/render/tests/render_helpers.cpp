#include "render_helpers.h"

#include <algorithm>
#include <vector>

#include <QProcess>
#include <QStandardPaths>

using namespace dk;

namespace rtest {

DkObjectId addEntity(DkDatabase& db, std::unique_ptr<DkEntity> e, DkHandle block) {
  auto* btr = db.open<DkBlockTableRecord>(block ? db.idOf(block) : db.modelSpaceId(), DkOpenMode::kForWrite);
  const DkObjectId id = btr->appendEntity(std::move(e));
  btr->close();
  return id;
}

std::unique_ptr<DkLine> line(double x1, double y1, double x2, double y2, const QString& layer, int color) {
  auto l = std::make_unique<DkLine>();
  l->start = {x1, y1, 0};
  l->end = {x2, y2, 0};
  l->setLayer(layer);
  l->setColorIndex(color);
  return l;
}

DkHandle addLayer(DkDatabase& db, const QString& name, int color, bool frozen, bool off) {
  auto* t = db.open<DkSymbolTable>(db.layerTableId(), DkOpenMode::kForWrite);
  auto rec = std::make_unique<DkLayerTableRecord>();
  rec->setName(name);
  rec->setColorIndex(color);
  rec->setIsFrozen(frozen);
  rec->setIsOff(off);
  const DkObjectId id = t->add(std::move(rec));
  t->close();
  return id.handle;
}

DkHandle addLinetype(DkDatabase& db, const QString& name, const std::vector<double>& dashes) {
  auto* t = db.open<DkSymbolTable>(db.linetypeTableId(), DkOpenMode::kForWrite);
  auto rec = std::make_unique<DkLinetypeTableRecord>();
  rec->setName(name);
  rec->dashes = dashes;
  const DkObjectId id = t->add(std::move(rec));
  t->close();
  return id.handle;
}

DkObjectId addBlock(DkDatabase& db, const QString& name) {
  auto* bt = db.open<DkSymbolTable>(db.blockTableId(), DkOpenMode::kForWrite);
  auto rec = std::make_unique<DkBlockTableRecord>();
  rec->setName(name);
  const DkObjectId id = bt->add(std::move(rec));
  bt->close();
  return id;
}

int countColor(const QImage& image, QRgb rgb) {
  const QImage img = image.convertToFormat(QImage::Format_RGB32);
  int n = 0;
  for (int y = 0; y < img.height(); ++y) {
    const QRgb* row = reinterpret_cast<const QRgb*>(img.constScanLine(y));
    for (int x = 0; x < img.width(); ++x)
      if ((row[x] & 0xFFFFFF) == (rgb & 0xFFFFFF)) ++n;
  }
  return n;
}

int countInk(const QImage& image, QRgb background) {
  return image.width() * image.height() - countColor(image, background);
}

QRect inkBox(const QImage& image, QRgb background) {
  const QImage img = image.convertToFormat(QImage::Format_RGB32);
  QRect box;
  for (int y = 0; y < img.height(); ++y) {
    const QRgb* row = reinterpret_cast<const QRgb*>(img.constScanLine(y));
    for (int x = 0; x < img.width(); ++x)
      if ((row[x] & 0xFFFFFF) != (background & 0xFFFFFF)) box = box.united(QRect(x, y, 1, 1));
  }
  return box;
}

bool drawn(QRgb p) { return std::min({qRed(p), qGreen(p), qBlue(p)}) < 200; }

double unmatched(const QImage& a, const QImage& b, QPoint offset, int radius) {
  int total = 0, missing = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      if (!drawn(a.pixel(x, y))) continue;
      ++total;
      bool found = false;
      for (int dy = -radius; dy <= radius && !found; ++dy)
        for (int dx = -radius; dx <= radius && !found; ++dx) {
          const QPoint q(x + dx - offset.x(), y + dy - offset.y());
          found = b.rect().contains(q) && drawn(b.pixel(q));
        }
      if (!found) ++missing;
    }
  return total ? double(missing) / total : 1;
}

double meanInkDistance(const QImage& a, const QImage& b) {
  const int w = b.width(), h = b.height();
  if (a.size() != b.size() || w == 0 || h == 0) return -1;
  // Distances to b's ink by the 3-4 chamfer (two passes), a close stand-in for Euclid's.
  constexpr int kFar = 1 << 28;
  std::vector<int> d(size_t(w) * size_t(h), kFar);
  auto at = [&](int x, int y) -> int& { return d[size_t(y) * size_t(w) + size_t(x)]; };
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (drawn(b.pixel(x, y))) at(x, y) = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      int& v = at(x, y);
      if (x > 0) v = std::min(v, at(x - 1, y) + 3);
      if (y > 0) v = std::min(v, at(x, y - 1) + 3);
      if (x > 0 && y > 0) v = std::min(v, at(x - 1, y - 1) + 4);
      if (x + 1 < w && y > 0) v = std::min(v, at(x + 1, y - 1) + 4);
    }
  for (int y = h - 1; y >= 0; --y)
    for (int x = w - 1; x >= 0; --x) {
      int& v = at(x, y);
      if (x + 1 < w) v = std::min(v, at(x + 1, y) + 3);
      if (y + 1 < h) v = std::min(v, at(x, y + 1) + 3);
      if (x + 1 < w && y + 1 < h) v = std::min(v, at(x + 1, y + 1) + 4);
      if (x > 0 && y + 1 < h) v = std::min(v, at(x - 1, y + 1) + 4);
    }
  double sum = 0;
  int count = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (drawn(a.pixel(x, y))) {
        if (at(x, y) >= kFar) return -1;
        sum += at(x, y) / 3.0;
        ++count;
      }
  return count ? sum / count : -1;
}

QByteArray run(const QString& program, const QStringList& args, int* exitCode) {
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  p.setProcessEnvironment(env);
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.start(program, args);
  int rc = -1;
  if (!p.waitForFinished(300000)) {
    p.kill();
    p.waitForFinished();
  } else {
    rc = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  }
  if (exitCode) *exitCode = rc;
  return p.readAll();
}

bool haveProgram(const QString& name) { return !QStandardPaths::findExecutable(name).isEmpty(); }

}  // namespace rtest
