// The tree list view over a TQnListView.
#include "controls/tree_list_view.h"

#include "common/forms/control_routines.h"
#include "common/forms/image_lists.h"
#include "common/qn_error.h"
#include "common/text/string_lists.h"
#include "controls/capture_proc.h"

#include <QApplication>
#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

namespace qn {

namespace {
// The glyph and check-box pictures, drawn transparent.
const QImage& Picture(const char* name) {
  // The cache lives as long as the program, and map entries do not move when others are added, so
  // the returned references stay valid. A picture that fails to load is kept as a null image and
  // not tried again.
  static std::map<QString, QImage> cache;
  const QString key = QString::fromLatin1(name);
  auto it = cache.find(key);
  if (it == cache.end()) it = cache.emplace(key, QImage(QStringLiteral(":/qnres/%1.png").arg(key))).first;
  return it->second;
}

// Gives null for no row and for a row whose data has been cleared, as ClearLV and DeleteLVItem do
// before rows go. The event handlers depend on that null.
TTreeLVItem* NodeOf(const TListItem* row) { return row ? static_cast<TTreeLVItem*>(row->Data()) : nullptr; }
}  // namespace

// --- nodes ------------------------------------------------------------------------------

TTreeLVItem::TTreeLVItem(TTreeLV* owner) : owner_(owner), sortList_(NewSortedStringList(false, true, false)) {}

TTreeLVItem::~TTreeLVItem() = default;

int TTreeLVItem::Count() const { return static_cast<int>(sortList_->Count()); }

// The index follows the keys of the list, not the order on screen, which is held in childIndex_.
// Out of range gives null, where TTreeLV::GetItem throws.
TTreeLVItem* TTreeLVItem::GetItems(int index) const {
  return index >= 0 && index < Count() ? sortList_->ObjectAs<TTreeLVItem>(index) : nullptr;
}

// Does nothing for the present parent, the node itself or one of its own descendants. The last two
// would close the parent chain into a loop, and the walks up parent_ would not end.
void TTreeLVItem::SetParent(TTreeLVItem* parent) {
  if (parent == parent_ || parent == this || (parent && parent->IsMyParent(this))) return;
  if (parent_) parent_->Remove(this);
  parent_ = parent;
  if (parent_) parent_->Append(this);
  // This rebuilds all the rows unless an update is open, so wrap the adding of many nodes in
  // BeginUpdate and EndUpdate.
  if (owner_) owner_->Update();
}

QString TTreeLVItem::GetTexts(int index) const { return index >= 0 && index < texts_.size() ? texts_[index] : QString(); }

// Missing texts before the index are filled with empty ones: writing index 3 of an empty list
// leaves four texts. An unchanged text asks for no repaint.
void TTreeLVItem::SetTexts(int index, const QString& value) {
  if (index < 0 || (index < texts_.size() && texts_[index] == value)) return;
  while (texts_.size() <= index) texts_.append(QString());
  texts_[index] = value;
  if (owner_) owner_->InvalidateRow(this);
}

void TTreeLVItem::SetImageIndex(int value) {
  if (value == imageIndex_) return;
  imageIndex_ = value;
  if (owner_) owner_->InvalidateRow(this);
}

void TTreeLVItem::SetOverlayIndex(int value) {
  if (value == overlayIndex_) return;
  overlayIndex_ = value;
  if (owner_) owner_->InvalidateRow(this);
}

int TTreeLVItem::GetTextImages(int index) const {
  return index >= 0 && index < static_cast<int>(textImages_.size()) ? textImages_[static_cast<size_t>(index)] : -1;
}

void TTreeLVItem::SetTextImages(int index, int value) {
  if (index < 0) return;
  if (index < static_cast<int>(textImages_.size()) && textImages_[static_cast<size_t>(index)] == value) return;
  // The gap is filled with -1, which means no picture, the same value GetTextImages gives out of
  // range.
  if (index >= static_cast<int>(textImages_.size())) textImages_.resize(static_cast<size_t>(index) + 1, -1);
  textImages_[static_cast<size_t>(index)] = value;
  if (owner_) owner_->InvalidateRow(this);
}

void TTreeLVItem::SetCheckState(TCheckBoxState value) {
  checkState_ = value;
  if (owner_) owner_->InvalidateRow(this);
}

void TTreeLVItem::SetHasChildren(bool value) {
  hasChildren_ = value;
  // A node that announces children but has none yet stays collapsed, so a click on its glyph
  // raises OnItemExpanding, where they can be added. ExpandExecute keeps the same rule.
  if (value && Count() == 0) expanded_ = false;
}

// A child whose key is already listed is ignored. Otherwise it goes last: Count already includes
// it, so the first child gets position 1.
void TTreeLVItem::Append(TTreeLVItem* child) {
  qsizetype index;
  if (sortList_->Find(child->GetKeyID(), index)) return;
  sortList_->AddObject(child->GetKeyID(), child);
  child->childIndex_ = Count();
}

// position is the childIndex_ of the sibling to follow, and 0 puts the child first. With children
// 1, 2, 3 and position 1, the last two become 3 and 4 and the new one gets 2.
void TTreeLVItem::Insert(TTreeLVItem* child, int position) {
  qsizetype index;
  if (sortList_->Find(child->GetKeyID(), index)) return;
  for (int i = 0; i < Count(); ++i)
    if (TTreeLVItem* other = GetItems(i); other->childIndex_ > position) ++other->childIndex_;
  sortList_->AddObject(child->GetKeyID(), child);
  child->childIndex_ = position + 1;
}

// Takes the child off the list and closes the gap in the numbering, but leaves its parent_ alone:
// the caller has to set that.
void TTreeLVItem::Remove(TTreeLVItem* child) {
  qsizetype index;
  if (!sortList_->Find(child->GetKeyID(), index)) return;
  sortList_->Delete(index);
  RenumberChildren();
}

// Children numbered 1..n in the order of their positions.
void TTreeLVItem::RenumberChildren() {
  auto byPosition = NewSortedStringList(true, true, false);
  // The positions are padded to eight digits because the list sorts text: "00000010" comes after
  // "00000002", while "10" would come before "2". After the removal of 2 from 1, 2, 3, the child
  // at 3 becomes 2.
  for (int i = 0; i < Count(); ++i) byPosition->AddObject(QString::asprintf("%.8d", GetItems(i)->childIndex_), GetItems(i));
  for (qsizetype i = 0; i < byPosition->Count(); ++i) byPosition->ObjectAs<TTreeLVItem>(i)->childIndex_ = static_cast<int>(i) + 1;
}

// True for an ancestor at any height, not just the direct parent; a node is not its own ancestor.
bool TTreeLVItem::IsMyParent(const TTreeLVItem* item) const {
  for (const TTreeLVItem* p = parent_; p; p = p->parent_)
    if (p == item) return true;
  return false;
}

// Visible means that all the ancestors are expanded and the node is not deleted. Its own expanded
// state and the scroll position play no part.
bool TTreeLVItem::IsVisible() const {
  if (deleted_) return false;
  for (const TTreeLVItem* p = parent_; p; p = p->parent_)
    if (!p->expanded_) return false;
  return true;
}

int TTreeLVItem::GetLevel() const {
  int level = 0;
  for (const TTreeLVItem* p = parent_; p; p = p->parent_) ++level;
  return level;
}

bool TTreeLVItem::IsLVItemSelected() const { return LVItem && LVItem->Selected(); }

void TTreeLVItem::MakeVisible(bool andSelected) {
  if (!owner_) return;
  if (!IsVisible()) {
    // The ancestors are expanded with an update open, so the rows are built once, by
    // EndUpdate(true).
    owner_->BeginUpdate();
    for (TTreeLVItem* p = parent_; p; p = p->parent_) p->SetExpanded(true);
    owner_->EndUpdate(true);
  }
  // There is still no row if the caller has an outer update open, because Update then does
  // nothing.
  if (!LVItem) return;
  LVItem->MakeVisible(true);
  if (andSelected) {
    TQnListView* lv = LVItem->Owner();
    lv->selectionModel()->setCurrentIndex(lv->IndexOf(LVItem->Index(), 0),
                                          QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  }
}

void TTreeLVItem::Expand(bool value, bool recursive) {
  // The state is set first because a recursive ExpandExecute copies it from here down to the
  // descendants.
  expanded_ = value;
  bool changed = false;
  if (owner_) owner_->ExpandExecute(this, changed, recursive);
}

void TTreeLVItem::DeleteLVItem() {
  if (!LVItem) return;
  // Both links are cut before the row is deleted, so an event raised on the way finds no node
  // behind the row.
  TListItem* row = LVItem;
  LVItem = nullptr;
  row->data_ = nullptr;
  row->Owner()->DeleteItem(row->Index());
}

// Deleting marks the whole subtree and detaches it; the node is not freed here. Setting false just
// clears the mark and does not restore the former parent.
void TTreeLVItem::SetDeleted(bool value) {
  if (value == deleted_) return;
  deleted_ = value;
  if (!value) return;
  // Counts down because each child takes itself off this list while it is being deleted.
  for (int i = Count() - 1; i >= 0; --i) GetItems(i)->SetDeleted(true);
  if (parent_) {
    parent_->Remove(this);
    parent_ = nullptr;
  }
  // With an update open the row stays for now; the next Update clears the rows and makes none for
  // a deleted node.
  if (owner_ && !owner_->IsUpdateState()) DeleteLVItem();
  if (owner_) {
    qsizetype index;
    // The key must leave the list too: whether that list is empty decides the tinting in
    // EraseRowBackground.
    if (owner_->selectedEndNodes_->Find(GetKeyID(), index)) owner_->selectedEndNodes_->Delete(index);
  }
}

// --- the tree ---------------------------------------------------------------------------

TTreeLV::TTreeLV(TQnListView* lv) : selectedEndNodes_(NewSortedStringList(false, true, false)) { SetListView(lv); }

TTreeLV::~TTreeLV() {
  if (lv_) {
    // The rows are cleared while the nodes still exist, so none is left pointing to a node that
    // dies with items_.
    ClearLV();
    UnbindListView();
  }
  dragControl_.reset();
}

void TTreeLV::SetListView(TQnListView* lv) {
  if (lv == lv_) return;
  if (lv_) {
    ClearLV();
    UnbindListView();
  }
  // The nodes survive a change of list view, but Bind makes no rows for them; they appear with the
  // next Update.
  if (lv) Bind(lv);
}

void TTreeLV::Bind(TQnListView* lv) {
  lv_ = lv;
  // The connection captures this, so UnbindListView must cut it before the tree goes away.
  lvDestroyed_ = QObject::connect(lv, &QObject::destroyed, [this] { ListViewDestroyed(); });
  lv->SetSortType(stBoth);
  // Each event takes the tree's handler and keeps the former one, which the tree's handler calls
  // in its turn. UnbindListView puts them back.
  savedCompare_ = std::exchange(lv->OnCompare, [this](TQnListView* v, TListItem* a, TListItem* b, int d, int& c) {
    CompareRows(v, a, b, d, c);
  });
  savedMouseMove_ = std::exchange(lv->OnMouseMove, [this](TQnListView* v, Qt::MouseButton b, Qt::KeyboardModifiers m,
                                                         int x, int y) { TreeMouseMove(v, b, m, x, y); });
  savedMouseDown_ = std::exchange(lv->OnMouseDown, [this](TQnListView* v, Qt::MouseButton b, Qt::KeyboardModifiers m,
                                                         int x, int y) { TreeMouseDown(v, b, m, x, y); });
  savedMouseLeave_ = std::exchange(lv->OnMouseLeave, [this](TQnListView* v) { TreeMouseLeave(v); });
  savedDrawCell_ = std::exchange(lv->OnDrawCell, [this](TQnListView* v, TListItem* r, int i, const QRect& rc, bool& d) {
    DrawTreeCell(v, r, i, rc, d);
  });
  savedErase_ = std::exchange(lv->OnEraseBackground,
                              [this](TQnListView* v, TListItem* r, QColor& c) { EraseRowBackground(v, r, c); });
  savedSelectItem_ =
      std::exchange(lv->OnSelectItem, [this](TQnListView* v, TListItem* r, bool s) { RowSelected(v, r, s); });
  savedEndColumnResize_ =
      std::exchange(lv->OnEndColumnResize, [this](TQnListView* v, int c, int w) { ColumnResizeEnded(v, c, w); });
  savedDblClick_ = std::exchange(lv->OnDblClick, [this](TQnListView* v) { TreeDblClick(v); });
  savedOverlay_ = std::exchange(lv->OnPaintOverlay, [this](TQnListView* v, QPainter* p) {
    // The former overlay is painted first, so the drag line lies on top of it.
    if (savedOverlay_) savedOverlay_(v, p);
    PaintDragLine(p);
  });
  // This event is not chained like those above: no former handler is kept, and UnbindListView
  // leaves it empty.
  lv->OnRecreateHandle = [this](TQnListView* v, TRecreateFlags f) { HandleRecreate(v, f); };
  if (dragEnabled_)
    dragControl_ = std::make_unique<TCaptureProc>(
        lv, [this](TCaptureProc*, int kind, QWidget* w, int x, int y) { DragDropped(kind, w, x, y); });
}

// The rows went with the list view: the nodes forget them.
void TTreeLV::ListViewDestroyed() {
  // Qt emits destroyed from the QObject destructor, when the list view part is already gone. So
  // nothing here may call into lv_, and ClearLV cannot be used.
  for (const auto& item : items_) item->LVItem = nullptr;
  selectedEndNodes_->Clear();
  dragControl_.reset();
  lv_ = nullptr;
  if (items_.empty()) idCounter_ = 0;
  pointedItem_ = nullptr;
  updateState_ = 0;
}

void TTreeLV::UnbindListView() {
  QObject::disconnect(lvDestroyed_);
  TQnListView* lv = lv_;
  dragControl_.reset();
  // The handlers saved by Bind come back, so one assigned to these events in between is lost.
  lv->OnCompare = std::move(savedCompare_);
  lv->OnMouseMove = std::move(savedMouseMove_);
  lv->OnMouseDown = std::move(savedMouseDown_);
  lv->OnMouseLeave = std::move(savedMouseLeave_);
  lv->OnDrawCell = std::move(savedDrawCell_);
  lv->OnEraseBackground = std::move(savedErase_);
  lv->OnSelectItem = std::move(savedSelectItem_);
  lv->OnEndColumnResize = std::move(savedEndColumnResize_);
  lv->OnDblClick = std::move(savedDblClick_);
  lv->OnPaintOverlay = std::move(savedOverlay_);
  lv->OnRecreateHandle = nullptr;
  lv_ = nullptr;
  // Identifiers are the keys of the children lists: they start again only for an empty
  // tree, or new nodes would collide with the kept ones.
  if (items_.empty()) idCounter_ = 0;
  pointedItem_ = nullptr;
  pointedOnNodeControl_ = pointedOnImage_ = false;
  updateState_ = 0;
}

TTreeLVItem* TTreeLV::AddItem(TTreeLVItem* parent, int imageIndex) {
  if (!lv_) return nullptr;
  // items_ owns the node, so the returned pointer is not for the caller to delete.
  items_.push_back(std::make_unique<TTreeLVItem>(this));
  TTreeLVItem* node = items_.back().get();
  // The identifier must be set before SetParent, which files the node in the parent's list under
  // its key.
  node->ID = idCounter_++;
  // The new node is already in items_ and has no parent yet, so it counts itself: the first root
  // gets 1. For a child, Append sets the position.
  if (!parent) node->childIndex_ = RootsCount();
  node->SetParent(parent);
  node->SetImageIndex(imageIndex);
  node->SetExpanded(true);
  node->SetCheckBox(checkBoxes_);
  return node;
}

TTreeLVItem* TTreeLV::GetItem(int index) const {
  if (index < 0 || index >= Count())
    throw EArgumentOutOfRange(QStringLiteral("Argomento fuori intervallo (%1)").arg(index));
  return items_[static_cast<size_t>(index)].get();
}

// Roots are counted in the order of items_, which can differ from the order on screen after a
// drag.
TTreeLVItem* TTreeLV::GetRoot(int index) const {
  int n = 0;
  for (const auto& item : items_)
    if (!item->parent_ && n++ == index) return item.get();
  return nullptr;
}

int TTreeLV::RootsCount() const {
  return static_cast<int>(std::count_if(items_.begin(), items_.end(), [](const auto& i) { return !i->parent_; }));
}

int TTreeLV::IndexOf(const TTreeLVItem* item) const {
  for (int i = 0; i < Count(); ++i)
    if (items_[static_cast<size_t>(i)].get() == item) return i;
  return -1;
}

TTreeLVItem* TTreeLV::GetTreeLVItem(const TListItem* item) const { return NodeOf(item); }

void* TTreeLV::GetItemData(const TListItem* item) const {
  TTreeLVItem* node = NodeOf(item);
  return node ? node->Data : nullptr;
}

// The first match in items_ wins, so a null argument finds the first node without data.
TTreeLVItem* TTreeLV::GetTreeLVItemByData(const void* data) const {
  for (const auto& item : items_)
    if (item->Data == data) return item.get();
  return nullptr;
}

TTreeLVItem* TTreeLV::GetSelected() const { return lv_ ? NodeOf(lv_->Selected()) : nullptr; }

namespace {
// The node's row, or the first ancestor's row, is selected (an ancestor without row stops).
bool UnderSelectedRow(const TTreeLVItem* node) {
  for (const TTreeLVItem* a = node; a; a = a->Parent()) {
    if (!a->LVItem) return false;
    if (a->LVItem->Selected()) return true;
  }
  return false;
}
}  // namespace

// Collects selected nodes and those with a row beneath them: a selected node with two visible
// leaves gives three items. Descendants hidden by a collapsed node have no row and are left out.
bool TTreeLV::GetSelectedItems(TTreeLVItemArray& items) const {
  items.clear();
  TListItem* first = lv_ ? lv_->Selected() : nullptr;
  if (!first) return false;
  for (int r = first->Index(); r < lv_->Count(); ++r)
    if (TTreeLVItem* node = NodeOf(lv_->Item(r)); node && UnderSelectedRow(node)) items.push_back(node);
  return !items.empty();
}

// Directly selected leaves take precedence. With a parent and one of its leaves selected, the
// result is that leaf; with the parent alone, the second pass gives its leaves that have rows.
bool TTreeLV::GetSelectedEndItems(TTreeLVItemArray& items) const {
  items.clear();
  TListItem* first = lv_ ? lv_->Selected() : nullptr;
  if (!first) return false;
  for (int r = first->Index(); r < lv_->Count(); ++r)
    if (TTreeLVItem* node = NodeOf(lv_->Item(r)); node && node->Count() == 0 && lv_->Item(r)->Selected())
      items.push_back(node);
  if (items.empty())
    for (int r = first->Index(); r < lv_->Count(); ++r)
      if (TTreeLVItem* node = NodeOf(lv_->Item(r)); node && node->Count() == 0 && UnderSelectedRow(node))
        items.push_back(node);
  return !items.empty();
}

void TTreeLV::EndUpdate(bool forceRefresh) {
  // The count stops at zero. In nested updates a forced refresh takes effect at the outermost
  // call, since Update returns while one is open; without force the rows stay as they were.
  if (updateState_ > 0) --updateState_;
  if (forceRefresh) Update();
}

void TTreeLV::Update() {
  if (!lv_ || IsUpdateState()) return;
  pointedItem_ = nullptr;
  // The node is remembered, not its row, because ClearLV destroys the rows. Of several selected
  // rows, just this one is selected again, and only if its node still gets a row.
  TTreeLVItem* remembered = GetSelected();
  ClearLV();
  lv_->BeginUpdate();
  bool changed = false;
  for (const auto& item : items_)
    if (!item->parent_) ExpandExecute(item.get(), changed, false);
  if (remembered && remembered->LVItem) remembered->LVItem->SetSelected(true);
  lv_->EndUpdate();
  if (remembered && remembered->LVItem) remembered->LVItem->MakeVisible(true);
}

void TTreeLV::ClearLV() {
  if (!lv_) return;
  // The links are cut on both sides before the rows go, so selection events raised by ClearItems
  // find no node. RowSelected then skips its bookkeeping, which is why the list of selected leaves
  // is emptied here.
  for (const auto& item : items_) item->LVItem = nullptr;
  for (int r = 0; r < lv_->Count(); ++r) lv_->Item(r)->data_ = nullptr;
  selectedEndNodes_->Clear();
  lv_->ClearItems();
}

void TTreeLV::Clear() {
  // The rows must go before the nodes they point to. Afterwards no key is in use, so the
  // identifiers can start again from 0.
  ClearLV();
  pointedItem_ = nullptr;
  items_.clear();
  selectedEndNodes_->Clear();
  idCounter_ = 0;
}

// Brings the rows into line with the tree for a node and its whole subtree. It goes down into
// collapsed nodes too, as rows beneath them have to be removed. With an update open it changes
// just the expanded flags.
void TTreeLV::ExpandExecute(TTreeLVItem* item, bool& changed, bool recursive) {
  if (item->hasChildren_ && item->Count() == 0) item->expanded_ = false;
  if (lv_ && !IsUpdateState()) {
    if (!item->IsVisible()) {
      item->DeleteLVItem();
    } else if (!item->LVItem) {
      // LVItem must be set before SetData, which sorts the row: CompareRows passes LVItem on to
      // the former comparison.
      item->LVItem = lv_->AddItem();
      item->LVItem->SetData(item);  // sorts the row into place
    }
    InvalidateRow(item);
  }
  for (int i = 0; i < item->Count(); ++i) {
    TTreeLVItem* child = item->GetItems(i);
    // The child takes the state before the call goes down into it, so the state reaches all
    // levels. A child that announces children but has none is collapsed again by the first line of
    // that call.
    if (recursive && child->expanded_ != item->expanded_) {
      child->expanded_ = item->expanded_;
      changed = true;
    }
    ExpandExecute(child, changed, recursive);
  }
}

void TTreeLV::ExpandAll(bool expand) {
  BeginUpdate();
  for (const auto& item : items_)
    if (!item->parent_) item->Expand(expand, true);
  EndUpdate(true);
}

// Gives tab-separated lines ending in CR LF, with the captions first and a tab after each field.
// Children follow the order of GetItems, not the one on screen.
QString TTreeLV::CopyTo(bool onlyExpanded) const {
  QString text;
  if (lv_)
    for (int c = 0; c < lv_->ColumnCount(); ++c) text += lv_->Column(c)->Caption() + QLatin1Char('\t');
  text += QStringLiteral("\r\n");
  std::function<void(const TTreeLVItem*)> walk = [&](const TTreeLVItem* node) {
    for (const QString& t : node->texts_) text += t + QLatin1Char('\t');
    text += QStringLiteral("\r\n");
    // A collapsed node is still written itself; its descendants are what is left out.
    if (onlyExpanded && !node->expanded_) return;
    for (int i = 0; i < node->Count(); ++i) walk(node->GetItems(i));
  };
  for (const auto& item : items_)
    if (!item->parent_) walk(item.get());
  return text;
}

void TTreeLV::SetManageColumns(bool value) {
  if (value == manageColumns_) return;
  manageColumns_ = value;
  SetLVColumns();
  if (lv_) lv_->InvalidateAll();
}

void TTreeLV::SetLVColumns() {
  if (!manageColumns_ || cols_.Count() == 0 || !lv_) return;
  cols_.FixedCols = std::max(1, cols_.FixedCols);
  cols_.SetLV(lv_);
}

void TTreeLV::GetLVColumns() {
  if (!manageColumns_ || cols_.Count() == 0 || !lv_) return;
  cols_.GetLV(lv_);
}

void TTreeLV::SetDrawSimpleList(bool value) {
  if (value == drawSimpleList_) return;
  drawSimpleList_ = value;
  Update();
}

void TTreeLV::SetCheckBoxes(bool value) {
  checkBoxes_ = value;
  // Nodes added later get the same value in AddItem.
  for (const auto& item : items_) item->checkBox_ = value;
}

void TTreeLV::SetDragEnabled(bool value) {
  if (value == dragEnabled_) return;
  dragEnabled_ = value;
  // Without a list view just the flag is kept, and Bind creates the control later.
  if (value && lv_)
    dragControl_ = std::make_unique<TCaptureProc>(
        lv_, [this](TCaptureProc*, int kind, QWidget* w, int x, int y) { DragDropped(kind, w, x, y); });
  else
    dragControl_.reset();
}

void TTreeLV::InvalidateRow(const TTreeLVItem* item) const {
  // A null item or one without a row is accepted; HitTestNode and TreeMouseLeave count on that
  // when no node is pointed at.
  if (lv_ && item && item->LVItem) lv_->InvalidateItem(item->LVItem);
}

void TTreeLV::InvalidateSubtree(const TTreeLVItem* item) const {
  for (int i = 0; i < item->Count(); ++i) {
    InvalidateRow(item->GetItems(i));
    InvalidateSubtree(item->GetItems(i));
  }
}

// --- list view events -------------------------------------------------------------------

// A parent before its descendants; siblings by the owner's comparison, then by position.
void TTreeLV::CompareRows(TQnListView* lv, TListItem* rowA, TListItem* rowB, int data, int& compare) {
  TTreeLVItem* first = NodeOf(rowA);
  TTreeLVItem* second = NodeOf(rowB);
  if (!first || !second) return;
  // Climbs from both rows until two ancestors share a parent, and those two decide. For A1 under
  // root A and B1 under root B, the pair reached is A and B, so each subtree stays together. Two
  // roots meet too, as both have a null parent.
  for (TTreeLVItem* a = first; a; a = a->parent_) {
    if (a == second) {
      compare = 1;
      return;
    }
    for (TTreeLVItem* b = second; b; b = b->parent_) {
      if (b == first) {
        compare = -1;
        return;
      }
      if (a->parent_ == b->parent_) {
        int c = 0;
        // The former comparison gets the rows of the two siblings, not the rows being sorted; if
        // it leaves 0, the positions decide.
        if (savedCompare_) savedCompare_(lv, a->LVItem, b->LVItem, data, c);
        compare = c != 0 ? c : a->childIndex_ - b->childIndex_;
        return;
      }
    }
  }
}

void TTreeLV::HitTestNode(int x, int y) {
  TTreeLVItem* node = lv_ ? NodeOf(lv_->ItemAt(x, y)) : nullptr;
  // The scroll offset is added because the zones are measured from the start of the row, not from
  // the visible edge.
  const int cx = x + (lv_ ? lv_->horizontalScrollBar()->value() : 0);
  bool onGlyph = false, onImage = false;
  if (node) {
    // At level 1 this is 2 * Ident: the glyph zone is the space before it and the image zone
    // reaches to 4 * Ident. A simple list has no glyph, so the first zone stands for the image.
    const int w = (node->GetLevel() + 1) * Ident;
    if (drawSimpleList_) {
      onImage = cx >= 0 && cx < w;
    } else {
      onGlyph = collapseNodes_ && cx >= 0 && cx < w;
      onImage = cx > w && cx < 2 * w;
    }
  }
  if (node != pointedItem_) {
    // Both rows are repainted because the glyph of the pointed node is drawn in a different
    // picture.
    InvalidateRow(pointedItem_);
    InvalidateRow(node);
  }
  pointedItem_ = node;
  pointedOnNodeControl_ = onGlyph;
  pointedOnImage_ = onImage;
}

void TTreeLV::TreeMouseMove(TQnListView* lv, Qt::MouseButton b, Qt::KeyboardModifiers m, int x, int y) {
  HitTestNode(x, y);
  if (savedMouseMove_) savedMouseMove_(lv, b, m, x, y);
}

void TTreeLV::DoItemExpanding(TTreeLVItem* item) {
  if (!OnItemExpanding) return;
  if (IsUpdateState()) {
    OnItemExpanding(this, item);
    return;
  }
  // The handler may add many nodes, so the rows are not rebuilt for each one. No refresh is forced
  // at the end, as TreeMouseDown changes the expanded state right afterwards.
  BeginUpdate();
  OnItemExpanding(this, item);
  EndUpdate(false);
}

void TTreeLV::TreeMouseDown(TQnListView* lv, Qt::MouseButton b, Qt::KeyboardModifiers m, int x, int y) {
  HitTestNode(x, y);
  if (TTreeLVItem* node = pointedItem_) {
    if (pointedOnNodeControl_) {
      if (!node->expanded_) DoItemExpanding(node);
      // The handler may have destroyed the node, for instance through Clear. The pointer is
      // therefore looked up in items_ without being followed before it is used again.
      if (std::find_if(items_.begin(), items_.end(), [node](const auto& i) { return i.get() == node; }) != items_.end())
        node->SetExpanded(!node->expanded_);
    } else if (pointedOnImage_) {
      node->SetChecked(!node->Checked());
      if (checkBoxes_ && OnCheckItem) OnCheckItem(this, node);
    }
  }
  if (savedMouseDown_) savedMouseDown_(lv, b, m, x, y);
}

void TTreeLV::TreeMouseLeave(TQnListView* lv) {
  InvalidateRow(pointedItem_);
  pointedItem_ = nullptr;
  pointedOnNodeControl_ = pointedOnImage_ = false;
  if (savedMouseLeave_) savedMouseLeave_(lv);
}

void TTreeLV::TreeDblClick(TQnListView* lv) {
  // A double click on the glyph is not passed on, since the press there already serves to expand
  // or collapse.
  if (!pointedOnNodeControl_ && savedDblClick_) savedDblClick_(lv);
}

void TTreeLV::ColumnResizeEnded(TQnListView* lv, int column, int width) {
  // A merged cell is as wide as the columns it spans, so resizing one of them changes cells
  // elsewhere in the row.
  if (std::any_of(items_.begin(), items_.end(), [](const auto& i) { return i->mergeFrom_ >= 0; })) lv->InvalidateAll();
  if (savedEndColumnResize_) savedEndColumnResize_(lv, column, width);
}

void TTreeLV::HandleRecreate(TQnListView*, TRecreateFlags flag) {
  isRecreatingHandle_ = true;
  // The rows are dropped before the handle is recreated and built again from the nodes afterwards.
  if (flag == rfBefore)
    ClearLV();
  else
    Update();
  isRecreatingHandle_ = false;
}

void TTreeLV::EraseRowBackground(TQnListView* lv, TListItem* row, QColor& color) {
  TTreeLVItem* node = NodeOf(row);
  // Rows beneath a selected ancestor are tinted just while no leaf is selected itself, which
  // matches the leaves GetSelectedEndItems would return. The drop highlight overrides the tint,
  // and the former handler has the last word.
  if (selectedEndNodes_->Count() == 0 && node && !row->Selected()) {
    for (TTreeLVItem* a = node->parent_; a && a->LVItem; a = a->parent_)
      if (a->LVItem->Selected()) {
        color = QColor(224, 238, 224);
        lv->SetRowFontColor(Qt::black);
        break;
      }
  }
  if (row->DropHighlighted()) color = QColor(214, 215, 248);
  if (savedErase_) savedErase_(lv, row, color);
}

void TTreeLV::RowSelected(TQnListView* lv, TListItem* row, bool selected) {
  if (TTreeLVItem* node = NodeOf(row)) {
    const bool wasEmpty = selectedEndNodes_->Count() == 0;
    qsizetype index;
    if (selectedEndNodes_->Find(node->GetKeyID(), index)) {
      // A key also leaves the list when its node has gained children and is no longer a leaf.
      if (!selected || node->Count() > 0) selectedEndNodes_->Delete(index);
    } else if (selected && node->Count() == 0) {
      selectedEndNodes_->Add(node->GetKeyID());
    }
    const bool isEmpty = selectedEndNodes_->Count() == 0;
    // A larger selection count means that some selected row is not a listed leaf. If the list has
    // just become empty or stopped being so, the tint under such rows changes too, and the whole
    // view is repainted; otherwise the subtree is enough.
    if (lv->SelCount() > selectedEndNodes_->Count() && wasEmpty != isEmpty)
      lv->InvalidateAll();
    else
      InvalidateSubtree(node);
  }
  if (savedSelectItem_) savedSelectItem_(lv, row, selected);
}

void TTreeLV::DrawTreeCell(TQnListView* lv, TListItem* row, int index, const QRect& rect, bool& defaultDrawing) {
  TTreeLVItem* node = NodeOf(row);
  QPainter* canvas = lv->Canvas();
  if (!node || !canvas) return;
  const QFont savedFont = canvas->font();
  // index is the position on screen; with managed columns c is the column it stands for, and texts
  // and state pictures are looked up by c.
  const int c = manageColumns_ ? cols_.GetColIndex(index) : index;
  QRect r = rect;
  if (node->mergeFrom_ >= 0 && node->mergeFrom_ == index) {
    // A negative mergeTo_ means up to the last column: with four columns and mergeFrom_ 1, the
    // widths at positions 1 to 3 are added up.
    const int last = node->mergeTo_ < 0 ? lv->ColumnCount() - 1 : std::min(node->mergeTo_, lv->ColumnCount() - 1);
    int width = 0;
    for (int p = index; p <= last; ++p)
      if (TListColumn* column = lv->ColumnAtPosition(p)) width += column->Width();
    r.setWidth(width);
  }
  int left = r.left();
  auto drawCentred = [&](const QImage& image, int x) {
    canvas->drawImage(x, r.top() + (r.height() - image.height()) / 2, image);
  };
  if (index == 0) {
    if (!drawSimpleList_) {
      left += (node->GetLevel() + 1) * Ident;
      if (node->Count() > 0 || node->hasChildren_) {
        const bool hot = node == pointedItem_ && !row->Selected() && collapseNodes_;
        const QImage& glyph = Picture(node->expanded_ ? (hot ? "TLV_EXP2" : "TLV_EXP1") : (hot ? "TLV_COL2" : "TLV_COL1"));
        // The glyph ends where the indent ends, inside the zone that HitTestNode takes for it.
        drawCentred(glyph, left - glyph.width());
      }
    }
    TCustomImageList* small = lv->SmallImages();
    // The check box takes the place of the image, so a node shows one or the other.
    if (node->checkBox_) {
      const QImage& box = Picture(node->checkState_ == cbChecked   ? "TLV_CHECKED"
                                  : node->checkState_ == cbGrayed ? "TLV_GRAYED"
                                                                  : "TLV_UNCHECKED");
      drawCentred(box, left + 2);
      left += box.width() + 4;
    } else if (small && node->imageIndex_ >= 0) {
      const QRect at(left + 2, r.top() + (r.height() - small->Height()) / 2, small->Width(), small->Height());
      small->Icon(node->imageIndex_).paint(canvas, at, Qt::AlignCenter, lv->isEnabled() ? QIcon::Normal : QIcon::Disabled);
      if (node->overlayIndex_ >= 0) small->Icon(node->overlayIndex_).paint(canvas, at);
      left += small->Width() + 4;
    }
  }
  if (TCustomImageList* state = lv->StateImages(); state && node->GetTextImages(c) >= 0) {
    state->Icon(node->GetTextImages(c))
        .paint(canvas, QRect(left + 2, r.top() + (r.height() - state->Height()) / 2, state->Width(), state->Height()));
    left += state->Width() + 4;
  }
  QFont font = savedFont;
  if (row->DropHighlighted()) font.setUnderline(true);
  if (node->highLight_) font.setBold(true);
  canvas->setFont(font);
  TListColumn* column = lv->ColumnAtPosition(index);
  const TAlignment alignment = column ? column->Alignment() : taLeftJustify;
  const int align = alignment == taRightJustify ? 1 : alignment == taCenter ? 2 : 0;
  canvas->save();
  canvas->setClipRect(r, Qt::IntersectClip);
  if (r.width() > rect.width()) {  // a merged cell covers the cells after it
    // QRect::right() is the last pixel inside, hence the + 1. For a cell 100 wide merged to 300,
    // the 200 pixels after it are filled.
    canvas->fillRect(QRect(rect.right() + 1, r.top(), r.width() - rect.width(), r.height()), lv->RowPaint().background);
    // This replaces the clip instead of narrowing it, or the text would be cut at the edge of the
    // first cell.
    canvas->setClipRect(r);
  }
  DrawCellText(node->GetTexts(c), canvas, align, QRect(left, r.top(), r.right() + 1 - left, r.height()), 4);
  canvas->restore();
  // Set before the former handler runs, so that handler can still ask for default drawing. It also
  // finds the original font again.
  defaultDrawing = false;
  canvas->setFont(savedFont);
  if (savedDrawCell_) savedDrawCell_(lv, row, index, rect, defaultDrawing);
}

// --- dragging ---------------------------------------------------------------------------

void TTreeLV::DragDropped(int kind, QWidget* widget, int x, int y) {
  if (!lv_) return;
  // Kind 0 is a drag still moving, which just shows the cursor and the line; any other kind is
  // handled as the drop.
  if (kind == 0) {
    lv_->viewport()->setCursor(widget == lv_->viewport() ? Qt::PointingHandCursor : Qt::ArrowCursor);
    DragOverRow(x, y);
    return;
  }
  dragLine_ = false;
  TListItem* selected = lv_->Selected();
  // dragIndex_ is the row below the line, so this is the row above it, or null when the line is at
  // the top.
  TListItem* before = dragIndex_ > 0 ? lv_->Item(dragIndex_ - 1) : nullptr;
  // Dropping a row on its own place does nothing: for row 3 that is the line above it, index 3, or
  // below it, index 4.
  if (selected && selected != before && selected->Index() != dragIndex_) {
    TTreeLVItem* node = NodeOf(selected);
    TTreeLVItem* after = NodeOf(before);
    bool defaultHandler = true;
    if (OnDropNode) OnDropNode(this, node, after, defaultHandler);
    if (defaultHandler && node) {
      TTreeLVItem* parent = node->parent_;
      const bool siblings = after && after->parent_ == parent;
      if (siblings || (after && after == parent) || (!after && !parent)) {
        if (parent) parent->Remove(node);
        // Read after Remove, which renumbers the siblings. Moving 1 after 3 first turns 3 into 2,
        // so the node is inserted at position 2 and ends up as 3.
        const int position = siblings ? after->childIndex_ : 0;
        if (parent)
          parent->Insert(node, position);
        else
          MoveRoot(node, position);
        Update();
      } else if (after && (node->GetLevel() == after->GetLevel() ||
                           (parent && parent->GetLevel() == after->GetLevel()))) {
        // Under a row of its own level the node becomes the next sibling; under a row of its
        // parent's level, the first child. Either way its level stays the same.
        const bool asSibling = node->GetLevel() == after->GetLevel();
        TTreeLVItem* newParent = asSibling ? after->parent_ : after;
        if (newParent && newParent != node && !newParent->IsMyParent(node)) {
          if (parent) parent->Remove(node);
          // The parent is set by hand because SetParent would append the node last, while Insert
          // puts it where the line was.
          node->parent_ = newParent;
          newParent->Insert(node, asSibling ? after->childIndex_ : 0);
          Update();
        }
      }
    }
  }
  lv_->InvalidateAll();
  lv_->viewport()->unsetCursor();
}

void TTreeLV::DragOverRow(int x, int y) {
  TListItem* row = lv_->ItemAt(x, y);
  if (!row) return;
  const QRect r = row->DisplayRect();
  // The lower half of the last row means after the end. With top 100 and bottom 119, y = 112 gives
  // 12 > 7, so the index becomes Count.
  if (row->Index() == lv_->Count() - 1 && y - r.top() > r.bottom() - y) {
    dragIndex_ = lv_->Count();
    dragY_ = r.bottom();
  } else {
    // Scrolling can move the row, so its rectangle is read again for the line.
    row->MakeVisible(false);
    dragIndex_ = row->Index();
    dragY_ = row->DisplayRect().top();
  }
  dragLine_ = true;
  lv_->InvalidateAll();
}

void TTreeLV::PaintDragLine(QPainter* painter) const {
  if (!dragLine_ || !lv_) return;
  TCustomImageList* small = lv_->SmallImages();
  const int from = small ? small->Width() + 3 : 0;
  const int to = lv_->header()->length() - 2 - lv_->horizontalScrollBar()->value();
  painter->setPen(QPen(QColor(66, 115, 165), 3));
  painter->drawLine(from, dragY_, to, dragY_);
}

// Roots are in no children list, so their order is kept by childIndex_ alone and has to be
// renumbered here.
void TTreeLV::MoveRoot(TTreeLVItem* node, int position) {
  auto byPosition = NewSortedStringList(true, true, false);
  TTreeLVItem* holder = nullptr;
  for (const auto& item : items_)
    if (!item->parent_ && item.get() != node) {
      byPosition->AddObject(QString::asprintf("%.8d", item->childIndex_), item.get());
      // position is a number from before the renumbering, so the root holding it is noted and its
      // new number used. With roots A, B, C and A moved after C, position 3 is C, which becomes 2,
      // and A gets 3. Position 0 has no holder and puts the node first.
      if (item->childIndex_ == position && !holder) holder = item.get();
    }
  for (qsizetype i = 0; i < byPosition->Count(); ++i) byPosition->ObjectAs<TTreeLVItem>(i)->childIndex_ = static_cast<int>(i) + 1;
  if (holder) position = holder->childIndex_;
  for (qsizetype i = 0; i < byPosition->Count(); ++i)
    if (TTreeLVItem* other = byPosition->ObjectAs<TTreeLVItem>(i); other->childIndex_ > position) ++other->childIndex_;
  node->childIndex_ = position + 1;
}

}  // namespace qn
