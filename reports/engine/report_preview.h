// The preview window of a prepared report: one page at a time, zoom, page stepping, printing
// and "Salva PDF".
#pragma once

#include <QDialog>

class QLabel;
class QScrollArea;

namespace qn::reports {

class TReport;

class TReportPreview : public QDialog {
 public:
  explicit TReportPreview(TReport* report, QWidget* parent = nullptr);

  int PageIndex() const { return FPage; }
  int PageCountShown() const;
  double Zoom() const { return FZoom; }
  void SetZoom(double zoom);
  void ShowPage(int index);
  void NextPage() { ShowPage(FPage + 1); }
  void PriorPage() { ShowPage(FPage - 1); }
  // Writes the shown pages to a PDF file; false when it could not be written.
  bool SavePdf(const QString& fileName);
  // "Salva PDF": the previewed report printed to the PDF printer, which asks for its file
  // through the module's hooks; false when nothing was written.
  bool SavePdfCommand();

 private:
  void Redraw();
  TReport* FReport;
  int FPage = 0;        // page shown, 0-based
  double FZoom = 1.0;   // 1: the page at its size on a 96 DPI screen
  QLabel* FPageView;    // the page drawn
  QLabel* FPageLabel;   // "Pagina n di m"
  QScrollArea* FScroll;
};

}  // namespace qn::reports
