// The kit's PDF exporter as a module ("TD_PdfExport"): layouts of a drawing, named in a
// list, printed as the pages of one PDF file through the kit's PDF output.
#pragma once

#include "platform/drawkit/dk_modules.h"
#include "platform/drawkit/render/dk_output.h"

#include <QStringList>

#include <memory>

namespace dk {

inline constexpr char kPdfExportModule[] = "TD_PdfExport";

struct DkPdfExportParams {
  enum ColorPolicy { kAsIs = 0, kMonochrome = 1 };
  enum PdfAMode { kPdfANone = 0, kPdfA1b = 1 };
  DkDatabase* database = nullptr;
  QString fileName;       // created anew when the export succeeds
  QStringList layouts;    // one page each, in order; empty: one page of model space
  // Every page: its size and margins in millimetres.
  double widthMm = 210, heightMm = 297;
  double marginLeft = 0, marginRight = 0, marginTop = 0, marginBottom = 0;
  int geometryDpi = 400;  // of the vector geometry
  int colorPolicy = kAsIs;
  int pdfAMode = kPdfANone;
};

class DkPdfExporter {
 public:
  // Lineweights print when every layout asks for them (plot flag 0x80). False with the
  // reason in `error` for a missing database, an unknown layout or a file not written.
  bool exportPdf(const DkPdfExportParams& params, QString* error = nullptr) const;
};

class DkPdfExportModule : public DkRxModule {
 public:
  using DkRxModule::DkRxModule;
  std::unique_ptr<DkPdfExporter> createExporter() const { return std::make_unique<DkPdfExporter>(); }
};

// Gives "TD_PdfExport" its module in the registry.
void registerPdfExportModule();

}  // namespace dk
