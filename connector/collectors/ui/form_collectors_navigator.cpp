// The collectors navigator window.
#include "connector/collectors/ui/form_collectors_navigator.h"

#include <QAction>
#include <QCloseEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QPointer>
#include <QSplitter>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <map>

#include "common/cad/cad_command.h"
#include "common/cad/drag_ini.h"
#include "common/forms/dialog_routines.h"
#include "common/forms/form_placement.h"
#include "common/forms/modal_script.h"
#include "common/modules/module_loader.h"
#include "common/settings/registry_routines.h"
#include "common/settings/user_values.h"
#include "common/startup/runtime_init.h"
#include "common/text/text_routines.h"
#include "connector/collectors/navigator_cells.h"
#include "connector/collectors/ui/form_simple_list.h"
#include "connector/collectors/ui/form_sort_objects.h"
#include "connector/designations.h"
#include "connector/ent_record.h"
#include "connector/linkbase_core.h"
#include "connector/ui/shared_locate.h"
#include "connector/wire/wire_manager.h"
#include "office/spreadsheet/select_xls_mode.h"
#include "tables/project/articles/article_tables.h"

namespace qn {

namespace {

// Holds a bare pointer to the node, load entry or message of the row. The row does not own it, and
// it is good only until the next analysis.
constexpr int kDataRole = Qt::UserRole + 1;
// Holds the natural sort key of the row, kept apart from the visible text so that KM2 comes before
// KM10.
constexpr int kSortRole = Qt::UserRole + 2;
// Names the group of the boards whose function or location is empty, so that they still have a
// place in the tree.
const QString kNotDefined = QStringLiteral("[N.D.]");

// The one window shown for the process. The guarded pointer turns null by itself when the window
// is deleted on closing, so the next call makes a new one.
QPointer<TFormCollectorsNavigator>& NavigatorSlot() {
  static QPointer<TFormCollectorsNavigator> slot;
  return slot;
}

// Null for no row and also for a group row, which never gets this role. The callers rely on it to
// tell a group from a board.
void* RowData(const QTreeWidgetItem* item) { return item ? item->data(0, kDataRole).value<void*>() : nullptr; }

// Sibling rows in the natural order of their first text.
void SortChildren(QTreeWidgetItem* parent) {
  // The rows leave the tree while they are sorted and lose their expanded state in the view, so
  // expanding has to come after sorting. Equal keys keep the order in which they were filled.
  QList<QTreeWidgetItem*> children = parent->takeChildren();
  std::stable_sort(children.begin(), children.end(), [](const QTreeWidgetItem* a, const QTreeWidgetItem* b) {
    return a->data(0, kSortRole).toString() < b->data(0, kSortRole).toString();
  });
  parent->addChildren(children);
  for (QTreeWidgetItem* child : children) SortChildren(child);
}

// Taking rows out can move the current row and so raise selection signals. The callers hold
// FUpdateState during the sort to keep the handlers still.
void SortTree(QTreeWidget* tree) {
  QList<QTreeWidgetItem*> roots;
  while (tree->topLevelItemCount()) roots << tree->takeTopLevelItem(0);
  std::stable_sort(roots.begin(), roots.end(), [](const QTreeWidgetItem* a, const QTreeWidgetItem* b) {
    return a->data(0, kSortRole).toString() < b->data(0, kSortRole).toString();
  });
  tree->addTopLevelItems(roots);
  for (QTreeWidgetItem* root : roots) SortChildren(root);
}

// Compares pointers, not texts, and walks collapsed branches too. It can find only what the
// current analysis has put into the tree.
QTreeWidgetItem* FindRow(QTreeWidget* tree, const void* data) {
  for (QTreeWidgetItemIterator it(tree); *it; ++it)
    if (RowData(*it) == data) return *it;
  return nullptr;
}

// The find command's two pictures: to search, and to hide the search.
constexpr QStyle::StandardPixmap kFindPicture = QStyle::SP_FileDialogContentsView;
constexpr QStyle::StandardPixmap kHideFindPicture = QStyle::SP_DialogCloseButton;

QTreeWidget* NewList(QWidget* parent, const QString& name) {
  auto* list = new QTreeWidget(parent);
  // The object name is what lets code outside this class find the list with findChild.
  list->setObjectName(name);
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  list->setSelectionBehavior(QAbstractItemView::SelectRows);
  list->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list->setUniformRowHeights(true);
  list->header()->setSectionsMovable(true);  // the order the user drags to is read back
  return list;
}

}  // namespace

// Null until ShowCollectorsNavigatorFor has made a window, and again once that window is gone.
TFormCollectorsNavigator* CollectorsNavigator() { return NavigatorSlot().data(); }

TFormCollectorsNavigator::TFormCollectorsNavigator(QWidget* owner) : TRollForm(owner) {
  IncUsageCounter(QStringLiteral("AnalisiFlussiPotenza"));
  setWindowTitle(QStringLiteral("Analisi dei flussi di potenza"));
  // Closing deletes the window, so nobody may keep a plain pointer to it past that moment.
  setAttribute(Qt::WA_DeleteOnClose);
  FRegKey = SuiteRegKey() + QStringLiteral("\\Linkbase\\Collectors");
  // Must come first: the tool bars and menus below are filled with the actions made here.
  CreateActions();

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  FMainSplitter = new QSplitter(Qt::Vertical, this);
  FListsSplitter = new QSplitter(Qt::Vertical, FMainSplitter);
  auto* mainPanel = new QWidget(FListsSplitter);
  auto* mainLayout = new QVBoxLayout(mainPanel);
  mainLayout->setContentsMargins(0, 0, 0, 0);
  auto* mainBar = new QToolBar(mainPanel);
  mainBar->setObjectName(QStringLiteral("ToolBarMain"));
  for (QAction* a : {ActionUpdate, ActionHide, ActionFind, ActionLocalizeMain})
    mainBar->addAction(a);
  mainBar->addSeparator();
  for (QAction* a : {ActionEditItemMain, ActionEPinMain, ActionDDAMain}) mainBar->addAction(a);
  mainBar->addSeparator();
  auto* exportMenu = new QMenu(this);
  exportMenu->addAction(ActionExportWithLoads);
  exportMenu->addAction(ActionXlsMode);
  ActionExport->setMenu(exportMenu);
  mainBar->addAction(ActionExport);
  mainLayout->addWidget(mainBar);
  FindEdit = new QLineEdit(mainPanel);
  FindEdit->setObjectName(QStringLiteral("FindEdit"));
  FindEdit->hide();
  FindEdit->installEventFilter(this);
  mainLayout->addWidget(FindEdit);
  LVMain = NewList(mainPanel, QStringLiteral("LVMain"));
  // The list is watched for typed letters, which open the search; the edit above is watched for
  // Escape, which closes it.
  LVMain->installEventFilter(this);
  mainLayout->addWidget(LVMain, 1);
  auto* detailPanel = new QWidget(FListsSplitter);
  auto* detailLayout = new QVBoxLayout(detailPanel);
  detailLayout->setContentsMargins(0, 0, 0, 0);
  auto* detailBar = new QToolBar(detailPanel);
  detailBar->setObjectName(QStringLiteral("ToolBarDetail"));
  for (QAction* a : {ActionLocalizeDetail, ActionEditItemDetail, ActionEPinDetail, ActionDDADetail})
    detailBar->addAction(a);
  detailLayout->addWidget(detailBar);
  LVDetail = NewList(detailPanel, QStringLiteral("LVDetail"));
  detailLayout->addWidget(LVDetail, 1);
  LVNotify = NewList(FMainSplitter, QStringLiteral("LVNotify"));
  LVNotify->setRootIsDecorated(false);
  LVNotify->setHeaderLabels({QStringLiteral("Messaggio")});
  layout->addWidget(FMainSplitter);

  // Pop-up menus of the two lists.
  LVMain->setContextMenuPolicy(Qt::ActionsContextMenu);
  for (QAction* a : {ActionLocalizeMain, ActionEditItemMain, ActionEPinMain, ActionDDAMain, ActionFunzNode,
                     ActionUbicNode, ActionHideOnCmd, ActionColsMain})
    LVMain->addAction(a);
  LVDetail->setContextMenuPolicy(Qt::ActionsContextMenu);
  for (QAction* a : {ActionLocalizeDetail, ActionEditItemDetail, ActionEPinDetail, ActionDDADetail, ActionColsDetail})
    LVDetail->addAction(a);

  TimerFind = new QTimer(this);
  TimerFind->setObjectName(QStringLiteral("TimerFind"));
  TimerFind->setInterval(400);
  TimerFind->setSingleShot(true);
  connect(TimerFind, &QTimer::timeout, this, [this] { FillMainList(); });
  // The search text is stored at once, trimmed and in upper case, but the list is refilled only
  // when the timer ends. Each key starts the 400 ms again, so fast typing causes one refill.
  connect(FindEdit, &QLineEdit::textChanged, this, [this](const QString& text) {
    TimerFind->stop();
    FFindText = text.trimmed().toUpper();
    TimerFind->start();
  });

  // Settings.
  RestoreFormPlacement(FRegKey, this, 900, 600, false, false);
  // The saved text is applied to columns that must already exist, and the lists are built from the
  // result: add, read, apply, in this order.
  AddNavigatorColumns(FColsMain);
  AddNavigatorColumns(FColsDetail);
  FColsMain.SetFromText(RegReadStr(FRegKey, QStringLiteral("LVMain"), QString(), true));
  FColsDetail.SetFromText(RegReadStr(FRegKey, QStringLiteral("LVDetail"), QString(), true));
  ApplyColumns(true);
  ApplyColumns(false);
  LoadListViewColumns(LVNotify, FRegKey, 0, false);
  // Shares in thousandths of the height, so 250 is a quarter. The limits keep each panel usable
  // whatever the registry holds: a stored 50 becomes 100 and a stored 900 becomes 750 here, but
  // 500 for the messages.
  FDetailPerMille = std::clamp(RegReadInt(FRegKey, QStringLiteral("SP1"), 250, true), 100, 750);
  FMessagesPerMille = std::clamp(RegReadInt(FRegKey, QStringLiteral("SP2"), 250, true), 100, 500);
  // Setting the check from code does not raise triggered, to which the commands are connected, so
  // no list is filled while the settings are being restored.
  ActionFunzNode->setChecked(RegReadBool(FRegKey, QStringLiteral("FunzNode"), false));
  ActionUbicNode->setChecked(RegReadBool(FRegKey, QStringLiteral("UbicNode"), true));
  ActionHideOnCmd->setChecked(RegReadBool(FRegKey, QStringLiteral("HideOnCmd"), true));
  FXlsMode = RegReadInt(FRegKey, QStringLiteral("XlsMode"), 1, true);

  // The selection handlers are connected last, after the columns and settings they depend on are
  // in place.
  connect(LVMain, &QTreeWidget::itemSelectionChanged, this, [this] { MainSelectionChanged(); });
  connect(LVDetail, &QTreeWidget::itemSelectionChanged, this, [this] { DetailSelectionChanged(); });
  connect(LVNotify, &QTreeWidget::itemSelectionChanged, this, [this] { SelectMessage(LVNotify->currentItem()); });
  // A double click locates a board in the drawing, but opens the article data of a load in the
  // list below.
  connect(LVMain, &QTreeWidget::itemDoubleClicked, this, [this] { Locate(EntryOfBoard(SelectedBoard())); });
  connect(LVDetail, &QTreeWidget::itemDoubleClicked, this, [this] { EditLoadItems(SelectedLoad()); });
  UpdateCommands();
}

// Saves here as well, for a window deleted without being closed. The slot is cleared only if it
// points to this window, since a window made directly is never put there.
TFormCollectorsNavigator::~TFormCollectorsNavigator() {
  SaveSettings();
  if (NavigatorSlot() == this) NavigatorSlot() = nullptr;
}

void TFormCollectorsNavigator::CreateActions() {
  // The window is the parent of each action and deletes it. The object name is how an action is
  // found from outside, so renaming one breaks such lookups.
  auto make = [this](const QString& caption, const char* name, bool checkable = false) {
    auto* a = new QAction(caption, this);
    a->setObjectName(QString::fromLatin1(name));
    a->setCheckable(checkable);
    return a;
  };
  ActionUpdate = make(QStringLiteral("Duzidura"), "ActionUpdate");
  ActionHide = make(QStringLiteral("Nascondi finestra"), "ActionHide");
  ActionFind = make(QStringLiteral("Trova"), "ActionFind", true);
  ActionFind->setToolTip(QStringLiteral("Ricerca"));
  ActionLocalizeMain = make(QStringLiteral("Localizza simbolo"), "ActionLocalizeMain");
  ActionLocalizeDetail = make(QStringLiteral("Localizza simbolo"), "ActionLocalizeDetail");
  ActionEditItemMain = make(QStringLiteral("Modifica dati tecnici"), "ActionEditItemMain");
  ActionEditItemDetail = make(QStringLiteral("Modifica dati tecnici"), "ActionEditItemDetail");
  ActionEPinMain = make(QStringLiteral("Edita componente"), "ActionEPinMain");
  ActionEPinDetail = make(QStringLiteral("Edita componente"), "ActionEPinDetail");
  ActionDDAMain = make(QStringLiteral("Edita attributi"), "ActionDDAMain");
  ActionDDADetail = make(QStringLiteral("Edita attributi"), "ActionDDADetail");
  ActionColsMain = make(QStringLiteral("Gestione colonne"), "ActionColsMain");
  ActionColsDetail = make(QStringLiteral("Gestione colonne"), "ActionColsDetail");
  ActionFunzNode = make(QStringLiteral("Raggruppa per funzione"), "ActionFunzNode", true);
  ActionUbicNode = make(QStringLiteral("Raggruppa per ubicazione"), "ActionUbicNode", true);
  ActionHideOnCmd = make(QStringLiteral("Nascondi in esecuzione comandi"), "ActionHideOnCmd", true);
  ActionExport = make(QStringLiteral("Esporta"), "ActionExport");
  ActionExportWithLoads = make(QStringLiteral("Esporta con dettaglio carichi"), "ActionExportWithLoads");
  ActionXlsMode = make(QStringLiteral("Modalità di lavoro con Excel"), "ActionXlsMode");
  // Placeholder pictures of the tool bars' commands; the find command's follows its state.
  const std::pair<QAction*, QStyle::StandardPixmap> pictures[] = {
      {ActionUpdate, QStyle::SP_BrowserReload},           {ActionHide, QStyle::SP_TitleBarMinButton},
      {ActionFind, kFindPicture},                         {ActionLocalizeMain, QStyle::SP_ArrowRight},
      {ActionLocalizeDetail, QStyle::SP_ArrowRight},      {ActionEditItemMain, QStyle::SP_FileDialogDetailedView},
      {ActionEditItemDetail, QStyle::SP_FileDialogDetailedView}, {ActionEPinMain, QStyle::SP_FileIcon},
      {ActionEPinDetail, QStyle::SP_FileIcon},            {ActionDDAMain, QStyle::SP_FileDialogInfoView},
      {ActionDDADetail, QStyle::SP_FileDialogInfoView},   {ActionExport, QStyle::SP_DialogSaveButton}};
  // This gives the find command its first picture; later ones are set by SetFindShown.
  for (const auto& [action, picture] : pictures) action->setIcon(style()->standardIcon(picture));

  connect(ActionUpdate, &QAction::triggered, this, [this] { Refresh(); });
  connect(ActionHide, &QAction::triggered, this, [this] { RollUp(); });
  // Connected to triggered, not toggled: SetFindShown sets the check itself and would otherwise
  // call itself again.
  connect(ActionFind, &QAction::triggered, this, [this](bool on) { SetFindShown(on); });
  connect(ActionLocalizeMain, &QAction::triggered, this, [this] { Locate(EntryOfBoard(SelectedBoard())); });
  connect(ActionLocalizeDetail, &QAction::triggered, this, [this] { Locate(SelectedLoad()); });
  connect(ActionEditItemMain, &QAction::triggered, this, [this] { EditLoadItems(EntryOfBoard(SelectedBoard())); });
  connect(ActionEditItemDetail, &QAction::triggered, this, [this] { EditLoadItems(SelectedLoad()); });
  connect(ActionEPinMain, &QAction::triggered, this, [this] { EditComponent(EntryOfBoard(SelectedBoard())); });
  connect(ActionEPinDetail, &QAction::triggered, this, [this] { EditComponent(SelectedLoad()); });
  connect(ActionDDAMain, &QAction::triggered, this, [this] { EditAttributes(EntryOfBoard(SelectedBoard())); });
  connect(ActionDDADetail, &QAction::triggered, this, [this] { EditAttributes(SelectedLoad()); });
  connect(ActionColsMain, &QAction::triggered, this, [this] { ManageColumns(true); });
  connect(ActionColsDetail, &QAction::triggered, this, [this] { ManageColumns(false); });
  // Regrouping only lays out the existing analysis anew; the wires are not analysed again.
  connect(ActionFunzNode, &QAction::triggered, this, [this] { FillMainList(); });
  connect(ActionUbicNode, &QAction::triggered, this, [this] { FillMainList(); });
  connect(ActionExport, &QAction::triggered, this, [this] { ExportToSpreadsheet(false); });
  connect(ActionExportWithLoads, &QAction::triggered, this, [this] { ExportToSpreadsheet(true); });
  connect(ActionXlsMode, &QAction::triggered, this, [this] { SelectXlsMode(FXlsMode); });
}

void TFormCollectorsNavigator::SaveSettings() {
  // Closing saves first and the destructor comes here again. The flag keeps the second pass from
  // writing over the values taken while the window was still on screen.
  if (FSettingsSaved) return;
  FSettingsSaved = true;
  // Widths and places changed with the mouse live only in the headers until they are read back, so
  // this must precede the writing of the column texts.
  ReadColumnsBack(true);
  ReadColumnsBack(false);
  RegWriteStr(FRegKey, QStringLiteral("LVMain"), FColsMain.GetAsText());
  RegWriteStr(FRegKey, QStringLiteral("LVDetail"), FColsDetail.GetAsText());
  SaveListViewColumns(LVNotify, FRegKey, 0);
  const QList<int> lists = FListsSplitter->sizes(), all = FMainSplitter->sizes();
  // Splitter sizes mean something only on a visible window. Otherwise the shares read at the start
  // are written back unchanged.
  if (isVisible() && lists.size() == 2 && all.size() == 2) {
    // Heights of 300 and 100 give 100 * 1000 / 400 = 250. The lower limit of 1 avoids a division
    // by zero when both panels have no height.
    FDetailPerMille = int(std::floor(lists[1] * 1000.0 / std::max(lists[0] + lists[1], 1)));
    FMessagesPerMille = int(std::floor(all[1] * 1000.0 / std::max(all[0] + all[1], 1)));
  }
  RegWriteInt(FRegKey, QStringLiteral("SP1"), FDetailPerMille);
  RegWriteInt(FRegKey, QStringLiteral("SP2"), FMessagesPerMille);
  RegWriteBool(FRegKey, QStringLiteral("FunzNode"), ActionFunzNode->isChecked());
  RegWriteBool(FRegKey, QStringLiteral("UbicNode"), ActionUbicNode->isChecked());
  RegWriteBool(FRegKey, QStringLiteral("HideOnCmd"), ActionHideOnCmd->isChecked());
  RegWriteInt(FRegKey, QStringLiteral("XlsMode"), FXlsMode);
  SaveFormPlacement(FRegKey, this);
}

void TFormCollectorsNavigator::closeEvent(QCloseEvent* event) {
  // Saved before the base class handles the event, while the window is still visible and its
  // panels can be measured.
  SaveSettings();
  TRollForm::closeEvent(event);
}

void TFormCollectorsNavigator::showEvent(QShowEvent* event) {
  TRollForm::showEvent(event);
  // Done once: on later shows, as after rolling up, the heights the user has set must stay.
  if (FPanelsSized) return;
  FPanelsSized = true;
  // The panels take their share of the height they are given at the first show.
  const int lists = std::max(FListsSplitter->height(), 1), all = std::max(FMainSplitter->height(), 1);
  // With a height of 400 and a share of 250 the detail gets 100 and the main list the remaining
  // 300. The rest is taken by subtraction, so rounding never loses a pixel.
  const int detail = int(std::lround(lists * FDetailPerMille / 1000.0));
  const int messages = int(std::lround(all * FMessagesPerMille / 1000.0));
  FListsSplitter->setSizes({lists - detail, detail});
  FMainSplitter->setSizes({all - messages, messages});
}

void TFormCollectorsNavigator::DbcDestroy(TLinkbase* dbc) {
  // The owner is asked through the wire manager, so this has to be called while the manager still
  // exists. Another connector's end leaves the window as it is.
  if (FManager && FManager->Owner() == dbc) {
    FDbc = nullptr;
    Init(nullptr);
  }
}

// The manager is only borrowed. Null is accepted and leaves the window with empty lists.
void TFormCollectorsNavigator::Init(TWManager* manager) {
  FManager = manager;
  Refresh();
}

void TFormCollectorsNavigator::Refresh() {
  // The selection is read before the lists are cleared, and it is kept as the drawing entity: the
  // nodes belong to the analysis and are replaced, while the entity belongs to the connector.
  TWCollectorNode* board = SelectedBoard();
  FLastEnt = board ? board->Collector->Entity : nullptr;
  const TWLoadData* load = board ? SelectedLoad() : nullptr;
  FLastLoadEnt = load && load->Collector ? load->Collector->Entity : nullptr;
  // The list is about to be filled with the current search text, so a refill still waiting would
  // only repeat the work.
  if (ActionFind->isChecked()) TimerFind->stop();
  // Clearing raises selection signals. Without the guard their handlers would run on half-emptied
  // lists.
  FUpdateState = true;
  LVMain->clear();
  LVDetail->clear();
  LVNotify->clear();
  FUpdateState = false;
  // The map points to message rows that have just been deleted, so it must not outlive them.
  FNoteList.clear();
  // The window does not follow the connector's events: a connector gone since takes its
  // wire manager with it.
  if (FDbc && !TLinkbase::IsLive(FDbc)) {
    // The manager must not be touched once its connector is gone. Null makes the steps below run
    // on an empty analysis.
    FManager = nullptr;
    FDbc = nullptr;
  }
  // Replaces the nodes and entries to which the old rows pointed, which is why the lists are
  // cleared before it.
  FCollectors.Init(FManager);
  // Boards come before messages. While the boards are filled the message map is still empty, so
  // selecting the earlier board again does not move the selection among the messages.
  FillMainList();
  FillNotifications();
  // Each refresh is counted, also the one made by Init, and only a quick series of them gives
  // true.
  if (TQuickRefreshCounter::Instance().Count()) {
    // Bound by name as every library call: a missing library shows the loader's message.
    using TEasterEgg = void (*)(win::WindowId);
    if (auto egg = GetLibProc<TEasterEgg>(QStringLiteral("Aboutbox122.dll"), "EasterEgg2021")) egg(LinkbaseCadWindow());
  }
}

// ---- columns ------------------------------------------------------------------------------

std::vector<int> TFormCollectorsNavigator::ShownColumns(bool main) const {
  // The cast is needed because GetNext is not const; the columns are only read. In the result the
  // index is the column of the list and the value is the column's number for CellText, the mapping
  // used wherever cells are written.
  TLVCols& cols = const_cast<TLVCols&>(main ? FColsMain : FColsDetail);
  std::vector<int> out;
  for (TLVCol* c = cols.GetNext(nullptr); c; c = cols.GetNext(c)) out.push_back(cols.IndexOf(c));
  return out;
}

void TFormCollectorsNavigator::ApplyColumns(bool main) {
  QTreeWidget* list = main ? LVMain : LVDetail;
  TLVCols& cols = main ? FColsMain : FColsDetail;
  const std::vector<int> shown = ShownColumns(main);
  QStringList titles;
  // Only the shown columns exist in the list; a hidden one is left out altogether, not given zero
  // width.
  for (int c : shown) titles << cols[c]->Title;
  list->setColumnCount(int(shown.size()));
  list->setHeaderLabels(titles);
  for (size_t i = 0; i < shown.size(); ++i) list->setColumnWidth(int(i), cols[shown[i]]->Width);
  // The columns now stand in their order: an earlier drag of a heading is undone.
  for (int i = 0; i < list->columnCount(); ++i) list->header()->moveSection(list->header()->visualIndex(i), i);
}

void TFormCollectorsNavigator::ReadColumnsBack(bool main) {
  QTreeWidget* list = main ? LVMain : LVDetail;
  TLVCols& cols = main ? FColsMain : FColsDetail;
  // The order is taken before any position is written, because it is itself made from the
  // positions.
  const std::vector<int> shown = ShownColumns(main);
  for (size_t i = 0; i < shown.size() && int(i) < list->columnCount(); ++i) {
    cols[shown[i]]->Width = list->columnWidth(int(i));
    // The visible place becomes the position. If the shown columns are A, B, C and C is dragged to
    // the second place, the positions are A 0, C 1, B 2, and the saved order is A, C, B.
    cols[shown[i]]->Position = list->header()->visualIndex(int(i));
  }
}

void TFormCollectorsNavigator::ManageColumns(bool main) {
  TLVCols& cols = main ? FColsMain : FColsDetail;
  // Brings in the widths and drags made so far, so that the dialog starts from what the user sees.
  ReadColumnsBack(main);
  // The dialog works on this copy, so cancelling leaves the choices made in it without effect.
  TLVCols copy;
  copy.Assign(cols);
  auto getData = [](void* obj, QString& title, int& position, bool& isFixed, bool& active, bool isDefault) {
    auto* col = static_cast<TLVCol*>(obj);
    title = col->Title;
    isFixed = col->IsFixed();
    // The dialog carries no width, so going back to the defaults sets it directly in the column.
    // Place and visibility are returned instead, for the dialog to show.
    if (isDefault) col->Width = col->DefWidth;
    position = isDefault ? col->DefPosition : col->Position;
    active = isDefault ? col->DefActive : col->Active;
  };
  auto setData = [](void* obj, int position, bool active) {
    auto* col = static_cast<TLVCol*>(obj);
    col->Position = position;
    col->Active = active;
  };
  TFormSortObjects* form = NewForm<TFormSortObjects>(QStringLiteral("Gestione colonne"), getData, setData);
  form->AddColumns(copy);
  if (qn::ExecModal(*form) == QDialog::Accepted) {
    cols.Assign(copy);
    // The dialog's positions are put in order before the headings are rebuilt. The rows are then
    // refilled, because their cells are written by column number and would stand under the wrong
    // headings.
    cols.NormalizePositions();
    ApplyColumns(main);
    if (main) FillMainList();
    else FillDetailList();
  }
  delete form;
}

void TFormCollectorsNavigator::SetRowTexts(QTreeWidgetItem* item, const TWLoadData& entry, bool main) {
  const std::vector<int> shown = ShownColumns(main);
  for (size_t i = 0; i < shown.size(); ++i) item->setText(int(i), CellText(entry, shown[i]));
  // The key comes from column 0 of the full set, not from the first cell shown, so the order of
  // the rows does not depend on the chosen columns.
  item->setData(0, kSortRole, NaturalSortKey(CellText(entry, 0)));
}

// ---- lists --------------------------------------------------------------------------------

void TFormCollectorsNavigator::FillMainList() {
  // The timer, the grouping commands and Refresh all end up here. Whoever came first has done the
  // work, so a refill still waiting is dropped.
  TimerFind->stop();
  FUpdateState = true;
  LVMain->clear();
  const bool byFunction = ActionFunzNode->isChecked(), byLocation = ActionUbicNode->isChecked();
  std::map<QString, QTreeWidgetItem*> functionRows;
  // The parent row is part of the key, so location U1 under F1 and U1 under F2 are two rows.
  // Without grouping by function the parent is null and there is a single U1.
  std::map<std::pair<QTreeWidgetItem*, QString>, QTreeWidgetItem*> locationRows;
  // A group row gets a text and a sort key but no data pointer, and so it never counts as a
  // selected board.
  auto groupRow = [&](QTreeWidgetItem* parent, const QString& text) {
    auto* row = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(LVMain);
    row->setText(0, text);
    row->setData(0, kSortRole, NaturalSortKey(text));
    row->setExpanded(true);
    return row;
  };
  QTreeWidgetItem* remembered = nullptr;
  TWCollectorGraph& graph = FCollectors.Graph();
  for (int i = 0; i < graph.NodeCount(); ++i) {
    auto* node = static_cast<TWCollectorNode*>(graph[i]);
    if (!node->Analyzed) continue;
    const TQnEnt* e = node->Collector->Entity;
    // Boards are filtered before their groups are made, so a search leaves no empty group behind.
    if (!MatchesSearch(e, FFindText)) continue;
    QTreeWidgetItem* parent = nullptr;
    if (byFunction) {
      QString fun = FieldText(e->FData.FUN_RIF);
      if (fun.isEmpty()) fun = kNotDefined;
      // A reference into the map: a new function starts as null and the row made on the next line
      // is stored through it. Later boards of the same function find that row.
      QTreeWidgetItem*& row = functionRows[fun];
      if (!row) row = groupRow(nullptr, fun);
      parent = row;
    }
    if (byLocation) {
      QString ubi = FieldText(e->FData.UBI_RIF);
      if (ubi.isEmpty()) ubi = kNotDefined;
      QTreeWidgetItem*& row = locationRows[{parent, ubi}];
      if (!row) row = groupRow(parent, ubi);
      parent = row;
    }
    auto* row = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(LVMain);
    // Stored as the node's own type and cast back to the same type in SelectedBoard. Another
    // pointer type here would break that cast.
    row->setData(0, kDataRole, QVariant::fromValue(static_cast<void*>(node)));
    SetRowTexts(row, node->LoadData, true);
    if (e == FLastEnt) remembered = row;
  }
  SortTree(LVMain);
  // Only after the sort, which takes the rows out of the tree and so forgets which of them were
  // open.
  LVMain->expandAll();
  FUpdateState = false;
  // Used for one fill only: a later refill by search or grouping does not jump back to this board.
  FLastEnt = nullptr;
  if (remembered) {
    LVMain->scrollToItem(remembered);
    LVMain->setCurrentItem(remembered);
  }
  // Needed also when no board is selected again: the list was cleared under the guard, so the
  // details and commands would otherwise stay those of the former board.
  MainSelectionChanged();
}

void TFormCollectorsNavigator::FillDetailList() {
  // The former state is put back at the end instead of false, because some callers already hold
  // the guard and still need it after this returns.
  const bool guard = FUpdateState;
  FUpdateState = true;
  LVDetail->clear();
  QTreeWidgetItem* remembered = nullptr;
  if (TWCollectorNode* board = SelectedBoard()) {
    for (const auto& [node, entry] : board->LoadNodes) {
      // An entry that stands behind a proxy gets no row at this level; it is listed below the
      // proxy that carries it. An entry not meant for viewing is left out.
      if (entry->ProxyNode || !entry->CheckForView()) continue;
      auto* row = new QTreeWidgetItem(LVDetail);
      row->setData(0, kDataRole, QVariant::fromValue(static_cast<void*>(entry)));
      SetRowTexts(row, *entry, false);
      if (entry->Collector->Entity == FLastLoadEnt) remembered = row;
      // The entries a proxy stands for become its child rows. They hold the same type of pointer,
      // so the commands work on them as on any load.
      for (const auto& [proxied, load] : entry->ProxyList) {
        if (!load->CheckForView()) continue;
        auto* child = new QTreeWidgetItem(row);
        child->setData(0, kDataRole, QVariant::fromValue(static_cast<void*>(load)));
        SetRowTexts(child, *load, false);
      }
      row->setExpanded(false);
    }
  }
  SortTree(LVDetail);
  FUpdateState = guard;
  if (remembered) {
    LVDetail->scrollToItem(remembered);
    LVDetail->setCurrentItem(remembered);
  }
  FLastLoadEnt = nullptr;
}

void TFormCollectorsNavigator::FillNotifications() {
  const bool guard = FUpdateState;
  FUpdateState = true;
  LVNotify->clear();
  FNoteList.clear();
  for (const TWLoadNotification& n : FCollectors.Notifications()) {
    auto* row = new QTreeWidgetItem(LVNotify);
    row->setText(0, n.Text);
    // Points into the list of messages held by the analysis, so the row is good until the next
    // one. The cast is needed only because the role stores a plain void pointer; the message is
    // not changed.
    row->setData(0, kDataRole, QVariant::fromValue(static_cast<void*>(const_cast<TWLoadNotification*>(&n))));
    row->setData(0, kSortRole, NaturalSortKey(n.Text));
    // Placeholder pictures of the three levels.
    const QStyle::StandardPixmap icons[] = {QStyle::SP_MessageBoxInformation, QStyle::SP_MessageBoxWarning,
                                            QStyle::SP_MessageBoxCritical};
    // Levels run from 1 to 3 and the icons from 0 to 2. A level outside the range takes the
    // nearest icon: 0 becomes information, 5 becomes critical.
    row->setIcon(0, style()->standardIcon(icons[std::clamp(n.Level, 1, 3) - 1]));
    // A message is filed under its load if it has one, else under its collector. The selection
    // handlers look it up by these same two kinds of pointer.
    const void* obj = n.LoadEntry ? static_cast<const void*>(n.LoadEntry) : n.Collector;
    // Only the first message of an object is kept, in the order of the analysis, so selecting a
    // board with three messages always leads to the same one.
    if (!FNoteList.contains(obj)) FNoteList.insert(obj, row);
  }
  // Sorting moves the rows but does not make new ones, so the pointers just stored in the map
  // remain good.
  SortTree(LVNotify);
  FUpdateState = guard;
}

// Null when nothing or only a group row is current. The commands accept null, so the callers need
// no check of their own.
TWCollectorNode* TFormCollectorsNavigator::SelectedBoard() const {
  return static_cast<TWCollectorNode*>(RowData(LVMain->currentItem()));
}

TWLoadData* TFormCollectorsNavigator::SelectedLoad() const {
  return static_cast<TWLoadData*>(RowData(LVDetail->currentItem()));
}

// Null when the board has no row, for instance because the search hides it.
QTreeWidgetItem* TFormCollectorsNavigator::BoardRow(const TWCollectorNode* node) const { return FindRow(LVMain, node); }
QTreeWidgetItem* TFormCollectorsNavigator::LoadRow(const TWLoadData* entry) const { return FindRow(LVDetail, entry); }

void TFormCollectorsNavigator::MainSelectionChanged() {
  if (FUpdateState) return;
  // Selecting the matching message below would otherwise come back through SelectMessage and
  // select a board again.
  FUpdateState = true;
  FillDetailList();
  if (TWCollectorNode* board = SelectedBoard())
    if (QTreeWidgetItem* note = FNoteList.value(board->Collector)) LVNotify->setCurrentItem(note);
  FUpdateState = false;
  UpdateCommands();
}

void TFormCollectorsNavigator::DetailSelectionChanged() {
  if (!FUpdateState)
    if (TWLoadData* load = SelectedLoad()) {
      FUpdateState = true;
      if (QTreeWidgetItem* note = FNoteList.value(load)) LVNotify->setCurrentItem(note);
      FUpdateState = false;
    }
  // Runs even under the guard: it only enables and disables actions and has to follow each change
  // of the current load.
  UpdateCommands();
}

void TFormCollectorsNavigator::SelectMessage(QTreeWidgetItem* item) {
  if (FUpdateState || !item) return;
  const auto* n = static_cast<const TWLoadNotification*>(RowData(item));
  if (!n) return;
  FUpdateState = true;
  // A message concerns a board or a load. For a load the way leads over the board that owns it.
  if (n->Collector) {
    if (QTreeWidgetItem* row = BoardRow(FCollectors.FindNode(n->Collector))) {
      LVMain->setCurrentItem(row);
      // Called directly, because the guard keeps the selection just made from filling the details.
      FillDetailList();
    }
  } else if (n->LoadEntry && n->LoadEntry->CollectorOwner) {
    if (QTreeWidgetItem* row = BoardRow(FCollectors.FindNode(n->LoadEntry->CollectorOwner))) {
      LVMain->setCurrentItem(row);
      FillDetailList();
      // Has a result only now that the details belong to the right board. If the search hides the
      // board, none of this is reached and the selection stays.
      if (QTreeWidgetItem* load = LoadRow(n->LoadEntry)) {
        LVDetail->scrollToItem(load);
        LVDetail->setCurrentItem(load);
      }
    }
  }
  FUpdateState = false;
  UpdateCommands();
}

void TFormCollectorsNavigator::UpdateCommands() {
  const TWLoadData* board = EntryOfBoard(SelectedBoard());
  const TWLoadData* load = SelectedLoad();
  // Without a board, as on a group row, these commands are off.
  for (QAction* a : {ActionLocalizeMain, ActionEPinMain, ActionDDAMain}) a->setEnabled(board);
  for (QAction* a : {ActionLocalizeDetail, ActionEPinDetail, ActionDDADetail}) a->setEnabled(load);
  // Technical data can be edited only where there are articles. A board usually has none, so it
  // can be located and yet not edited.
  ActionEditItemMain->setEnabled(board && board->Collector && !board->Collector->LoadItems.empty());
  ActionEditItemDetail->setEnabled(load && load->Collector && !load->Collector->LoadItems.empty());
}

// ---- search -------------------------------------------------------------------------------

void TFormCollectorsNavigator::SetFindShown(bool shown) {
  // Needed when a key and not the button opened or closed the search. Setting the check does not
  // raise triggered, so this does not call itself.
  ActionFind->setChecked(shown);
  ActionFind->setToolTip(shown ? QStringLiteral("Nascondi ricerca") : QStringLiteral("Ricerca"));
  ActionFind->setIcon(style()->standardIcon(shown ? kHideFindPicture : kFindPicture));
  if (shown) {
    FindEdit->show();
    FindEdit->setFocus();
  } else {
    // Clearing counts as a change of text, so the full list returns after the same 400 ms delay.
    FindEdit->clear();
    FindEdit->hide();
  }
}

bool TFormCollectorsNavigator::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (watched == FindEdit && key->key() == Qt::Key_Escape) {
      SetFindShown(false);
      // The key ends here, so that Escape closes the search and not the window as well.
      return true;
    }
    const QString text = key->text();
    // Only a single ASCII letter or digit opens the search. Arrows, Enter and the like give no
    // such text and keep their usual effect on the list.
    if (watched == LVMain && text.size() == 1 && text[0].isLetterOrNumber() && text[0].unicode() < 128) {
      SetFindShown(true);
      // The first letter is added by hand, since the key went to the list. The edit now has the
      // focus and takes the next ones itself. Returning true also keeps the tree from running its
      // own search by letter.
      FindEdit->setText(FindEdit->text() + text);
      FindEdit->setCursorPosition(int(FindEdit->text().size()));
      return true;
    }
  }
  return TRollForm::eventFilter(watched, event);
}

// ---- CAD commands -------------------------------------------------------------------------

void TFormCollectorsNavigator::BeforeCadCommand() {
  if (ActionHideOnCmd->isChecked()) RollUp();
}

void TFormCollectorsNavigator::Locate(const TWLoadData* entry) {
  // The callers pass the selection as it is, so a missing row simply does nothing.
  if (!entry || !entry->Collector) return;
  BeforeCadCommand();
  const REntData& e = entry->Collector->Entity->FData;
  LocateInCad(FieldText(e.DWG_NOM), FieldText(e.IDE_RIF), true);
}

void TFormCollectorsNavigator::EditComponent(const TWLoadData* entry) {
  if (!entry || !entry->Collector) return;
  // Locating comes first and also rolls the window up if that option is set, so it is not asked
  // for again here.
  Locate(entry);
  auto ini = NewDragIniFile(QStringLiteral("EPin"), 0);
  ini->WriteString(QStringLiteral("General"), QStringLiteral("IdeRif"),
                   OneLine(FieldText(entry->Collector->Entity->FData.IDE_RIF)));
  // The file must be complete before the command is sent, because the command carries no data and
  // the host takes the entity from the file.
  FlushAndFreeIni(ini);
  SendCadCommand(QStringLiteral("_DRAGCMD"), LinkbaseCadWindow(), true);
}

void TFormCollectorsNavigator::EditAttributes(const TWLoadData* entry) {
  if (!entry || !entry->Collector) return;
  // Nothing is located on this path, so the window has to be rolled up here.
  BeforeCadCommand();
  const REntData& e = entry->Collector->Entity->FData;
  auto ini = NewDragIniSelected(0);
  WriteEntityRef(*ini, FieldText(e.DWG_NOM), FieldText(e.IDE_RIF), 0);
  // The section belongs to entity number 0, the number given to WriteEntityRef above; the two have
  // to agree.
  ini->WriteInteger(QStringLiteral("ENTITY_0"), QStringLiteral("InsAttCOE_UTI"), 1);
  FlushAndFreeIni(ini);
  SendCadCommand(QStringLiteral("_NCV14"), LinkbaseCadWindow(), true);
}

void TFormCollectorsNavigator::EditLoadItems(const TWLoadData* entry) {
  if (!entry || !entry->Collector || entry->Collector->LoadItems.empty()) return;
  const std::vector<TWLoadItem*>& items = entry->Collector->LoadItems;
  // A missing archive library shows the loader's message, as every call bound by name does.
  auto editArticle = [this](const TWLoadItem* item) {
    return EditDocCode(reinterpret_cast<void*>(Handle()), item->CODICE2.trimmed(), 3);
  };
  if (items.size() == 1) {
    // One article needs no list. The analysis is made again only if the editor reports a change.
    if (editArticle(items.front())) Refresh();
    return;
  }
  FElementChanged = false;
  std::map<QString, TWLoadItem*> distinct;  // by the natural order of the code
  // The first item of a code wins, so a device with the articles A, B and A gives two rows. The
  // trimmed code keeps blanks from making two rows of one article.
  for (TWLoadItem* item : items) distinct.emplace(NaturalSortKey(item->CODICE2.trimmed()), item);
  TFormSimpleList* form = NewForm<TFormSimpleList>();
  // The dialog holds bare pointers to items of the current analysis, so nothing may rebuild the
  // analysis while it is open.
  for (const auto& [key, item] : distinct) form->Objects.push_back(item);
  form->ActiveActions = slEdit;
  form->SelectionMode = false;
  form->OnCustomize = [this](TFormSimpleList* list) {
    // A key of its own, so that the dialog's settings do not mix with those of the navigator.
    list->RegSettings = FRegKey + QStringLiteral("\\ItemList");
    list->setWindowTitle(QStringLiteral("Modifica dati articoli"));
    list->ListView->setSelectionMode(QAbstractItemView::SingleSelection);
    // The dialog offers nothing to confirm, as each edit is done at once; only the button for
    // closing remains.
    list->ButtonOk->hide();
    list->ButtonOk->setEnabled(false);
    list->ButtonCancel->setText(QStringLiteral("Chiudi"));
    list->ListView->setHeaderLabels({QStringLiteral("Codice"), QStringLiteral("Descrizione")});
    list->ListView->setColumnWidth(0, list->ScaleValue(150));
    list->ListView->setColumnWidth(1, list->ScaleValue(350));
  };
  form->OnSetItem = [](QTreeWidgetItem* row, void* data) {
    const auto* item = static_cast<const TWLoadItem*>(data);
    row->setText(0, item->CODICE2.trimmed());
    row->setText(1, item->DESC);
  };
  form->OnEditElement = [this, editArticle](TFormSimpleList*, void* data) {
    const bool changed = editArticle(static_cast<const TWLoadItem*>(data));
    // The change is only noted here. Refreshing now would replace the items that the open dialog
    // still lists.
    if (changed) FElementChanged = true;
    return changed;
  };
  qn::ExecModal(*form);
  delete form;
  // One refresh after the dialog is gone, however many articles were changed in it.
  if (FElementChanged) Refresh();
}

// ---- the window of the process ------------------------------------------------------------

bool ShowCollectorsNavigatorFor(win::HWND hostWindow, TLinkbase* dbc) {
  // Tested before anything is set up, so a null or dead connector leaves no trace and opens no
  // window.
  if (!dbc || !TLinkbase::IsLive(dbc)) return false;
  InitRuntime(hostWindow);
  // Without a host window the one registered earlier stays in use for the CAD commands.
  if (hostWindow) SetLinkbaseCadWindow(hostWindow);
  InitLinkbaseGlobals();
  // An open window is used again, so a second call refreshes it and keeps its settings and place.
  if (!NavigatorSlot()) NavigatorSlot() = NewForm<TFormCollectorsNavigator>(nullptr);
  TFormCollectorsNavigator* form = NavigatorSlot();
  // Must come before Init: Refresh checks this connector, and if a dead one were still stored it
  // would drop the manager just passed in.
  form->SetConnector(dbc);
  form->Init(static_cast<TWManager*>(dbc->WireManager()));
  // Shown only when the lists are filled. For a window already open this brings it back if it was
  // hidden.
  form->show();
  return true;
}

}  // namespace qn
