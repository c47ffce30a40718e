// The column chooser frame.
#include "controls/columns_edit_frame.h"

#include "common/forms/control_routines.h"
#include "common/forms/qn_dlg_form.h"  // ScaleByControl
#include "common/qn_error.h"
#include "common/text/float_format.h"
#include "common/text/format_settings.h"
#include "common/text/string_list.h"
#include "common/text/text_routines.h"
#include "controls/find_edit.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMetaMethod>
#include <QStyle>
#include <QTableWidget>
#include <QToolButton>

#include <algorithm>
#include <cmath>

namespace qn {

// --- items and member access -----------------------------------------------------------------

void TItem::SetLinkedTo(TItem* value) {
  if (value == FLinkedTo) return;
  if (FLinkedTo) FLinkedTo->FLinkedTo = nullptr;
  FLinkedTo = value;
  if (value) {
    // The new partner leaves its previous one, so links stay two-way.
    if (value->FLinkedTo && value->FLinkedTo != this) value->FLinkedTo->FLinkedTo = nullptr;
    value->FLinkedTo = this;
  }
}

void TItem::Assign(const TItem& source) {
  Obj = source.Obj;
  OriginalText = source.OriginalText;
  Text = source.Text;
  Index = source.Index;
  Size = source.Size;
  Order = source.Order;
  Fixed = source.Fixed;
}

TItem::~TItem() { SetLinkedTo(nullptr); }

QVariant TRtti::GetValue(QObject* obj, const QString& propertyName) {
  if (!obj) return QVariant(0);
  const QByteArray name = propertyName.toLatin1();
  const QMetaObject* mo = obj->metaObject();
  const int index = mo->indexOfProperty(name.constData());
  if (index >= 0) return mo->property(index).read(obj);
  if (obj->dynamicPropertyNames().contains(name)) return obj->property(name.constData());
  // An invokable reader without arguments serves as well ("Count()").
  const int method = mo->indexOfMethod(name + "()");
  if (method >= 0) {
    const QMetaMethod m = mo->method(method);
    QVariant result(m.returnMetaType(), nullptr);
    if (m.invoke(obj, Qt::DirectConnection, QGenericReturnArgument(m.typeName(), result.data()))) return result;
  }
  return {};
}

QObject* TRtti::GetIndexedObject(QObject* obj, const QString& propertyName, int index) {
  if (!obj) return nullptr;
  const QMetaObject* mo = obj->metaObject();
  const int method = mo->indexOfMethod((propertyName.toLatin1() + "(int)").constData());
  if (method < 0) throw EQnError(QStringLiteral("Type error"));
  const QMetaMethod m = mo->method(method);
  if (!(m.returnMetaType().flags() & QMetaType::PointerToQObject) && m.returnMetaType().id() != QMetaType::VoidStar)
    throw EQnError(QStringLiteral("Type error"));
  QObject* result = nullptr;
  m.invoke(obj, Qt::DirectConnection, QGenericReturnArgument(m.typeName(), &result), Q_ARG(int, index));
  return result;
}

void TRtti::SetValue(QObject* obj, const QString& propertyName, const QVariant& value) {
  if (!obj) return;
  const QByteArray name = propertyName.toLatin1();
  const int index = obj->metaObject()->indexOfProperty(name.constData());
  // A number with a fraction written into a whole-number member keeps its whole part.
  const auto fitted = [&value](int type) {
    if (type == QMetaType::Int && value.typeId() == QMetaType::Double) return QVariant(int(std::trunc(value.toDouble())));
    if (type == QMetaType::LongLong && value.typeId() == QMetaType::Double)
      return QVariant(qlonglong(std::trunc(value.toDouble())));
    return value;
  };
  if (index >= 0) {
    const QMetaProperty p = obj->metaObject()->property(index);
    p.write(obj, fitted(p.metaType().id()));
  } else if (obj->dynamicPropertyNames().contains(name)) {
    obj->setProperty(name.constData(), fitted(obj->property(name.constData()).typeId()));
  }
}

// --- dragging out of a grid ----------------------------------------------------------------

namespace {
TItem* ItemOfRow(const QTableWidget* grid, int row) {
  const QTableWidgetItem* cell = row >= 0 && row < grid->rowCount() ? grid->item(row, 0) : nullptr;
  return cell ? reinterpret_cast<TItem*>(cell->data(Qt::UserRole).value<quintptr>()) : nullptr;
}

bool InClientArea(const QTableWidget* grid, QPoint global) {
  return grid->viewport()->rect().contains(grid->viewport()->mapFromGlobal(global));
}
}  // namespace

TSGDragger::TSGDragger(QTableWidget* grid, TValidateItemFunc validate, TDragItemProc drag, TDropItemProc drop)
    : grid_(grid), validate_(std::move(validate)), drag_(std::move(drag)), drop_(std::move(drop)) {
  grid_->viewport()->installEventFilter(this);
}

TSGDragger::~TSGDragger() {
  delete preview_;
  if (grid_) grid_->viewport()->removeEventFilter(this);
}

bool TSGDragger::eventFilter(QObject* watched, QEvent* event) {
  const int slop = ScaleByControl(8, grid_);
  switch (event->type()) {
    case QEvent::MouseButtonPress: {
      auto* me = static_cast<QMouseEvent*>(event);
      if (preview_ || me->button() != Qt::LeftButton) break;
      startDragPt_ = me->globalPosition().toPoint();
      dragItem_ = nullptr;
      const QModelIndex index = grid_->indexAt(me->position().toPoint());
      if (index.isValid()) {
        dragItem_ = ItemOfRow(grid_, index.row());
        dragText_ = grid_->item(index.row(), 0) ? grid_->item(index.row(), 0)->text() : QString();
        if (dragItem_ && validate_ && !validate_(dragItem_, dragText_)) dragItem_ = nullptr;
      }
      break;
    }
    case QEvent::MouseMove: {
      if (!dragItem_) break;
      const QPoint p = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
      if (!preview_ && (std::abs(p.x() - startDragPt_.x()) > slop || std::abs(p.y() - startDragPt_.y()) > slop)) {
        preview_ = new QLabel(dragText_, nullptr, Qt::ToolTip | Qt::FramelessWindowHint);
        preview_->setObjectName(QStringLiteral("DragPreview"));
        QFont font = grid_->font();
        font.setBold(true);
        font.setPointSizeF(font.pointSizeF() + 2);
        preview_->setFont(font);
        preview_->setStyleSheet(QStringLiteral("background: white; color: black;"));
        preview_->adjustSize();
        preview_->show();
      }
      if (preview_ && preview_->isVisible()) {
        preview_->move(p.x() + slop, p.y() - slop);
        if (drag_) drag_(dragItem_, p);
        return true;
      }
      break;
    }
    case QEvent::MouseButtonRelease:
      if (preview_) {
        if (preview_->isVisible() && dragItem_ && drop_) drop_(dragItem_);
        delete preview_;
        preview_ = nullptr;
        dragItem_ = nullptr;
        return true;
      }
      dragItem_ = nullptr;
      break;
    default:
      break;
  }
  return QObject::eventFilter(watched, event);
}

// --- the frame ------------------------------------------------------------------------------

namespace {
const char* const kActionNames[] = {"ActionAddAll", "ActionAdd", "ActionDel", "ActionDelAll",
                                    "ActionTop", "ActionUp", "ActionDown", "ActionBottom"};
const char* const kActionHints[] = {"Aggiungi tutti", "Aggiungi", "Rimuovi", "Rimuovi tutti",
                                    "Sposta all'inizio", "Sposta su", "Sposta giù", "Sposta alla fine"};
const QStyle::StandardPixmap kActionIcons[] = {QStyle::SP_MediaSeekForward, QStyle::SP_ArrowRight,
                                               QStyle::SP_ArrowLeft, QStyle::SP_MediaSeekBackward,
                                               QStyle::SP_ArrowUp, QStyle::SP_ArrowUp,
                                               QStyle::SP_ArrowDown, QStyle::SP_ArrowDown};

QTableWidget* MakeGrid(QWidget* parent, const char* name) {
  auto* grid = new QTableWidget(parent);
  grid->setObjectName(QString::fromLatin1(name));
  grid->verticalHeader()->hide();
  grid->verticalHeader()->setDefaultSectionSize(20);
  grid->horizontalHeader()->setDefaultSectionSize(100);
  grid->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid->setSelectionMode(QAbstractItemView::SingleSelection);
  grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  QFont bold = grid->horizontalHeader()->font();
  bold.setBold(true);
  grid->horizontalHeader()->setFont(bold);
  return grid;
}

void SetCell(QTableWidget* grid, int row, int col, const QString& text) {
  QTableWidgetItem* cell = grid->item(row, col);
  if (!cell) {
    cell = new QTableWidgetItem;
    grid->setItem(row, col, cell);
  }
  cell->setText(text);
}
}  // namespace

TFrameColumnsEdit::TFrameColumnsEdit(QWidget* owner) : QFrame(owner) {
  setObjectName(QStringLiteral("FrameColumnsEdit"));
  resize(501, 466);
  findEdit_ = new TFindEdit(this);
  findEdit_->setObjectName(QStringLiteral("FindEdit"));
  findEdit_->SetActionSearchMode(false);
  findEdit_->SetActionDownCount(10);
  findEdit_->SetChangeDelay(0);
  findEdit_->OnChange = [this](TFindEdit*) { RefreshFrom(); };
  findEdit_->installEventFilter(this);
  gridFrom_ = MakeGrid(this, "StringGridFrom");
  gridTo_ = MakeGrid(this, "StringGridTo");
  gridFrom_->installEventFilter(this);
  gridTo_->installEventFilter(this);
  gridTo_->viewport()->installEventFilter(this);
  editCell_ = new QLineEdit(this);
  editCell_->setObjectName(QStringLiteral("EditCell"));
  editCell_->hide();
  editCell_->installEventFilter(this);
  connect(editCell_, &QLineEdit::textChanged, this, [this] { EditCellChange(); });
  for (int i = 0; i < 8; ++i) {
    auto* action = new QAction(style()->standardIcon(kActionIcons[i]), QString::fromUtf8(kActionHints[i]), this);
    action->setObjectName(QString::fromLatin1(kActionNames[i]));
    action->setToolTip(QString::fromUtf8(kActionHints[i]));
    actions_.push_back(action);
    auto* button = new QToolButton(this);
    button->setObjectName(QStringLiteral("SB") + QString::fromLatin1(kActionNames[i] + 6));
    button->setDefaultAction(action);
    button->resize(25, 33);
    // A hidden action hides its button, as the design's action links do.
    connect(action, &QAction::changed, button, [button, action] { button->setVisible(action->isVisible()); });
    buttons_.push_back(button);
  }
  connect(Action("ActionAdd"), &QAction::triggered, this, [this] {
    TItem* item = RowItem(gridFrom_, gridFrom_->currentRow());
    if (!item) return;
    if (!Mapping()) AddItem(item, nullptr, true);
    else if (TItem* slot = RowItem(gridTo_, gridTo_->currentRow())) AddItem(item, slot, true);
  });
  connect(Action("ActionDel"), &QAction::triggered, this, [this] {
    if (TItem* item = RowItem(gridTo_, gridTo_->currentRow())) AddItem(nullptr, item, true);
  });
  connect(Action("ActionAddAll"), &QAction::triggered, this, [this] {
    for (int r = 0; r < gridFrom_->rowCount(); ++r)
      if (TItem* item = RowItem(gridFrom_, r)) AddItem(item, nullptr, false);
    RefreshBoth();
  });
  connect(Action("ActionDelAll"), &QAction::triggered, this, [this] {
    for (TItem* item : RightRows()) AddItem(nullptr, item, false);
    RefreshBoth();
  });
  connect(Action("ActionUp"), &QAction::triggered, this, [this] { MoveRow(true); });
  connect(Action("ActionDown"), &QAction::triggered, this, [this] { MoveRow(false); });
  connect(Action("ActionTop"), &QAction::triggered, this, [this] {
    for (int guard = gridTo_->rowCount(); guard > 0 && gridTo_->currentRow() > 0; --guard) MoveRow(true);
  });
  connect(Action("ActionBottom"), &QAction::triggered, this, [this] {
    for (int guard = gridTo_->rowCount(); guard > 0 && gridTo_->currentRow() < gridTo_->rowCount() - 1; --guard)
      MoveRow(false);
  });
  connect(gridFrom_, &QTableWidget::cellDoubleClicked, this, [this] { Action("ActionAdd")->trigger(); });

  draggerFrom_ = std::make_unique<TSGDragger>(
      gridFrom_, [](TItem* item, QString& text) { text = item->Text; return true; },
      [this](TItem*, QPoint p) { DragOver(p); }, [this](TItem* item) { DropOnRight(item); });
  draggerTo_ = std::make_unique<TSGDragger>(
      gridTo_,
      [](TItem* item, QString& text) {
        if (!item->LinkedTo()) return false;
        text = item->LinkedTo()->Text;
        return true;
      },
      [this](TItem*, QPoint p) { DragOver(p); }, [this](TItem* item) { DropFromRight(item); });
  UpdateMoveActions();
}

TFrameColumnsEdit::~TFrameColumnsEdit() {
  draggerFrom_.reset();
  draggerTo_.reset();
  FMapItemList.clear();
  FSourceItemList.clear();
}

QAction* TFrameColumnsEdit::Action(const char* name) const {
  for (QAction* a : actions_)
    if (a->objectName() == QLatin1String(name)) return a;
  return nullptr;
}

void TFrameColumnsEdit::SetMapList(QObject* mapList) {
  FMapList = mapList;
  Action("ActionAddAll")->setVisible(!Mapping());
  Action("ActionDelAll")->setVisible(!Mapping());
}

void TFrameColumnsEdit::SetMapStrings(TStringList* mapList) {
  FMapStrings = mapList;
  SetMapList(FMapList);
}

void TFrameColumnsEdit::SetSortable(bool value) {
  if (value == FSortable) return;
  FSortable = value;
  UpdateMoveActions();
}

void TFrameColumnsEdit::UpdateMoveActions() {
  const bool visible = Mapping() || FSortable;
  for (const char* name : {"ActionUp", "ActionDown", "ActionTop", "ActionBottom"}) Action(name)->setVisible(visible);
}

int TFrameColumnsEdit::SizeColumn() const { return FieldSize.isEmpty() ? -1 : (Mapping() ? 2 : 1); }

int TFrameColumnsEdit::OrderColumn() const {
  if (FieldOrder.isEmpty()) return -1;
  const int size = SizeColumn();
  return size >= 0 ? size + 1 : (Mapping() ? 2 : 1);
}

int TFrameColumnsEdit::ReadIntOrBool(QObject* obj, const QString& name) const {
  const QVariant v = TRtti::GetValue(obj, name);
  if (v.typeId() == QMetaType::Bool) return v.toBool() ? 1 : 0;
  return v.toInt();
}

void TFrameColumnsEdit::WriteIntOrBool(QObject* obj, const QString& name, int value) const {
  if (TRtti::GetValue(obj, name).typeId() == QMetaType::Bool) TRtti::SetValue(obj, name, value != 0);
  else TRtti::SetValue(obj, name, value);
}

namespace {
// The number of items of a list given either way (a string list first).
int ListCount(QObject* list, const TStringList* strings) {
  return strings ? int(strings->Count()) : TRtti::GetValue(list, QStringLiteral("Count")).toInt();
}
}  // namespace

std::unique_ptr<TItem> TFrameColumnsEdit::MakeItem(QObject* list, TStringList* strings, int i) {
  auto item = std::make_unique<TItem>();
  item->Obj = strings ? static_cast<QObject*>(strings->Objects(i)) : TRtti::GetIndexedObject(list, QStringLiteral("Items"), i);
  if (!FieldCustomTitle.isEmpty()) item->Text = TRtti::GetValue(item->Obj, FieldCustomTitle).toString();
  item->OriginalText = TRtti::GetValue(item->Obj, FieldTitle).toString();
  if (item->Text.isEmpty()) item->Text = item->OriginalText;
  if (!FieldSize.isEmpty()) item->Size = TRtti::GetValue(item->Obj, FieldSize).toDouble();
  if (!FieldOrder.isEmpty()) item->Order = ReadIntOrBool(item->Obj, FieldOrder);
  if (!FieldFixed.isEmpty()) item->Fixed = TRtti::GetValue(item->Obj, FieldFixed).toBool();
  return item;
}

void TFrameColumnsEdit::Init(bool readOnly) {
  FMapItemList.clear();
  FSourceItemList.clear();
  UpdateMoveActions();
  HideEditor();
  const int n = ListCount(SourceList, SourceStrings);
  for (int i = 0; i < n; ++i) FSourceItemList.push_back(MakeItem(SourceList, SourceStrings, i));
  if (Mapping()) {
    const int m = ListCount(FMapList, FMapStrings);
    for (int j = 0; j < m; ++j) {
      FMapItemList.push_back(MakeItem(FMapList, FMapStrings, j));
      const int p = ReadIntOrBool(FMapItemList.back()->Obj, FieldIndex);
      if (p >= 0 && p < n) FMapItemList.back()->SetLinkedTo(FSourceItemList[size_t(p)].get());
    }
  } else {
    for (int k = 0; k < n; ++k) {
      TItem* source = FSourceItemList[size_t(k)].get();
      const int p = ReadIntOrBool(source->Obj, FieldIndex);
      if (source->Fixed || p > 0) AddMapItem(source, nullptr);
      if (!FSortable) {
        source->Index = k + 1;
        if (source->LinkedTo()) source->LinkedTo()->Index = k + 1;
      }
    }
    if (FSortable) {
      for (auto& copy : FMapItemList) copy->Index = ReadIntOrBool(copy->Obj, FieldIndex);
      int place = 0;
      for (TItem* item : CreateIndexList()) item->Index = ++place;
    }
  }
  RefreshBoth();
  if (!FieldOrder.isEmpty()) {
    RenumberOrder(-1);
    RefreshTo();
  }
  FrameResize();
  for (QAction* a : actions_) a->setEnabled(!readOnly);
  gridFrom_->setEnabled(!readOnly);
  gridTo_->setEnabled(!readOnly);
  findEdit_->setEnabled(!readOnly);
}

bool TFrameColumnsEdit::Save() {
  for (auto& item : FMapItemList) {
    int p = item->Index;
    if (Mapping()) {
      p = -1;
      for (size_t k = 0; k < FSourceItemList.size(); ++k)
        if (FSourceItemList[k].get() == item->LinkedTo()) p = int(k);
    }
    WriteIntOrBool(item->Obj, FieldIndex, p);
    if (!FieldSize.isEmpty()) TRtti::SetValue(item->Obj, FieldSize, item->Size);
    if (!FieldCustomTitle.isEmpty()) TRtti::SetValue(item->Obj, FieldCustomTitle, item->Text);
    if (!FieldOrder.isEmpty()) WriteIntOrBool(item->Obj, FieldOrder, item->Order);
  }
  if (!Mapping())
    for (auto& source : FSourceItemList)
      if (!source->LinkedTo()) WriteIntOrBool(source->Obj, FieldIndex, 0);
  return true;
}

// Items with a position first in ascending order, then the rest; ties keep their order.
std::vector<TItem*> TFrameColumnsEdit::CreateIndexList() const {
  std::vector<TItem*> list;
  for (auto& item : FMapItemList) list.push_back(item.get());
  std::stable_sort(list.begin(), list.end(), [](const TItem* a, const TItem* b) {
    const bool aPlaced = a->Index >= 1, bPlaced = b->Index >= 1;
    if (aPlaced != bPlaced) return aPlaced;
    return a->Index < b->Index;
  });
  return list;
}

std::vector<TItem*> TFrameColumnsEdit::RightRows() const {
  std::vector<TItem*> rows;
  for (int r = 0; r < gridTo_->rowCount(); ++r) rows.push_back(RowItem(gridTo_, r));
  return rows;
}

TItem* TFrameColumnsEdit::RowItem(QTableWidget* grid, int row) const { return ItemOfRow(grid, row); }

void TFrameColumnsEdit::AddMapItem(TItem* source, TItem* target) {
  auto copy = std::make_unique<TItem>();
  copy->Assign(*source);
  copy->SetLinkedTo(source);
  TItem* added = copy.get();
  FMapItemList.push_back(std::move(copy));
  if (FSortable && target) MoveIndex(added, target);
}

void TFrameColumnsEdit::MoveIndex(TItem* item, TItem* target) {
  if (item == target) return;
  const int old = item->Index;
  const int t = target->Index;
  item->Index = t;
  for (auto& other : FMapItemList) {
    if (other.get() == item) continue;
    int& k = other->Index;
    if (old == 0) {
      if (k >= t) ++k;
    } else if (old > t) {
      if (k >= t && k <= old) ++k;
    } else if (old < t) {
      if (k >= old && k <= t) --k;
    }
  }
}

void TFrameColumnsEdit::AddItem(TItem* source, TItem* target, bool refresh) {
  HideEditor();
  if (Mapping()) {
    if (!target) return;
    target->SetLinkedTo(source);
  } else if (source) {
    AddMapItem(source, target);
  } else if (target) {
    if (TItem* partner = target->LinkedTo()) {
      if (partner->Fixed) return;
      if (!FieldCustomTitle.isEmpty()) partner->Text = target->Text;
      if (!FieldSize.isEmpty()) partner->Size = target->Size;
      target->SetLinkedTo(nullptr);
    }
    FMapItemList.erase(std::find_if(FMapItemList.begin(), FMapItemList.end(),
                                    [target](const std::unique_ptr<TItem>& i) { return i.get() == target; }));
  }
  if (refresh) RefreshBoth();
}

void TFrameColumnsEdit::MoveRow(bool up) {
  HideEditor();
  const int r = gridTo_->currentRow();
  const int other = up ? r - 1 : r + 1;
  if (r < 0 || other < 0 || other >= gridTo_->rowCount()) return;
  TItem* a = RowItem(gridTo_, r);
  TItem* b = RowItem(gridTo_, other);
  if (!a || !b) return;
  if (Mapping()) {
    TItem* pa = a->LinkedTo();
    TItem* pb = b->LinkedTo();
    a->SetLinkedTo(nullptr);
    b->SetLinkedTo(nullptr);
    a->SetLinkedTo(pb);
    b->SetLinkedTo(pa);
  } else {
    std::swap(a->Index, b->Index);
  }
  RefreshTo();
  if (!FieldOrder.isEmpty()) {
    RenumberOrder(-1);
    RefreshTo();
  }
  // The moved item (its mapping, when mapping) now stands in the other row.
  const std::vector<TItem*> rows = RightRows();
  gridTo_->setCurrentCell(Mapping() ? other : int(std::find(rows.begin(), rows.end(), a) - rows.begin()), 0);
}

void TFrameColumnsEdit::RenumberOrder(int toggleRow) {
  int given = 0;
  for (int r = 0; r < gridTo_->rowCount(); ++r) {
    TItem* item = RowItem(gridTo_, r);
    if (!item) continue;
    if (r == toggleRow) item->Order = item->Order <= 0 ? 1 : 0;
    if (item->Order > 0 && (MaxOrder <= 0 || given < MaxOrder)) item->Order = ++given;
    else item->Order = 0;
  }
}

void TFrameColumnsEdit::RefreshFrom() {
  const QString filter = findEdit_->text().trimmed().toUpper();
  gridFrom_->clearContents();
  std::vector<TItem*> shown;
  for (auto& item : FSourceItemList)
    if (!item->LinkedTo() && (filter.isEmpty() || item->Text.toUpper().contains(filter))) shown.push_back(item.get());
  gridFrom_->setColumnCount(1);
  gridFrom_->setRowCount(int(shown.size()));
  gridFrom_->setHorizontalHeaderLabels({!Prompt.isEmpty() ? Prompt : FieldTitle});
  for (int r = 0; r < int(shown.size()); ++r) {
    SetCell(gridFrom_, r, 0, shown[size_t(r)]->Text);
    gridFrom_->item(r, 0)->setData(Qt::UserRole, QVariant::fromValue(quintptr(shown[size_t(r)])));
  }
  if (gridFrom_->currentRow() < 0 && gridFrom_->rowCount() > 0) gridFrom_->setCurrentCell(0, 0);
  FitColumns(gridFrom_);
}

void TFrameColumnsEdit::RefreshTo() {
  const int sizeCol = SizeColumn();
  const int orderCol = OrderColumn();
  const int columns = (Mapping() ? 2 : 1) + (sizeCol >= 0) + (orderCol >= 0);
  const int keep = gridTo_->currentRow();
  gridTo_->clearContents();
  gridTo_->setColumnCount(columns);
  gridTo_->setRowCount(int(FMapItemList.size()));
  QStringList captions{!PromptMap.isEmpty() ? PromptMap : !Prompt.isEmpty() ? Prompt : FieldTitle};
  if (Mapping()) captions << (!Prompt.isEmpty() ? Prompt : FieldTitle);
  if (sizeCol >= 0) captions << (!PromptSize.isEmpty() ? PromptSize : FieldSize);
  if (orderCol >= 0) captions << (!PromptOrder.isEmpty() ? PromptOrder : FieldOrder);
  gridTo_->setHorizontalHeaderLabels(captions);
  const std::vector<TItem*> ordered = CreateIndexList();
  for (int r = 0; r < int(ordered.size()); ++r) {
    TItem* item = ordered[size_t(r)];
    if (FSortable) item->Index = r + 1;
    SetCell(gridTo_, r, 0, item->Text);
    gridTo_->item(r, 0)->setData(Qt::UserRole, QVariant::fromValue(quintptr(item)));
    if (item->Fixed) {
      QFont italic = gridTo_->font();
      italic.setItalic(true);
      gridTo_->item(r, 0)->setFont(italic);
      gridTo_->item(r, 0)->setForeground(palette().color(QPalette::Disabled, QPalette::Text));
    }
    if (Mapping()) SetCell(gridTo_, r, 1, item->LinkedTo() ? item->LinkedTo()->Text : QString());
    if (sizeCol >= 0) SetCell(gridTo_, r, sizeCol, FormatSize(item->Size));
    if (orderCol >= 0) {
      SetCell(gridTo_, r, orderCol, item->Order > 0 ? QString::number(item->Order) : QString());
      QFont bold = gridTo_->font();
      bold.setBold(true);
      gridTo_->item(r, orderCol)->setFont(bold);
      gridTo_->item(r, orderCol)->setTextAlignment(Qt::AlignCenter);
    }
  }
  if (keep >= 0 && keep < gridTo_->rowCount()) gridTo_->setCurrentCell(keep, 0);
  else if (gridTo_->rowCount() > 0) gridTo_->setCurrentCell(0, 0);
  FitColumns(gridTo_);
}

void TFrameColumnsEdit::RefreshBoth() {
  RefreshFrom();
  RefreshTo();
}

QString TFrameColumnsEdit::FormatSize(double x) const {
  const QChar dec = FormatSettings().DecimalSeparator;
  const QChar thousands = FormatSettings().ThousandSeparator;
  if (FieldSizeAbs) return x == 0 ? QString() : FormatFloat(QStringLiteral("0"), x, dec, thousands);
  if (std::abs(x) <= 0.001) return QStringLiteral("Auto");
  if (x < 0) return FormatFloat(QStringLiteral("0.# %"), -x, dec, thousands);
  return FormatFloat(QStringLiteral("0.# mm"), x, dec, thousands);
}

void TFrameColumnsEdit::FitColumns(QTableWidget* grid) {
  const int count = grid->columnCount();
  if (count == 0) return;
  const int s1 = ScaleByControl(1, this);
  const int f = std::min(grid == gridTo_ && Mapping() ? 2 : 1, count);
  const int w = grid->viewport()->width() - s1;
  int used = 0;
  for (int c = f; c < count; ++c) {
    grid->setColumnWidth(c, w * 2 / 10);
    used += w * 2 / 10 + s1;
  }
  const int rest = std::max(0, w - used);
  for (int c = 0; c < f; ++c) grid->setColumnWidth(c, rest / f);
}

void TFrameColumnsEdit::FrameResize() {
  HideEditor();
  const auto s = [this](int n) { return ScaleByControl(n, this); };
  const int width = this->width(), height = this->height();
  const bool moves = Action("ActionUp")->isVisible();
  QToolButton* sbAddAll = buttons_[0];
  QToolButton* sbAdd = buttons_[1];
  QToolButton* sbDel = buttons_[2];
  QToolButton* sbDelAll = buttons_[3];
  const int upWidth = moves ? buttons_[5]->width() : 0;
  const int k = Mapping() ? 3 : 2;
  const int b = (width - sbAdd->width() - upWidth) / k;
  findEdit_->setGeometry(0, 0, b, findEdit_->sizeHint().height());
  gridFrom_->setGeometry(0, findEdit_->height() + s(2), b - s(1), height - findEdit_->height() - s(2));
  sbAdd->move(b, height / 2 - sbAdd->height() - s(1));
  sbDel->move(b, height / 2);
  sbAddAll->move(b, sbAdd->y() - sbAddAll->height() - s(1));
  sbDelAll->move(b, sbDel->y() + sbDel->height() + s(1));
  const int toLeft = sbAdd->x() + sbAdd->width() + s(2);
  const int toRight = width - (moves ? upWidth + s(1) : 0);
  gridTo_->setGeometry(toLeft, 0, toRight - toLeft, height);
  const int movesLeft = gridTo_->geometry().right() + 1 + s(1);
  buttons_[5]->move(movesLeft, sbAdd->y());      // up
  buttons_[6]->move(movesLeft, sbDel->y());      // down
  buttons_[4]->move(movesLeft, sbAddAll->y());   // top
  buttons_[7]->move(movesLeft, sbDelAll->y());   // bottom
  FitColumns(gridFrom_);
  FitColumns(gridTo_);
}

void TFrameColumnsEdit::resizeEvent(QResizeEvent* event) {
  QFrame::resizeEvent(event);
  FrameResize();
}

void TFrameColumnsEdit::showEvent(QShowEvent* event) {
  QFrame::showEvent(event);
  FrameResize();
}

// --- inline editor ----------------------------------------------------------------------------

void TFrameColumnsEdit::OpenEditor(int row, int column) {
  TItem* item = RowItem(gridTo_, row);
  const bool editable = (column == 0 && !FieldCustomTitle.isEmpty()) || (column >= 0 && column == SizeColumn());
  if (!item || !editable) return;
  FEditColumn = column;
  FEditRow = row;
  gridTo_->setCurrentCell(row, column);
  const QRect cell = gridTo_->visualRect(gridTo_->model()->index(row, column));
  editCell_->setGeometry(QRect(gridTo_->viewport()->mapTo(this, cell.topLeft()), cell.size()));
  editCell_->blockSignals(true);
  editCell_->setText(gridTo_->item(row, column) ? gridTo_->item(row, column)->text() : QString());
  editCell_->blockSignals(false);
  editCell_->show();
  editCell_->raise();
  editCell_->setFocus();
  editCell_->selectAll();
}

void TFrameColumnsEdit::HideEditor() {
  if (!editCell_->isVisible()) return;
  editCell_->hide();
  FEditColumn = -1;
  RefillTitles();
}

void TFrameColumnsEdit::RefillTitles() {
  if (FieldCustomTitle.isEmpty()) return;
  for (int r = 0; r < gridTo_->rowCount(); ++r)
    if (gridTo_->item(r, 0) && gridTo_->item(r, 0)->text().isEmpty()) gridTo_->item(r, 0)->setText(RowItem(gridTo_, r)->Text);
}

void TFrameColumnsEdit::EditCellChange() {
  if (!editCell_->isVisible() || FEditColumn < 0) return;
  TItem* item = RowItem(gridTo_, FEditRow);
  if (!item) return;
  const QString text = editCell_->text();
  if (FEditColumn == 0) {
    const QString trimmed = text.trimmed();
    item->Text = trimmed.isEmpty() ? item->OriginalText : trimmed;
    gridTo_->item(FEditRow, 0)->setText(trimmed);
  } else if (FEditColumn == SizeColumn()) {
    double v = ExtractNumberLoose(text, !FieldSizeAbs);
    if (text.contains(QLatin1Char('%'))) v = -v;
    item->Size = v;
    gridTo_->item(FEditRow, FEditColumn)->setText(FormatSize(v));
  }
}

void TFrameColumnsEdit::EditorKey(QKeyEvent* event, bool& handled) {
  if (event->key() == Qt::Key_Escape) {
    HideEditor();
    gridTo_->setFocus();
    handled = true;
  } else if (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) {
    handled = true;
    const int row = FEditRow + (event->key() == Qt::Key_Up ? -1 : 1);
    if (row < 0 || row >= gridTo_->rowCount()) return;
    const int column = FEditColumn;
    RefillTitles();
    OpenEditor(row, column);
  }
}

// --- drag and drop, clicks and keys -------------------------------------------------------

void TFrameColumnsEdit::DragOver(QPoint global) {
  LDropPt = global;
  if (!Mapping() && !FSortable) return;
  const QPoint local = gridTo_->viewport()->mapFromGlobal(global);
  const QModelIndex index = gridTo_->viewport()->rect().contains(local) ? gridTo_->indexAt(local) : QModelIndex();
  LDragCol = index.isValid() ? index.column() : -1;
  LDragRow = index.isValid() ? index.row() : -1;
  if (LDragCol >= 0 && LDragRow >= 0) gridTo_->setCurrentCell(LDragRow, gridTo_->currentColumn() < 0 ? 0 : gridTo_->currentColumn());
}

void TFrameColumnsEdit::DropOnRight(TItem* item) {
  TItem* target = LDragRow >= 0 ? RowItem(gridTo_, LDragRow) : nullptr;
  if (Mapping()) {
    if (LDragCol >= 0 && LDragRow >= 0 && target) AddItem(item, target, true);
  } else if (InClientArea(gridTo_, LDropPt)) {
    AddItem(item, FSortable ? target : nullptr, true);
  }
}

void TFrameColumnsEdit::DropFromRight(TItem* item) {
  if (InClientArea(gridFrom_, LDropPt)) {
    if (item->LinkedTo()) AddItem(nullptr, item, true);
    return;
  }
  const QPoint local = gridTo_->viewport()->mapFromGlobal(LDropPt);
  const QModelIndex index = gridTo_->viewport()->rect().contains(local) ? gridTo_->indexAt(local) : QModelIndex();
  if (!index.isValid()) return;
  LDragCol = index.column();
  LDragRow = index.row();
  TItem* target = RowItem(gridTo_, LDragRow);
  if (!target || target == item) return;
  if (!Mapping()) {
    if (FSortable) {
      MoveIndex(item, target);
      RefreshTo();
    }
    return;
  }
  TItem* source = item->LinkedTo();
  if (!source) return;
  AddItem(nullptr, item, false);
  AddItem(source, target, true);
}

void TFrameColumnsEdit::ClickOnRight(QPoint pos) {
  HideEditor();
  if (FieldOrder.isEmpty() || draggerFrom_->Active()) return;
  const QModelIndex index = gridTo_->indexAt(pos);
  if (index.isValid() && index.column() == OrderColumn()) {
    RenumberOrder(index.row());
    RefreshTo();
  }
}

void TFrameColumnsEdit::DoubleClickOnRight(QPoint pos) {
  FEditColumn = -1;
  if (draggerFrom_->Active()) return;
  const QModelIndex index = gridTo_->indexAt(pos);
  const bool editable = index.isValid() && ((index.column() == 0 && !FieldCustomTitle.isEmpty()) ||
                                            (index.column() == SizeColumn()));
  if (editable) OpenEditor(index.row(), index.column());
  else HideEditor();
}

void TFrameColumnsEdit::LeftGridKey(QKeyEvent* event, bool& handled) {
  if (event->key() == Qt::Key_Escape) {
    if (!findEdit_->text().isEmpty()) findEdit_->clear();
    FocusControlShowPage(gridFrom_);
    gridFrom_->setFocus();
    handled = true;
    return;
  }
  const QString text = event->text();
  if (text.size() == 1 && text[0].unicode() < 128 && text[0].isLetterOrNumber() &&
      !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
    findEdit_->insert(text);  // replaces the selection
    FocusControlShowPage(findEdit_);
    findEdit_->setFocus();
    handled = true;
  }
}

bool TFrameColumnsEdit::eventFilter(QObject* watched, QEvent* event) {
  bool handled = false;
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (watched == editCell_) {
      EditorKey(key, handled);
    } else if (watched == gridTo_ && editCell_->isVisible()) {
      EditorKey(key, handled);
    } else if (watched == gridFrom_) {
      LeftGridKey(key, handled);
    } else if (watched == findEdit_) {
      if (key->key() == Qt::Key_Escape) {
        LeftGridKey(key, handled);
      } else if (key->key() == Qt::Key_Down) {
        gridFrom_->setFocus();
        handled = true;
      }
    }
  } else if (watched == gridTo_->viewport()) {
    if (event->type() == QEvent::MouseButtonRelease && !draggerTo_->Active())
      ClickOnRight(static_cast<QMouseEvent*>(event)->position().toPoint());
    else if (event->type() == QEvent::MouseButtonDblClick)
      DoubleClickOnRight(static_cast<QMouseEvent*>(event)->position().toPoint());
  }
  return handled || QFrame::eventFilter(watched, event);
}

}  // namespace qn
