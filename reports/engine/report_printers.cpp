#include "reports/engine/report_printers.h"

#include "platform/win/print/printing.h"

#include <QPrinterInfo>

namespace qn::reports {

QStringList ReportPrinterNames() { return win::PrinterNames(); }

QString DefaultReportPrinter() { return QPrinterInfo::defaultPrinterName(); }

bool IsReportPdfPrinter(const QString& printerName) {
  const QString& pdf = ReportPdfSettings().PrinterName;
  return !pdf.isEmpty() && printerName.contains(pdf, Qt::CaseInsensitive);
}

QString ReportPdfPrinter() {
  for (const QString& name : ReportPrinterNames())
    if (IsReportPdfPrinter(name)) return name;
  return QString();
}

}  // namespace qn::reports
