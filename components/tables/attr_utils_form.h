// "Utilità attributi": the changes the CAD host makes to the attributes of many blocks at
// once. The dialog stays alive, hidden, between calls so that the host can alternate dialog
// and drawing; its modal result tells the host what to do next.
#pragma once

#include "common/forms/qn_dlg_form.h"
#include "partkit.h"

#include <QStringList>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QToolButton;
class QTreeWidget;

namespace qn {
class TAcadColorComboBox;
}

namespace qn::partkit {

// The settings of the dialog, and beside it the scope's own key.
inline const QString kAttrUtilsKey = QStringLiteral("Software\\Norvane\\R12.2\\CAD Products\\Prototype\\UtilAtt");
inline const QString kAttrUtilsScopeKey = QStringLiteral("Software\\Norvane\\R12.2\\CAD Products\\Prototype");

// The modal results, what the host does next.
enum TAttrUtilsResult : int {
  arClose = 2,
  arPickBlock = 4,
  arApplyManual = 5,
  arApplyType = 6,
  arApplyAll = 7,
  arPickSlide = 8,
  arPickColor = 9,
  arApplyTag = 10,
  arPickRotation = 11,
  arApplyCurrent = 12,
  arSheetBack = 13,
  arSheetForward = 14,
};

class TFormAttrUtils : public TQnDlgForm {
 public:
  explicit TFormAttrUtils(QWidget* owner = nullptr);
  ~TFormAttrUtils() override;

  // OnlySearchEnabled := 0, then the dialog is loaded from the record (kept by address for
  // this call: the check boxes write their flags into it as they change).
  void SetDialog(PAttrUtilsVar ParAttrUtilsVar);
  // The stored settings over what the record gave, unless "Memorizza impostazioni" is off.
  void LoadSettings();
  // At destruction: every value with the box on, "SaveSettings" and "FormHeight" always.
  void SaveSettings();
  // The tags' values "1" (checked) or "0".
  void DuziduraListaTag();
  // The dialog's state into the record, texts cut to 255 characters; stores the scope.
  void DuziduraListaAttributi();

  QTreeWidget* ListTags() const { return listTags_; }
  QCheckBox* CheckVisible() const { return checkVisible_; }
  QComboBox* ComboVisible() const { return comboVisible_; }
  QCheckBox* CheckColor() const { return checkColor_; }
  TAcadColorComboBox* ComboColor() const { return comboColor_; }
  QCheckBox* CheckStyle() const { return checkStyle_; }
  QComboBox* ComboStyle() const { return comboStyle_; }
  QCheckBox* CheckLayer() const { return checkLayer_; }
  QComboBox* ComboLayer() const { return comboLayer_; }
  QCheckBox* CheckHeight() const { return checkHeight_; }
  QDoubleSpinBox* EditHeight() const { return editHeight_; }
  QCheckBox* CheckJMode() const { return checkJMode_; }
  QComboBox* ComboHMode() const { return comboHMode_; }
  QComboBox* ComboVMode() const { return comboVMode_; }
  QCheckBox* CheckSlide() const { return checkSlide_; }
  QCheckBox* CheckRotation() const { return checkRotation_; }
  QCheckBox* CheckSearch() const { return checkSearch_; }
  QLineEdit* EditSearch() const { return editSearch_; }
  QLineEdit* EditReplace() const { return editReplace_; }
  QCheckBox* CheckEmpty() const { return checkEmpty_; }
  QCheckBox* CheckSwap() const { return checkSwap_; }
  QCheckBox* CheckSaveSettings() const { return checkSaveSettings_; }
  QGroupBox* GroupScope() const { return groupScope_; }
  int Scope() const;
  void SetScope(int scope);
  QPushButton* ButtonApply() const { return buttonApply_; }
  QPushButton* ButtonSearch() const { return buttonSearch_; }
  QPushButton* ButtonClose() const { return buttonClose_; }
  QPushButton* ButtonReset() const { return buttonReset_; }
  QPushButton* ButtonPickBlock() const { return buttonPickBlock_; }
  QPushButton* ButtonSheetBack() const { return buttonSheetBack_; }
  QPushButton* ButtonSheetForward() const { return buttonSheetForward_; }
  QToolButton* ButtonPickSlide() const { return buttonPickSlide_; }
  QToolButton* ButtonPickRotation() const { return buttonPickRotation_; }
  // The tag list's pop-up menu: every tag checked, or none.
  void CheckAllTags(bool checked);

 private:
  void BuildDesign();
  void CaricaListaAttributi();
  // The flags and enabled states after a check box changed.
  void UpdateFlags();
  // The record's state written, then the dialog closes with `result`.
  void Finish(int result);
  void Reset();
  int CheckedTagCount() const;

  PAttrUtilsVar AttrUtilsVar = nullptr;  // the host's record of the current call
  QStringList NoteSelList;               // the five scope notes, in scope order
  int designedHeight_ = 0;               // the height the dialog cannot shrink below
  QTreeWidget* listTags_;
  QCheckBox *checkVisible_, *checkColor_, *checkStyle_, *checkHeight_, *checkWFactor_, *checkJMode_,
      *checkThickness_, *checkOblique_, *checkLayer_, *checkManage_, *checkSlide_, *checkRotation_, *checkSearch_,
      *checkKeySens_, *checkExact_, *checkEmpty_, *checkSwap_, *checkSaveSettings_;
  QComboBox *comboVisible_, *comboStyle_, *comboLayer_, *comboHMode_, *comboVMode_, *comboSlide_, *comboRotation_;
  TAcadColorComboBox* comboColor_;
  QDoubleSpinBox *editHeight_, *editWFactor_, *editThickness_, *editOblique_, *editSlideX_, *editSlideY_,
      *editRotation_;
  QLineEdit *editSearch_, *editReplace_;
  QGroupBox *groupSettings_, *groupPosition_, *groupEdit_, *groupScope_;
  QButtonGroup* scopeButtons_;
  QPushButton *buttonApply_, *buttonSearch_, *buttonClose_, *buttonReset_, *buttonPickBlock_, *buttonSheetBack_,
      *buttonSheetForward_;
  QToolButton *buttonPickSlide_, *buttonPickRotation_;
};

// QnAttrUtils: a nil record frees the kept dialog (saving its settings) and answers 2, as
// does a record without tags; else the dialog is shown modally and its result returned.
int32_t AttrUtils(win::HWND owner, PAttrUtilsVar params);
// The dialog kept between calls; nullptr when none.
TFormAttrUtils* KeptAttrUtilsForm();

}  // namespace qn::partkit
