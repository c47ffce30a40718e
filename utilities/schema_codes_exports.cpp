// The picker of the article codes a project already uses.
#include "common/forms/gui_host.h"
#include "common/modules/debug_module.h"
#include "common/forms/modal_script.h"
#include "common/forms/owner_window.h"
#include "common/startup/runtime_init.h"
#include "tables/project/articles/ui/form_articoli_schema.h"
#include "toolbench.h"

#include <memory>

QN_EXPORT int32_t SelectCodeFromSchema(uintptr_t ownerWindow, void* connector, tb_char16* code) {
  try {
    // Cancelled where no one can choose.
    if (!qn::EnsureGuiHost(qn::TGuiNeed::ModalDialog)) return 0;
    if (!qn::RuntimeStarted()) qn::InitRuntime(0);
    const win::WindowId previous = qn::HandleDll();
    qn::SetHandleDll(static_cast<win::WindowId>(ownerWindow));
    QString result;
    bool ok = false;
    {
      std::unique_ptr<qn::TFormArticoliSchema> form(qn::NewForm<qn::TFormArticoliSchema>());
      form->UpdateList(connector);
      ok = qn::ExecModal(*form) == QDialog::Accepted;
      result = form->Logic().ResultCode;
    }
    qn::SetHandleDll(previous);
    if (!ok) return 0;
    // An article code: at most TB_ARTICLE_CODE_CHARS characters and the zero.
    if (code) {
      const QString cut = result.left(TB_ARTICLE_CODE_CHARS);
      std::copy(cut.utf16(), cut.utf16() + cut.size(), code);
      code[cut.size()] = 0;
    }
    return 1;
  } catch (...) {
    qn::ReportUnhandledError();
    return 0;
  }
}
