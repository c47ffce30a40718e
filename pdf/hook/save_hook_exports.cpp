// The save-hook exports over the module's PDF printer-driver hook, and the module's load
// and unload: the hook is made at load and freed before the virtual printer is let go.
#include "common/forms/modal_script.h"
#include "pagepress.h"

#include "common/forms/gui_host.h"
#include "common/messages/app_message_box.h"
#include "common/messages/resource_text.h"
#include "common/modules/module_lifetime.h"
#include "common/pdf/pdf_hook.h"
#include "platform/win/text_buffer.h"

#include <QApplication>
#include <QFileDialog>

#include <xmmintrin.h>

namespace {

QString Text(const char16_t* text) { return text ? QString::fromUtf16(text) : QString(); }

// The module's own save dialog: 1 with the chosen path in the buffer, else 0.
int32_t OwnSaveDialog(char16_t* fileName) {
  if (!fileName || !qn::EnsureGuiHost(qn::TGuiNeed::ModalDialog)) return 0;
  QFileDialog dialog;
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setWindowTitle(qn::ResourceText("Seleziona il file da salvare"));
  dialog.setNameFilter(QStringLiteral("File pdf (*.pdf)"));
  dialog.setDefaultSuffix(QStringLiteral("pdf"));
  const QString proposed = win::TextFromBuffer(fileName, PP_FILE_NAME_CHARS);
  if (!proposed.isEmpty()) dialog.selectFile(proposed);
  if (qn::ExecModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return 0;
  const QString chosen = dialog.selectedFiles().first();
  // A path the caller's buffer cannot hold whole is refused, never cut into another name.
  if (chosen.size() > PP_FILE_NAME_CHARS - 1) {
    qn::AppMessageBox(QStringLiteral("Il percorso \"%1\" è troppo lungo.").arg(chosen), win::MB_ICONWARNING);
    return 0;
  }
  win::CopyTextToBuffer(fileName, PP_FILE_NAME_CHARS, chosen);
  return 1;
}

struct ModuleLifetime {
  ModuleLifetime() {
    qn::ModuleLoaded();
    qn::PdfHook();
    // Floating-point exceptions of the loading thread are masked, as the driver expects.
    _mm_setcsr(0x1F80);
    // The debug switch is read where a line is logged: the registry is not ready while the
    // module's statics are still being made.
  }
  ~ModuleLifetime() {
    qn::FreePdfHook();
    NovaOp(4, nullptr);
    qn::ModuleUnloading();
  }
  ModuleLifetime(const ModuleLifetime&) = delete;
  ModuleLifetime& operator=(const ModuleLifetime&) = delete;
};

const ModuleLifetime g_lifetime;

}  // namespace

QN_EXPORT int32_t QnPdfInit(void) {
  qn::TPdfHook& hook = qn::PdfHook();
  if (!hook.Init()) return 0;
  hook.CheckBroadcast();
  return 1;
}

QN_EXPORT int32_t QnPdfSaveAs(char16_t* fileName, TPdfAskFileName askFileName) {
  const int32_t asked = askFileName ? askFileName(fileName) : OwnSaveDialog(fileName);
  qn::TPdfHook& hook = qn::PdfHook();
  if (!hook.Init()) return 0;
  if (asked != 0 && fileName) {
    hook.SetDefaultFileName(win::TextFromBuffer(fileName, PP_FILE_NAME_CHARS));
    hook.CheckBroadcast();
    hook.SetDefault();
  }
  return asked;
}

QN_EXPORT int32_t QnPdfSetNotify(TPdfNotifyEvent callback, void* userData, int32_t flags) {
  qn::TPdfHook& hook = qn::PdfHook();
  if (flags & PP_NOTIFY_SET_CALLBACK) hook.SetOnPdfNotify(callback);
  if (flags & PP_NOTIFY_SET_USERDATA) hook.SetUserData(userData);
  return 1;
}

QN_EXPORT int32_t QnPdfSetFileName(const char16_t* fileName) {
  qn::TPdfHook& hook = qn::PdfHook();
  if (hook.Init()) {
    hook.SetDefaultFileName(Text(fileName));
    hook.CheckBroadcast();
    hook.SetDefault();
  }
  return 0;
}

// Forwarded as they come; before the driver's entries are bound there is nothing to call.
QN_EXPORT intptr_t QnPdfSetBookmark(intptr_t a, intptr_t b, intptr_t c, intptr_t d) {
  auto entry = qn::PdfHook().PdfProcs().SetBookmark;
  return entry ? entry(a, b, c, d) : 0;
}

QN_EXPORT intptr_t QnPdfSetHyperLink(intptr_t a, intptr_t b, intptr_t c, intptr_t d) {
  auto entry = qn::PdfHook().PdfProcs().SetHyperLink;
  return entry ? entry(a, b, c, d) : 0;
}

QN_EXPORT int32_t QnConcatenateFiles(const char16_t* first, const char16_t* second, const char16_t* output) {
  return qn::PdfHook().PdfConcatenateFiles(Text(first), Text(second), Text(output)) ? -1 : 0;
}
