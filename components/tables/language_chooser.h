// The modeless "Lingua attiva" window: the languages of a drawing translated in multilayer
// mode; a click tells the CAD to show that language.
#pragma once

#include "common/forms/qn_dlg_form.h"
#include "partkit.h"

class QListWidget;

namespace qn::partkit {

class TFormCambiaLingua : public TQnDlgForm {
 public:
  explicit TFormCambiaLingua(QWidget* owner = nullptr);
  ~TFormCambiaLingua() override;

  // Remembers the record and fills the list from it: every language whose layer status is
  // not 2, the one of status 1 selected. The record is not read again.
  void SetDialog(PTradParams TradParams);
  QListWidget* ListLingue() const { return listLingue_; }
  // Sends "_SELLINGUA <position>" for the selected entry; nothing without one.
  void SelectLanguage();

 private:
  PTradParams FTradParams = nullptr;  // the host's record of the last SetDialog
  QListWidget* listLingue_;
};

// QnSelezionaLingua: 0 for a nil record; else the module's one window (created when there
// is none) is refilled and shown without waiting, and 1 is returned.
int32_t SelezionaLingua(win::HWND owner, PTradParams params);

}  // namespace qn::partkit
