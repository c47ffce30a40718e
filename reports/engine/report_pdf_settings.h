// The report engine's module-wide PDF settings, which a module installs when it starts: the PDF
// printer's name and the hooks around a PDF print. Apart from the printing itself, so that a
// module installs them without taking the print system's libraries.
#pragma once

#include <QString>

#include <functional>

namespace qn::reports {

struct TReportPdfSettings {
  QString PrinterName = QStringLiteral("Norvane PDF Writer 6.0");
  // Before the preview's "Salva PDF" prints to the PDF printer.
  std::function<int()> InitHook;
  // Offered the report's title; 1 goes on, and the name then holds the file to write.
  std::function<int(QString& name)> SaveAsHook;
  // After a PDF print that was not cancelled, for its printer.
  std::function<int(const QString& printer)> AfterPrintHook;
  // Where the PDF printer writes a document printed without the dialog.
  QString OutputFile;
};
TReportPdfSettings& ReportPdfSettings();

}  // namespace qn::reports
