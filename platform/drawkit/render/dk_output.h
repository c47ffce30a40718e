// Pictures and PDF files of drawings: a layout drawn into an image of a given size (PNG),
// and a PDF file through QPdfWriter with one page per layout or per set of layers.
#pragma once

#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "platform/drawkit/dk_database.h"
#include "platform/drawkit/render/dk_gs.h"
#include "platform/drawkit/render/dk_palette.h"

namespace dk {

// The palette of a background, as the engine's views use it: the standard palette for the
// background with entry 0 replaced by it; monochrome makes entry 0 white and the rest
// black and the background white.
void applyBackground(DkGsDevice& device, DkColorRef background, bool monochrome);

struct DkImageRequest {
  QSize size{800, 600};
  DkColorRef background = 0xFFFFFF;
  bool monochrome = false;
  bool lineWeights = false;
  bool antialias = true;
  DkHandle layout = 0;  // a space's block record; 0: the active one
  double margin = 1.02;  // around the extents
  // When set, this box of drawing units is framed instead of the extents (no margin).
  std::optional<std::pair<DkPoint3, DkPoint3>> window;
};

// `report`, when given, receives what the picture leaves out.
QImage renderImage(DkDatabase& db, const DkImageRequest& request, DkRenderReport* report = nullptr);
// The image as a PNG file; false with the reason in `error` when it cannot be written.
bool savePng(DkDatabase& db, const QString& fileName, const DkImageRequest& request, QString* error = nullptr,
             DkRenderReport* report = nullptr);

// What a view shows, with its camera, device palette and background, drawn into an image
// of the given size (the view's field fitted to it): preview and poster pictures.
QImage renderViewImage(const DkGsView& view, QSize size);

struct DkPdfPage {
  DkHandle layout = 0;   // a space's block record; 0: model space
  QStringList layers;    // only these layers; empty: every layer
};

struct DkPdfRequest {
  QString fileName;
  std::vector<DkPdfPage> pages;  // empty: one page of model space
  double widthMm = 210, heightMm = 297;
  // Kept clear: model space or a layout's paper is fitted inside them.
  double marginLeft = 0, marginRight = 0, marginTop = 0, marginBottom = 0;
  bool monochrome = false;
  bool lineWeights = true;
  int resolution = 600;  // of the vector geometry, dots per inch
  QString title;
  bool pdfA = false;  // PDF/A-1b: the version, metadata and output intent it asks for
};

// Writes the PDF; false with the reason in `error` (Italian) when it cannot. A file that
// cannot be finished leaves any earlier file of that name as it was.
bool exportPdf(DkDatabase& db, const DkPdfRequest& request, QString* error = nullptr, DkRenderReport* report = nullptr);

}  // namespace dk
