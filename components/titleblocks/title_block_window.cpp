// The attribute window's life: made by the first show, saved by every close, and saved
// before it is freed when the library is closed down with the window still open.
#include "components/titleblocks/title_block_window.h"

#include "common/forms/gui_host.h"
#include "common/messages/app_message_box.h"
#include "components/entry/export_startup.h"
#include "components/entry/kept_forms.h"
#include "components/titleblocks/title_block_forms.h"

namespace qn::partkit {

namespace {

void ShowError(const std::exception& error) {
  AppMessageBox(QString::fromUtf8(error.what()), win::MB_OK | win::MB_ICONERROR);
}

// The close-down's procedure: the edits are not lost with the window.
void SaveAndFree(void* form) {
  auto* window = static_cast<TFormDatiCartiglio*>(form);
  try {
    window->FrameDatiCartiglio()->Grid().SalvaFileDef();
  } catch (const std::exception& error) {
    ShowError(error);
  }
  delete window;
}

}  // namespace

TFormDatiCartiglio* TitleBlockWindow() { return KeptFormAs<TFormDatiCartiglio>(TKeptFormSlot::TitleBlockFrame); }

void RunTitleBlockWindowOp(quintptr owner, const QString& cartName, int op) {
  TFormDatiCartiglio* window = TitleBlockWindow();
  try {
    switch (op) {
      case 1:
        if (window) {
          window->show();
          window->raise();
          return;
        }
        if (!EnsureGuiHost(TGuiNeed::Windows)) return;
        InitExportCall();
        StoreOwnerWindow(owner);
        window = NewForm<TFormDatiCartiglio>();
        KeepForm(TKeptFormSlot::TitleBlockFrame, window, [](void* form) { SaveAndFree(form); });
        window->FrameDatiCartiglio()->ImpostaGriglia(true);
        window->FrameDatiCartiglio()->CompilaCartiglio(cartName);
        window->show();
        return;
      case 2:
        if (window) window->FrameDatiCartiglio()->Grid().SalvaFileDef();
        return;
      case 3:
        if (!window) return;
        window->FrameDatiCartiglio()->Grid().DuziduraStatoAttributo(cartName);
        window->FrameDatiCartiglio()->Refresh();
        return;
      case 4:
        if (window) window->close();
        return;
      default:
        return;
    }
  } catch (const std::exception& error) {
    ShowError(error);
    // A window whose title block could not be loaded holds nothing to save.
    if (op == 1 && window && !IsSafeTitleBlockName(window->FrameDatiCartiglio()->Grid().CartName)) {
      ForgetKeptForm(TKeptFormSlot::TitleBlockFrame, window);
      delete window;
    }
  }
}

void UpdateTitleBlockAttributes(quintptr owner, const TAttr* attr) {
  InitExportCall();
  StoreOwnerWindow(owner);
  TFormDatiCartiglio* window = TitleBlockWindow();
  if (!window) return;
  window->FrameDatiCartiglio()->Grid().DuziduraListaAttributi(attr);
  window->FrameDatiCartiglio()->Refresh();
}

}  // namespace qn::partkit
