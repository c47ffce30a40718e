// The inspector window.
#include "connector/ui/inspector.h"

#include <QAbstractTableModel>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

#include "common/cad/cad_command.h"
#include "common/cad/drag_ini.h"
#include "common/debug/debug_log.h"
#include "common/forms/dialog_routines.h"
#include "common/forms/owner_window.h"
#include "common/messages/resource_text.h"
#include "common/paths/install_root.h"
#include "common/settings/ini_routines.h"
#include "common/settings/registry_routines.h"
#include "common/settings/user_values.h"
#include "common/startup/runtime_init.h"
#include "common/text/text_routines.h"
#include "connector/designations.h"
#include "connector/ent_record.h"
#include "connector/linkbase_core.h"
#include "connector/sheets.h"
#include "connector/ui/default_return_refs.h"
#include "connector/ui/inspector_dialogs.h"
#include "connector/ui/shared_locate.h"
#include "platform/win/registry.h"

namespace qn {

namespace {

constexpr int kColumns = 10;
const char* const kColumnCaptions[kColumns] = {"Sigla",    "Descrizione", "Posizione",          "Ubicazione", "Funzione",
                                               "Blocco",   "Codice articolo", "Codice alternativo", "Note",       "Sigla P&I"};
const int kColumnWidths[kColumns] = {60, 100, 50, 50, 50, 60, 50, 50, 100, 100};
constexpr int kNoIcon = 255;

// Tree node data.
constexpr int kKindRole = Qt::UserRole + 1;    // 1 a filter node, 2 a saved text filter
constexpr int kGroupRole = Qt::UserRole + 2;
constexpr int kStatusRole = Qt::UserRole + 3;
constexpr int kFiltersRole = Qt::UserRole + 4;
constexpr int kSlotIndexRole = Qt::UserRole + 5;

QPointer<TFormInspector>& InspectorSlot() {
  static QPointer<TFormInspector> form;
  return form;
}

QString InspectorKey() { return SuiteRegKey() + QStringLiteral("\\Linkbase\\Inspector"); }
QString SettingsKey() { return InspectorKey() + QStringLiteral("\\Settings"); }

bool Is(const lb_char* field, const char16_t* value) { return QString::fromUtf16(field) == QStringView(value); }

QString Area(const REntData& d) { return FieldText(d.ARE_SIM); }

int IconOf(const REntData& d) {
  const QString area = Area(d).toUpper();
  if (area == u"L") return 19;
  if (area == u"C") return 20;
  if (area == u"I") return 21;
  if (area == u"U") return 32;
  if (area == u"F") return 33;
  if (area == u"K") return 37;
  if (area != u"S") return kNoIcon;
  const QString t = FieldText(d.TIP_BLO).toUpper();
  if (t == u"PN" || t == u"PE") return 34;
  if (t == u"AP") return 12;
  if (t == u"M") return 13;
  if (t == u"J") return 14;
  if (t == u"R") {
    const QString block = FieldText(d.NOM_BLK).toUpper();
    if (block.startsWith(u"NARIF2")) return 23;
    if (block.startsWith(u"NPRIF2")) return 24;
    if (block.startsWith(u"NARIF1")) return 25;
    return 22;
  }
  if (t == u"V") return 16;
  if (t == u"VC") return 29;
  if (t == u"VF") return 30;
  if (t == u"VW") return 31;
  if (t == u"VM") return 38;
  if (t == u"#") return 17;
  if (t == u"#E") return 35;
  if (t == u"DC" || t == u"DR") return 39;
  if (t == u"RV") return 40;
  if (!t.isEmpty() && QStringLiteral("ACIOSX").contains(t[0])) return 18;
  return kNoIcon;
}

// Placeholder pictures of the entity kinds: a tile coloured by its slot.
QIcon KindIcon(int index) {
  static QHash<int, QIcon> icons;
  if (index == kNoIcon) return QIcon();
  auto it = icons.find(index);
  if (it != icons.end()) return *it;
  QPixmap pixmap(16, 16);
  pixmap.fill(QColor::fromHsv((index * 29) % 360, 120, 210));
  return *icons.insert(index, QIcon(pixmap));
}

QIcon StateIcon(bool on) {
  QPixmap pixmap(16, 16);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setPen(QColor(80, 80, 80));
  p.setBrush(on ? QColor(40, 160, 60) : QColor(255, 255, 255));
  p.drawRect(2, 2, 11, 11);
  return QIcon(pixmap);
}

// Drawings and sheets count as one group, the four type groups as another.
int GroupClass(int group) { return group <= ListSheet ? 0 : group >= ListTypeSch ? ListTypeSch : group; }

QString IndexText(quint32 index) {
  const qint32 value = qint32(index);
  return value < 0 ? QString() : QString::number(value).rightJustified(8, u' ');
}

}  // namespace

// The texts of a row, read from the entity when shown (rows keep only their sort keys).
QString ColumnText(const REntData& d, int column) {
  switch (column) {
    case 0: {
      QString caption = FieldText(d.SIG_RIF).trimmed();
      const QString group = FieldText(d.GRP_COM).trimmed();
      if (!group.isEmpty()) caption += u'[' + group + u']';
      if (EntIsTerminal(d) || Is(d.TIP_BLO, u"VC")) {
        const QString pin = FieldText(d.PIN_RIF).section(u'|', 0, 0);
        if (!pin.isEmpty()) caption += u':' + pin;
      }
      return caption;
    }
    case 1:
      return GetDesRif(d) + u' ' + GetDe2Rif(d);
    case 2: {
      const QString pos = FieldText(d.POS_RIF);
      return !Is(d.ARE_SIM, u"I") && !pos.isEmpty() ? pos : FieldText(d.FOG_RIF);
    }
    case 3:
      return FieldText(d.UBI_RIF);
    case 4:
      return FieldText(d.FUN_RIF);
    case 5:
      return FieldText(d.NOM_BLK);
    case 6:
      return FieldText(d.CODICE2);
    case 7:
      return FieldText(d.CODICE1);
    case 8:
      return GetNotRif(d);
    case 9:
      return FieldText(d.SIG_PEI);
    default:
      return QString();
  }
}

// One row of the list: its entity and the keys of the sort column.
struct TInspItem {
  TQnEnt* Ent = nullptr;
  QString SortKey;  // the sort column's text (its natural key for "Sigla")
  QString TieKey;   // "Posizione", for equal marks

  void SetKeys(int column) {
    const REntData& d = Ent->FData;
    if (column == 0) {
      SortKey = NaturalSortKey(ColumnText(d, 0));
      TieKey = ColumnText(d, 2);
    } else {
      SortKey = ColumnText(d, column);
      TieKey.clear();
    }
  }
};

class TInspModel : public QAbstractTableModel {
 public:
  explicit TInspModel(QObject* parent) : QAbstractTableModel(parent) {}
  int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(Items.size()); }
  int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : kColumns; }
  QVariant data(const QModelIndex& index, int role) const override {
    if (!index.isValid()) return {};
    const REntData& d = Items[size_t(index.row())].Ent->FData;
    if (role == Qt::DisplayRole) return ColumnText(d, index.column());
    if (role == Qt::DecorationRole && index.column() == 0) return KindIcon(IconOf(d));
    return {};
  }
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < kColumns)
      return ResourceText(QString::fromUtf8(kColumnCaptions[section]));
    return {};
  }
  void Reset(std::vector<TInspItem> items) {
    beginResetModel();
    Items = std::move(items);
    endResetModel();
  }
  void Append(TInspItem item) {
    beginInsertRows({}, int(Items.size()), int(Items.size()));
    Items.push_back(std::move(item));
    endInsertRows();
  }
  void Remove(int row) {
    beginRemoveRows({}, row, row);
    Items.erase(Items.begin() + row);
    endRemoveRows();
  }
  void Changed(int row) { emit dataChanged(index(row, 0), index(row, kColumns - 1)); }
  void Sort(int column, int direction) {
    emit layoutAboutToBeChanged();
    const QModelIndexList before = persistentIndexList();
    std::vector<TQnEnt*> keep;
    for (const QModelIndex& i : before) keep.push_back(Items[size_t(i.row())].Ent);
    for (TInspItem& item : Items) item.SetKeys(column);
    std::stable_sort(Items.begin(), Items.end(), [&](const TInspItem& a, const TInspItem& b) {
      int c = a.SortKey.compare(b.SortKey);
      if (c == 0) c = a.TieKey.compare(b.TieKey);
      return c * direction < 0;
    });
    QHash<TQnEnt*, int> rows;
    rows.reserve(qsizetype(Items.size()));
    for (size_t r = 0; r < Items.size(); ++r) rows.insert(Items[r].Ent, int(r));
    QModelIndexList after;
    for (qsizetype k = 0; k < before.size(); ++k) after << index(rows.value(keep[size_t(k)]), before[k].column());
    changePersistentIndexList(before, after);
    emit layoutChanged();
  }

  std::vector<TInspItem> Items;
};

// The caption is the window manager's to draw: it is not kept drawn as active while painting.
TFormInspector::TFormInspector(QWidget* owner) : TRollForm(owner) {
  setWindowTitle(QStringLiteral("Inspector"));
  setObjectName(QStringLiteral("Inspector"));
  SetBorderStyle(bsSizeToolWin);
  setModal(false);
  resize(ScaleValue(640), ScaleValue(420));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  ToolBar = new QToolBar(this);
  layout->addWidget(ToolBar);

  PanelFilter = new QWidget(this);
  auto* find = new QHBoxLayout(PanelFilter);
  EditFilter = new QLineEdit(PanelFilter);
  ComboBoxFilterTag = new QComboBox(PanelFilter);
  ComboBoxFilterOptions = new QComboBox(PanelFilter);
  CheckBoxCaseSens = new QCheckBox(ResourceText(QStringLiteral("&Maiuscole/minuscole")), PanelFilter);
  ButtonTrova = new QPushButton(ResourceText(QStringLiteral("&Trova")), PanelFilter);
  ButtonCancella = new QPushButton(ResourceText(QStringLiteral("&Cancella")), PanelFilter);
  auto* labelFind = new QLabel(ResourceText(QStringLiteral("&Trova:")), PanelFilter);
  labelFind->setBuddy(EditFilter);
  auto* labelTag = new QLabel(ResourceText(QStringLiteral("Filtra &per:")), PanelFilter);
  labelTag->setBuddy(ComboBoxFilterTag);
  auto* labelMode = new QLabel(ResourceText(QStringLiteral("M&ostra le parole che:")), PanelFilter);
  labelMode->setBuddy(ComboBoxFilterOptions);
  for (QWidget* w : std::initializer_list<QWidget*>{labelFind, EditFilter, labelTag, ComboBoxFilterTag, labelMode,
                                                    ComboBoxFilterOptions, CheckBoxCaseSens, ButtonTrova, ButtonCancella})
    find->addWidget(w);
  for (const char* item : {"Sigla", "Descrizione", "Ubicazione", "Funzione", "Codice articolo", "Codice alternativo",
                           "Blocco", "Sigla P&I"})
    ComboBoxFilterTag->addItem(ResourceText(QString::fromUtf8(item)));
  for (const char* item : {"corrispondono al testo digitato", "iniziano con il testo digitato", "contengono il testo digitato"})
    ComboBoxFilterOptions->addItem(ResourceText(QString::fromUtf8(item)));
  PanelFilter->hide();
  layout->addWidget(PanelFilter);

  Splitter = new QSplitter(this);
  TreeView = new QTreeWidget(Splitter);
  TreeView->setHeaderHidden(true);
  TreeView->setContextMenuPolicy(Qt::CustomContextMenu);
  ListView = new QTreeView(Splitter);
  ListView->setRootIsDecorated(false);
  ListView->setUniformRowHeights(true);
  ListView->setSelectionMode(QAbstractItemView::ExtendedSelection);
  ListView->setSelectionBehavior(QAbstractItemView::SelectRows);
  ListView->setContextMenuPolicy(Qt::CustomContextMenu);
  FModel = new TInspModel(this);
  ListView->setModel(FModel);
  ListView->header()->setSortIndicatorShown(true);
  ListView->header()->setSectionsClickable(true);
  Splitter->setStretchFactor(1, 1);
  layout->addWidget(Splitter, 1);

  StatusBar = new QStatusBar(this);
  for (size_t i = 0; i < StatusPanels.size(); ++i) {
    StatusPanels[i] = new QLabel(StatusBar);
    StatusPanels[i]->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
    if (i < 3) StatusBar->addWidget(StatusPanels[i]);
    else StatusBar->addWidget(StatusPanels[i], 1);
  }
  layout->addWidget(StatusBar);

  CreateActions();
  if (IsCommModule()) PushParentWindow(Handle());
  const int tag = RegReadInt(SettingsKey(), QStringLiteral("FilterTag"), 0, true);
  const int mode = RegReadInt(SettingsKey(), QStringLiteral("FilterMode"), 2, true);
  if (tag >= 0 && tag < ComboBoxFilterTag->count()) ComboBoxFilterTag->setCurrentIndex(tag);
  if (mode >= 0 && mode < ComboBoxFilterOptions->count()) ComboBoxFilterOptions->setCurrentIndex(mode);
  RegFilterSettings = InspectorKey() + QStringLiteral("\\UserFilter");
  DebugButtonAction->setVisible(DebugEnabled() != 0);
  CreateColumns();
  VersoOrd = -1;
  ColumnIndex = 0;
  LoadListViewColumns(ListView, InspectorKey(), 0, false);
  SortBy(0);
  for (const TUserFilter& slot : ReadFilterSlots())
    if (slot.Index == 0) UserFilter = slot;
  UserFilterOn = false;
  ReloadOptions();
  DbcEvents().Add(this);

  FTreeViewport = TreeView->viewport();
  FTreeViewport->installEventFilter(this);
  ListView->installEventFilter(this);
  connect(ListView->header(), &QHeaderView::sectionClicked, this, [this](int column) { SortBy(column); });
  connect(ListView, &QTreeView::doubleClicked, this, [this] { ActionFindInDwg->trigger(); });
  connect(ListView->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
    UpdateActions();
    UpdateStatusBar();
  });
  connect(TreeView, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem* root) {
    if (root->parent() || root == NodeFilters) return;
    SwitchRoot(root, false);
    FillList();
  });
  connect(ButtonTrova, &QPushButton::clicked, this, [this] { ApplyFind(); });
  connect(EditFilter, &QLineEdit::returnPressed, this, [this] { ApplyFind(); });
  connect(ButtonCancella, &QPushButton::clicked, this, [this] { ClearFind(); });
  connect(ListView, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    QMenu menu(this);
    menu.addActions({ActionModifica, ActionGridDDatte, ActionSelectAll, ActionFindInDwg, ActionInsertLinks, ActionCreateLink});
    menu.addSeparator();
    menu.addActions({ActionTreeVisible, ActionClearTreeView, ActionUpdateTreeView});
    menu.addSeparator();
    menu.addActions({ActionFind, ActionClearUserFilters});
    menu.addSeparator();
    menu.addActions({ActionDefaultColumns, ActionOpzioni});
    menu.exec(ListView->viewport()->mapToGlobal(at));
  });
  connect(TreeView, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    QMenu menu(this);
    menu.addActions({ActionSelectAllNodes, ActionDeselectAllNodes});
    menu.addSeparator();
    menu.addActions({ActionTreeVisible, ActionClearTreeView, ActionUpdateTreeView});
    menu.addSeparator();
    menu.addActions({ActionFind, ActionClearUserFilters});
    menu.addSeparator();
    menu.addAction(ActionOpzioni);
    menu.exec(TreeView->viewport()->mapToGlobal(at));
  });
  ReadSettings();
  UpdateActions();
}

TFormInspector::~TFormInspector() {
  FTreeViewport->removeEventFilter(this);
  ListView->removeEventFilter(this);
  SaveListViewColumns(ListView, InspectorKey(), 0);
  DbcEvents().Remove(this);
  if (InspectorSlot() == this) InspectorSlot() = nullptr;
  if (IsCommModule()) PopParentWindow(Handle());
}

void TFormInspector::CreateActions() {
  auto make = [this](const char* caption, bool hintTrimmed, std::function<void()> run) {
    const QString text = ResourceText(QString::fromUtf8(caption));
    auto* action = new QAction(text, this);
    QString hint = text;
    if (hintTrimmed) {
      hint.remove(QStringLiteral("...")).remove(u':').remove(u'&');
      if (hint.endsWith(u'.')) hint.chop(1);
    }
    action->setToolTip(hint);
    action->setStatusTip(hint);
    connect(action, &QAction::triggered, this, std::move(run));
    return action;
  };
  ActionFind = make("Trova...", false, [this] {
    PanelFilter->setVisible(ActionFind->isChecked());
    if (ActionFind->isChecked()) EditFilter->setFocus();
  });
  ActionFind->setCheckable(true);
  ActionFindInDwg = make("Localizza nel disegno...", false, [this] { LocateSelected(); });
  ActionModifica = make("&Edita", false, [this] { SendEdit(QStringLiteral("DDatte")); });
  ActionGridDDatte = make("Editazione tabellare", false, [this] { SendEdit(QStringLiteral("GridDDatte")); });
  ActionInsertLinks = make("Inserisci rinvii corrispondenti...", true, [this] { InsertLinks(); });
  ActionCreateLink = make("Crea riferimento incrociato...", false, [this] { CreateLink(); });
  ActionSelectAll = make("Seleziona tutto", false, [this] { ListView->selectAll(); });
  ActionTreeVisible = make("Mostra/nascondi albero", false, [this] {
    TreeView->setVisible(ActionTreeVisible->isChecked());
    ActionClearTreeView->trigger();
  });
  ActionTreeVisible->setCheckable(true);
  ActionTreeVisible->setChecked(true);
  ActionClearTreeView = make("Annulla i filtri dell'albero", false, [this] {
    for (int i = 0; i < TreeView->topLevelItemCount(); ++i) SwitchRoot(TreeView->topLevelItem(i), false);
    FillList();
  });
  ActionUpdateTreeView = make("Duzidura albero", false, [this] { BuildTree(); });
  ActionSelectAllNodes = make("Seleziona tutto", false, [this] {
    QTreeWidgetItem* root = TreeView->currentItem();
    while (root && root->parent()) root = root->parent();
    if (!root || root == NodeFilters) return;
    root->setExpanded(true);
    SwitchRoot(root, true);
    FillList();
  });
  ActionDeselectAllNodes = make("&Deseleziona tutto", false, [this] {
    QTreeWidgetItem* root = TreeView->currentItem();
    while (root && root->parent()) root = root->parent();
    if (!root) return;
    SwitchRoot(root, false);
    FillList();
  });
  ActionClearUserFilters = make("Cancella i filtri utente", false, [this] { ClearUserFilters(); });
  ActionHide = make("&Nascondi Inspector", true, [this] { RollUp(); });
  ActionDefaultColumns = make("Ripristina &larghezza colonne", true, [this] {
    for (int c = 0; c < kColumns; ++c) ListView->header()->resizeSection(c, ScaleValue(kColumnWidths[c]));
  });
  ActionOpzioni = make("&Opzioni", true, [this] {
    if (ShowInspectorOptions()) ReloadOptions();
  });
  ActionModifica->setShortcut(Qt::Key_F4);
  ActionModifica->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  ListView->addAction(ActionModifica);

  ToolBar->addAction(ActionFindInDwg);
  ToolBar->addAction(ActionModifica);
  ToolBar->addAction(ActionInsertLinks);
  ToolBar->addAction(ActionTreeVisible);
  ToolBar->addAction(ActionFind);
  ToolBar->addAction(ActionOpzioni);
  ToolBar->addAction(ActionHide);
  auto* close = new QAction(QStringLiteral("X"), this);
  close->setToolTip(ResourceText(QStringLiteral("Chiudi")));
  connect(close, &QAction::triggered, this, [this] { this->close(); });
  ToolBar->addAction(close);
  DebugButton = new QToolButton(ToolBar);
  DebugButton->setText(QStringLiteral("Dbc"));
  DebugButtonAction = ToolBar->addWidget(DebugButton);
  connect(DebugButton, &QToolButton::clicked, this, [this] { ShowDbcDebugger(Dbc, this); });
}

void TFormInspector::CreateColumns() {
  for (int c = 0; c < kColumns; ++c) ListView->header()->resizeSection(c, ScaleValue(kColumnWidths[c]));
}

void TFormInspector::ReloadOptions() {
  const TInspOptions o = ReadInspOptions();
  CambiaFoglioOK = o.ChangeSheet;
  SparizioneInspOK = o.HideInspector;
  AutoUpdateOK = o.AutoUpdate;
}

void TFormInspector::ReadSettings() {
  const QRect design = geometry();
  QRect bounds(RegReadInt(SettingsKey(), QStringLiteral("Left"), design.left(), true),
               RegReadInt(SettingsKey(), QStringLiteral("Top"), design.top(), true),
               RegReadInt(SettingsKey(), QStringLiteral("Width"), design.width(), true),
               RegReadInt(SettingsKey(), QStringLiteral("Height"), design.height(), true));
  if (bounds.width() < 50 || bounds.height() < 50) bounds.setSize(design.size());
  if (QScreen* s = QGuiApplication::primaryScreen()) {
    const QRect desktop = s->availableVirtualGeometry();
    bounds.moveLeft(std::clamp(bounds.left(), desktop.left(), std::max(desktop.left(), desktop.right() - bounds.width())));
    bounds.moveTop(std::clamp(bounds.top(), desktop.top(), std::max(desktop.top(), desktop.bottom() - bounds.height())));
  }
  setGeometry(bounds);
  const bool treeVisible = RegReadBool(InspectorKey(), QStringLiteral("TreeViewVisible"), true);
  ActionTreeVisible->setChecked(treeVisible);
  TreeView->setVisible(treeVisible);
  const int treeWidth = RegReadInt(SettingsKey(), QStringLiteral("TreeViewWidth"), ScaleValue(160), true);
  Splitter->setSizes({treeWidth, std::max(100, width() - treeWidth)});
  const bool findShown = RegReadBool(SettingsKey(), QStringLiteral("Find"), false);
  ActionFind->setChecked(findShown);
  PanelFilter->setVisible(findShown);
}

void TFormInspector::SaveSettings() {
  RegWriteBool(SettingsKey(), QStringLiteral("Find"), ActionFind->isChecked());
  RegWriteInt(SettingsKey(), QStringLiteral("FilterTag"), ComboBoxFilterTag->currentIndex());
  RegWriteInt(SettingsKey(), QStringLiteral("FilterMode"), ComboBoxFilterOptions->currentIndex());
  // A rolled-up window keeps the bounds it had before.
  if (height() > ScaleValue(32)) {
    const QRect g = geometry();
    RegWriteInt(SettingsKey(), QStringLiteral("Left"), g.left());
    RegWriteInt(SettingsKey(), QStringLiteral("Top"), g.top());
    RegWriteInt(SettingsKey(), QStringLiteral("Width"), g.width());
    RegWriteInt(SettingsKey(), QStringLiteral("Height"), g.height());
  }
  if (TreeView->isVisible()) RegWriteInt(SettingsKey(), QStringLiteral("TreeViewWidth"), TreeView->width());
}

void TFormInspector::closeEvent(QCloseEvent* event) {
  SaveSettings();
  TRollForm::closeEvent(event);
  deleteLater();
}

bool TFormInspector::SetDialog(TLinkbase* dbc) {
  if (!dbc || !TLinkbase::IsLive(dbc)) return false;
  Dbc = dbc;
  const QString schema = dbc->FileSchemaSch();
  FUseSheetUbiFun = ProjectInfBool(schema, QStringLiteral("UseSheetUbiFun"));
  FOrderByDwg = ProjectInfBool(schema, QStringLiteral("ORDERBYDWG"));
  FCEIEN61082 = ProjectInfBool(schema, QStringLiteral("CEIEN61082"));
  BuildTree();
  UpdateActions();
  return true;
}

bool TFormInspector::PassTreeFilter(const REntData& d) const {
  if (d.ARE_SIM[1] == 0 && (d.ARE_SIM[0] == u'Y' || d.ARE_SIM[0] == u'W' || d.ARE_SIM[0] == u'A')) return false;
  // Most lists are empty: a field is read only for a list in force.
  auto in = [this](int list, const auto& field) {
    const auto& values = ViewFilter[size_t(list)];
    return values.empty() || values.count(FieldText(field).toUpper()) != 0;
  };
  if (!in(ListDwg, d.DWG_NOM) || !in(ListSheet, d.FOG_RIF) || !in(ListUbic, d.UBI_RIF) || !in(ListFunc, d.FUN_RIF) ||
      !in(ListType, d.TIP_BLO))
    return false;
  const auto& sch = ViewFilter[ListTypeSch];
  const auto& imp = ViewFilter[ListTypeImp];
  const auto& lay = ViewFilter[ListTypeLay];
  const auto& cart = ViewFilter[ListTypeCart];
  if (sch.empty() && imp.empty() && lay.empty() && cart.empty()) return true;
  const QString upper = Area(d).toUpper();
  return (!sch.empty() && upper == u"S" && sch.count(FieldText(d.TIP_BLO).toUpper())) || (!imp.empty() && upper == u"I") ||
         (!lay.empty() && upper == u"L") || (!cart.empty() && upper == u"C");
}

bool TFormInspector::PassTextFilter(const REntData& d) const {
  if (!UserFilterOn) return true;
  auto match = [this](QString value) {
    QString filter = UserFilter.Filter;
    if (!UserFilter.CaseSens) {
      value = value.toUpper();
      filter = filter.toUpper();
    }
    switch (UserFilter.CompareMode) {
      case 1:
        return value.startsWith(filter);
      case 2:
        return value.contains(filter);
      default:
        return value == filter;
    }
  };
  switch (UserFilter.FilterTag) {
    case 0:
      return match(FieldText(d.SIG_RIF));
    case 1:
      return match(GetDesRif(d)) || match(GetDe2Rif(d));
    case 2:
      return match(FieldText(d.UBI_RIF));
    case 3:
      return match(FieldText(d.FUN_RIF));
    case 4:
      return match(FieldText(d.CODICE2));
    case 5:
      return match(FieldText(d.CODICE1));
    case 6:
      return match(FieldText(d.NOM_BLK));
    case 7:
      return match(FieldText(d.SIG_PEI));
    default:
      return false;
  }
}

void TFormInspector::FillList() {
  if (!Dbc) return;
  ++FillCount;
  SimbSch = SimbImp = SimbCart = false;
  std::vector<TInspItem> items;
  items.reserve(size_t(std::min(Dbc->Count(), kInspectorLimit)));
  for (int i = 0, count = Dbc->Count(); i < count && int(items.size()) < kInspectorLimit; ++i) {
    TQnEnt* ent = Dbc->Items(i);
    const REntData& d = ent->FData;
    if (d.Erased != 0) continue;
    const QChar area = d.ARE_SIM[0] ? QChar(d.ARE_SIM[0]).toUpper() : QChar();
    if (d.ARE_SIM[1] == 0) {
      if (area == u'S') SimbSch = true;
      else if (area == u'I') SimbImp = true;
      else if (area == u'C') SimbCart = true;
    }
    if (!PassTreeFilter(d) || !PassTextFilter(d)) continue;
    items.push_back(TInspItem{ent, QString(), QString()});
  }
  FModel->Reset(std::move(items));
  FModel->Sort(ColumnIndex, VersoOrd);
  ReindexRows();
  UpdateStatusBar();
}

void TFormInspector::ReindexRows() {
  ListIndex.clear();
  ListIndex.reserve(qsizetype(FModel->Items.size()));
  for (size_t r = 0; r < FModel->Items.size(); ++r) ListIndex.insert(FModel->Items[r].Ent, int(r));
}

void TFormInspector::SortBy(int column) {
  if (column == ColumnIndex) {
    VersoOrd = -VersoOrd;
  } else {
    ColumnIndex = column;
    VersoOrd = 1;
  }
  ListView->header()->setSortIndicator(column, VersoOrd > 0 ? Qt::AscendingOrder : Qt::DescendingOrder);
  FModel->Sort(ColumnIndex, VersoOrd);
  ReindexRows();
}

void TFormInspector::BuildTree() {
  for (auto& list : ViewFilter) list.clear();
  FillList();
  TreeView->clear();
  NodeFilters = nullptr;
  auto root = [this](const char* caption) {
    auto* node = new QTreeWidgetItem(TreeView, QStringList{ResourceText(QString::fromUtf8(caption))});
    return node;
  };
  auto child = [](QTreeWidgetItem* parent, const QString& caption, int group, const QStringList& filters) {
    auto* node = new QTreeWidgetItem(parent, QStringList{caption});
    node->setData(0, kKindRole, 1);
    node->setData(0, kGroupRole, group);
    node->setData(0, kStatusRole, false);
    node->setData(0, kFiltersRole, filters);
    node->setIcon(0, StateIcon(false));
    return node;
  };
  QTreeWidgetItem* dwgs = root("Disegni");
  QTreeWidgetItem* sheets = root("Fogli");
  QTreeWidgetItem* ubics = root("Ubicazioni");
  QTreeWidgetItem* funcs = root("Funzioni");
  QTreeWidgetItem* types = root("Tipologie");
  NodeFilters = root("Filtri utente");
  if (!Dbc) return;

  std::map<QString, QString> dwgKeys, ubicKeys, funcKeys;
  std::map<QString, TQnSheet*> sheetKeys;
  for (int i = 0; i < Dbc->Count(); ++i) {
    TQnEnt* ent = Dbc->Items(i);
    const REntData& d = ent->FData;
    const QString area = Area(d);
    if (d.Erased != 0 || area == u"Y" || area == u"W" || area == u"A") continue;
    const QString dwg = FieldText(d.DWG_NOM);
    if (!dwg.isEmpty()) dwgKeys.emplace(NaturalSortKey(dwg), dwg);
    if (TQnSheet* sheet = Dbc->SheetsList()->Find(ent))
      sheetKeys.emplace(SheetSortKey(Dbc, FieldText(d.FOG_RIF), dwg, FUseSheetUbiFun, FOrderByDwg), sheet);
    const QString ubi = FieldText(d.UBI_RIF), fun = FieldText(d.FUN_RIF);
    if (!ubi.isEmpty()) ubicKeys.emplace(IndexText(d.UBI_IDX) + NaturalSortKey(ubi), ubi);
    if (!fun.isEmpty()) funcKeys.emplace(IndexText(d.FUN_IDX) + NaturalSortKey(fun), fun);
  }
  for (const auto& [key, dwg] : dwgKeys) child(dwgs, dwg, ListDwg, {dwg});
  for (const auto& [key, sheet] : sheetKeys)
    child(sheets, sheet->GetFullName(FUseSheetUbiFun, FCEIEN61082, QString(), QString()), ListSheet,
          {FieldText(sheet->PageData.Foglio)});
  const QString empty = ResourceText(QStringLiteral("<vuoto>"));
  for (const auto& [key, ubi] : ubicKeys) child(ubics, ubi, ListUbic, {ubi});
  child(ubics, empty, ListUbic, {QString()});
  for (const auto& [key, fun] : funcKeys) child(funcs, fun, ListFunc, {fun});
  child(funcs, empty, ListFunc, {QString()});
  if (SimbSch) {
    const std::pair<const char*, QStringList> schematic[] = {
        {"Apparecchiature", {"AP"}},
        {"Morsetti", {"M"}},
        {"Connettori", {"J"}},
        {"Rinvii", {"R"}},
        {"Vincoli", {"V"}},
        {"Vincoli cavo", {"VC"}},
        {"Vincoli fascio di cavi", {"VF"}},
        {"Vincoli rappresentazione cavo", {"VW"}},
        {"Elementi di comando", {"#"}},
        {"Elementi riferiti", {"A", "C", "I", "O", "S", "X"}},
        {"Azionamento elettrico", {"#E"}},
        {"Pneumatica", {"PN", "PE"}},
    };
    for (const auto& [caption, values] : schematic) child(types, ResourceText(QString::fromUtf8(caption)), ListTypeSch, values);
    child(types, ResourceText(QStringLiteral("Layout quadri")), ListTypeLay, {QStringLiteral("L")});
    child(types, ResourceText(QStringLiteral("Descrizioni di colonna e riga")), ListTypeSch, {QStringLiteral("DC"), QStringLiteral("DR")});
    child(types, ResourceText(QStringLiteral("Marcatori di revisione")), ListTypeSch, {QStringLiteral("RV")});
  }
  if (SimbCart) child(types, ResourceText(QStringLiteral("Cartigli")), ListTypeCart, {QStringLiteral("C")});
  if (SimbImp) child(types, ResourceText(QStringLiteral("Impianti")), ListTypeImp, {QStringLiteral("I")});
  LoadUserFilterNodes();
}

QTreeWidgetItem* TFormInspector::RootNode(const QString& caption) const {
  for (int i = 0; i < TreeView->topLevelItemCount(); ++i)
    if (TreeView->topLevelItem(i)->text(0) == caption) return TreeView->topLevelItem(i);
  return nullptr;
}

QTreeWidgetItem* TFormInspector::ChildNode(const QString& root, const QString& caption) const {
  QTreeWidgetItem* parent = RootNode(root);
  for (int i = 0; parent && i < parent->childCount(); ++i)
    if (parent->child(i)->text(0) == caption) return parent->child(i);
  return nullptr;
}

void TFormInspector::SwitchNode(QTreeWidgetItem* node, bool on) {
  if (!node || node->data(0, kKindRole).toInt() != 1) return;
  node->setData(0, kStatusRole, on);
  node->setIcon(0, StateIcon(on));
  auto& list = ViewFilter[size_t(node->data(0, kGroupRole).toInt())];
  for (const QString& value : node->data(0, kFiltersRole).toStringList()) {
    if (on) list.insert(value.toUpper());
    else list.erase(value.toUpper());
  }
}

void TFormInspector::SwitchRoot(QTreeWidgetItem* root, bool on) {
  for (int i = 0; root && i < root->childCount(); ++i)
    if (root->child(i)->data(0, kStatusRole).toBool() != on) SwitchNode(root->child(i), on);
}

void TFormInspector::ClickNode(QTreeWidgetItem* node, bool shift) {
  if (!node) return;
  const int kind = node->data(0, kKindRole).toInt();
  if (kind == 2) {
    const int slot = node->data(0, kSlotIndexRole).toInt();
    const std::vector<TUserFilter> saved = ReadFilterSlots();
    if (slot < 0 || slot >= int(saved.size())) return;
    const TUserFilter& f = saved[size_t(slot)];
    EditFilter->setText(f.Filter);
    if (f.FilterTag >= 0 && f.FilterTag < ComboBoxFilterTag->count()) ComboBoxFilterTag->setCurrentIndex(f.FilterTag);
    if (f.CompareMode >= 0 && f.CompareMode < ComboBoxFilterOptions->count()) ComboBoxFilterOptions->setCurrentIndex(f.CompareMode);
    CheckBoxCaseSens->setChecked(f.CaseSens);
    ApplyFind();
    return;
  }
  if (kind != 1) return;
  if (node->data(0, kStatusRole).toBool()) {
    SwitchNode(node, false);
    FillList();
    return;
  }
  const int group = node->data(0, kGroupRole).toInt();
  const bool underTypes = node->parent() && node->parent()->text(0) == ResourceText(QStringLiteral("Tipologie"));
  if (!shift && !underTypes) {
    for (int r = 0; r < TreeView->topLevelItemCount(); ++r) {
      QTreeWidgetItem* root = TreeView->topLevelItem(r);
      for (int i = 0; i < root->childCount(); ++i) {
        QTreeWidgetItem* other = root->child(i);
        if (other != node && other->data(0, kStatusRole).toBool() &&
            GroupClass(other->data(0, kGroupRole).toInt()) == GroupClass(group))
          SwitchNode(other, false);
      }
    }
  }
  QApplication::setOverrideCursor(Qt::WaitCursor);
  SwitchNode(node, true);
  if (group == ListSheet && Dbc) {
    const QString sheet = node->data(0, kFiltersRole).toStringList().value(0);
    QString drawing;
    for (int i = 0; i < Dbc->Count() && drawing.isEmpty(); ++i) {
      const REntData& d = Dbc->Items(i)->FData;
      if (FieldText(d.FOG_RIF).compare(sheet, Qt::CaseInsensitive) == 0) drawing = FieldText(d.DWG_NOM);
    }
    if (!drawing.isEmpty() && CambiaFoglioOK) {
      DragLocalize(drawing, QString(), sheet);
      SendCadCommand(QStringLiteral("_FINDHANDLE"), LinkbaseCadWindow(), true);
    }
  }
  FillList();
  QApplication::restoreOverrideCursor();
}

bool TFormInspector::eventFilter(QObject* watched, QEvent* event) {
  if (watched == FTreeViewport && event->type() == QEvent::MouseButtonPress) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    QTreeWidgetItem* node = TreeView->itemAt(mouse->position().toPoint());
    if (node && mouse->button() == Qt::RightButton) TreeView->setCurrentItem(node);
    if (node && mouse->button() == Qt::LeftButton) {
      // A click on the expand arrow only expands; the label and the icon switch.
      const QRect label = TreeView->visualItemRect(node);
      if (label.contains(mouse->position().toPoint()) && mouse->position().x() >= label.left() + TreeView->indentation() * (node->parent() ? 1 : 0)) {
        TreeView->setCurrentItem(node);
        ClickNode(node, (mouse->modifiers() & Qt::ShiftModifier) != 0);
        return true;
      }
    }
  }
  return TRollForm::eventFilter(watched, event);
}

std::vector<TUserFilter> TFormInspector::ReadFilterSlots() const {
  std::vector<TUserFilter> saved;
  for (int i = 0; i < 5; ++i) {
    const QString key = RegFilterSettings + QString::number(i);
    TUserFilter f;
    f.Index = RegReadInt(key, QStringLiteral("FilterIndex"), -1, true);
    f.Filter = RegReadStr(key, QStringLiteral("UserFilter"), QString(), true);
    f.FilterTag = RegReadInt(key, QStringLiteral("UserFilterTag"), 0, true);
    f.CaseSens = RegReadBool(key, QStringLiteral("FilterCaseSens"), false);
    f.CompareMode = RegReadInt(key, QStringLiteral("FilterCompareMode"), 0, true);
    saved.push_back(f);
  }
  return saved;
}

void TFormInspector::WriteFilterSlot(int slot, const TUserFilter& f) const {
  const QString key = RegFilterSettings + QString::number(slot);
  RegWriteInt(key, QStringLiteral("FilterIndex"), f.Index);
  RegWriteStr(key, QStringLiteral("UserFilter"), f.Filter);
  RegWriteInt(key, QStringLiteral("UserFilterTag"), f.FilterTag);
  RegWriteBool(key, QStringLiteral("FilterCaseSens"), f.CaseSens);
  RegWriteInt(key, QStringLiteral("FilterCompareMode"), f.CompareMode);
}

void TFormInspector::ApplyFind() {
  TUserFilter f;
  f.Filter = EditFilter->text().trimmed();
  f.FilterTag = ComboBoxFilterTag->currentIndex();
  f.CompareMode = ComboBoxFilterOptions->currentIndex();
  f.CaseSens = CheckBoxCaseSens->isChecked();
  UserFilter = f;
  if (f.Filter.isEmpty()) {
    SetUserFilterOn(false);
    return;
  }
  std::vector<TUserFilter> saved = ReadFilterSlots();
  int same = -1;
  for (size_t i = 0; i < saved.size(); ++i)
    if (saved[i].Index >= 0 && saved[i].SameAs(f)) same = int(i);
  if (same >= 0) {
    const int was = saved[size_t(same)].Index;
    for (size_t i = 0; i < saved.size(); ++i)
      if (int(i) != same && saved[i].Index >= 0 && saved[i].Index < was) {
        ++saved[i].Index;
        WriteFilterSlot(int(i), saved[i]);
      }
    saved[size_t(same)].Index = 0;
    WriteFilterSlot(same, saved[size_t(same)]);
  } else {
    bool placed = false;
    for (size_t i = 0; i < saved.size(); ++i) {
      if (!placed && (saved[i].Index < 0 || saved[i].Index == 4)) {
        TUserFilter fresh = f;
        fresh.Index = 0;
        WriteFilterSlot(int(i), fresh);
        placed = true;
      } else if (saved[i].Index >= 0 && saved[i].Index != 4) {
        ++saved[i].Index;
        WriteFilterSlot(int(i), saved[i]);
      }
    }
  }
  SetUserFilterOn(true);
}

void TFormInspector::ClearFind() {
  UserFilter = TUserFilter();
  EditFilter->clear();
  ComboBoxFilterTag->setCurrentIndex(0);
  ComboBoxFilterOptions->setCurrentIndex(0);
  CheckBoxCaseSens->setChecked(false);
  ApplyFind();
}

void TFormInspector::SetUserFilterOn(bool on) {
  if (on) {
    LoadUserFilterNodes();
    for (const TUserFilter& slot : ReadFilterSlots())
      if (slot.Index == 0) UserFilter = slot;
  }
  UserFilterOn = on;
  RegWriteBool(InspectorKey(), QStringLiteral("UserFilterOn"), on);
  FillList();
}

void TFormInspector::LoadUserFilterNodes() {
  if (!NodeFilters) return;
  qDeleteAll(NodeFilters->takeChildren());
  const std::vector<TUserFilter> saved = ReadFilterSlots();
  for (int index = 0; index < 5; ++index) {
    int found = -1;
    for (size_t i = 0; i < saved.size(); ++i)
      if (saved[i].Index == index) found = int(i);  // the later slot counts
    if (found < 0) break;
    const TUserFilter& f = saved[size_t(found)];
    const QString text = f.CompareMode == 1 ? f.Filter + QStringLiteral("...")
                         : f.CompareMode == 2 ? QStringLiteral("...") + f.Filter + QStringLiteral("...")
                                              : f.Filter;
    auto* node = new QTreeWidgetItem(NodeFilters, QStringList{text});
    node->setData(0, kKindRole, 2);
    node->setData(0, kSlotIndexRole, found);
  }
}

void TFormInspector::ClearUserFilters() {
  if (NodeFilters) qDeleteAll(NodeFilters->takeChildren());
  win::TRegistry registry;
  for (int i = 0; i < 5; ++i) registry.DeleteKey(RegFilterSettings + QString::number(i));
}

void TFormInspector::DbcUpdateEnt(TLinkbase* dbc, TQnEnt* ent, int counter) {
  if (!AutoUpdateOK || !dbc) return;
  if (dbc != Dbc) {
    SetDialog(dbc);
    NeedUpdate = false;
    return;
  }
  if (counter >= 200) NeedUpdate = true;
  if (NeedUpdate) {
    if (counter == 0) {
      NeedUpdate = false;
      FillList();
    }
    return;
  }
  if (ent) RefreshItem(ent);
  UpdateStatusBar();
}

void TFormInspector::RefreshItem(TQnEnt* ent) {
  ++ItemUpdates;
  const bool shows = !ent->IsErased() && PassTreeFilter(ent->FData) && PassTextFilter(ent->FData);
  const auto listed = ListIndex.constFind(ent);
  if (listed != ListIndex.constEnd()) {
    const int row = *listed;
    if (shows) {
      FModel->Items[size_t(row)].SetKeys(ColumnIndex);
      FModel->Changed(row);
    } else {
      FModel->Remove(row);
      ReindexRows();
    }
  } else if (shows && FModel->rowCount() < kInspectorLimit) {
    TInspItem item{ent, QString(), QString()};
    item.SetKeys(ColumnIndex);
    FModel->Append(std::move(item));
    ListIndex.insert(ent, FModel->rowCount() - 1);
  }
}

void TFormInspector::DbcDestroy(TLinkbase* dbc) {
  if (dbc && dbc != Dbc) return;
  Dbc = nullptr;
  FModel->Reset({});
  ListIndex.clear();
  close();
}

int TFormInspector::ListCount() const { return FModel->rowCount(); }
TQnEnt* TFormInspector::ListEntity(int row) const { return FModel->Items[size_t(row)].Ent; }
QString TFormInspector::ListText(int row, int column) const { return ColumnText(ListEntity(row)->FData, column); }

std::vector<TQnEnt*> TFormInspector::SelectedEntities() const {
  QModelIndexList rows = ListView->selectionModel()->selectedRows();
  std::sort(rows.begin(), rows.end(), [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
  std::vector<TQnEnt*> out;
  for (const QModelIndex& i : rows) out.push_back(FModel->Items[size_t(i.row())].Ent);
  return out;
}

void TFormInspector::SelectRows(const std::vector<int>& rows) {
  QItemSelection selection;
  for (int r : rows) selection.select(FModel->index(r, 0), FModel->index(r, kColumns - 1));
  ListView->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
}

QString TFormInspector::StatusText(int panel) const { return StatusPanels[size_t(panel)]->text(); }

void TFormInspector::UpdateStatusBar() {
  StatusPanels[0]->setText(UserFilterOn ? QStringLiteral("\u25BC") : QString());
  StatusPanels[1]->setText(UserFilterOn ? ResourceText(QStringLiteral("Filtro attivo")) : QString());
  if (TreeView->isVisible()) StatusPanels[1]->setFixedWidth(std::max(0, TreeView->width() - StatusPanels[0]->width()));
  const int selected = int(ListView->selectionModel()->selectedRows().size());
  StatusBarAlert = selected == 0 && FModel->rowCount() >= kInspectorLimit;
  StatusPanels[2]->setText(StatusBarAlert ? QStringLiteral("\u26A0") : QString());
  StatusPanels[3]->setText(StatusBarAlert ? ResourceText(QStringLiteral("Gli elementi eccedono la capacità della lista. "
                                                                        "Alcuni elementi potrebbero non essere visualizzati."))
                                          : ResourceText(QStringLiteral("Selezionati: %1")).arg(selected));
}

void TFormInspector::UpdateActions() {
  const std::vector<TQnEnt*> selected = SelectedEntities();
  ActionModifica->setEnabled(!selected.empty());
  ActionGridDDatte->setEnabled(!selected.empty());
  ActionFindInDwg->setEnabled(selected.size() == 1);
  ActionCreateLink->setEnabled(selected.size() == 1);
  const bool isReturn = !selected.empty() && Is(selected.front()->FData.ARE_SIM, u"S") && Is(selected.front()->FData.TIP_BLO, u"R");
  ActionInsertLinks->setEnabled(isReturn);
}

void TFormInspector::HideIfNeed() {
  if (SparizioneInspOK) RollUp();
}

void TFormInspector::ShowIfNeed() {
  if (MiniButton()) ClearMiniButton();
  show();
}

void TFormInspector::Localize(const QString& disegno, const QString& dxfHandle, bool withCommand) {
  LocateInCad(disegno, dxfHandle, withCommand);
}

void TFormInspector::LocateSelected() {
  const std::vector<TQnEnt*> selected = SelectedEntities();
  if (selected.size() != 1) return;
  HideIfNeed();
  const REntData& d = selected.front()->FData;
  Localize(FieldText(d.DWG_NOM), FieldText(d.IDE_RIF), true);
}

void TFormInspector::SendEdit(const QString& operation) {
  const std::vector<TQnEnt*> selected = SelectedEntities();
  if (selected.empty()) return;
  auto ini = NewDragIni(QString(), 0, TIniClass::InMemory);
  if (!ini) return;
  ini->WriteString(QStringLiteral("General"), QStringLiteral("Operation"), operation);
  int n = 0;
  for (TQnEnt* ent : selected) WriteEntityRef(*ini, FieldText(ent->FData.DWG_NOM), FieldText(ent->FData.IDE_RIF), n++);
  FlushAndFreeIni(ini);
  SendCadCommand(QStringLiteral("_NCV14"), LinkbaseCadWindow(), true);
}

void TFormInspector::InsertLinks() {
  QStringList entries;
  for (TQnEnt* ent : SelectedEntities()) {
    const REntData& d = ent->FData;
    if (!Is(d.ARE_SIM, u"S") || !Is(d.TIP_BLO, u"R")) continue;
    entries << FieldText(d.SIG_RIF) + kKeySep + GetDesRif(d) + kKeySep;
  }
  if (entries.isEmpty()) return;
  TWDefaultReturnRefs().Items = entries;
  TWDefaultReturnRefs().ForceDefaults = true;
  HideIfNeed();
  SendCadCommand(QStringLiteral("_RINFILO"), LinkbaseCadWindow(), true);
}

void TFormInspector::CreateLink() {
  const std::vector<TQnEnt*> selected = SelectedEntities();
  if (selected.size() != 1) return;
  auto ini = NewDragIni(QStringLiteral("CreateLink"), 0, TIniClass::InMemory);
  if (!ini) return;
  ini->WriteString(QStringLiteral("General"), QStringLiteral("CidRif"), OneLine(FieldText(selected.front()->FData.CID_RIF)));
  FlushAndFreeIni(ini);
  SendCadCommand(QStringLiteral("_DRAGCMD"), LinkbaseCadWindow(), true);
}

TFormInspector* InspectorForm() { return InspectorSlot(); }

void ShowInspector(win::HWND ownerWindow, TLinkbase* dbc) {
  if (!dbc || !TLinkbase::IsLive(dbc)) return;
  InstallRootDir();
  InitRuntime(ownerWindow);
  if (ownerWindow) SetLinkbaseCadWindow(ownerWindow);
  if (!InspectorSlot()) InspectorSlot() = NewForm<TFormInspector>(nullptr);
  TFormInspector* form = InspectorSlot();
  if (form->SetDialog(dbc)) {
    form->ShowIfNeed();
    form->show();
  } else {
    delete form;
  }
}

}  // namespace qn
