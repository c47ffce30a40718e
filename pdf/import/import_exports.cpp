// The import of PDF pages: the file, then the dialog; the answers go to the caller's buffer.
#include "pagepress.h"

#include "common/forms/gui_host.h"
#include "common/forms/qn_dlg_form.h"
#include "common/modules/common_dialogs.h"
#include "common/messages/resource_text.h"
#include "common/modules/debug_module.h"
#include "common/qn_error.h"
#include "common/startup/runtime_init.h"
#include "pdf/import/form_import_pdf.h"

QN_EXPORT int32_t QnImportPdf(uint64_t owner, void* buffer) {
  qn::InitRuntime(static_cast<win::HWND>(owner));
  // Without the caller's buffer the answers would be lost: nothing is asked.
  if (!buffer || !qn::EnsureGuiHost(qn::TGuiNeed::ModalDialog)) return 0;
  QString fileName;
  if (!qn::OpenFileDialog(static_cast<win::HWND>(owner), qn::ResourceText("File PDF (*.pdf)|*.pdf"),
                          QStringLiteral("pdf"), fileName, false))
    return 0;
  try {
    return pdf::RunImportPdfDialog(buffer, fileName) ? 1 : 0;
  } catch (qn::EQnError&) {
    qn::ReportUnhandledError();
    return 0;
  }
}
