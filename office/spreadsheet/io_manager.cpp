#include "office/spreadsheet/io_manager.h"

#include "common/files/program_routines.h"
#include "common/forms/owner_window.h"
#include "common/messages/app_message_box.h"
#include "common/modules/common_dialogs.h"
#include "office/spreadsheet/excel_app.h"
#include "office/spreadsheet/flex_xls_app.h"
#include "office/spreadsheet/oo_calc_app.h"
#include "office/spreadsheet/select_xls_mode.h"

namespace qn {

namespace {

constexpr int kShowNormal = 1;

// Equal but for the case of the letters A to Z: accented letters must match exactly.
bool SameIgnoringAsciiCase(const QString& a, const QString& b) {
  if (a.size() != b.size()) return false;
  for (qsizetype i = 0; i < a.size(); ++i) {
    char16_t x = a[i].unicode(), y = b[i].unicode();
    if (x >= 'a' && x <= 'z') x -= 32;
    if (y >= 'a' && y <= 'z') y -= 32;
    if (x != y) return false;
  }
  return true;
}

}  // namespace

TIOManager::~TIOManager() { Disconnect(); }

TIOCol* TIOManager::AddCol(const QString& field, const QString& title, bool isPrimary, bool hidden, int width) {
  auto col = std::make_unique<TIOCol>();
  col->Field = field;
  col->Title = title;
  col->IsPrimary = isPrimary;
  col->Hidden = hidden;
  col->Width = width;
  FCols.push_back(std::move(col));
  return FCols.back().get();
}

bool TIOManager::Connect(win::WindowId wnd, int mode, const QString& xlsSheet, const QString& xlsFileName) {
  FWnd = wnd;
  FMode = mode;
  if (FConnected) return true;
  QString fileName = xlsFileName;
  if (FMode == 0) {
    FMode = -1;
    if (!SelectXlsMode(FMode)) return false;
    fileName.clear();  // a chosen file mode asks for its file
  }
  FIO.reset();
  if (FMode == 1) FIO = std::make_unique<TExcelApp>();
  else if (FMode == 4) FIO = std::make_unique<TOOCalcApp>();
  else FIO = std::make_unique<TFlexXlsApp>();  // raises when Gridport is missing
  FIO->SetNumbersAsStrings(FNumbersAsStrings);

  try {
    if (!OpenWorkbook(fileName)) return false;
    if (!xlsSheet.isEmpty()) {
      FIO->SetActiveSheetName(xlsSheet);
    } else {
      QStringList sheets;
      if (!FIO->GetSheets(sheets)) return false;
    }
    if (auto* excel = dynamic_cast<TExcelApp*>(FIO.get())) {
      excel->SetInteractive(false);
      excel->SetDisplayAlerts(false);
      if (!FImport) {
        excel->Show();
        excel->ClearAll();
      }
    }
    if (auto* native = dynamic_cast<TFlexXlsApp*>(FIO.get())) FXlsFileName = native->FileName();
  } catch (const std::exception& e) {
    AppMessageBox(QString::fromUtf8(e.what()), win::MB_ICONERROR, HandleDll());
    return false;
  }
  FConnected = true;
  return true;
}

bool TIOManager::OpenWorkbook(const QString& xlsFileName) {
  auto* native = dynamic_cast<TFlexXlsApp*>(FIO.get());
  if (FMode == 3) {
    native->NewFile();
    return true;
  }
  if (!FImport) {
    if (FMode == 2) native->SetWorkFileName(xlsFileName);
    if (!FIO->Connect()) return false;
    if (FMode == 2) FXlsFileName = xlsFileName;
    return true;
  }
  if (FMode == 1) {
    if (!static_cast<TExcelApp*>(FIO.get())->ConnectEx(false, true, true)) {
      AppMessageBox(QStringLiteral("Non è attiva alcuna finestra di Excel da cui importare i dati."), win::MB_ICONINFORMATION, FWnd);
      return false;
    }
    return true;
  }
  if (FMode == 4) {
    if (!static_cast<TOOCalcApp*>(FIO.get())->OpenDocument(QString(), QString(), true, true)) {
      AppMessageBox(QStringLiteral("Non è attiva alcuna finestra di OpenOffice (LibreOffice) Calc da cui importare i dati."),
                    win::MB_ICONINFORMATION, FWnd);
      return false;
    }
    return true;
  }
  FXlsFileName = xlsFileName;
  if (FXlsFileName.isEmpty() &&
      !OpenFileDialog(FWnd, QString::fromLatin1(XLS_FILE_FILTER), QStringLiteral(".xls"), FXlsFileName, false))
    return false;
  return native->OpenFile(FXlsFileName);
}

void TIOManager::Disconnect() {
  if (!FConnected) {
    FIO.reset();
    return;
  }
  bool written = false;
  if (auto* native = dynamic_cast<TFlexXlsApp*>(FIO.get())) {
    // The native back end writes its file now. A file it could not write is not opened: what
    // stands under that name is still the previous workbook.
    native->Disconnect();
    written = native->Saved();
  }
  if (auto* excel = dynamic_cast<TExcelApp*>(FIO.get())) {
    excel->SetDisplayAlerts(true);
    excel->SetInteractive(true);
  }
  FIO.reset();
  FConnected = false;
  if (written && !FImport && !FXlsFileName.isEmpty() && FMode == 2) RunDocument(FXlsFileName, kShowNormal);
}

void TIOManager::WriteTitles(bool hideSubTitles, int startRow) {
  int counter = 1;
  bool hasSubTitles = false;
  for (const auto& col : FCols) {
    if (!col->Enabled) continue;
    col->ColId = counter;
    FIO->SetCell(startRow, col->ColId, col->Title);
    FIO->SetCell(startRow + 1, col->ColId, col->SubTitle);
    if (col->Hidden) FIO->SetColWidth(col->ColId, 0);
    if (!col->SubTitle.isEmpty()) hasSubTitles = true;
    ++counter;
    if (col->Width != -1) FIO->SetColWidth(col->ColId, col->Width);
  }
  const int last = counter - 1;
  const int bottom = hasSubTitles ? startRow + 1 : startRow;
  FIO->FormatTextRange(startRow, 1, bottom, last, 11, 0x008000, QString(), true);
  FIO->FormatBorderRange(startRow, 1, bottom, last, 0);
  if (hideSubTitles && hasSubTitles) FIO->SetRowHeight(startRow + 1, 0);
}

bool TIOManager::ReadTitles(int startRow, int startCol, QStringList* titlesList) {
  for (int c = startCol;; ++c) {
    const QString title = FIO->GetCell(startRow, c);
    if (title.isEmpty()) break;
    if (titlesList) titlesList->append(title);
    for (const auto& col : FCols)
      if (SameIgnoringAsciiCase(col->Title, title)) {
        col->ColId = c;
        break;
      }
  }
  QStringList missing;
  for (const auto& col : FCols)
    if (col->IsPrimary && col->ColId < 0) missing << col->Title;
  if (missing.isEmpty()) return true;
  AppMessageBox(QStringLiteral("Non sono stati rilevati i seguenti campi principali: %1. Impossibile proseguire.")
                    .arg(missing.join(QStringLiteral(", "))),
                win::MB_ICONWARNING, FWnd);
  return false;
}

int TIOManager::GetId(const QString& field) const {
  for (const auto& col : FCols)
    if (col->Field == field) return col->ColId;
  return -1;
}

void TIOManager::Write(int row, const QString& field, const QString& value, TAlignment align) {
  const int c = GetId(field);
  if (c < 0) return;
  FIO->SetCell(row, c, value);
  if (align != taLeftJustify) FIO->SetCellHAlignment(row, c, align);
}

bool TIOManager::Read(int row, const QString& field, QString& value) {
  value.clear();
  const int c = GetId(field);
  if (c >= 0) value = FIO->GetCell(row, c);
  return !value.isEmpty();
}

void TIOManager::SetCellDropDownList(int row, const QString& field, const QStringList& strings) {
  const int c = GetId(field);
  if (c >= 0) FIO->SetCellDropDownList(row, c, strings);
}

void TIOManager::AutoFit(int row1, int row2) {
  int first = -1, last = -1;
  bool open = false;
  auto close = [&]() {
    if (open && first > 0 && last > 0) {
      FIO->AutoFit(row1, first, row2, last);
      open = false;
    }
  };
  for (const auto& col : FCols) {
    if (!col->Enabled || col->Hidden) {
      close();
      continue;
    }
    if (!open) {
      open = true;
      first = col->ColId;
    }
    last = col->ColId;
  }
  close();
}

bool TIOManager::FindTableMarker(int& row, int& col) {
  row = col = 1;
  bool found = false;
  for (int r = 1; r <= 20; ++r)
    for (int c = 1; c <= 20; ++c)
      if (FIO->GetCell(r, c).startsWith(FTableMarker)) {
        row = r;
        col = c;
        found = true;
        break;
      }
  return found;
}

int TIOManager::ColWidth(int index) {
  const TIOCol* col = FCols[index].get();
  return col->Enabled ? FIO->GetColWidth(col->ColId) : 0;
}

void TIOManager::SetColWidth(int index, int value) {
  const TIOCol* col = FCols[index].get();
  if (col->Enabled) FIO->SetColWidth(col->ColId, value);
}

QVariant TIOManager::CellsVariant(int row, int col) { return FIO->GetCell(row, col); }

void TIOManager::SetCellsVariant(int row, int col, const QVariant& value) {
  switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
      FIO->SetCellInteger(row, col, value.toInt());
      break;
    case QMetaType::Float:
    case QMetaType::Double:
      FIO->SetCellDouble(row, col, value.toDouble());
      break;
    case QMetaType::Bool:
      FIO->SetCellInteger(row, col, value.toBool() ? 1 : 0);
      break;
    default:
      FIO->SetCell(row, col, value.toString());
  }
}

}  // namespace qn
