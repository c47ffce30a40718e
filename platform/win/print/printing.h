// Printing as the suite calls it on Windows, over Qt's print support: the printer list (the
// print system's queues and the suite's own PDF printer), the application's current printer
// with its paper and orientation, printer device contexts in the mapping mode of tenths of a
// millimetre with y upwards, documents and pages, the PDF printer's bookmark escape, and
// recorded pictures standing for enhanced metafiles.
//
// A recorded picture's device context is the address of its QPicture, the QPaintDevice it
// records on, as everywhere in the window layer, so that a graphics device handed it paints
// there. A printer's device context names its state here. Handles stay valid until
// DeletePrinterDC / DeleteEnhMetaFile.
#pragma once

#include "platform/win/device_context.h"

#include <QSizeF>
#include <QString>
#include <QStringList>

#include <stdexcept>

namespace win {

// The suite's PDF printer: it writes each document into the PDF file the document names (else
// into its driver's default output file) and takes escape 250 as the current page's outline.
inline constexpr char PDF_WRITER_PRINTER[] = "Norvane PDF Writer 6.0";

// The printers: the print system's queues, then the PDF printer.
QStringList PrinterNames();

// Windows' DEVMODE, as far as the suite reads and sets it.
constexpr int DMORIENT_PORTRAIT = 1;
constexpr int DMORIENT_LANDSCAPE = 2;
struct DEVMODE {
  QString FormName = QStringLiteral("A4");
  QSizeF PaperSizeMm{210, 297};  // portrait
  int Orientation = DMORIENT_PORTRAIT;
  double OffsetLeftMm = 0;  // where the printable area starts on the page
  double OffsetTopMm = 0;
  int Resolution = 600;  // dots per inch
};

// The application's printer (the VCL's Printer): the chosen printer and its device mode.
class TPrinter {
 public:
  QStringList Printers() const;
  // -1: no printer.
  int PrinterIndex() const;
  void SetPrinterIndex(int index);
  // The chosen printer's name; raises EPrinterError without one.
  QString PrinterName() const;
  QString Port() const;
  DEVMODE& DevMode() { return mode_; }
  void SetOrientationLandscape(bool landscape) {
    mode_.Orientation = landscape ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
  }
  // Reads the queues again and chooses the first printer (the system default when it has one).
  void Refresh();

 private:
  QStringList printers_;
  int index_ = -1;
  DEVMODE mode_;
  bool loaded_ = false;
  void EnsureLoaded() const;
};
TPrinter& Printer();
// The name of the printer chosen in Printer(); empty when none is.
QString CurrentPrinterName();

class EPrinterError : public std::runtime_error {
 public:
  EPrinterError() : std::runtime_error("no printer") {}
};

// Device capabilities (Windows' indexes).
constexpr int LOGPIXELSX = 88;
constexpr int LOGPIXELSY = 90;
constexpr int PHYSICALWIDTH = 110;
constexpr int PHYSICALHEIGHT = 111;
constexpr int PHYSICALOFFSETX = 112;
constexpr int PHYSICALOFFSETY = 113;
// Mapping modes.
constexpr int MM_TEXT = 1;
constexpr int MM_LOMETRIC = 2;

struct DOCINFO {
  QString DocName;
  QString Output;  // a file to print into; empty: the printer itself
};

// The PDF printer's bookmark escape and the record it takes: a 32-bit level, then the text
// (UTF-8 here), zero-terminated, within 254 bytes.
constexpr int PDF_WRITER_BOOKMARK = 250;

// A device context of the printer with the device mode; 0 for a printer that is not listed.
HDC CreatePrinterDC(const QString& printerName, const DEVMODE& mode);
bool DeletePrinterDC(HDC dc);
// Sets the mapping mode (MM_TEXT or MM_LOMETRIC); the previous one, 0 for no printer context.
int SetMapMode(HDC dc, int mode);
int GetDeviceCaps(HDC dc, int index);
// A positive job number, or SP_ERROR (-1): a PDF printer without an output file (the
// document's or the driver's), an output
// that cannot be written, a document already started.
int StartDoc(HDC dc, const DOCINFO& info);
int StartPage(HDC dc);
int EndPage(HDC dc);
// Ends the document: the PDF printer writes its outlines into the file. > 0 when written.
int EndDoc(HDC dc);
// Drops the document: a file begun is removed.
int AbortDoc(HDC dc);
// The escapes the printer takes; > 0 when taken, 0 when the printer does not know it.
int Escape(HDC dc, int escape, int inCount, const char* inData, void* outData);
// The bookmark texts the PDF printer took, page by page (1-based page: text).
QStringList PrinterBookmarks(HDC dc);
// The painter of a started page, in the context's mapping mode; nullptr otherwise.
class QPainter* PrinterPainter(HDC dc);

// Recorded pictures: a device context that records what is drawn (`width` x `height`
// logical units), closed into a picture that can be played into a rectangle.
using HENHMETAFILE = quintptr;
HDC CreateEnhMetaFile(int width, int height);
HENHMETAFILE CloseEnhMetaFile(HDC dc);
// Plays the picture stretched into `rect` of `dc` (logical units of its mapping mode; with
// y upwards, top above bottom). False for no picture or no started page.
bool PlayEnhMetaFile(HDC dc, HENHMETAFILE picture, const RECT& rect);
bool DeleteEnhMetaFile(HENHMETAFILE picture);

// Windows' rounding of a double to an integer (halves to even).
int RoundHalfEven(double value);

}  // namespace win
