// A generic modal list of the caller's objects: the caller's handlers decide how a row
// looks and how objects are made, copied, edited and deleted. The navigator lists the
// articles of a device in it to edit their technical data.
#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <set>
#include <vector>

#include "common/forms/qn_dlg_form.h"

class QAction;
class QPushButton;
class QSplitter;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

namespace qn {

// An object the list can copy when it is given a list to work on.
class TClonableObject {
 public:
  virtual ~TClonableObject() = default;
  virtual std::unique_ptr<TClonableObject> Clone() const = 0;
};

class TFormSimpleList;
using TSLCustomizeEvent = std::function<void(TFormSimpleList*)>;
using TSLAddElementEvent = std::function<void*(TFormSimpleList*, void* fromObj)>;
using TSLSetItemEvent = std::function<void(QTreeWidgetItem*, void* data)>;
using TSLSelectItemEvent = std::function<void(TFormSimpleList*, QTreeWidgetItem*, void* data)>;
using TSLDeleteItemEvent = std::function<void(TFormSimpleList*, bool& canDelete)>;
using TSLEditElementEvent = std::function<bool(TFormSimpleList*, void* obj)>;
enum TSLAction { slNew = 1, slEdit = 2, slCopy = 4, slDelete = 8, slUpDown = 16 };

class TFormSimpleList : public TQnDlgForm {
 public:
  TFormSimpleList();
  ~TFormSimpleList() override;

  // The objects listed; with OwnsObjects they are freed as they leave (as `DeleteObject` says).
  // Untyped, they cannot be freed without it: ownership is the caller's to turn on, and
  // AssignObjects turns it on for its clones.
  std::vector<void*> Objects;
  bool OwnsObjects = false;
  std::function<void(void*)> DeleteObject;
  // Copies of the clonable objects of the list (owned from then on); others are left out.
  void AssignObjects(const std::vector<TClonableObject*>& list);

  bool SelectionMode = true;
  int SelectedIndex = -1;
  QString RegSettings;
  int ActiveActions = slNew | slCopy | slDelete;
  TSLCustomizeEvent OnCustomize;
  TSLAddElementEvent OnAddElement;
  TSLEditElementEvent OnEditElement;
  TSLSetItemEvent OnSetItem;
  TSLSelectItemEvent OnSelectItem;
  TSLDeleteItemEvent OnDeleteItem;
  void SetOnHelp(std::function<void()> handler);

  // Puts a frame into the bottom panel and shows it.
  void DockBottomFrame(QWidget* frame);

  QTreeWidget* ListView;
  QAction *ActionNew, *ActionEdit, *ActionCopy, *ActionDelete, *ActionUp, *ActionDown;
  QPushButton *ButtonOk, *ButtonCancel, *ButtonHelp;

  // The commands, as the tool bar runs them.
  void New();
  void Copy();
  void Edit();
  void Delete();
  void DoubleClick();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void Append(void* obj);
  void SelectionChanged();
  void* DataOf(const QTreeWidgetItem* item) const;

  QToolBar* FToolBar;
  QWidget* FBottomPanel;
  QSplitter* FSplitter;
  std::function<void()> FOnHelp;
  bool FShown = false;
};

}  // namespace qn
