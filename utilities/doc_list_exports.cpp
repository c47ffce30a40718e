// QnStampaElencoDocumenti: the document list of the components the connector hands over.
#include "toolbench.h"

#include "common/messages/app_message_box.h"
#include "common/forms/control_props.h"
#include "common/forms/modal_script.h"
#include "utilities/doclist/form_elenco_documenti.h"
#include "utilities/library_entry.h"
#include "utilities/owner_window_way.h"

QN_EXPORT int32_t QnStampaElencoDocumenti(uintptr_t ownerWindow, TAttr* attributes, const tb_char16* schemaFileName,
                                          int32_t languageId) {
  // Started with the runtime's owner; the lazy set-up runs as well, for the interface texts.
  return qn::RunOwnedExport(qn::TOwnerWay::PushRuntimeStart, ownerWindow, qn::TShowsWindows::Yes, int32_t(0),
                            [&]() -> int32_t {
    qn::InitDll();
    const QString schema = schemaFileName ? QString::fromUtf16(schemaFileName) : QString();
    // A table that does not open ends the call (0) with no message of its own.
    auto form = std::make_unique<qn::TFormElencoDocumenti>();
    if (!form->Init(attributes, schema, languageId)) {
      qn::AppMessageBox(QStringLiteral("Non è stato individuato alcun documento allegato."), win::MB_OK | win::MB_ICONWARNING);
      return 0;
    }
    if (!qn::ModalDialogAnswerable()) return 0;
    // "Chiudi" is the form's cancel result.
    return qn::ExecModal(*form) == QDialog::Accepted ? qn::mrOk : qn::mrCancel;
  });
}
