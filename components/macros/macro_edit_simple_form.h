// The short macro editor of the library browser: the shared header fields (description,
// category, sub-category) of several macros at once, or one macro group with its ordered
// members; and the dialog of one group member (variant, profile, repetitions, master).
#pragma once

#include "common/forms/qn_dlg_form.h"
#include "components/macros/macro.h"
#include "components/macros/macro_picker.h"

#include <QStringList>

#include <memory>
#include <utility>
#include <vector>

class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QToolBar;
class QTreeWidget;

namespace qn::macrolib {

class TMacroDatabase;

class TFormMacroEditSimple : public TQnDlgForm {
 public:
  explicit TFormMacroEditSimple(QWidget* owner = nullptr);
  ~TFormMacroEditSimple() override;

  // Once per macro to edit, before the form is shown; a second macro makes it a multiple
  // edit of the shared fields.
  void Load(const TMacro& AMacro, bool IsACopy);
  // After OK, once per loaded macro: the form's values into the macro, and with `SaveInDb`
  // the macro into the library. False when the save failed.
  bool Save(TMacro& AMacro, bool SaveInDb);
  bool IsAMacroGroup() const { return FIsAMacroGroup; }
  const TMacro& MainMacro() const { return *FMainMacro; }
  // The members in their order.
  std::vector<TMacroData*> Members() const;
  // The library picker of "Aggiungi macroblocco"; the browser's own unless a test sets it.
  TMacroPickerFactory PickerFactory;

  QLineEdit *EditNOM_MAC, *EditDES_MAC;
  QComboBox *ComboBoxNOM_CAT, *ComboBoxSUB_CAT;
  QLabel *LabelNOM_MAC, *LabelSUB_CAT, *LabelGroup;
  QTreeWidget* ListView;
  QToolBar* ToolBar;
  QFrame *BevelGroup, *BevelBottom;
  QPushButton *ButtonOK, *ButtonCancel, *ButtonHelp;
  QAction *ActionAppend, *ActionRemove, *ActionModify, *ActionPlus, *ActionMinus, *ActionUp, *ActionDown,
      *ActionMaster;

  void ActionAppendExecute();
  void ActionRemoveExecute();
  void ActionModifyExecute();
  void ActionMasterExecute();
  void ChangeRepetitions(int delta);
  void MoveMember(int delta);
  // The member of the selected item; nullptr when none.
  TMacroData* SelectedMember() const;
  void SelectMember(const TMacroData* member);

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void CategoryChange();
  void ButtonOKClick();
  // Positions 1..n in list order, `inserted` placed before `before` (appended when nullptr).
  void Renumber(TMacroData* inserted = nullptr, const TMacroData* before = nullptr);
  void ShowMembers();
  void UpdateActions();

  std::unique_ptr<TMacroDatabase> FMDb;
  bool FIsAMacroGroup = false;
  bool FShrunk = false;
  bool FCategoriesFilled = false, FSubCategoriesFilled = false;
  std::unique_ptr<TMacro> FMainMacro;
  std::vector<TMacroData*> FDataList;  // the members by position
};

class TFormMacroGroupItem : public TQnDlgForm {
 public:
  explicit TFormMacroGroupItem(QWidget* owner = nullptr);
  void Load(TMacroDatabase& AMacroDb, const TMacroData& AMacroData);
  void Save(TMacroData& AMacroData) const;

  QComboBox *ComboBoxVariant, *ComboBoxProfile;
  QLabel* LabelProfile;
  QSpinBox* SpinRepetitions;
  QCheckBox* CheckBoxMaster;
  QPushButton *ButtonOK, *ButtonCancel;

 private:
  QStringList FProfileIDs;
};

}  // namespace qn::macrolib
