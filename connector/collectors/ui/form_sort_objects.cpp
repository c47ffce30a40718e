// The sort objects dialog: a check list whose grayed (fixed) items never move and are never
// passed by another.
#include "connector/collectors/ui/form_sort_objects.h"

#include <QAction>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QListWidget>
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
void* ObjectOf(const QListWidgetItem* item) { return item->data(kObjectRole).value<void*>(); }
}  // namespace

TFormSortObjects::TFormSortObjects(const QString& sortTitle, TGetDataProc getData, TSetDataProc setData)
    : TQnDlgForm(nullptr), FGetData(std::move(getData)), FSetData(std::move(setData)) {
  setWindowTitle(sortTitle);
  SetBorderStyle(bsDialog);
  SetPosition(poOwnerFormCenter);
  auto* layout = new QVBoxLayout(this);
  auto* row = new QHBoxLayout;
  LV = new QListWidget(this);
  LV->setObjectName(QStringLiteral("LV"));
  LV->setSelectionMode(QAbstractItemView::ExtendedSelection);
  LV->setStyleSheet(QStringLiteral("QListWidget::item { border-bottom: 1px solid palette(mid); }"));  // grid lines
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
  // nothing are left out: the design gives them no caption.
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
  connect(LV, &QListWidget::itemSelectionChanged, this, [this] { UpdateButtons(); });
  connect(LV, &QListWidget::itemChanged, this, [this](QListWidgetItem*) { UpdateAllBox(); });
  connect(CheckBoxAll, &QCheckBox::stateChanged, this, [this](int state) {
    if (FUpdatingAll || state == Qt::PartiallyChecked) return;
    FUpdatingAll = true;
    for (int i = 0; i < LV->count(); ++i)
      if (!Grayed(LV->item(i))) LV->item(i)->setCheckState(Qt::CheckState(state));
    FUpdatingAll = false;
    UpdateAllBox();
  });
}

void TFormSortObjects::Add(void* obj) {
  auto* item = new QListWidgetItem(LV);
  item->setData(kObjectRole, QVariant::fromValue(obj));
  item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
}

void TFormSortObjects::AddColumns(TLVCols& cols) {
  for (int i = 0; i < cols.Count(); ++i) Add(cols[i]);
}

bool TFormSortObjects::Grayed(const QListWidgetItem* item) { return item->checkState() == Qt::PartiallyChecked; }

void TFormSortObjects::showEvent(QShowEvent* event) {
  TQnDlgForm::showEvent(event);
  if (!FFilled) Fill(false);
}

void TFormSortObjects::mousePressEvent(QMouseEvent* event) {
  TQnDlgForm::mousePressEvent(event);
  // Presses a child left unhandled come here too: only the background counts.
  if (!childAt(event->position().toPoint())) Move(mvTop);
}

void TFormSortObjects::Fill(bool isDefault) {
  FFilled = true;
  struct TKeyed {
    void* Obj;
    int Key;
  };
  std::vector<TKeyed> objects;
  for (int i = 0; i < LV->count(); ++i) {
    void* obj = ObjectOf(LV->item(i));
    QString title;
    int position = 0;
    bool fixed = false, active = false;
    FGetData(obj, title, position, fixed, active, isDefault);
    objects.push_back({obj, position + (fixed ? 0 : 10000) + (active ? 0 : 10000)});
  }
  std::stable_sort(objects.begin(), objects.end(), [](const TKeyed& a, const TKeyed& b) { return a.Key < b.Key; });
  FUpdatingAll = true;
  for (int i = 0; i < LV->count(); ++i) {
    QListWidgetItem* item = LV->item(i);
    QString title;
    int position = 0;
    bool fixed = false, active = false;
    FGetData(objects[size_t(i)].Obj, title, position, fixed, active, isDefault);
    item->setData(kObjectRole, QVariant::fromValue(objects[size_t(i)].Obj));
    item->setText(title);
    // Fixed items are grayed: their state cannot be changed by the user.
    item->setFlags(fixed ? Qt::ItemIsEnabled | Qt::ItemIsSelectable
                         : Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    item->setCheckState(fixed ? Qt::PartiallyChecked : (active ? Qt::Checked : Qt::Unchecked));
  }
  FUpdatingAll = false;
  UpdateButtons();
  UpdateAllBox();
}

void TFormSortObjects::Swap(int a, int b) {
  QListWidgetItem* x = LV->item(a);
  QListWidgetItem* y = LV->item(b);
  const QVariant obj = x->data(kObjectRole);
  const QString text = x->text();
  const Qt::CheckState state = x->checkState();
  const Qt::ItemFlags flags = x->flags();
  FUpdatingAll = true;
  x->setData(kObjectRole, y->data(kObjectRole));
  x->setText(y->text());
  x->setFlags(y->flags());
  x->setCheckState(y->checkState());
  y->setData(kObjectRole, obj);
  y->setText(text);
  y->setFlags(flags);
  y->setCheckState(state);
  FUpdatingAll = false;
  LV->clearSelection();
  LV->scrollToItem(y);
  LV->setCurrentItem(y);
  y->setSelected(true);
}

void TFormSortObjects::Move(TMove direction) {
  QListWidgetItem* selected = LV->currentItem();
  if (!selected || !selected->isSelected() || Grayed(selected)) return;
  const int step = direction == mvTop || direction == mvUp ? -1 : 1;
  const bool repeat = direction == mvTop || direction == mvBottom;
  int at = LV->row(selected);
  do {
    const int next = at + step;
    if (next < 0 || next >= LV->count() || Grayed(LV->item(next))) break;
    Swap(at, next);
    at = next;
  } while (repeat);
}

void TFormSortObjects::Apply() {
  std::vector<void*> fixed, shown, hidden;
  for (int i = 0; i < LV->count(); ++i) {
    const QListWidgetItem* item = LV->item(i);
    (Grayed(item) ? fixed : (item->checkState() == Qt::Checked ? shown : hidden)).push_back(ObjectOf(item));
  }
  int index = 0;
  for (void* obj : fixed) FSetData(obj, index++, true);
  for (void* obj : shown) FSetData(obj, index++, true);
  for (void* obj : hidden) FSetData(obj, index++, false);
}

void TFormSortObjects::UpdateButtons() {
  const bool enabled = LV->currentItem() && LV->currentItem()->isSelected() && LV->count() > 1;
  for (QToolButton* b : {FTop, FUp, FDown, FBottom}) b->setEnabled(enabled);
}

void TFormSortObjects::UpdateAllBox() {
  if (FUpdatingAll) return;
  int on = 0, off = 0;
  for (int i = 0; i < LV->count(); ++i) {
    const QListWidgetItem* item = LV->item(i);
    if (Grayed(item)) continue;
    (item->checkState() == Qt::Checked ? on : off)++;
  }
  // Only fixed items: nothing for the box to say, so it keeps its state.
  if (!on && !off) return;
  FUpdatingAll = true;
  CheckBoxAll->setTristate(on && off);
  CheckBoxAll->setCheckState(on && off ? Qt::PartiallyChecked : (off ? Qt::Unchecked : Qt::Checked));
  FUpdatingAll = false;
}

}  // namespace qn
