// The banded report engine the report builders stand on: a report with its page, bands and
// printable controls, laid out in millimetres and prepared into one QPicture per page, which
// the preview shows and paper or PDF output replays.
//
// Pagination (what Prepare does):
// 1. The report's BeforePrint may cancel the whole report (no pages).
// 2. A page starts with StartPage, then the page header (not on page 1 without the
//    first-page-header option), then, on page 1 only, the title band.
// 3. Records: with a need-data handler, the detail chain prints once for every record the
//    handler announces; without one it prints once. A detail chain is the detail band, its
//    child chain, then the sub-detail bands (each with their own child chain).
// 4. After the records the summary band prints.
// 5. The page footer is kept free at the bottom of every page and printed there when the page
//    is closed; on the last page only with the last-page-footer option.
// 6. Printing a band: disabled bands and bands whose BeforePrint answers false do not print
//    (nor do their children) and get AfterPrint(false). The height is the band's height or
//    the lowest bottom of its stretching controls, whichever is larger. A band that does not
//    fit the room left starts a new page; a band taller than a whole page's room is printed
//    in slices, one page each. Then the custom-print handler gets the printed height and
//    AfterPrint(true) follows.
// 7. A watermark, when set, is drawn under everything on every page, rotated by 45 degrees.
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPicture>
#include <QString>
#include <QStringList>
#include <QTextDocument>

#include <functional>
#include <memory>
#include <vector>

class QPainter;
class QPagedPaintDevice;

namespace qn::reports {

// Windows colour values ($00BBGGRR); clNone is no colour.
constexpr int clNone = 0x1FFFFFFF;
constexpr int clBlack = 0;
constexpr int clWhite = 0xFFFFFF;
QColor WinColor(int value);

// The height of one line of `text` in `font` on a 96 DPI screen, in pixels.
double TextHeightPx96(const QFont& font, const QString& text);
// Pixels of a 96 DPI screen to millimetres and back.
constexpr double MmPerPx96 = 25.4 / 96.0;

class TQRBand;
class TQuickRep;

// What a control needs while it prints: the painter on the page picture and the mapping of
// millimetres to its pixels.
struct TQRPrintContext {
  QPainter* Painter = nullptr;
  double PxPerMm = 96.0 / 25.4;
  int PageNumber = 0;
  const TQuickRep* Report = nullptr;
  double px(double mm) const { return mm * PxPerMm; }
};

// A control on a band; positions relative to the band's top-left corner, in millimetres.
class TQRPrintable {
 public:
  virtual ~TQRPrintable() = default;
  QString Name;
  double Left = 0, Top = 0, Width = 10, Height = 5;
  bool Enabled = true;
  int Tag = 0;
  TQRBand* Parent = nullptr;

  void SetBounds(double left, double top, double width, double height) {
    Left = left;
    Top = top;
    Width = width;
    Height = height;
  }
  // The height the control needs when it stretches; its own height otherwise.
  virtual double PrintHeight(double bandWidth) const { return Height; }
  virtual void Print(const TQRPrintContext& context, double bandTop, double height) = 0;
};

class TQRLabel : public TQRPrintable {
 public:
  QString Caption;
  QFont Font;
  Qt::Alignment Alignment = Qt::AlignLeft;
  bool AutoSize = true, AutoStretch = false, Transparent = true;
  int Color = clWhite;
  int FontColor = clBlack;  // the colour of the text (a Windows colour value)
  // Called with the text about to print; may change it (the page tags do).
  std::function<void(TQRLabel*, QString&)> OnPrint;
  void Print(const TQRPrintContext& context, double bandTop, double height) override;
};

class TQRMemo : public TQRPrintable {
 public:
  QStringList Lines;
  QFont Font;
  Qt::Alignment Alignment = Qt::AlignLeft;
  bool AutoStretch = false, FullJustify = false, WordWrap = true, Transparent = true, AutoSize = false;
  // Lines `Lines` takes when wrapped at `widthMm` (with word wrap on).
  int LineCount(double widthMm) const;
  double PrintHeight(double bandWidth) const override;
  void Print(const TQRPrintContext& context, double bandTop, double height) override;
};

class TQRImage : public TQRPrintable {
 public:
  QImage Picture;
  bool Stretch = false, Center = false, AutoSize = false;
  // Size of the control in screen pixels, as the image control keeps it (105 x 105 at creation).
  int PixelWidth = 105, PixelHeight = 105;
  void Print(const TQRPrintContext& context, double bandTop, double height) override;
};

enum class TQRShapeType { qrsRectangle, qrsCircle, qrsVertLine, qrsHorLine, qrsTopAndBottom, qrsRightAndLeft };

class TQRShape : public TQRPrintable {
 public:
  TQRShapeType Shape = TQRShapeType::qrsRectangle;
  int PenColor = clBlack, PenWidth = 1, BrushColor = clNone;
  void Print(const TQRPrintContext& context, double bandTop, double height) override;
};

enum class TQRSysDataType { qrsTime, qrsDate, qrsDateTime, qrsPageNumber, qrsReportTitle };

class TQRSysData : public TQRPrintable {
 public:
  TQRSysDataType Data = TQRSysDataType::qrsPageNumber;
  QString Text;
  QFont Font;
  QString PrintedText(const TQRPrintContext& context) const;
  void Print(const TQRPrintContext& context, double bandTop, double height) override;
};

// Rich text over a QTextDocument, laid out at the control's width.
class TQRRichText : public TQRPrintable {
 public:
  TQRRichText();
  QTextDocument Document;
  bool AutoStretch = false;
  int Color = clNone;
  double PrintHeight(double bandWidth) const override;
  void Print(const TQRPrintContext& context, double bandTop, double height) override;
  // The document's laid-out height in millimetres at the control's width.
  double DocumentHeight() const;
};

// A chart frame with its axis titles (series are not drawn).
class TQRChart : public TQRPrintable {
 public:
  QString Title, LeftAxisTitle, BottomAxisTitle;
  bool LegendVisible = false, View3D = false, TicksVisible = false;
  QFont Font;
  void Print(const TQRPrintContext& context, double bandTop, double height) override;
};

enum class TQRBandKind { rbTitle, rbPageHeader, rbDetail, rbChild, rbSubDetail, rbSummary, rbPageFooter };

class TQRBand {
 public:
  explicit TQRBand(TQRBandKind kind, TQuickRep* report) : Kind(kind), Report(report) {}
  TQRBand(const TQRBand&) = delete;
  TQRBand& operator=(const TQRBand&) = delete;

  const TQRBandKind Kind;
  int FontColor = clBlack;  // the colour of Font, which the band's labels take with it
  TQuickRep* const Report;
  double Height = 10;
  bool Enabled = true;
  QFont Font;
  bool FrameTop = false, FrameBottom = false, FrameLeft = false, FrameRight = false;
  int FrameColor = clBlack, FrameWidth = 1;
  TQRBand* ChildBand = nullptr;  // owned by the report
  TQRBand* ParentBand = nullptr;

  std::function<void(TQRBand*, bool& PrintBand)> BeforePrint;
  std::function<void(TQRBand*, bool BandPrinted)> AfterPrint;
  // Called with the height the band printed with, in millimetres.
  std::function<void(TQRBand*, double printedHeight)> OnCustomPrint;

  // Adds a control; the band owns it.
  template <class T>
  T* Add() {
    auto control = std::make_unique<T>();
    control->Parent = this;
    T* raw = control.get();
    Controls.push_back(std::move(control));
    return raw;
  }
  const std::vector<std::unique_ptr<TQRPrintable>>& Items() const { return Controls; }
  double Width() const;
  // The height the band prints with (see the pagination rules).
  double PrintHeight() const;

 private:
  std::vector<std::unique_ptr<TQRPrintable>> Controls;
};

// The report: page, bands, events and the prepared pages.
class TQuickRep {
 public:
  TQuickRep();
  ~TQuickRep();
  TQuickRep(const TQuickRep&) = delete;
  TQuickRep& operator=(const TQuickRep&) = delete;

  // Page in millimetres; Landscape swaps width and length.
  double PaperWidth = 210, PaperLength = 297;
  bool Landscape = false;
  double TopMargin = 10, BottomMargin = 10, LeftMargin = 10, RightMargin = 10;
  bool FirstPageHeader = true, LastPageFooter = true;
  QString ReportTitle;
  QString Watermark;
  // How the watermark is drawn, centred on the page: font, colour and angle in degrees
  // (counter-clockwise; 0 level).
  QFont WatermarkFont{QStringLiteral("DejaVu Sans"), 60};
  QColor WatermarkColor{200, 200, 200};
  int WatermarkAngle = 45;
  QString PrinterName;  // empty: the default printer
  bool ShowPdfDialog = true;  // printing to the PDF printer asks for the file first

  std::function<void(TQuickRep*, bool& PrintReport)> BeforePrint;
  std::function<void(TQuickRep*)> AfterPrint;
  std::function<void(TQuickRep*, bool& MoreData)> OnNeedData;
  std::function<void(TQuickRep*)> OnStartPage;

  double PageWidth() const { return Landscape ? PaperLength : PaperWidth; }
  double PageLength() const { return Landscape ? PaperWidth : PaperLength; }
  double UsableWidth() const { return PageWidth() - LeftMargin - RightMargin; }

  // A new band of that kind; title, page header, summary and page footer are one each (a
  // second request answers the existing band).
  TQRBand* CreateBand(TQRBandKind kind);
  // Switches the band's child on (creating it once) and answers it.
  TQRBand* EnsureChild(TQRBand* parent);
  TQRBand* Band(TQRBandKind kind) const;
  std::vector<TQRBand*> Bands() const;

  // Generates the pages (see the rules above); the previous pages are dropped.
  void Prepare();
  const std::vector<QPicture>& Pages() const { return FPages; }
  void ClearPages() { FPages.clear(); }
  // The number of the page being generated (1-based; 0 outside Prepare).
  int PageNumber() const { return FPageNumber; }
  // The position in millimetres from the page top where the next band goes.
  double CurrentY() const { return FCurrentY; }

  // Replays the prepared pages onto a paged device (printer or PDF writer) whose page size
  // was set to the report's; false when a page could not be started.
  bool PlayPages(QPagedPaintDevice& device) const;
  // Draws one prepared page scaled into `target` pixels of the painter.
  void PlayPage(QPainter& painter, int index, const QRectF& target) const;
  // Pixels per millimetre of the page pictures.
  static double PicturePxPerMm();

 private:
  struct PageRun;
  bool PrintBandChain(PageRun& run, TQRBand* band);
  bool PrintBand(PageRun& run, TQRBand* band);
  void StartPage(PageRun& run);
  void EndPage(PageRun& run, bool lastPage);
  void DrawBand(PageRun& run, TQRBand* band, double top, double height, double sliceOffset);

  std::vector<std::unique_ptr<TQRBand>> FBands;  // every band, in creation order
  std::vector<QPicture> FPages;                  // prepared pages
  int FPageNumber = 0;
  double FCurrentY = 0;
};

}  // namespace qn::reports
