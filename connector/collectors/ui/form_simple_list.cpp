// The simple list editor.
#include "connector/collectors/ui/form_simple_list.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QSplitter>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

#include "common/forms/dialog_routines.h"
#include "common/forms/form_placement.h"
#include "common/text/text_routines.h"

namespace qn {

namespace {
constexpr int kDataRole = Qt::UserRole + 1;
}  // namespace

TFormSimpleList::TFormSimpleList() : TQnDlgForm(nullptr) {
  SetPosition(poScreenCenter);
  auto* layout = new QVBoxLayout(this);
  FToolBar = new QToolBar(this);
  auto action = [this](const QString& caption, const char* name) {
    QAction* a = FToolBar->addAction(caption);
    a->setObjectName(QString::fromLatin1(name));
    return a;
  };
  ActionNew = action(StripCaption(QStringLiteral("&Nuovo..."), true), "ActionNew");
  ActionEdit = action(QStringLiteral("Modifica"), "ActionEdit");
  ActionCopy = action(StripCaption(QStringLiteral("&Duplica..."), true), "ActionCopy");
  ActionDelete = action(StripCaption(QStringLiteral("&Elimina..."), true), "ActionDelete");
  ActionUp = action(QStringLiteral("Sposta su"), "ActionUp");
  ActionDown = action(QStringLiteral("Sposta giù"), "ActionDown");
  for (QAction* a : {ActionEdit, ActionCopy, ActionDelete, ActionUp, ActionDown}) a->setEnabled(false);
  // Shown at the first show when asked for; the list has no order of its own to change, so
  // moving does nothing and the two stay disabled.
  ActionUp->setVisible(false);
  ActionDown->setVisible(false);
  layout->addWidget(FToolBar);
  FSplitter = new QSplitter(Qt::Vertical, this);
  ListView = new QTreeWidget(FSplitter);
  ListView->setObjectName(QStringLiteral("ListView"));
  ListView->setRootIsDecorated(false);
  ListView->setSelectionMode(QAbstractItemView::ExtendedSelection);
  ListView->setSelectionBehavior(QAbstractItemView::SelectRows);
  ListView->setEditTriggers(QAbstractItemView::NoEditTriggers);
  FBottomPanel = new QWidget(FSplitter);
  new QVBoxLayout(FBottomPanel);
  FBottomPanel->layout()->setContentsMargins(0, 0, 0, 0);
  FBottomPanel->hide();
  layout->addWidget(FSplitter, 1);
  auto* buttons = new QHBoxLayout;
  ButtonHelp = new QPushButton(QStringLiteral("&?"), this);
  ButtonHelp->setObjectName(QStringLiteral("ButtonHelp"));
  ButtonHelp->hide();
  ButtonOk = new QPushButton(QStringLiteral("OK"), this);
  ButtonOk->setObjectName(QStringLiteral("ButtonOk"));
  ButtonOk->setDefault(true);
  ButtonCancel = new QPushButton(QStringLiteral("Annulla"), this);
  ButtonCancel->setObjectName(QStringLiteral("ButtonCancel"));
  buttons->addWidget(ButtonHelp);
  buttons->addStretch();
  buttons->addWidget(ButtonOk);
  buttons->addWidget(ButtonCancel);
  layout->addLayout(buttons);

  connect(ActionNew, &QAction::triggered, this, [this] { New(); });
  connect(ActionCopy, &QAction::triggered, this, [this] { Copy(); });
  connect(ActionEdit, &QAction::triggered, this, [this] { Edit(); });
  connect(ActionDelete, &QAction::triggered, this, [this] { Delete(); });
  connect(ButtonOk, &QPushButton::clicked, this, &QDialog::accept);
  connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(ButtonHelp, &QPushButton::clicked, this, [this] {
    if (FOnHelp) FOnHelp();
  });
  connect(ListView, &QTreeWidget::itemSelectionChanged, this, [this] { SelectionChanged(); });
  connect(ListView, &QTreeWidget::itemDoubleClicked, this, [this] { DoubleClick(); });
  // The bottom panel and the list keep more than 100 pixels each.
  connect(FSplitter, &QSplitter::splitterMoved, this, [this] {
    const QList<int> sizes = FSplitter->sizes();
    const int min = ScaleValue(100);
    if (sizes.size() == 2 && FBottomPanel->isVisible() && (sizes[1] <= min || sizes[0] <= min)) {
      const int total = sizes[0] + sizes[1];
      const int bottom = std::clamp(sizes[1], min + 1, std::max(min + 1, total - min - 1));
      FSplitter->setSizes({total - bottom, bottom});
    }
  });
}

TFormSimpleList::~TFormSimpleList() {
  if (!RegSettings.isEmpty()) {
    SaveFormPlacement(RegSettings, this);
    SaveListViewColumns(ListView, RegSettings, 0);
  }
  if (OwnsObjects && DeleteObject)
    for (void* obj : Objects) DeleteObject(obj);
}

void TFormSimpleList::AssignObjects(const std::vector<TClonableObject*>& list) {
  if (OwnsObjects && DeleteObject)
    for (void* obj : Objects) DeleteObject(obj);
  Objects.clear();
  OwnsObjects = true;
  DeleteObject = [](void* obj) { delete static_cast<TClonableObject*>(obj); };
  for (TClonableObject* obj : list)
    if (obj) Objects.push_back(obj->Clone().release());
}

void TFormSimpleList::SetOnHelp(std::function<void()> handler) {
  FOnHelp = std::move(handler);
  ButtonHelp->setVisible(bool(FOnHelp));
}

void TFormSimpleList::DockBottomFrame(QWidget* frame) {
  frame->setParent(FBottomPanel);
  FBottomPanel->layout()->addWidget(frame);
  FBottomPanel->show();
  const int height = ScaleValue(150);
  FSplitter->setSizes({std::max(FSplitter->height() - height, 1), height});
}

void TFormSimpleList::showEvent(QShowEvent* event) {
  TQnDlgForm::showEvent(event);
  if (FShown) return;
  FShown = true;
  if (OnCustomize) OnCustomize(this);
  if (!RegSettings.isEmpty()) {
    RestoreFormPlacement(RegSettings, this, 0, 0, false, false);
    LoadListViewColumns(ListView, RegSettings, 0, false);
  }
  for (void* obj : Objects) {
    auto* item = new QTreeWidgetItem(ListView);
    item->setData(0, kDataRole, QVariant::fromValue(obj));
    if (OnSetItem) OnSetItem(item, obj);
  }
  if (SelectedIndex >= 0 && SelectedIndex < ListView->topLevelItemCount()) {
    QTreeWidgetItem* item = ListView->topLevelItem(SelectedIndex);
    ListView->setCurrentItem(item);
    ListView->scrollToItem(item);
  }
  ActionNew->setVisible(ActiveActions & slNew);
  ActionEdit->setVisible(ActiveActions & slEdit);
  ActionCopy->setVisible(ActiveActions & slCopy);
  ActionDelete->setVisible(ActiveActions & slDelete);
  ActionUp->setVisible(ActiveActions & slUpDown);
  ActionDown->setVisible(ActionUp->isVisible());
}

void* TFormSimpleList::DataOf(const QTreeWidgetItem* item) const {
  return item ? item->data(0, kDataRole).value<void*>() : nullptr;
}

void TFormSimpleList::SelectionChanged() {
  const int selected = int(ListView->selectedItems().size());
  ActionEdit->setEnabled(selected == 1);
  ActionCopy->setEnabled(selected == 1);
  ActionDelete->setEnabled(selected >= 1);
  if (OnSelectItem) OnSelectItem(this, ListView->currentItem(), DataOf(ListView->currentItem()));
}

void TFormSimpleList::Append(void* obj) {
  if (!obj) return;
  Objects.push_back(obj);
  ListView->clearSelection();
  auto* item = new QTreeWidgetItem(ListView);
  item->setData(0, kDataRole, QVariant::fromValue(obj));
  if (OnSetItem) OnSetItem(item, obj);
  ListView->setCurrentItem(item);
  item->setSelected(true);
}

void TFormSimpleList::New() {
  if (OnAddElement) Append(OnAddElement(this, nullptr));
}

void TFormSimpleList::Copy() {
  QTreeWidgetItem* item = ListView->currentItem();
  if (OnAddElement && item) Append(OnAddElement(this, DataOf(item)));
}

void TFormSimpleList::Edit() {
  QTreeWidgetItem* item = ListView->currentItem();
  if (!OnEditElement || !item) return;
  if (OnEditElement(this, DataOf(item)) && OnSetItem) OnSetItem(item, DataOf(item));
}

void TFormSimpleList::Delete() {
  bool canDelete = true;
  if (OnDeleteItem) OnDeleteItem(this, canDelete);
  if (!canDelete) return;
  const QList<QTreeWidgetItem*> selected = ListView->selectedItems();
  for (QTreeWidgetItem* item : selected) {
    void* obj = DataOf(item);
    Objects.erase(std::remove(Objects.begin(), Objects.end(), obj), Objects.end());
    if (OwnsObjects && DeleteObject) DeleteObject(obj);
    const int index = ListView->indexOfTopLevelItem(item);
    // The last selected row gone, the row after it takes the selection (none after the list's end).
    const bool last = ListView->selectedItems().size() == 1;
    delete item;
    if (last && index < ListView->topLevelItemCount()) {
      QTreeWidgetItem* next = ListView->topLevelItem(index);
      ListView->setCurrentItem(next);
      next->setSelected(true);
    }
  }
}

void TFormSimpleList::DoubleClick() {
  if (SelectionMode) ButtonOk->click();
  else if (ActionEdit->isVisible() && ActionEdit->isEnabled()) Edit();
}

}  // namespace qn
