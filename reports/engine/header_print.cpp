/*
 * Loads the header, footer and title templates into a report's bands and adjusts those bands while
 * it prints. LoadHeader reads the page setup and sends each band through RenderHeader, which takes
 * the rich-text or the band-template way, lets OnRender set the tags and then calls Render.
 * QrBand, Pagina and CustomBand carry the current band, setup and template between these methods,
 * so one band is finished before the next begins. At print time the chained handlers refill
 * rich-text bands from the kept streams and hold header and footer back until the frontispiece is
 * out.
 */
#include "reports/engine/header_print.h"

#include "common/forms/control_routines.h"
#include "common/paths/path_table.h"
#include "common/settings/registry_routines.h"
#include "reports/headers/company_data.h"
#include "reports/headers/header_tags.h"
#include "reports/rtf/rtf_reader.h"

#include <QFileInfo>
#include <QImageReader>
#include <QTextCursor>

#include <algorithm>
#include <cmath>

namespace qn::reports {

QFont ReportFontToQFont(const TReportFont& font) {
  QFont result(font.Name);
  // A size of 0 or less is raised to 1, since QFont refuses point sizes that are not positive.
  result.setPointSize(std::max(1, int(font.Size)));
  result.setBold(font.Bold);
  result.setItalic(font.Italic);
  result.setUnderline(font.Underline);
  result.setStrikeOut(font.StrikeOut);
  return result;
}

QFont BandFontToQFont(const TBandFont& font) {
  QFont result(font.Name);
  result.setPointSize(std::max(1, int(font.Size)));
  // Style is a set of bits: 1 bold, 2 italic, 4 underline, 8 strike-out. A Style of 5 gives bold
  // and underlined.
  result.setBold(font.Style & 1);
  result.setItalic(font.Style & 2);
  result.setUnderline(font.Style & 4);
  result.setStrikeOut(font.Style & 8);
  return result;
}

// Case ignored: a template name is composed as "_F.rtf", but its lookup here gives the name
// as it is on disk, and a template copied from Windows as "_F.RTF" must stay rich text.
bool IsRtfTemplate(const QString& fileName) { return fileName.endsWith(QLatin1String(".rtf"), Qt::CaseInsensitive); }

namespace {

// Replaces every occurrence of `tag` in the document by `value`.
void ReplaceInDocument(QTextDocument& document, const QString& tag, const QString& value) {
  QTextCursor found(&document);
  for (;;) {
    found = document.find(tag, found);
    if (found.isNull()) return;
    // insertText replaces the selected tag and leaves the cursor behind the new text, where the
    // next find starts: a value that holds the tag itself cannot loop for ever, and an empty value
    // just deletes the tag.
    found.insertText(value);
  }
}

// Climbs the ParentBand chain from the band itself, so the footer counts as well as its child
// bands at any depth; a null band gives false.
bool IsPageFooterChild(const TQRBand* band) {
  for (const TQRBand* b = band; b; b = b->ParentBand)
    if (b->Kind == TQRBandKind::rbPageFooter) return true;
  return false;
}

const QString kReportsHeightsKey = QStringLiteral("Software\\Norvane\\R12.2\\All Products\\Reports");

}  // namespace

// Reset also writes zero heights to the registry, so a new object measures its first header and
// footer afresh.
THeaderPrint::THeaderPrint() { Reset(); }

THeaderPrint::~THeaderPrint() {
  // The kept document heights belong to this report: the next starts without them.
  Reset();
  // The handlers chained on the report point back here: hand the former ones back.
  if (FReport && FReportHooked) {
    // Writes to the report passed to LoadHeader, which must therefore still exist when this object
    // is destroyed.
    FReport->BeforePrint = FOldBeforePrint;
    FReport->OnStartPage = FOldStartPage;
  }
}

void THeaderPrint::Reset() {
  // Just the list is emptied: the controls stay in their bands, but GetQRRichView no longer finds
  // them.
  QrRichViews.clear();
  TmpHeaderHeight = 0;
  TmpFooterHeight = 0;
  RegWriteFloat(kReportsHeightsKey, QStringLiteral("HeaderHeight"), 0);
  RegWriteFloat(kReportsHeightsKey, QStringLiteral("FooterHeight"), 0);
  AnagraficheCaricate = false;
  BandTitlePrinted = false;
  FooterEnabled = true;
}

TQRRichText* THeaderPrint::GetQRRichView(const TQRBand* band) const {
  for (auto it = QrRichViews.rbegin(); it != QrRichViews.rend(); ++it)
    if ((*it)->Parent == band) return *it;
  return nullptr;
}

// The order matters: the header goes before the footer, whose height limit subtracts HeaderHeight,
// and the sheet height is set before the title, which fills the sheet.
void THeaderPrint::LoadHeader(TQRBand* header, TQRBand* footer, TQRBand* title, TQuickRep* report,
                              const QString& titleFrontespizio) {
  FReport = report;
  Title = report->ReportTitle;
  TitleFrontespizio = titleFrontespizio.isEmpty() ? Title : titleFrontespizio;
  LoadSetupPagina(Pagina, ProjectFile, false, QStringLiteral("?"), false);
  CustomBand.SetOrientation(report->Landscape ? TOrientation::orLandscape : TOrientation::orPortrait);
  if (header) {
    // A disabled band is flattened without rendering. A header switched off in the page setup
    // passes an empty name instead, which makes RenderHeader disable the band and zero its height.
    if (!header->Enabled) header->Height = 0;
    else RenderHeader(header, Pagina.PrintHeader ? Pagina.HeaderFileName : QString(), THeaderBandType::PageHeader);
    HeaderHeight = header->Height;
  }
  if (footer) {
    if (!footer->Enabled) footer->Height = 0;
    else RenderHeader(footer, Pagina.PrintFooter ? Pagina.FooterFileName : QString(), THeaderBandType::PageFooter);
    FooterHeight = footer->Height;
  }
  CustomBand.SetSheetHeight(report->PageLength());
  RenderHeader(title, Pagina.FrontespizioFileName, THeaderBandType::Title);
  // Chained once: a second load must not wrap our own handlers in themselves. Only for a
  // frontispiece that exists: a missing one prints no page of its own, and its handlers would
  // keep the header and footer off every page.
  if (title && !FReportHooked && IsRtfTemplate(Pagina.FrontespizioFileName) &&
      QFileInfo::exists(Pagina.FrontespizioFileName)) {
    FReportHooked = true;
    FOldBeforePrint = report->BeforePrint;
    FOldStartPage = report->OnStartPage;
    // Our part runs before the former handler, so that one already sees the bands as they are set
    // for the first page.
    report->BeforePrint = [this](TQuickRep* sender, bool& printReport) {
      ResetFlags();
      if (FOldBeforePrint) FOldBeforePrint(sender, printReport);
    };
    report->OnStartPage = [this](TQuickRep* sender) {
      ReportStartPage();
      if (FOldStartPage) FOldStartPage(sender);
    };
  }
  // Cleared first, so a watermark that is switched off or not found by name leaves none from an
  // earlier load.
  report->Watermark.clear();
  if (Pagina.PrintWatermark) {
    TWatermarkList watermarks;
    watermarks.Load(Paths().MainIniFile);
    if (const TWatermark* watermark = watermarks.Find(Pagina.Watermark)) {
      report->Watermark = watermark->Name;
      report->WatermarkFont = ReportFontToQFont(watermark->Font);
      // The light 3D colour is a colour of the desktop scheme; its usual light grey here.
      report->WatermarkColor = watermark->Font.Color == cl3DLight ? QColor(0xE3, 0xE3, 0xE3) : WinColor(watermark->Font.Color);
      report->WatermarkAngle = std::max(0, watermark->Angle);
    }
  }
}

void THeaderPrint::RenderHeader(TQRBand* band, const QString& fileName, THeaderBandType type) {
  if (!band) return;
  if (fileName.isEmpty() || !QFileInfo(fileName).isFile()) {
    band->Enabled = false;
    band->Height = 0;
    return;
  }
  QrBand = band;
  BandType = type;
  if (IsRtfTemplate(fileName)) {
    // A band gets one rich-text control and one set of handlers however often it is loaded; a
    // later load replaces the stream that they read.
    if (!GetQRRichView(band)) {
      TQRRichText* rich = band->Add<TQRRichText>();
      rich->AutoStretch = false;
      rich->Color = clNone;
      QrRichViews.push_back(rich);
      auto former = band->BeforePrint;
      // The former handler runs first, and its verdict in printBand stands unless the footer is
      // being held back. The stream is picked at print time, after Render has stored it. The
      // handler captures this object, which must outlive the printing of the band.
      band->BeforePrint = [this, type, former](TQRBand* sender, bool& printBand) {
        if (former) former(sender, printBand);
        if (type == THeaderBandType::PageFooter && !FooterEnabled) {
          printBand = false;
          return;
        }
        const QByteArray& stream = type == THeaderBandType::PageHeader   ? StreamHeader
                                   : type == THeaderBandType::PageFooter ? StreamFooter
                                                                         : StreamFrontespizio;
        FillRtfBand(sender, stream);
      };
      if (type == THeaderBandType::Title) {
        auto formerAfter = band->AfterPrint;
        band->AfterPrint = [this, formerAfter](TQRBand* sender, bool printed) {
          if (formerAfter) formerAfter(sender, printed);
          // Set after a real printing, this lets ReportStartPage bring header and footer back on
          // the next page.
          if (printed) BandTitlePrinted = true;
        };
      }
    }
  } else if (!CustomBand.LoadFromFile(fileName)) {
    // A band template that fails to load leaves the band's height and enabled state as they were.
    return;
  }
  // Must come before Render, which puts the tag values set here into the texts.
  if (OnRender) OnRender(*this);
  Render(fileName, type);
}

void THeaderPrint::LoadAnagrafiche() {
  if (AnagraficheCaricate) return;
  AnagraficheCaricate = true;
  LoadFirm(CustomBand.DatiDitta, ProjectFile);
  const QString section = PageSetupSectionFor(ProjectFile, QStringLiteral("?"));
  TReportFont font = DefaultTitleFont();
  FTitleFontEnabled = ReadTitleFont(section, font, false);
  TitleFont = ReportFontToQFont(font);
  TitleFontColor = Pagina.Color ? font.Color : clBlack;
  font = DefaultFooterFont();
  FFooterFontEnabled = ReadFooterFont(section, font, false);
  // HeaderFont holds the profile's footer font: RenderEntity gives it to labels of the page footer
  // and its child bands.
  HeaderFont = ReportFontToQFont(font);
  HeaderFontColor = Pagina.Color ? font.Color : clBlack;
}

void THeaderPrint::Render(const QString& fileName, THeaderBandType type) {
  LoadAnagrafiche();
  GlobalHeaderTags().LoadDittaData(ProjectFile);
  TQRBand* band = QrBand;
  const double margins = Pagina.Top + Pagina.Bottom;
  if (TQRRichText* rich = GetQRRichView(band)) {
    // The full height between the margins is a starting value: the title keeps it, while header
    // and footer are cut to their own height below.
    band->Height = CustomBand.SheetHeight() - margins;
    const double thickness = ScreenPixelsToMm(Pagina.Thickness);
    rich->Top = thickness;
    rich->Left = 4 * thickness;
    rich->Width = band->Width() - rich->Left;
    rich->Height = band->Height - rich->Top;
    if (type == THeaderBandType::PageHeader) rich->Height -= ExtraHeight;
    if (type == THeaderBandType::PageFooter) {
      rich->Top += ExtraHeight;
      rich->Height -= ExtraHeight;
    }
    QByteArray stream;
    FormRichView.LoadFile(fileName, GlobalHeaderTags().EticManager().List(), stream, false, false);
    const bool landscape = CustomBand.Orientation() == TOrientation::orLandscape;
    if (type == THeaderBandType::Title) {
      rich->AutoStretch = true;
      StreamFrontespizio = stream;
    } else {
      // A height kept from an earlier band stands; none (0) is measured, plus 2 mm.
      const bool header = type == THeaderBandType::PageHeader;
      const QString name = header ? QStringLiteral("HeaderHeight") : QStringLiteral("FooterHeight");
      // A height stored by an earlier load stays in force until Reset writes 0 again.
      double height = RegReadFloat(kReportsHeightsKey, name, 0);
      // The measured value is divided by ten to reach millimetres: 250 gives 25 + 2 = 27 mm.
      if (height == 0) height = TReportHeight().GetBandHeight(stream, landscape) / 10 + 2;
      RegWriteFloat(kReportsHeightsKey, name, height);
      if (header) {
        TmpHeaderHeight = height;
        StreamHeader = stream;
        // Keeps 20 mm of the page free: on a 297 mm sheet with 20 mm of margins in all, the limit
        // is 257 mm.
        band->Height = std::min(CustomBand.SheetHeight() - margins - 20, height);
      } else {
        TmpFooterHeight = height;
        StreamFooter = stream;
        // The footer may take what the header leaves: on the same sheet with a 27 mm header, 297 -
        // 20 - 27 = 250 mm.
        band->Height = std::min(CustomBand.SheetHeight() - margins - HeaderHeight, height);
      }
      rich->Height = std::max(0.0, band->Height - rich->Top);
    }
    rtf::ReadRtf(stream, rich->Document);
    return;
  }
  // The height has to be set before the entities are placed, as those anchored to the bottom are
  // measured from it.
  band->Height = type == THeaderBandType::Title ? CustomBand.SheetHeight() - margins : CustomBand.Height() + ExtraHeight;
  for (qsizetype i = 0; i < CustomBand.Count(); ++i) RenderEntity(*CustomBand.Items(i), type);
}

void THeaderPrint::RenderEntity(const TCBEntity& entity, THeaderBandType type) {
  TQRBand* band = QrBand;
  TQRPrintable* control = nullptr;
  bool selfSizing = false;
  if (const auto* text = dynamic_cast<const TCBLabel*>(&entity)) {
    bool page = false, title = false;
    const QString parsed = GlobalHeaderTags().ParseData(text->Text, page, title, Pagina.Title);
    if (text->Text.contains(QLatin1String("$30$"))) {
      // For a text with $30$ the parsed value is a file path; when no such file exists, the entity
      // leaves nothing on the band.
      if (!QFileInfo(parsed).isFile()) return;
      TQRRichText* rich = band->Add<TQRRichText>();
      rich->Color = clNone;
      rich->Width = entity.Width;
      rich->Top = entity.Top;
      rich->Height = std::max(0.0, band->Height - entity.Top);
      double height = -1;
      FormRichView.LoadFile(rich, parsed, Pagina, height, false, nullptr);
      selfSizing = text->AutoSize;
      control = rich;
    } else {
      TQRLabel* label = band->Add<TQRLabel>();
      label->Width = entity.Width;
      label->Height = entity.Height;
      label->AutoSize = text->AutoSize;
      label->Alignment = entity.Alignment == TAlignment::taRightJustify ? Qt::AlignRight
                         : entity.Alignment == TAlignment::taCenter     ? Qt::AlignHCenter
                                                                        : Qt::AlignLeft;
      label->Transparent = true;
      label->Font = BandFontToQFont(text->Font);
      label->FontColor = text->Font.Color;
      // The title font replaces the template's own just on the page-header band itself, while the
      // footer font below also reaches the footer's child bands.
      if (band->Kind == TQRBandKind::rbPageHeader && FTitleFontEnabled &&
          (text->Text.contains(QLatin1String("$01$")) || text->Text.contains(QLatin1String("$011$")))) {
        label->Font = TitleFont;
        label->FontColor = TitleFontColor;
      }
      if (IsPageFooterChild(band) && FFooterFontEnabled) {
        label->Font = HeaderFont;
        label->FontColor = HeaderFontColor;
      }
      label->Caption = parsed;
      if (page && OnLabelPrint)
        label->OnPrint = [this](TQRLabel* sender, QString& value) { value = OnLabelPrint(sender); };
      // Assigned after the page callback, so a label marked for both prints the title callback's
      // text.
      if (title && type != THeaderBandType::Title && OnTitlePrint)
        label->OnPrint = [this](TQRLabel* sender, QString& value) { value = OnTitlePrint(sender); };
      label->Top = entity.Top;
      label->Tag = -1;
      control = label;
    }
  } else if (const auto* picture = dynamic_cast<const TCBImage*>(&entity)) {
    TQRImage* image = band->Add<TQRImage>();
    image->Picture.loadFromData(picture->Picture.Data);
    image->Stretch = true;
    image->SetBounds(entity.Left, entity.Top, entity.Width, entity.Height);
    if (picture->UseCurrentFirmImage) {
      image->AutoSize = true;
      const QString logo = CustomBand.DatiDitta.Logo;
      if (logo.isEmpty() || !QFileInfo(logo).isFile()) {
        // A missing logo blanks the image, so the template's own picture is not printed in its
        // place.
        image->Picture = QImage();
      } else {
        // An unreadable logo is ignored: the entity's own picture stays.
        const QImage read = QImageReader(logo).read();
        if (!read.isNull()) {
          image->Picture = read;
          double widthMm = ScreenPixelsToMm(read.width());
          const double room = 205.0 - Pagina.Left - Pagina.Right;
          double limit = widthMm;
          // LogoWidth of 1 or more is an upper limit and does not enlarge: with 50, an 80 mm logo
          // prints 50 mm wide and a 30 mm one stays as it is. Below 1 the limit is the room
          // between the margins, 185 mm with 10 mm on each side.
          if (Pagina.LogoWidth >= 1) limit = std::min(widthMm, double(Pagina.LogoWidth));
          else if (widthMm > room) limit = room;
          const int limitPx = ScreenMmToPixels(limit);
          image->PixelWidth = limitPx;
          // Keeps the proportions: 400 by 100 pixels limited to 200 wide gives 100 * 200 / 400 =
          // 50 high.
          image->PixelHeight = int(std::lround(double(read.height()) * limitPx / std::max(1, read.width())));
          image->Width = limit;
          image->Height = ScreenPixelsToMm(image->PixelHeight);
        }
      }
    }
    control = image;
  }
  if (!control) return;
  // Without a report, as when RenderHeader is called before LoadHeader, the band's own width is
  // used.
  const double printable = FReport ? FReport->UsableWidth() : band->Width();
  if (selfSizing)
    control->Width = entity.AnchorsLR == TAnchorsLR::akCenter ? printable - 4 : printable - entity.Left;
  // With the right anchor, entity.Left is the distance from the right edge: 190 mm printable, Left
  // 10 and Width 40 give 140. Centred, Left is ignored: 95 - 20 = 75.
  if (entity.AnchorsLR == TAnchorsLR::akRight) control->Left = printable - entity.Left - control->Width;
  else if (entity.AnchorsLR == TAnchorsLR::akCenter) control->Left = printable / 2 - control->Width / 2;
  else control->Left = entity.Left;
  // With Anchors set, Top counts up from the bottom edge: a 30 mm band and Top 12 give 18.
  control->Top = entity.Anchors ? band->Height - entity.Top : entity.Top;
}

void THeaderPrint::FillRtfBand(TQRBand* band, const QByteArray& stream) {
  TQRRichText* first = GetQRRichView(band);
  const QString pageText = OnLabelPrint && first ? OnLabelPrint(first) : QString();
  const QString titleText = OnTitlePrint && first ? OnTitlePrint(first) : QString();
  for (TQRRichText* rich : QrRichViews) {
    if (rich->Parent != band) continue;
    // Reading the stream again brings back the tags that the previous printing replaced; without
    // it a later page would repeat the first page's number.
    rtf::ReadRtf(stream, rich->Document);
    if (OnLabelPrint) ReplaceInDocument(rich->Document, QStringLiteral("$10$"), pageText);
    if (OnTitlePrint) ReplaceInDocument(rich->Document, QStringLiteral("$01$"), titleText);
  }
}

void THeaderPrint::EnableChildBands(bool enable) {
  if (!FReport) return;
  for (TQRBandKind kind : {TQRBandKind::rbPageHeader, TQRBandKind::rbPageFooter})
    if (TQRBand* band = FReport->Band(kind))
      for (TQRBand* child = band->ChildBand; child; child = child->ChildBand) child->Enabled = enable;
}

void THeaderPrint::ResetFlags() {
  BandTitlePrinted = false;
  // Without a title band nothing is held back, since no title printing would come to release it.
  if (QrBand && FReport && FReport->Band(TQRBandKind::rbTitle)) {
    if (TQRBand* header = FReport->Band(TQRBandKind::rbPageHeader)) header->Enabled = false;
    FooterEnabled = false;
    EnableChildBands(false);
  }
}

void THeaderPrint::ReportStartPage() {
  // On the frontispiece's own page the flag is still false. From the next page start on, the
  // header follows the page setup again.
  if (!BandTitlePrinted) return;
  if (TQRBand* header = FReport->Band(TQRBandKind::rbPageHeader)) header->Enabled = Pagina.PrintHeader;
  FooterEnabled = true;
  EnableChildBands(true);
}

}  // namespace qn::reports
