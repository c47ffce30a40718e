// The table update list and its export.
#include "components/tables/table_update_list.h"

#include "common/forms/gui_host.h"
#include "common/forms/modal_script.h"
#include "common/messages/resource_text.h"
#include "common/trees/text_list.h"
#include "components/dialogs/dialog_buttons.h"
#include "components/entry/export_startup.h"

#include <QHeaderView>
#include <QMenu>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <memory>

namespace qn::partkit {

namespace {
constexpr int kNodeRole = Qt::UserRole;
}

TFormEditTableList::TFormEditTableList(QWidget* owner) : TQnDlgForm(owner) {
  setWindowTitle(ResourceText("Duzidura tabelle"));
  ListView = new QTreeWidget(this);
  ListView->setObjectName(QStringLiteral("ListView"));
  ListView->setRootIsDecorated(false);
  ListView->setSelectionBehavior(QAbstractItemView::SelectRows);
  ListView->setEditTriggers(QAbstractItemView::NoEditTriggers);
  ListView->setHeaderLabels({ResourceText("Tabella"), ResourceText("Layer")});
  ListView->setColumnWidth(0, ScaleValue(280));
  ListView->header()->setStretchLastSection(true);
  ListView->setContextMenuPolicy(Qt::CustomContextMenu);
  auto* menu = new QMenu(this);
  QAction* selectAll = menu->addAction(ResourceText("&Seleziona tutto"));
  selectAll->setObjectName(QStringLiteral("MnSelezTutto"));
  QAction* selectNone = menu->addAction(ResourceText("&Deseleziona tutto"));
  selectNone->setObjectName(QStringLiteral("MnDeselezTutto"));
  connect(selectAll, &QAction::triggered, this, [this] { CheckAll(true); });
  connect(selectNone, &QAction::triggered, this, [this] { CheckAll(false); });
  connect(ListView, &QWidget::customContextMenuRequested, this,
          [this, menu](const QPoint& at) { menu->popup(ListView->viewport()->mapToGlobal(at)); });

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(ListView);
  const TOkCancelButtons row = AddOkCancelRow(this, layout);
  ButtonOK = row.ok;
  ButtonOK->setObjectName(QStringLiteral("ButtonOK"));
  ButtonAnnulla = row.cancel;
  ButtonAnnulla->setObjectName(QStringLiteral("ButtonAnnulla"));
  connect(ButtonOK, &QPushButton::clicked, this, [this] {
    ClearExcludedTags();
    accept();
  });
  resize(ScaleValue(460), ScaleValue(320));
  SetPosition(poScreenCenter);
}

void TFormEditTableList::Init(TAttr* AList) {
  ListView->clear();
  for (TAttr* node = AList; node; node = node->Next) {
    auto* item = new QTreeWidgetItem(ListView, {AttrValue(*node), AttrPrompt(*node)});
    item->setCheckState(0, Qt::Checked);
    item->setData(0, kNodeRole, QVariant::fromValue(static_cast<void*>(node)));
  }
}

void TFormEditTableList::CheckAll(bool checked) {
  for (int row = 0; row < ListView->topLevelItemCount(); ++row)
    ListView->topLevelItem(row)->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
}

void TFormEditTableList::ClearExcludedTags() {
  for (int row = 0; row < ListView->topLevelItemCount(); ++row) {
    const QTreeWidgetItem* item = ListView->topLevelItem(row);
    if (item->checkState(0) == Qt::Checked) continue;
    static_cast<TAttr*>(item->data(0, kNodeRole).value<void*>())->Tag[0] = 0;
  }
}

int32_t EditTableList(partkit_hwnd owner, TAttr* list) {
  InitExportCall();
  StoreOwnerWindow(owner);
  if (!EnsureGuiHost(TGuiNeed::ModalDialog)) return 0;
  std::unique_ptr<TFormEditTableList> form(NewForm<TFormEditTableList>());
  form->Init(list);
  return qn::ExecModal(*form) == QDialog::Accepted ? 1 : 0;
}

}  // namespace qn::partkit
