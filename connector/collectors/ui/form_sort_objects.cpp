// The sort objects dialog: a check list whose grayed (fixed) items never move and are never
// passed by another.
#include "connector/collectors/ui/form_sort_objects.h"

#include <QAction>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QResizeEvent>
#include <QTreeWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

#include "common/text/text_routines.h"
#include "controls/lv_cols.h"

namespace qn {

namespace {
constexpr int kObjectRole = Qt::UserRole + 1;
void* ObjectOf(const QTreeWidgetItem* item) { return item->data(0, kObjectRole).value<void*>(); }
}  // namespace

TFormSortObjects::TFormSortObjects(const QString& sortTitle, TGetDataProc getData, TSetDataProc setData)
    : TQnDlgForm(nullptr), FGetData(std::move(getData)), FSetData(std::move(setData)) {
  setWindowTitle(sortTitle);
  SetBorderStyle(bsDialog);
  SetPosition(poOwnerFormCenter);
  auto* layout = new QVBoxLayout(this);
  auto* row = new QHBoxLayout;
  // A report list of one column "Elemento", with grid lines.
  LV = new QTreeWidget(this);
  LV->setObjectName(QStringLiteral("LV"));
  LV->setSelectionMode(QAbstractItemView::ExtendedSelection);
  LV->setRootIsDecorated(false);
  LV->setHeaderLabels({QStringLiteral("Elemento")});
  LV->header()->setStretchLastSection(false);
  LV->setStyleSheet(QStringLiteral("QTreeView::item { border-bottom: 1px solid palette(mid); }"));
  LV->viewport()->installEventFilter(this);
  row->addWidget(LV, 1);
  auto* arrows = new QVBoxLayout;
  const struct {
    QToolButton** Button;
    const char* Name;
    const char* Hint;
    Qt::ArrowType Arrow;
    TMove Move;
  } buttons[] = {{&FTop, "SBtnTop", "Primo", Qt::UpArrow, mvTop},
                 {&FUp, "SBtnUp", "Su", Qt::UpArrow, mvUp},
                 {&FDown, "SBtnDown", "Giu", Qt::DownArrow, mvDown},
                 {&FBottom, "SBtnBottom", "Ultimo", Qt::DownArrow, mvBottom}};
  for (const auto& b : buttons) {
    auto* button = new QToolButton(this);
    button->setObjectName(QString::fromLatin1(b.Name));
    button->setToolTip(QString::fromLatin1(b.Hint));
    button->setArrowType(b.Arrow);
    const TMove move = b.Move;
    connect(button, &QToolButton::clicked, this, [this, move] { Move(move); });
    arrows->addWidget(button);
    *b.Button = button;
  }
  arrows->addStretch();
  row->addLayout(arrows);
  // The list's pop-up menu moves up and down as the buttons do. Its two entries that run
  // nothing are left out: they have no caption to show.
  LV->setContextMenuPolicy(Qt::ActionsContextMenu);
  for (const auto& [hint, move] : {std::pair{"Su", mvUp}, std::pair{"Giu", mvDown}}) {
    auto* action = new QAction(QString::fromLatin1(hint), LV);
    connect(action, &QAction::triggered, this, [this, move = move] { Move(move); });
    LV->addAction(action);
  }
  layout->addLayout(row);
  CheckBoxAll = new QCheckBox(StripCaption(QStringLiteral("S&eleziona..."), true), this);
  CheckBoxAll->setObjectName(QStringLiteral("CheckBoxAll"));
  layout->addWidget(CheckBoxAll);
  auto* bottom = new QHBoxLayout;
  ButtonDefault = new QPushButton(QStringLiteral("Predefinito"), this);
  ButtonDefault->setObjectName(QStringLiteral("ButtonDefault"));
  ButtonOK = new QPushButton(QStringLiteral("OK"), this);
  ButtonOK->setObjectName(QStringLiteral("ButtonOK"));
  ButtonOK->setDefault(true);
  ButtonAnnulla = new QPushButton(QStringLiteral("Annulla"), this);
  ButtonAnnulla->setObjectName(QStringLiteral("ButtonAnnulla"));
  bottom->addWidget(ButtonDefault);
  bottom->addStretch();
  bottom->addWidget(ButtonOK);
  bottom->addWidget(ButtonAnnulla);
  layout->addLayout(bottom);

  connect(ButtonDefault, &QPushButton::clicked, this, [this] { Fill(true); });
  connect(ButtonOK, &QPushButton::clicked, this, [this] {
    Apply();
    accept();
  });
  connect(ButtonAnnulla, &QPushButton::clicked, this, &QDialog::reject);
  connect(LV, &QTreeWidget::itemSelectionChanged, this, [this] { UpdateButtons(); });
  connect(LV, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem*, int) { UpdateAllBox(); });
  connect(CheckBoxAll, &QCheckBox::stateChanged, this, [this](int state) {
    if (FUpdatingAll || state == Qt::PartiallyChecked) return;
    FUpdatingAll = true;
    for (int i = 0; i < LV->topLevelItemCount(); ++i)
      if (!Grayed(LV->topLevelItem(i))) LV->topLevelItem(i)->setCheckState(0, Qt::CheckState(state));
    FUpdatingAll = false;
    UpdateAllBox();
  });
}

void TFormSortObjects::Add(void* obj) {
  auto* item = new QTreeWidgetItem(LV);
  item->setData(0, kObjectRole, QVariant::fromValue(obj));
  item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
}

void TFormSortObjects::AddColumns(TLVCols& cols) {
  for (int i = 0; i < cols.Count(); ++i) Add(cols[i]);
}

bool TFormSortObjects::Grayed(const QTreeWidgetItem* item) { return item->checkState(0) == Qt::PartiallyChecked; }

void TFormSortObjects::showEvent(QShowEvent* event) {
  TQnDlgForm::showEvent(event);
  if (!FFilled) Fill(false);
}

void TFormSortObjects::mousePressEvent(QMouseEvent* event) {
  TQnDlgForm::mousePressEvent(event);
  // Presses a child left unhandled come here too: only the background counts.
  if (!childAt(event->position().toPoint())) Move(mvTop);
}

bool TFormSortObjects::eventFilter(QObject* watched, QEvent* event) {
  if (watched == LV->viewport() && event->type() == QEvent::Resize)
    LV->setColumnWidth(0, std::max(0, LV->viewport()->width() - ScaleValue(4)));
  return TQnDlgForm::eventFilter(watched, event);
}

void TFormSortObjects::Fill(bool isDefault) {
  FFilled = true;
  struct TKeyed {
    void* Obj;
    int Key;
  };
  std::vector<TKeyed> objects;
  for (int i = 0; i < LV->topLevelItemCount(); ++i) {
    void* obj = ObjectOf(LV->topLevelItem(i));
    QString title;
    int position = 0;
    bool fixed = false, active = false;
    FGetData(obj, title, position, fixed, active, isDefault);
    objects.push_back({obj, position + (fixed ? 0 : 10000) + (active ? 0 : 10000)});
  }
  std::stable_sort(objects.begin(), objects.end(), [](const TKeyed& a, const TKeyed& b) { return a.Key < b.Key; });
  FUpdatingAll = true;
  for (int i = 0; i < LV->topLevelItemCount(); ++i) {
    QTreeWidgetItem* item = LV->topLevelItem(i);
    QString title;
    int position = 0;
    bool fixed = false, active = false;
    FGetData(objects[size_t(i)].Obj, title, position, fixed, active, isDefault);
    item->setData(0, kObjectRole, QVariant::fromValue(objects[size_t(i)].Obj));
    item->setText(0, title);
    // Fixed items are grayed: their state cannot be changed by the user.
    item->setFlags(fixed ? Qt::ItemIsEnabled | Qt::ItemIsSelectable
                         : Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    item->setCheckState(0, fixed ? Qt::PartiallyChecked : (active ? Qt::Checked : Qt::Unchecked));
  }
  FUpdatingAll = false;
  UpdateButtons();
  UpdateAllBox();
}

void TFormSortObjects::Swap(int a, int b) {
  QTreeWidgetItem* x = LV->topLevelItem(a);
  QTreeWidgetItem* y = LV->topLevelItem(b);
  const QVariant obj = x->data(0, kObjectRole);
  const QString text = x->text(0);
  const Qt::CheckState state = x->checkState(0);
  const Qt::ItemFlags flags = x->flags();
  FUpdatingAll = true;
  x->setData(0, kObjectRole, y->data(0, kObjectRole));
  x->setText(0, y->text(0));
  x->setFlags(y->flags());
  x->setCheckState(0, y->checkState(0));
  y->setData(0, kObjectRole, obj);
  y->setText(0, text);
  y->setFlags(flags);
  y->setCheckState(0, state);
  FUpdatingAll = false;
  LV->clearSelection();
  LV->scrollToItem(y);
  LV->setCurrentItem(y);
  y->setSelected(true);
}

void TFormSortObjects::Move(TMove direction) {
  QTreeWidgetItem* selected = LV->currentItem();
  if (!selected || !selected->isSelected() || Grayed(selected)) return;
  const int step = direction == mvTop || direction == mvUp ? -1 : 1;
  const bool repeat = direction == mvTop || direction == mvBottom;
  int at = LV->indexOfTopLevelItem(selected);
  do {
    const int next = at + step;
    if (next < 0 || next >= LV->topLevelItemCount() || Grayed(LV->topLevelItem(next))) break;
    Swap(at, next);
    at = next;
  } while (repeat);
}

void TFormSortObjects::Apply() {
  std::vector<void*> fixed, shown, hidden;
  for (int i = 0; i < LV->topLevelItemCount(); ++i) {
    const QTreeWidgetItem* item = LV->topLevelItem(i);
    (Grayed(item) ? fixed : (item->checkState(0) == Qt::Checked ? shown : hidden)).push_back(ObjectOf(item));
  }
  int index = 0;
  for (void* obj : fixed) FSetData(obj, index++, true);
  for (void* obj : shown) FSetData(obj, index++, true);
  for (void* obj : hidden) FSetData(obj, index++, false);
}

void TFormSortObjects::UpdateButtons() {
  const bool enabled = LV->currentItem() && LV->currentItem()->isSelected() && LV->topLevelItemCount() > 1;
  for (QToolButton* b : {FTop, FUp, FDown, FBottom}) b->setEnabled(enabled);
}

void TFormSortObjects::UpdateAllBox() {
  if (FUpdatingAll) return;
  int on = 0, off = 0;
  for (int i = 0; i < LV->topLevelItemCount(); ++i) {
    const QTreeWidgetItem* item = LV->topLevelItem(i);
    if (Grayed(item)) continue;
    (item->checkState(0) == Qt::Checked ? on : off)++;
  }
  // Only fixed items: nothing for the box to say, so it keeps its state.
  if (!on && !off) return;
  FUpdatingAll = true;
  CheckBoxAll->setTristate(on && off);
  CheckBoxAll->setCheckState(on && off ? Qt::PartiallyChecked : (off ? Qt::Unchecked : Qt::Checked));
  FUpdatingAll = false;
}

}  // namespace qn
