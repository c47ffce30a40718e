// The folder picker for the other deliverables.
#include "common/forms/control_routines.h"
#include "common/modules/common_dialogs.h"
#include "toolbench.h"
#include "utilities/owner_window_way.h"

QN_EXPORT int32_t QnSelectDirectory(uintptr_t ownerWindow, const tb_char16* title, tb_char16* folder) {
  if (!folder) return 0;
  // The caller's window owns the dialog only: the library's owner window stays as it is.
  return qn::RunOwnedExport(qn::TOwnerWay::Keep, ownerWindow, qn::TShowsWindows::Yes, int32_t(0), [&] {
    QString chosen = qn::BufferText(folder, TB_PATH_BUFFER_CHARS);
    if (!qn::SelectFolderDialog(win::WindowId(ownerWindow), title ? QString::fromUtf16(title) : QString(), chosen))
      return int32_t(0);
    qn::CopyToBuffer(folder, TB_PATH_BUFFER_CHARS, chosen);
    return int32_t(1);
  });
}
