// TReport: builds a banded report in code (bands, labels, memos, images, shapes, tables, rich
// text in millimetres), feeds it from a data source, and previews, prints or writes it to PDF
// with the page tags "<$PAGE_NUMBER>" and "<$PAGE_COUNTER>" filled in.
#pragma once

#include "reports/engine/quick_report.h"
#include "reports/headers/page_setup.h"

#include <QStringList>

#include <memory>
#include <vector>

class QPrinter;

namespace qn::reports {

class TReport;
class TReportTable;

enum class TBandType { btDetail, btHeader, btFooter, btTitle, btSummary };

class TReportColumn {
 public:
  explicit TReportColumn(TReport* owner) : FOwner(owner) {}
  Qt::Alignment Alignment = Qt::AlignLeft;
  QString Caption;
  int Tag = 0;
  bool AutoSize() const { return FAutoSize; }
  double Left() const { return FLeft; }
  double Width() const { return FWidth; }
  // Stores the width (0: automatic) and shares the room left among the automatic columns.
  void SetWidth(double width);

 private:
  friend class TReport;
  TReport* FOwner;
  bool FAutoSize = true;
  double FLeft = 0, FWidth = 0;
};

// A data source: Reset rewinds, Step tells whether a record is available.
class TReportData {
 public:
  explicit TReportData(TReport* report) : Report(report) {}
  virtual ~TReportData() = default;
  virtual void Reset() = 0;
  virtual void Step(TQuickRep* report, bool& moreData) = 0;
  // The first label (image) named so on each band, the last band with one deciding; nil.
  TQRLabel* LabelFind(const QString& labelName) const;
  TQRImage* ImageFind(const QString& labelName) const;
  TReport* Report;
};

class TReport {
 public:
  // Builds over `quickRep` when given (not owned), else over a report of its own.
  explicit TReport(TQuickRep* quickRep = nullptr);
  virtual ~TReport();
  TReport(const TReport&) = delete;
  TReport& operator=(const TReport&) = delete;

  TQuickRep* QuickRep() const { return FQuickRep; }
  double Margins() const { return FMargins; }
  void SetMargins(double mm);
  const QFont& CurrentFont() const { return FCurrentFont; }
  void SetCurrentFont(const QFont& font) { FCurrentFont = font; }
  void SetCurrentFontColor(int color) { FCurrentFontColor = color; }
  bool Printed() const { return FPrinted; }
  int PageCount() const { return FPageCount; }
  void SetPageCount(int count) { FPageCount = count; }
  bool PageCountNeeded() const { return FPageCountNeeded; }
  void SetPageCountNeeded(bool needed) { FPageCountNeeded = needed; }
  // A label prints "<$PAGE_COUNTER>".
  bool LabelsNeedTotal() const { return FLabelsNeedTotal; }

  int ColumnNumber() const { return FColumnNumber; }
  void SetColumnNumber(int count);
  const std::vector<std::unique_ptr<TReportColumn>>& ReportColumns() const { return FColumns; }
  TReportColumn* GetColumn(int index) const;  // throws std::out_of_range outside the list
  void SetColumn(int index, std::unique_ptr<TReportColumn> column);
  TReportColumn* GetReportColumn(int tag) const;

  TQRBand* TitleBand() const { return FQuickRep->Band(TQRBandKind::rbTitle); }
  TQRBand* HeaderBand() const { return FQuickRep->Band(TQRBandKind::rbPageHeader); }
  TQRBand* FooterBand() const { return FQuickRep->Band(TQRBandKind::rbPageFooter); }
  TQRBand* BodyBand() const { return FQuickRep->Band(TQRBandKind::rbDetail); }
  TQRBand* SummaryBand() const { return FQuickRep->Band(TQRBandKind::rbSummary); }
  double ReportWidth() const { return FQuickRep->UsableWidth(); }
  double ReportHeight() const { return FQuickRep->PageLength() - FQuickRep->TopMargin - FQuickRep->BottomMargin; }
  double ReportLeft() const { return FQuickRep->LeftMargin; }
  double ReportRight() const { return FQuickRep->RightMargin; }

  TQRBand* AddBand(TBandType type, double height);
  TQRBand* AddChildBand(TQRBand* parent, double height);
  TQRBand* AddSubDetail(double height);
  TQRBand* GetBand(int index) const;

  TQRLabel* AddLabel(double x, double y, const QString& caption, TQRBand* band);
  TQRLabel* AddLabel(double y, const QString& caption, TQRBand* band, TReportColumn* column, const QFont* font);
  TQRMemo* AddMemo(TQRBand* band);
  // Nil (after the warning) when the file is missing; "<#name>" tags take Params values.
  TQRRichText* AddRichEdit(const QString& fileName, TQRBand* band);
  TQRRichText* AddRichView(const QString& fileName, double y, TQRBand* band, TReportColumn* column);
  // Warns and adds nothing for a missing file; throws EQnError for an unreadable one.
  void AddImage(const QString& fileName, double x, double y, double w, double h, TQRBand* band);
  TQRImage* AddImage(const QImage* image, double x, double y, double w, double h, TQRBand* band, bool mask);
  TQRShape* AddShape(double x, double y, double w, double h, int penColor, int brushColor, TQRBand* band,
                     int frameWidth, TQRShapeType shape);
  TQRChart* AddChart(double x, double y, double w, double h, TQRBand* band, const QString& leftAxisCaption,
                     const QString& bottomAxisCaption);
  TQRSysData* AddSysData(double x, double y, const QString& text, TQRSysDataType data, TQRBand* band);
  TReportTable* AddTable(TQRBand* band);
  void RenderTables();
  const std::vector<std::unique_ptr<TReportTable>>& Tables() const { return FTables; }

  void AddParamLabel(TQRLabel* label, const QString& caption);
  TQRLabel* GetParamLabelFromIndex(int index) const;           // throws std::out_of_range
  TQRLabel* GetParamLabelFromCaption(const QString& caption) const;  // throws std::out_of_range
  static void SetBold(TQRLabel* label);
  static double GetNextLabelTop(const TQRPrintable* control, double defaultTop, bool interLinea);
  void DrawVerticalShapes(TQRBand* band, int thickness, int color, double vertOffset, double horOffset);
  static TQRPrintable* FindQrPrintable(const QString& name, const TQRBand* band);
  // The height of a line of "W" in the font (the current one for nil), in millimetres.
  double LineHeight(const QFont* font) const;

  TReportData* ReportData() const { return FReportData.get(); }
  // Takes the source (the previous one is freed) and hooks the report's events to it.
  void SetReportData(std::unique_ptr<TReportData> data);
  template <class T>
  T* CreateReportData() {
    auto data = std::make_unique<T>(this);
    T* raw = data.get();
    SetReportData(std::move(data));
    return raw;
  }

  // Output.
  virtual void OnBeforePrint(TQuickRep* sender, bool& printReport);
  virtual void Preview();
  virtual bool Print();
  virtual void Prepare();
  // One-page preview of a rich-text stream (our RTF) on a landscape page; the prepared pages
  // stay with the report for a preview control.
  TQuickRep* Prepare(const QByteArray& stream);
  void PreviewNeedData(TQuickRep* sender, bool& moreData);
  // Records where the band starts on the page, in millimetres.
  void PreviewChildBandBeforePrint(TQRBand* sender, bool& printBand);
  double BandHeight() const { return FBandHeight; }
  void Render(bool preview);
  // True only when every page was written to the file.
  bool RenderPdf(const QString& fileName);
  // The pages into an open printer (paper or PDF); false when a page failed.
  bool PrintTo(QPrinter& printer);
  // The prepared pages into a PDF file; true only when every page reached it.
  bool WritePdf(const QString& fileName);
  // Counts the pages once when a label needs the total (see the output rules).
  void CountPagesWhenNeeded();

  RSetupPagina Pagina;
  QStringList Params;

 protected:
  // The text a page-tag label prints on the page being prepared.
  QString PageTagText(const QString& caption) const;
  // Builds over `quickRep` from now on and owns it; the builder's own report stays until the
  // builder goes.
  void AdoptReport(std::unique_ptr<TQuickRep> quickRep);

 private:
  void HookReportData();
  // Prints to the PDF printer: the file from the save-as hook, or the printer's output file.
  bool PrintToPdfPrinter(const QString& printerName);
  TQRBand* BandOrDetail(TQRBand* band);

  std::unique_ptr<TQuickRep> FOwnReport;       // the report when none was given
  std::unique_ptr<TQuickRep> FAdoptedReport;   // a designed report built over instead
  TQuickRep* FQuickRep;                        // the report being built
  std::vector<TQRBand*> FBands;                // detail bands of AddBand, the child chain
  std::vector<std::unique_ptr<TReportTable>> FTables;
  double FMargins = 0;
  std::unique_ptr<TReportData> FReportData;
  std::vector<TQRLabel*> FParamLabelList;      // parallel to FParamCaptionList
  std::vector<TQRLabel*> FPageTagLabels;       // labels whose text this builder fills
  bool FHookedAfterPrint = false;              // handlers this builder put on the report
  bool FHookedData = false;
  QStringList FParamCaptionList;               // captions the parameter labels were added with
  QFont FCurrentFont;
  int FCurrentFontColor = clBlack;  // the colour that goes with FCurrentFont
  bool FPrinted = false;
  int FPageCount = -1;
  bool FPageCountNeeded = false;
  bool FLabelsNeedTotal = false;
  bool FPageCountFailed = false;               // the count ran and failed: no total prints
  int FColumnNumber = 0;
  bool FPreviewing = false;   // one-record flag of the rich-text preview
  double FBandHeight = 0;     // position recorded by PreviewChildBandBeforePrint
  std::vector<std::unique_ptr<TReportColumn>> FColumns;
};

// The page-counting step: prepares, counts and drops the pages behind the "Preparazione stampa
// in corso. Attendere..." box; -1 (and the error shown) when the preparation failed.
int CountReportPages(TQuickRep& report);

}  // namespace qn::reports
