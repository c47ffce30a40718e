#include "office/spreadsheet/flex_xls_app.h"

#include "common/forms/owner_window.h"
#include "common/messages/app_message_box.h"
#include "common/modules/common_dialogs.h"
#include "common/text/text_routines.h"

#include <QClipboard>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>

namespace qn {

TFlexXlsApp::TFlexXlsApp()
    : FXlsAdapter(std::make_unique<TXLSAdapter>()), FFlexImp(std::make_unique<TFlexCelImport>(true)) {
  FFlexImp->Adapter = FXlsAdapter.get();
}

TFlexXlsApp::~TFlexXlsApp() {
  try {
    SaveWorkbook();
  } catch (const std::exception&) {
    // A destructor cannot fail; the save has shown its message already.
  }
}

TAlignment TFlexXlsApp::GetCellHAlignment(int row, int col) {
  const uint8_t value = FFlexImp->GetCellHAlignment(row, col);
  return value <= taCenter ? static_cast<TAlignment>(value) : taLeftJustify;
}

bool TFlexXlsApp::Connect() {
  if (!FWorkFileName.isEmpty()) {
    FFileName = FWorkFileName;
  } else {
    QString name = FFileName;
    // ".xlsx", not ".xls": the workbook written is in the newer format, which a name ending
    // ".xls" would misname.
    if (!SaveFileDialog(HandleDll(), QString::fromLatin1(XLS_FILE_FILTER), QStringLiteral(".xlsx"), name)) return false;
    FFileName = name;
  }
  if (FFileName.isEmpty()) return false;
  // The old file stays until the new workbook replaces it at the save.
  FFlexImp->NewFile(1);
  FSaved = false;
  return true;
}

bool TFlexXlsApp::ConnectFileModel(const QString& modelFileName) {
  if (modelFileName.isEmpty() || !QFileInfo(modelFileName).isFile()) return false;
  TQnDialogRequest request{};
  request.Owner = HandleDll();
  CopyToBuffer(request.Filter, QN_DIALOG_TEXT, QString::fromLatin1(XLS_FILE_FILTER));
  request.FilterIndex = 1;
  CopyToBuffer(request.DefaultExt, QN_DIALOG_TEXT, QStringLiteral("xlsx"));
  if (CommonSaveDialog(request) != 1) return false;
  const QString name = AllTrim(BufferText(request.FileName, QN_DIALOG_TEXT));
  if (name.isEmpty()) return false;
  // The model is read from where it is; the chosen name is written at the save, so that a
  // model that cannot be read leaves the chosen file as it was.
  try {
    FFlexImp->OpenFile(modelFileName);
  } catch (const EXlsError&) {
    AppMessageBox(QStringLiteral("Il file \"%1\" è in un formato non riconosciuto.").arg(name), win::MB_ICONERROR);
    return false;
  }
  FFileName = name;
  FSaved = false;
  return true;
}

bool TFlexXlsApp::OpenFile(const QString& fileName) {
  FFileName = fileName;
  try {
    FFlexImp->OpenFile(fileName);
  } catch (const EXlsError&) {
    return false;
  }
  return true;
}

void TFlexXlsApp::SheetName(const QString& value) {
  const int active = FFlexImp->ActiveSheet();
  QString name = value;
  const int count = FFlexImp->GetSheetCount();
  for (int i = 1; i <= count; ++i) {
    FFlexImp->SetActiveSheet(i);
    if (FFlexImp->SheetName() == name) {
      name = value + QLatin1Char('_') + QString::number(active);
      break;
    }
  }
  FFlexImp->SetActiveSheet(active);
  FFlexImp->SetSheetName(name);
}

bool TFlexXlsApp::GetSheets(QStringList& list) {
  list.clear();
  const int count = FFlexImp->GetSheetCount();
  for (int i = 1; i <= count; ++i) list << FFlexImp->GetSheetName(i);
  return !list.isEmpty();
}

void TFlexXlsApp::CopyToClipboard() {
  try {
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) QGuiApplication::clipboard()->clear();
    FFlexImp->AddToClipboard();
  } catch (const std::exception&) {
  }
}

void TFlexXlsApp::AddToClipboard() {
  try {
    FFlexImp->AddToClipboard();
  } catch (const std::exception& e) {
    AppMessageBox(QString::fromStdString(e.what()), win::MB_OK);
  }
}

void TFlexXlsApp::SaveWorkbook() {
  if (FSaved || FGaveUp || FFileName.isEmpty()) return;
  for (;;) {
    try {
      FFlexImp->Save(FFileName);
      FSaved = true;
      return;
    } catch (const EXlsError&) {
      const QString text = QStringLiteral("Impossibile generare il file \"%1\", potrebbe essere bloccato da un altro operatore.").arg(FFileName);
      // Cancel is the default: where nobody can answer, the save gives up instead of
      // retrying for ever; and once given up it is not asked again when the back end goes.
      if (AppMessageBox(text, win::MB_RETRYCANCEL | win::MB_DEFBUTTON2, HandleDll()) != win::IDRETRY) {
        FGaveUp = true;
        return;
      }
    }
  }
}

}  // namespace qn
