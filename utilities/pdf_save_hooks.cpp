#include "utilities/pdf_save_hooks.h"

#include "common/files/path_routines.h"
#include "common/files/program_routines.h"
#include "common/messages/app_message_box.h"
#include "common/messages/resource_text.h"
#include "common/modules/common_dialogs.h"
#include "common/modules/module_loader.h"
#include "reports/engine/report_pdf_settings.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QWidget>

#include <cstring>

namespace qn {

namespace {

constexpr char kPagepress[] = "Pagepress122.dll";

// The owner of the dialog: the window holding the keyboard focus.
uint64_t FocusWindow() {
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return 0;
  QWidget* focus = QApplication::focusWidget();
  return focus ? uint64_t(focus->window()->winId()) : 0;
}

// The last file a report was printed into through the PDF printer's dialog; made before the
// hooks, so emptied by them while it lives.
QString g_lastPdfFile;

struct ReportPdfHooks {
  ReportPdfHooks() {
    reports::TReportPdfSettings& pdf = reports::ReportPdfSettings();
    pdf.PrinterName = QStringLiteral("Norvane PDF Writer 6.0");
    pdf.InitHook = [] { return int(PdfInit()); };
    pdf.SaveAsHook = ReportPdfSaveAs;
    pdf.AfterPrintHook = ReportPdfDone;
    // No form-scaling hook: the engine's preview is a Qt window, scaled for the screen by Qt.
  }
  ~ReportPdfHooks() { g_lastPdfFile.clear(); }
  ReportPdfHooks(const ReportPdfHooks&) = delete;
  ReportPdfHooks& operator=(const ReportPdfHooks&) = delete;
};
const ReportPdfHooks g_reportPdfHooks;

}  // namespace

int32_t PdfInit() {
  auto proc = GetLibProc<decltype(&QnPdfInit)>(QString::fromLatin1(kPagepress), "QnPdfInit");
  return proc ? proc() : 0;
}
int32_t PdfSaveAs(char16_t* fileName, TPdfAskFileName ask) {
  auto proc = GetLibProc<decltype(&QnPdfSaveAs)>(QString::fromLatin1(kPagepress), "QnPdfSaveAs");
  return proc ? proc(fileName, ask) : 0;
}
int32_t PdfSetFileName(const char16_t* fileName) {
  auto proc = GetLibProc<decltype(&QnPdfSetFileName)>(QString::fromLatin1(kPagepress), "QnPdfSetFileName");
  return proc ? proc(fileName) : 0;
}
void PdfSetNotify(TPdfNotifyEvent callback, void* userData, int32_t flags) {
  auto proc = GetLibProc<decltype(&QnPdfSetNotify)>(QString::fromLatin1(kPagepress), "QnPdfSetNotify");
  if (proc) proc(callback, userData, flags);
}

int32_t SaveDialogPdf(char16_t* name) {
  TQnDialogRequest request;
  std::memset(&request, 0, sizeof request);
  request.Owner = FocusWindow();
  CopyToBuffer(request.FileName, QN_DIALOG_TEXT, BufferText(name, PP_FILE_NAME_CHARS));
  CopyToBuffer(request.InitialDir, QN_DIALOG_TEXT, QDir::toNativeSeparators(QDir::currentPath()));
  CopyToBuffer(request.Filter, QN_DIALOG_TEXT, ResourceText("File PDF") + QStringLiteral("|*.pdf"));
  request.FilterIndex = 1;
  CopyToBuffer(request.DefaultExt, QN_DIALOG_TEXT, QStringLiteral("pdf"));
  win::HMODULE module = LoadModule(QString::fromLatin1(FILEPICKER_MODULE));
  auto proc = module ? reinterpret_cast<QnDialogProc>(win::GetProcAddress(module, "QnSaveDialogPDF")) : nullptr;
  if (!proc || proc(&request) == 0) return 0;
  CopyToBuffer(name, PP_FILE_NAME_CHARS, BufferText(request.FileName, QN_DIALOG_TEXT));
  return 1;
}

int ReportPdfSaveAs(QString& name) {
  char16_t buffer[PP_FILE_NAME_CHARS];
  CopyToBuffer(buffer, PP_FILE_NAME_CHARS, ValidFileNameChars(name));
  const int32_t result = PdfSaveAs(buffer, SaveDialogPdf);
  if (result != 0) {
    name = BufferText(buffer, PP_FILE_NAME_CHARS);
    g_lastPdfFile = name;
  }
  return result;
}

int ReportPdfDone(const QString&) {
  const QString file = g_lastPdfFile;
  if (file.isEmpty() || !QFileInfo::exists(file)) return 0;
  constexpr unsigned kYesNoQuestionTaskModal = 8260;
  const QString path = QDir::toNativeSeparators(QFileInfo(file).absoluteFilePath());
  if (AppMessageBox(QStringLiteral("Elaborazione terminata. Aprire il file \"%1\"?").arg(path), kYesNoQuestionTaskModal) ==
      win::IDYES)
    RunDocument(file, 1);
  return 0;
}

}  // namespace qn
