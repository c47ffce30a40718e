// The one place where the report engine asks for printers: the suite's printer list (the print
// system's queues, then our PDF printer) and the default queue.
#pragma once

#include "reports/engine/report_pdf_settings.h"

#include <QString>
#include <QStringList>

namespace qn::reports {

QStringList ReportPrinterNames();
// The default queue; empty when there is none.
QString DefaultReportPrinter();
// The first listed printer whose name contains the PDF printer's name; empty when none.
QString ReportPdfPrinter();
bool IsReportPdfPrinter(const QString& printerName);

}  // namespace qn::reports
