// The cell list: a long virtual list of small caller-designed forms (cells) of several
// classes and heights. Only the cells in view exist; they are pooled and reloaded as the
// list scrolls. A header lays out the columns the cells place their controls by; every cell
// hooks its controls (event filters) for selection, navigation, editing and popups.
#pragma once

#include <QColor>
#include <QPointer>
#include <QRect>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QHeaderView;
class QScrollBar;
class QStandardItemModel;
class QTimer;

namespace qn {

class TCustomImageList;
class TVirtualImagesStore;
class TQnCellList;
class TCellForm;
class TCLCustomPopupCntnr;
class TCLPopup;
class TCLConfirmPopup;

// Where a caret line or a popup container stands relative to its cell or control.
enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };

// A class of cells, and of popup containers: its meta-object. The list creates instances
// through the factory registered for it (CellFormClass<T>, PopupContainerClass<T>) and asks
// the meta-object whether a pooled cell is of a class derived from the one requested.
using TCellFormClass = const QMetaObject*;
using TCLPopupCntnrClass = const QMetaObject*;

void RegisterCellFormClass(TCellFormClass cls, std::function<TCellForm*(TQnCellList*)> create);
// A new cell of a registered class; nullptr when the class is null or not registered.
TCellForm* CreateCellForm(TCellFormClass cls, TQnCellList* owner);
template <class T>
TCellFormClass CellFormClass() {
  static const bool registered =
      (RegisterCellFormClass(&T::staticMetaObject, [](TQnCellList* owner) -> TCellForm* { return new T(owner); }),
       true);
  (void)registered;
  return &T::staticMetaObject;
}

void RegisterPopupContainerClass(TCLPopupCntnrClass cls, std::function<TCLCustomPopupCntnr*(QWidget*)> create);
TCLCustomPopupCntnr* CreatePopupContainer(TCLPopupCntnrClass cls, QWidget* parent);
template <class T>
TCLPopupCntnrClass PopupContainerClass() {
  static const bool registered = (RegisterPopupContainerClass(&T::staticMetaObject,
                                                              [](QWidget* parent) -> TCLCustomPopupCntnr* {
                                                                return new T(parent);
                                                              }),
                                  true);
  (void)registered;
  return &T::staticMetaObject;
}

// A rectangle painted with a pen and a brush: the frame bars, the caret line and the
// container's background. A graphic control: never hooked, never focused.
class TShape : public QWidget {
  Q_OBJECT
 public:
  explicit TShape(QWidget* parent);
  void SetPenColor(const QColor& color);
  void SetBrushColor(const QColor& color);
  void SetPenVisible(bool visible);
  const QColor& BrushColor() const { return brush_; }
  const QColor& PenColor() const { return pen_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QColor pen_ = Qt::black;    // outline, one pixel
  QColor brush_ = Qt::white;  // fill
  bool penVisible_ = true;    // false: fill only
};

// ---------------------------------------------------------------------------------------
// Control hooks. A hook filters the events of one control of a cell (or of a popup
// container) before the control sees them; hooks chain with the filters installed before
// them. A hook follows its control's destruction and drops itself, so restoring never
// touches a destroyed control.

class TWndProcHookList;

class TWndProcBaseHook : public QObject {
 public:
  TWndProcBaseHook(QObject* owner, TCellForm* cell, QWidget* control);
  TCellForm* Cell() const { return cell_; }
  QWidget* Control() const { return control_; }
  // Installs and removes the hook on its control (nothing once the control is gone).
  void Install();
  void Restore();
  // Confirm preset true, then the list's OnConfirmWithReturn; the answer.
  bool ConfirmWithReturn(QWidget* control);
  void Detach() { cell_ = nullptr; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  // The control's event; true drops it, false passes it on.
  virtual bool ControlWndProc(QEvent* event) = 0;

  TCellForm* cell_;            // the cell the control belongs to
  QPointer<QWidget> control_;  // the hooked control; null once destroyed
  bool installed_ = false;     // the filter is on the control
};

// The hook of a cell's controls.
class TWndProcHook : public TWndProcBaseHook {
 public:
  using TWndProcBaseHook::TWndProcBaseHook;

 protected:
  bool ControlWndProc(QEvent* event) override;

 private:
  bool FilterKey(QKeyEvent* key);
};

// The hook of a popup container's controls.
class TWndProcPopupHook : public TWndProcBaseHook {
 public:
  using TWndProcBaseHook::TWndProcBaseHook;

 protected:
  bool ControlWndProc(QEvent* event) override;
};

class TWndProcHookList {
 public:
  enum THookClass { HookCell, HookPopup };
  // Hooks live as children of `owner` (the cell or the container).
  TWndProcHookList(THookClass hookClass, QObject* owner);
  ~TWndProcHookList();  // restores every hook
  TWndProcHookList(const TWndProcHookList&) = delete;
  TWndProcHookList& operator=(const TWndProcHookList&) = delete;

  // Hooks a windowed control (not a graphic TShape, not a window); nullptr otherwise.
  TWndProcBaseHook* AddControl(QWidget* control, TCellForm* cell);
  // Hooks the child controls of `control`, depth first; not `control` itself.
  void AddControls(QWidget* control, TCellForm* cell);
  // Deletes the hooks of `control` without restoring them.
  void Remove(QWidget* control);
  // Takes the hooks of `control` (of every control for nullptr) off; they stay listed.
  void RestoreProcs(QWidget* control);
  int Count() const { return static_cast<int>(hooks_.size()); }
  TWndProcBaseHook* Hook(int i) const { return hooks_[static_cast<size_t>(i)]; }

 private:
  void Forget(TWndProcBaseHook* hook);  // its control went
  // Makes a hook inert and frees it once no event of it runs any more.
  static void Drop(TWndProcBaseHook* hook);

  THookClass hookClass_;                   // class of every hook made
  QObject* owner_;                         // parent of the hooks
  std::vector<TWndProcBaseHook*> hooks_;  // in order of hooking; owned
};

// ---------------------------------------------------------------------------------------
// Popups: an editor form (TCLPopup) inside a borderless container placed on one side of a
// cell's control and framed by the selection colour; a confirmation popup above the
// current control.

class TCLPopup : public QWidget {
  Q_OBJECT
 public:
  TCLPopup(QWidget* parent, TCellForm* cell, QWidget* control);
  TCellForm* Cell() const { return cell_; }
  QWidget* LinkedControl() const { return linkedControl_; }
  bool ModifyOnChange() const { return modifyOnChange_; }
  void SetModifyOnChange(bool value) { modifyOnChange_ = value; }
  virtual void PreparePopup() {}
  // The popup closes without being forced: take over what it edits.
  virtual void ApplyPopup() {}

 private:
  TCellForm* cell_;
  QPointer<QWidget> linkedControl_;
  bool modifyOnChange_ = false;  // a key or click in the popup marks the cell modified
};

class TCLCustomPopupCntnr : public QWidget {
  Q_OBJECT
 public:
  explicit TCLCustomPopupCntnr(QWidget* parent);
  ~TCLCustomPopupCntnr() override;

  // Set up by the opener (TCellForm::OpenPopup) before the first SetPos.
  void Attach(TCellForm* cell, QWidget* linkedControl, bool lockPos);
  void SetPopup(TCLPopup* popup) { popup_ = popup; }
  TCLPopup* Popup() const { return popup_.data(); }
  TCellForm* Cell() const { return cell_; }
  QWidget* LinkedControl() const { return linkedControl_; }
  TAlign Align() const { return align_; }
  TWndProcHookList& CtrlsHookList() { return ctrlsHookList_; }

  // Places the container on side `align` of its control (alNone: the saved side, or the
  // locked position). False, and nothing moves, without parent, control, cell or side.
  bool SetPos(TAlign align, bool savePos);

  virtual void ApplyColors() {}
  virtual QWidget* PopupHost() { return this; }
  virtual void ArrangePopup();
  virtual void AdjustPosition(int& x, int& y);

 protected:
  int SelectionWidth() const;

  bool lockPos_ = false;    // the first placement is kept
  bool hasLockedPos_ = false;
  int lockedX_ = 0, lockedY_ = 0;  // the kept placement, list client coordinates
  TAlign align_ = alNone;   // the saved side
  QPointer<QWidget> linkedControl_;
  TCellForm* cell_ = nullptr;
  QPointer<TCLPopup> popup_;             // owned; null once gone
  TCLConfirmPopup* confirm_ = nullptr;   // for descendants
  TWndProcHookList ctrlsHookList_;
};

class TCLConfirmPopup : public QWidget {
  Q_OBJECT
 public:
  TCLConfirmPopup(TQnCellList* cellList, TCellForm* cell);
  TCellForm* Cell() const { return cell_; }
  // Ends the confirmation: 1 Enter, 2 Esc.
  void DoConfirm(int command);

 private:
  TCellForm* cell_;
};

// ---------------------------------------------------------------------------------------
// The base of every cell. A cell class derives from it, builds its controls in its
// constructor (which takes the owning list, Q_OBJECT required) and implements DoCommand.

class TCellForm : public QWidget {
  Q_OBJECT
 public:
  explicit TCellForm(TQnCellList* owner);
  ~TCellForm() override;

  int AutoSizeCol() const { return autoSizeCol_; }
  // Gives section `value` the cell width less every other section; EArgumentOutOfRange for
  // a section that does not exist.
  void SetAutoSizeCol(int value);
  TAlign CaretPos() const;
  int CellIndex() const { return index_; }
  TQnCellList* CellList() const { return cellList_; }
  QWidget* CurrentControl() const { return currentControl_; }
  void SetCurrentControl(QWidget* value);
  QObject* Data() const { return data_; }
  bool IsCurrentCell() const;
  bool Modified() const { return modified_; }
  void SetModified(bool value);
  TCLPopup* PopupForm() const;
  TCLCustomPopupCntnr* PopupContainer() const { return formPopupCntnr_; }
  TCLConfirmPopup* ConfirmPopup() const { return confirmForm_.data(); }
  bool IsReadOnly() const { return isReadOnly_; }
  void SetIsReadOnly(bool value) { isReadOnly_ = value; }
  bool Selected() const { return selected_; }
  void SetSelected(bool value);
  int TopOffset() const { return topOffset_; }
  void SetTopOffset(int value) { topOffset_ = value; }
  bool Loaded() const { return loaded_; }
  bool CurrentControlIsEditable() const { return currCtrlIsEditable_; }

  void AddWndProcFormList(QWidget* control);
  void DeleteWndProcFormList(QWidget* control);
  TWndProcHookList& WndProcFormList() { return wndProcFormList_; }
  virtual void DoCommand(int command) = 0;
  void MakeVisible();
  void RefreshCell();
  void ReloadCell();
  virtual void PopupClose(bool forced);
  void RepositionPopup();
  virtual void PlaceConfirmPopup(int offset);
  void FreeConfirmPopup();
  void ShowCaret(TAlign align);
  void HideCaret();
  TShape* Caret() const { return caret_; }  // null while hidden

  // Opens a popup of class P on `control` in a container of the list's container class,
  // placed on `side` (or at the first placement for good with `lockPos`); an open one is
  // closed first, unforced. The popup.
  template <class P>
  P* OpenPopup(QWidget* control, TAlign side, bool lockPos = false) {
    TCLCustomPopupCntnr* cntnr = BeginPopup(control, lockPos);
    if (!cntnr) return nullptr;
    P* popup = new P(cntnr, this, control);
    EndPopup(cntnr, popup, side);
    return popup;
  }
  // Shows a confirmation popup of class P above the current control.
  template <class P>
  P* ShowConfirm() {
    FreeConfirmPopup();
    P* popup = new P(cellList_, this);
    confirmForm_ = popup;
    popup->show();
    popup->raise();
    PlaceConfirmPopup(0);
    return popup;
  }

  // What the list, the hooks and the popups call.
  void LoadCell(QObject* data);
  void UnloadCell();
  void DoLoad();
  void SelectCell(bool addKey, bool rangeKey);
  bool MouseSelect(Qt::KeyboardModifiers modifiers);
  bool FocusEnter(QWidget* control);
  void PageUp();
  void PageDown();
  void MoveUp();
  void MoveDown();
  // The step of a navigation key (Up, Down, PageUp, PageDown); other keys do nothing.
  void Navigate(int key);
  void PlaceCellFrame();
  void PlaceControlFrame();
  void FreeControlFrame();
  // Focus to the current control, else to the first control that takes it.
  void TakeFocus();
  // Tab from `from`: the next (previous) control of this cell, else of the nearest cell in
  // view by index. False when there is none.
  bool FocusNextControl(QWidget* from, bool next);

  virtual void UpdateAppearance();
  virtual void AdjustCell() {}
  virtual void CurrentControlChanging(QWidget* control, bool& isEditable) {
    (void)control;
    (void)isEditable;
  }
  virtual bool ControlWantsKey(QWidget* control, int key) {
    (void)control;
    (void)key;
    return false;
  }

  bool FEditable = false;  // for descendants; cleared when the cell is deselected
  // What a descendant draws while loading (owned; deleted before every load).
  std::vector<QPointer<QWidget>> FShapes;

 protected:
  bool event(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

  QColor FSelectedColor{229, 243, 255};
  QColor FCellColor;

 private:
  friend class TQnCellList;
  friend class TCLCustomPopupCntnr;
  TCLCustomPopupCntnr* BeginPopup(QWidget* control, bool lockPos);
  void EndPopup(TCLCustomPopupCntnr* cntnr, TCLPopup* popup, TAlign side);
  void StateChanged() { UpdateAppearance(); }
  void CreateCellFrame();
  void FreeCellFrame();
  void CreateControlFrame();
  void PlaceCaret();
  void ClearShapes();
  std::vector<QWidget*> TabControls() const;  // controls a Tab reaches, in creation order

  TQnCellList* cellList_;
  // Owned; QPointer because a frame bar's parent may go first.
  QPointer<TShape> formShape_[4];  // cell frame: left, top, right, bottom
  QPointer<TShape> shape_[4];      // control frame (children of its parent), same order
  bool loaded_ = false;
  bool selected_ = false;
  bool frozen_ = false;            // out of view unless the layout pass reaches it
  QRect newBounds_;                // computed by the layout pass
  bool modified_ = false;
  bool maybeUserRequest_ = false;  // MouseSelect is running
  int autoSizeCol_ = 0;
  QPointer<QWidget> currentControl_;
  TCLCustomPopupCntnr* formPopupCntnr_ = nullptr;  // open container
  QPointer<TCLConfirmPopup> confirmForm_;
  bool currCtrlIsEditable_ = true;
  bool isReadOnly_ = false;
  int topOffset_ = 0;
  TWndProcHookList wndProcFormList_;
  int index_ = 0;
  QObject* data_ = nullptr;  // not owned
  QPointer<TShape> caret_;
  TAlign caretAlign_ = alNone;
};

// ---------------------------------------------------------------------------------------

class TQnCellList : public QWidget {
  Q_OBJECT
 public:
  using TOnCellListDataEvent = std::function<void(int index, QObject*& data, TCellFormClass& cellClass)>;
  using TOnCellLoadEvent = std::function<void(TCellForm* cell)>;
  using TOnCellChangingEvent = std::function<void(TCellForm* newCurrentCell, bool& allowChange)>;
  using TOnCellChangedEvent = std::function<void(TCellForm* newCurrentCell)>;
  using TOnCellCommandEvent = std::function<void(TCellForm* currentCell, int command, QObject* source)>;
  using TOnCellModifiedEvent = std::function<void(TCellForm* cell)>;
  using TConfirmWithReturnEvent = std::function<void(TCellForm* cell, QWidget* control, bool& confirm)>;
  using TNotifyEvent = std::function<void(TQnCellList* sender)>;
  using TSectionClickEvent = std::function<void(int section)>;

  explicit TQnCellList(QWidget* parent = nullptr);
  ~TQnCellList() override;

  // Events.
  TOnCellListDataEvent OnCellListData;
  TOnCellLoadEvent OnCellLoad, OnCellUnload;
  TOnCellChangingEvent OnCellChanging;
  TOnCellChangedEvent OnCellChanged;
  TOnCellCommandEvent OnCellCommand;
  TOnCellModifiedEvent OnCellModified;
  TConfirmWithReturnEvent OnConfirmWithReturn;
  TNotifyEvent OnCellListReset, OnScrollBarChange;
  TSectionClickEvent OnSectionClick;

  // Properties.
  TCellForm* CurrentCell() const { return currentCell_; }
  void SetCurrentCell(TCellForm* cell) { ChangeCurrentCell(cell, true); }
  QObject* Data() const { return data_.get(); }
  void SetData(QObject* data) { data_.reset(data); }  // owned from now on
  QHeaderView* Header() const { return header_; }
  QScrollBar* ScrollBar() const { return scrollBar_; }
  QWidget* ClientPanel() const { return parentControl_; }
  bool Modified() const;
  int Count() const { return count_; }
  void SetCount(int value);
  int SelCount() const { return static_cast<int>(selected_.size()); }
  int StartItem() const { return startItem_; }
  void SetStartItem(int value);
  int EndItem() const { return endItem_; }
  void SetEndItem(int value);
  int StartY() const { return startY_; }
  int CurrentIndex() const { return currentIndex_; }
  bool UserUpdating() const { return userUpdating_; }
  void SetUserUpdating(bool value) { userUpdating_ = value; }
  bool IsUpdating() const { return updating_ || userUpdating_; }
  bool Locked() const { return locked_; }
  void SetLocked(bool value);
  bool AutoEdit() const { return enableFocus_; }
  void SetAutoEdit(bool value) { enableFocus_ = value; }
  TCLPopupCntnrClass PopupContainerClassOf() const { return popupContainerClass_; }
  void SetPopupContainerClass(TCLPopupCntnrClass cls) {
    if (cls) popupContainerClass_ = cls;
  }
  TCustomImageList* Images() const { return images_; }
  void SetImages(TCustomImageList* images) { images_ = images; }
  TCustomImageList* VirtualImageList();
  const QColor& SelectionColor() const { return selectionColor_; }
  void SetSelectionColor(const QColor& color) { selectionColor_ = color; }
  int SelectionWidth() const { return selectionWidth_; }
  void SetSelectionWidth(int width) { selectionWidth_ = width; }
  bool WantTabs() const { return wantTabs_; }
  void SetWantTabs(bool value) { wantTabs_ = value; }
  // Every cell form made so far, loaded or pooled, in creation order.
  const std::vector<TCellForm*>& FormList() const { return formList_; }

  // Header sections: proportional ones share the width left by the fixed ones.
  int AddSection(const QString& text, int width, bool fixedWidth = false);
  int SectionCount() const;
  int SectionWidth(int i) const;
  bool SectionIsFixed(int i) const;
  double SectionRatio(int i) const;

  void BeginUpdate() { updatingCellList_ = true; }
  void EndUpdate() { updatingCellList_ = false; }
  void DisableUpdate() { enableUpdate_ = false; }
  void EnableUpdate();
  TCellForm* CellFormAt(int x, int y) const;
  void ClearSelection();
  void FirstShowWorkaround();
  TCellForm* GetCellForm(int cellIndex) const;
  void MakeVisible(TCellForm* cell);
  void MakeVisible(int index);
  void ReloadAll();
  void RefreshAll();
  void Reset();
  TCellForm* Select(int index);
  void Select(TCellForm* cell);
  int SelIndex(int n) const;
  TCellForm* GetCellCaret() const;
  void HideCaret(TCellForm* cell);
  void ShowCaret(TCellForm* cell, TAlign align);
  void UpdateAll(bool fromBottom);
  void UpdateColumns(int section);  // -1: none resized

  // What the cells and hooks call.
  bool CanChangeCell(TCellForm* newCell);
  bool ChangeCurrentCell(TCellForm* cell, bool ask);
  void FocusList();
  void SetIndexSelected(int index, bool on);
  bool IsIndexSelected(int index) const;
  void SelectRange(int index, int from = -1);
  bool FocusChanging() const { return focusChanging_; }
  bool Destroying() const { return destroying_; }
  void DoCellModified(TCellForm* cell) {
    if (OnCellModified) OnCellModified(cell);
  }

  // The timers' handlers, public so that a caller (or a benchmark) can act at once.
  void NavigationTimer();
  void WheelTimer();
  void ScrollBarTimer();

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  friend class TCellForm;
  void Resize();
  void FreezeCells();
  TCellForm* GetOrCreateCell(int index, bool topDown);
  void SyncScrollBar();
  // Scroll-bar parameters kept as a position range 0..max with a page, as the list
  // reasons about them; mapped onto the Qt range.
  void SetBarMaximum(int max);
  void SetBarPageSize(int page);
  void ApplyBarRange();
  void ScrollBarChange();
  bool ComputeSectionRatios(int section);
  void HeaderResize();
  int AvailableWidth() const;
  void SetSectionWidthQuiet(int i, int width);

  bool enableUpdate_ = true;          // layouts allowed
  QWidget* parentControl_ = nullptr;  // client area below the header, parent of the cells
  QScrollBar* scrollBar_ = nullptr;
  QHeaderView* header_ = nullptr;
  QStandardItemModel* headerModel_ = nullptr;  // the sections' captions
  int startItem_ = 0;                 // first laid-out index
  int endItem_ = 0;                   // last laid-out index
  int startY_ = 0;                    // top of the first cell (0 or negative)
  int count_ = 0;
  std::vector<TCellForm*> formList_;  // every cell made; owned as children of the panel
  bool settingBar_ = false;           // the list itself changes the scroll bar
  bool updating_ = false;             // a layout or reload runs
  bool userUpdating_ = false;
  bool focusChanging_ = false;        // a cell takes the focus
  bool wantTabs_ = false;
  bool isReset_ = true;               // set by every Reset
  bool changingCell_ = false;         // CanChangeCell runs
  std::unique_ptr<QObject> data_;     // the owner's object
  bool updatingCellList_ = false;     // layouts keep the cells invisible
  bool updatingCells_ = false;        // a navigation key is being processed
  bool locked_ = false;
  bool enableFocus_ = false;
  bool destroying_ = false;
  QTimer* timer_ = nullptr;           // 1 ms: ends a navigation step
  QTimer* timerScroll_ = nullptr;     // 20 ms: performs a wheel step
  int wDelta_ = 0;                    // wheel delta of the last wheel event
  TVirtualImagesStore* virtualImagesStore_ = nullptr;
  TCustomImageList* virtualImageList_ = nullptr;
  TCustomImageList* images_ = nullptr;
  int scrollBarPrevious_ = 0;         // position last acted upon
  QTimer* scrollBarTimer_ = nullptr;  // 25 ms: applies a scroll-bar move
  int barMax_ = 0;                    // highest position with an empty page
  int barPage_ = 0;
  TCellForm* currentCell_ = nullptr;
  int currentIndex_ = -1;             // outlives its cell
  QColor selectionColor_;
  int selectionWidth_ = 2;
  TCLPopupCntnrClass popupContainerClass_ = nullptr;
  QStringList selected_;              // decimal texts, sorted as texts
  int sectHeaderWidth_ = 0;           // sum of the proportional widths behind the ratios
  std::vector<double> sectionRatios_;
  bool settingSections_ = false;      // the list itself sizes sections
};

}  // namespace qn
