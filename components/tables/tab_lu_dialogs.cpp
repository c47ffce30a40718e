// The lines-and-users table's selection dialog, editor and export.
#include "components/tables/tab_lu_dialogs.h"

#include "common/forms/gui_host.h"
#include "common/forms/modal_script.h"
#include "common/forms/owner_window.h"
#include "common/messages/app_message_box.h"
#include "common/messages/resource_text.h"
#include "common/modules/common_dialogs.h"
#include "common/settings/ini_routines.h"
#include "common/text/text_routines.h"
#include "common/trees/text_list.h"
#include "components/entry/export_startup.h"
#include "components/entry/kept_forms.h"
#include "components/tables/ascii_case.h"
#include "controls/cedit.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHash>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <memory>

namespace qn::partkit {

namespace {

constexpr win::UINT WM_NCMOUSEMOVE = 0x00A0;
constexpr int kRowRole = Qt::UserRole;
constexpr int kHelpTopic = 63;
const char kCaption[] = "Editazione &tabella utenze...";
const char kInvalidNames[] = "Inserire dei nomi validi per i blocchi Tabella e Descrizioni.";

// A block name becomes a section of Unif.ini: one that would end the section's name or its
// line early cannot be stored.
bool ValidBlockName(const QString& name) {
  return !name.isEmpty() && !name.contains(u']') && !name.contains(u'\n') && !name.contains(u'\r');
}

QAction* NewAction(QObject* owner, const char* name, const QString& caption) {
  auto* action = new QAction(caption, owner);
  action->setObjectName(QLatin1String(name));
  action->setToolTip(StripCaption(caption, true));
  return action;
}

TCEdit* NewNumberEdit(QWidget* owner, const char* name) {
  auto* edit = new TCEdit(owner);
  edit->setObjectName(QLatin1String(name));
  edit->SetDisplayFormat(QStringLiteral("#,###.##;(#,###.##);0"));
  return edit;
}

}  // namespace

// ---- Editor --------------------------------------------------------------------------

TFormTabLuEdit::TFormTabLuEdit(QWidget* owner) : TQnDlgForm(owner), FMainList(TabLuCatalogue()) {
  setWindowTitle(StripCaption(ResourceText(kCaption), true));
  setWindowFlag(Qt::Tool);
  setAttribute(Qt::WA_DeleteOnClose);
  BuildDesign();
  UpdateListView();
  UpdateActions();
}

TFormTabLuEdit::~TFormTabLuEdit() { ForgetKeptForm(TKeptFormSlot::TabLuEditor, this); }

void TFormTabLuEdit::BuildDesign() {
  ActionShowAttr = NewAction(this, "ActionShowAttr", ResourceText("&Rendi visibile l'attributo selezionato"));
  ActionHideAttr = NewAction(this, "ActionHideAttr", ResourceText("&Rendi invisibile l'attributo selezionato"));
  ActionMove = NewAction(this, "ActionMove", ResourceText("&Sposta l'attributo selezionato"));
  ActionCenter =
      NewAction(this, "ActionCenter", ResourceText("&Centra l'attributo selezionato rispetto ad un rettangolo"));
  ActionCreateTitle =
      NewAction(this, "ActionCreateTitle", ResourceText("&Inserisci titolo tabella in un rettangolo"));
  ActionHide = NewAction(this, "ActionHide", ResourceText("&Riduci finestra"));
  ActionLayerTable = NewAction(this, "ActionLayerTable", ResourceText("&Setta il layer della tabella"));
  ActionLayerDesc = NewAction(this, "ActionLayerDesc", ResourceText("&Setta il layer delle descrizioni"));
  ActionLocate = NewAction(this, "ActionLocate", ResourceText("&Localizza nel disegno"));
  ActionHelp = NewAction(this, "ActionHelp", ResourceText("Guida"));
  TBSave = NewAction(this, "TBSave", ResourceText("Salva"));
  TBSave->setToolTip(ResourceText("Salva i blocchi e le impostazioni"));
  TBClose = NewAction(this, "TBClose", ResourceText("Chiudi"));
  TBClose->setToolTip(ResourceText("Chiudi"));
  TBSave->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
  TBClose->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
  ActionHelp->setIcon(style()->standardIcon(QStyle::SP_DialogHelpButton));
  ActionShowAttr->setIcon(style()->standardIcon(QStyle::SP_DialogYesButton));
  ActionHideAttr->setIcon(style()->standardIcon(QStyle::SP_DialogNoButton));
  ActionMove->setIcon(style()->standardIcon(QStyle::SP_ArrowRight));
  ActionCenter->setIcon(style()->standardIcon(QStyle::SP_TitleBarNormalButton));
  ActionCreateTitle->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
  ActionHide->setIcon(style()->standardIcon(QStyle::SP_TitleBarShadeButton));
  ActionLayerTable->setIcon(style()->standardIcon(QStyle::SP_DriveHDIcon));
  ActionLayerDesc->setIcon(style()->standardIcon(QStyle::SP_DirIcon));

  connect(ActionShowAttr, &QAction::triggered, this, [this] { RowAction(tlShowAttr); });
  connect(ActionHideAttr, &QAction::triggered, this, [this] { RowAction(tlHideAttr); });
  connect(ActionMove, &QAction::triggered, this, [this] { RowAction(tlMoveAttr); });
  connect(ActionCenter, &QAction::triggered, this, [this] { RowAction(tlCenterAttr); });
  connect(ActionLocate, &QAction::triggered, this, [this] { RowAction(tlLocate); });
  connect(ActionCreateTitle, &QAction::triggered, this, [this] { CreateTitle(); });
  connect(ActionHide, &QAction::triggered, this, [this] { Collapse(); });
  connect(ActionLayerTable, &QAction::triggered, this, [this] { LayerAction(tlLayerTable); });
  connect(ActionLayerDesc, &QAction::triggered, this, [this] { LayerAction(tlLayerDesc); });
  connect(ActionHelp, &QAction::triggered, this, [] { ShowHelpTopic(kHelpTopic); });
  connect(TBSave, &QAction::triggered, this, [this] { SaveSettings(true); });
  connect(TBClose, &QAction::triggered, this, [this] { close(); });

  Body = new QWidget(this);
  Body->setObjectName(QStringLiteral("Body"));
  ButtonedEditSearch = new QLineEdit(Body);
  ButtonedEditSearch->setObjectName(QStringLiteral("ButtonedEditSearch"));
  ButtonedEditSearch->setClearButtonEnabled(true);  // the right button clears the text
  ButtonedEditSearch->setMaximumWidth(ScaleValue(160));
  connect(ButtonedEditSearch, &QLineEdit::textChanged, this, [this] { UpdateListView(); });

  auto* toolBar = new QToolBar(Body);
  toolBar->setObjectName(QStringLiteral("ToolBar"));
  toolBar->addWidget(ButtonedEditSearch);
  toolBar->addActions({ActionShowAttr, ActionHideAttr});
  toolBar->addSeparator();
  toolBar->addActions({ActionMove, ActionCenter});
  toolBar->addSeparator();
  toolBar->addAction(ActionCreateTitle);
  toolBar->addSeparator();
  toolBar->addActions({ActionHide, ActionLayerTable, ActionLayerDesc});
  toolBar->addSeparator();
  toolBar->addActions({TBSave, ActionHelp, TBClose});

  ListView = new QTreeWidget(Body);
  ListView->setObjectName(QStringLiteral("ListView"));
  ListView->setRootIsDecorated(false);
  ListView->setSelectionBehavior(QAbstractItemView::SelectRows);
  ListView->setEditTriggers(QAbstractItemView::NoEditTriggers);
  ListView->setHeaderLabels({ResourceText("Descrizione"), ResourceText("Gruppo"),
                             ResourceText("Titolo tabella predefinito"), ResourceText("Etichetta"),
                             ResourceText("Messaggio")});
  const int widths[] = {140, 80, 150, 80, 160};
  for (int column = 0; column < 5; ++column) ListView->setColumnWidth(column, ScaleValue(widths[column]));
  ListView->header()->setSectionsClickable(true);
  connect(ListView->header(), &QHeaderView::sectionClicked, this, [this](int column) { SortByColumn(column); });
  connect(ListView, &QTreeWidget::itemSelectionChanged, this, [this] { UpdateActions(); });
  connect(ListView, &QTreeWidget::itemDoubleClicked, this, [this] { RowAction(tlLocate); });
  ListView->setContextMenuPolicy(Qt::CustomContextMenu);
  auto* menu = new QMenu(this);
  menu->addActions({ActionLocate, ActionShowAttr, ActionHideAttr});
  menu->addSeparator();
  menu->addActions({ActionMove, ActionCenter});
  menu->addSeparator();
  menu->addAction(ActionCreateTitle);
  connect(ListView, &QWidget::customContextMenuRequested, this,
          [this, menu](const QPoint& at) { menu->popup(ListView->viewport()->mapToGlobal(at)); });

  auto labelled = [](QGridLayout* grid, int row, int column, const QString& caption, QWidget* edit) {
    auto* label = new QLabel(caption);
    label->setBuddy(edit);
    grid->addWidget(label, row, column);
    grid->addWidget(edit, row, column + 1);
  };
  // A block's group: its name and its insertion point.
  auto blockGroup = [&](const char* title, const char* nameEdit, const char* xEdit, const char* yEdit,
                        QLineEdit*& name, TCEdit*& x, TCEdit*& y) {
    auto* group = new QGroupBox(ResourceText(title), Body);
    auto* grid = new QGridLayout(group);
    name = new QLineEdit(group);
    name->setObjectName(QLatin1String(nameEdit));
    name->setMaxLength(PARTKIT_TABLU_TEXT_CHARS - 1);
    x = NewNumberEdit(group, xEdit);
    y = NewNumberEdit(group, yEdit);
    labelled(grid, 0, 0, ResourceText("&Blocco:"), name);
    labelled(grid, 1, 0, ResourceText("&X:"), x);
    labelled(grid, 2, 0, ResourceText("&Y:"), y);
    return group;
  };
  QGroupBox* groupTable =
      blockGroup("Tabella", "EditTabLu", "CEditTabLuX", "CEditTabLuY", EditTabLu, CEditTabLuX, CEditTabLuY);
  QGroupBox* groupDesc =
      blockGroup("Descrizioni", "EditDesLu", "CEditDesLuX", "CEditDesLuY", EditDesLu, CEditDesLuX, CEditDesLuY);
  auto* groupCols = new QGroupBox(ResourceText("Colonne"), Body);
  auto* gridCols = new QGridLayout(groupCols);
  CEditColWidth = NewNumberEdit(groupCols, "CEditColWidth");
  SpeedWidth = new QToolButton(groupCols);
  SpeedWidth->setObjectName(QStringLiteral("SpeedWidth"));
  SpeedWidth->setToolTip(ResourceText("Seleziona da disegno"));
  SpeedWidth->setIcon(style()->standardIcon(QStyle::SP_ArrowUp));
  labelled(gridCols, 0, 0, ResourceText("&Larghezza:"), CEditColWidth);
  gridCols->addWidget(SpeedWidth, 0, 2);
  gridCols->setRowStretch(1, 1);
  CEditColWidth->OnChange = [this](TCEdit* edit) {
    if (!TabLu) return;
    TabLu->ColWidth = edit->Value();
    if (isVisible()) FSomethingChanged = true;
  };
  connect(SpeedWidth, &QToolButton::clicked, this, [this] { PickWidth(); });

  auto* groups = new QHBoxLayout;
  groups->addWidget(groupTable);
  groups->addWidget(groupDesc);
  groups->addWidget(groupCols);
  auto* bodyLayout = new QVBoxLayout(Body);
  bodyLayout->setContentsMargins(4, 0, 4, 4);
  bodyLayout->addWidget(toolBar);
  bodyLayout->addWidget(ListView, 1);
  bodyLayout->addLayout(groups);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(Body);
  resize(ScaleValue(660), ScaleValue(480));
  setMinimumWidth(width());  // the design width
}

void TFormTabLuEdit::Init(PTabLu TabLuPar) {
  TabLu = TabLuPar;
  if (!TabLu) return;
  EditTabLu->setText(TabLuField(TabLu->TabLu));
  CEditTabLuX->SetValue(TabLu->TabLuX);
  CEditTabLuY->SetValue(TabLu->TabLuY);
  EditDesLu->setText(TabLuField(TabLu->DesLu));
  CEditDesLuX->SetValue(TabLu->DesLuX);
  CEditDesLuY->SetValue(TabLu->DesLuY);
}

TTabLuRow* TFormTabLuEdit::FindOrAddRow(const QString& tag, QHash<QString, TTabLuRow*>& byTag) {
  if (TTabLuRow* row = byTag.value(tag)) return row;
  auto row = std::make_unique<TTabLuRow>();
  row->Tag = tag;
  FMainList.push_back(std::move(row));
  byTag.insert(tag, FMainList.back().get());
  return FMainList.back().get();
}

void TFormTabLuEdit::CheckList() {
  // The first row of each tag, so that a block of many attributes is matched at once.
  QHash<QString, TTabLuRow*> byTag;
  for (const auto& row : FMainList) {
    row->Visible = false;
    if (!byTag.contains(row->Tag)) byTag.insert(row->Tag, row.get());
  }
  if (TabLu) {
    for (const TAttr* node = TabLu->AttrList; node; node = node->Next) {
      TTabLuRow* row = FindOrAddRow(TabLuField(node->Tag), byTag);
      row->Prompt = TabLuField(node->Prompt);
      if (AttrValue(*node) == u"1") row->Visible = true;
    }
  }
  UpdateListView();
}

void TFormTabLuEdit::ShowRow(QTreeWidgetItem* item, const TTabLuRow& row) const {
  item->setText(0, row.Desc);
  item->setText(1, row.Gruppo);
  item->setText(2, row.DescTable);
  item->setText(3, row.Tag);
  item->setText(4, row.Prompt);
  item->setIcon(0, style()->standardIcon(row.Visible ? QStyle::SP_DialogYesButton : QStyle::SP_DialogNoButton));
  item->setData(0, Qt::UserRole + 1, row.Visible);
}

void TFormTabLuEdit::UpdateListView() {
  const QString filter = AsciiUpper(ButtonedEditSearch->text());
  ListView->setUpdatesEnabled(false);
  ListView->clear();
  for (const auto& row : FMainList) {
    if (!filter.isEmpty() && !AsciiUpper(row->Desc).contains(filter)) continue;
    auto* item = new QTreeWidgetItem(ListView);
    item->setData(0, kRowRole, QVariant::fromValue(static_cast<void*>(row.get())));
    ShowRow(item, *row);
  }
  ListView->setUpdatesEnabled(true);
  UpdateActions();
}

void TFormTabLuEdit::SortByColumn(int column) {
  FSortColumn = column;
  std::vector<QTreeWidgetItem*> items;
  while (ListView->topLevelItemCount() > 0) items.push_back(ListView->takeTopLevelItem(0));
  auto key = [column](const QTreeWidgetItem* item) { return NaturalSortKey(AsciiUpper(item->text(column))); };
  std::stable_sort(items.begin(), items.end(),
                   [&key](const QTreeWidgetItem* a, const QTreeWidgetItem* b) { return key(a) < key(b); });
  for (QTreeWidgetItem* item : items) ListView->addTopLevelItem(item);
}

TTabLuRow* TFormTabLuEdit::SelectedRow() const {
  const QList<QTreeWidgetItem*> selected = ListView->selectedItems();
  if (selected.isEmpty()) return nullptr;
  return static_cast<TTabLuRow*>(selected.first()->data(0, kRowRole).value<void*>());
}

void TFormTabLuEdit::UpdateActions() {
  const bool selected = !ListView->selectedItems().isEmpty();
  for (QAction* action : {ActionShowAttr, ActionHideAttr, ActionMove, ActionCenter, ActionCreateTitle, ActionLocate})
    action->setEnabled(selected);
}

void TFormTabLuEdit::NotifyHost() {
  if (TabLu) NotifyTabLuHost(*TabLu, HandleDll());
}

void TFormTabLuEdit::RowAction(TTabLuOperation code) {
  TTabLuRow* row = SelectedRow();
  if (!row || !TabLu) return;
  FSomethingChanged = true;
  if (code == tlShowAttr || code == tlHideAttr) row->Visible = code == tlShowAttr;
  else Collapse();
  ShowRow(ListView->selectedItems().first(), *row);
  TabLu->Operation = code;
  SetTabLuField(TabLu->Tag, row->Tag);
  SetTabLuField(TabLu->Prompt, row->Desc);
  NotifyHost();
}

void TFormTabLuEdit::CreateTitle() {
  TTabLuRow* row = SelectedRow();
  if (!row || !TabLu) return;
  if (row->DescTable.isEmpty()) {
    AppMessageBox(ResourceText("Titolo predefinito non presente."), win::MB_OK | win::MB_ICONWARNING, HandleDll());
    return;
  }
  Collapse();
  FSomethingChanged = true;
  TabLu->Operation = tlInsertTitle;
  SetTabLuField(TabLu->Prompt, TabLuTitleText(row->DescTable));
  NotifyHost();
}

void TFormTabLuEdit::LayerAction(TTabLuOperation code) {
  if (!TabLu) return;
  TabLu->Operation = code;
  NotifyHost();
}

void TFormTabLuEdit::PickWidth() {
  if (!TabLu) return;
  Collapse();
  TabLu->Operation = tlPickWidth;
  NotifyHost();
}

bool TFormTabLuEdit::SaveSettings(bool confirm) {
  const QString tableName = AllTrim(EditTabLu->text().toUpper());
  const QString descName = AllTrim(EditDesLu->text().toUpper());
  if (!ValidBlockName(tableName) || !ValidBlockName(descName) || tableName == descName) {
    AppMessageBox(ResourceText(kInvalidNames), win::MB_OK | win::MB_ICONWARNING, HandleDll());
    return false;
  }
  if (confirm &&
      AppMessageBox(ResourceText("Le impostazioni correnti verranno associate al blocco tabella \"%1\". Continuare?")
                        .arg(tableName),
                    win::MB_OKCANCEL | win::MB_ICONINFORMATION, HandleDll()) == win::IDCANCEL)
    return false;
  if (!TabLu) return false;
  TabLu->Operation = tlSave;
  SetTabLuField(TabLu->TabLu, tableName);
  SetTabLuField(TabLu->DesLu, descName);
  TabLu->TabLuX = CEditTabLuX->Value();
  TabLu->TabLuY = CEditTabLuY->Value();
  TabLu->DesLuX = CEditDesLuX->Value();
  TabLu->DesLuY = CEditDesLuY->Value();
  TabLu->ColWidth = CEditColWidth->Value();
  WriteUnifIni(*TabLu);
  NotifyHost();
  FSomethingChanged = false;
  return true;
}

void TFormTabLuEdit::UpdateCtrls() {
  if (TabLu) CEditColWidth->SetValue(TabLu->ColWidth);
  Restore();
}

void TFormTabLuEdit::Collapse() {
  if (FIsMinimized || height() <= 0) return;
  LastHeight = height();
  Body->hide();
  setMinimumHeight(0);
  resize(width(), 0);
  FIsMinimized = true;
}

void TFormTabLuEdit::Restore() {
  if (!FIsMinimized) return;
  FIsMinimized = false;
  Body->show();
  resize(width(), LastHeight);
}

bool TFormTabLuEdit::ConfirmClose() {
  if (FSomethingChanged) {
    const int answer = AppMessageBox(
        ResourceText("Salvare le attuali impostazioni associate al blocco tabella \"%1\"?")
            .arg(AllTrim(EditTabLu->text())),
        win::MB_YESNOCANCEL | win::MB_ICONINFORMATION, HandleDll());
    if (answer == win::IDCANCEL) return false;
    if (answer == win::IDYES && !SaveSettings(false)) return false;
    return true;
  }
  const QString question =
      ResourceText("Chiudere la finestra di dialogo di editazione e il disegno di supporto associato?");
  return AppMessageBox(question,
                       win::MB_YESNO | win::MB_ICONINFORMATION, HandleDll()) != win::IDNO;
}

void TFormTabLuEdit::reject() { close(); }

void TFormTabLuEdit::closeEvent(QCloseEvent* event) {
  if (!ConfirmClose()) {
    event->ignore();
    return;
  }
  if (TabLu) {
    TabLu->Operation = tlClosed;
    NotifyHost();
  }
  ForgetKeptForm(TKeptFormSlot::TabLuEditor, this);
  event->accept();
}

bool TFormTabLuEdit::event(QEvent* event) {
  // The pointer over the caption of a collapsed editor brings it back.
  if (event->type() == QEvent::NonClientAreaMouseMove) Restore();
  return TQnDlgForm::event(event);
}

void TFormTabLuEdit::WndProc(TMessage& message) {
  if (message.Msg == WM_NCMOUSEMOVE && message.WParam == HTCAPTION) Restore();
  TQnDlgForm::WndProc(message);
}

TFormTabLuEdit* TabLuEditor() { return KeptFormAs<TFormTabLuEdit>(TKeptFormSlot::TabLuEditor); }

// ---- Selection dialog ----------------------------------------------------------------

TFormSelectTabLu::TFormSelectTabLu(QWidget* owner) : TQnDlgForm(owner) {
  setWindowTitle(StripCaption(ResourceText(kCaption), true));
  SetBorderStyle(bsDialog);
  SetPosition(poScreenCenter);
  LabelHint = new QLabel(
      ResourceText("Selezionare la tabella linee-utenze che si desidera editare in ambiente grafico."), this);
  LabelHint->setWordWrap(true);
  ComboBoxTabLu = new QComboBox(this);
  ComboBoxTabLu->setObjectName(QStringLiteral("ComboBoxTabLu"));
  ComboBoxTabLu->setMaxVisibleItems(32);
  auto* label = new QLabel(ResourceText("&Tabella linee-utenze:"), this);
  label->setBuddy(ComboBoxTabLu);
  ButtonOK = new QPushButton(ResourceText("&Edita"), this);
  ButtonOK->setObjectName(QStringLiteral("ButtonOK"));
  ButtonOK->setDefault(true);
  ButtonAnnulla = new QPushButton(ResourceText("Annulla"), this);
  ButtonAnnulla->setObjectName(QStringLiteral("ButtonAnnulla"));
  ButtonHelp = new QPushButton(ResourceText("&?"), this);
  ButtonHelp->setObjectName(QStringLiteral("ButtonHelp"));
  connect(ButtonOK, &QPushButton::clicked, this, [this] { ButtonOKClick(); });
  connect(ButtonAnnulla, &QPushButton::clicked, this, &QDialog::reject);
  connect(ButtonHelp, &QPushButton::clicked, this, [] { ShowHelpTopic(kHelpTopic); });
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ButtonOK);
  buttons->addWidget(ButtonAnnulla);
  buttons->addWidget(ButtonHelp);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(LabelHint);
  layout->addWidget(label);
  layout->addWidget(ComboBoxTabLu);
  layout->addLayout(buttons);

  // Read only: a missing file is not made here.
  const QString fileName = UnifIniName();
  QStringList sections;
  win::TMemIniFile(fileName).ReadSections(sections);
  for (const QString& section : sections) ComboBoxTabLu->addItem(section.toUpper());
  if (ComboBoxTabLu->count() > 0) {
    ComboBoxTabLu->setCurrentIndex(0);
  } else {
    AppMessageBox(ResourceText("File mancante o incorretto: %1.").arg(QFileInfo(fileName).absoluteFilePath()),
                  win::MB_OK | win::MB_ICONERROR, HandleDll());
    ButtonOK->setEnabled(false);
  }
}

void TFormSelectTabLu::SetForm(PTabLu ParTabLu) {
  TabLu = ParTabLu;
  if (!TabLu) return;
  const int index = ComboBoxTabLu->findText(TabLuField(TabLu->TabLu).toUpper(), Qt::MatchExactly);
  if (index >= 0) ComboBoxTabLu->setCurrentIndex(index);
}

void TFormSelectTabLu::ButtonOKClick() {
  if (TabLu && ComboBoxTabLu->currentIndex() >= 0) ReadUnifIniSection(*TabLu, ComboBoxTabLu->currentText());
  accept();
}

// ---- Export --------------------------------------------------------------------------

int32_t TabLuDialog(partkit_hwnd owner, PTabLu params) {
  constexpr int32_t kDone = 2;
  InitExportCall();
  StoreOwnerWindow(owner);
  if (!params) return kDone;
  TFormTabLuEdit* editor = TabLuEditor();
  switch (params->Operation) {
    case 1: {
      if (!EnsureGuiHost(TGuiNeed::ModalDialog)) return kDone;
      std::unique_ptr<TFormSelectTabLu> form(NewForm<TFormSelectTabLu>());
      form->SetForm(params);
      return qn::ExecModal(*form) == QDialog::Accepted ? 1 : kDone;
    }
    case 2:
      if (!editor) {
        if (!EnsureGuiHost(TGuiNeed::Windows)) return kDone;
        editor = NewForm<TFormTabLuEdit>();
        KeepForm(TKeptFormSlot::TabLuEditor, editor, [](void* form) { delete static_cast<TFormTabLuEdit*>(form); });
        editor->Init(params);
      }
      // The record the editor was made with stays in use until it is gone: a later call may
      // pass a record that lives only for that call.
      editor->CheckList();
      return kDone;
    case 3:
      if (editor) {
        editor->UpdateCtrls();
        editor->show();
      }
      return kDone;
    case 6:
      FreeKeptForm(TKeptFormSlot::TabLuEditor);
      return kDone;
    default: return kDone;
  }
}

}  // namespace qn::partkit
