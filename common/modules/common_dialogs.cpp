// The common dialogs, help topics and page setup through the sibling modules.
#include "common/forms/gui_host.h"
#include "common/modules/common_dialogs.h"

#include "common/files/path_routines.h"
#include "common/forms/modal_script.h"
#include "common/forms/owner_window.h"
#include "common/modules/module_loader.h"
#include "common/modules/module_owner.h"
#include "common/paths/path_table.h"
#include "platform/win/library_loader.h"
#include "platform/win/text_buffer.h"

#include <QCursor>
#include <QFileDialog>
#include <QGuiApplication>
#include <QWindow>

#include <cstring>

namespace qn {

WaitCursor::WaitCursor() : active_(qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr) {
  if (active_) QGuiApplication::setOverrideCursor(Qt::WaitCursor);
}

WaitCursor::~WaitCursor() {
  if (active_) QGuiApplication::restoreOverrideCursor();
}

namespace {

// The entry of a sibling module through LoadModule (its message when the library is
// missing); a missing entry gives nullptr without a message.
void* ModuleEntry(const char* library, const char* entry) {
  win::HMODULE module = LoadModule(QLatin1String(library));
  return module ? win::GetProcAddress(module, entry) : nullptr;
}

int CallDialogEntry(const char* entry, TQnDialogRequest& request) {
  auto proc = reinterpret_cast<QnDialogProc>(ModuleEntry(FILEPICKER_MODULE, entry));
  return proc ? proc(&request) : 0;
}

// The request as OpenFileDialog and SaveFileDialog fill it.
void FillRequest(TQnDialogRequest& request, win::HWND owner, const QString& filter,
                 const QString& defaultExt, const QString& fileName, const QString& initialDir) {
  std::memset(&request, 0, sizeof request);
  request.Owner = owner;
  CopyToBuffer(request.InitialDir, QN_DIALOG_TEXT, initialDir);
  CopyToBuffer(request.DefaultExt, QN_DIALOG_TEXT, defaultExt);
  CopyToBuffer(request.Filter, QN_DIALOG_TEXT, filter);
  request.FilterIndex = 1;
  SetDialogFilterIndex(request);
  CopyToBuffer(request.FileName, QN_DIALOG_TEXT, fileName);
}

bool RunFileDialog(int (*dialog)(TQnDialogRequest&), TQnDialogRequest& request, QString& fileName) {
  if (!EnsureGuiHost(TGuiNeed::ModalDialog)) return false;
  int answer;
  {
    WaitCursor wait;
    answer = dialog(request);
  }
  if (answer != 1) return false;
  fileName = BufferText(request.FileName, QN_DIALOG_TEXT);
  return true;
}

}  // namespace

void CopyToBuffer(char16_t* buffer, int size, const QString& text) { win::CopyTextToBuffer(buffer, size, text); }

QString BufferText(const char16_t* buffer, int size) { return win::TextFromBuffer(buffer, size); }

int CommonOpenDialog(TQnDialogRequest& request) { return CallDialogEntry("QnOpenDialog", request); }
int CommonSaveDialog(TQnDialogRequest& request) { return CallDialogEntry("QnSaveDialog", request); }
int CommonNewDialog(TQnDialogRequest& request) { return CallDialogEntry("QnNewDialog", request); }

void SetDialogFilterIndex(TQnDialogRequest& request) {
  const QString ext = BufferText(request.DefaultExt, QN_DIALOG_TEXT).toUpper();
  if (ext.isEmpty()) return;
  const QStringList parts = BufferText(request.Filter, QN_DIALOG_TEXT).split(QLatin1Char('|'));
  for (qsizetype i = 1; i < parts.size(); i += 2) {
    if (parts[i].toUpper().contains(ext)) {
      request.FilterIndex = static_cast<int32_t>(i / 2 + 1);
      return;
    }
  }
}

bool OpenFileDialog(win::HWND owner, const QString& filter, const QString& defaultExt,
                    QString& fileName, bool isNew) {
  TQnDialogRequest request;
  const QString initialDir = fileName.isEmpty() ? Paths().ProjectsDir : ParentPath(fileName);
  FillRequest(request, owner, filter, defaultExt, fileName, initialDir);
  return RunFileDialog(isNew ? CommonNewDialog : CommonOpenDialog, request, fileName);
}

bool OpenFileListDialog(win::HWND owner, const QString& filter, const QString& defaultExt, QStringList* files) {
  if (!files) return false;
  TQnDialogRequest request;
  FillRequest(request, owner, filter, defaultExt, QString(), Paths().ProjectsDir);
  request.MultiSelect = 1;
  QString first;
  if (!RunFileDialog(CommonOpenDialog, request, first)) return false;
  files->clear();
  if (request.Files) {
    // Zero-ended paths, a second zero after the last.
    for (const char16_t* p = request.Files; *p; p += std::char_traits<char16_t>::length(p) + 1)
      files->append(QString::fromUtf16(p));
    if (auto release = reinterpret_cast<QnDialogFreeProc>(ModuleEntry(FILEPICKER_MODULE, "QnOpenDialogStructFree")))
      release(&request);
  } else if (!first.isEmpty()) {
    files->append(first);
  }
  return !files->isEmpty();
}

bool SaveFileDialog(win::HWND owner, const QString& filter, const QString& defaultExt,
                    QString& fileName) {
  TQnDialogRequest request;
  FillRequest(request, owner, filter, defaultExt, fileName, Paths().ProjectsDir);
  return RunFileDialog(CommonSaveDialog, request, fileName);
}

bool SelectFolderEx(win::HWND owner, QString& folder, int flags, const QString& title) {
  if (!EnsureGuiHost(TGuiNeed::ModalDialog)) return false;
  // Loaded for this call only, and silently absent. The same folder as every sibling module.
  const QString path = ModuleLibraryFolder() + QLatin1Char('/') + win::LibraryFileName(QLatin1String(FILEPICKER_MODULE));
  win::HMODULE module = win::LoadLibrary(path);
  if (!module) return false;
  bool chosen = false;
  if (auto proc = reinterpret_cast<QnSelectFolderProc>(win::GetProcAddress(module, "QnSelectFolder"))) {
    char16_t buffer[QN_FOLDER_TEXT];
    CopyToBuffer(buffer, QN_FOLDER_TEXT, folder);
    const QString titleText = title;
    chosen = proc(owner, buffer, flags, reinterpret_cast<const char16_t*>(titleText.utf16())) != 0;
    folder = BufferText(buffer, QN_FOLDER_TEXT);
  }
  win::FreeLibrary(module);
  return chosen;
}

int ShowHelpTopic(int topic) {
  using HelpProc = int32_t (*)(uint64_t, int32_t, int32_t);
  auto proc = GetLibProc<HelpProc>(QLatin1String(HELP_MODULE), "QnHelp");
  return proc ? proc(ModuleOwnerWindow(), 0, topic) : 0;
}

int ShowHelpTopicPar(int topic, int parameter) {
  using HelpParProc = int32_t (*)(uint64_t, int32_t, int32_t, int32_t);
  auto proc = GetLibProc<HelpParProc>(QLatin1String(HELP_MODULE), "QnHelpPar");
  return proc ? proc(ModuleOwnerWindow(), 0, topic, parameter) : 0;
}

int CallPageSetup(win::HWND owner, const QString& settings, int parameter, const QString& projectFile) {
  using PageSetupProc = int32_t (*)(uint64_t, int32_t, char16_t*, char16_t*);
  auto proc = reinterpret_cast<PageSetupProc>(ModuleEntry(TOOLBENCH_MODULE, "QnPageSetup"));
  if (!proc) return 0;
  char16_t settingsBuffer[260];
  char16_t projectBuffer[260];
  CopyToBuffer(settingsBuffer, 260, settings);
  CopyToBuffer(projectBuffer, 260, projectFile);
  return proc(owner, parameter, settingsBuffer, projectBuffer);
}

bool ShowSaveDialogRequest(TQnDialogRequest& request) {
  if (ModuleEntry(FILEPICKER_MODULE, "QnSaveDialog")) return CommonSaveDialog(request) == 1;
  if (!EnsureGuiHost(TGuiNeed::ModalDialog)) return false;
  // "description|pattern|..." as the standard dialog's "description (pattern);;..." list.
  const QStringList parts = BufferText(request.Filter, QN_DIALOG_TEXT).split(QLatin1Char('|'));
  QStringList filters;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    const QString pattern = QString(parts[i + 1]).replace(QLatin1Char(';'), QLatin1Char(' '));
    filters << (parts[i].contains(pattern) ? parts[i] : parts[i] + QStringLiteral(" (") + pattern + QLatin1Char(')'));
  }
  QString folder = BufferText(request.InitialDir, QN_DIALOG_TEXT);
  const QString name = BufferText(request.FileName, QN_DIALOG_TEXT);
  QFileDialog dialog(nullptr, QString(), folder.isEmpty() ? name : folder + QLatin1Char('/') + name);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setNameFilters(filters);
  if (request.FilterIndex >= 1 && request.FilterIndex <= filters.size())
    dialog.selectNameFilter(filters[request.FilterIndex - 1]);
  dialog.setDefaultSuffix(BufferText(request.DefaultExt, QN_DIALOG_TEXT));
  dialog.winId();
  if (QWindow* window = QWindowOfHandle(static_cast<win::HWND>(request.Owner)); window && dialog.windowHandle())
    dialog.windowHandle()->setTransientParent(window);
  if (qn::ExecModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
  CopyToBuffer(request.FileName, QN_DIALOG_TEXT, dialog.selectedFiles().first());
  return true;
}

}  // namespace qn
