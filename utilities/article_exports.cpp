// The article card kept beside the drawing, and the normalised manufacturer code.
#include "common/modules/common_dialogs.h"
#include "common/modules/debug_module.h"
#include "tables/project/db_fields.h"
#include "toolbench.h"
#include "utilities/article_card/form_articolo.h"
#include "utilities/library_entry.h"
#include "utilities/owner_window_way.h"

#include <memory>

namespace {

// The card: one per library, from its first showing to QnChi6 with show 0 or the unload;
// CloseDll leaves it alone.
std::unique_ptr<qn::TFormArticolo> g_articleCard;

}  // namespace

QN_EXPORT void QnCheckCOD_COS(tb_char16* code) {
  try {
    if (!code) return;
    qn::CopyToBuffer(code, TB_TEXT_BUFFER_CHARS, qn::NormalizeCodCos(qn::BufferText(code, TB_TEXT_BUFFER_CHARS)));
  } catch (...) {
    qn::ReportUnhandledError();
  }
}

QN_EXPORT int32_t QnChi6(uintptr_t ownerWindow, TAttr* attributes, int32_t show) {
  if (!show) {
    try {
      g_articleCard.reset();
    } catch (...) {
      qn::ReportUnhandledError();
    }
    return 1;
  }
  return qn::RunOwnedExport(qn::TOwnerWay::Set, ownerWindow, qn::TShowsWindows::Yes, int32_t(1), [&] {
    if (!g_articleCard) {
      qn::InitDll();
      g_articleCard.reset(qn::NewForm<qn::TFormArticolo>());
    }
    // Shown every time: a card the user closed is only hidden and comes back with new codes.
    g_articleCard->show();
    g_articleCard->CadWindow = win::HWND(ownerWindow);
    g_articleCard->Setup(attributes);
    return int32_t(1);
  });
}
