// The exports of the tables the CAD host places in drawings: the setup dialog, kept between
// calls, and the data filter. Nothing crosses them as an exception.
#include "common/forms/gui_host.h"
#include "components/entry/export_startup.h"
#include "components/entry/kept_forms.h"
#include "components/tables/form_setup_tabella.h"
#include "components/tables/table_filter.h"
#include "partkit.h"

#include <memory>

using namespace qn::partkit;

namespace {

void FreeSetupForm(void* form) { delete static_cast<TFormSetupTabella*>(form); }

int SetupTabella(partkit_hwnd owner, RTableOptions* options) {
  InitExportCall();
  TOwnerWindowRestorer restorer(owner);
  if (!options) {
    FreeKeptForm(TKeptFormSlot::TableSetup);
    return 1;
  }
  auto* form = KeptFormAs<TFormSetupTabella>(TKeptFormSlot::TableSetup);
  if (!form && options->Rendering && !qn::EnsureGuiHost(qn::TGuiNeed::Windows)) {
    // Applying the stored settings needs no window.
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
  return form->exec();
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
  return form->exec() == QDialog::Accepted ? 1 : 0;
}

}  // namespace

QN_EXPORT int32_t QnSetupTabella(partkit_hwnd owner, RTableOptions* options) {
  try {
    return SetupTabella(owner, options);
  } catch (...) {
    return srCancel;
  }
}

QN_EXPORT int32_t QnFiltraTabella(partkit_hwnd owner, RTableOptions* options) {
  try {
    return FiltraTabella(owner, options);
  } catch (...) {
    return 0;
  }
}
