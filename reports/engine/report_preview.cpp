// Report preview: the prepared page pictures drawn at the zoom, with the output commands.
#include "reports/engine/report_preview.h"
#include "common/forms/modal_script.h"
#include "common/forms/system_style.h"

#include "reports/engine/report.h"
#include "reports/engine/report_printers.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPdfWriter>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace qn::reports {

TReportPreview::TReportPreview(TReport* report, QWidget* parent) : QDialog(parent), FReport(report) {
  setWindowTitle(report->QuickRep()->ReportTitle.isEmpty() ? QStringLiteral("Anteprima di stampa")
                                                           : report->QuickRep()->ReportTitle);
  auto* layout = new QVBoxLayout(this);
  auto* bar = new QHBoxLayout;
  auto button = [&](const QString& text, const QString& name, auto slot) {
    auto* b = new QPushButton(text, this);
    b->setObjectName(name);
    connect(b, &QPushButton::clicked, this, slot);
    bar->addWidget(b);
  };
  button(QStringLiteral("Zoom +"), QStringLiteral("ZoomIn"), [this] { SetZoom(FZoom * 1.25); });
  button(QStringLiteral("Zoom -"), QStringLiteral("ZoomOut"), [this] { SetZoom(FZoom / 1.25); });
  button(QStringLiteral("<"), QStringLiteral("PriorPage"), [this] { PriorPage(); });
  button(QStringLiteral(">"), QStringLiteral("NextPage"), [this] { NextPage(); });
  FPageLabel = new QLabel(this);
  bar->addWidget(FPageLabel);
  bar->addStretch();
  button(QStringLiteral("Stampa"), QStringLiteral("Print"), [this] { FReport->Print(); });
  button(QStringLiteral("Salva PDF"), QStringLiteral("SavePdf"), [this] { SavePdfCommand(); });
  button(QStringLiteral("Chiudi"), QStringLiteral("Close"), [this] { accept(); });
  layout->addLayout(bar);
  FScroll = new QScrollArea(this);
  FPageView = new QLabel;
  FPageView->setAlignment(Qt::AlignCenter);
  FScroll->setWidget(FPageView);
  FScroll->setWidgetResizable(true);
  FScroll->setBackgroundRole(QPalette::Dark);
  layout->addWidget(FScroll);
  resize(900, 1000);
  // Always in the system's look, whichever named style the suite shows.
  UseSystemStyle(this);
  Redraw();
}

int TReportPreview::PageCountShown() const { return int(FReport->QuickRep()->Pages().size()); }

void TReportPreview::SetZoom(double zoom) {
  FZoom = std::clamp(zoom, 0.1, 8.0);
  Redraw();
}

void TReportPreview::ShowPage(int index) {
  FPage = std::clamp(index, 0, std::max(PageCountShown() - 1, 0));
  Redraw();
}

bool TReportPreview::SavePdf(const QString& fileName) { return FReport->RenderPdf(fileName); }

bool TReportPreview::SavePdfCommand() {
  TReportPdfSettings& pdf = ReportPdfSettings();
  // A module that installed no PDF hooks: our own dialog, then the file.
  if (!pdf.SaveAsHook) {
    QFileDialog dialog(this, QStringLiteral("Salva PDF"), QString(), QStringLiteral("PDF (*.pdf)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    if (qn::ExecModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
    return SavePdf(dialog.selectedFiles().first());
  }
  if (pdf.InitHook) pdf.InitHook();
  const QString printer = ReportPdfPrinter();
  if (printer.isEmpty()) return false;
  TQuickRep& report = *FReport->QuickRep();
  const QString former = report.PrinterName;
  report.PrinterName = printer;
  const bool written = FReport->Print();
  report.PrinterName = former;
  return written;
}

void TReportPreview::Redraw() {
  const TQuickRep& q = *FReport->QuickRep();
  FPageLabel->setText(QStringLiteral("Pagina %1 di %2").arg(PageCountShown() ? FPage + 1 : 0).arg(PageCountShown()));
  const QSize size(int(q.PageWidth() * TQuickRep::PicturePxPerMm() * FZoom), int(q.PageLength() * TQuickRep::PicturePxPerMm() * FZoom));
  QPixmap page(size);
  page.fill(Qt::white);
  QPainter painter(&page);
  painter.setRenderHint(QPainter::Antialiasing);
  q.PlayPage(painter, FPage, QRectF(QPointF(0, 0), QSizeF(size)));
  painter.end();
  FPageView->setPixmap(page);
}

}  // namespace qn::reports
