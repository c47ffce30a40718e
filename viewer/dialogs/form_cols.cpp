// The column chooser.
#include "viewer/dialogs/form_cols.h"
#include "common/forms/modal_script.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace plotview {
namespace {

TColumnRec* RecordOf(const QTreeWidgetItem* item) {
  return static_cast<TColumnRec*>(item->data(0, Qt::UserRole).value<void*>());
}

}  // namespace

void FreeRecordList(TColumnList& list) { list.clear(); }

TFormColonne::TFormColonne(QWidget* owner) : qn::TQnDlgForm(owner) {
  setWindowTitle(QStringLiteral("Gestione colonne"));
  setFixedSize(384, 340);
  auto* layout = new QVBoxLayout(this);
  auto* pages = new QTabWidget(this);
  auto* page = new QWidget;
  auto* row = new QHBoxLayout(page);
  ListView = new QTreeWidget(page);
  ListView->setColumnCount(1);
  ListView->setHeaderLabels({QStringLiteral("Colonna")});
  ListView->setColumnWidth(0, 190);
  ListView->setRootIsDecorated(false);
  ListView->setSelectionBehavior(QAbstractItemView::SelectRows);
  ListView->setEditTriggers(QAbstractItemView::NoEditTriggers);
  ListView->header()->setSectionsClickable(false);
  ListView->setContextMenuPolicy(Qt::CustomContextMenu);
  row->addWidget(ListView, 1);
  auto* arrows = new QVBoxLayout;
  SpeedButtonUp = new QPushButton(QStringLiteral("▲"), page);
  SpeedButtonDown = new QPushButton(QStringLiteral("▼"), page);
  arrows->addWidget(SpeedButtonUp);
  arrows->addWidget(SpeedButtonDown);
  arrows->addStretch();
  row->addLayout(arrows);
  pages->addTab(page, QStringLiteral("Colonne"));
  layout->addWidget(pages);
  auto* bottom = new QHBoxLayout;
  bottom->addStretch();
  ButtonOk = new QPushButton(QStringLiteral("OK"), this);
  ButtonOk->setDefault(true);
  ButtonAnnulla = new QPushButton(QStringLiteral("Annulla"), this);
  bottom->addWidget(ButtonOk);
  bottom->addWidget(ButtonAnnulla);
  layout->addLayout(bottom);

  auto* menu = new QMenu(this);
  menu->addAction(QStringLiteral("&Seleziona tutti"), this, [this] { MenuSelectAllClick(); });
  menu->addAction(QStringLiteral("&Annulla la selezione"), this, [this] { MenuSelectNoneClick(); });
  connect(ListView, &QWidget::customContextMenuRequested, this,
          [this, menu](const QPoint& at) { menu->popup(ListView->viewport()->mapToGlobal(at)); });
  connect(SpeedButtonUp, &QPushButton::clicked, this, [this] { SpeedButtonUpClick(); });
  connect(SpeedButtonDown, &QPushButton::clicked, this, [this] { SpeedButtonDownClick(); });
  connect(ButtonOk, &QPushButton::clicked, this, [this] { ButtonOkClick(); });
  connect(ButtonAnnulla, &QPushButton::clicked, this, &QDialog::reject);
  SetPosition(poScreenCenter);
}

void TFormColonne::ImpostaForm(TColumnList& list) {
  ListaColonne = &list;
  ListView->clear();
  for (const auto& record : list) {
    if (!record->OnScreen) continue;
    auto* item = new QTreeWidgetItem(ListView, {record->Prompt});
    item->setFlags((item->flags() | Qt::ItemIsUserCheckable) & ~Qt::ItemIsEditable);
    item->setCheckState(0, record->Visible ? Qt::Checked : Qt::Unchecked);
    item->setData(0, Qt::UserRole, QVariant::fromValue(static_cast<void*>(record.get())));
  }
}

void TFormColonne::SwapItem(QTreeWidgetItem* item1, QTreeWidgetItem* item2) {
  const QString caption = item1->text(0);
  const QVariant data = item1->data(0, Qt::UserRole);
  const Qt::CheckState check = item1->checkState(0);
  item1->setText(0, item2->text(0));
  item1->setData(0, Qt::UserRole, item2->data(0, Qt::UserRole));
  item1->setCheckState(0, item2->checkState(0));
  item2->setText(0, caption);
  item2->setData(0, Qt::UserRole, data);
  item2->setCheckState(0, check);
}

void TFormColonne::MoveSelection(int step) {
  QTreeWidgetItem* item = ListView->currentItem();
  if (!item || !item->isSelected()) {
    const auto selected = ListView->selectedItems();
    item = selected.isEmpty() ? nullptr : selected.first();
  }
  if (!item) return;
  QTreeWidgetItem* other = ListView->topLevelItem(ListView->indexOfTopLevelItem(item) + step);
  if (!other) return;
  SwapItem(item, other);
  item->setSelected(false);
  other->setSelected(true);
  ListView->setCurrentItem(other);
  ListView->scrollToItem(other);
}

void TFormColonne::SpeedButtonUpClick() { MoveSelection(-1); }
void TFormColonne::SpeedButtonDownClick() { MoveSelection(1); }

void TFormColonne::ButtonOkClick() {
  for (int i = 0; i < ListView->topLevelItemCount(); ++i) {
    QTreeWidgetItem* item = ListView->topLevelItem(i);
    TColumnRec* record = RecordOf(item);
    record->Visible = item->checkState(0) == Qt::Checked;
    record->Order = i;
  }
  accept();
}

void TFormColonne::MenuSelectAllClick() {
  for (int i = 0; i < ListView->topLevelItemCount(); ++i) ListView->topLevelItem(i)->setCheckState(0, Qt::Checked);
}

void TFormColonne::MenuSelectNoneClick() {
  for (int i = 0; i < ListView->topLevelItemCount(); ++i) ListView->topLevelItem(i)->setCheckState(0, Qt::Unchecked);
}

bool ShowColumnChooser(TColumnList& list, QWidget* owner) {
  TFormColonne form(owner);
  form.ImpostaForm(list);
  return qn::ExecModal(form) == QDialog::Accepted;
}

}  // namespace plotview
