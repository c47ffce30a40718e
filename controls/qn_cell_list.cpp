// The cell list: layout of the cells in view, pooling, current cell, selection, keyboard,
// wheel and scroll bar, and the header's proportional columns.
#include "controls/qn_cell_list.h"

#include "common/forms/image_lists.h"
#include "common/forms/scale_math.h"
#include "controls/cell_list_popup_cntnr.h"
#include "controls/qn_list_view.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPalette>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <map>

namespace qn {

namespace {

// The constructors of the registered classes of one base, by meta-object.
template <class T, class Arg>
std::map<const QMetaObject*, std::function<T*(Arg)>>& Factories() {
  static std::map<const QMetaObject*, std::function<T*(Arg)>> factories;
  return factories;
}

template <class T, class Arg>
T* CreateRegistered(const QMetaObject* cls, Arg arg) {
  if (!cls) return nullptr;
  auto& factories = Factories<T, Arg>();
  auto it = factories.find(cls);
  return it == factories.end() ? nullptr : it->second(arg);
}

QTimer* MakeTimer(QObject* owner, int milliseconds, std::function<void()> onTick) {
  auto* timer = new QTimer(owner);
  timer->setInterval(milliseconds);
  QObject::connect(timer, &QTimer::timeout, owner, std::move(onTick));
  return timer;
}

}  // namespace

void RegisterCellFormClass(TCellFormClass cls, std::function<TCellForm*(TQnCellList*)> create) {
  Factories<TCellForm, TQnCellList*>()[cls] = std::move(create);
}

TCellForm* CreateCellForm(TCellFormClass cls, TQnCellList* owner) {
  return CreateRegistered<TCellForm, TQnCellList*>(cls, owner);
}

void RegisterPopupContainerClass(TCLPopupCntnrClass cls, std::function<TCLCustomPopupCntnr*(QWidget*)> create) {
  Factories<TCLCustomPopupCntnr, QWidget*>()[cls] = std::move(create);
}

TCLCustomPopupCntnr* CreatePopupContainer(TCLPopupCntnrClass cls, QWidget* parent) {
  return CreateRegistered<TCLCustomPopupCntnr, QWidget*>(cls, parent);
}

TQnCellList::TQnCellList(QWidget* parent) : QWidget(parent) {
  selectionColor_ = QApplication::palette().color(QPalette::Highlight);
  popupContainerClass_ = PopupContainerClass<TCLPopupCntnr>();
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, Qt::white);
  setPalette(pal);
  setFocusPolicy(Qt::ClickFocus);

  scrollBarTimer_ = MakeTimer(this, 25, [this] { ScrollBarTimer(); });

  parentControl_ = new QWidget(this);
  parentControl_->setAutoFillBackground(true);
  parentControl_->setPalette(pal);

  virtualImagesStore_ = new TVirtualImagesStore(this);

  scrollBar_ = new QScrollBar(Qt::Vertical, this);
  scrollBar_->setRange(0, 0);
  scrollBar_->hide();
  connect(scrollBar_, &QScrollBar::valueChanged, this, [this] { ScrollBarChange(); });

  headerModel_ = new QStandardItemModel(0, 0, this);
  header_ = new QHeaderView(Qt::Horizontal, this);
  header_->setModel(headerModel_);
  header_->setStretchLastSection(false);
  header_->setSectionsMovable(false);
  header_->setHighlightSections(false);
  header_->setMinimumSectionSize(0);
  header_->setSectionsClickable(true);
  header_->setGeometry(0, 0, width(), 24);
  connect(header_, &QHeaderView::sectionResized, this, [this](int section, int, int) {
    if (!settingSections_) UpdateColumns(section);
  });
  connect(header_, &QHeaderView::sectionClicked, this, [this](int section) {
    if (OnSectionClick) OnSectionClick(section);
  });

  timer_ = MakeTimer(this, 1, [this] { NavigationTimer(); });
  timerScroll_ = MakeTimer(this, 20, [this] { WheelTimer(); });
}

TQnCellList::~TQnCellList() {
  if (currentCell_) currentCell_->PopupClose(true);
  // The cells go before the list's own state, while what they call still stands.
  destroying_ = true;
  timer_->stop();
  timerScroll_->stop();
  scrollBarTimer_->stop();
  currentCell_ = nullptr;
  std::vector<TCellForm*> forms;
  forms.swap(formList_);
  for (TCellForm* cell : forms) delete cell;
}

bool TQnCellList::Modified() const { return currentCell_ && currentCell_->Modified(); }

TCustomImageList* TQnCellList::VirtualImageList() {
  if (!images_) return nullptr;
  if (!virtualImageList_) virtualImageList_ = virtualImagesStore_->Get(images_);
  return virtualImageList_;
}

// ---- header -------------------------------------------------------------------------------

int TQnCellList::AddSection(const QString& text, int width, bool fixedWidth) {
  const int i = headerModel_->columnCount();
  settingSections_ = true;
  headerModel_->insertColumn(i);
  headerModel_->setHeaderData(i, Qt::Horizontal, text);
  header_->setSectionResizeMode(i, fixedWidth ? QHeaderView::Fixed : QHeaderView::Interactive);
  header_->resizeSection(i, width);
  settingSections_ = false;
  sectHeaderWidth_ = 0;  // a new section invalidates the ratios
  return i;
}

int TQnCellList::SectionCount() const { return headerModel_->columnCount(); }
int TQnCellList::SectionWidth(int i) const { return header_->sectionSize(i); }
bool TQnCellList::SectionIsFixed(int i) const { return header_->sectionResizeMode(i) == QHeaderView::Fixed; }

double TQnCellList::SectionRatio(int i) const {
  return i >= 0 && i < static_cast<int>(sectionRatios_.size()) ? sectionRatios_[static_cast<size_t>(i)] : 0.0;
}

void TQnCellList::SetSectionWidthQuiet(int i, int width) {
  const bool was = settingSections_;
  settingSections_ = true;
  header_->resizeSection(i, std::max(0, width));
  settingSections_ = was;
}

int TQnCellList::AvailableWidth() const {
  return width() - (scrollBar_->isHidden() ? 0 : scrollBar_->sizeHint().width() + ScaleToScreenDpi(2));
}

bool TQnCellList::ComputeSectionRatios(int section) {
  const int n = SectionCount();
  const int from = section < 0 ? 0 : section + 1;
  sectHeaderWidth_ = 0;
  for (int i = from; i < n; ++i)
    if (!SectionIsFixed(i)) sectHeaderWidth_ += SectionWidth(i);
  if (sectHeaderWidth_ == 0) return false;
  if (static_cast<int>(sectionRatios_.size()) < n) sectionRatios_.resize(static_cast<size_t>(n), 0.0);
  for (int i = from; i < n; ++i)
    sectionRatios_[static_cast<size_t>(i)] = static_cast<double>(SectionWidth(i)) / sectHeaderWidth_;
  return true;
}

void TQnCellList::HeaderResize() {
  if (sectHeaderWidth_ <= 0 && !ComputeSectionRatios(-1)) return;
  int available = AvailableWidth();
  const int n = SectionCount();
  for (int i = 0; i < n; ++i)
    if (SectionIsFixed(i)) available -= SectionWidth(i);
  for (int i = 0; i < n; ++i)
    if (!SectionIsFixed(i)) SetSectionWidthQuiet(i, RoundHalfEven(available * SectionRatio(i)));
}

void TQnCellList::UpdateColumns(int section) {
  const int n = SectionCount();
  if (section >= 0 && section < n) {
    ComputeSectionRatios(section);
    // The sections up to the resized one keep their widths, and so do the fixed ones to
    // its right: only the proportional sections to its right share what is left.
    int available = AvailableWidth();
    for (int i = 0; i < n; ++i)
      if (i <= section || SectionIsFixed(i)) available -= SectionWidth(i);
    for (int i = section + 1; i < n; ++i)
      if (!SectionIsFixed(i)) SetSectionWidthQuiet(i, RoundHalfEven(available * SectionRatio(i)));
  }
  ComputeSectionRatios(-1);
  HeaderResize();
  Resize();
}

// ---- geometry -----------------------------------------------------------------------------

void TQnCellList::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  Resize();
}

void TQnCellList::Resize() {
  if (!scrollBar_) return;
  const int headerHeight = header_->height();
  const int sbWidth = scrollBar_->sizeHint().width();
  const int oldHeaderWidth = header_->width();
  int right = width();
  if (!scrollBar_->isHidden()) {
    scrollBar_->setGeometry(width() - sbWidth, 0, sbWidth, height());
    right = width() - sbWidth - ScaleToScreenDpi(2);
  }
  header_->setGeometry(0, 0, right, headerHeight);
  parentControl_->setGeometry(0, headerHeight, right, std::max(0, height() - headerHeight));
  if (header_->width() != oldHeaderWidth) HeaderResize();
  for (TCellForm* cell : formList_)
    if (cell->loaded_) {
      cell->resize(parentControl_->width(), cell->height());
      cell->AdjustCell();
    }
  UpdateAll(false);
  if (currentCell_) {
    currentCell_->MakeVisible();
    currentCell_->PlaceCellFrame();
  }
}

// ---- scroll bar ---------------------------------------------------------------------------

void TQnCellList::ApplyBarRange() {
  const bool was = settingBar_;
  settingBar_ = true;
  const int qtMax = barPage_ > 0 ? std::max(0, barMax_ - barPage_ + 1) : barMax_;
  scrollBar_->setRange(0, qtMax);
  scrollBar_->setPageStep(std::max(1, barPage_));
  settingBar_ = was;
}

void TQnCellList::SetBarMaximum(int max) {
  barMax_ = std::max(0, max);
  ApplyBarRange();
}

void TQnCellList::SetBarPageSize(int page) {
  barPage_ = std::clamp(page, 0, barMax_ + 1);
  ApplyBarRange();
}

void TQnCellList::SyncScrollBar() {
  const bool was = settingBar_;
  settingBar_ = true;
  scrollBar_->setValue(count_ > 0 ? MulDiv(barMax_, startItem_, count_) : 0);
  scrollBarPrevious_ = scrollBar_->value();
  settingBar_ = was;
}

void TQnCellList::ScrollBarChange() {
  if (settingBar_) return;
  if (count_ > 0) scrollBarTimer_->start();
  if (OnScrollBarChange) OnScrollBarChange(this);
}

void TQnCellList::ScrollBarTimer() {
  scrollBarTimer_->stop();
  int i = scrollBar_->value();
  if (i == scrollBarPrevious_) return;
  if (TCellForm* cell = GetCellForm(i); cell && cell->IsReadOnly())
    i = std::clamp(i + (i > scrollBarPrevious_ ? 1 : -1), 0, barMax_);
  scrollBarPrevious_ = scrollBar_->value();
  SetStartItem(i);
}

void TQnCellList::wheelEvent(QWheelEvent* event) {
  wDelta_ = event->angleDelta().y();
  timerScroll_->start();
  event->accept();
}

void TQnCellList::WheelTimer() {
  timerScroll_->stop();
  if (IsUpdating()) return;
  FocusList();
  if (wDelta_ > 0)
    scrollBar_->setValue(scrollBar_->value() - 3);
  else if (wDelta_ < 0)
    scrollBar_->setValue(scrollBar_->value() + 3);
}

// ---- keyboard -----------------------------------------------------------------------------

void TQnCellList::keyPressEvent(QKeyEvent* event) {
  event->accept();  // every key stops here, with or without a current cell
  TCellForm* cell = currentCell_;
  if (!cell) return;
  switch (event->key()) {
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Up:
    case Qt::Key_Down: {
      if (updatingCells_) return;
      updatingCells_ = true;
      timer_->start();
      cell->Navigate(event->key());
      return;
    }
    case Qt::Key_Return:
    case Qt::Key_Enter:
      cell->TakeFocus();
      return;
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_F2: {
      QKeyEvent forwarded(QEvent::KeyPress, event->key(), Qt::NoModifier);
      QCoreApplication::sendEvent(cell, &forwarded);
      return;
    }
    default:
      return;
  }
}

void TQnCellList::NavigationTimer() {
  timer_->stop();
  updatingCells_ = false;
}

// ---- layout -------------------------------------------------------------------------------

void TQnCellList::EnableUpdate() {
  enableUpdate_ = true;
  UpdateAll(false);
}

void TQnCellList::FreezeCells() {
  // Cells stay on screen until the final pass decides; hiding them here would take the
  // focus from the control being edited at every layout.
  for (TCellForm* cell : formList_) {
    cell->frozen_ = true;
    cell->HideCaret();
  }
}

TCellForm* TQnCellList::GetOrCreateCell(int index, bool topDown) {
  for (TCellForm* cell : formList_)
    if (cell->frozen_ && cell->loaded_ && cell->index_ == index) {
      cell->frozen_ = false;
      return cell;
    }
  QObject* data = nullptr;
  TCellFormClass cls = nullptr;
  if (OnCellListData) OnCellListData(index, data, cls);
  if (!cls) return nullptr;
  // A pooled cell of the class, else one still loaded with an index this pass leaves: one
  // it has passed already, or else the farthest. Taking those before making a new form
  // keeps the forms to the most cells ever in view, also when the view jumps a page.
  TCellForm* reuse = nullptr;
  for (TCellForm* cell : formList_)
    if (cell->frozen_ && !cell->loaded_ && cell->metaObject()->inherits(cls)) {
      reuse = cell;
      break;
    }
  if (!reuse) {
    long long best = -1;
    for (TCellForm* cell : formList_) {
      if (!cell->frozen_ || !cell->loaded_ || cell == currentCell_ || !cell->metaObject()->inherits(cls)) continue;
      const bool passed = topDown ? cell->index_ < index : cell->index_ > index;
      const long long score = (passed ? (1LL << 40) : 0) + std::llabs(static_cast<long long>(cell->index_) - index);
      if (score > best) {
        best = score;
        reuse = cell;
      }
    }
    if (reuse) reuse->UnloadCell();
  }
  if (reuse) {
    reuse->index_ = index;
    reuse->frozen_ = false;
    reuse->LoadCell(data);
    return reuse;
  }
  TCellForm* cell = CreateCellForm(cls, this);
  if (!cell) return nullptr;  // a class without a registered constructor takes no room
  cell->hide();
  // Its controls exist once the cell class's constructor has run: hook them now.
  cell->wndProcFormList_.AddControls(cell, cell);
  formList_.push_back(cell);
  cell->index_ = index;
  cell->frozen_ = false;
  cell->LoadCell(data);
  return cell;
}

void TQnCellList::UpdateAll(bool fromBottom) {
  if (!enableUpdate_ || destroying_) return;
  const int h = parentControl_->height();
  if (h <= 0) {
    if (fromBottom) {
      startItem_ = endItem_;
      startY_ = 0;
    }
    return;
  }
  updating_ = true;
  const int w = parentControl_->width();
  int filled = 0, n = 0;
  bool bottomUp = fromBottom;
  if (!fromBottom) {
    FreezeCells();
    int y = startY_;
    filled = startY_;
    endItem_ = startItem_;
    int i = startItem_;
    for (; i < count_ && filled < h; ++i) {
      if (TCellForm* cell = GetOrCreateCell(i, true)) {
        cell->newBounds_ = QRect(0, y, w, cell->height());
        y += cell->height();
        filled += cell->height();
        ++n;
        endItem_ = i;
      }
    }
    bottomUp = i == count_ && filled < h && startItem_ > 0;
  }
  if (bottomUp) {
    FreezeCells();
    int y = h;
    filled = 0;
    n = 0;
    int i = fromBottom ? endItem_ : count_ - 1;
    startItem_ = endItem_ = i;
    for (; i >= 0 && filled < h; --i) {
      if (TCellForm* cell = GetOrCreateCell(i, false)) {
        cell->newBounds_ = QRect(0, y - cell->height(), w, cell->height());
        y -= cell->height();
        filled += cell->height();
        startItem_ = i;
        ++n;
      }
    }
    startY_ = h - filled;
    if (startItem_ == 0 && startY_ > 0) {  // everything fits: lay out from the top
      SetStartItem(0);
      updating_ = false;
      return;
    }
    SyncScrollBar();
    if (!fromBottom || endItem_ == count_ - 1)
      SetBarPageSize(barMax_ - scrollBar_->value() + 1);
    else
      SetBarPageSize(MulDiv(barMax_, n, count_));
  } else {
    if (startItem_ == 0 && startY_ < 0) {
      startY_ = 0;
      UpdateAll(false);
      return;
    }
    if (filled > h) --n;  // the last cell is cut
    if (count_ > 0) {
      const bool show = n != count_;
      if (show == scrollBar_->isHidden()) {
        scrollBar_->setVisible(show);
        Resize();
        return;
      }
      if (show) {
        SyncScrollBar();
        SetBarPageSize(std::max(1, MulDiv(barMax_, n, count_)));
      }
    }
  }
  for (TCellForm* cell : formList_)
    if (cell->frozen_ && cell->loaded_ && cell == currentCell_ && !CanChangeCell(nullptr)) {
      if (cell->index_ < startItem_)
        SetStartItem(cell->index_);
      else
        SetEndItem(cell->index_);
      return;
    }
  for (TCellForm* cell : formList_) {
    if (cell->frozen_) {
      if (cell->loaded_) cell->UnloadCell();
      continue;
    }
    cell->setGeometry(cell->newBounds_);
    cell->setVisible(!updatingCellList_);
    cell->PlaceControlFrame();
    cell->RepositionPopup();
    cell->PlaceConfirmPopup(0);
  }
  updating_ = false;
}

void TQnCellList::Reset() {
  enableUpdate_ = false;
  struct Finally {
    TQnCellList* list;
    ~Finally() {
      list->enableUpdate_ = true;
      list->isReset_ = true;
    }
  };
  {
    Finally finally{this};
    ClearSelection();
    for (TCellForm* cell : formList_)
      if (cell->loaded_) cell->UnloadCell();
  }
  if (OnCellListReset) OnCellListReset(this);
}

void TQnCellList::RefreshAll() {
  Reset();
  UpdateAll(false);
}

void TQnCellList::ReloadAll() {
  updating_ = true;
  for (TCellForm* cell : formList_)
    if (cell->loaded_) {
      cell->DoLoad();
      cell->AdjustCell();
    }
  UpdateAll(false);
  updating_ = false;
}

void TQnCellList::FirstShowWorkaround() {
  UpdateColumns(-1);
  UpdateAll(false);
}

// ---- positioning --------------------------------------------------------------------------

void TQnCellList::SetCount(int value) {
  Reset();
  count_ = std::max(0, value);
  {
    const bool was = settingBar_;
    settingBar_ = true;
    barPage_ = 0;
    SetBarMaximum(count_);
    settingBar_ = was;
  }
  SetStartItem(0);
  if (currentIndex_ >= count_) currentIndex_ = -1;
}

void TQnCellList::SetStartItem(int value) {
  if (value < 0 || value >= count_) return;
  startItem_ = value;
  startY_ = 0;
  UpdateAll(false);
}

void TQnCellList::SetEndItem(int value) {
  if (value < 0 || value >= count_) return;
  endItem_ = value;
  UpdateAll(true);
}

void TQnCellList::MakeVisible(int index) {
  if (index < 0 || index >= count_) return;
  if (index < startItem_)
    SetStartItem(index);
  else if (index > endItem_)
    SetEndItem(index);
  else if (TCellForm* cell = GetCellForm(index))
    cell->MakeVisible();
}

void TQnCellList::MakeVisible(TCellForm* cell) {
  if (!cell) return;
  if (cell->y() < 0)
    SetStartItem(cell->index_);
  else if (cell->y() + cell->height() > parentControl_->height())
    SetEndItem(cell->index_);
}

TCellForm* TQnCellList::GetCellForm(int cellIndex) const {
  for (TCellForm* cell : formList_)
    if (cell->loaded_ && cell->index_ == cellIndex) return cell;
  return nullptr;
}

TCellForm* TQnCellList::CellFormAt(int x, int y) const {
  (void)x;
  const int hh = header_->height();
  for (TCellForm* cell : formList_)
    if (cell->loaded_ && cell->y() + hh < y && y < cell->y() + hh + cell->height()) return cell;
  return nullptr;
}

// ---- current cell -------------------------------------------------------------------------

bool TQnCellList::CanChangeCell(TCellForm* newCell) {
  if (newCell == currentCell_ || changingCell_) return true;
  changingCell_ = true;
  bool allowChange = true;
  try {
    if (currentCell_) currentCell_->SetCurrentControl(nullptr);
    FocusList();
    isReset_ = false;
    if (OnCellChanging) OnCellChanging(newCell, allowChange);
    if (isReset_) allowChange = false;
  } catch (...) {
    // A handler's failure leaves the answer it had given so far.
  }
  changingCell_ = false;
  return allowChange;
}

bool TQnCellList::ChangeCurrentCell(TCellForm* cell, bool ask) {
  if (cell == currentCell_) return true;
  if (ask && !CanChangeCell(cell)) return false;
  if (TCellForm* old = currentCell_) {
    currentCell_ = nullptr;
    old->SetCurrentControl(nullptr);
    old->UpdateAppearance();
  }
  currentCell_ = cell;
  if (cell) {
    currentIndex_ = cell->index_;
    cell->UpdateAppearance();
    if (OnCellChanged) OnCellChanged(cell);
  }
  return true;
}

TCellForm* TQnCellList::Select(int index) {
  MakeVisible(index);
  TCellForm* cell = GetCellForm(index);
  if (cell && ChangeCurrentCell(cell, true)) {
    cell->SelectCell(false, false);
    FocusList();
  }
  return cell;
}

void TQnCellList::Select(TCellForm* cell) {
  SetCurrentCell(cell);
  if (cell) cell->SelectCell(false, false);
}

void TQnCellList::FocusList() {
  if (focusChanging_ || destroying_) return;
  QWidget* form = window();
  if (form && form->isVisible() && isVisible()) setFocus(Qt::OtherFocusReason);
}

void TQnCellList::SetLocked(bool value) {
  if (value && currentCell_) currentCell_->SetModified(false);
  locked_ = value;
}

// ---- selection ----------------------------------------------------------------------------

void TQnCellList::SetIndexSelected(int index, bool on) {
  const QString key = QString::number(index);
  auto it = std::lower_bound(selected_.begin(), selected_.end(), key);
  const bool present = it != selected_.end() && *it == key;
  if (on && !present)
    selected_.insert(it, key);
  else if (!on && present)
    selected_.erase(it);
}

bool TQnCellList::IsIndexSelected(int index) const {
  const QString key = QString::number(index);
  return std::binary_search(selected_.begin(), selected_.end(), key);
}

int TQnCellList::SelIndex(int n) const {
  if (n < 0 || n >= selected_.size()) return -1;
  bool ok = false;
  const int value = selected_[n].toInt(&ok);
  return ok ? value : -1;
}

void TQnCellList::ClearSelection() {
  for (TCellForm* cell : formList_)
    if (cell->loaded_) cell->SetSelected(false);
  selected_.clear();
}

void TQnCellList::SelectRange(int index, int from) {
  int anchor = from;
  if (anchor == -1) {
    anchor = index;
    long long best = -1;
    for (int n = 0; n < SelCount(); ++n) {
      const int candidate = SelIndex(n);
      const long long distance = std::llabs(static_cast<long long>(candidate) - index);
      if (best < 0 || distance < best) {
        best = distance;
        anchor = candidate;
      }
    }
  }
  for (int i = std::min(anchor, index); i <= std::max(anchor, index); ++i) {
    if (TCellForm* cell = GetCellForm(i))
      cell->SetSelected(true);
    else
      SetIndexSelected(i, true);
  }
}

// ---- carets -------------------------------------------------------------------------------

void TQnCellList::ShowCaret(TCellForm* cell, TAlign align) {
  if (!cell) return;
  for (TCellForm* other : formList_)
    if (other != cell) other->HideCaret();
  cell->ShowCaret(align);
}

void TQnCellList::HideCaret(TCellForm* cell) {
  if (cell) {
    cell->HideCaret();
    return;
  }
  for (TCellForm* other : formList_) other->HideCaret();
}

TCellForm* TQnCellList::GetCellCaret() const {
  TCellForm* last = nullptr;
  for (TCellForm* cell : formList_)
    if (cell->caret_) last = cell;
  return last;
}

}  // namespace qn
