#include "gp_clipboard.h"

#include "gp_xlsx.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <memory>

namespace gridport {

namespace {

QClipboard* Clipboard() {
  return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::clipboard() : nullptr;
}

}  // namespace

QString SheetAsText(const Sheet& sheet) {
  QString text;
  const int rows = sheet.rowCount(), cols = sheet.colCount();
  for (int r = 1; r <= rows; ++r) {
    for (int c = 1; c <= cols; ++c) {
      if (c > 1) text += '\t';
      const Cell* cell = sheet.cellAt(r, c);
      QString value = cell ? CellText(*cell) : QString();
      if (value.contains('\t') || value.contains('\n') || value.contains('\r') || value.contains('"'))
        value = '"' + value.replace('"', QStringLiteral("\"\"")) + '"';
      text += value;
    }
    text += QStringLiteral("\r\n");
  }
  return text;
}

Sheet SheetFromText(const QString& text) {
  Sheet sheet;
  int row = 1, col = 1;
  QString value;
  bool quoted = false, wasQuoted = false;
  auto endCell = [&] {
    if (!value.isEmpty()) {
      Cell& cell = sheet.cellRef(row, col);
      cell.kind = Cell::Text;
      cell.text = value;
    }
    value.clear();
    wasQuoted = false;
  };
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar ch = text[i];
    if (quoted) {
      if (ch != '"') value += ch;
      else if (i + 1 < text.size() && text[i + 1] == '"') { value += ch; ++i; }
      else quoted = false;
    } else if (ch == '"' && value.isEmpty() && !wasQuoted) {
      quoted = wasQuoted = true;
    } else if (ch == '\t') {
      endCell();
      ++col;
    } else if (ch == '\n' || ch == '\r') {
      if (ch == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      endCell();
      ++row;
      col = 1;
    } else {
      value += ch;
    }
  }
  endCell();
  return sheet;
}

bool AddWorkbookToClipboard(const Workbook& book) {
  QClipboard* clipboard = Clipboard();
  if (!clipboard) return false;
  const QByteArray file = XlsxBytes(book);
  if (file.isEmpty()) return false;
  // Added to what is there, as another program's formats stay beside ours.
  auto data = std::make_unique<QMimeData>();
  if (const QMimeData* held = clipboard->mimeData())
    for (const QString& format : held->formats()) data->setData(format, held->data(format));
  data->setData(QLatin1String(XLSX_MIME_TYPE), file);
  data->setText(SheetAsText(book.sheet()));
  clipboard->setMimeData(data.release());
  return true;
}

PasteResult PasteWorkbookFromClipboard(Workbook& book) {
  QClipboard* clipboard = Clipboard();
  if (!clipboard) return PasteResult::NoClipboard;
  const QMimeData* data = clipboard->mimeData();
  if (!data) return PasteResult::NothingToPaste;
  if (data->hasFormat(QLatin1String(XLSX_MIME_TYPE))) {
    Workbook pasted;
    if (ReadXlsxBytes(data->data(QLatin1String(XLSX_MIME_TYPE)), pasted)) {
      book = std::move(pasted);
      return PasteResult::Pasted;
    }
  }
  if (!data->hasText() || data->text().isEmpty()) return PasteResult::NothingToPaste;
  Workbook pasted;  // one sheet
  const QString name = pasted.sheets[0].name;
  pasted.sheets[0] = SheetFromText(data->text());
  pasted.sheets[0].name = name;
  book = std::move(pasted);
  return PasteResult::Pasted;
}

}  // namespace gridport
