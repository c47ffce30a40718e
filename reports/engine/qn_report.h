// TQnReport: the suite's report. A TReport dressed with the project's page setup (margins,
// fonts, frames), its header, footer and frontispiece templates, the page-number text, a
// first bookmark and PDF output into the project's PDF folder.
#pragma once

#include "reports/engine/header_print.h"
#include "reports/engine/report.h"
#include "reports/headers/company_data.h"

#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace qn::reports {

struct TPageBookmark {
  QString Descrizione;
  int Pagina = 0;
  int ParentIndex = -1;
};

// Bookmarks of a printed report: the code as the string, the rest beside it.
class TBookmarkList {
 public:
  int Add(const QString& codice, const QString& descrizione, int pagina, int parentIndex);
  void Clear() { FCodes.clear(), FItems.clear(); }
  int Count() const { return int(FCodes.size()); }
  const QString& Strings(int index) const { return FCodes.at(index); }
  const TPageBookmark& Objects(int index) const { return FItems.at(size_t(index)); }

 private:
  QStringList FCodes;
  std::vector<TPageBookmark> FItems;
};

enum class TPrinterOrientation { poPortrait, poLandscape };

class TQnReport : public TReport {
 public:
  TQnReport(const QString& title, const QString& projectFile, TPrinterOrientation orientation);
  ~TQnReport() override;

  void OnBeforePrint(TQuickRep* sender, bool& printReport) override;
  void Preview() override;
  bool Print() override;
  void Prepare() override;
  virtual void LoadPageNumbering();
  virtual void RenderHeader(THeaderPrint& sender);
  virtual void GroupTitlePrinted(int pageNumber) {}
  virtual void Init() { PrintHeaderBorder = true; }
  virtual void SetReportControls();
  virtual void LoadValues(const QStringList* values);

  // The PDF in the project's PDF folder named after the title; false (after the warning)
  // when it could not be written. `fileNamePdf` receives the name used.
  bool PrintPdf(QString& fileNamePdf, const QString& clsId, int id, bool preview);
  void SetLabels();
  using TReport::SetPageCount;
  void SetPageCount();
  QString PdfPath() const;
  // Whole millimetres: the printable width and the height less the page header and footer.
  QSize PageSize() const;
  // The page-number text of the page being printed (header printer's label handler).
  QString PageNumberText() const;
  QString TraduciMessaggioDetail(const QString& message) const;

  const QString& Title() const { return FTitle; }
  void SetTitle(const QString& value);
  const QString& TitleFrontespizio() const { return FTitleFrontespizio; }
  void SetTitleFrontespizio(const QString& value);
  void SetTitleHeader(bool value);
  void SetPrintHeader(bool value);
  void SetPrintFooter(bool value);
  void SetPrintWatermark(bool value) { Pagina.PrintWatermark = value; }
  TPrinterOrientation Orientation() const { return FOrientation; }
  void SetOrientation(TPrinterOrientation value);

  QString Description;
  bool PrintHeaderBorder = false;
  int IsIndex = 0;
  int nPagineFrontespizio = 0;
  QString ProjectFile;
  RDatiCommessa DatiCommessa;
  TQRBand *QRBandTitle = nullptr, *QRBandHeader = nullptr, *QRBandHeaderChild = nullptr, *QRBandDetail = nullptr,
          *QRBandDetailChild = nullptr, *QRBandFooter = nullptr, *QRBandSummary = nullptr;
  QFont HeaderFont, DetailFont, BandFont, FooterFont;
  THeaderPrint HeaderPrint;
  TRecPagina RecPagina;
  int Id = 0, IdIndex = 0, OrderIndex = 0, IdParent = 0;
  QStringList VarList;
  void* CustomData = nullptr;
  std::function<void(TQuickRep*, bool&)> OnQuickRepBeforePrint;
  std::function<void(TQRBand*, bool)> OnBandTitleGroupAfterPrint;
  std::function<void(TQnReport*, bool& valid)> OnValidate;  // for the report's users
  TBookmarkList* BookmarkList = nullptr;  // attached by the caller, not owned

  void BandTitleGroupAfterPrint(TQRBand* sender, bool bandPrinted);
  // The page footer stays off the frontispiece's page.
  void BandFooterBeforePrint(TQRBand* sender, bool& printBand);
  // Copies onto `destination` the labels, shapes and images found directly on `source`.
  static void AssignBand(const TQRBand& source, TQRBand& destination);

 protected:
  // Over a designed report: a subclass whose CreateReport answers its report constructs the
  // base so and calls CreateFormReport from its own constructor, where CreateReport reaches it.
  struct TFormReport {};
  explicit TQnReport(TFormReport);
  void CreateFormReport(const QString& title, const QString& projectFile, TPrinterOrientation orientation,
                        const QStringList* varList, void* customData);
  // The designed report, which the builder then owns; none in the suite's own report.
  virtual std::unique_ptr<TQuickRep> CreateReport() { return nullptr; }

 private:
  void SetUpHeaderPrint(const QString& projectFile);
  // The project's page setup and the page numbering.
  void LoadProjectPageSetup(const QString& projectFile);
  // The page setup's title page, header and footer switches and band frames.
  void ApplyPageSetup();
  // The templates and tables once per report, then the page count settings.
  void PrepareControls();

  QString FTitle, FTitleFrontespizio;
  TPrinterOrientation FOrientation = TPrinterOrientation::poPortrait;
  bool bControlsCreated = false;
};

}  // namespace qn::reports
