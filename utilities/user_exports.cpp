// The login of the user's session and the rights check every module asks before a guarded
// operation.
#include <QDialog>

#include <memory>

#include "common/forms/modal_script.h"
#include "common/forms/owner_window.h"
#include "common/messages/app_message_box.h"
#include "common/modules/module_loader.h"
#include "toolbench.h"
#include "utilities/library_entry.h"
#include "utilities/owner_window_way.h"
#include "utilities/users/login_dialogs.h"

QN_EXPORT int32_t QnPassDialog(uintptr_t ownerWindow) {
  return qn::RunOwnedExport(qn::TOwnerWay::Set, ownerWindow, qn::TShowsWindows::Yes, int32_t(0), [] {
    qn::InitDll();
    // Nobody can answer it: cancelled, as an answered dialog would say.
    if (!qn::ModalDialogAnswerable()) return int32_t(2);
    std::unique_ptr<qn::TFormPass> form(qn::NewForm<qn::TFormPass>());
    return int32_t(qn::ExecModal(*form) == QDialog::Accepted ? 1 : 2);
  });
}

QN_EXPORT int32_t QnCheckAccess(int32_t rights, int32_t showMessage, uintptr_t ownerWindow) {
  return qn::RunOwnedExport(qn::TOwnerWay::Keep, ownerWindow, qn::TShowsWindows::No, int32_t(0), [&] {
    qn::InitDll();
    QString login = qn::ReadLoginBlock();
    if (login.isEmpty()) {
      if (qn::IsLoginRequired()) {
        // Through the export, as any module asks for the login.
        const auto passDialog = qn::GetLibProc<decltype(&QnPassDialog)>(QStringLiteral("Toolbench122.dll"), "QnPassDialog");
        if (passDialog) passDialog(qn::HandleDll());
        login = qn::ReadLoginBlock();
      } else {
        login = QStringLiteral("Administrator|") + QString(32, QLatin1Char('1'));
      }
    }
    const int32_t granted = (uint32_t(rights) & qn::GrantedMask(login)) != 0 ? 1 : 0;
    if (!granted && showMessage)
      qn::AppMessageBox(QStringLiteral("L'utente corrente non possiede i diritti necessari per eseguire tale operazione."),
                        win::MB_OK | win::MB_ICONINFORMATION, win::WindowId(ownerWindow));
    return granted;
  });
}
