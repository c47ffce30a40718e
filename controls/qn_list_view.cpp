// The owner-drawn report list view and its cell editor.
#include "controls/qn_list_view.h"

#include "common/forms/control_routines.h"
#include "common/forms/image_lists.h"
#include "common/forms/qn_dlg_form.h"

#include <QApplication>
#include <QFontInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionFocusRect>

#include <algorithm>
#include <cmath>

namespace qn {

namespace {
// Scroll-bar codes as the scroll events report them.
int ScrollCode(int action) {
  switch (action) {
    case QAbstractSlider::SliderSingleStepSub: return 0;  // line up / left
    case QAbstractSlider::SliderSingleStepAdd: return 1;  // line down / right
    case QAbstractSlider::SliderPageStepSub: return 2;
    case QAbstractSlider::SliderPageStepAdd: return 3;
    case QAbstractSlider::SliderMove: return 5;            // thumb tracking
    case QAbstractSlider::SliderToMinimum: return 6;
    case QAbstractSlider::SliderToMaximum: return 7;
    default: return 8;                                     // end of scrolling
  }
}
}  // namespace

// --- free routines ----------------------------------------------------------------------

QColor BlendColor(const QColor& c1, const QColor& c2, double t) {
  auto mix = [t](int a, int b) { return static_cast<int>(std::trunc(a * (1 - t) + b * t)); };
  return QColor(mix(c1.red(), c2.red()), mix(c1.green(), c2.green()), mix(c1.blue(), c2.blue()));
}

QString EllipsisCellText(const QString& text, const QFontMetrics& metrics, int width) {
  return EllipsisText(text, metrics, width, 0);
}

void DrawHighlightedText(QPainter* painter, const QRect& cell, int x, int y, const QString& text,
                         const QString& search) {
  const QFontMetrics fm = painter->fontMetrics();
  auto drawPart = [&](const QString& part, int at) {
    painter->save();
    painter->setClipRect(cell, Qt::IntersectClip);
    painter->drawText(QRect(at, y, fm.horizontalAdvance(part) + 1, qMax(cell.bottom() - y + 1, fm.height())),
                      Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, part);
    painter->restore();
  };
  if (search.isEmpty()) {
    drawPart(text, x);
    return;
  }
  const QString upperSearch = search.toUpper();
  QString rest = text;
  while (!rest.isEmpty() && x < cell.right() + 1) {
    const qsizetype at = rest.toUpper().indexOf(upperSearch);
    const QString before = at < 0 ? rest : rest.left(at);
    if (!before.isEmpty()) {
      drawPart(before, x);
      x += fm.horizontalAdvance(before);
    }
    if (at < 0) break;
    const QString found = rest.mid(at, search.size());
    const int w = fm.horizontalAdvance(found);
    const QPen pen = painter->pen();
    painter->save();
    painter->setClipRect(QRect(x, y, qMax(0, qMin(w, cell.right() + 1 - x)), fm.height()), Qt::IntersectClip);
    painter->fillRect(QRect(x, y, w, fm.height()), Qt::yellow);
    painter->setPen(Qt::black);
    painter->drawText(QRect(x, y, w + 1, fm.height()), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, found);
    painter->restore();
    painter->setPen(pen);
    x += w;
    rest = rest.mid(at + found.size());
  }
}

int ScaleToScreenDpi(int value) { return ScaleByScreenPpi(value); }

// --- columns and rows -------------------------------------------------------------------

void TListColumn::SetCaption(const QString& caption) {
  caption_ = caption;
  emit owner_->model_->headerDataChanged(Qt::Horizontal, index_, index_);
}

void TListColumn::SetAlignment(TAlignment alignment) {
  alignment_ = alignment;
  owner_->InvalidateAll();
}

int TListColumn::Width() const { return owner_->header()->sectionSize(index_); }
void TListColumn::SetWidth(int width) { owner_->header()->resizeSection(index_, width); }

void TListItem::SetCaption(const QString& caption) {
  if (caption_ == caption) return;
  caption_ = caption;
  if (owner_->sortType_ == stText || owner_->sortType_ == stBoth) owner_->Reposition(this);
  Update();
}

QString TListItem::SubItem(int i) const {
  return i >= 0 && i < SubItemCount() ? subItems_[static_cast<size_t>(i)].text : QString();
}

void TListItem::SetSubItem(int i, const QString& text) {
  if (i < 0) return;
  if (i >= SubItemCount()) subItems_.resize(static_cast<size_t>(i) + 1);
  subItems_[static_cast<size_t>(i)].text = text;
  Update();
}

quintptr TListItem::SubItemObject(int i) const {
  return i >= 0 && i < SubItemCount() ? subItems_[static_cast<size_t>(i)].object : 0;
}

void TListItem::SetSubItemObject(int i, quintptr object) {
  if (i < 0) return;
  if (i >= SubItemCount()) subItems_.resize(static_cast<size_t>(i) + 1);
  subItems_[static_cast<size_t>(i)].object = object;
  Update();
}

int TListItem::SubItemImage(int i) const {
  return i >= 0 && i < SubItemCount() ? subItems_[static_cast<size_t>(i)].image : -1;
}

void TListItem::SetSubItemImage(int i, int image) {
  if (i < 0) return;
  if (i >= SubItemCount()) subItems_.resize(static_cast<size_t>(i) + 1);
  subItems_[static_cast<size_t>(i)].image = image;
  Update();
}

void TListItem::SetImageIndex(int index) {
  imageIndex_ = index;
  Update();
}

void TListItem::SetData(void* data) {
  data_ = data;
  if (owner_->sortType_ == stData || owner_->sortType_ == stBoth) owner_->Reposition(this);
  Update();
}

void TListItem::SetGroupId(int groupId) {
  if (groupId_ == groupId) return;
  groupId_ = groupId;
  owner_->RegroupRows();
}

bool TListItem::Selected() const {
  const QModelIndex at = owner_->IndexOf(index_, 0);
  return at.isValid() && owner_->selectionModel()->isRowSelected(at.row(), at.parent());
}

void TListItem::SetSelected(bool selected) {
  owner_->selectionModel()->select(owner_->IndexOf(index_, 0), (selected ? QItemSelectionModel::Select
                                                                          : QItemSelectionModel::Deselect) |
                                                                     QItemSelectionModel::Rows);
}

bool TListItem::Focused() const { return owner_->ItemOf(owner_->currentIndex()) == this; }

void TListItem::MakeVisible(bool partialOk) {
  if (partialOk && owner_->IsVisible(index_)) return;
  owner_->scrollTo(owner_->IndexOf(index_, 0), QAbstractItemView::EnsureVisible);
}

QRect TListItem::DisplayRect() const {
  const QRect r = owner_->visualRect(owner_->IndexOf(index_, 0));
  return QRect(-owner_->horizontalOffset(), r.top(), owner_->header()->length(), r.height());
}

void TListItem::Update() { owner_->InvalidateItem(this); }

void TListItem::SetDropHighlighted(bool on) {
  if (dropHighlighted_ == on) return;
  dropHighlighted_ = on;
  Update();
}

void TExtEdit::keyPressEvent(QKeyEvent* event) {
  if (OnKeyDown && OnKeyDown(event)) return;
  QLineEdit::keyPressEvent(event);
}

// --- model ------------------------------------------------------------------------------

QModelIndex TQnListModel::index(int row, int column, const QModelIndex& parent) const {
  if (row < 0 || column < 0 || column >= view_->ColumnCount()) return {};
  if (!parent.isValid()) {
    const int rows = view_->groupView_ ? view_->GroupCount() : view_->Count();
    return row < rows ? createIndex(row, column, quintptr(0)) : QModelIndex();
  }
  if (!view_->groupView_ || parent.internalId() != 0 || parent.row() >= view_->GroupCount()) return {};
  const auto& rows = view_->groups_[static_cast<size_t>(parent.row())].rows;
  return row < static_cast<int>(rows.size()) ? createIndex(row, column, quintptr(parent.row()) + 1) : QModelIndex();
}

QModelIndex TQnListModel::parent(const QModelIndex& child) const {
  if (!child.isValid() || child.internalId() == 0) return {};
  return createIndex(static_cast<int>(child.internalId() - 1), 0, quintptr(0));
}

int TQnListModel::rowCount(const QModelIndex& parent) const {
  if (!parent.isValid()) return view_->groupView_ ? view_->GroupCount() : view_->Count();
  const int group = view_->GroupOf(parent);
  return group >= 0 && parent.column() == 0 ? static_cast<int>(view_->groups_[static_cast<size_t>(group)].rows.size())
                                            : 0;
}

int TQnListModel::columnCount(const QModelIndex&) const { return view_->ColumnCount(); }

QVariant TQnListModel::data(const QModelIndex& index, int role) const {
  if (role != Qt::DisplayRole || !index.isValid()) return {};
  TListItem* item = view_->ItemOf(index);
  if (!item) return index.column() == 0 ? view_->GroupHeader(view_->GroupOf(index)) : QVariant();
  const int d = view_->GetOrderTag(view_->Column(index.column()));
  return d == 0 ? item->Caption() : item->SubItem(d - 1);
}

Qt::ItemFlags TQnListModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  // Group headers are not rows: they take no selection.
  return view_->ItemOf(index) ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::ItemIsEnabled;
}

QVariant TQnListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || section < 0 || section >= view_->ColumnCount()) return {};
  if (role == Qt::DisplayRole) return view_->Column(section)->Caption();
  if (role == Qt::TextAlignmentRole) {
    switch (view_->Column(section)->Alignment()) {
      case taRightJustify: return int(Qt::AlignRight | Qt::AlignVCenter);
      case taCenter: return int(Qt::AlignHCenter | Qt::AlignVCenter);
      default: return int(Qt::AlignLeft | Qt::AlignVCenter);
    }
  }
  return {};
}

// --- cell painting ----------------------------------------------------------------------

TQnListDelegate::TQnListDelegate(TQnListView* view) : QStyledItemDelegate(view), view_(view) {}

QSize TQnListDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const {
  return QSize(50, view_->RowHeight());
}

void TQnListDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  TQnListView* lv = view_;
  TListItem* item = lv->ItemOf(index);
  TListColumn* column = lv->Column(index.column());
  if (!item || !column) return;
  const TQnListView::TRowPaint& row = lv->RowPaint();
  const int d = lv->GetOrderTag(column);
  QRect cell = option.rect;
  painter->save();
  painter->setFont(lv->font());
  painter->setPen(row.font);
  if (d == lv->ColumnId() && !row.selected) {
    const QColor highlight = lv->ColumnHighlightColor();
    painter->fillRect(cell, row.background == row.unshaded ? highlight : BlendColor(highlight, Qt::black, 0.05));
  }
  TIntList images;
  if (lv->OnDrawImages) lv->OnDrawImages(lv, item, d, images);
  bool defaultDrawing = true;
  if (lv->OnDrawCell)
    lv->OnDrawCell(lv, item, d, cell, defaultDrawing);
  else if (lv->OnDrawCellEx)
    lv->OnDrawCellEx(lv, item, column, cell, defaultDrawing);
  if (defaultDrawing) {
    QString text;
    TAlignment alignment;
    quint32 mark;
    TCustomImageList* small = lv->SmallImages();
    if (d == 0) {
      text = item->Caption();
      alignment = lv->CaptionAlignment();
      mark = static_cast<quint32>(reinterpret_cast<quintptr>(item->Data()));
      // The caption column keeps its image slot even without an image.
      if (small && images.empty()) images.Add(item->ImageIndex());
    } else {
      text = item->SubItem(d - 1);
      alignment = column->Alignment();
      mark = static_cast<quint32>(item->SubItemObject(d - 1));
      if (small && images.empty() && item->SubItemImage(d - 1) >= 0) images.Add(item->SubItemImage(d - 1));
    }
    const int imageWidth = small ? small->Width() : 16;
    const int imageHeight = small ? small->Height() : 16;
    int left = cell.left();
    for (int image : images) {
      if (image >= 0 && small)
        small->Icon(image).paint(painter, QRect(left + 2, cell.top() + (cell.height() - imageHeight) / 2,
                                                imageWidth, imageHeight));
      left += imageWidth + 2;
    }
    const QRect rest(left, cell.top(), cell.right() + 1 - left, cell.height());
    const QFontMetrics fm = painter->fontMetrics();
    text = EllipsisCellText(text, fm, rest.width() - 4);
    painter->setPen(lv->UseCommonAspects() && (mark & 1) ? QColor(Qt::red) : row.font);
    const int tw = fm.horizontalAdvance(text);
    int x;
    switch (alignment) {
      case taRightJustify: x = cell.right() + 1 - tw - 2; break;
      case taCenter: x = rest.left() + (rest.width() - tw) / 2 + 2; break;
      default: x = rest.left() + 2; break;
    }
    DrawHighlightedText(painter, rest, x, cell.top() + 2, text, lv->HighlightText());
  }
  painter->restore();
}

// --- the list view ----------------------------------------------------------------------

TQnListView::TQnListView(QWidget* parent)
    : QTreeView(parent), model_(std::make_unique<TQnListModel>(this)), delegate_(new TQnListDelegate(this)) {
  setModel(model_.get());
  setItemDelegate(delegate_);
  setRootIsDecorated(false);
  setItemsExpandable(false);
  setIndentation(0);
  setUniformRowHeights(true);
  setAllColumnsShowFocus(true);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  header()->setStretchLastSection(false);
  header()->setSectionsMovable(true);
  header()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  viewport()->setMouseTracking(true);
  header()->viewport()->installEventFilter(this);

  connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
          [this](const QItemSelection& s, const QItemSelection& d) { SelectionChanged(s, d); });
  connect(horizontalScrollBar(), &QAbstractSlider::actionTriggered, this,
          [this](int action) { ScrollAction(true, action); });
  connect(verticalScrollBar(), &QAbstractSlider::actionTriggered, this,
          [this](int action) { ScrollAction(false, action); });
  connect(horizontalScrollBar(), &QAbstractSlider::sliderMoved, this, [this](int) { UpdateEditor(true); });
  connect(verticalScrollBar(), &QAbstractSlider::sliderMoved, this, [this](int) { UpdateEditor(true); });
  // A dragged column keeps its data index; the editor follows its cell.
  connect(header(), &QHeaderView::sectionMoved, this, [this](int, int, int) { UpdateEditor(false); });
  connect(header(), &QHeaderView::sectionPressed, this, [this](int) { ClearEdit(); });
  connect(header(), &QHeaderView::sectionResized, this, [this](int logical, int, int newSize) {
    if (!(QApplication::mouseButtons() & Qt::LeftButton)) return;
    if (!resizing_) {
      resizing_ = true;
      resizeColumn_ = logical;
      DoBeginColumnResize(logical, newSize);
    }
    DoColumnResize(logical, newSize);
  });
}

TQnListView::~TQnListView() {
  header()->viewport()->removeEventFilter(this);
  OnSelectItem = nullptr;
}

bool TQnListView::eventFilter(QObject* watched, QEvent* event) {
  if (watched == header()->viewport() && event->type() == QEvent::MouseButtonRelease && resizing_) {
    resizing_ = false;
    const int column = resizeColumn_;
    resizeColumn_ = -1;
    DoEndColumnResize(column, column >= 0 ? header()->sectionSize(column) : -1);
  }
  return QTreeView::eventFilter(watched, event);
}

QModelIndex TQnListView::IndexOf(int row, int column) const {
  if (!groupView_) return model_->index(row, column);
  const TListItem* item = Item(row);
  if (!item || item->groupRow_ < 0) return {};
  return model_->index(item->groupRow_, column, model_->index(item->groupId_, 0));
}

TListItem* TQnListView::ItemOf(const QModelIndex& index) const {
  if (!index.isValid() || index.model() != model_.get()) return nullptr;
  if (!groupView_) return Item(index.row());
  if (index.internalId() == 0) return nullptr;
  const size_t group = static_cast<size_t>(index.internalId() - 1);
  if (group >= groups_.size() || index.row() >= static_cast<int>(groups_[group].rows.size())) return nullptr;
  return groups_[group].rows[static_cast<size_t>(index.row())];
}

int TQnListView::GroupOf(const QModelIndex& index) const {
  return groupView_ && index.isValid() && index.internalId() == 0 && index.row() < GroupCount() ? index.row() : -1;
}

// --- groups -----------------------------------------------------------------------------

void TQnListView::SetGroupView(bool on) {
  if (on == groupView_) return;
  if (on) {
    groupView_ = true;
    RegroupRows();
    return;
  }
  model_->beginResetModel();
  groupView_ = false;
  for (auto& group : groups_) group.rows.clear();
  for (auto& item : items_) item->groupRow_ = -1;
  model_->endResetModel();
}

int TQnListView::AddGroup(const QString& header) {
  groups_.push_back({header, false, {}});
  RegroupRows();
  return GroupCount() - 1;
}

void TQnListView::ClearGroups() {
  if (groups_.empty()) return;
  if (!groupView_) {
    groups_.clear();
    return;
  }
  model_->beginResetModel();
  groups_.clear();
  for (auto& item : items_) item->groupRow_ = -1;
  model_->endResetModel();
}

QString TQnListView::GroupHeader(int groupId) const {
  return groupId >= 0 && groupId < GroupCount() ? groups_[static_cast<size_t>(groupId)].header : QString();
}

bool TQnListView::GroupCollapsed(int groupId) const {
  return groupId >= 0 && groupId < GroupCount() && groups_[static_cast<size_t>(groupId)].collapsed;
}

void TQnListView::SetGroupCollapsed(int groupId, bool collapsed) {
  if (groupId < 0 || groupId >= GroupCount()) return;
  groups_[static_cast<size_t>(groupId)].collapsed = collapsed;
  if (groupView_) setExpanded(model_->index(groupId, 0), !collapsed);
}

QRect TQnListView::GroupHeaderRect(int groupId) const {
  if (!groupView_ || groupId < 0 || groupId >= GroupCount()) return {};
  const QRect r = visualRect(model_->index(groupId, 0));
  return r.isValid() ? QRect(0, r.top(), viewport()->width(), r.height()) : QRect();
}

void TQnListView::RegroupRows(const std::function<void()>& change) {
  if (!groupView_) {
    if (change) change();
    return;
  }
  std::vector<TListItem*> selected;
  for (const auto& item : items_)
    if (item->Selected()) selected.push_back(item.get());
  TListItem* current = ItemOf(currentIndex());
  model_->beginResetModel();
  if (change) change();
  for (auto& group : groups_) group.rows.clear();
  for (auto& item : items_) {
    item->groupRow_ = -1;
    if (item->groupId_ < 0 || item->groupId_ >= GroupCount()) continue;
    auto& rows = groups_[static_cast<size_t>(item->groupId_)].rows;
    item->groupRow_ = static_cast<int>(rows.size());
    rows.push_back(item.get());
  }
  model_->endResetModel();
  for (int g = 0; g < GroupCount(); ++g) {
    setFirstColumnSpanned(g, QModelIndex(), true);
    setExpanded(model_->index(g, 0), !groups_[static_cast<size_t>(g)].collapsed);
  }
  // The rows that are still there keep their selection.
  const auto alive = [this](TListItem* item) {
    return std::any_of(items_.begin(), items_.end(), [item](const auto& owned) { return owned.get() == item; });
  };
  for (TListItem* item : selected)
    if (alive(item)) item->SetSelected(true);
  if (current && alive(current)) selectionModel()->setCurrentIndex(IndexOf(current->index_, 0), QItemSelectionModel::NoUpdate);
}

void PaintGroupHeader(QPainter* painter, const QRect& rect, const QString& text, bool collapsed,
                      const TGroupHeaderColors& colors, const QWidget* control) {
  const auto s = [control](int v) { return ScaleByControl(v, control); };
  painter->save();
  painter->fillRect(rect, colors.background);
  painter->setFont(control->font());
  painter->setPen(colors.text);
  const QFontMetrics fm = painter->fontMetrics();
  const int x = rect.left() + s(4);
  painter->drawText(QRect(x, rect.top(), rect.width() - s(4), rect.height()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
  const int middle = rect.top() + rect.height() / 2;
  painter->setPen(QPen(colors.lines, 1));
  const int lineStart = x + fm.horizontalAdvance(text) + s(10);
  if (lineStart < rect.right() - s(20)) painter->drawLine(lineStart, middle, rect.right() - s(20), middle);
  painter->drawLine(rect.right() - s(16), middle, rect.right() - s(7), middle);
  if (collapsed) painter->drawLine(rect.right() - s(12), middle - s(4), rect.right() - s(12), middle + s(5));
  painter->restore();
}

void TQnListView::DrawGroupHeader(QPainter* painter, int groupId, const QRect& rect) const {
  bool defaultDrawing = true;
  if (OnDrawGroupHeader) OnDrawGroupHeader(const_cast<TQnListView*>(this), groupId, painter, rect, defaultDrawing);
  if (!defaultDrawing) return;
  // The platform look: the header in the link colour over the list's background.
  const QColor link = palette().color(QPalette::Link);
  PaintGroupHeader(painter, rect, GroupHeader(groupId), GroupCollapsed(groupId),
                   {palette().color(QPalette::Base), link, BlendColor(link, palette().color(QPalette::Base), 0.5)}, this);
}

TListColumn* TQnListView::AddColumn(const QString& caption, int width, TAlignment alignment) {
  const int index = ColumnCount();
  model_->beginInsertColumns({}, index, index);
  columns_.push_back(std::make_unique<TListColumn>(this, index));
  columns_.back()->caption_ = caption;
  columns_.back()->alignment_ = alignment;
  model_->endInsertColumns();
  header()->resizeSection(index, width);
  return columns_.back().get();
}

void TQnListView::ClearColumns() {
  if (columns_.empty()) return;
  model_->beginRemoveColumns({}, 0, ColumnCount() - 1);
  columns_.clear();
  model_->endRemoveColumns();
}

TListColumn* TQnListView::ColumnAtPosition(int position) const {
  const int logical = header()->logicalIndex(position);
  return logical >= 0 && logical < ColumnCount() ? Column(logical) : nullptr;
}

int TQnListView::ColumnPosition(const TListColumn* column) const { return header()->visualIndex(column->Index()); }

int TQnListView::GetOrderTag(TListColumn* column) {
  if (!column) return -1;
  if (column->tag_ <= 0)
    for (int p = 0; p < ColumnCount(); ++p) ColumnAtPosition(p)->tag_ = p + 1;
  return column->tag_ - 1;
}

TListItem* TQnListView::Item(int index) const {
  return index >= 0 && index < Count() ? items_[static_cast<size_t>(index)].get() : nullptr;
}

TListItem* TQnListView::AddItem() {
  const int row = Count();
  // In group view a new row has no group yet: it is not shown, so the model does not change.
  if (!groupView_) model_->beginInsertRows({}, row, row);
  items_.push_back(std::make_unique<TListItem>(this));
  items_.back()->index_ = row;
  if (!groupView_) model_->endInsertRows();
  return items_.back().get();
}

void TQnListView::DeleteItem(int index) {
  if (index < 0 || index >= Count()) return;
  if (index == itemEdit_) {
    if (edit_) edit_->hide();
    itemEdit_ = -1;
    editActive_ = false;
  } else if (index < itemEdit_) {
    --itemEdit_;
  }
  if (groupView_) {
    RegroupRows([this, index] {
      items_.erase(items_.begin() + index);
      Renumber(index);
    });
    return;
  }
  model_->beginRemoveRows({}, index, index);
  items_.erase(items_.begin() + index);
  Renumber(index);
  model_->endRemoveRows();
}

void TQnListView::ClearItems() {
  if (edit_) edit_->hide();
  itemEdit_ = -1;
  editActive_ = false;
  model_->beginResetModel();
  items_.clear();
  for (auto& group : groups_) group.rows.clear();
  model_->endResetModel();
}

void TQnListView::Renumber(int from) {
  for (int i = from; i < Count(); ++i) items_[static_cast<size_t>(i)]->index_ = i;
}

void TQnListView::BeginUpdate() {
  if (updateDepth_++ == 0) viewport()->setUpdatesEnabled(false);
}

void TQnListView::EndUpdate() {
  if (updateDepth_ > 0 && --updateDepth_ == 0) {
    viewport()->setUpdatesEnabled(true);
    viewport()->update();
  }
}

TListItem* TQnListView::Selected() const {
  for (const auto& item : items_)
    if (item->Selected()) return item.get();
  return nullptr;
}

int TQnListView::SelCount() const { return static_cast<int>(selectionModel()->selectedRows().size()); }

void TQnListView::ClearSelection() { selectionModel()->clearSelection(); }

TListItem* TQnListView::ItemAt(int x, int y) const {
  return ItemOf(indexAt(QPoint(qMax(0, qMin(x, viewport()->width() - 1)), y)));
}

bool TQnListView::IsVisible(int itemIndex) const {
  if (itemIndex < 0 || itemIndex >= Count()) return false;
  const QRect r = visualRect(IndexOf(itemIndex, 0));
  return r.isValid() && r.bottom() >= 0 && r.top() < viewport()->height();
}

int TQnListView::CompareItems(TListItem* a, TListItem* b) {
  int result = 0;
  if (OnCompare)
    OnCompare(this, a, b, 0, result);
  else
    result = QString::localeAwareCompare(a->Caption(), b->Caption());
  return result;
}

// Moves a row to its sorted place among the others (after any it compares equal with).
void TQnListView::Reposition(TListItem* item) {
  const int from = item->index_;
  // Binary search over the other rows: position i stands for row i, or i + 1 from `from` on.
  auto other = [&](int i) { return items_[static_cast<size_t>(i < from ? i : i + 1)].get(); };
  int low = 0, high = Count() - 1;
  while (low < high) {
    const int mid = (low + high) / 2;
    if (CompareItems(item, other(mid)) < 0)
      high = mid;
    else
      low = mid + 1;
  }
  const int to = low;
  if (to == from) return;
  if (groupView_) {
    RegroupRows([this, from, to] {
      std::unique_ptr<TListItem> owned = std::move(items_[static_cast<size_t>(from)]);
      items_.erase(items_.begin() + from);
      items_.insert(items_.begin() + to, std::move(owned));
      Renumber(qMin(from, to));
    });
    return;
  }
  model_->beginMoveRows({}, from, from, {}, to > from ? to + 1 : to);
  std::unique_ptr<TListItem> owned = std::move(items_[static_cast<size_t>(from)]);
  items_.erase(items_.begin() + from);
  items_.insert(items_.begin() + to, std::move(owned));
  Renumber(qMin(from, to));
  model_->endMoveRows();
}

void TQnListView::AlphaSort() {
  if (items_.empty()) return;
  const auto byCompare = [this](const std::unique_ptr<TListItem>& a, const std::unique_ptr<TListItem>& b) {
    return CompareItems(a.get(), b.get()) < 0;
  };
  if (groupView_) {
    RegroupRows([this, &byCompare] {
      std::stable_sort(items_.begin(), items_.end(), byCompare);
      Renumber(0);
    });
    return;
  }
  emit model_->layoutAboutToBeChanged();
  const QModelIndexList before = model_->persistentIndexList();
  std::vector<int> oldRows;
  for (const QModelIndex& i : before) oldRows.push_back(i.row());
  std::stable_sort(items_.begin(), items_.end(), byCompare);
  std::vector<int> newRowOf(items_.size());
  for (int i = 0; i < Count(); ++i) newRowOf[static_cast<size_t>(items_[static_cast<size_t>(i)]->index_)] = i;
  QModelIndexList after;
  for (const QModelIndex& i : before) after.push_back(model_->index(newRowOf[static_cast<size_t>(i.row())], i.column()));
  model_->changePersistentIndexList(before, after);
  Renumber(0);
  emit model_->layoutChanged();
}

void TQnListView::InvalidateItem(const TListItem* item) {
  if (!item || item->index_ < 0 || updateDepth_ > 0) return;
  const QRect r = visualRect(IndexOf(item->index_, 0));
  if (r.isValid()) viewport()->update(QRect(0, r.top(), viewport()->width(), r.height()));
}

void TQnListView::InvalidateAll() { viewport()->update(); }

TCustomImageList* TQnListView::SmallImages() const { return qn::SmallImages(this); }

void TQnListView::SetSmallImages(TCustomImageList* images) {
  qn::SetSmallImages(this, images);
  doItemsLayout();
}

void TQnListView::SetColumnId(int id) {
  columnId_ = id;
  viewport()->update();
}

int TQnListView::RowHeight() const {
  const double scale = logicalDpiY() / 96.0;
  int h = static_cast<int>(std::lround(scale * 6)) + QFontInfo(font()).pixelSize();
  if (TCustomImageList* small = SmallImages()) h = qMax(h, static_cast<int>(std::lround(scale * 2)) + small->Height());
  return h;
}

void TQnListView::drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  const int group = GroupOf(index);
  if (group >= 0) {
    DrawGroupHeader(painter, group, QRect(0, option.rect.top(), viewport()->width(), option.rect.height()));
    return;
  }
  TListItem* item = ItemOf(index);
  if (!item) return;
  TRowPaint& row = rowPaint_;
  row.selected = selectionModel()->isRowSelected(index.row(), index.parent());
  row.unshaded = palette().color(QPalette::Base);
  if (row.selected) {
    row.background = QColor(166, 202, 240);
    row.font = Qt::black;
  } else {
    row.background = row.unshaded;
    row.font = palette().color(QPalette::Text);
    if (biColor_ && index.row() % 2 == 1) row.background = BlendColor(row.background, Qt::black, 0.05);
    if (OnEraseBackground) OnEraseBackground(const_cast<TQnListView*>(this), item, row.background);
  }
  const QRect rowRect(-horizontalOffset(), option.rect.top(), header()->length(), option.rect.height());
  painter->fillRect(rowRect, row.background);
  canvas_ = painter;
  for (int p = 0; p < ColumnCount(); ++p) {
    const int logical = header()->logicalIndex(p);
    if (header()->isSectionHidden(logical)) continue;
    QStyleOptionViewItem cell = option;
    cell.rect = QRect(header()->sectionViewportPosition(logical), option.rect.top(), header()->sectionSize(logical),
                      option.rect.height());
    delegate_->paint(painter, cell, model_->index(index.row(), logical, index.parent()));
  }
  canvas_ = nullptr;
  if (ItemOf(currentIndex()) == item && hasFocus()) {
    QStyleOptionFocusRect focus;
    focus.rect = rowRect;
    focus.state = QStyle::State_Enabled | QStyle::State_HasFocus;
    focus.backgroundColor = row.background;
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, this);
  }
}

void TQnListView::paintEvent(QPaintEvent* event) {
  QTreeView::paintEvent(event);
  if (OnPaintOverlay) {
    QPainter painter(viewport());
    OnPaintOverlay(this, &painter);
  }
}

void TQnListView::DoBeginColumnResize(int columnIndex, int width) {
  if (OnBeginColumnResize) OnBeginColumnResize(this, columnIndex, width);
}

void TQnListView::DoColumnResize(int columnIndex, int width) {
  if (OnColumnResize) OnColumnResize(this, columnIndex, width);
}

void TQnListView::DoEndColumnResize(int columnIndex, int width) {
  if (OnEndColumnResize) OnEndColumnResize(this, columnIndex, width);
  UpdateEditor(true);
}

void TQnListView::ScrollAction(bool horizontal, int action) {
  QScrollBar* bar = horizontal ? horizontalScrollBar() : verticalScrollBar();
  const TScrollEvent& handler = horizontal ? OnHScroll : OnVScroll;
  if (handler) {
    bool scroll = true;
    handler(this, ScrollCode(action), bar->sliderPosition(), scroll);
    if (!scroll) {
      bar->setSliderPosition(bar->value());  // vetoed: the position stays
      return;
    }
  }
  if (horizontal && action == QAbstractSlider::SliderMove) hScrollPos_ = bar->sliderPosition();
}

void TQnListView::SelectionChanged(const QItemSelection& selected, const QItemSelection& deselected) {
  if (OnSelectItem) {
    for (const QItemSelectionRange& range : deselected)
      for (int r = range.top(); r <= range.bottom(); ++r)
        if (TListItem* item = ItemOf(model_->index(r, 0, range.parent()))) OnSelectItem(this, item, false);
    for (const QItemSelectionRange& range : selected)
      for (int r = range.top(); r <= range.bottom(); ++r)
        if (TListItem* item = ItemOf(model_->index(r, 0, range.parent()))) OnSelectItem(this, item, true);
  }
  if (editMode_ && editActive_)
    for (const QItemSelectionRange& range : selected)
      for (int r = range.top(); r <= range.bottom(); ++r)
        if (selectionModel()->isRowSelected(r, range.parent())) {
          if (TListItem* item = ItemOf(model_->index(r, 0, range.parent()))) OpenCellEditor(item->Index(), colEdit_, false);
          return;
        }
}

// --- mouse and keys ---------------------------------------------------------------------

void TQnListView::mousePressEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  // A click on a group header folds or unfolds its group.
  if (const int group = GroupOf(indexAt(p)); group >= 0 && event->button() == Qt::LeftButton) {
    SetGroupCollapsed(group, !GroupCollapsed(group));
    return;
  }
  if (event->button() == Qt::LeftButton && OnLButtonDown) OnLButtonDown(this, p.x(), p.y());
  QTreeView::mousePressEvent(event);
  if (OnMouseDown) OnMouseDown(this, event->button(), event->modifiers(), p.x(), p.y());
  if (event->button() == Qt::LeftButton && editMode_) EditAtPoint(p.x(), p.y());
}

void TQnListView::mouseMoveEvent(QMouseEvent* event) {
  QTreeView::mouseMoveEvent(event);
  const QPoint p = event->position().toPoint();
  if (OnMouseMove) OnMouseMove(this, Qt::NoButton, event->modifiers(), p.x(), p.y());
}

void TQnListView::mouseDoubleClickEvent(QMouseEvent* event) {
  QTreeView::mouseDoubleClickEvent(event);
  if (OnDblClick) OnDblClick(this);
}

bool TQnListView::viewportEvent(QEvent* event) {
  if (event->type() == QEvent::Leave && OnMouseLeave) OnMouseLeave(this);
  return QTreeView::viewportEvent(event);
}

void TQnListView::keyPressEvent(QKeyEvent* event) {
  // Page keys scroll a page instead of moving the selection.
  if (event->key() == Qt::Key_PageUp || event->key() == Qt::Key_PageDown) {
    verticalScrollBar()->triggerAction(event->key() == Qt::Key_PageUp ? QAbstractSlider::SliderPageStepSub
                                                                      : QAbstractSlider::SliderPageStepAdd);
    return;
  }
  QTreeView::keyPressEvent(event);
}

void TQnListView::resizeEvent(QResizeEvent* event) {
  QTreeView::resizeEvent(event);
  UpdateEditor(true);
}

void TQnListView::wheelEvent(QWheelEvent* event) {
  QTreeView::wheelEvent(event);
  UpdateEditor(true);
}

void TQnListView::scrollContentsBy(int dx, int dy) {
  QTreeView::scrollContentsBy(dx, dy);
  if (editActive_) UpdateEditor(true);
}

// --- in-place editing -------------------------------------------------------------------

void TQnListView::SetEditMode(bool on) {
  if (on == editMode_) return;
  editMode_ = on;
  if (on) {
    CreateEditor();
  } else {
    edit_.reset();
    editActive_ = false;
    itemEdit_ = -1;
  }
}

TExtEdit* TQnListView::LVEdit() {
  if (editMode_ && !edit_) CreateEditor();
  return edit_.get();
}

void TQnListView::CreateEditor() {
  if (edit_) return;
  edit_ = std::make_unique<TExtEdit>(this);
  QFont bold = font();
  bold.setBold(true);
  edit_->setFont(bold);
  edit_->setFrame(false);
  edit_->hide();
  edit_->OnKeyDown = [this](QKeyEvent* e) { return EditorKeyDown(e); };
  connect(edit_.get(), &QLineEdit::textChanged, this, [this](const QString&) { editChanged_ = true; });
}

bool TQnListView::AllowEditing(int row, int dataIndex) {
  bool allow = true;
  if (OnAllowEditing) OnAllowEditing(this, row, dataIndex, allow);
  return allow;
}

bool TQnListView::OpenCellEditor(int row, int dataIndex, bool noScroll) {
  if (!editMode_) return false;
  TExtEdit* editor = LVEdit();
  if (SelCount() > 1) {
    ClearEdit();
    return false;
  }
  if (row != itemEdit_ || dataIndex != colEdit_) {
    EndEdit();
    itemEdit_ = row;
    colEdit_ = dataIndex;
    editActive_ = false;
    if (row >= 0 && row < Count()) {
      editActive_ = AllowEditing(row, dataIndex);
      if (editActive_) {
        TListItem* item = Item(row);
        editor->setText(dataIndex == 0 ? item->Caption() : item->SubItem(dataIndex - 1));
        editChanged_ = false;
      }
    }
    editor->setVisible(editActive_);
  }
  if (editActive_ && row >= 0 && row < Count()) {
    // The row's bounds in the control's client area (the header included, as the editor's
    // parent is the control itself).
    const QRect cell = visualRect(IndexOf(row, 0));
    const QPoint origin = viewport()->geometry().topLeft();
    QRect bounds(-horizontalOffset() + origin.x(), cell.top() + origin.y(), header()->length(), cell.height());
    bounds.translate(2, 1);
    bounds.setHeight(bounds.height() - 2);
    bounds.setWidth(bounds.width() - 3);
    int offset = 0, width = 0;
    for (int p = 0; p < ColumnCount(); ++p) {
      TListColumn* column = ColumnAtPosition(p);
      if (GetOrderTag(column) == dataIndex) {
        width = column->Width();
        break;
      }
      offset += column->Width();
    }
    if (!noScroll) {
      const int dx = offset + bounds.left() - origin.x();
      int scrolled = 0;
      if (dx < 0)
        scrolled = dx;
      else if (dx + width > viewport()->width())
        scrolled = dx + width - viewport()->width();
      if (scrolled != 0) {
        const int before = horizontalScrollBar()->value();
        horizontalScrollBar()->setValue(before + scrolled);
        offset -= horizontalScrollBar()->value() - before;
      }
    }
    editor->setGeometry(bounds.left() + offset, bounds.top(), width, bounds.height());
    editor->raise();
    // Never over the header.
    editor->setVisible(bounds.top() > 16);
    if (!editor->hasFocus()) SetEditFocus();
  }
  return editor->isVisible();
}

void TQnListView::EndEdit() {
  if (editActive_ && itemEdit_ >= 0 && itemEdit_ < Count() && editChanged_ && edit_) {
    editChanged_ = false;
    if (OnEditEnded) OnEditEnded(this, itemEdit_, colEdit_, edit_->text());
  }
}

void TQnListView::ClearEdit() {
  if (!editMode_ || !editActive_) return;
  EndEdit();
  if (edit_) edit_->hide();
  itemEdit_ = -1;
  editActive_ = false;
}

void TQnListView::SetEditFocus() {
  if (edit_ && edit_->isVisible())
    edit_->setFocus();
  else
    setFocus();
}

void TQnListView::EditAtPoint(int x, int y) {
  TListItem* item = ItemAt(x, y);
  if (!item) return;
  int right = 0;
  // At the present scroll however the list was scrolled: the last thumb position alone would
  // name another column after a scroll by keys or by the wheel.
  const int contentX = x + horizontalOffset();
  for (int p = 0; p < ColumnCount(); ++p) {
    TListColumn* column = ColumnAtPosition(p);
    right += column->Width();
    if (right > contentX) {
      OpenCellEditor(item->Index(), GetOrderTag(column), false);
      return;
    }
  }
}

bool TQnListView::MoveSelection(int delta) {
  TListItem* selected = Selected();
  if (!selected) return false;
  const int target = selected->Index() + delta;
  if (target < 0 || target >= Count()) return false;
  selectionModel()->clearSelection();
  scrollTo(IndexOf(target, 0), QAbstractItemView::EnsureVisible);
  selectionModel()->setCurrentIndex(IndexOf(target, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  return true;
}

bool TQnListView::EditorKeyDown(QKeyEvent* event) {
  const bool shift = event->modifiers() & Qt::ShiftModifier;
  switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
      MoveSelection(event->key() == Qt::Key_Up ? -1 : 1);
      return true;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: {
      TListItem* selected = Selected();
      if (!selected) return true;
      const int step = (shift || event->key() == Qt::Key_Backtab) ? -1 : 1;
      int position = -1;
      for (int p = 0; p < ColumnCount(); ++p)
        if (GetOrderTag(ColumnAtPosition(p)) == colEdit_) position = p;
      for (int p = position + step; p >= 0 && p < ColumnCount(); p += step) {
        const int d = GetOrderTag(ColumnAtPosition(p));
        if (AllowEditing(selected->Index(), d)) {
          OpenCellEditor(selected->Index(), d, false);
          break;
        }
      }
      return true;
    }
    case Qt::Key_Return:
    case Qt::Key_Enter:
      if (MoveSelection(shift ? -1 : 1)) {
        const int row = Selected()->Index();
        for (int p = 0; p < ColumnCount(); ++p) {
          const int d = GetOrderTag(ColumnAtPosition(p));
          if (AllowEditing(row, d)) {
            OpenCellEditor(row, d, false);
            break;
          }
        }
      }
      return true;
    default:
      return false;
  }
}

}  // namespace qn
