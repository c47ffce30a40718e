// The PDF printer's default set-up, kept where the printer reads it when it starts a document
// without a file of its own: the output file, the file-name options and the page options.
// The driver's interface library (CDINTF600_64.so) changes it; the printer only reads it.
#pragma once

#include <QString>

#include <cstdint>

namespace pdfprinter {

// The printer the interface library drives, as the print system lists it.
inline constexpr char PDF_DRIVER_PRINTER[] = "Norvane PDF Writer 6.0";
// Where the machine's current hardware profile keeps the driver's set-up (HKEY_LOCAL_MACHINE).
inline constexpr char PDF_DRIVER_SETUP_KEY[] =
    "System\\CurrentControlSet\\Hardware Profiles\\Current\\Software\\Norvane PDF Writer 6.0";

struct TPdfDriverConfig {
  QString FileName;          // the default output file; empty: none
  int FileNameOptions = 0;   // the driver's bit mask, kept as given
  int PaperSize = 9;         // Windows' paper number (9: A4)
  int Orientation = 1;       // 1 portrait, 2 landscape
  int FontEmbedding = 1;
  int Resolution = 600;      // dots per inch
  int HorizontalMargin = 0;  // tenths of a millimetre
  int VerticalMargin = 0;
  int ImageOptions = 0;
  int JpegCompression = 0;
  int JpegLevel = 75;
  QString MessagesTo;        // the window class the driver's events go to
};

// The set-up as stored; the defaults above where nothing is stored yet.
TPdfDriverConfig LoadPdfDriverConfig();
// False when the set-up could not be written.
bool SavePdfDriverConfig(const TPdfDriverConfig& config);
bool PdfDriverSetUp();

// The driver's events, sent as the registered message "PDF Driver Event" to every top-level
// window of the set-up's window class (MessagesTo): the event in the low word of WParam, the
// job in the high word, LParam its value (the page for page events).
enum TPdfDriverEventCode {
  pdfStartDocPre = 5, pdfStartPage = 6, pdfEndPage = 7, pdfEndDocPre = 8, pdfEndDocPost = 12, pdfStartDocPost = 13,
  pdfLast = 14, pdfEnabledPre = 15
};
void SendPdfDriverEvent(const QString& windowClass, int jobId, int event, intptr_t value);

// The pages of `first` then those of `second`, written into `target`. `target` may be one of
// the two: the result is written beside it and replaces it only when complete, so a failed
// join leaves every file as it was. False (with the reason in `error`) when a file cannot be
// read or the result cannot be written.
bool JoinPdfFiles(const QString& first, const QString& second, const QString& target, QString* error = nullptr);

}  // namespace pdfprinter
