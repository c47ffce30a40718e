// The companies archive window, modal on a caller's record or modeless.
#include <memory>

#include "common/forms/modal_script.h"
#include "common/text/format_settings.h"
#include "toolbench.h"
#include "utilities/companies/company_forms.h"
#include "utilities/library_entry.h"
#include "utilities/owner_window_way.h"

// The companies window is started with the runtime's owner; the lazy set-up runs as well, so
// that its texts follow the interface-text list. Its dates are always shown day first with "/".
namespace {
void UseCompanyDateFormat() {
  qn::TFormatSettings& settings = qn::FormatSettings();
  settings.DateSeparator = QLatin1Char('/');
  settings.ShortDateFormat = QStringLiteral("dd/mm/yyyy");
}
}  // namespace

QN_EXPORT int32_t GestioneDitte(uintptr_t ownerWindow, int32_t* recNo, int32_t tipoArchivio) {
  return qn::RunOwnedExport(qn::TOwnerWay::PushRuntimeStart, ownerWindow, qn::TShowsWindows::Yes, int32_t(0), [&] {
    qn::InitDll();
    UseCompanyDateFormat();
    if (!qn::ModalDialogAnswerable()) return int32_t(0);
    std::unique_ptr<qn::TFormDitte> form(qn::NewForm<qn::TFormDitte>(nullptr, true));
    form->ResultBuffer = recNo ? *recNo : 0;
    form->SetArchivio(tipoArchivio);
    if (qn::ExecModal(*form) != QDialog::Accepted) return int32_t(0);
    if (recNo) *recNo = form->ResultBuffer;
    return int32_t(1);
  });
}

QN_EXPORT uintptr_t ShowGestioneDitte(uintptr_t ownerWindow, int32_t tipoArchivio) {
  return qn::RunOwnedExport(qn::TOwnerWay::RuntimeStart, ownerWindow, qn::TShowsWindows::Yes, uintptr_t(0), [&] {
    qn::InitDll();
    UseCompanyDateFormat();
    auto* form = qn::NewForm<qn::TFormDitte>(nullptr, false);
    form->SetArchivio(tipoArchivio);
    form->show();
    return uintptr_t(form->Handle());
  });
}

QN_EXPORT int32_t QnDatiDitta(uintptr_t ownerWindow, const tb_char16* projectFileName) {
  return qn::RunOwnedExport(qn::TOwnerWay::PushPop, ownerWindow, qn::TShowsWindows::Yes, int32_t(0), [&] {
    qn::InitDll();
    const QString project = projectFileName ? QString::fromUtf16(projectFileName) : QString();
    qn::RDatiDitta record;
    if (!qn::EditDatiDitta(record, true, project.isEmpty())) return int32_t(0);
    return int32_t(qn::SaveFirm(record, project) ? 1 : 0);
  });
}
