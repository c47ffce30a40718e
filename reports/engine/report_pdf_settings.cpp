#include "reports/engine/report_pdf_settings.h"

namespace qn::reports {

TReportPdfSettings& ReportPdfSettings() {
  static TReportPdfSettings settings;
  return settings;
}

}  // namespace qn::reports
