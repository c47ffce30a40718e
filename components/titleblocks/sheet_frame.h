// The sheet-frame parameters dialog "Parametri squadratura" (TFormSquadratura): it works on
// the host's parameter chain and ends with what the host does next (accept, preview, pick
// in the drawing, or save the frame as a block); and the preview's stand-by window.
#pragma once

#include "common/forms/qn_dlg_form.h"

#include <QString>

class QCheckBox;
class QComboBox;
class QPushButton;
struct TAttr;

namespace qn {
class TCEdit;
}

namespace qn::partkit {

// The dialog's results besides OK (1) and cancel (2).
enum TSquadraturaResult {
  srOk = 1,
  srCancel = 2,
  srPreviewZones = 5,
  srPreviewSheet = 6,
  srPickSheetWidth = 8,
  srPickSheetHeight = 9,
  srPickSheetSize = 10,
  srPickColumnWidth = 11,
  srPickRowHeight = 12,
  srPickThickness = 13,
  srPickZoneSize = 14,
  srPickStart = 15,
  srBlockSaved = 16,
  srBlockSavedDefault = 17,
  srPreviewClosed = 18,
};

class TFormSquadratura : public TQnDlgForm {
 public:
  explicit TFormSquadratura(QWidget* owner = nullptr);

  TAttr* Dati = nullptr;    // the chain of the current call, the host's
  QString FileNameBlocco;   // the frame block's name, after saving its path without ".dwg"

  // Fills the controls from the chain (a missing tag reads 0; a format that is no integer
  // selects format 2) and enables them for the format.
  void SetDialog(TAttr* params);
  // The nine values back into the chain (only the tags it has).
  void SetParams();
  // Enables what the selected format uses.
  void SetData();
  // The section FileNameBlocco of <DefDir>/Squad.ini, written to disk.
  void SaveSquadIni();
  // "Crea blocco": asks the name, and before overwriting; closes with 16 or 17.
  void CreaBlocco();

  QComboBox* ComboBoxPosizioni;
  TCEdit *CEditLarghezzaColonne, *CEditAltezzaRighe, *CEditSquadraturaX, *CEditSquadraturaY,
      *CEditLarghezzaFoglio, *CEditAltezzaFoglio, *CEditSpessoreSquadratura;
  QCheckBox* CheckBoxNumerazione;
  QPushButton *PickLarghezzaColonne, *PickAltezzaRighe, *PickZona, *PickInizio, *PickLarghezzaFoglio,
      *PickAltezzaFoglio, *PickFoglio, *PickSpessore;
  QPushButton *ButtonAnteprimaZone, *ButtonAnteprimaFoglio, *ButtonCreaBlocco, *ButtonOk, *ButtonAnnulla, *ButtonHelp;

 private:
  // Writes the values back and closes with `result`.
  void CloseWith(int result);
};

// TFormAnteprima: stands on screen while the host shows a preview; 18 from its button.
class TFormAnteprima : public TQnDlgForm {
 public:
  explicit TFormAnteprima(QWidget* owner = nullptr);
  QPushButton* ButtonChiudi;
};

// QnSquadratura: mode 0 or less with a chain runs the kept dialog (made on the first call),
// without one frees it; mode above 0 runs the preview window. `blockName` receives the
// saved block's path (PARTKIT_BLOCKNAME_CHARS units with the terminator) for 16 and 17.
int RunSquadratura(quintptr owner, TAttr* params, int mode, char16_t* blockName);

}  // namespace qn::partkit
