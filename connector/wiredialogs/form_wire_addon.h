// The wire add-on dialogs: the base that keeps the parameter tree and its broker, the
// constraints dialog (a grid row per picked point) and the wire bus dialog (one set of boxes
// for every point). The dialogs edit the tree's values; the broker turns them into records.
#pragma once

#include <QString>

#include <vector>

#include "common/forms/qn_dlg_form.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QWidget;

namespace qn {

class TExtendedGrid;
class TExtGridView;
class TWParamBroker;
class TWParamBrokerConstraint;
class TWParamObjects;
class TWPointObject;

class TFormWireAddOn : public TQnDlgForm {
 public:
  TFormWireAddOn() = default;
  // The dialog keeps both without owning them.
  virtual void Init(TWParamObjects* paramObjects, TWParamBroker* paramBroker);
  TWParamObjects* ParamObjects() const { return FParamObjects; }
  TWParamBroker* ParamBroker() const { return FParamBroker; }

 protected:
  static void PrepareGrid(TExtGridView* grid);
  // Closes the dialog with Cancel and asks the CAD host to show the object's entity;
  // nothing when the object names none.
  void LocateGridEntity(TWPointObject* obj);

  TWParamObjects* FParamObjects = nullptr;
  TWParamBroker* FParamBroker = nullptr;
};

// "Inserimento vincoli filo".
class TFormVincoli : public TFormWireAddOn {
 public:
  TFormVincoli();
  ~TFormVincoli() override;
  void Init(TWParamObjects* paramObjects, TWParamBroker* paramBroker) override;

  // Columns 1 to 5: key, mark, level, location, function.
  static QString ColumnTag(int dataCol);
  // Writes the row's object into its cells.
  void FillRow(int dataRow);
  // The trimmed cell text goes to the row's object and, with "Compatible" ticked and a
  // column other than the level, to every row of the same wire.
  void GridEndCellEdit(int dataCol, int dataRow);
  // The constraint mark editor of the sheet module on the mark cell.
  void GridButtonClick(int dataCol, int dataRow);
  void LocateRow(int dataRow);
  TWPointObject* RowObject(int dataRow) const;

  TExtGridView* Grid = nullptr;
  QCheckBox *CheckBoxCompatible = nullptr, *CheckBoxModify = nullptr, *CheckBoxUpdateLocal = nullptr;
  QPushButton *ButtonOK = nullptr, *ButtonCancel = nullptr, *ButtonHelp = nullptr;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void CheckBoxModifyClick();
  void ButtonOKClick();
  TWParamBrokerConstraint* Broker() const;

  QString FRegKey;
  TExtendedGrid* FExtGrid = nullptr;
  bool FFilling = false;  // cells written by FillRow are not edits
  std::vector<TWPointObject*> FRows;  // the tree's object of each row, in row order
};

// "Fascio di fili".
class TFormWireBus : public TFormWireAddOn {
 public:
  TFormWireBus();
  void Init(TWParamObjects* paramObjects, TWParamBroker* paramBroker) override;
  // False (and the dialog stays open) when the signal is empty.
  bool ButtonOKClick();

  QWidget* PanelUbic = nullptr;
  QComboBox *ComboBoxUbic = nullptr, *ComboBoxFunz = nullptr;
  QLineEdit *EditName = nullptr, *EditReference = nullptr;
  QListWidget* ListBoxRefs = nullptr;
  QPushButton *ButtonOK = nullptr, *ButtonCancel = nullptr;
};

}  // namespace qn
