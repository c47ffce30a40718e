// The block insertion dialog that the drawing engine shows before it inserts a block file:
// the file, the insertion point, rotation and scale, each possibly picked on screen, and
// whether the block is exploded afterwards.
#pragma once

#include "common/forms/qn_dlg_form.h"
#include "partkit.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace qn {
class TCEdit;
}

namespace qn::partkit {

class TFormInsertBlock : public TQnDlgForm {
 public:
  explicit TFormInsertBlock(QWidget* owner = nullptr);

  // The record into the controls, and the controls into the record (after OK).
  void LoadRecord(const TInsertBlock& block);
  void SaveRecord(TInsertBlock& block) const;
  // OK: closes with Accepted when the trimmed name names an existing file; otherwise the
  // message, the focus on the name and the dialog stays open.
  void OkClicked();
  // "&Sfoglia...": the suite's open dialog on the macro library folder.
  void BrowseClicked();

  QLineEdit* EditBlockName;
  QPushButton* ButtonSfoglia;
  QCheckBox* CheckBoxPosition;
  QCheckBox* CheckBoxRotation;
  QCheckBox* CheckBoxScale;
  QCheckBox* CheckBoxExplode;
  TCEdit* EditX;
  TCEdit* EditY;
  TCEdit* EditZ;
  TCEdit* EditAngle;
  TCEdit* EditScale;
  QLabel* LabelX;
  QLabel* LabelY;
  QLabel* LabelZ;
  QLabel* LabelAngle;
  QLabel* LabelScale;

 private:
  void ApplyPickRules();
};

// The export's work: 2 without a record, else the dialog's modal result (1 OK, 2 cancel).
int RunInsertAcadBlock(quintptr owner, TInsertBlock* block);

}  // namespace qn::partkit
