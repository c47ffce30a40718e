// The report generation dialog, its "Aggiungi elaborato" list and the export.
#include "components/tables/report_generation.h"

#include "common/forms/dialog_routines.h"
#include "common/forms/form_placement.h"
#include "common/forms/gui_host.h"
#include "common/forms/image_lists.h"
#include "common/forms/modal_script.h"
#include "common/forms/owner_window.h"
#include "common/forms/progress_form.h"
#include "common/messages/app_message_box.h"
#include "common/messages/resource_text.h"
#include "common/modules/common_dialogs.h"
#include "common/settings/registry_routines.h"
#include "common/settings/user_values.h"
#include "common/text/text_routines.h"
#include "components/common/archive_launchers.h"  // FieldText
#include "components/dialogs/dialog_buttons.h"
#include "components/entry/export_startup.h"
#include "components/tables/ascii_case.h"
#include "components/tables/order_items.h"
#include "controls/extended_grid.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStandardItemModel>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>
#include <utility>

namespace qn::partkit {

namespace {

constexpr int kStateCol = 1, kDescCol = 2, kProfileCol = 3;
constexpr int kSelectedButton = 4, kNotSelectedButton = 5, kProfileButton = 6;  // image indexes too
constexpr int kHelpTopic = 93;

int Warn(const QString& text) {
  return AppMessageBox(ResourceText(text), win::MB_OK | win::MB_ICONWARNING, HandleDll());
}

// The cell buttons' images: a ticked and an empty box (4, 5) and the profile cells' ellipsis (6).
QImage ButtonImage(int index) {
  QImage image(16, 16, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  if (index == kSelectedButton || index == kNotSelectedButton) {
    painter.setPen(QPen(QColor(60, 60, 60), 1));
    painter.setBrush(Qt::white);
    painter.drawRect(QRectF(2.5, 2.5, 11, 11));
    if (index == kSelectedButton) {
      painter.setPen(QPen(QColor(0, 128, 0), 2));
      painter.drawPolyline(QPolygonF({QPointF(4.5, 8), QPointF(7, 11), QPointF(12, 5)}));
    }
  } else if (index == kProfileButton) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(40, 40, 40));
    for (int dot = 0; dot < 3; ++dot) painter.drawEllipse(QRectF(2.5 + 4 * dot, 9, 2.5, 2.5));
  }
  return image;
}

TFormReportProfile* gForm = nullptr;  // the one dialog, alive between calls

}  // namespace

// ---- Adding tables ------------------------------------------------------------------

TFormAddTables::TFormAddTables(QWidget* owner) : TQnDlgForm(owner) {
  setWindowTitle(ResourceText(QStringLiteral("Aggiungi elaborato")));
  CheckListBox = new QListWidget(this);
  CheckListBox->setObjectName(QStringLiteral("CheckListBox"));
  CheckListBox->setContextMenuPolicy(Qt::CustomContextMenu);
  auto* menu = new QMenu(this);
  connect(menu->addAction(ResourceText(QStringLiteral("&Seleziona tutto"))), &QAction::triggered, this,
          [this] { CheckAll(true); });
  connect(menu->addAction(ResourceText(QStringLiteral("&Deseleziona tutto"))), &QAction::triggered, this,
          [this] { CheckAll(false); });
  connect(CheckListBox, &QWidget::customContextMenuRequested, this,
          [this, menu](const QPoint& at) { menu->popup(CheckListBox->viewport()->mapToGlobal(at)); });
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(CheckListBox);
  const TOkCancelButtons row = AddOkCancelRow(this, layout);
  ButtonOK = row.ok;
  ButtonAnnulla = row.cancel;
  connect(ButtonOK, &QPushButton::clicked, this, &QDialog::accept);
  resize(ScaleValue(360), ScaleValue(420));
  SetPosition(poScreenCenter);
}

void TFormAddTables::Init(TRuzUdidavBook* ABook) {
  FBook = ABook;
  CheckListBox->clear();
  if (!ABook) return;
  const TRuzUdidavDefList& defs = ABook->RuzUdidavDefList();
  for (int i = 0; i < defs.Count(); ++i) {
    const TRuzUdidavDef* def = defs.GetByIndex(i);
    if (ABook->Exists(def->TabId, def->SubId)) continue;
    auto* item = new QListWidgetItem(def->Desc, CheckListBox);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
    item->setData(Qt::UserRole, i);
  }
}

void TFormAddTables::CheckAll(bool checked) {
  for (int row = 0; row < CheckListBox->count(); ++row)
    CheckListBox->item(row)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

std::vector<const TRuzUdidavDef*> TFormAddTables::CheckedDefs() const {
  std::vector<const TRuzUdidavDef*> defs;
  if (!FBook) return defs;
  for (int row = 0; row < CheckListBox->count(); ++row)
    if (CheckListBox->item(row)->checkState() == Qt::Checked)
      defs.push_back(FBook->RuzUdidavDefList().GetByIndex(CheckListBox->item(row)->data(Qt::UserRole).toInt()));
  return defs;
}

// ---- The dialog -----------------------------------------------------------------------

TFormReportProfile::TFormReportProfile(QWidget* owner)
    : TQnDlgForm(owner), FRegSettings(QStringLiteral("Software\\Norvane\\R12.2\\Partkit\\RuzUdidavsSetup")) {
  setWindowTitle(ResourceText(QStringLiteral("Genera elaborati grafici")));
  auto action = [this](const char* name, const QString& caption) {
    auto* made = new QAction(ResourceText(caption), this);
    made->setObjectName(QLatin1String(name));
    return made;
  };
  ActionAdd = action("ActionAdd", QStringLiteral("Aggiungi"));
  ActionDel = action("ActionDel", QStringLiteral("Rimuovi"));
  ActionOrder = action("ActionOrder", QStringLiteral("Ordina"));
  ActionGo = action("ActionGo", QStringLiteral("Esegui"));
  ActionSaveProfile = action("ActionSaveProfile", QStringLiteral("Salva"));
  ActionDelProfile = action("ActionDelProfile", QStringLiteral("Elimina"));
  ActionSelectAll = action("ActionSelectAll", QStringLiteral("&Seleziona tutto"));
  ActionSelectNone = action("ActionSelectNone", QStringLiteral("&Deseleziona tutto"));
  ActionHelp = action("ActionHelp", QStringLiteral("&Guida"));
  connect(ActionAdd, &QAction::triggered, this, [this] { ActionAddExecute(); });
  connect(ActionDel, &QAction::triggered, this, [this] { ActionDelExecute(); });
  connect(ActionOrder, &QAction::triggered, this, [this] { ActionOrderExecute(); });
  connect(ActionGo, &QAction::triggered, this, [this] { ActionGoExecute(); });
  connect(ActionSaveProfile, &QAction::triggered, this, [this] { ActionSaveProfileExecute(); });
  connect(ActionDelProfile, &QAction::triggered, this, [this] { ActionDelProfileExecute(); });
  connect(ActionSelectAll, &QAction::triggered, this, [this] { CheckAll(true); });
  connect(ActionSelectNone, &QAction::triggered, this, [this] { CheckAll(false); });
  connect(ActionHelp, &QAction::triggered, this, [] { ShowHelpTopic(kHelpTopic); });

  ComboBoxProfilo = new QComboBox(this);
  ComboBoxProfilo->setObjectName(QStringLiteral("ComboBoxProfilo"));
  ComboBoxProfilo->setMinimumWidth(ScaleValue(180));
  auto* toolBar = new QToolBar(this);
  toolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
  toolBar->addActions({ActionAdd, ActionDel, ActionOrder, ActionGo});
  toolBar->addSeparator();
  toolBar->addWidget(ComboBoxProfilo);
  toolBar->addActions({ActionSaveProfile, ActionDelProfile});

  Grid = new TExtGridView(this);
  Grid->setObjectName(QStringLiteral("Grid"));
  ExtGrid = new TExtendedGrid(this, Grid);
  Images = new TImageList(this, 16, 16, 32);
  for (int i = 0; i <= kProfileButton; ++i) Images->Add(ButtonImage(i));
  ExtGrid->SetImageList(Images);
  const auto stateClick = [this](QObject*, int id, int, int row) { StateButtonClick(id, row); };
  ExtGrid->DefineButton(kSelectedButton, kSelectedButton, kSelectedButton, ResourceText(QStringLiteral("Selezionato")),
                        stateClick);
  ExtGrid->DefineButton(kNotSelectedButton, kNotSelectedButton, kNotSelectedButton,
                        ResourceText(QStringLiteral("Non selezionato")), stateClick);
  // The "Profilo" cells carry their text and, at the right, the button that asks the host for
  // a profile.
  ExtGrid->OnPaintCell = [this](QPainter& painter, const QRect& rect, int col, int row, bool selected) {
    QRect text = rect.adjusted(2, 0, -2, 0);
    if (col == kProfileCol) {
      const QRect button = ProfileButtonRect(rect);
      painter.drawPixmap(button.topLeft(), Images->Icon(kProfileButton).pixmap(button.size()));
      text.setRight(button.left() - 2);
    }
    painter.setPen(selected ? QColor(Qt::white) : QColor(Qt::black));
    painter.drawText(text, Qt::AlignVCenter | Qt::AlignLeft, Grid->CellText(col, row));
  };
  Grid->viewport()->installEventFilter(this);
  Grid->SetColCount(3);
  static_cast<QStandardItemModel*>(Grid->model())
      ->setHorizontalHeaderLabels({QString(), ResourceText("Descrizione"), ResourceText("Profilo")});
  Grid->SetColWidth(kStateCol, ScaleValue(24));
  Grid->SetColWidth(kDescCol, ScaleValue(150));
  Grid->SetColWidth(kProfileCol, ScaleValue(250));
  for (int col = kStateCol; col <= kProfileCol; ++col) Grid->SetColReadOnly(col, true);
  Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  Grid->setSortingEnabled(false);
  Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
  Grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
  Grid->horizontalHeader()->setStretchLastSection(true);
  Grid->setContextMenuPolicy(Qt::CustomContextMenu);
  auto* menu = new QMenu(this);
  menu->addActions({ActionSelectAll, ActionSelectNone});
  menu->addSeparator();
  menu->addAction(ActionHelp);
  connect(Grid, &QWidget::customContextMenuRequested, this,
          [this, menu](const QPoint& at) { menu->popup(Grid->viewport()->mapToGlobal(at)); });

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->addWidget(toolBar);
  layout->addWidget(Grid, 1);
  resize(ScaleValue(620), ScaleValue(360));
  RestoreFormPlacement(FRegSettings, this, 0, 0, false, false);

  const QString storedId = RegReadStr(FRegSettings, QStringLiteral("ProfileId"), QString(), true);
  FBookList.Load();
  int selected = 0;
  for (int i = 0; i < FBookList.Count(); ++i) {
    ComboBoxProfilo->addItem(FBookList.Get(i)->Desc);
    if (FBookList.Get(i)->ClsId == storedId) selected = i;
  }
  ComboBoxProfilo->setCurrentIndex(selected);
  BookChange();
  connect(ComboBoxProfilo, &QComboBox::currentIndexChanged, this, [this] { BookChange(); });
  IncUsageCounter(QStringLiteral("GeneraRuzUdidav"));
}

TFormReportProfile::~TFormReportProfile() {
  SaveFormPlacement(FRegSettings, this);
  if (const TRuzUdidavBookItem* item = SelectedItem())
    RegWriteStr(FRegSettings, QStringLiteral("ProfileId"), item->ClsId);
  FBook.Save();
}

QRect TFormReportProfile::ProfileButtonRect(const QRect& cell) const {
  const int side = std::min(16, cell.height());
  return QRect(cell.right() - side - 1, cell.top() + (cell.height() - side) / 2, side, side);
}

bool TFormReportProfile::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Grid->viewport() && event->type() == QEvent::MouseButtonRelease) {
    const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
    int col = 0, row = 0;
    Grid->CellAt(at, col, row);
    if (col == kProfileCol && row > 0 && ProfileButtonRect(Grid->CellRect(col, row)).contains(at)) {
      ProfileButtonClick(row);
      return true;
    }
  }
  return TQnDlgForm::eventFilter(watched, event);
}

TRuzUdidavBookItem* TFormReportProfile::SelectedItem() const { return FBookList.Get(ComboBoxProfilo->currentIndex()); }

void TFormReportProfile::BookChange() {
  const TRuzUdidavBookItem* item = SelectedItem();
  if (!item) return;
  ScreenCursor().SetHourGlass();
  FBook.Save();
  FBook.Load(item->ClsId);
  RefreshGrid();
  ActionDelProfile->setEnabled(!item->IsPreset());
  UpdateActionAdd();
  ScreenCursor().SetDefault();
}

void TFormReportProfile::UpdateActionAdd() {
  ActionAdd->setEnabled(FBook.Count() < FBook.RuzUdidavDefList().Count());
}

void TFormReportProfile::FillRow(int dataRow) {
  const TRuzUdidav* entry = FBook.Get(dataRow - 1);
  ExtGrid->RemoveButtons(kStateCol, dataRow);
  ExtGrid->AddButton(kStateCol, dataRow, entry->Data.Enabled ? kSelectedButton : kNotSelectedButton);
  Grid->SetCellText(kDescCol, dataRow, FieldText(entry->Data.TableTitle, 256));
  Grid->SetCellText(kProfileCol, dataRow, entry->GetProfileTitle());
}

void TFormReportProfile::RefreshGrid() {
  const int current = Grid->currentIndex().isValid() ? Grid->currentIndex().row() + 1 : 0;
  ExtGrid->Clear(FBook.Count());
  Grid->SetRows(FBook.Count());
  for (int row = 1; row <= FBook.Count(); ++row) FillRow(row);
  if (current >= 1 && current <= FBook.Count()) ExtGrid->Select(kDescCol, current);
}

void TFormReportProfile::StateButtonClick(int buttonId, int dataRow) {
  TRuzUdidav* entry = FBook.Get(dataRow - 1);
  if (!entry) return;
  entry->Data.Enabled = buttonId == kSelectedButton ? 0 : 1;
  const int shown = entry->Data.Enabled ? kSelectedButton : kNotSelectedButton;
  if (!ExtGrid->ButtonExists(kStateCol, dataRow, shown)) ExtGrid->SwitchButton(kStateCol, dataRow, buttonId, shown);
  FBook.SetModified(true);
}

void TFormReportProfile::CheckAll(bool enabled) {
  for (int row = 1; row <= FBook.Count(); ++row) StateButtonClick(enabled ? kNotSelectedButton : kSelectedButton, row);
}

void TFormReportProfile::ProfileButtonClick(int dataRow) {
  TRuzUdidav* entry = FBook.Get(dataRow - 1);
  if (!entry) return;
  FBook.SetModified(true);
  if (FRuzUdidav) *FRuzUdidav = &entry->Data;
  FFormResult = rrChooseProfile;
  accept();
}

void TFormReportProfile::ActionAddExecute() {
  if (!ActionAdd->isEnabled()) return;
  std::unique_ptr<TFormAddTables> form(NewForm<TFormAddTables>(this));
  form->Init(&FBook);
  if (qn::ExecModal(*form) != QDialog::Accepted) return;
  for (const TRuzUdidavDef* def : form->CheckedDefs()) FBook.AddReport(*def);
  RefreshGrid();
  UpdateActionAdd();
}

void TFormReportProfile::ActionDelExecute() {
  if (FBook.Count() == 0) return;
  std::vector<int> rows;
  for (const QModelIndex& index : Grid->selectionModel()->selectedRows()) rows.push_back(index.row());
  if (rows.empty()) {
    const int current = Grid->currentIndex().isValid() ? Grid->currentIndex().row() : 0;
    ExtGrid->SelectRow(current, true);
    rows.push_back(current);
  }
  std::sort(rows.begin(), rows.end());
  const QString question = rows.size() == 1
                               ? ResourceText(QStringLiteral("Eliminare l'elemento selezionato?"))
                               : ResourceText(QStringLiteral("Eliminare %1 elementi selezionati?")).arg(rows.size());
  if (AppMessageBox(question, win::MB_YESNO | win::MB_ICONINFORMATION, HandleDll()) != win::IDYES) return;
  for (auto row = rows.rbegin(); row != rows.rend(); ++row) FBook.Delete(*row);
  FBook.SetModified(true);
  RefreshGrid();
  UpdateActionAdd();
}

void TFormReportProfile::ActionOrderExecute() {
  TOrderItems items;
  items.Title = ResourceText(QStringLiteral("Ordinamento elaborati"));
  items.SortListOnExit = true;
  for (int i = 0; i < FBook.Count(); ++i) {
    TRuzUdidav* entry = FBook.Get(i);
    const QString title = FieldText(entry->Data.TableTitle, 256);
    items.Add(-1, i + 1, title, title, entry, false, false);
  }
  if (!items.ShowDialog()) return;
  std::vector<TRuzUdidav*> order;
  for (int i = 0; i < items.Count(); ++i) order.push_back(static_cast<TRuzUdidav*>(items.Item(i)->Data));
  FBook.Reorder(order);
  FBook.SetModified(true);
  RefreshGrid();
}

void TFormReportProfile::ActionGoExecute() {
  bool anyEnabled = false;
  for (int row = 1; row <= FBook.Count(); ++row) {
    if (!FBook.Get(row - 1)->Data.Enabled) continue;
    anyEnabled = true;
    if (Grid->CellText(kProfileCol, row).isEmpty()) {
      Warn(QStringLiteral("Verificare che tutti gli elaborati da generare abbiano un profilo automatico associato."));
      return;
    }
  }
  if (!anyEnabled) {
    Warn(QStringLiteral("Nessun elaborato da riportare."));
    return;
  }
  for (int i = 0; i < FBook.Count(); ++i) {
    TRuzUdidav* next = FBook.Get(i + 1);
    FBook.Get(i)->Data.Next = next ? &next->Data : nullptr;
  }
  if (FRuzUdidav) *FRuzUdidav = &FBook.Get(0)->Data;
  FFormResult = rrGenerate;
  accept();
}

void TFormReportProfile::ActionSaveProfileExecute() {
  TRuzUdidavBookItem* selected = SelectedItem();
  if (!selected) return;
  QString name = selected->Desc;
  TRuzUdidavBookItem* target = nullptr;
  while (!target) {
    if (!InputQueryOwned(ResourceText(QStringLiteral("Salva profilo")),
                         ResourceText(QStringLiteral("Immettere il nome del profilo:")), name))
      return;
    name = name.trimmed();
    if (name.isEmpty()) {
      if (AppMessageBox(ResourceText(QStringLiteral("Nome di profilo non valido.")),
                        win::MB_OKCANCEL | win::MB_ICONWARNING, HandleDll()) == win::IDCANCEL)
        return;
      continue;
    }
    if (SameTextAscii(name, selected->Desc)) {
      target = selected;
    } else if (TRuzUdidavBookItem* other = FBookList.FindByDesc(name)) {
      const int answer = AppMessageBox(ResourceText(QStringLiteral("Nome di profilo esistente. Sovrascrivere?")),
                                       win::MB_YESNOCANCEL | win::MB_ICONQUESTION, HandleDll());
      if (answer == win::IDCANCEL) return;
      if (answer == win::IDYES) target = other;
    } else {
      target = FBookList.Add(NewGuidHex(), name);
      QSignalBlocker quiet(ComboBoxProfilo);
      ComboBoxProfilo->addItem(name);
    }
  }
  target->Desc = name;
  FBook.ClsId = target->ClsId;
  FBook.Desc = name;
  FBook.Save();
  int index = 0;
  while (FBookList.Get(index) != target) ++index;
  QSignalBlocker quiet(ComboBoxProfilo);
  ComboBoxProfilo->setItemText(index, name);
  ComboBoxProfilo->setCurrentIndex(index);
  ActionDelProfile->setEnabled(!target->IsPreset());
}

void TFormReportProfile::ActionDelProfileExecute() {
  TRuzUdidavBookItem* item = SelectedItem();
  if (!item || item->IsPreset()) return;
  if (AppMessageBox(ResourceText(QStringLiteral("Eliminare in modo definitivo il profilo \"%1\"?")).arg(FBook.Desc),
                    win::MB_YESNO | win::MB_ICONQUESTION, HandleDll()) == win::IDNO)
    return;
  const int index = ComboBoxProfilo->currentIndex();
  FBookList.DeleteProfile(item);
  FBook.ClsId.clear();  // the next save writes nothing
  {
    QSignalBlocker quiet(ComboBoxProfilo);
    ComboBoxProfilo->removeItem(index);
    if (ComboBoxProfilo->count() > 0) ComboBoxProfilo->setCurrentIndex(0);
  }
  BookChange();
}

int32_t TFormReportProfile::Execute(int32_t /*AOperation*/, PRuzUdidav& ARuzUdidav) {
  FRuzUdidav = &ARuzUdidav;
  FFormResult = rrClosed;
  RefreshGrid();
  const bool confirmed = qn::ExecModal(*this) == QDialog::Accepted;
  FRuzUdidav = nullptr;
  return confirmed ? FFormResult : rrClosed;
}

TFormReportProfile* ReportProfileForm() { return gForm; }

int32_t CadTables(partkit_hwnd owner, int32_t op, PRuzUdidav* book) {
  StoreOwnerWindow(owner);
  InitExportCall();
  if (op == 0) {
    delete std::exchange(gForm, nullptr);
    return rrClosed;
  }
  if (!book || !EnsureGuiHost(TGuiNeed::ModalDialog)) return rrClosed;
  if (!gForm) gForm = NewForm<TFormReportProfile>();
  return gForm->Execute(op, *book);
}

}  // namespace qn::partkit
