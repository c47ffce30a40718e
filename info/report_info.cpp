#include "info/report_info.h"

#include <QFontMetricsF>

#include "common/messages/resource_text.h"
#include "common/text/format_settings.h"
#include "common/text/string_lists.h"
#include "reports/engine/quick_report.h"
#include "reports/headers/header_tags.h"
#include "reports/headers/page_setup.h"

namespace qn::info {
namespace {

using reports::TQRBand;
using reports::TQRBandKind;
using reports::TQRLabel;

constexpr int FOLDER_CHARS = 45;
const double COLUMN_LEFT[] = {1, 20, 33, 50, 60};

TQRLabel* AddText(TQRBand* band, double left, double top, const QString& text, const QFont& font) {
  TQRLabel* label = band->Add<TQRLabel>();
  label->Left = left;
  label->Top = top;
  label->Caption = text;
  label->Font = font;
  return label;
}

// The height of a line of `font`, in millimetres.
double TextHeightMm(const QFont& font) { return QFontMetricsF(font).height() * 25.4 / 96; }

}  // namespace

// File systems here have no short (8.3) names: a long folder keeps its two ends around "...".
QString ShortFolder(const QString& folder) {
  if (folder.size() <= FOLDER_CHARS) return folder;
  const int kept = FOLDER_CHARS - 3;
  const int head = (kept + 1) / 2;
  return folder.left(head) + QStringLiteral("...") + folder.right(kept - head);
}

TFormReport::TFormReport(const std::vector<TFileRow>& rows, const RSetupPagina* profile) : rows_(rows) {
  if (profile)
    Pagina = *profile;
  else
    LoadSetupPagina(Pagina, QString(), false, QStringLiteral("?"), false);
  HeaderPrint.OnLabelPrint = [this](reports::TQRPrintable*) { return PageText(); };
  HeaderPrint.OnRender = [](reports::THeaderPrint& sender) { RenderHeader(sender); };
  reports::TQuickRep* rep = report_.QuickRep();
  rep->TopMargin = Pagina.Top;
  rep->LeftMargin = Pagina.Left;
  rep->BottomMargin = Pagina.Bottom;
  rep->RightMargin = Pagina.Right;
  rep->ReportTitle = TranslateText(QStringLiteral("Header"), QStringLiteral("Informazioni sui prodotti Norvane"), Pagina.Title);
  LoadFonts();
  SetupBands();
  SetupColumns();
}

void TFormReport::LoadFonts() {
  const QString section = PageSetupSectionFor(QString(), QStringLiteral("?"));
  TReportFont title = DefaultTitleFont(), header = DefaultHeaderFont(), body = DefaultBodyFont(),
              footer = DefaultFooterFont();
  ReadTitleFont(section, title, false);
  ReadHeaderFont(section, header);
  ReadBodyFont(section, body);
  ReadFooterFont(section, footer, false);
  // The engine prints every text black, so a profile with colour off needs nothing more here.
  titleFont_ = reports::ReportFontToQFont(title);
  headerFont_ = reports::ReportFontToQFont(header);
  bodyFont_ = reports::ReportFontToQFont(body);
  footerFont_ = reports::ReportFontToQFont(footer);
}

void TFormReport::SetupBands() {
  reports::TQuickRep* rep = report_.QuickRep();
  rep->FirstPageHeader = true;
  rep->LastPageFooter = true;
  rep->BeforePrint = [this](reports::TQuickRep*, bool&) { nCicli = -1; };
  rep->OnNeedData = [this](reports::TQuickRep*, bool& more) { more = ++nCicli < int(rows_.size()); };
}

QString TFormReport::PageText() const {
  const QString pagina = TranslateText(QStringLiteral("Detail"), QStringLiteral("Pagina"), Pagina.Title);
  return QStringLiteral("%1 %2").arg(pagina, QString::number(report_.QuickRep()->PageNumber()));
}

void TFormReport::RenderHeader(reports::THeaderPrint& sender) {
  GlobalHeaderTags().SetTagValue(QStringLiteral("$01$"), sender.Title);
  GlobalHeaderTags().SetTagValue(QStringLiteral("$06$"), FormatShortDate(NowTDateTime(), FormatSettings()));
}

void TFormReport::SetupColumns() {
  reports::TQuickRep* rep = report_.QuickRep();
  const int black = 0;
  const int frameColor = Pagina.Color ? Pagina.FrameColor() : black;
  TQRBand* header = rep->CreateBand(TQRBandKind::rbPageHeader);
  TQRBand* columns = rep->EnsureChild(header);
  TQRBand* title = rep->CreateBand(TQRBandKind::rbTitle);
  TQRBand* footer = rep->CreateBand(TQRBandKind::rbPageFooter);
  header->Font = titleFont_;
  footer->Font = footerFont_;
  HeaderPrint.LoadHeader(header, footer, title, rep, QString());
  // The file list has no frontispiece; and without a header template the empty header still
  // prints, or the column titles below it would vanish with it.
  title->Enabled = false;
  header->Enabled = true;

  TQRBand* detail = rep->CreateBand(TQRBandKind::rbDetail);
  TQRBand* values = rep->EnsureChild(detail);
  Fact = detail->Width() / 100;
  const QString titles[] = {ResourceText("Nome del file"), ResourceText("Dimensione"), ResourceText("Data"),
                            ResourceText("Versione"), ResourceText("Percorso")};
  // The titles stand at top 7; the band holds them whole (a band of no height would let the
  // first row print over them).
  for (int i = 0; i < 5; ++i) AddText(columns, Fact * COLUMN_LEFT[i], 7, titles[i], headerFont_);
  columns->Height = 7 + TextHeightMm(headerFont_) + 1;
  detail->Height = 0;
  std::vector<TQRLabel*> cells;
  for (double left : COLUMN_LEFT) cells.push_back(AddText(values, Fact * left, 1, QString(), bodyFont_));
  // A row's band: the folder label's top, its height and 5 more.
  cells.back()->Height = TextHeightMm(bodyFont_);
  values->Height = cells.back()->Top + cells.back()->Height + 5;
  values->BeforePrint = [this, cells](TQRBand*, bool& print) {
    if (nCicli < 0 || nCicli >= int(rows_.size())) return void(print = false);
    const TFileRow& row = rows_[size_t(nCicli)];
    const QString texts[] = {row.Caption, row.Size, row.Date, row.Version, ShortFolder(row.Folder)};
    for (size_t i = 0; i < cells.size(); ++i) cells[i]->Caption = texts[i];
  };
  for (TQRBand* band : {header, columns, title, detail, values, footer}) {
    band->FrameColor = frameColor;
    band->FrameWidth = (band == columns || band == footer) ? 2 * Pagina.Thickness : Pagina.Thickness;
  }
  columns->FrameBottom = true;
  footer->FrameTop = true;
}

void ReportUtenze(const std::vector<TFileRow>& rows, bool preview) {
  TFormReport form(rows);
  form.Report().Render(preview);
}

}  // namespace qn::info
