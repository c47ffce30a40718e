// Printing over Qt's print support; the suite's PDF printer over QPdfWriter, its outlines
// added afterwards by the PDF pack.
#include "platform/win/print/printing.h"

#include "platform/pdfprinter/pdf_driver_config.h"

#include "pdf/pack/pdf_pack.h"
#include "platform/win/printers.h"

#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QPicture>
#include <QPrinter>
#include <QPrinterInfo>

#include <cmath>
#include <cstring>
#include <map>
#include <memory>

namespace win {
namespace {

// The state of a printer's device context.
struct PrinterContext {
  QString printer;
  DEVMODE mode;
  bool pdfWriter = false;
  int mapMode = MM_TEXT;
  QString output;
  std::unique_ptr<QPagedPaintDevice> device;  // made by StartDoc
  std::unique_ptr<QPainter> painter;
  bool pageOpen = false;
  int pages = 0;  // pages started
  QStringList bookmarks;  // "page: text"
  std::vector<pdf::TOutline> outlines;
  QString eventsTo;  // the PDF printer's: the window class its driver's events go to
  int jobId = 0;
};

// The driver's event of the PDF printer's document, to the windows its set-up names.
void DriverEvent(const PrinterContext& c, int event, intptr_t value) {
  if (c.pdfWriter) pdfprinter::SendPdfDriverEvent(c.eventsTo, c.jobId, event, value);
}

std::map<HDC, std::unique_ptr<PrinterContext>>& Contexts() {
  static std::map<HDC, std::unique_ptr<PrinterContext>> contexts;
  return contexts;
}

PrinterContext* ContextOf(HDC dc) {
  auto it = Contexts().find(dc);
  return it == Contexts().end() ? nullptr : it->second.get();
}

// A recorded picture and the extent it was made with (the picture's own bounding rectangle
// shrinks to what was drawn).
struct Recording {
  QPicture picture;
  QRect frame;
};

std::map<HDC, std::unique_ptr<Recording>>& Pictures() {
  static std::map<HDC, std::unique_ptr<Recording>> pictures;
  return pictures;
}

QSizeF OrientedPaper(const DEVMODE& mode) {
  const QSizeF p = mode.PaperSizeMm;
  const bool landscape = mode.Orientation == DMORIENT_LANDSCAPE;
  return landscape == (p.width() > p.height()) ? p : p.transposed();
}

int MmToPixels(double mm, int dpi) { return int(std::lround(mm / 25.4 * dpi)); }

// The painter's transform for the mapping mode: the origin at the printable area's corner,
// and with MM_LOMETRIC tenths of a millimetre with y upwards.
void ApplyMapMode(PrinterContext& c) {
  if (!c.painter) return;
  c.painter->resetTransform();
  const int dpi = c.mode.Resolution;
  c.painter->translate(MmToPixels(c.mode.OffsetLeftMm, dpi), MmToPixels(c.mode.OffsetTopMm, dpi));
  if (c.mapMode == MM_LOMETRIC) c.painter->scale(dpi / 254.0, -dpi / 254.0);
}

}  // namespace

int RoundHalfEven(double value) { return int(std::nearbyint(value)); }

QStringList PrinterNames() {
  QStringList names;
  EnumPrinters(&names, size_t(1) << 20);
  names << QString::fromLatin1(PDF_WRITER_PRINTER);
  return names;
}

void TPrinter::EnsureLoaded() const {
  if (loaded_) return;
  auto* self = const_cast<TPrinter*>(this);
  self->printers_ = PrinterNames();
  const QString standard = QPrinterInfo::defaultPrinterName();
  const qsizetype at = standard.isEmpty() ? -1 : self->printers_.indexOf(standard);
  self->index_ = at >= 0 ? int(at) : 0;
  self->loaded_ = true;
}

QStringList TPrinter::Printers() const {
  EnsureLoaded();
  return printers_;
}

int TPrinter::PrinterIndex() const {
  EnsureLoaded();
  return index_;
}

void TPrinter::SetPrinterIndex(int index) {
  EnsureLoaded();
  index_ = index;
}

QString TPrinter::PrinterName() const {
  EnsureLoaded();
  if (index_ < 0 || index_ >= printers_.size()) throw EPrinterError();
  return printers_[index_];
}

QString TPrinter::Port() const {
  const QString name = PrinterName();
  return name == QLatin1String(PDF_WRITER_PRINTER) ? QStringLiteral("PDFWRITER:") : QStringLiteral("CUPS:") + name;
}

void TPrinter::Refresh() {
  loaded_ = false;
  EnsureLoaded();
}

TPrinter& Printer() {
  static TPrinter printer;
  return printer;
}

QString CurrentPrinterName() {
  const TPrinter& printer = Printer();
  const int index = printer.PrinterIndex();
  return index >= 0 && index < printer.Printers().size() ? printer.PrinterName() : QString();
}

HDC CreatePrinterDC(const QString& printerName, const DEVMODE& mode) {
  if (!PrinterNames().contains(printerName)) return 0;
  auto context = std::make_unique<PrinterContext>();
  context->printer = printerName;
  context->mode = mode;
  if (context->mode.Resolution <= 0) context->mode.Resolution = 600;
  context->pdfWriter = printerName == QLatin1String(PDF_WRITER_PRINTER);
  const HDC dc = reinterpret_cast<HDC>(context.get());
  Contexts()[dc] = std::move(context);
  return dc;
}

bool DeletePrinterDC(HDC dc) {
  PrinterContext* c = ContextOf(dc);
  if (!c) return false;
  if (c->device) AbortDoc(dc);
  Contexts().erase(dc);
  return true;
}

int SetMapMode(HDC dc, int mode) {
  PrinterContext* c = ContextOf(dc);
  if (!c) return 0;
  const int previous = c->mapMode;
  c->mapMode = mode == MM_LOMETRIC ? MM_LOMETRIC : MM_TEXT;
  ApplyMapMode(*c);
  return previous;
}

int GetDeviceCaps(HDC dc, int index) {
  PrinterContext* c = ContextOf(dc);
  if (!c) return 0;
  const int dpi = c->mode.Resolution;
  const QSizeF paper = OrientedPaper(c->mode);
  switch (index) {
    case LOGPIXELSX:
    case LOGPIXELSY: return dpi;
    case PHYSICALWIDTH: return MmToPixels(paper.width(), dpi);
    case PHYSICALHEIGHT: return MmToPixels(paper.height(), dpi);
    case PHYSICALOFFSETX: return MmToPixels(c->mode.OffsetLeftMm, dpi);
    case PHYSICALOFFSETY: return MmToPixels(c->mode.OffsetTopMm, dpi);
    default: return 0;
  }
}

int StartDoc(HDC dc, const DOCINFO& info) {
  PrinterContext* c = ContextOf(dc);
  if (!c || c->device) return -1;
  // A PDF document that names no file goes where the driver's set-up says.
  const pdfprinter::TPdfDriverConfig driver = c->pdfWriter ? pdfprinter::LoadPdfDriverConfig() : pdfprinter::TPdfDriverConfig();
  const QString output = c->pdfWriter && info.Output.isEmpty() ? driver.FileName : info.Output;
  const QSizeF paper = OrientedPaper(c->mode);
  const QPageLayout layout(QPageSize(paper, QPageSize::Millimeter), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0));
  if (c->pdfWriter) {
    if (output.isEmpty()) return -1;
    QFile probe(output);
    if (!probe.open(QIODevice::WriteOnly)) return -1;
    probe.close();
    auto writer = std::make_unique<QPdfWriter>(output);
    writer->setResolution(c->mode.Resolution);
    writer->setPageLayout(layout);
    writer->setTitle(info.DocName);
    writer->setCreator(QString::fromLatin1(PDF_WRITER_PRINTER));
    c->device = std::move(writer);
  } else {
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setPrinterName(c->printer);
    printer->setResolution(c->mode.Resolution);
    printer->setFullPage(true);
    printer->setPageLayout(layout);
    printer->setDocName(info.DocName);
    if (!info.Output.isEmpty()) printer->setOutputFileName(info.Output);
    c->device = std::move(printer);
  }
  c->output = output;
  c->pages = 0;
  c->bookmarks.clear();
  c->outlines.clear();
  static int jobs = 0;
  c->jobId = ++jobs;
  c->eventsTo = driver.MessagesTo;
  DriverEvent(*c, pdfprinter::pdfStartDocPre, 0);
  DriverEvent(*c, pdfprinter::pdfStartDocPost, 0);
  DriverEvent(*c, pdfprinter::pdfEnabledPre, intptr_t(dc));
  return 1;
}

int StartPage(HDC dc) {
  PrinterContext* c = ContextOf(dc);
  if (!c || !c->device || c->pageOpen) return 0;
  if (!c->painter) {
    c->painter = std::make_unique<QPainter>();
    if (!c->painter->begin(c->device.get())) {
      c->painter.reset();
      return 0;
    }
  } else if (!c->device->newPage()) {
    return 0;
  }
  ++c->pages;
  c->pageOpen = true;
  ApplyMapMode(*c);
  DriverEvent(*c, pdfprinter::pdfStartPage, c->pages);
  return 1;
}

int EndPage(HDC dc) {
  PrinterContext* c = ContextOf(dc);
  if (!c || !c->pageOpen) return 0;
  c->pageOpen = false;
  DriverEvent(*c, pdfprinter::pdfEndPage, c->pages);
  return 1;
}

int EndDoc(HDC dc) {
  PrinterContext* c = ContextOf(dc);
  if (!c || !c->device) return 0;
  DriverEvent(*c, pdfprinter::pdfEndDocPre, 0);
  const bool painted = c->painter && c->painter->end();
  c->painter.reset();
  c->device.reset();
  c->pageOpen = false;
  if (!painted) return 0;
  if (c->pdfWriter && !c->outlines.empty()) {
    pdf::PdfPack pack;
    if (pack.Load(c->output) != pdf::TLoadResult::Ok || !pack.SetOutlines(c->outlines)) return 0;
    pack.SetPageModeUseOutlines();
    if (!pack.Save(c->output)) return 0;
  }
  // The file is complete: its readers may open it now.
  DriverEvent(*c, pdfprinter::pdfEndDocPost, 0);
  DriverEvent(*c, pdfprinter::pdfLast, 0);
  return 1;
}

int AbortDoc(HDC dc) {
  PrinterContext* c = ContextOf(dc);
  if (!c || !c->device) return 0;
  if (c->painter) c->painter->end();
  c->painter.reset();
  c->device.reset();
  c->pageOpen = false;
  if (!c->output.isEmpty()) QFile::remove(c->output);
  return 1;
}

int Escape(HDC dc, int escape, int inCount, const char* inData, void*) {
  PrinterContext* c = ContextOf(dc);
  if (!c || !c->pdfWriter || escape != PDF_WRITER_BOOKMARK) return 0;
  if (!c->pageOpen || !inData || inCount < 5) return -1;
  int32_t level = 0;
  std::memcpy(&level, inData, sizeof level);
  // The text runs to its terminator, never past the record the caller sized.
  const char* text = inData + 4;
  const size_t length = strnlen(text, size_t(inCount - 4));
  const QString title = QString::fromUtf8(text, qsizetype(length));
  c->bookmarks << QStringLiteral("%1: %2").arg(c->pages).arg(title);
  c->outlines.push_back(pdf::TOutline{title, c->pages, {}});
  return 1;
}

QStringList PrinterBookmarks(HDC dc) {
  PrinterContext* c = ContextOf(dc);
  return c ? c->bookmarks : QStringList();
}

QPainter* PrinterPainter(HDC dc) {
  PrinterContext* c = ContextOf(dc);
  return c && c->pageOpen ? c->painter.get() : nullptr;
}

HDC CreateEnhMetaFile(int width, int height) {
  if (width <= 0 || height <= 0) return 0;
  auto recording = std::make_unique<Recording>();
  recording->frame = QRect(0, 0, width, height);
  recording->picture.setBoundingRect(recording->frame);
  const HDC dc = reinterpret_cast<HDC>(static_cast<QPaintDevice*>(&recording->picture));
  Pictures()[dc] = std::move(recording);
  return dc;
}

HENHMETAFILE CloseEnhMetaFile(HDC dc) { return Pictures().count(dc) ? dc : 0; }

bool PlayEnhMetaFile(HDC dc, HENHMETAFILE handle, const RECT& rect) {
  QPainter* painter = PrinterPainter(dc);
  auto it = Pictures().find(handle);
  if (!painter || it == Pictures().end()) return false;
  const QPicture& picture = it->second->picture;
  const QRect frame = it->second->frame;
  if (frame.width() <= 0 || frame.height() <= 0) return false;
  painter->save();
  // The picture's top-left goes to (left, top); its y runs down to bottom, whichever way the
  // mapping mode turns y.
  painter->translate(rect.left, rect.top);
  painter->scale(double(rect.right - rect.left) / frame.width(), double(rect.bottom - rect.top) / frame.height());
  painter->translate(-frame.left(), -frame.top());
  // Qt plays a picture scaled from the resolution it was recorded at to the device's; the
  // rectangle already gives the scale.
  const QPaintDevice* device = painter->device();
  painter->scale(double(picture.logicalDpiX()) / device->logicalDpiX(), double(picture.logicalDpiY()) / device->logicalDpiY());
  painter->drawPicture(0, 0, picture);
  painter->restore();
  return true;
}

bool DeleteEnhMetaFile(HENHMETAFILE picture) { return Pictures().erase(picture) != 0; }

}  // namespace win
