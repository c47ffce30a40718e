// The options of the quantity extraction for the quantity-survey program, kept in the
// registry where the host's extraction command and the drawing engine read them.
#pragma once

#include "common/forms/qn_dlg_form.h"
#include "platform/win/window.h"

#include <QString>

class QCheckBox;
class QPushButton;
class QRadioButton;

namespace qn::partkit {

// HKEY_CURRENT_USER key of the extraction options.
extern const QString kExcOptionsKey;

class TFormExcOptions : public TQnDlgForm {
 public:
  explicit TFormExcOptions(QWidget* owner = nullptr);

  // Every option from its control into the registry, disabled controls included.
  void SaveOptions();

  QRadioButton *RadioDisegnoCorrente, *RadioTuttiDisegni;
  QCheckBox *CheckSchemi, *CheckSigla, *CheckRaggruppa, *CheckLinee;
  QRadioButton *RadioLineeEtichette, *RadioLineeUtenzeSePresenti, *RadioLineeUtenze;
  QCheckBox *CheckTerminali, *CheckUpeLayer, *CheckZonaUbic, *CheckCodici, *CheckDescUbic;
  QCheckBox *CheckAvviaPralix, *CheckNoOverwrite;
  QPushButton *ButtonOk, *ButtonAnnulla, *ButtonHelp;

 private:
  void LoadOptions();
  void UpdateEnabling();
  void LineModeChosen();
};

// The export's work: "Comando non disponibile." and 0 under the Brazilian interface, else the
// dialog for `owner`, 1 when confirmed with OK.
int RunExcOptions(win::HWND owner);

}  // namespace qn::partkit
