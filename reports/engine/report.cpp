// The report builder: construction, columns, controls, data source and output.
#include "reports/engine/report.h"

#include "common/forms/modal_script.h"
#include "common/messages/app_message_box.h"
#include "common/qn_error.h"
#include "platform/pdfprinter/pdf_driver_config.h"
#include "reports/engine/report_preview.h"
#include "reports/engine/report_printers.h"
#include "reports/engine/report_table.h"
#include "reports/engine/rich_view_form.h"
#include "reports/rtf/rtf_reader.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QLabel>
#include <QPageLayout>
#include <QPdfWriter>
#include <QPointer>
#include <QPrinter>
#include <QRegularExpression>
#include <QVBoxLayout>

#include <cmath>
#include <stdexcept>

namespace qn::reports {

namespace {

// AddRichEdit and AddImage call this before they touch any band, so a missing file leaves the
// report as it was.
void WarnMissingFile(const QString& fileName) {
  AppMessageBox(QStringLiteral("Il file \"%1\" non esiste.").arg(fileName), win::MB_ICONWARNING);
}

// Disables the application's visible windows for an output and enables them again, in every case.
class WindowsDisabled {
 public:
  WindowsDisabled() {
    // Without a QApplication there are no widgets to disable, so output also works in a program
    // with no windows.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->isVisible() && w->isEnabled()) {
        // Windows that are already disabled are not recorded, so the destructor does not enable
        // something another part of the program had switched off.
        w->setEnabled(false);
        FDisabled.push_back(w);
      }
  }
  ~WindowsDisabled() {
    for (const QPointer<QWidget>& w : FDisabled)
      if (w) w->setEnabled(true);
  }
  WindowsDisabled(const WindowsDisabled&) = delete;
  WindowsDisabled& operator=(const WindowsDisabled&) = delete;

 private:
  // QPointer turns null when its window is destroyed during the output, which is what the
  // destructor tests before enabling it.
  std::vector<QPointer<QWidget>> FDisabled;  // windows to enable again
};

// Round with exact halves going to the even neighbour, as the reports round.
int RoundEven(double value) { return int(std::nearbyint(value)); }

void SetUpPdfWriter(QPdfWriter& writer, const TQuickRep& report, bool pdfA) {
  // The paper size goes in unrotated and the orientation turns it. Margins are zero because the
  // report lays out its own margins inside the page; a margin here would be added to them.
  writer.setPageLayout(QPageLayout(QPageSize(QSizeF(report.PaperWidth, report.PaperLength), QPageSize::Millimeter),
                                   report.Landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                                   QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
  writer.setResolution(600);
  writer.setTitle(report.ReportTitle);
  writer.setCreator(QStringLiteral("Norvane"));
  if (pdfA) writer.setPdfVersion(QPagedPaintDevice::PdfVersion_A1b);
}

}  // namespace

// Every call lays out all the owner's columns again, so widths can be set in any order. With 190
// mm usable and three columns, one set to 50 and two automatic, each automatic one gets (190 - 50)
// / 2 = 70 and the left edges become 0, 50 and 120.
void TReportColumn::SetWidth(double width) {
  FWidth = width;
  // The flag has to be set before the loop below, which counts this column as fixed or automatic
  // by it.
  FAutoSize = width == 0;
  TReport* r = FOwner;
  double fixed = 0;
  int automatic = 0;
  for (const auto& c : r->ReportColumns()) {
    if (c->FAutoSize) ++automatic;
    else fixed += c->FWidth;
  }
  const TQuickRep& q = *r->QuickRep();
  if (automatic > 0)
    for (const auto& c : r->ReportColumns())
      if (c->FAutoSize) c->FWidth = (q.PageWidth() - q.LeftMargin - q.RightMargin - fixed) / automatic;
  // Left edges are running sums of the widths, so this pass must follow the sharing of the free
  // room. They start at 0, not at the page's left margin.
  double left = 0;
  for (const auto& c : r->ReportColumns()) {
    c->FLeft = left;
    left += c->FWidth;
  }
}

namespace {

// The first control of that kind and name on each band, the last band with one deciding.
template <class T>
T* FindOnBands(const TQuickRep& report, const QString& name) {
  T* found = nullptr;
  for (TQRBand* band : report.Bands())
    for (const auto& control : band->Items())
      if (auto* typed = dynamic_cast<T*>(control.get()); typed && typed->Name == name) {
        // The break leaves only the current band's controls. The search goes on with the next
        // band, and a match there replaces this one.
        found = typed;
        break;
      }
  return found;
}

// The value of the first "name=value" entry whose name matches.
QString ParamValue(const QStringList& params, const QString& name, Qt::CaseSensitivity cs) {
  // Entries split at their first "=", so "A=b=c" gives "b=c" for "A". Entries without "=" are
  // skipped, and a name that is not found gives an empty string, the same as an entry with nothing
  // after the "=".
  for (const QString& entry : params) {
    const qsizetype eq = entry.indexOf(QLatin1Char('='));
    if (eq >= 0 && entry.left(eq).compare(name, cs) == 0) return entry.mid(eq + 1);
  }
  return QString();
}

}  // namespace

TQRLabel* TReportData::LabelFind(const QString& labelName) const {
  return FindOnBands<TQRLabel>(*Report->QuickRep(), labelName);
}

TQRImage* TReportData::ImageFind(const QString& labelName) const {
  return FindOnBands<TQRImage>(*Report->QuickRep(), labelName);
}

TReport::TReport(TQuickRep* quickRep) {
  // A report passed in stays the caller's and must outlive this builder, whose destructor still
  // writes to it. With none given, FOwnReport holds one that goes with the builder.
  if (!quickRep) {
    FOwnReport = std::make_unique<TQuickRep>();
    quickRep = FOwnReport.get();
  }
  FQuickRep = quickRep;
  FCurrentFont = QFont(QStringLiteral("Tahoma"), 8);
  // A handler already on the report is kept. Printed() then stays false for that report, since
  // this hook is what sets FPrinted. FHookedAfterPrint remembers whose handler it is, so that only
  // our own is removed later.
  if (!FQuickRep->AfterPrint) {
    FQuickRep->AfterPrint = [this](TQuickRep*) { FPrinted = true; };
    FHookedAfterPrint = true;
  }
  SetMargins(5);
  LoadSetupPagina(Pagina, QString(), false, QString(), false);
}

void TReport::AdoptReport(std::unique_ptr<TQuickRep> quickRep) {
  if (!quickRep) return;
  // The former report may live on, so our handler, which captures this builder, is taken off
  // before FQuickRep moves to the new one.
  if (FHookedAfterPrint) FQuickRep->AfterPrint = nullptr;
  FAdoptedReport = std::move(quickRep);
  FQuickRep = FAdoptedReport.get();
  FHookedAfterPrint = false;
  if (!FQuickRep->AfterPrint) {
    FQuickRep->AfterPrint = [this](TQuickRep*) { FPrinted = true; };
    FHookedAfterPrint = true;
  }
}

TReport::~TReport() {
  // A report handed in may be printed again after this builder is gone: it must no longer
  // call back into it.
  if (FQuickRep == FOwnReport.get() || FQuickRep == FAdoptedReport.get()) return;
  // Only handlers this builder installed are cleared. They capture "this" and would otherwise be
  // called on a destroyed object at the next print.
  if (FHookedAfterPrint) FQuickRep->AfterPrint = nullptr;
  if (FHookedData) {
    FQuickRep->BeforePrint = nullptr;
    FQuickRep->OnNeedData = nullptr;
  }
  for (TQRLabel* label : FPageTagLabels) label->OnPrint = nullptr;
}

void TReport::SetMargins(double mm) {
  FMargins = mm;
  FQuickRep->TopMargin = FQuickRep->BottomMargin = FQuickRep->LeftMargin = FQuickRep->RightMargin = mm;
}

void TReport::SetColumnNumber(int count) {
  FColumnNumber = count;
  // The old columns are destroyed, so pointers from GetColumn or GetReportColumn are invalid after
  // this call. The new ones are automatic with width 0 until a SetWidth call lays them out.
  FColumns.clear();
  for (int i = 0; i < count; ++i) FColumns.push_back(std::make_unique<TReportColumn>(this));
}

TReportColumn* TReport::GetColumn(int index) const {
  if (index < 0 || index >= int(FColumns.size())) throw std::out_of_range("List index out of bounds");
  return FColumns[size_t(index)].get();
}

void TReport::SetColumn(int index, std::unique_ptr<TReportColumn> column) {
  if (index < 0 || index >= int(FColumns.size())) throw std::out_of_range("List index out of bounds");
  FColumns[size_t(index)] = std::move(column);
}

TReportColumn* TReport::GetReportColumn(int tag) const {
  // Tag starts at 0, so looking for 0 finds the first column that was never given a tag. With
  // duplicates the first one wins.
  for (const auto& c : FColumns)
    if (c->Tag == tag) return c.get();
  return nullptr;
}

TQRBand* TReport::AddBand(TBandType type, double height) {
  TQRBand* band = nullptr;
  switch (type) {
    case TBandType::btHeader: band = FQuickRep->CreateBand(TQRBandKind::rbPageHeader); break;
    case TBandType::btFooter: band = FQuickRep->CreateBand(TQRBandKind::rbPageFooter); break;
    case TBandType::btTitle: band = FQuickRep->CreateBand(TQRBandKind::rbTitle); break;
    case TBandType::btSummary: band = FQuickRep->CreateBand(TQRBandKind::rbSummary); break;
    case TBandType::btDetail:
      // Only the first detail band is created as such; each later one is requested as the child of
      // the last band in FBands, so the details form a chain that prints in the order of the
      // AddBand calls.
      band = FBands.empty() ? FQuickRep->CreateBand(TQRBandKind::rbDetail) : FQuickRep->EnsureChild(FBands.back());
      FBands.push_back(band);
      break;
  }
  band->Height = height;
  return band;
}

TQRBand* TReport::AddChildBand(TQRBand* parent, double height) {
  TQRBand* child = FQuickRep->EnsureChild(parent);
  child->Height = height;
  // The font is copied because the column form of AddLabel takes its font from the band; labels on
  // the child then look like those on the parent.
  child->Font = parent->Font;
  child->FontColor = parent->FontColor;
  return child;
}

TQRBand* TReport::AddSubDetail(double height) {
  TQRBand* band = FQuickRep->CreateBand(TQRBandKind::rbSubDetail);
  band->Height = height;
  return band;
}

TQRBand* TReport::GetBand(int index) const {
  // Unlike GetColumn, an index out of range gives null instead of throwing. Only detail bands made
  // through AddBand are counted here.
  return index >= 0 && index < int(FBands.size()) ? FBands[size_t(index)] : nullptr;
}

// Each null band asks for a further detail band of 10 mm instead of going back to the last one. To
// place several controls side by side, create the band first and pass it to each call.
TQRBand* TReport::BandOrDetail(TQRBand* band) { return band ? band : AddBand(TBandType::btDetail, 10); }

QString TReport::PageTagText(const QString& caption) const {
  QString text = caption;
  const int at = int(text.indexOf(QLatin1String("<$PAGE_NUMBER>")));
  // 14 and, below, 15 are the lengths of the two tags. Only the first occurrence of each is
  // replaced: on page 2 of 5, "<$PAGE_NUMBER>/<$PAGE_COUNTER>" becomes "2/5". The second search
  // runs on the changed text, so its position is right even when the number is shorter than the
  // tag.
  if (at >= 0) text.replace(at, 14, QString::number(FQuickRep->PageNumber()));
  const int total = int(text.indexOf(QLatin1String("<$PAGE_COUNTER>")));
  // A total that could not be counted prints nothing rather than a wrong number.
  if (total >= 0) text.replace(total, 15, FPageCountFailed ? QString() : QString::number(FPageCount));
  return text;
}

TQRLabel* TReport::AddLabel(double x, double y, const QString& caption, TQRBand* band) {
  band = BandOrDetail(band);
  TQRLabel* label = band->Add<TQRLabel>();
  label->Font = FCurrentFont;
  label->FontColor = FCurrentFontColor;
  label->Transparent = true;
  label->Left = x;
  label->Top = y;
  label->Caption = caption;
  // The height comes from the font and not from the caption, so an empty label is as tall as a
  // filled one, and GetNextLabelTop can stack from either.
  label->Height = TextHeightPx96(label->Font, QStringLiteral("A")) * MmPerPx96;
  const bool counter = caption.contains(QLatin1String("<$PAGE_COUNTER>"));
  if (counter) FPageCountNeeded = FLabelsNeedTotal = true;
  // Page tags are tested first and may stand anywhere in the caption. Any other caption that
  // begins with "<$" becomes a parameter label, and its whole text is the key looked up in Params:
  // "<$TOTAL>" is filled from an entry "<$TOTAL>=120".
  if (counter || caption.contains(QLatin1String("<$PAGE_NUMBER>"))) {
    // The text is worked out while printing because the page number differs from page to page.
    // FPageTagLabels keeps the label so that the destructor can remove this handler.
    label->OnPrint = [this](TQRLabel*, QString& text) { text = PageTagText(text); };
    FPageTagLabels.push_back(label);
  }
  else if (caption.startsWith(QLatin1String("<$")))
    AddParamLabel(label, caption);
  return label;
}

TQRLabel* TReport::AddLabel(double y, const QString& caption, TQRBand* band, TReportColumn* column, const QFont* font) {
  // Band and column must not be null here. The band's font, or the one passed in, stays the
  // current font afterwards and so applies to later labels, memos and charts.
  FCurrentFont = band->Font;
  FCurrentFontColor = band->FontColor;
  if (font) FCurrentFont = *font;
  TQRLabel* label = AddLabel(column->Left(), y, caption, band);
  label->Alignment = column->Alignment;
  label->AutoSize = false;
  // The text is inset by 2 mm on the left while the right edge stays on the column's: a column at
  // 50 with width 40 gives a label from 52 to 90.
  label->Width = column->Width() - 2;
  label->Left = label->Left + 2;
  // The top in whole millimetres, halves going to the even number: 12.5 gives 12 and 13.5 gives
  // 14.
  label->Tag = RoundEven(label->Top);
  return label;
}

TQRMemo* TReport::AddMemo(TQRBand* band) {
  band = BandOrDetail(band);
  TQRMemo* memo = band->Add<TQRMemo>();
  memo->Transparent = true;
  memo->FullJustify = true;
  memo->AutoStretch = true;
  memo->Font = FCurrentFont;
  memo->Top = 1;
  memo->Left = 1;
  // Leaves 1 mm free on each side: a band of 190 by 10 gets a memo of 188 by 8.
  memo->Width = band->Width() - memo->Left - 1;
  memo->Height = band->Height - memo->Top - 1;
  memo->AutoSize = false;
  return memo;
}

TQRRichText* TReport::AddRichEdit(const QString& fileName, TQRBand* band) {
  if (!QFileInfo::exists(fileName)) {
    WarnMissingFile(fileName);
    return nullptr;
  }
  // Has to be read before the band is replaced below: the text stretches only on a band made for
  // it, not on one the caller laid out.
  const bool stretch = band == nullptr;
  if (!band) band = AddBand(TBandType::btDetail, 10);
  TQRRichText* rich = band->Add<TQRRichText>();
  rich->AutoStretch = stretch;
  rich->Color = clWhite;
  rich->Top = 1;
  rich->Left = 1;
  rich->Width = band->Width() - rich->Left - 1;
  rich->Height = band->Height - rich->Top - 1;
  QFile file(fileName);
  QByteArray rtf;
  if (file.open(QIODevice::ReadOnly)) rtf = file.readAll();
  // The page producer's tags "<#name>" take the value of the parameter of that exact name.
  static const QRegularExpression tag(QStringLiteral("<#([^>]*)>"));
  // Latin-1 maps each byte to one character and back, so the RTF passes through the text
  // replacement with its bytes unchanged.
  QString text = QString::fromLatin1(rtf);
  QString replaced;
  qsizetype last = 0;
  for (auto it = tag.globalMatch(text); it.hasNext();) {
    const auto m = it.next();
    // Copies the text between the previous tag and this one, then the value. With "Year=2024" in
    // Params, "a<#Year>b" becomes "a2024b"; a tag with no matching parameter disappears.
    replaced += text.mid(last, m.capturedStart() - last);
    replaced += ParamValue(Params, m.captured(1), Qt::CaseSensitive);
    last = m.capturedEnd();
  }
  replaced += text.mid(last);
  rtf::ReadRtf(replaced.toLatin1(), rich->Document);
  return rich;
}

TQRRichText* TReport::AddRichView(const QString& fileName, double y, TQRBand* band, TReportColumn* column) {
  // The band is required here; only the column may be null, and the text then takes the band's
  // width less the 2 mm inset.
  TQRRichText* rich = band->Add<TQRRichText>();
  rich->Color = clNone;
  rich->Left = column ? column->Left() + 2 : 2;
  rich->Width = column ? column->Width() - 2 : band->Width() - 2;
  rich->Top = y;
  rich->Height = band->Height;
  if (!fileName.isEmpty()) {
    TFormRichView form;
    double unusedHeight = -1;  // not measured
    form.LoadFile(rich, fileName, Pagina, unusedHeight, false, nullptr);
  }
  return rich;
}

void TReport::AddImage(const QString& fileName, double x, double y, double w, double h, TQRBand* band) {
  if (!QFileInfo::exists(fileName)) {
    WarnMissingFile(fileName);
    return;
  }
  band = BandOrDetail(band);
  QImageReader reader(fileName);
  // The null test below depends on this read; errorString is only meaningful once it has been
  // tried.
  const QImage image = reader.read();
  if (image.isNull())
    throw EQnError(QStringLiteral("Impossibile leggere l'immagine \"%1\": %2").arg(fileName, reader.errorString()));
  AddImage(&image, x, y, w, h, band, false);
}

TQRImage* TReport::AddImage(const QImage* image, double x, double y, double w, double h, TQRBand* band, bool mask) {
  band = BandOrDetail(band);
  TQRImage* control = band->Add<TQRImage>();
  control->AutoSize = false;
  if (image) {
    control->Picture = *image;
    if (mask) {
      // Magenta is the transparent colour of masked bitmaps.
      QImage masked = image->convertToFormat(QImage::Format_ARGB32);
      for (int row = 0; row < masked.height(); ++row) {
        auto* line = reinterpret_cast<QRgb*>(masked.scanLine(row));
        for (int col = 0; col < masked.width(); ++col)
          if ((line[col] & 0xFFFFFF) == 0xFF00FF) line[col] = 0;
      }
      control->Picture = masked;
    }
    // The missing side follows the picture's proportions: taken from the new control's square
    // it would turn every picture given one side into a square.
    control->PixelWidth = image->width();
    control->PixelHeight = image->height();
  }
  control->Stretch = false;
  // A negative x counts from the band's right edge: -30 on a band of 190 becomes 160.
  if (x < 0) x += band->Width();
  // One given side fixes the other: a picture of 200 by 100 pixels with w = 40 and h = 0 gets h =
  // 40 * 100 / 200 = 20. The tests on the pixel sizes avoid a division by zero. When both sides
  // are 0 both stay 0, and the picture takes its own size at 96 pixels per inch below.
  if (h == 0 && control->PixelWidth > 0) h = w * control->PixelHeight / control->PixelWidth;
  if (w == 0 && control->PixelHeight > 0) w = h * control->PixelWidth / control->PixelHeight;
  control->Left = x;
  control->Top = y;
  if (w != 0 || h != 0) {
    control->Width = w;
    control->Height = h;
  } else {
    control->AutoSize = true;
    control->Width = control->PixelWidth * MmPerPx96;
    control->Height = control->PixelHeight * MmPerPx96;
  }
  return control;
}

TQRShape* TReport::AddShape(double x, double y, double w, double h, int penColor, int brushColor, TQRBand* band,
                            int frameWidth, TQRShapeType shape) {
  // Controls live in bands here: a shape for no band goes on the detail band.
  if (!band) band = BodyBand() ? BodyBand() : AddBand(TBandType::btDetail, 10);
  TQRShape* s = band->Add<TQRShape>();
  s->Shape = shape;
  s->PenWidth = frameWidth;
  s->PenColor = penColor;
  s->BrushColor = brushColor;
  s->SetBounds(x, y, w, h);
  return s;
}

TQRChart* TReport::AddChart(double x, double y, double w, double h, TQRBand* band, const QString& leftAxisCaption,
                            const QString& bottomAxisCaption) {
  band = BandOrDetail(band);
  TQRChart* chart = band->Add<TQRChart>();
  chart->SetBounds(x, y, w, h);
  chart->LeftAxisTitle = leftAxisCaption;
  chart->BottomAxisTitle = bottomAxisCaption;
  chart->Font = FCurrentFont;
  return chart;
}

TQRSysData* TReport::AddSysData(double x, double y, const QString& text, TQRSysDataType data, TQRBand* band) {
  band = BandOrDetail(band);
  TQRSysData* sys = band->Add<TQRSysData>();
  sys->Font = FCurrentFont;
  sys->Left = x;
  sys->Top = y;
  sys->Text = text;
  sys->Data = data;
  return sys;
}

TReportTable* TReport::AddTable(TQRBand* band) {
  band = BandOrDetail(band);
  auto table = std::make_unique<TReportTable>(this, band);
  table->Size = QRectF(0, 0, band->Width(), band->Height);
  // One line of the band's font plus the cell padding above and below, so a row with a single line
  // of text fits without clipping.
  table->SetDefaultRowHeight(LineHeight(&band->Font) + 2 * table->CellPadding());
  table->BorderThickness = Pagina.Thickness;
  table->BorderColor = Pagina.Color ? Pagina.FrameColor() : clBlack;
  // The builder owns the table; the pointer returned stays valid as long as the builder does.
  FTables.push_back(std::move(table));
  return FTables.back().get();
}

void TReport::RenderTables() {
  // Neither Preview nor Print calls this, so the tables have to be rendered before the output
  // starts.
  for (const auto& table : FTables) table->Render();
}

void TReport::AddParamLabel(TQRLabel* label, const QString& caption) {
  // The two lists must grow together: a label and its caption are matched by index alone when a
  // record is filled in.
  FParamLabelList.push_back(label);
  FParamCaptionList.append(caption);
}

TQRLabel* TReport::GetParamLabelFromIndex(int index) const {
  if (index < 0 || index >= int(FParamLabelList.size())) throw std::out_of_range("List index out of bounds");
  return FParamLabelList[size_t(index)];
}

TQRLabel* TReport::GetParamLabelFromCaption(const QString& caption) const {
  for (int i = 0; i < FParamCaptionList.size(); ++i)
    if (FParamCaptionList[i].compare(caption, Qt::CaseInsensitive) == 0) return GetParamLabelFromIndex(i);
  // Index -1 makes the lookup by index throw, so an unknown caption and a bad index fail in the
  // same way.
  return GetParamLabelFromIndex(-1);
}

void TReport::SetBold(TQRLabel* label) { label->Font.setBold(true); }

double TReport::GetNextLabelTop(const TQRPrintable* control, double defaultTop, bool interLinea) {
  if (!control) return defaultTop;
  // For a control at 10 with height 4 this gives 14, or 16 with interLinea, which adds half a
  // line.
  return control->Top + control->Height * (interLinea ? 1.5 : 1.0);
}

void TReport::DrawVerticalShapes(TQRBand* band, int thickness, int color, double vertOffset, double horOffset) {
  auto line = [&](double left, double width) {
    AddShape(left, vertOffset, width, band->Height, color, clNone, band, thickness, TQRShapeType::qrsVertLine);
  };
  for (size_t i = 0; i < FColumns.size(); ++i) {
    // The first line is drawn at the left edge with the given thickness, the inner ones with the
    // page set-up's. With the closing line below, n columns give n + 1 lines, and no columns give
    // none. The columns must already have their widths.
    if (i == 0) line(FColumns[0]->Left() + horOffset, thickness);
    else line(FColumns[i]->Left() + thickness, Pagina.Thickness);
  }
  if (!FColumns.empty()) line(FColumns.back()->Left() + FColumns.back()->Width(), Pagina.Thickness);
}

TQRPrintable* TReport::FindQrPrintable(const QString& name, const TQRBand* band) {
  for (const auto& control : band->Items())
    if (control->Name == name) return control.get();
  return nullptr;
}

double TReport::LineHeight(const QFont* font) const {
  return TextHeightPx96(font ? *font : FCurrentFont, QStringLiteral("W")) * MmPerPx96;
}

void TReport::SetReportData(std::unique_ptr<TReportData> data) {
  FReportData = std::move(data);
  HookReportData();
}

void TReport::HookReportData() {
  // Removing the source also removes the handlers, since the OnNeedData one uses FReportData
  // without testing it.
  if (!FReportData) {
    FQuickRep->BeforePrint = nullptr;
    FQuickRep->OnNeedData = nullptr;
    return;
  }
  FHookedData = true;
  FQuickRep->BeforePrint = [this](TQuickRep* sender, bool& print) { OnBeforePrint(sender, print); };
  FQuickRep->OnNeedData = [this](TQuickRep* sender, bool& more) {
    // Step goes first because it may change Params for the new record; the labels are filled after
    // it. At the end of the data the labels keep their last values.
    FReportData->Step(sender, more);
    if (!more) return;
    for (size_t i = 0; i < FParamLabelList.size(); ++i)
      FParamLabelList[i]->Caption = ParamValue(Params, FParamCaptionList[qsizetype(i)], Qt::CaseInsensitive);
  };
}

void TReport::OnBeforePrint(TQuickRep*, bool& printReport) {
  printReport = true;
  // Rewinds the source before a preparation. Without it the pass that counts the pages would use
  // up the records and the real one would find none left.
  if (FReportData) FReportData->Reset();
}

int CountReportPages(TQuickRep& report) {
  // The box deletes itself when the user closes it. The QPointer is then null and the delete at
  // the end does nothing, instead of freeing it twice.
  QPointer<QWidget> box;
  const bool widgets = qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
  if (widgets) {
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    box = new QWidget(nullptr, Qt::Tool);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setObjectName(QStringLiteral("PreparazioneStampa"));
    box->setWindowTitle(ApplicationTitle());
    box->setFixedHeight(100);
    auto* layout = new QVBoxLayout(box);
    layout->addWidget(new QLabel(QStringLiteral("Preparazione stampa in corso. Attendere..."), box));
    box->show();
  }
  int count = -1;
  try {
    report.Prepare();
    count = int(report.Pages().size());
  } catch (const std::exception& e) {
    AppMessageBox(QString::fromUtf8(e.what()), win::MB_ICONERROR);
  }
  // Runs after a failure too, so that neither the pages of a trial run nor half of a broken one
  // remain for the output.
  report.ClearPages();
  if (widgets) {
    delete box;
    QGuiApplication::restoreOverrideCursor();
  }
  return count;
}

void TReport::CountPagesWhenNeeded() {
  // A count of 0 or more is taken as known, whether counted before or given through SetPageCount.
  // SetPageCount(-1) makes the next output count again.
  if (!FPageCountNeeded || FPageCount >= 0) return;
  const int count = CountReportPages(*FQuickRep);
  FPageCountFailed = count < 0;
  // A failed count is stored as 0 so that it is not tried again at the next output;
  // FPageCountFailed makes the labels print nothing in place of that 0.
  FPageCount = FPageCountFailed ? 0 : count;
}

void TReport::Prepare() {
  // Unlike Preview and Print, this does not count the pages: if a label prints the total,
  // FPageCount must be set beforehand.
  WindowsDisabled disabled;
  FQuickRep->Prepare();
}

TQuickRep* TReport::Prepare(const QByteArray& stream) {
  // Lets PreviewNeedData report exactly one record, so the detail band with the text prints once.
  // It must be set before Prepare runs.
  FPreviewing = true;
  FQuickRep->Landscape = true;
  // Set by hand because the handler below does not go through HookReportData; the destructor
  // clears it from a report it does not own by this flag.
  FHookedData = true;
  FQuickRep->OnNeedData = [this](TQuickRep* sender, bool& more) { PreviewNeedData(sender, more); };
  TQRRichText* rich = AddRichView(QString(), 0, AddBand(TBandType::btDetail, 10), nullptr);
  rich->AutoStretch = true;
  rtf::ReadRtf(stream, rich->Document);
  Prepare();
  return FQuickRep;
}

void TReport::PreviewNeedData(TQuickRep*, bool& moreData) {
  moreData = FPreviewing;
  FPreviewing = false;
}

void TReport::PreviewChildBandBeforePrint(TQRBand*, bool&) { FBandHeight = FQuickRep->CurrentY(); }

void TReport::Preview() {
  // Taken before the preview window exists, so that window stays enabled while the others are
  // blocked. It is also destroyed after the preview, so the windows come back only once the
  // preview is gone.
  WindowsDisabled disabled;
  CountPagesWhenNeeded();
  FQuickRep->Prepare();
  TReportPreview preview(this);
  qn::ExecModal(preview);
}

bool TReport::PrintTo(QPrinter& printer) {
  // Full page with zero margins puts the origin at the paper's edge, as the report's own margins
  // are already part of its layout. The pages must have been prepared before this call.
  printer.setFullPage(true);
  printer.setPageLayout(QPageLayout(QPageSize(QSizeF(FQuickRep->PaperWidth, FQuickRep->PaperLength), QPageSize::Millimeter),
                                    FQuickRep->Landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                                    QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
  printer.setDocName(FQuickRep->ReportTitle);
  return FQuickRep->PlayPages(printer);
}

bool TReport::Print() {
  WindowsDisabled disabled;
  // An unknown or missing printer ends the call before any page is counted or prepared.
  const QString name = FQuickRep->PrinterName.isEmpty() ? DefaultReportPrinter() : FQuickRep->PrinterName;
  if (name.isEmpty() || !ReportPrinterNames().contains(name)) return false;
  if (IsReportPdfPrinter(name)) return PrintToPdfPrinter(name);
  // Counting comes before the real preparation because it drops its pages at the end, and because
  // the labels need the total while their pages are being made.
  CountPagesWhenNeeded();
  FQuickRep->Prepare();
  QPrinter printer(QPrinter::HighResolution);
  printer.setPrinterName(name);
  if (!printer.isValid()) return false;
  return PrintTo(printer);
}

bool TReport::PrintToPdfPrinter(const QString& printerName) {
  TReportPdfSettings& pdf = ReportPdfSettings();
  // Without a file of the module's, the PDF printer writes where its driver's set-up says.
  QString fileName = pdf.OutputFile.isEmpty() ? pdfprinter::LoadPdfDriverConfig().FileName : pdf.OutputFile;
  if (FQuickRep->ShowPdfDialog && pdf.SaveAsHook) {
    fileName = FQuickRep->ReportTitle.isEmpty() ? QStringLiteral("Senza Nome") : FQuickRep->ReportTitle;
    // Any answer but 1 cancels. The question comes before the counting and the preparation, so a
    // cancelled print costs no work.
    if (pdf.SaveAsHook(fileName) != 1) return false;
  }
  if (fileName.isEmpty()) return false;
  CountPagesWhenNeeded();
  FQuickRep->Prepare();
  const bool written = WritePdf(fileName);
  if (FQuickRep->ShowPdfDialog && pdf.AfterPrintHook) pdf.AfterPrintHook(printerName);
  return written;
}

bool TReport::WritePdf(const QString& fileName) {
  if (FQuickRep->Pages().empty()) return false;
  bool written = false;
  {
    // The inner block destroys the writer before the size is read below, since the PDF is
    // completed only when the writer closes it.
    QPdfWriter writer(fileName);
    SetUpPdfWriter(writer, *FQuickRep, Pagina.PDFA);
    written = FQuickRep->PlayPages(writer);
  }
  // Every page must have reached the file: a writer that could not open it draws nowhere.
  return written && QFileInfo(fileName).size() > 0;
}

void TReport::Render(bool preview) {
  if (preview) Preview();
  else Print();
}

bool TReport::RenderPdf(const QString& fileName) {
  // An old file is removed first, so that the size test in WritePdf cannot take it for the new
  // output. A file that cannot be removed ends the call here.
  if (QFileInfo::exists(fileName) && !QFile::remove(fileName)) return false;
  if (!QDir().mkpath(QFileInfo(fileName).absolutePath())) return false;
  // Through the PDF printer, told the file: no dialog for a name already chosen.
  TReportPdfSettings& pdf = ReportPdfSettings();
  if (pdf.InitHook) pdf.InitHook();
  const QString printer = ReportPdfPrinter();
  if (printer.isEmpty()) return false;
  const QString formerPrinter = FQuickRep->PrinterName;
  const QString formerOutput = pdf.OutputFile;
  FQuickRep->PrinterName = printer;
  FQuickRep->ShowPdfDialog = false;
  // With the dialog off, PrintToPdfPrinter takes its name from this shared setting. The former
  // value goes back after Print, or later prints would write to this file too.
  pdf.OutputFile = fileName;
  const bool written = Print();
  pdf.OutputFile = formerOutput;
  FQuickRep->PrinterName = formerPrinter;
  FQuickRep->ShowPdfDialog = true;
  return written;
}

}  // namespace qn::reports
