// THeaderPrint: fills the page-header, page-footer and title (frontispiece) bands of a report
// from the templates its page setup names. A band template becomes labels and images in
// millimetres; an RTF template becomes a rich-text control refilled with the page and title
// texts each time its band prints. With an RTF frontispiece the first page carries neither
// page header nor footer.
#pragma once

#include "reports/engine/quick_report.h"
#include "reports/engine/rich_view_form.h"
#include "reports/headers/custom_band.h"
#include "reports/headers/page_setup.h"

#include <QByteArray>
#include <QFont>
#include <QString>

#include <functional>
#include <vector>

namespace qn::reports {

class THeaderPrint;

enum class THeaderBandType { PageHeader, PageFooter, Title };

// The text a label (or the band's rich-text control) prints: the page text or the title.
using TLabelPrintEvent = std::function<QString(TQRPrintable* control)>;
using TOnRenderEvent = std::function<void(THeaderPrint& sender)>;

QFont ReportFontToQFont(const TReportFont& font);
QFont BandFontToQFont(const TBandFont& font);
// True for a file named ".rtf" in any case: such a template is rich text, not a band.
bool IsRtfTemplate(const QString& fileName);

class THeaderPrint {
 public:
  THeaderPrint();
  ~THeaderPrint();
  THeaderPrint(const THeaderPrint&) = delete;
  THeaderPrint& operator=(const THeaderPrint&) = delete;

  void Reset();
  // The last rich-text control listed for that band; nil.
  TQRRichText* GetQRRichView(const TQRBand* band) const;
  // Reads the project's page setup and fills the bands (any may be nil).
  void LoadHeader(TQRBand* header, TQRBand* footer, TQRBand* title, TQuickRep* report,
                  const QString& titleFrontespizio);
  void RenderHeader(TQRBand* band, const QString& fileName, THeaderBandType type);

  double Dpi = 96;
  double ExtraHeight = 0;
  QString ProjectFile;
  double HeaderHeight = 0, FooterHeight = 0;
  QFont HeaderFont, TitleFont;
  int HeaderFontColor = 0, TitleFontColor = 0;  // their colours (black without the colour setting)
  QByteArray StreamHeader, StreamFooter, StreamFrontespizio;
  TCustomBand CustomBand;
  RSetupPagina Pagina;
  bool BandTitlePrinted = false;
  bool FooterEnabled = true;
  TLabelPrintEvent OnLabelPrint, OnTitlePrint;
  TOnRenderEvent OnRender;
  QString Title, TitleFrontespizio;
  // The band being filled (the title band while the frontispiece renders).
  TQRBand* QrBand = nullptr;
  THeaderBandType BandType = THeaderBandType::PageHeader;

 private:
  void Render(const QString& fileName, THeaderBandType type);
  void RenderEntity(const TCBEntity& entity, THeaderBandType type);
  void LoadAnagrafiche();
  void FillRtfBand(TQRBand* band, const QByteArray& stream);
  void ResetFlags();
  void ReportStartPage();
  void EnableChildBands(bool enable);

  TQuickRep* FReport = nullptr;
  std::vector<TQRRichText*> QrRichViews;  // owned by their bands
  TFormRichView FormRichView;
  bool AnagraficheCaricate = false;
  bool FTitleFontEnabled = false, FFooterFontEnabled = false;  // their "Enable" keys
  // The document heights of the last rich-text header and footer, kept in the registry too
  // (kReportsHeightsKey) for the next band that is given no height of its own.
  double TmpHeaderHeight = 0, TmpFooterHeight = 0;
  bool FReportHooked = false;  // the report's handlers are chained to ours
  std::function<void(TQuickRep*, bool&)> FOldBeforePrint;
  std::function<void(TQuickRep*)> FOldStartPage;
};

}  // namespace qn::reports
