// The room list's two modal dialogs: the edit dialog of one or more rooms (position, name,
// description, room type) and the options the CAD add-in reads when it draws rooms, their
// markers and updates symbols.
#pragma once

#include "common/forms/qn_dlg_form.h"
#include "partkit.h"

#include <QStringList>

#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace qn {
class TAcadColorComboBox;
}

namespace qn::partkit {

class TFormLocationEdit : public TQnDlgForm {
 public:
  // `posList` (the positions in use, not owned) must outlive the dialog.
  TFormLocationEdit(const QStringList* posList, int32_t standard, QWidget* owner = nullptr);

  // Fills the fields from the rooms (the first one's position becomes the one under edit;
  // texts that differ read "<Varie>", a type that differs selects none). The position is
  // editable only for one room.
  void LoadEditDialog(const std::vector<const TQnLocationData*>& rooms);
  // The fields into the record: each text unless it reads "<Varie>", the type when one is
  // selected.
  void StoreEditDialog(TQnLocationData& record) const;
  // OK's checks: trims the fields, shows the first fault (the focus on its field) and
  // closes with OK when there is none.
  bool TryAccept();

  static QString Various();  // "<Varie>"

  QLineEdit* EditId;
  QLineEdit* EditName;
  QLineEdit* EditDescription;
  QComboBox* ComboBoxCEI_648;
  QLabel* LabelCEI_648;
  QPushButton* ButtonOk;
  QPushButton* ButtonAnnulla;
  QString PosizioneModifica;  // the position of the room under edit; empty when none

 private:
  const QStringList* FPosList;  // not owned
};

class TFormLocationOption : public TQnDlgForm {
 public:
  explicit TFormLocationOption(QWidget* owner = nullptr);
  // OK: writes the five values back.
  void Store() const;

  // "Software\Norvane\R12.2\Partkit\Location".
  static QString Key();

  QLineEdit* EditLayer;
  TAcadColorComboBox* AcadColorComboBox;
  QLineEdit* EditMark;
  TAcadColorComboBox* AcadColorComboBoxMark;
  QCheckBox* CheckBoxEmpty;
  QPushButton* ButtonOk;
  QPushButton* ButtonAnnulla;
};

}  // namespace qn::partkit
