// The column chooser: a frame on which a user chooses, orders and sizes the columns of a
// table, or maps a list of sources onto a list of target slots. It works on any list of
// QObjects (a property "Count" and an invokable "Items(int)"), or on a string list whose
// objects are the QObjects, and reads and writes the items' properties by name, so the
// caller only names the properties (the Field* settings).
// Left grid: the items not chosen (not mapped), filtered by a search box. Right grid: the
// chosen items (or the slots), with title, mapped source, size and order columns.
#pragma once

#include <QFrame>
#include <QPointer>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

class QAction;
class QLabel;
class QLineEdit;
class QTableWidget;
class QToolButton;

namespace qn {

class TFindEdit;
class TStringList;

// One entry of either list; a chosen copy (or a map slot) and its source point at each other.
class TItem {
 public:
  TItem* LinkedTo() const { return FLinkedTo; }
  // Clears the old partner's link and links the new partner back.
  void SetLinkedTo(TItem* value);
  // Every field but the link.
  void Assign(const TItem& source);
  ~TItem();

  QObject* Obj = nullptr;
  QString OriginalText;  // the title property
  QString Text;          // shown: the custom title when set, else OriginalText
  int Index = 0;         // 1-based order key of the right grid
  double Size = 0;       // < 0 percent, > 0 millimetres, 0 automatic
  int Order = 0;         // sort order number, 0 none
  bool Fixed = false;    // cannot be removed

 private:
  TItem* FLinkedTo = nullptr;
};

// Member access by name through the meta-object system.
struct TRtti {
  // The property (or dynamic property) of that name; an invalid value for none or no object.
  static QVariant GetValue(QObject* obj, const QString& propertyName);
  // `Items(index)` of a list object; nullptr for no object; "Type error" when the method
  // gives no object.
  static QObject* GetIndexedObject(QObject* obj, const QString& propertyName, int index);
  // Writes the property when there is one; a whole-number property takes the truncated value.
  static void SetValue(QObject* obj, const QString& propertyName, const QVariant& value);
};

class TSGDragger;

class TFrameColumnsEdit : public QFrame {
 public:
  explicit TFrameColumnsEdit(QWidget* owner = nullptr);
  ~TFrameColumnsEdit() override;

  QObject* SourceList = nullptr;
  TStringList* SourceStrings = nullptr;  // the source as a string list; SourceList when null
  QString FieldTitle = QStringLiteral("Text");
  QString FieldIndex = QStringLiteral("Idx");
  QString FieldFixed;
  QString FieldCustomTitle;
  QString FieldSize;
  QString FieldOrder;
  bool FieldSizeAbs = false;
  int MaxOrder = 3;
  QString Prompt, PromptMap, PromptSize, PromptOrder;
  // The captions of the left and right grid: Prompt and PromptMap by other names.
  QString LeftTitle() const { return Prompt; }
  void SetLeftTitle(const QString& value) { Prompt = value; }
  QString RightTitle() const { return PromptMap; }
  void SetRightTitle(const QString& value) { PromptMap = value; }

  QObject* MapList() const { return FMapList; }
  void SetMapList(QObject* mapList);
  // The map list as a string list whose objects are the slots; null: none.
  TStringList* MapStrings() const { return FMapStrings; }
  void SetMapStrings(TStringList* mapList);
  bool Sortable() const { return FSortable; }
  void SetSortable(bool value);

  void Init(bool readOnly);
  // Writes positions, sizes, titles and orders back into the objects; always true.
  bool Save();

  // The frame's widgets and items, for the owner and for tests.
  TFindEdit* FindEdit() const { return findEdit_; }
  QTableWidget* StringGridFrom() const { return gridFrom_; }
  QTableWidget* StringGridTo() const { return gridTo_; }
  QLineEdit* EditCell() const { return editCell_; }
  QAction* Action(const char* name) const;
  const std::vector<std::unique_ptr<TItem>>& SourceItems() const { return FSourceItemList; }
  const std::vector<std::unique_ptr<TItem>>& MapItems() const { return FMapItemList; }
  // The items of the right grid in row order.
  std::vector<TItem*> RightRows() const;
  // Typed text in the size column as the inline editor takes it; the shown text.
  QString FormatSize(double x) const;

  // The moves, for the grids' handlers and tests.
  void AddItem(TItem* source, TItem* target, bool refresh);
  void MoveRow(bool up);
  void RenumberOrder(int toggleRow);
  void RefreshBoth();
  // Opens the inline editor on a cell of the right grid (column 0 or the size column).
  void OpenEditor(int row, int column);
  void HideEditor();

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool Mapping() const { return FMapList != nullptr || FMapStrings != nullptr; }
  int SizeColumn() const;
  int OrderColumn() const;
  std::unique_ptr<TItem> MakeItem(QObject* list, TStringList* strings, int i);
  int ReadIntOrBool(QObject* obj, const QString& name) const;
  void WriteIntOrBool(QObject* obj, const QString& name, int value) const;
  std::vector<TItem*> CreateIndexList() const;
  void AddMapItem(TItem* source, TItem* target);
  void MoveIndex(TItem* item, TItem* target);
  void RefreshFrom();
  void RefreshTo();
  void RefillTitles();
  void FitColumns(QTableWidget* grid);
  void FrameResize();
  void UpdateMoveActions();
  TItem* RowItem(QTableWidget* grid, int row) const;
  void EditCellChange();
  void DropOnRight(TItem* item);
  void DropFromRight(TItem* item);
  void DragOver(QPoint global);
  void ClickOnRight(QPoint pos);
  void DoubleClickOnRight(QPoint pos);
  void LeftGridKey(QKeyEvent* event, bool& handled);
  void EditorKey(QKeyEvent* event, bool& handled);

  std::vector<std::unique_ptr<TItem>> FSourceItemList;
  std::vector<std::unique_ptr<TItem>> FMapItemList;
  QObject* FMapList = nullptr;
  TStringList* FMapStrings = nullptr;
  bool FSortable = false;
  int FEditColumn = -1;       // right-grid column being edited
  int FEditRow = -1;
  QPoint LDropPt;             // last pointer point of a drag (screen)
  int LDragCol = 0, LDragRow = 0;

  TFindEdit* findEdit_;
  QTableWidget* gridFrom_;
  QTableWidget* gridTo_;
  QLineEdit* editCell_;
  std::vector<QAction*> actions_;
  std::vector<QToolButton*> buttons_;
  std::unique_ptr<TSGDragger> draggerFrom_, draggerTo_;
};

// Drag and drop out of one grid: a press in a data row picks its item, a move of more than
// 8 pixels shows a floating text, the release drops it.
class TSGDragger : public QObject {
 public:
  using TValidateItemFunc = std::function<bool(TItem* item, QString& text)>;
  using TDragItemProc = std::function<void(TItem* item, QPoint global)>;
  using TDropItemProc = std::function<void(TItem* item)>;

  TSGDragger(QTableWidget* grid, TValidateItemFunc validate, TDragItemProc drag, TDropItemProc drop);
  ~TSGDragger() override;
  bool Active() const { return preview_ != nullptr; }
  QLabel* Preview() const { return preview_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QTableWidget* grid_;
  TValidateItemFunc validate_;
  TDragItemProc drag_;
  TDropItemProc drop_;
  QLabel* preview_ = nullptr;  // the floating text while dragging
  TItem* dragItem_ = nullptr;
  QString dragText_;
  QPoint startDragPt_;  // screen
};

}  // namespace qn
