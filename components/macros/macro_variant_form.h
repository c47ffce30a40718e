// "Nuova variante": names a new graphic variant drawing, offering the variant names already
// used in the library and refusing names that cannot be file names.
//
// Usage:
//   const QString name = InputVariantName(this, suggestedName);   // empty when cancelled
//   if (TMacroData* variant = AddNewVariant(this, macro, nextIndex, suggestedName)) ...
#pragma once

#include "common/forms/qn_dlg_form.h"

#include <QString>

#include <utility>
#include <vector>

class QComboBox;
class QFrame;
class QLabel;
class QPushButton;

namespace qn::macrolib {

class TMacro;
class TMacroData;

// The names (NOM_VAR) and descriptions (DES_VAR) that the library's list rows of one data
// type hold, each name once, in natural order ("K2" before "K10"); read from Def040's TAG03.
std::vector<std::pair<QString, QString>> LibraryDataNames(int dataType);

// The message box owner of a widget: its form's window, 0 for none.
win::WindowId OwnerWindow(QWidget* widget);
// A refused entry of the macro dialogs: the message in an information box owned by the
// form, then the focus back on the control to correct.
void RefuseInput(TQnDlgStdForm* form, QWidget* control, const char* message);

class TFormMacroVariant : public TQnDlgForm {
 public:
  explicit TFormMacroVariant(QWidget* owner = nullptr);

  QLabel* LabelNOM_VAR;
  QComboBox* ComboBoxNOM_VAR;
  QFrame* Bevel1;
  QPushButton* ButtonOK;
  QPushButton* ButtonCancel;

 private:
  void ButtonOKClick();
};

// The trimmed name chosen with OK; empty otherwise.
QString InputVariantName(QWidget* Owner, const QString& InitialName);
// A new graphic variant of `AMacro` named in the dialog, indexed `AIndex` (1 when below 2);
// nullptr when cancelled or when the macro already has a variant of that name (said in a
// message). The drawing is not made here.
TMacroData* AddNewVariant(QWidget* Owner, TMacro& AMacro, int AIndex, const QString& InitialName);

}  // namespace qn::macrolib
