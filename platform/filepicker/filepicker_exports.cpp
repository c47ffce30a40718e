// The common-dialogs module on Qt's file dialogs. The dialogs are Qt's own widgets (never a
// desktop portal), so they behave the same with and without a display, and tests can drive
// them. Every text written back is cut to its fixed buffer.
#include "common/forms/modal_script.h"
#include "filepicker.h"

#include "platform/win/text_buffer.h"
#include "platform/win/window.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStringList>
#include <QThread>

#include <algorithm>


namespace {

bool HaveApplication() {
  return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr &&
         QThread::currentThread() == QCoreApplication::instance()->thread();
}

// "Disegni|*.dwg|Tutti|*.*" -> "Disegni (*.dwg)", "Tutti (*.*)"; a pattern's ";" separates.
QStringList NameFilters(const QString& filter) {
  QStringList result;
  const QStringList parts = filter.split(QLatin1Char('|'));
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QString patterns = parts[i + 1];
    patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
    // A description that shows its pattern already ("File PDF (*.pdf)") keeps it once.
    result << (parts[i].contains(patterns) ? parts[i] : QStringLiteral("%1 (%2)").arg(parts[i], patterns));
  }
  return result;
}

enum class Kind { Open, Save, New };

int32_t RunFileDialog(TQnDialogRequest* request, Kind kind) {
  if (!request || !HaveApplication()) return 0;
  QFileDialog dialog(win::WidgetForWindow(static_cast<win::HWND>(request->Owner), true));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(kind == Kind::Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  const bool multiple = kind == Kind::Open && request->MultiSelect == 1;
  dialog.setFileMode(multiple ? QFileDialog::ExistingFiles
                              : kind == Kind::Open ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
  const QStringList filters = NameFilters(win::TextFromBuffer(request->Filter, QN_DIALOG_TEXT));
  if (!filters.isEmpty()) {
    dialog.setNameFilters(filters);
    const int index = request->FilterIndex;
    if (index >= 1 && index <= filters.size()) dialog.selectNameFilter(filters[index - 1]);
  }
  const QString initialDir = win::TextFromBuffer(request->InitialDir, QN_DIALOG_TEXT);
  if (!initialDir.isEmpty()) dialog.setDirectory(initialDir);
  const QString defaultExt = win::TextFromBuffer(request->DefaultExt, QN_DIALOG_TEXT);
  if (!defaultExt.isEmpty()) dialog.setDefaultSuffix(defaultExt);
  const QString fileName = win::TextFromBuffer(request->FileName, QN_DIALOG_TEXT);
  if (!fileName.isEmpty()) dialog.selectFile(QFileInfo(fileName).fileName());

  if (qn::ExecModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return 0;
  // A path cut to the field would name another file: refused as cancelled.
  const QString chosen = QDir::toNativeSeparators(dialog.selectedFiles().first());
  if (chosen.size() >= QN_DIALOG_TEXT) return 0;
  win::CopyTextToBuffer(request->FileName, QN_DIALOG_TEXT, chosen);
  if (multiple) {
    // Each path ended by a zero, the list by a second one.
    QString list;
    for (const QString& file : dialog.selectedFiles()) list += QDir::toNativeSeparators(file) + QChar(0);
    list += QChar(0);
    auto* files = new char16_t[static_cast<size_t>(list.size())];
    std::copy(list.utf16(), list.utf16() + list.size(), files);
    request->Files = files;
  }
  const qsizetype chosenFilter = filters.indexOf(dialog.selectedNameFilter());
  if (chosenFilter >= 0) request->FilterIndex = static_cast<int32_t>(chosenFilter + 1);
  return 1;
}

}  // namespace

QN_EXPORT int32_t QnOpenDialog(TQnDialogRequest* request) { return RunFileDialog(request, Kind::Open); }
QN_EXPORT int32_t QnSaveDialog(TQnDialogRequest* request) { return RunFileDialog(request, Kind::Save); }
QN_EXPORT int32_t QnNewDialog(TQnDialogRequest* request) { return RunFileDialog(request, Kind::New); }

QN_EXPORT int32_t QnSaveDialogPDF(TQnDialogRequest* request) {
  if (!request) return 0;
  if (request->Filter[0] == 0) win::CopyTextToBuffer(request->Filter, QN_DIALOG_TEXT, QStringLiteral("File PDF (*.pdf)|*.pdf"));
  if (request->DefaultExt[0] == 0) win::CopyTextToBuffer(request->DefaultExt, QN_DIALOG_TEXT, QStringLiteral("pdf"));
  return RunFileDialog(request, Kind::Save);
}

QN_EXPORT void QnOpenDialogStructFree(TQnDialogRequest* request) {
  if (!request || !request->Files) return;
  delete[] request->Files;
  request->Files = nullptr;
}

QN_EXPORT int32_t QnSelectFolder(uint64_t owner, char16_t* folder, int32_t flags, const char16_t* title) {
  if (!folder || !HaveApplication()) return 0;
  QFileDialog dialog(win::WidgetForWindow(static_cast<win::HWND>(owner), true));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setOption(QFileDialog::ShowDirsOnly);
  dialog.setFileMode(QFileDialog::Directory);
  if (title) dialog.setWindowTitle(QString::fromUtf16(title));
  const QString start = win::TextFromBuffer(folder, QN_FOLDER_TEXT);
  if (!start.isEmpty()) dialog.setDirectory(start);
  if (qn::ExecModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return 0;
  win::CopyTextToBuffer(folder, QN_FOLDER_TEXT, dialog.selectedFiles().first());
  return 1;
}
