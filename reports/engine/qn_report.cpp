/*
 * Builds a report from a project's page setup and sends it to preview, printer or PDF. The bands
 * come either from the long constructor, which creates them, or from CreateFormReport, which
 * adopts a subclass's designed report and adds the missing ones. Preview, Print, Prepare and
 * PrintPdf then go through PrepareControls, which fills templates and tables once and settles the
 * page total each time. HeaderPrint does the template work and calls back here for the page text,
 * the title and the tag values. Pagina holds the page setup that these steps share, so it is
 * loaded before the title and the band settings.
 */
#include "reports/engine/qn_report.h"

#include "common/files/path_routines.h"
#include "common/files/program_routines.h"
#include "common/messages/app_message_box.h"
#include "common/text/string_lists.h"
#include "reports/headers/header_tags.h"
#include "reports/headers/job_data.h"

#include <QDir>
#include <QFileInfo>
#include <QCursor>
#include <QGuiApplication>

#include <cmath>

namespace qn::reports {

// FCodes and FItems grow together, so one index serves both, and the index returned can be the
// parentIndex of a later entry. Equal codes are added again, not merged.
int TBookmarkList::Add(const QString& codice, const QString& descrizione, int pagina, int parentIndex) {
  FCodes.append(codice);
  FItems.push_back(TPageBookmark{descrizione, pagina, parentIndex});
  return int(FCodes.size()) - 1;
}

namespace {

// A font of the page-setup profile, and its colour in `color`.
QFont ProfileFont(bool (*read)(const QString&, TReportFont&, bool), TReportFont font, const QString& section, int& color) {
  // The answer of the reader is dropped, so the font is used whether or not the profile enables
  // it. What the reader leaves untouched keeps the default passed in.
  read(section, font, false);
  color = font.Color;
  return ReportFontToQFont(font);
}

// The same for readers that answer nothing; the type of the function passed in selects the
// overload.
QFont ProfileFont(void (*read)(const QString&, TReportFont&), TReportFont font, const QString& section, int& color) {
  read(section, font);
  color = font.Color;
  return ReportFontToQFont(font);
}

// The warning that a PDF could not be written.
void WarnPdfNotWritten(const QString& fileName) {
  AppMessageBox(
      QStringLiteral("Impossibile generare il file \"%1\", potrebbe essere bloccato da un altro operatore.").arg(fileName),
      win::MB_OK | win::MB_ICONWARNING);
}

}  // namespace

TQnReport::TQnReport(const QString& title, const QString& projectFile, TPrinterOrientation orientation) {
  SetOrientation(orientation);
  SetColumnNumber(1);
  SetUpHeaderPrint(projectFile);

  QRBandHeader = AddBand(TBandType::btHeader, 10);
  QRBandTitle = AddBand(TBandType::btTitle, 10);
  QRBandHeaderChild = AddChildBand(QRBandHeader, 0);
  QRBandDetail = AddBand(TBandType::btDetail, 10);
  QRBandDetailChild = AddChildBand(QRBandDetail, 0);
  QRBandFooter = AddBand(TBandType::btFooter, 10);
  QRBandFooter->BeforePrint = [this](TQRBand* band, bool& printBand) { BandFooterBeforePrint(band, printBand); };

  // Comes before the colours and the title, which both depend on Pagina.
  LoadProjectPageSetup(projectFile);
  const QString section = PageSetupSectionFor(projectFile, QStringLiteral("?"));
  int headerColor = clBlack, detailColor = clBlack, bandColor = clBlack, footerColor = clBlack;
  // The names are shifted: HeaderFont takes the profile's title font, DetailFont its header font
  // and BandFont its body font.
  HeaderFont = ProfileFont(&ReadTitleFont, DefaultTitleFont(), section, headerColor);
  DetailFont = ProfileFont(&ReadHeaderFont, DefaultHeaderFont(), section, detailColor);
  BandFont = ProfileFont(&ReadBodyFont, DefaultBodyFont(), section, bandColor);
  FooterFont = ProfileFont(&ReadFooterFont, DefaultFooterFont(), section, footerColor);
  QRBandHeader->Font = HeaderFont;
  QRBandHeaderChild->Font = DetailFont;
  QRBandDetail->Font = BandFont;
  QRBandDetailChild->Font = BandFont;
  QRBandFooter->Font = FooterFont;
  // Printed in colour only with the colour setting on; black otherwise.
  const auto shown = [this](int color) { return Pagina.Color ? color : clBlack; };
  QRBandHeader->FontColor = shown(headerColor);
  QRBandHeaderChild->FontColor = shown(detailColor);
  QRBandDetail->FontColor = QRBandDetailChild->FontColor = shown(bandColor);
  QRBandFooter->FontColor = shown(footerColor);

  SetTitle(title);
  ProjectFile = projectFile;
  LoadDatiCommessa(projectFile, DatiCommessa);
  // Runs after the bands exist, since it enables, disables and frames them.
  ApplyPageSetup();
  QuickRep()->TopMargin = Pagina.Top;
  QuickRep()->LeftMargin = Pagina.Left;
  QuickRep()->BottomMargin = Pagina.Bottom;
  QuickRep()->RightMargin = Pagina.Right;
  // Installed before SetReportControls runs, so that THeaderPrint finds this handler and chains
  // it; set later, it would overwrite the chain.
  QuickRep()->BeforePrint = [this](TQuickRep* sender, bool& print) { OnBeforePrint(sender, print); };
  Init();
}

// Builds nothing: bands, page setup and handlers come from CreateFormReport, which must run before
// the report is printed.
TQnReport::TQnReport(TFormReport) {}

void TQnReport::CreateFormReport(const QString& title, const QString& projectFile, TPrinterOrientation orientation,
                                 const QStringList* varList, void* customData) {
  VarList.clear();
  // Lets PrepareControls fill the report anew after this call.
  bControlsCreated = false;
  IdIndex = OrderIndex = 0;
  ProjectFile = projectFile;
  CustomData = customData;
  LoadValues(varList);
  // Only a subclass whose CreateReport answers its designed report builds this way; without
  // one the builder's own report stays.
  AdoptReport(CreateReport());
  // Stored directly and not through SetOrientation, so the Landscape setting of the designed
  // report is left alone.
  FOrientation = orientation;
  SetUpHeaderPrint(projectFile);

  // A designed band is used where there is one, otherwise a new one is added. The detail band has
  // no such fallback: it is whatever BodyBand() answers.
  QRBandTitle = TitleBand() ? TitleBand() : AddBand(TBandType::btTitle, 10);
  QRBandHeader = HeaderBand() ? HeaderBand() : AddBand(TBandType::btHeader, 10);
  QRBandFooter = FooterBand() ? FooterBand() : AddBand(TBandType::btFooter, 10);
  QRBandFooter->BeforePrint = [this](TQRBand* band, bool& printBand) { BandFooterBeforePrint(band, printBand); };
  QRBandDetail = BodyBand();
  QRBandSummary = SummaryBand() ? SummaryBand() : AddBand(TBandType::btSummary, 10);

  LoadProjectPageSetup(projectFile);
  LoadDatiCommessa(projectFile, DatiCommessa);
  SetTitle(title);
  ApplyPageSetup();
  QRBandTitle->FrameTop = QRBandTitle->FrameBottom = QRBandTitle->FrameLeft = QRBandTitle->FrameRight = false;
  QRBandHeader->FrameBottom = false;
  // The designed report's own handler is moved aside before ours takes its place; OnBeforePrint
  // calls it from there.
  OnQuickRepBeforePrint = std::move(QuickRep()->BeforePrint);
  QuickRep()->BeforePrint = [this](TQuickRep* sender, bool& print) { OnBeforePrint(sender, print); };
  Init();
}

void TQnReport::SetUpHeaderPrint(const QString& projectFile) {
  // Asked again each time a page field prints, so the text follows the current page.
  HeaderPrint.OnLabelPrint = [this](TQRPrintable*) { return PageNumberText(); };
  // Only a rich-text title field takes the report title; a label keeps its own text, which
  // already holds the title in place of its tag among the rest of what it says.
  HeaderPrint.OnTitlePrint = [this](TQRPrintable* sender) {
    if (auto* label = dynamic_cast<TQRLabel*>(sender)) return label->Caption;
    return FTitle;
  };
  HeaderPrint.OnRender = [this](THeaderPrint& sender) { RenderHeader(sender); };
  HeaderPrint.ProjectFile = projectFile;
}

void TQnReport::LoadProjectPageSetup(const QString& projectFile) {
  LoadSetupPagina(Pagina, projectFile, false, QStringLiteral("?"), true);
  LoadPageNumbering();
}

void TQnReport::ApplyPageSetup() {
  SetTitleHeader(Pagina.TitleHeader);
  SetPrintHeader(Pagina.PrintHeader);
  SetPrintFooter(Pagina.PrintFooter);
  for (TQRBand* band : QuickRep()->Bands()) {
    band->FrameColor = Pagina.FrameColor();
    // A thickness of 0 keeps the frame width each band already has.
    if (Pagina.Thickness != 0) band->FrameWidth = Pagina.Thickness;
  }
}

void TQnReport::BandFooterBeforePrint(TQRBand*, bool& printBand) {
  // With TitleHeader on, the first page carries no footer. A rich-text footer runs this as its
  // former handler and may refuse the band too, but does not turn this refusal back into a
  // printing.
  if (Pagina.TitleHeader && QuickRep()->PageNumber() == 1) printBand = false;
}

// Appends copies of labels, shapes and images to the destination; controls of other kinds, such as
// rich text, are skipped. A label's OnPrint is not carried over, so the copy has just its Caption.
// The two bands must differ, or Add would grow the list being walked.
void TQnReport::AssignBand(const TQRBand& source, TQRBand& destination) {
  for (const auto& control : source.Items()) {
    if (const auto* label = dynamic_cast<const TQRLabel*>(control.get())) {
      auto* copy = destination.Add<TQRLabel>();
      copy->Alignment = label->Alignment;
      copy->AutoSize = label->AutoSize;
      copy->AutoStretch = label->AutoStretch;
      copy->Caption = label->Caption;
      copy->Color = label->Color;
      copy->Font = label->Font;
      copy->Transparent = label->Transparent;
      copy->SetBounds(label->Left, label->Top, label->Width, label->Height);
    } else if (const auto* shape = dynamic_cast<const TQRShape*>(control.get())) {
      auto* copy = destination.Add<TQRShape>();
      copy->BrushColor = shape->BrushColor;
      copy->PenColor = shape->PenColor;
      copy->PenWidth = shape->PenWidth;
      copy->Shape = shape->Shape;
      copy->SetBounds(shape->Left, shape->Top, shape->Width, shape->Height);
      copy->Name = shape->Name;
    } else if (const auto* image = dynamic_cast<const TQRImage*>(control.get())) {
      auto* copy = destination.Add<TQRImage>();
      copy->AutoSize = image->AutoSize;
      copy->Picture = image->Picture;
      copy->PixelWidth = image->PixelWidth;
      copy->PixelHeight = image->PixelHeight;
      copy->Stretch = image->Stretch;
      copy->SetBounds(image->Left, image->Top, image->Width, image->Height);
    }
  }
}

TQnReport::~TQnReport() = default;

// Needs Pagina loaded, because the translation depends on Pagina.Title. It also resets the
// frontispiece title, so SetTitleFrontespizio has to be called after it.
void TQnReport::SetTitle(const QString& value) {
  FTitle = TranslateText(QStringLiteral("Header"), value, Pagina.Title);
  FTitleFrontespizio = FTitle;
  QuickRep()->ReportTitle = FTitle;
}

// Takes effect when called before the first PrepareControls, which hands this title to LoadHeader.
void TQnReport::SetTitleFrontespizio(const QString& value) {
  FTitleFrontespizio = TranslateText(QStringLiteral("Header"), value, Pagina.Title);
}

QString TQnReport::TraduciMessaggioDetail(const QString& message) const {
  return TranslateText(QStringLiteral("Detail"), message, Pagina.Title);
}

void TQnReport::SetTitleHeader(bool value) {
  Pagina.TitleHeader = value;
  QuickRep()->LastPageFooter = true;
  QuickRep()->FirstPageHeader = !value;
  // Turning the option off disables the title band, but turning it on does not enable it again.
  if (!value && QRBandTitle) QRBandTitle->Enabled = false;
}

void TQnReport::SetPrintHeader(bool value) {
  Pagina.PrintHeader = value;
  // LoadHeader gives a disabled header a height of 0, which also keeps SetReportControls from
  // drawing its border line.
  if (QRBandHeader) QRBandHeader->Enabled = value;
}

void TQnReport::SetPrintFooter(bool value) {
  Pagina.PrintFooter = value;
  if (QRBandFooter) QRBandFooter->Enabled = value;
}

void TQnReport::SetOrientation(TPrinterOrientation value) {
  FOrientation = value;
  // LoadHeader derives the orientation of the templates from this flag.
  QuickRep()->Landscape = value == TPrinterOrientation::poLandscape;
}

void TQnReport::LoadValues(const QStringList* values) {
  // A null list leaves VarList as it is.
  if (values) VarList = *values;
}

void TQnReport::LoadPageNumbering() { LoadRecPagina(kReportsRegKey, RecPagina); }

void TQnReport::RenderHeader(THeaderPrint& sender) {
  const bool title = sender.BandType == THeaderBandType::Title;
  // THeaderPrint calls this just before it fills a band. In header and footer $01$ is the report
  // title and on the frontispiece the frontispiece's own, while $011$ is the latter everywhere.
  GlobalHeaderTags().SetTagValue(QStringLiteral("$01$"), title ? sender.TitleFrontespizio : sender.Title);
  GlobalHeaderTags().SetTagValue(QStringLiteral("$011$"), sender.TitleFrontespizio);
}

void TQnReport::BandTitleGroupAfterPrint(TQRBand* sender, bool bandPrinted) {
  if (OnBandTitleGroupAfterPrint) OnBandTitleGroupAfterPrint(sender, bandPrinted);
  if (bandPrinted) GroupTitlePrinted(QuickRep()->PageNumber());
}

void TQnReport::OnBeforePrint(TQuickRep* sender, bool& printReport) {
  TReport::OnBeforePrint(sender, printReport);
  if (OnQuickRepBeforePrint) OnQuickRepBeforePrint(sender, printReport);
  if (BookmarkList) {
    // Each run starts the list again, so a repeated printing does not pile up entries. The report
    // itself becomes the first entry, with parent -1 for none, on the page after the current
    // number.
    BookmarkList->Clear();
    BookmarkList->Add(QString::number(Id), FTitle, QuickRep()->PageNumber() + 1, -1);
  }
}

QString TQnReport::PageNumberText() const {
  if (!RecPagina.Active) return QString();
  // Inizia is the number of the first page: with 5, the third page prints as 3 + 5 - 1 = 7.
  const int n = QuickRep()->PageNumber() + RecPagina.Inizia - 1;
  const QString pagina = TraduciMessaggioDetail(QStringLiteral("Pagina"));
  if (!RecPagina.Totale && !RecPagina.ForzaTotale) return QStringLiteral("%1 %2").arg(pagina, QString::number(n));
  // A counted total runs on from the first number as the pages do ("Pagina 7 di 3" would
  // name no page of the set); a forced one is the user's.
  const int total = RecPagina.ForzaTotale ? RecPagina.TotalePagine : PageCount() + RecPagina.Inizia - 1;
  // The texts go in with a single arg call, so a percent sign in a translated word is not taken
  // for a place marker. With 3 counted pages starting at 5, the last one reads 7 of 3 + 5 - 1 = 7.
  return QStringLiteral("%1 %2 %3 %4")
      .arg(pagina, QString::number(n), TraduciMessaggioDetail(QStringLiteral("di")), QString::number(total));
}

void TQnReport::SetPageCount() {
  // The total is counted whenever something prints it: the page text or a label's tag.
  const bool pageTextNeedsTotal = RecPagina.Active && RecPagina.Totale && !RecPagina.ForzaTotale;
  // Labels can ask for the total even when the page text is inactive or has a forced total.
  SetPageCountNeeded(pageTextNeedsTotal || LabelsNeedTotal());
  if (RecPagina.ForzaTotale) TReport::SetPageCount(RecPagina.TotalePagine);
}

void TQnReport::PrepareControls() {
  // SetReportControls sets the flag, so a preview followed by a print does not add the templates
  // and tables twice. The page total is settled on every call, as the numbering may have changed
  // in between.
  if (!bControlsCreated) {
    SetReportControls();
    RenderTables();
  }
  SetPageCount();
}

void TQnReport::Preview() {
  PrepareControls();
  TReport::Preview();
}

bool TQnReport::Print() {
  PrepareControls();
  return TReport::Print();
}

void TQnReport::Prepare() {
  PrepareControls();
  TReport::Prepare();
}

void TQnReport::SetReportControls() {
  // Override cursors need a QGuiApplication; under a plain QCoreApplication the cursor is left
  // alone.
  const bool widgets = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
  if (widgets) QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
  bControlsCreated = true;
  // Must be set before LoadHeader, which chains the handler it finds on a rich-text title.
  // Assigned afterwards, it would drop that chain, BandTitlePrinted would stay false and the
  // header would not come back after the frontispiece.
  QRBandTitle->AfterPrint = [this](TQRBand*, bool printed) {
    if (printed) nPagineFrontespizio = QuickRep()->PageNumber();
  };
  HeaderPrint.LoadHeader(QRBandHeader, QRBandFooter, QRBandTitle, QuickRep(), FTitleFrontespizio);
  const int t = Pagina.Thickness;
  // Despite its name this is still the thickness in pixels; the factor MmPerPx96 below turns it
  // into millimetres.
  const double tMm = t;
  // The line lies inside the band at its lower edge, hence the height less the thickness. A band
  // without a template has height 0 and gets no line.
  if (PrintHeaderBorder && QRBandHeader->Height > 0)
    AddShape(0, QRBandHeader->Height - tMm * MmPerPx96, ReportWidth(), tMm * MmPerPx96, Pagina.FrameColor(), clNone,
             QRBandHeader, t, TQRShapeType::qrsHorLine);
  if (QRBandFooter->Height > 0)
    AddShape(0, 0, ReportWidth(), tMm * MmPerPx96, Pagina.FrameColor(), clNone, QRBandFooter, t, TQRShapeType::qrsHorLine);
  if (widgets) QGuiApplication::restoreOverrideCursor();
}

void TQnReport::SetLabels() {
  const double t = Pagina.Thickness * MmPerPx96;
  TQRLabel* last = nullptr;
  for (const auto& column : ReportColumns()) last = AddLabel(0, column->Caption, QRBandHeaderChild, column.get(), nullptr);
  // The label of the last column sets the band's height, which must be known before the line is
  // placed on its lower edge. Without columns the height stays as it was.
  if (last) QRBandHeaderChild->Height = last->Height + Pagina.Thickness;
  AddShape(0, QRBandHeaderChild->Height - t, ReportWidth(), t, Pagina.FrameColor(), clNone, QRBandHeaderChild,
           Pagina.Thickness, TQRShapeType::qrsHorLine);
  last = nullptr;
  // The captions are empty here: each label is tied to its column instead.
  for (const auto& column : ReportColumns()) last = AddLabel(0, QString(), QRBandDetail, column.get(), nullptr);
  if (last) QRBandDetail->Height = last->Height + Pagina.Thickness;
  AddShape(0, QRBandDetail->Height - t, ReportWidth(), t, Pagina.FrameColor(), clNone, QRBandDetail, Pagina.Thickness,
           TQRShapeType::qrsHorLine);
}

// The trailing slash is needed, as PrintPdf appends the file name directly. Only the last suffix
// is dropped: a project "/data/a.b.prj" gives "/data/a.b_Folder/Reports/Pdf/".
QString TQnReport::PdfPath() const {
  const QFileInfo project(ProjectFile);
  return QDir(project.path()).filePath(project.completeBaseName() + QStringLiteral("_Folder/Reports/Pdf/"));
}

// The area left for the body. The template heights count once SetReportControls has run; before
// that the bands have their initial ones. Fractions are cut off.
QSize TQnReport::PageSize() const {
  const double header = QRBandHeader ? QRBandHeader->Height : 0;
  const double footer = QRBandFooter ? QRBandFooter->Height : 0;
  return QSize(int(ReportWidth()), int(ReportHeight() - header - footer));
}

bool TQnReport::PrintPdf(QString& fileNamePdf, const QString& clsId, int id, bool preview) {
  const QString folder = PdfPath();
  const QString base = ValidFileNameChars(FTitle);
  fileNamePdf = folder + base + QStringLiteral(".pdf");
  // Looks for a free name: "Title.pdf", then "Title 01.pdf", "Title 02.pdf" and so on. The arg
  // call applies to the suffix alone, so a percent sign in the title does no harm.
  for (int counter = 1; QFileInfo::exists(fileNamePdf); ++counter)
    fileNamePdf = folder + base + QStringLiteral(" %1.pdf").arg(counter, 2, 10, QLatin1Char('0'));
  // mkpath also succeeds when the folder is already there. On failure fileNamePdf still holds the
  // name that was tried.
  if (!QDir().mkpath(folder)) {
    WarnPdfNotWritten(fileNamePdf);
    return false;
  }
  // A refused target name ends the call without the warning shown for a failed writing.
  if (!CheckTargetFileName(fileNamePdf, false, false)) return false;
  // Has to happen before PrepareControls, so that the tables are rendered with this VarList.
  if (id == 45) VarList = QStringList{clsId};
  // Templates and tables go in once: a second pass would print every line twice.
  PrepareControls();
  const bool written = RenderPdf(fileNamePdf);
  if (written && preview) RunDocument(fileNamePdf, 1);
  if (!written) WarnPdfNotWritten(fileNamePdf);
  return written;
}

}  // namespace qn::reports
