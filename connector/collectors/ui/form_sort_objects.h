// A modal dialog that orders a list of the caller's objects and switches each on or off,
// with fixed objects held in place. Two callbacks read an object's title, position and
// states and write back its new position and state. The navigator uses it as its column
// manager: fixed columns lead and active means shown.
#pragma once

#include <QString>

#include <functional>
#include <vector>

#include "common/forms/qn_dlg_form.h"

class QCheckBox;
class QTreeWidget;
class QTreeWidgetItem;
class QPushButton;
class QToolButton;

namespace qn {

class TLVCols;

class TFormSortObjects : public TQnDlgForm {
 public:
  // With `isDefault` the callee answers the object's default position and states.
  using TGetDataProc = std::function<void(void* obj, QString& title, int& position, bool& isFixed, bool& active,
                                          bool isDefault)>;
  using TSetDataProc = std::function<void(void* obj, int position, bool active)>;
  enum TMove { mvTop, mvUp, mvDown, mvBottom };

  TFormSortObjects(const QString& sortTitle, TGetDataProc getData, TSetDataProc setData);
  void Add(void* obj);
  // Every column of the set, in order.
  void AddColumns(TLVCols& cols);

  // The items in current order, by state; what the buttons and OK do.
  void Fill(bool isDefault);
  void Move(TMove direction);
  // Writes the result through SetData: fixed, then shown, then hidden, each in list order.
  void Apply();
  QTreeWidget* List() const { return LV; }
  QCheckBox* AllBox() const { return CheckBoxAll; }

 protected:
  void showEvent(QShowEvent* event) override;
  // A click on the dialog's own background moves the selected item to the top.
  void mousePressEvent(QMouseEvent* event) override;
  // The one column takes the list's width less 4 pixels.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void UpdateButtons();
  void UpdateAllBox();
  static bool Grayed(const QTreeWidgetItem* item);
  void Swap(int a, int b);

  TGetDataProc FGetData;
  TSetDataProc FSetData;
  QTreeWidget* LV;
  QToolButton *FTop, *FUp, *FDown, *FBottom;
  QCheckBox* CheckBoxAll;
  QPushButton *ButtonOK, *ButtonAnnulla, *ButtonDefault;
  bool FFilled = false;
  bool FUpdatingAll = false;  // the "all" box is set by code, not by a click
};

}  // namespace qn
