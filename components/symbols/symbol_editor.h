// The block and symbol editor: a modeless window beside the drawing that lays the symbol's
// attribute definitions beside an attribute profile and hands numbered actions to the CAD
// host through the hand-off file.
#pragma once

#include "common/forms/qn_dlg_form.h"
#include "components/symbols/attribute_dialogs.h"
#include "components/symbols/symbol_editor_rows.h"

#include <memory>

class QAction;
class QComboBox;
class QTreeWidget;

namespace qn::partkit {

class TFormSymbolEditor : public TQnDlgForm {
 public:
  explicit TFormSymbolEditor(QWidget* owner = nullptr);
  ~TFormSymbolEditor() override;

  // A new attribute list of the symbol; the profile by name on the first call only.
  void Init(const TAttrEx* attrDefs, win::HWND docHandle, const QString& profile);
  PAttrEx CompileAttrForInsert(bool getAllAttr);
  PAttrEx CompileAttrForUpdate();

  // Writes the hand-off action `n` and asks the CAD to read it.
  void HandOff(int n);
  void Locate();
  void MoveRows(bool up);
  void Modify();
  void ChooseProfile(int index);
  // The active profile is predefined and the suite not in debug mode.
  bool Locked() const;
  TAttrProfile* ActiveProfile() const { return FActiveProfile; }
  TFormPinEditor* PinEditor();

  QTreeWidget* ListView;
  QComboBox* ComboBoxProfiles;
  QAction *ActionUpdate, *ActionDrag, *ActionInsOverall, *ActionInsSequence, *ActionInsPin, *ActionEPin,
      *ActionBase, *ActionUp, *ActionDown, *ActionReorder, *ActionModify, *ActionLocate;
  TSymbolEditorRows Rows;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void RefreshList();
  void TakeSelection();
  void UpdateActions();
  void SaveProfile();
  std::unique_ptr<TAttrProfiles> FProfiles;
  TAttrProfile* FActiveProfile = nullptr;
  win::HWND FDocHWND = 0;
  TFormPinEditor* FFormPinEditor = nullptr;  // child of the editor, made on first use
  bool refreshing_ = false;
};

// The export's work: op 0 opens the kept editor, 1 frees it, 2/5/6/7 and 3 fetch chains.
// -1 for True, 0 for False.
int RunSymbolEditor(quintptr cadWindow, quintptr docHandle, int op, const QString& profile, TAttrEx** attrDefs);

}  // namespace qn::partkit
