// The printed file list: page header and footer, the five column titles and one detail band
// per listed file, shown as a preview from which the user prints.
#pragma once

#include "info/files_info.h"
#include "reports/engine/header_print.h"
#include "reports/engine/report.h"
#include "reports/headers/page_setup.h"

#include <memory>

namespace qn::info {

// A folder longer than 45 characters, cut in the middle to 45 with "...".
QString ShortFolder(const QString& folder);

class TFormReport {
 public:
  // Over the user's default page-setup profile, or over `profile` when given.
  explicit TFormReport(const std::vector<TFileRow>& rows, const RSetupPagina* profile = nullptr);
  reports::TReport& Report() { return report_; }
  RSetupPagina Pagina;
  // Fills the page header and footer from the user's templates.
  reports::THeaderPrint HeaderPrint;

 private:
  void LoadFonts();
  void SetupBands();
  void SetupColumns();
  // "Pagina N" for the templates' page labels.
  QString PageText() const;
  // The title and today's date for the templates' tags.
  static void RenderHeader(reports::THeaderPrint& sender);

  reports::TReport report_;
  const std::vector<TFileRow> rows_;
  int nCicli = -1;
  double Fact = 1;
  QFont titleFont_, headerFont_, bodyFont_, footerFont_;
};

// Builds the report over the list; with `preview` shows the preview, else prints directly.
void ReportUtenze(const std::vector<TFileRow>& rows, bool preview);

}  // namespace qn::info
