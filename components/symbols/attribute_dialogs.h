// The dialogs of the symbol editor: one or several attribute definitions, a profile's name
// and description, and the rules by which the CAD host creates a symbol's pin attributes.
#pragma once

#include "common/forms/qn_dlg_form.h"
#include "components/symbols/attr_profiles.h"

#include <utility>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

namespace qn {
class TAcadColorComboBox;
class TCEdit;
class TUpDown;
}  // namespace qn

namespace qn::partkit {

// The symbol's own attributes: tag and record, in the symbol's order.
using TLocalAttrs = std::vector<std::pair<QString, PAttrEx>>;

// The text that stands for values that differ between the records edited together.
QString VariousText();

class TFormAttributeEditor : public TQnDlgForm {
 public:
  explicit TFormAttributeEditor(QWidget* owner = nullptr);

  // The two lists the tag is checked against; either may be nil.
  void Init(const TLocalAttrs* localAttrs, const TAttrProfile* activeProfile);
  // Shows the chain from `attr` (nil: a new attribute with the defaults).
  void Load(PAttrEx attr, bool locked);
  // Writes the shown values into every record of the chain; "<Varie>" and fields left
  // without a choice keep each record's own value.
  void Save(PAttrEx attr) const;
  // OK: accepts unless the tag is empty or borne by another record (message shown).
  void OkClicked();

  QLineEdit* EditTag;
  QLineEdit* EditPrompt;
  QLineEdit* EditValue;
  QLineEdit* EditStyle;
  TCEdit* CEditHeight;
  QComboBox* ComboBoxAlHorz;
  QComboBox* ComboBoxAlVert;
  TAcadColorComboBox* ColorComboBox;
  QCheckBox* CheckBoxInvisible;

 private:
  bool TagIsFree(const QString& tag) const;
  PAttrEx FAttr = nullptr;
  const TLocalAttrs* FLocalAttrs = nullptr;
  const TAttrProfile* FActiveProfile = nullptr;
  bool colorChosen_ = true;  // false while differing colours leave the choice open
};

class TFormProfileEditor : public TQnDlgForm {
 public:
  explicit TFormProfileEditor(QWidget* owner = nullptr);
  void Init(const TAttrProfiles* profiles, const TAttrProfile* profile);
  void OkClicked();

  QLineEdit* EditName;
  QLineEdit* EditDesc;

 private:
  const TAttrProfiles* FProfiles = nullptr;
  const TAttrProfile* FThisProfile = nullptr;
};

// The pin dialog keeps its controls in the registry, written back when it goes, whatever
// its last run answered.
class TFormPinEditor : public TQnDlgForm {
 public:
  explicit TFormPinEditor(QWidget* owner = nullptr);
  ~TFormPinEditor() override;

  static QString RegKey();
  void UpdateEnabledStates();

  QLineEdit* EditTagIndex;
  QLineEdit* EditPrompt;
  QCheckBox* CheckBoxPrompt;
  QCheckBox* CheckBoxDoubleTag;
  QComboBox* ComboBoxValue;
  QLineEdit* EditPrefix;
  QLineEdit* EditIndex;
  QLineEdit* EditSuffix;
  QCheckBox* CheckBoxUseIndex;
  QCheckBox* CheckBoxDouble;
  QLabel* LabelPrefix;
  QLabel* LabelIndex;
  QLabel* LabelSuffix;
  TUpDown* UpDownIndex;
};

}  // namespace qn::partkit
