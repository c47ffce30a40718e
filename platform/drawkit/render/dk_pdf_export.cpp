/*
 * Checks an export request and turns it into the page list that the kit's PDF output prints. The
 * method copies page size, margins and modes, resolves the layout names to block records in list
 * order, and hands over once at the end; a failed check returns before that, so no output starts.
 * Registration is separate and gives the registry a factory for the module.
 */
#include "platform/drawkit/render/dk_pdf_export.h"

#include "platform/drawkit/dk_operations.h"
#include "platform/drawkit/dk_plot_settings.h"

namespace dk {

bool DkPdfExporter::exportPdf(const DkPdfExportParams& params, QString* error) const {
  if (!params.database) {
    if (error) *error = QStringLiteral("Nessun disegno da esportare");
    return false;
  }
  DkDatabase& db = *params.database;
  DkPdfRequest request;
  request.fileName = params.fileName;
  request.widthMm = params.widthMm;
  request.heightMm = params.heightMm;
  request.marginLeft = params.marginLeft;
  request.marginRight = params.marginRight;
  request.marginTop = params.marginTop;
  request.marginBottom = params.marginBottom;
  request.resolution = params.geometryDpi;
  request.monochrome = params.colorPolicy == DkPdfExportParams::kMonochrome;
  request.pdfA = params.pdfAMode == DkPdfExportParams::kPdfA1b;
  request.lineWeights = true;
  for (const QString& name : params.layouts) {
    // A name without a layout leaves this cast null, which the test below turns into the error.
    const auto* layout = dynamic_cast<const DkLayout*>(db.peek(layoutNamed(db, name).handle));
    if (!layout) {
      if (error) *error = QStringLiteral("Layout inesistente: %1").arg(name);
      return false;
    }
    request.pages.push_back({layout->blockRecord, {}});
    if (!(layout->plotFlags & DkPlotSettingsValidator::kPrintLineweights)) request.lineWeights = false;
  }
  return dk::exportPdf(db, request, error);
}

void registerPdfExportModule() {
  DkModuleRegistry::instance().registerStaticModule(QString::fromLatin1(kPdfExportModule),
                                                    [](const QString& name) { return std::make_unique<DkPdfExportModule>(name); });
}

}  // namespace dk
