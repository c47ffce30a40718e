// What the table exports run.
#include "components/tables/table_dialog_calls.h"

#include "common/forms/gui_host.h"
#include "common/forms/modal_script.h"
#include "components/entry/export_startup.h"
#include "components/entry/kept_forms.h"
#include "components/tables/form_setup_tabella.h"
#include "components/tables/table_filter.h"

#include <memory>

namespace qn::partkit {

namespace {

void FreeSetupForm(void* form) { delete static_cast<TFormSetupTabella*>(form); }

}  // namespace

int SetupTabella(partkit_hwnd owner, RTableOptions* options) {
  InitExportCall();
  TOwnerWindowRestorer restorer(owner);
  if (!options) {
    FreeKeptForm(TKeptFormSlot::TableSetup);
    return 1;
  }
  auto* form = KeptFormAs<TFormSetupTabella>(TKeptFormSlot::TableSetup);
  if (!form && options->Rendering) {
    // Applying the stored settings needs no window. A dialog made for it would be kept
    // unfilled, and the next call, a light one, would show it without styles or columns.
    TSetupTabella logic;
    logic.Setup(options, false);
    return 1;
  }
  if (!qn::EnsureGuiHost(options->Rendering ? qn::TGuiNeed::Windows : qn::TGuiNeed::ModalDialog))
    return srCancel;
  const bool light = form != nullptr;
  if (!form) {
    form = qn::NewForm<TFormSetupTabella>();
    KeepForm(TKeptFormSlot::TableSetup, form, FreeSetupForm);
  }
  if (!form->Setup(options, light) || options->Rendering) return 1;
  return qn::ExecModal(*form);
}

int FiltraTabella(partkit_hwnd owner, RTableOptions* options) {
  if (!options) return 0;
  InitExportCall();
  TOwnerWindowRestorer restorer(owner);
  if (options->Auto == 2) {
    TTableFilter filter;
    filter.Setup(options);
    return 1;
  }
  if (!qn::EnsureGuiHost(qn::TGuiNeed::ModalDialog)) return 0;
  std::unique_ptr<TFormFiltraTabella> form(qn::NewForm<TFormFiltraTabella>());
  form->Setup(options);
  return qn::ExecModal(*form) == QDialog::Accepted ? 1 : 0;
}


}  // namespace qn::partkit
