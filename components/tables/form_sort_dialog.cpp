// The ordering dialog.
#include "components/tables/form_sort_dialog.h"

#include "common/forms/image_lists.h"
#include "common/forms/modal_script.h"
#include "common/messages/resource_text.h"
#include "common/settings/registry_routines.h"
#include "common/text/text_routines.h"
#include "components/common/general_routines.h"
#include "controls/capture_proc.h"

#include <QAction>
#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QPushButton>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qn::partkit {

namespace {

// Caption and hint are separate keys because they can differ: the up action shows "Sposta su" but
// takes its tooltip from "Muovi in &alto". The action is owned by the parent.
QAction* NewAction(QWidget* parent, const QString& caption, const QString& hintFrom, const QIcon& icon) {
  auto* action = new QAction(icon, ResourceText(caption), parent);
  action->setToolTip(StripCaption(ResourceText(hintFrom), true));
  return action;
}

QIcon ArrowIcon(QStyle::StandardPixmap pixmap) { return QApplication::style()->standardIcon(pixmap); }

}  // namespace

TFormSortDialog::TFormSortDialog(QWidget* owner)
    : TQnDlgForm(owner), FSettings(QStringLiteral("Software\\Norvane\\R12.2\\Pralix\\OrderDlg")) {
  setObjectName(QStringLiteral("FormSortDialog"));
  setMinimumSize(200, 200);
  ListView_ = new QTreeWidget(this);
  ListView_->setObjectName(QStringLiteral("ListView"));
  ListView_->setRootIsDecorated(false);
  // Several rows can be selected at once, so every command has to work on a set of rows, not on
  // one.
  ListView_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  ListView_->setSelectionBehavior(QAbstractItemView::SelectRows);
  ListView_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  ListView_->header()->setSectionsClickable(false);
  // With this policy Qt builds the context menu from the list's own actions, so the addActions
  // call on the list below is what fills it, in that order.
  ListView_->setContextMenuPolicy(Qt::ActionsContextMenu);

  ActionFirst = NewAction(this, QStringLiteral("Muovi in &testa"), QStringLiteral("Muovi in &testa"),
                          ArrowIcon(QStyle::SP_MediaSkipBackward));
  ActionUp = NewAction(this, QStringLiteral("Sposta su"), QStringLiteral("Muovi in &alto"), ArrowIcon(QStyle::SP_ArrowUp));
  ActionDown = NewAction(this, QString::fromUtf8("Sposta giù"), QStringLiteral("Muovi in &basso"),
                         ArrowIcon(QStyle::SP_ArrowDown));
  ActionLast = NewAction(this, QStringLiteral("Muovi in &coda"), QStringLiteral("Muovi in &coda"),
                         ArrowIcon(QStyle::SP_MediaSkipForward));
  ActionSelAll = NewAction(this, QStringLiteral("&Seleziona tutto"), QStringLiteral("&Seleziona tutto"), QIcon());
  ActionSortCode = NewAction(this, QStringLiteral("Ordina per &codice"), QStringLiteral("Ordina per &codice"), QIcon());
  ActionSortDesc =
      NewAction(this, QStringLiteral("Ordina per &descrizione"), QStringLiteral("Ordina per &descrizione"), QIcon());
  auto* separator = new QAction(this);
  separator->setSeparator(true);
  ListView_->addActions({ActionFirst, ActionUp, ActionDown, ActionLast, separator, ActionSelAll, ActionSortCode,
                         ActionSortDesc});
  ToolBar = new QToolBar(this);
  // These are the same QAction objects as in the context menu, so a text, tooltip or visibility
  // change shows in both places.
  ToolBar->addActions({ActionFirst, ActionUp, ActionDown, ActionLast});

  connect(ActionFirst, &QAction::triggered, this, [this] { Apply(&TOrderView::MoveFirst); });
  connect(ActionUp, &QAction::triggered, this, [this] { Apply(&TOrderView::MoveUp); });
  connect(ActionDown, &QAction::triggered, this, [this] { Apply(&TOrderView::MoveDown); });
  connect(ActionLast, &QAction::triggered, this, [this] { Apply(&TOrderView::MoveLast); });
  connect(ActionSelAll, &QAction::triggered, this, [this] { Apply(&TOrderView::SelectAll); });
  // The two sorts can't go through Apply, which takes a member without arguments, so they repeat
  // its steps: read the list, change the view, rebuild the list.
  connect(ActionSortCode, &QAction::triggered, this, [this] {
    ReadSelection();
    view_.SortByKey(false);
    ShowRows();
  });
  connect(ActionSortDesc, &QAction::triggered, this, [this] {
    ReadSelection();
    view_.SortByKey(true);
    ShowRows();
  });
  // A check box ticked on a selected row ticks the other selected rows alike. The items stay:
  // Qt is still inside the change of this one (and of the click that made it).
  connect(ListView_, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int column) {
    // Only column 0 carries the check box, and a tick on an unselected row stays with that row.
    // The changed item already holds its new state, so ReadSelection brings it into the view
    // before SpreadCheck copies it from that row.
    if (column != 0 || !FOwner || !FOwner->Checks || !item->isSelected()) return;
    ReadSelection();
    view_.SpreadCheck(ListView_->indexOfTopLevelItem(item));
    ShowChecks();
  });

  ButtonOk = new QPushButton(QStringLiteral("OK"), this);
  ButtonOk->setDefault(true);
  ButtonAnnulla = new QPushButton(ResourceText(QStringLiteral("Annulla")), this);
  // The selection and ticks live in the list until they are read, so ReadSelection has to come
  // before Confirm. Cancel goes straight to reject and never calls Confirm.
  connect(ButtonOk, &QPushButton::clicked, this, [this] {
    ReadSelection();
    view_.Confirm();
    accept();
  });
  connect(ButtonAnnulla, &QPushButton::clicked, this, &QDialog::reject);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ButtonOk);
  buttons->addWidget(ButtonAnnulla);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(ToolBar);
  layout->addWidget(ListView_);
  layout->addLayout(buttons);

  // Being a child of the viewport, the mark shares the coordinates of visualItemRect and survives
  // the clear in ShowRows, which deletes only items.
  mark_ = new QFrame(ListView_->viewport());
  mark_->setAutoFillBackground(true);
  QPalette markColour = mark_->palette();
  markColour.setColor(QPalette::Window, QColor(66, 116, 165));
  mark_->setPalette(markColour);
  mark_->hide();
  // Held as a member, the capture object is destroyed before the base class deletes the list it
  // was given.
  FDragControl = std::make_unique<TCaptureProc>(
      ListView_, [this](TCaptureProc*, int kind, QWidget* widget, int x, int y) { DragDrop(kind, widget, x, y); });

  // The size is kept under "Left" (the width) and "Top" (the height).
  const QPoint size = ReadSavedPosition(FSettings, 500, 400);
  // Qt holds the size within the minimum set above, so a stored width of 120 still opens at 200 or
  // more.
  resize(size.x(), size.y());
}

TFormSortDialog::~TFormSortDialog() {
  // Written on destruction, so the size is kept whether the dialog ended with OK or Cancel.
  RegWriteInt(FSettings, QStringLiteral("Left"), width());
  RegWriteInt(FSettings, QStringLiteral("Top"), height());
}

bool TFormSortDialog::ShowOrderList(TOrderItems* owner) {
  if (!owner) return false;
  FillList(owner);
  return qn::ExecModal(*this) == QDialog::Accepted;
}

// Only the pointer is kept, and ShowRows reads the columns, images and check boxes through it on
// each rebuild, so the owner must outlive the use of the dialog.
void TFormSortDialog::FillList(TOrderItems* owner) {
  FOwner = owner;
  setWindowTitle(owner->Title);
  if (owner->UseDesc) {
    ListView_->setHeaderLabels({ResourceText(QStringLiteral("Codice")), ResourceText(QStringLiteral("Descrizione"))});
    ListView_->setColumnWidth(0, ScaleValue(160));
    ListView_->setColumnWidth(1, ScaleValue(300));
  } else {
    // The codes are the descriptions: sorting by code is sorting by description.
    ListView_->setHeaderLabels({ResourceText(QStringLiteral("Descrizione"))});
    ListView_->setColumnWidth(0, ScaleValue(300));
    ActionSortCode->setText(ActionSortDesc->text());
    ActionSortCode->setToolTip(ActionSortDesc->toolTip());
    ActionSortDesc->setVisible(false);
  }
  ActionSelAll->setVisible(owner->Checks);
  view_.Fill(*owner);
  ShowRows();
}

// Copies the list's state into the view by position: item i belongs to row i. It must therefore
// run before the view reorders its rows. Check states are read only when the owner uses them,
// since items without a check box report unchecked and would wipe the rows' values.
void TFormSortDialog::ReadSelection() {
  auto& rows = view_.Rows();
  for (int i = 0; i < ListView_->topLevelItemCount() && i < int(rows.size()); ++i) {
    QTreeWidgetItem* item = ListView_->topLevelItem(i);
    rows[size_t(i)].Selected = item->isSelected();
    if (FOwner && FOwner->Checks) rows[size_t(i)].Checked = item->checkState(0) == Qt::Checked;
  }
}

void TFormSortDialog::ShowRows() {
  // Setting texts and check states would fire itemChanged and re-enter the handler that spreads
  // ticks, so the list's signals are blocked during the rebuild.
  const QSignalBlocker blocker(ListView_);
  ListView_->clear();
  QTreeWidgetItem* firstSelected = nullptr;
  for (const TOrderView::TRow& row : view_.Rows()) {
    // The item joins the list on construction, which setSelected below needs: an item outside a
    // tree can't be selected.
    auto* item = new QTreeWidgetItem(ListView_);
    item->setText(0, row.Item->Codice());
    if (FOwner->UseDesc) item->setText(1, row.Item->Description);
    if (FOwner->Images && row.Item->ImageIndex >= 0) item->setIcon(0, FOwner->Images->Icon(row.Item->ImageIndex));
    if (FOwner->Checks) item->setCheckState(0, row.Checked ? Qt::Checked : Qt::Unchecked);
    item->setSelected(row.Selected);
    if (row.Selected && !firstSelected) firstSelected = item;
  }
  // Keeps the moved rows in sight after the rebuild, going by the topmost selected one.
  if (firstSelected) ListView_->scrollToItem(firstSelected);
}

void TFormSortDialog::ShowChecks() {
  // Without the block each setCheckState would raise itemChanged and start another spread.
  const QSignalBlocker blocker(ListView_);
  const auto& rows = view_.Rows();
  for (int i = 0; i < ListView_->topLevelItemCount() && i < int(rows.size()); ++i)
    ListView_->topLevelItem(i)->setCheckState(0, rows[size_t(i)].Checked ? Qt::Checked : Qt::Unchecked);
}

// Any move follows this order: selection into the view, move, rebuild. The rebuild restores the
// selection from the rows, so pressing the same action again moves the same rows further.
void TFormSortDialog::Apply(void (TOrderView::*move)()) {
  ReadSelection();
  (view_.*move)();
  ShowRows();
}

void TFormSortDialog::DrawMark(int y) {
  const int left = FOwner && FOwner->Images ? FOwner->Images->Width() + 3 : 0;
  int right = 0;
  for (int column = 0; column < ListView_->columnCount(); ++column) right += ListView_->columnWidth(column);
  // The line is 3 pixels high, centred on y, and starts right of the icons. With 16-pixel images
  // and columns adding up to 460, it starts at 19 and is 439 wide; the max keeps at least one
  // pixel.
  mark_->setGeometry(left, y - 1, std::max(1, right - 2 - left), 3);
  mark_->show();
  FDrag.drawn = true;
  FDrag.y = y;
}

void TFormSortDialog::EraseMark() {
  mark_->hide();
  FDrag.drawn = false;
}

// Kind 0 follows the pointer and updates the target; any other kind ends the drag and drops the
// selected rows there.
void TFormSortDialog::DragDrop(int kind, QWidget* widgetAtXY, int x, int y) {
  // The widget under the pointer is usually the viewport, not the list itself, hence the ancestor
  // test.
  const bool overList = widgetAtXY && (widgetAtXY == ListView_ || ListView_->isAncestorOf(widgetAtXY));
  if (kind == 0) {
    FCursor.Show(overList);
    QTreeWidgetItem* item = ListView_->itemAt(x, y);
    // Over an empty part of the list the last mark and target stay, so a release there drops at
    // the line still shown.
    if (!item) return;
    EraseMark();
    const QRect rect = ListView_->visualItemRect(item);
    const int row = ListView_->indexOfTopLevelItem(item);
    const int count = ListView_->topLevelItemCount();
    // A drop lands before the row under the pointer, except in the lower half of the last row,
    // which means the end. For a last row at top 40 and height 20, y 55 gives 5 < 15 and the
    // target is count; y 50 gives 10 < 10, so it stays before that row.
    const bool belowLast = row == count - 1 && rect.top() + rect.height() - y < y - rect.top();
    FDrag.index = belowLast ? count : row;
    DrawMark(belowLast ? rect.top() + rect.height() : rect.top());
    return;
  }
  FCursor.Reset();
  EraseMark();
  // Takes the target and resets it in one step, so a later release without a move over a row finds
  // -1 and changes nothing.
  const int target = std::exchange(FDrag.index, -1);
  // Released outside the list the user gave the drag up.
  if (!overList || target < 0) return;
  ReadSelection();
  view_.DropAt(target);
  ShowRows();
}

}  // namespace qn::partkit
