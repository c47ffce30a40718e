// "Editor documento": the modal window that hosts the document editor module in its panel,
// and the entry through which the template chooser and the page setup edit rich-text
// templates (and the typed documents of the document list) in it.
#pragma once

#include "common/forms/qn_dlg_form.h"
#include "docwriter.h"

class QPushButton;
class QWidget;

namespace qn {

class TFormDocEditor : public TQnDlgForm {
 public:
  TFormDocEditor();
  ~TFormDocEditor() override;
  // Asks the module for an editor in the panel; true when one came up. OK is disabled when
  // read-only.
  bool Init(win::HWND owner, const TEtichetta* etichette, bool readOnly, bool enableControls);
  // An operation of the module on this window's editor; 0 without one.
  int32_t Operation(int32_t op, const QString& fileName);

  QWidget* Panel() const { return FPanel; }
  QPushButton* ButtonOk() const { return FButtonOk; }
  QPushButton* ButtonAnnulla() const { return FButtonAnnulla; }
  bool Cancelled() const { return FCancel; }

  QString FFileNameRtf, FFileNameRvf;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  bool FCancel = false;
  win::HWND RVHandle = 0;
  int32_t RVIndex = 0;
  QWidget* FPanel;
  QPushButton* FButtonOk;
  QPushButton* FButtonAnnulla;
};

// The rich-text kind and the two typed-document kinds.
constexpr int kDocKindRtf = 1;
constexpr int kDocKindTyped16 = 16, kDocKindTyped17 = 17;

// Edits FileName (Kind 1) or FileName into FileName2 (Kind 16, 17) over the module's owner
// window. With CheckExists a missing FileName is reported ("Il file '%s' non esiste") and
// false. Any other kind: false.
bool EditTemplateDocument(const QString& fileName, const QString& fileName2, bool readOnly,
                          const TEtichetta* labels, int kind, bool checkExists);
// True when the document was saved with OK; false after "Annulla", when leaving without OK,
// when the file cannot be loaded, or when no editor came up (nothing was edited).
bool EditRtfDocument(win::HWND owner, const QString& fileName, const TEtichetta* labels, bool readOnly);
bool EditTypedDocument(win::HWND owner, const QString& source, const QString& target, const TEtichetta* labels,
                       bool readOnly, int kind);

}  // namespace qn
