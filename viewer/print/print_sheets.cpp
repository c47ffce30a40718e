// The print run of the main form: one sheet per page, scaled into the page within the
// border; with the PDF printer each page gets its sheet's bookmark.
#include "viewer/print/print_sheets.h"

#include "common/debug/debug_log.h"
#include "common/forms/modal_script.h"
#include "common/messages/app_message_box.h"
#include "platform/win/library_loader.h"
#include "platform/win/print/printing.h"
#include "platform/win/text_buffer.h"
#include "viewer/dialogs/qn_dlg.h"
#include "viewer/form/form_qn_sheet.h"
#include "viewer/print/form_stampa.h"

#include <QApplication>
#include <QCheckBox>
#include <QPainter>
#include <QSpinBox>
#include <QTreeWidget>

#include <cstring>

namespace plotview {
namespace {

constexpr int kBookmarkBytes = 254;

int TenthsOfMm(int pixels, int ppi) { return ppi > 0 ? win::RoundHalfEven(pixels * 25.4 / ppi) * 10 : 0; }

}  // namespace

TPageGeometry PageGeometry(int pageWidth, int pageHeight, int offsetX, int offsetY, int ppiX, int ppiY, int borderMm) {
  const int width = TenthsOfMm(pageWidth, ppiX), height = TenthsOfMm(pageHeight, ppiY);
  const int left = TenthsOfMm(offsetX, ppiX), top = TenthsOfMm(offsetY, ppiY);
  const int border = std::max(borderMm, 0) * 10;
  TPageGeometry g;
  g.MarginX = std::max(border, left);
  g.MarginY = std::max(border, top);
  g.Width = width - 2 * g.MarginX;
  g.Height = height - 2 * g.MarginY;
  g.DX = g.MarginX - left;
  g.DY = g.MarginY - top;
  return g;
}

TPageGeometry PageGeometryOf(win::HDC dc, int borderMm) {
  return PageGeometry(win::GetDeviceCaps(dc, win::PHYSICALWIDTH), win::GetDeviceCaps(dc, win::PHYSICALHEIGHT),
                      win::GetDeviceCaps(dc, win::PHYSICALOFFSETX), win::GetDeviceCaps(dc, win::PHYSICALOFFSETY),
                      win::GetDeviceCaps(dc, win::LOGPIXELSX), win::GetDeviceCaps(dc, win::LOGPIXELSY), borderMm);
}

QByteArray PdfWriterBookmarkRecord(int level, const QString& text, const QString& subtext) {
  QString title = text.isEmpty() ? QStringLiteral("?") : text;
  if (!subtext.isEmpty()) title += QStringLiteral(" - ") + subtext;
  // Our printer reads UTF-8: every title keeps its letters. A cut never splits a character.
  QByteArray bytes = title.toUtf8();
  if (bytes.size() > kBookmarkBytes) {
    qsizetype cut = kBookmarkBytes;
    while (cut > 0 && (uchar(bytes[cut]) & 0xC0) == 0x80) --cut;
    bytes.truncate(cut);
  }
  QByteArray record(4, '\0');
  const int32_t value = level;
  std::memcpy(record.data(), &value, sizeof value);
  return record + bytes + '\0';
}

int PdfWriterBookmark(win::HDC dc, int level, const QString& text, const QString& subtext) {
  const QByteArray record = PdfWriterBookmarkRecord(level, text, subtext);
  return win::Escape(dc, win::PDF_WRITER_BOOKMARK, int(record.size()), record.constData(), nullptr);
}

void TFormQnSheet::NewPrintSheet(win::HDC dc, QTreeWidgetItem* item, const win::RECT& r, int dx, int dy) {
  DcView* view = FrmDwg->Dwg();
  if (item) {
    FrmDwg->SwitchSheet(SheetLayer(InfoFogli, item->data(0, Qt::UserRole).toInt()), true);
    FrmDwg->Panel()->repaint();
  }
  plotview::ZoomDwg(view, 0);
  const int width = r.right - r.left, height = r.bottom - r.top;
  const win::HDC recording = win::CreateEnhMetaFile(width, height);
  try {
    plotview::TargetRectDwg(view, DcRect{0, 0, width, height}, 1);
    plotview::SetCanvasDwg(view, reinterpret_cast<void*>(recording), DC_CANVAS_DC);
    plotview::DrawDwg(view);
  } catch (...) {
    // the page gets what was drawn
  }
  const win::HENHMETAFILE picture = win::CloseEnhMetaFile(recording);
  const int left = r.left + dx, top = r.top - dy;
  if (!win::PlayEnhMetaFile(dc, picture, win::RECT{left, top, left + width, top - height}))
    qn::AppMessageBox(QStringLiteral("Internal Error n.%1 - %2").arg(15).arg(QApplication::applicationFilePath()),
                      win::MB_ICONEXCLAMATION, win::WindowForWidget(this));
  win::DeleteEnhMetaFile(picture);
}

void TFormQnSheet::PrintSheets() {
  DcView* view = FrmDwg->Dwg();
  QList<QTreeWidgetItem*> selected = ListView->selectedItems();
  QTreeWidgetItem* noted = !selected.isEmpty() ? selected.first() : ListView->topLevelItem(0);
  if (ListView->currentItem() && ListView->currentItem()->isSelected()) noted = ListView->currentItem();

  TFormStampa dialog(this);
  dialog.CheckSelected->setEnabled(!selected.isEmpty());
  dialog.CheckSelected->setChecked(!selected.isEmpty());
  if (qn::ExecModal(dialog) != QDialog::Accepted) return;
  const bool onlySelected = dialog.CheckSelected->isChecked();
  const bool colours = dialog.CheckColor->isChecked();
  const bool thickness = dialog.CheckThickness->isChecked();
  const int border = dialog.EditBorder->value();
  const bool pdfWriter = PrintToPdfWriter();

  win::DOCINFO document{QString::fromLatin1(PLOTVIEW_TITLE).left(63), QString()};
  if (dialog.CheckPrintToFile->isChecked()) {
    TQnDialogRequest request{};
    request.Owner = win::WindowForWidget(this);
    request.FilterIndex = 1;
    win::CopyTextToBuffer(request.Filter, QN_DIALOG_TEXT,
                          pdfWriter ? QStringLiteral("File PDF (*.pdf)|*.pdf")
                                    : QStringLiteral("Stampa su plotter (*.plt)|*.plt|Tutti i file|*.*"));
    win::CopyTextToBuffer(request.DefaultExt, QN_DIALOG_TEXT, pdfWriter ? QStringLiteral("pdf") : QStringLiteral("plt"));
    if ((pdfWriter ? ExecSaveDialogPDF(request) : ExecSaveDialog(request)) != 1) return;
    document.Output = win::TextFromBuffer(request.FileName, QN_DIALOG_TEXT);
  }

  QString printerName;
  try {
    printerName = win::Printer().PrinterName();
  } catch (const std::exception&) {
    return;
  }
  const win::HDC dc = win::CreatePrinterDC(printerName, win::Printer().DevMode());
  if (!dc) return;
  win::SetMapMode(dc, win::MM_LOMETRIC);
  plotview::SetBGMode(view, 3, 0);
  plotview::SetMonochrome(view, colours ? 0 : -1);
  plotview::ShowLineWeight(view, thickness ? -1 : 0);
  QApplication::setOverrideCursor(Qt::WaitCursor);
  if (win::StartDoc(dc, document) > 0) {
    const TPageGeometry page = PageGeometryOf(dc, border);
    const win::RECT r{0, 0, page.Width, page.Height};
    std::vector<QTreeWidgetItem*> rows;
    for (int i = 0; i < ListView->topLevelItemCount(); ++i)
      if (!onlySelected || ListView->topLevelItem(i)->isSelected()) rows.push_back(ListView->topLevelItem(i));
    auto printPage = [&](QTreeWidgetItem* row, int done, int total) {
      win::StartPage(dc);
      NewPrintSheet(dc, row, r, page.DX, page.DY);
      if (total > 0) {
        StatusBarPos = done * 100 / total;
        StatusBar->repaint();
      }
      if (pdfWriter && row && row->columnCount() > 2) PdfWriterBookmark(dc, 0, row->text(1), row->text(2));
      win::EndPage(dc);
    };
    if (ListView->topLevelItemCount() == 0) printPage(nullptr, 0, 0);
    for (size_t i = 0; i < rows.size(); ++i) printPage(rows[i], int(i), int(rows.size()));
    StatusBarPos = 0;
    StatusBar->repaint();
    bool finish = true;
    if (qn::DebugEnabled())
      finish = qn::AppMessageBox(QStringLiteral("(Debug message) Finalize print?"), win::MB_YESNO | win::MB_ICONQUESTION,
                                 win::WindowForWidget(this)) != win::IDNO;
    if (finish) win::EndDoc(dc);
    else win::AbortDoc(dc);
  }
  win::DeletePrinterDC(dc);

  plotview::SetMonochrome(view, 0);
  FrmDwg->SettingsDwg();
  plotview::ShowLineWeight(view, 0);
  plotview::SetCanvasDwg(view, reinterpret_cast<void*>(FrmDwg->PanelDC()), DC_CANVAS_DOUBLE_BUFFERED);
  FrmDwg->ResizePanel(0, 0, FrmDwg->Panel()->width(), FrmDwg->Panel()->height());
  FrmDwg->ForceUpdate();
  while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();

  if (noted) {
    const QSignalBlocker block(ListView);
    ListView->clearSelection();
    noted->setSelected(true);
    ListView->setCurrentItem(noted);
    LastSheet = -1;
    ChangeDwg();
  }
}

}  // namespace plotview
