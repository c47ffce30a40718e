#include "dk_output.h"

#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <cmath>

#include "platform/drawkit/dk_tables.h"

namespace dk {

void applyBackground(DkGsDevice& device, DkColorRef background, bool monochrome) {
  DkPalette p{};
  if (monochrome) {
    p.fill(0);
    p[0] = 0xFFFFFF;
    device.setBackgroundColor(0xFFFFFF);
  } else {
    p = standardPaletteFor(background);
    p[0] = background;
    device.setBackgroundColor(background);
  }
  device.setMonochrome(monochrome);
  device.setLogicalPalette(p.data(), 256);
}

QImage renderImage(DkDatabase& db, const DkImageRequest& req, DkRenderReport* report) {
  if (req.size.width() <= 0 || req.size.height() <= 0 || req.size.width() > 32768 || req.size.height() > 32768) return {};
  QImage image(req.size, QImage::Format_ARGB32_Premultiplied);
  image.fill(colorFromRef(req.monochrome ? 0xFFFFFF : req.background));
  DkGsDevice device;
  applyBackground(device, req.background, req.monochrome);
  device.setLineWeightDisplay(req.lineWeights);
  device.setAntialiasing(req.antialias);
  device.put(QStringLiteral("DoubleBufferEnabled"), false);
  device.onSize(QPointF(0, req.size.height() - 1), QPointF(req.size.width() - 1, 0));
  setupLayoutViews(device, db, req.layout);
  if (DkGsView* v = device.viewAt(0)) {
    if (req.window) v->zoomExtents(req.window->first, req.window->second);
    else if (device.numViews() == 1) v->zoomToExtents(req.margin);
  }
  QPainter painter(&image);
  device.paint(painter);
  painter.end();
  if (report) report->merge(device.renderReport());
  return image;
}

bool savePng(DkDatabase& db, const QString& fileName, const DkImageRequest& req, QString* error, DkRenderReport* report) {
  const QImage image = renderImage(db, req, report);
  if (image.isNull()) {
    if (error) *error = QStringLiteral("Dimensioni dell'immagine non valide");
    return false;
  }
  QSaveFile file(fileName);
  if (!file.open(QIODevice::WriteOnly) || !image.save(&file, "PNG") || !file.commit()) {
    if (error) *error = QStringLiteral("Impossibile scrivere il file %1").arg(fileName);
    return false;
  }
  return true;
}

QImage renderViewImage(const DkGsView& view, QSize size) {
  if (size.width() <= 0 || size.height() <= 0 || size.width() > 32768 || size.height() > 32768) return {};
  const DkGsDevice& from = view.device();
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  DkGsDevice device;
  device.setLogicalPalette(from.logicalPalette().data(), 256);
  device.setBackgroundColor(from.backgroundColor());
  device.setLineWeightDisplay(from.lineWeightDisplay());
  device.setMonochrome(from.isMonochrome());
  device.put(QStringLiteral("ClearScreen"), from.get(QStringLiteral("ClearScreen")));
  device.put(QStringLiteral("DoubleBufferEnabled"), false);
  device.onSize(QPointF(0, size.height() - 1), QPointF(size.width() - 1, 0));
  DkGsView* v = device.createView();
  v->setSpace(view.database(), view.space());
  v->setFrozenLayers(view.frozenLayers());
  v->setView(view.position(), view.target(), view.upVector(), view.fieldWidth(), view.fieldHeight(), view.isPerspective());
  v->setLensLength(view.lensLength());
  if (view.isClearTransparent()) v->setClearColorTransparent(true);
  else if (view.clearColor()) v->setClearColor(*view.clearColor());
  QPainter painter(&image);
  device.paint(painter);
  painter.end();
  return image;
}

namespace {

// Layers of the database not named in `names` (compared without case).
std::unordered_set<DkHandle> layersOutside(DkDatabase& db, const QStringList& names) {
  std::unordered_set<DkHandle> out;
  if (const auto* table = db.table(db.layerTableId().handle))
    for (DkHandle h : table->records())
      if (const auto* rec = dynamic_cast<const DkLayerTableRecord*>(db.peek(h)))
        if (!names.contains(rec->name(), Qt::CaseInsensitive)) out.insert(h);
  return out;
}

}  // namespace

bool exportPdf(DkDatabase& db, const DkPdfRequest& req, QString* error, DkRenderReport* report) {
  auto fail = [&](const QString& why) {
    if (error) *error = why;
    return false;
  };
  const double w = req.widthMm, h = req.heightMm;
  const double ml = req.marginLeft, mr = req.marginRight, mt = req.marginTop, mb = req.marginBottom;
  if (!(w > 0) || !(h > 0) || !std::isfinite(w) || !std::isfinite(h) || w > 15000 || h > 15000)
    return fail(QStringLiteral("Formato della pagina non valido"));
  if (!(ml >= 0) || !(mr >= 0) || !(mt >= 0) || !(mb >= 0) || ml + mr >= w || mt + mb >= h)
    return fail(QStringLiteral("Margini della pagina non validi"));
  if (req.fileName.isEmpty()) return fail(QStringLiteral("Nome del file PDF mancante"));
  QSaveFile file(req.fileName);
  if (!file.open(QIODevice::WriteOnly)) return fail(QStringLiteral("Impossibile scrivere il file %1").arg(req.fileName));
  const int dpi = std::clamp(req.resolution, 72, 2400);
  {
    QPdfWriter writer(&file);
    writer.setResolution(dpi);
    writer.setCreator(QStringLiteral("Norvane"));
    if (!req.title.isEmpty()) writer.setTitle(req.title);
    if (req.pdfA) writer.setPdfVersion(QPagedPaintDevice::PdfVersion_A1b);
    writer.setPageLayout(QPageLayout(QPageSize(QSizeF(w, h), QPageSize::Millimeter, QString(), QPageSize::ExactMatch),
                                     QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    QPainter painter;
    if (!painter.begin(&writer)) return fail(QStringLiteral("Impossibile scrivere il file %1").arg(req.fileName));
    std::vector<DkPdfPage> pages = req.pages;
    if (pages.empty()) pages.push_back({});
    const double ppm = dpi / 25.4;
    for (size_t i = 0; i < pages.size(); ++i) {
      if (i > 0) writer.newPage();
      const DkPdfPage& page = pages[i];
      const DkHandle layout = page.layout ? page.layout : db.modelSpaceId().handle;
      DkGsDevice device;
      applyBackground(device, 0xFFFFFF, req.monochrome);
      device.setLineWeightDisplay(req.lineWeights);
      device.setPixelsPerMm(ppm);
      device.put(QStringLiteral("DoubleBufferEnabled"), false);
      // A printed page is not cleared: paper is white already.
      device.put(QStringLiteral("ClearScreen"), false);
      // Model space or a layout's paper, whole, within the page's margins.
      const bool model = layout == db.modelSpaceId().handle;
      device.onSize(QPointF(ml * ppm, (h - mb) * ppm), QPointF((w - mr) * ppm, mt * ppm));
      setupLayoutViews(device, db, layout);
      DkGsView* main = device.viewAt(0);
      if (!main) continue;
      if (!page.layers.isEmpty()) {
        const auto hidden = layersOutside(db, page.layers);
        for (int v = 0; v < device.numViews(); ++v) {
          DkGsView* view = device.viewAt(v);
          auto frozen = view->frozenLayers();
          frozen.insert(hidden.begin(), hidden.end());
          view->setFrozenLayers(frozen);
        }
      }
      if (model) {
        main->zoomToExtents(1.0);
        device.paint(painter);
      } else {
        // The paper, as large as the page, scaled to fit inside its margins: a page with
        // margins shows the whole paper, as a printer fits it to its printable area, and
        // never cuts its edges (a sheet's outer frame line stands there).
        main->setView({w / 2, h / 2, 1}, {w / 2, h / 2, 0}, {0, 1, 0}, w, h);
        for (int v = 1; v < device.numViews(); ++v) device.viewAt(v)->setViewportBorderVisibility(false);
        device.paint(painter);
      }
      if (report) report->merge(device.renderReport());
    }
    if (!painter.end()) return fail(QStringLiteral("Impossibile scrivere il file %1").arg(req.fileName));
  }
  if (!file.commit()) return fail(QStringLiteral("Impossibile scrivere il file %1").arg(req.fileName));
  return true;
}

}  // namespace dk
