// The common-dialogs bridge of the viewer.
#include "viewer/dialogs/qn_dlg.h"

#include "common/forms/modal_script.h"
#include "common/modules/common_dialogs.h"
#include "common/modules/module_loader.h"
#include "platform/win/library_loader.h"
#include "platform/win/text_buffer.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QStringList>
#include <QThread>

namespace plotview {
namespace {

// The module, once it loaded; kept until the process ends.
win::HMODULE g_filepicker = nullptr;

win::HMODULE Filepicker() {
  if (g_filepicker) return g_filepicker;
  const QString fileName = win::LibraryFileName(QString::fromLatin1(qn::FILEPICKER_MODULE));
  if (win::HMODULE present = win::GetModuleHandle(fileName))
    g_filepicker = win::LoadLibrary(win::GetModuleFileName(present));
  if (!g_filepicker) g_filepicker = win::LoadLibrary(qn::ModuleLibraryFolder() + QLatin1Char('/') + fileName);
  return g_filepicker;
}

// "description|pattern|..." as Qt's "description (pattern)" filters.
QStringList NameFilters(const QString& filter) {
  QStringList result;
  const QStringList parts = filter.split(QLatin1Char('|'));
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    const QString pattern = QString(parts[i + 1]).replace(QLatin1Char(';'), QLatin1Char(' '));
    result << (parts[i].contains(pattern) ? parts[i] : parts[i] + QStringLiteral(" (") + pattern + QLatin1Char(')'));
  }
  return result;
}

int32_t StandardDialog(TQnDialogRequest& request, bool save) {
  if (!qobject_cast<QApplication*>(QCoreApplication::instance()) ||
      QThread::currentThread() != QCoreApplication::instance()->thread())
    return 0;  // no dialog can be shown here: as cancelled
  QFileDialog dialog(QApplication::activeWindow());
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  const QStringList filters = NameFilters(win::TextFromBuffer(request.Filter, QN_DIALOG_TEXT));
  if (!filters.isEmpty()) {
    dialog.setNameFilters(filters);
    if (request.FilterIndex >= 1 && request.FilterIndex <= filters.size())
      dialog.selectNameFilter(filters[request.FilterIndex - 1]);
  }
  const QString folder = win::TextFromBuffer(request.InitialDir, QN_DIALOG_TEXT);
  if (!folder.isEmpty()) dialog.setDirectory(folder);
  const QString defaultExt = win::TextFromBuffer(request.DefaultExt, QN_DIALOG_TEXT);
  if (!defaultExt.isEmpty()) dialog.setDefaultSuffix(defaultExt);
  const QString name = win::TextFromBuffer(request.FileName, QN_DIALOG_TEXT);
  if (!name.isEmpty()) dialog.selectFile(name);
  if (qn::ExecModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return 0;
  const QString chosen = QDir::toNativeSeparators(dialog.selectedFiles().first());
  // A path cut to the field would name another file: refused as cancelled.
  if (chosen.size() >= QN_DIALOG_TEXT) return 0;
  win::CopyTextToBuffer(request.FileName, QN_DIALOG_TEXT, chosen);
  return 1;
}

int32_t RunDialog(TQnDialogRequest& request, const char* entry, bool save) {
  if (win::HMODULE module = Filepicker()) {
    auto proc = reinterpret_cast<QnDialogProc>(win::GetProcAddress(module, entry));
    return proc ? proc(&request) : 0;
  }
  return StandardDialog(request, save);
}

}  // namespace

bool CommonDialogsMissing() { return Filepicker() == nullptr; }

int32_t ExecOpenDialog(TQnDialogRequest& request) { return RunDialog(request, "QnOpenDialog", false); }
int32_t ExecSaveDialog(TQnDialogRequest& request) { return RunDialog(request, "QnSaveDialog", true); }
int32_t ExecSaveDialogPDF(TQnDialogRequest& request) { return RunDialog(request, "QnSaveDialogPDF", true); }

}  // namespace plotview
