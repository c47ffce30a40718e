// The suite's report list view: a flat QTreeView over its own row model, every cell painted
// by one delegate (row colours, a highlighted column, attention marks, search highlight,
// images), a stable data index per column, cell events for owners, scroll events that may
// veto scrolling, column-resize events and an in-place cell editor moved by mouse and keys.
// In group view the rows stand under collapsible group headers, each row in its group.
#pragma once

#include "common/text/text_alignment.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QLineEdit>
#include <QString>
#include <QStringList>
#include <QStyledItemDelegate>
#include <QTreeView>

#include <functional>
#include <memory>
#include <vector>

namespace qn {

class TCustomImageList;
class TQnListView;
class TQnListModel;
class TTreeLV;
class TTreeLVItem;

enum TSortType { stNone, stData, stText, stBoth };
enum TRecreateFlags { rfBefore, rfAfter };

// Image indexes an owner adds for a cell; drawn left of its text.
class TIntList : public std::vector<int> {
 public:
  void Add(int value) { push_back(value); }
  int Count() const { return static_cast<int>(size()); }
};

// A column: its caption, alignment and Tag (n ≥ 1: data index n − 1). The model column of a
// TListColumn is its index in the list view's column collection; its header section's visual
// index is the display order.
class TListColumn {
 public:
  TListColumn(TQnListView* owner, int index) : owner_(owner), index_(index) {}
  int Index() const { return index_; }
  QString Caption() const { return caption_; }
  void SetCaption(const QString& caption);
  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment alignment);
  int Tag() const { return tag_; }
  void SetTag(int tag) { tag_ = tag; }
  int Width() const;
  void SetWidth(int width);

 private:
  friend class TQnListView;
  TQnListView* owner_;
  int index_;                          // place in the column collection (model column)
  QString caption_;                    // header text
  TAlignment alignment_ = taLeftJustify;
  int tag_ = 0;                        // data index + 1; 0 until numbered
};

// A row: caption, sub-items with their objects (mark words) and images, image and data.
class TListItem {
 public:
  explicit TListItem(TQnListView* owner) : owner_(owner) {}
  TQnListView* Owner() const { return owner_; }
  int Index() const { return index_; }

  QString Caption() const { return caption_; }
  void SetCaption(const QString& caption);
  int SubItemCount() const { return static_cast<int>(subItems_.size()); }
  QString SubItem(int i) const;
  // Sets sub-item i, adding empty ones up to it.
  void SetSubItem(int i, const QString& text);
  void AddSubItem(const QString& text) { SetSubItem(SubItemCount(), text); }
  quintptr SubItemObject(int i) const;
  void SetSubItemObject(int i, quintptr object);
  int SubItemImage(int i) const;
  void SetSubItemImage(int i, int image);
  int ImageIndex() const { return imageIndex_; }
  void SetImageIndex(int index);
  void* Data() const { return data_; }
  // Re-sorts the row into place when the list sorts by data.
  void SetData(void* data);
  // The group the row stands in while the list shows groups; -1 (none) hides it there.
  int GroupId() const { return groupId_; }
  void SetGroupId(int groupId);

  bool Selected() const;
  void SetSelected(bool selected);
  bool Focused() const;
  // Marked as the target of a drop under way; the owner draws it as such.
  bool DropHighlighted() const { return dropHighlighted_; }
  void SetDropHighlighted(bool on);
  // Scrolls the row into view (partly visible is enough with partialOk).
  void MakeVisible(bool partialOk);
  // The row's rectangle in the list's viewport (all columns).
  QRect DisplayRect() const;
  void Update();

 private:
  friend class TQnListView;
  friend class TQnListModel;
  friend class TTreeLV;
  friend class TTreeLVItem;
  struct TSubItem {
    QString text;
    quintptr object = 0;
    int image = -1;
  };
  TQnListView* owner_;
  int index_ = -1;                // row index, kept by the model
  QString caption_;
  std::vector<TSubItem> subItems_;
  int imageIndex_ = -1;
  void* data_ = nullptr;          // the owner's pointer; low bits are the caption's mark word
  int groupId_ = -1;              // its group in group view
  int groupRow_ = -1;             // its row under the group header, kept by the list
  bool dropHighlighted_ = false;  // the target of a drop under way
};

// The in-place editor: takes Tab itself instead of moving the focus.
class TExtEdit : public QLineEdit {
 public:
  using QLineEdit::QLineEdit;
  std::function<bool(QKeyEvent*)> OnKeyDown;  // true: the key is consumed

 protected:
  bool focusNextPrevChild(bool) override { return false; }
  void keyPressEvent(QKeyEvent* event) override;
};

// The rows of a list view; column j of the model is column j of the collection. Flat, or
// in group view one top-level row per group with the group's rows beneath it (a child's
// internal id is its group + 1, a top-level row's is 0).
class TQnListModel : public QAbstractItemModel {
 public:
  explicit TQnListModel(TQnListView* view) : view_(view) {}
  QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
  QModelIndex parent(const QModelIndex& child) const override;
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  friend class TQnListView;
  TQnListView* view_;
};

// Paints one cell as the list view's row painter lays it out.
class TQnListDelegate : public QStyledItemDelegate {
 public:
  explicit TQnListDelegate(TQnListView* view);
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

 private:
  TQnListView* view_;
};

// BlendColor: each channel trunc(c1 × (1 − t) + c2 × t).
QColor BlendColor(const QColor& c1, const QColor& c2, double t);
// `text` cut from the end with "..." until it fits `width`; "..." when nothing fits.
QString EllipsisCellText(const QString& text, const QFontMetrics& metrics, int width);
// Draws `text` at (x, y) (top-left) clipped to `cell`; every case-insensitive occurrence of
// `search` on a yellow background in black.
void DrawHighlightedText(QPainter* painter, const QRect& cell, int x, int y, const QString& text,
                         const QString& search);
// v × screen DPI ÷ 96.
int ScaleToScreenDpi(int value);

// A group header as the list views draw it: the text at the left, vertically centred, a
// line after it and a minus sign at the right (a plus when collapsed).
struct TGroupHeaderColors {
  QColor background, text, lines;
};
void PaintGroupHeader(QPainter* painter, const QRect& rect, const QString& text, bool collapsed,
                      const TGroupHeaderColors& colors, const QWidget* control);

class TQnListView : public QTreeView {
 public:
  using TDrawCell = std::function<void(TQnListView*, TListItem*, int index, const QRect& rect, bool& defaultDrawing)>;
  using TDrawCellEx =
      std::function<void(TQnListView*, TListItem*, TListColumn*, const QRect& rect, bool& defaultDrawing)>;
  using TDrawImages = std::function<void(TQnListView*, TListItem*, int colIndex, TIntList& images)>;
  using TEraseBackground = std::function<void(TQnListView*, TListItem*, QColor& color)>;
  using TColumnResize = std::function<void(TQnListView*, int columnIndex, int columnWidth)>;
  using TScrollEvent = std::function<void(TQnListView*, int scrollCode, int position, bool& scroll)>;
  using TLButtonDown = std::function<void(TQnListView*, int x, int y)>;
  using TAllowEditing = std::function<void(TQnListView*, int itemIndex, int colIndex, bool& allowEdit)>;
  using TEditEnded = std::function<void(TQnListView*, int itemIndex, int colIndex, const QString& value)>;
  using TRecreateHandle = std::function<void(TQnListView*, TRecreateFlags)>;
  using TCompare = std::function<void(TQnListView*, TListItem*, TListItem*, int data, int& compare)>;
  using TMouse = std::function<void(TQnListView*, Qt::MouseButton, Qt::KeyboardModifiers, int x, int y)>;
  using TNotify = std::function<void(TQnListView*)>;
  using TSelectItem = std::function<void(TQnListView*, TListItem*, bool selected)>;
  using TPaintOverlay = std::function<void(TQnListView*, QPainter*)>;
  using TDrawGroupHeader =
      std::function<void(TQnListView*, int groupId, QPainter*, const QRect& rect, bool& defaultDrawing)>;

  explicit TQnListView(QWidget* parent = nullptr);
  ~TQnListView() override;

  // --- columns (collection order) ---
  TListColumn* AddColumn(const QString& caption, int width, TAlignment alignment = taLeftJustify);
  void ClearColumns();
  int ColumnCount() const { return static_cast<int>(columns_.size()); }
  TListColumn* Column(int index) const { return columns_[static_cast<size_t>(index)].get(); }
  // Column at a display position.
  TListColumn* ColumnAtPosition(int position) const;
  int ColumnPosition(const TListColumn* column) const;
  // The data index of a column; a column without Tag first numbers all columns 1..n in
  // display order.
  int GetOrderTag(TListColumn* column);

  // --- rows ---
  int Count() const { return static_cast<int>(items_.size()); }
  TListItem* Item(int index) const;
  TListItem* AddItem();
  void DeleteItem(int index);
  void ClearItems();
  // Batch of row changes without repaint.
  void BeginUpdate();
  void EndUpdate();
  bool Updating() const { return updateDepth_ > 0; }
  TListItem* Selected() const;  // first selected row
  int SelCount() const;
  void ClearSelection();
  TListItem* ItemAt(int x, int y) const;  // viewport coordinates
  bool IsVisible(int itemIndex) const;
  void SetSortType(TSortType type) { sortType_ = type; }
  TSortType SortType() const { return sortType_; }
  void AlphaSort();
  // Repaints one row or the whole list.
  void InvalidateItem(const TListItem* item);
  void InvalidateAll();

  // --- groups: shown while GroupView is on; a group's id is its index ---
  void SetGroupView(bool on);
  bool GroupView() const { return groupView_; }
  int AddGroup(const QString& header);
  void ClearGroups();
  int GroupCount() const { return static_cast<int>(groups_.size()); }
  QString GroupHeader(int groupId) const;
  bool GroupCollapsed(int groupId) const;
  void SetGroupCollapsed(int groupId, bool collapsed);
  // The row of a model index; nullptr for a group header.
  TListItem* ItemOf(const QModelIndex& index) const;
  // The group of a header's model index; -1 for a row.
  int GroupOf(const QModelIndex& index) const;
  // The header's rectangle in the viewport (empty when the group is not shown).
  QRect GroupHeaderRect(int groupId) const;

  // --- look ---
  TCustomImageList* SmallImages() const;
  void SetSmallImages(TCustomImageList* images);
  TCustomImageList* StateImages() const { return stateImages_; }
  void SetStateImages(TCustomImageList* images) { stateImages_ = images; }
  TAlignment CaptionAlignment() const { return captionAlignment_; }
  void SetCaptionAlignment(TAlignment a) { captionAlignment_ = a; }
  int ColumnId() const { return columnId_; }
  void SetColumnId(int id);
  QColor ColumnColor() const { return columnColor_; }
  void SetColumnColor(const QColor& c) { columnColor_ = c; }
  QColor ColumnHighlightColor() const { return columnColor_; }
  bool BiColor() const { return biColor_; }
  void SetBiColor(bool on) { biColor_ = on; }
  QString HighlightText() const { return highlightText_; }
  void SetHighlightText(const QString& text) { highlightText_ = text; }
  bool UseCommonAspects() const { return useCommonAspects_; }
  void SetUseCommonAspects(bool on) { useCommonAspects_ = on; }
  // The row height: 6 × scale + the font's pixel height, at least 2 × scale + the image height.
  int RowHeight() const;

  // --- editing ---
  bool EditMode() const { return editMode_; }
  void SetEditMode(bool on);
  TExtEdit* LVEdit();  // created on first read while EditMode is on
  bool EditActive() const { return editActive_; }
  int EditItem() const { return itemEdit_; }
  int EditColumn() const { return colEdit_; }
  bool OpenCellEditor(int row, int dataIndex, bool noScroll);
  void UpdateEditor(bool noScroll) { OpenCellEditor(itemEdit_, colEdit_, noScroll); }
  void EndEdit();
  void ClearEdit();
  void SetEditFocus();
  bool MoveSelection(int delta);

  // --- events ---
  TDrawCell OnDrawCell;
  TDrawCellEx OnDrawCellEx;
  TDrawImages OnDrawImages;
  TEraseBackground OnEraseBackground;
  TColumnResize OnBeginColumnResize, OnColumnResize, OnEndColumnResize;
  TScrollEvent OnHScroll, OnVScroll;
  TLButtonDown OnLButtonDown;
  TAllowEditing OnAllowEditing;
  TEditEnded OnEditEnded;
  TRecreateHandle OnRecreateHandle;
  TCompare OnCompare;
  TMouse OnMouseDown;
  TMouse OnMouseMove;
  TNotify OnMouseLeave;
  TNotify OnDblClick;
  TSelectItem OnSelectItem;
  TPaintOverlay OnPaintOverlay;  // drawn over the rows (drop lines)
  TDrawGroupHeader OnDrawGroupHeader;  // custom painting of a group header

  virtual void DoBeginColumnResize(int columnIndex, int width);
  virtual void DoEndColumnResize(int columnIndex, int width);
  virtual void DoColumnResize(int columnIndex, int width);

  // What the delegate paints with: the row being painted.
  struct TRowPaint {
    QColor background;  // after shading and OnEraseBackground
    QColor unshaded;    // the style's background
    QColor font;        // the font colour of the row
    bool selected = false;
  };
  const TRowPaint& RowPaint() const { return rowPaint_; }
  // The font colour of the row being painted, for OnEraseBackground.
  void SetRowFontColor(const QColor& color) { rowPaint_.font = color; }
  // The painter of the row being painted (null outside painting), for cell events.
  QPainter* Canvas() const { return canvas_; }
  TQnListModel* ListModel() const { return model_.get(); }
  QModelIndex IndexOf(int row, int column) const;

 protected:
  void drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  bool viewportEvent(QEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  friend class TListItem;
  friend class TListColumn;
  friend class TQnListModel;
  void CreateEditor();
  bool EditorKeyDown(QKeyEvent* event);
  void EditAtPoint(int x, int y);
  bool AllowEditing(int row, int dataIndex);
  void Reposition(TListItem* item);
  int CompareItems(TListItem* a, TListItem* b);
  void Renumber(int from);
  void ScrollAction(bool horizontal, int action);
  void SelectionChanged(const QItemSelection& selected, const QItemSelection& deselected);
  // In group view: rebuilds the rows under their groups (at once, or at EndUpdate).
  // In group view the change runs inside a model reset that puts every row under its group
  // again (selection kept); otherwise it just runs.
  void RegroupRows(const std::function<void()>& change = {});
  void DrawGroupHeader(QPainter* painter, int groupId, const QRect& rect) const;

  std::unique_ptr<TQnListModel> model_;
  TQnListDelegate* delegate_;                          // owned by the view
  std::vector<std::unique_ptr<TListColumn>> columns_;  // collection order
  std::vector<std::unique_ptr<TListItem>> items_;      // row order
  TCustomImageList* stateImages_ = nullptr;            // not owned
  TSortType sortType_ = stNone;
  int updateDepth_ = 0;
  int columnId_ = -1;                         // data index of the highlighted column
  QColor columnColor_{255, 255, 208};
  bool biColor_ = false;
  QString highlightText_;
  TAlignment captionAlignment_ = taLeftJustify;
  bool useCommonAspects_ = false;
  bool editMode_ = false;
  std::unique_ptr<TExtEdit> edit_;  // the in-place editor while EditMode is on
  bool editActive_ = false;         // an editor is open on a cell
  int colEdit_ = 0;                 // data index of the edited column
  int itemEdit_ = -1;               // edited row
  bool editChanged_ = false;        // the editor text changed since it was loaded
  int hScrollPos_ = 0;              // last thumb-tracking position
  bool resizing_ = false;           // a header divider is being dragged
  int resizeColumn_ = -1;
  struct TListGroup {
    QString header;
    bool collapsed = false;
    std::vector<TListItem*> rows;  // in row order, while the list shows groups
  };
  std::vector<TListGroup> groups_;
  bool groupView_ = false;
  mutable TRowPaint rowPaint_;
  mutable QPainter* canvas_ = nullptr;  // while a row is painted
};

}  // namespace qn
