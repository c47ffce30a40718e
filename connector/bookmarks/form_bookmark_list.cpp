// The bookmark list window.
#include "connector/bookmarks/form_bookmark_list.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSplitter>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

#include "common/cad/drag_ini.h"
#include "common/forms/control_routines.h"
#include "common/forms/form_placement.h"
#include "common/forms/modal_script.h"
#include "common/messages/app_message_box.h"
#include "common/messages/resource_text.h"
#include "common/settings/ini_routines.h"
#include "common/settings/registry_routines.h"
#include "common/settings/user_values.h"
#include "common/text/format_settings.h"
#include "common/text/text_routines.h"
#include "connector/bookmarks/bookmark_records.h"
#include "connector/bookmarks/check_tree_view.h"
#include "connector/bookmarks/form_bookmark_edit.h"
#include "connector/bookmarks/form_pdf_annots.h"
#include "connector/cloud_storage.h"
#include "connector/ent_record.h"
#include "connector/linkbase_core.h"
#include "connector/sheets.h"
#include "connector/ui/list_view_text.h"
#include "connector/ui/shared_locate.h"

namespace qn {

namespace {

constexpr int kColumns = 9;
constexpr int kDateColumn = 8;
const char* const kColumnCaptions[kColumns] = {"Foglio",       "Stato",     "Segnalibro", "Priorità", "Responsabile",
                                               "Categoria",    "Disegno",   "Data",       "Livello"};
const int kColumnWidths[kColumns] = {100, 100, 200, 50, 200, 200, 100, 100, 50};
// The image of a column header (item data of the header), as the window's image list has it.
constexpr int kHeaderImageRole = Qt::UserRole + 1;
constexpr int kImageAscending = 8, kImageDescending = 7;
// Tree nodes: a group carries its kind, a value node the value.
constexpr int kKindRole = Qt::UserRole + 2;
constexpr int kEntityRole = Qt::UserRole + 3;

QPointer<TFormBookmarkList>& ListSlot() {
  static QPointer<TFormBookmarkList> slot;
  return slot;
}

QString NotDefined() { return ResourceText("<non definito>"); }

// Pictures of the window's image list: its order is fixed, the pictures are the style's.
QIcon ImageOf(const QWidget* w, int index) {
  static const std::map<int, QStyle::StandardPixmap> pictures = {
      {0, QStyle::SP_FileIcon},          {1, QStyle::SP_FileDialogDetailedView}, {3, QStyle::SP_TrashIcon},
      {5, QStyle::SP_FileDialogContentsView}, {kImageDescending, QStyle::SP_ArrowDown},
      {kImageAscending, QStyle::SP_ArrowUp},  {9, QStyle::SP_DialogSaveButton}, {10, QStyle::SP_ArrowLeft},
      {11, QStyle::SP_DialogDiscardButton},   {12, QStyle::SP_DialogApplyButton}, {13, QStyle::SP_DialogOpenButton},
      {14, QStyle::SP_DriveNetIcon},     {2, QStyle::SP_DirIcon},  {4, QStyle::SP_FileDialogListView}};
  const auto at = pictures.find(index);
  return at == pictures.end() ? QIcon() : w->style()->standardIcon(at->second);
}

QString PriorityText(const REntData& e) { return QString::number(BookmarkNumber(FieldText(e.SIG_APP))); }

QString DateText(const REntData& e) {
  QDateTime date;
  if (!ParseBookmarkDate(FieldText(e.COE_UTI), date)) return QString();
  const QDateTime local(date.date(), date.time());
  return FormatShortDate(DateTimeToTDateTime(local), FormatSettings()) + u' ' +
         FormatLongTime(local.time(), FormatSettings());
}

// The tree groups: kind 1-6 with caption and image.
struct TGroup {
  int Kind;
  const char* Caption;
  int Image;
};
const TGroup kGroups[] = {{1, "Stato", 11},        {2, "Priorità", 10}, {3, "Responsabile", 9},
                          {4, "Categoria", 4},     {5, "Disegno", 2},   {6, "Livello di annotazione", 12}};

// A bookmark's value in a tree group: the value, the text the tree shows for it (which a
// filter of the group holds) and its rank in the group's order; not Listed for a value the
// group leaves out.
struct TGroupValue {
  QString Value, Shown;
  qint64 Rank = 0;
  bool Listed = true;
};

TGroupValue GroupValue(int kind, const REntData& e) {
  TGroupValue v;
  switch (kind) {
    case 1: {
      const int code = BookmarkNumber(FieldText(e.SIG_MOR));
      static const int order[] = {0, 2, 4, 1, 3};  // 0, 3, 1, 4, 2; other codes rank with 0
      v.Value = QString::number(code);
      v.Shown = BookmarkStateName(code).isEmpty() ? v.Value : BookmarkStateName(code);
      v.Rank = code >= 0 && code < 5 ? order[code] : 0;
      break;
    }
    case 2:
      v.Rank = BookmarkNumber(FieldText(e.SIG_APP));
      v.Value = v.Shown = QString::number(v.Rank);
      break;
    case 3:
    case 4:
      v.Value = kind == 3 ? GetDe2Rif(e) : FieldText(e.FUN_RIF);
      v.Shown = v.Value.isEmpty() ? NotDefined() : v.Value;
      break;
    case 5:
      v.Value = v.Shown = FieldText(e.DWG_NOM);
      v.Listed = !v.Value.isEmpty();
      break;
    default:
      v.Listed = !FieldText(e.NOT_MOR).isEmpty();
      v.Rank = -qint64(BookmarkNumber(FieldText(e.NOT_MOR)));  // descending
      v.Value = v.Shown = QString::number(-v.Rank);
      break;
  }
  return v;
}

}  // namespace

TFormBookmarkList* BookmarkListForm() { return ListSlot().data(); }

TFormBookmarkList::TFormBookmarkList(QWidget* owner) : TRollForm(owner) {
  setObjectName(QStringLiteral("FormBookmarkList"));
  setWindowTitle(ResourceText("Segnalibri"));
  setAttribute(Qt::WA_DeleteOnClose);
  SetBorderStyle(bsSizeToolWin);
  setModal(false);
  resize(ScaleValue(760), ScaleValue(420));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  ToolBar1 = new QToolBar(this);
  ToolBar1->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  layout->addWidget(ToolBar1);
  Splitter1 = new QSplitter(this);
  TreeView = new TQnCheckTreeView(Splitter1);
  TreeView->setObjectName(QStringLiteral("TreeView"));
  TreeView->SetWithCheck(true);
  TreeView->setEditTriggers(QAbstractItemView::NoEditTriggers);
  auto* right = new QSplitter(Qt::Vertical, Splitter1);
  ListView = new QTreeWidget(right);
  ListView->setObjectName(QStringLiteral("ListView"));
  ListView->setRootIsDecorated(false);
  ListView->setUniformRowHeights(true);
  ListView->setSelectionMode(QAbstractItemView::ExtendedSelection);
  ListView->setSelectionBehavior(QAbstractItemView::SelectRows);
  ListView->setEditTriggers(QAbstractItemView::NoEditTriggers);
  ListView->setContextMenuPolicy(Qt::CustomContextMenu);
  ListView->header()->setSectionsClickable(true);
  ListView->header()->setSectionsMovable(false);
  MemoDesc = new QPlainTextEdit(right);
  MemoDesc->setReadOnly(true);
  right->setStretchFactor(0, 1);
  Splitter1->setStretchFactor(1, 1);
  layout->addWidget(Splitter1, 1);

  CreateActions();
  DbcEvents().Add(this);
  SetupColumns();
  RestoreFormPlacement(SettingsKey(), this, 0, 0, false, false);
  const int treeWidth = RegReadInt(SettingsKey(), QStringLiteral("TreeWidth"), ScaleValue(170), true);
  Splitter1->setSizes({treeWidth, std::max(width() - treeWidth, 100)});
  ActionRollUp->setChecked(RegReadBool(SettingsKey(), QStringLiteral("RollUp"), true));
  // An empty entry among others is no number, so its column takes 100 like any other.
  const QString columns = RegReadStr(SettingsKey(), QStringLiteral("Columns"), QString(), true);
  const QStringList widths = columns.isEmpty() ? QStringList() : columns.split(u';');
  for (int k = 0; k < std::min(int(widths.size()), kColumns); ++k) {
    bool ok = false;
    const int w = widths[k].trimmed().toInt(&ok);
    ListView->setColumnWidth(k, ok ? w : 100);
  }
  FSortOrder = RegReadInt(SettingsKey(), QStringLiteral("ListOrder"), 0, true);
  if (std::abs(FSortOrder) > kColumns) FSortOrder = 0;
  IncUsageCounter(QStringLiteral("Bookmarks"));

  TreeView->OnCheck = [this](TQnCheckTreeView*, TCheckTreeNode* node) { TreeViewCheck(node); };
  connect(ListView->header(), &QHeaderView::sectionClicked, this, [this](int column) { ColumnClick(column + 1); });
  connect(ListView, &QTreeWidget::itemSelectionChanged, this, [this] { EnableActions(); });
  // The description is that of the row that became selected; a change that only deselects
  // shows none.
  connect(ListView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          [this](const QItemSelection& selected, const QItemSelection&) {
            if (ListView->signalsBlocked()) return;  // the list is being filled again
            const QModelIndexList indexes = selected.indexes();
            ShowDescription(indexes.isEmpty() ? nullptr
                                              : reinterpret_cast<const TQnEnt*>(
                                                    indexes.last().siblingAtColumn(0).data(kEntityRole).value<quintptr>()));
          });
  connect(ListView, &QTreeWidget::itemDoubleClicked, this, [this] { Locate(); });
  connect(ListView, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { PopupMenu->popup(ListView->viewport()->mapToGlobal(at)); });
}

TFormBookmarkList::~TFormBookmarkList() {
  RegWriteInt(SettingsKey(), QStringLiteral("ListOrder"), FSortOrder);
  QStringList widths;
  for (int k = 0; k < kColumns; ++k) widths << QString::number(ListView->columnWidth(k));
  RegWriteStr(SettingsKey(), QStringLiteral("Columns"), widths.join(u';'));
  RegWriteInt(SettingsKey(), QStringLiteral("TreeWidth"), TreeView->width());
  RegWriteBool(SettingsKey(), QStringLiteral("RollUp"), ActionRollUp->isChecked());
  SaveFormPlacement(SettingsKey(), this);
  FItemsList.clear();
  DbcEvents().Remove(this);
  FreeMergedRecord();
  if (ListSlot() == this) ListSlot() = nullptr;
}

QString TFormBookmarkList::SettingsKey() const { return SuiteRegKey() + QStringLiteral("\\Linkbase\\Bookmark\\Settings"); }

void TFormBookmarkList::CreateActions() {
  auto make = [this](QAction*& action, const char* caption, const char* hint, int image, auto slot) {
    action = new QAction(this);
    SetActionCaption(action, ResourceText(caption), hint ? ResourceText(hint) : QString());
    if (image >= 0) action->setIcon(ImageOf(this, image));
    connect(action, &QAction::triggered, this, slot);
  };
  make(ActionNew, "Aggiungi segnalibro", "Nuovo segnalibro", 0, [] { SendBookmarkCommand(QStringLiteral("_CREABOOKM")); });
  make(ActionModify, "Modifica", "Modifica il segnalibro selezionato", 1, [this] { Modify(); });
  make(ActionDelete, "Elimina", "Elimina il segnalibro selezionato", 3, [this] { Delete(); });
  make(ActionFindInDwg, "Localizza", "Localizza nel disegno", 5, [this] { Locate(); });
  make(ActionRollUp, "Nascondi finestra", "Nascondi finestra in localizzazione segnalibro", -1, [] {});
  ActionRollUp->setCheckable(true);
  make(ActionPdf, "Salva in PDF...", nullptr, 9, [this] { SaveInPdf(); });
  make(ActionImportPDFAnnots, "Importa da &PDF...", "Importa da PDF", 10, [this] { ImportPdfAnnots(QString()); });
  make(ActionClearPDFAnnots, "&Elimina livelli di annotazione", "Elimina livelli di annotazioni", 11,
       [this] { ClearPdfAnnots(); });
  make(ActionPDFAnnotIndexes, "&Attiva livelli di annotazione...", "Attiva livelli di annotazione", 12,
       [this] { ManageAnnotLayers(FDbc); });
  make(ActionCopy, "Copia negli appunti", "Copia negli appunti", 13, [this] { CopyToClipboard(); });
  make(ActionCloudDownload, "&Importa annotazioni da ZE Deder", nullptr, 14, [this] { CloudImport(); });

  PopupMenuPDF = new QMenu(this);
  PopupMenuPDF->addActions({ActionCloudDownload, ActionPDFAnnotIndexes, ActionClearPDFAnnots});
  ActionImportPDFAnnots->setMenu(PopupMenuPDF);
  ToolBar1->addActions({ActionNew, ActionModify, ActionDelete});
  ToolBar1->addSeparator();
  ToolBar1->addAction(ActionFindInDwg);
  ToolBar1->addAction(ActionImportPDFAnnots);
  if (auto* button = qobject_cast<QToolButton*>(ToolBar1->widgetForAction(ActionImportPDFAnnots)))
    button->setPopupMode(QToolButton::MenuButtonPopup);
  PopupMenu = new QMenu(this);
  PopupMenu->addActions({ActionNew, ActionModify, ActionDelete});
  PopupMenu->addSeparator();
  PopupMenu->addActions({ActionFindInDwg, ActionPdf, ActionCopy});
  PopupMenu->addSeparator();
  PopupMenu->addAction(ActionRollUp);
}

void TFormBookmarkList::SetupColumns() {
  ListView->setColumnCount(kColumns);
  QStringList captions;
  for (const char* caption : kColumnCaptions) captions << ResourceText(caption);
  ListView->setHeaderLabels(captions);
  for (int k = 0; k < kColumns; ++k) {
    ListView->setColumnWidth(k, ScaleValue(kColumnWidths[k]));
    ListView->headerItem()->setData(k, kHeaderImageRole, -1);
  }
}

void TFormBookmarkList::LoadFromDbc(TLinkbase* dbc, const QString& drawing, const QString& sheet) {
  if (!dbc) return;
  FDbc = dbc;
  const QString schema = dbc->FileSchemaSch();
  FUseSheetUbiFun = UsesSheetLocationFunctions(schema);
  FCEIEN61082 = UsesCeiEn61082(schema);
  FItemsList.clear();
  ListView->clear();
  for (TQnEnt* ent : LiveBookmarks(dbc)) {
    AddItem(ent);
    if (FieldText(ent->FData.FOG_RIF) == sheet && FieldText(ent->FData.DWG_NOM) == drawing)
      FItemsList.back()->Item->setSelected(true);
  }
  Sort(FSortOrder);
  FillList();
  EnableActions();
  LoadTreeView();
}

void TFormBookmarkList::AddItem(TQnEnt* ent) {
  auto* item = new QTreeWidgetItem(ListView);
  FillItem(item, ent);
  FItemsList.push_back(std::make_unique<TQnItem>(TQnItem{ent, item}));
}

void TFormBookmarkList::FillItem(QTreeWidgetItem* item, TQnEnt* ent) {
  if (!item) return;
  const REntData& e = ent->FData;
  const QString texts[kColumns] = {EntSheetName(ent, FUseSheetUbiFun, FCEIEN61082, true),
                                   BookmarkStateText(FieldText(e.SIG_MOR)),
                                   GetDesRif(e),
                                   PriorityText(e),
                                   GetDe2Rif(e),
                                   FieldText(e.FUN_RIF),
                                   FieldText(e.DWG_NOM),
                                   DateText(e),
                                   FieldText(e.NOT_MOR)};
  for (int k = 0; k < kColumns; ++k) item->setText(k, texts[k]);
  item->setData(0, kEntityRole, QVariant::fromValue(quintptr(ent)));
  ShowDescription(ent);
}

QString TFormBookmarkList::SortKey(const TQnEnt* ent, int column) const {
  const REntData& e = ent->FData;
  switch (column) {
    case 1: return NaturalSortKey(FieldText(e.FOG_RIF));
    case 2: return FieldText(e.SIG_MOR);
    case 3: return GetDesRif(e);
    case 4: return NaturalSortKey(FieldText(e.SIG_APP));
    case 5: return GetDe2Rif(e);
    case 6: return FieldText(e.FUN_RIF);
    case 7: return FieldText(e.DWG_NOM);
    case 9: return NaturalSortKey(FieldText(e.NOT_MOR));
    default: return QString();
  }
}

void TFormBookmarkList::Sort(int index) {
  const int column = std::abs(index);
  for (int k = 0; k < kColumns; ++k) {
    const int image = k + 1 == column ? (index > 0 ? kImageAscending : kImageDescending) : -1;
    ListView->headerItem()->setData(k, kHeaderImageRole, image);
    ListView->headerItem()->setIcon(k, image < 0 ? QIcon() : ImageOf(this, image));
  }
  if (column < 1 || column > kColumns) return;
  // Undated bookmarks go last in both directions.
  auto outOfOrder = [&](const TQnEnt* a, const TQnEnt* b) {
    if (column == kDateColumn) {
      QDateTime da, db;
      const bool hasA = ParseBookmarkDate(FieldText(a->FData.COE_UTI), da);
      if (!ParseBookmarkDate(FieldText(b->FData.COE_UTI), db)) return false;
      return !hasA || (index > 0 ? da > db : da < db);
    }
    const int c = QString::compare(SortKey(a, column), SortKey(b, column), Qt::CaseSensitive);
    return index > 0 ? c > 0 : c < 0;
  };
  // Exchange order: equal keys keep no promise of their places, as the list always had.
  for (size_t i = 0; i + 1 < FItemsList.size(); ++i)
    for (size_t j = i + 1; j < FItemsList.size(); ++j)
      if (outOfOrder(FItemsList[i]->QnEnt, FItemsList[j]->QnEnt)) std::swap(FItemsList[i], FItemsList[j]);
}

void TFormBookmarkList::ColumnClick(int column) {
  if (std::abs(FSortOrder) == column) FSortOrder = -FSortOrder;
  else FSortOrder = FSortOrder < 0 ? -column : column;
  Sort(FSortOrder);
  FillList();
}

bool TFormBookmarkList::FilterMatches(const TQnEnt* ent) const {
  // A filter holds the text its tree node shows, so it is compared with that same text: a
  // state without a name or a level written "03" is found by the node that lists it.
  for (const TGroup& group : kGroups) {
    const QString& filter = *FilterOfKind(group.Kind);
    if (filter.isEmpty()) continue;
    const TGroupValue v = GroupValue(group.Kind, ent->FData);
    if (!v.Listed || v.Shown != filter) return false;
  }
  return true;
}

void TFormBookmarkList::FillList() {
  // The first selected row as the list shows it now: after a load that is connector order,
  // whatever order the items are about to take.
  QString remembered;
  for (int i = 0; i < ListView->topLevelItemCount() && remembered.isEmpty(); ++i)
    if (const QTreeWidgetItem* row = ListView->topLevelItem(i); row->isSelected())
      if (const auto* ent = reinterpret_cast<const TQnEnt*>(row->data(0, kEntityRole).value<quintptr>()))
        remembered = ent->CidKey();
  const QSignalBlocker quiet(ListView);
  ListView->clear();
  for (const auto& item : FItemsList) {
    item->Item = nullptr;
    if (!FilterMatches(item->QnEnt)) continue;
    item->Item = new QTreeWidgetItem(ListView);
    FillItem(item->Item, item->QnEnt);
    if (!remembered.isEmpty() && item->QnEnt->CidKey() == remembered) item->Item->setSelected(true);
  }
  const std::vector<TQnItem*> now = SelectedItems();
  ShowDescription(now.empty() ? nullptr : now.front()->QnEnt);
  EnableActions();
}

void TFormBookmarkList::LoadTreeView() {
  const QSignalBlocker quiet(TreeView);
  const bool wasInternal = InternalUpdate;
  InternalUpdate = true;  // the filters' own check marks are set here
  TreeView->clear();
  for (const TGroup& group : kGroups) {
    // Each value once, with the shown text of its first bookmark.
    std::vector<TGroupValue> values;
    for (const auto& item : FItemsList) {
      TGroupValue v = GroupValue(group.Kind, item->QnEnt->FData);
      if (v.Listed && std::none_of(values.begin(), values.end(), [&](const TGroupValue& o) { return o.Value == v.Value; }))
        values.push_back(std::move(v));
    }
    const bool ranked = group.Kind == 1 || group.Kind == 2 || group.Kind == 6;
    std::stable_sort(values.begin(), values.end(), [&](const TGroupValue& a, const TGroupValue& b) {
      if (ranked && a.Rank != b.Rank) return a.Rank < b.Rank;
      if (ranked) return QString::compare(NaturalSortKey(a.Value), NaturalSortKey(b.Value), Qt::CaseSensitive) < 0;
      return QString::compare(a.Value, b.Value, Qt::CaseSensitive) < 0;
    });
    TCheckTreeNode* node = TreeView->AddNode(nullptr, ResourceText(group.Caption));
    node->setData(0, kKindRole, group.Kind);
    node->setIcon(0, ImageOf(this, group.Image));
    const QString filter = *FilterOfKind(group.Kind);
    for (const TGroupValue& v : values) {
      TCheckTreeNode* child = TreeView->AddNode(node, v.Shown);
      child->setIcon(0, ImageOf(this, group.Image));
      child->SetShowChecked(true);
      child->SetChecked(v.Shown == filter);
    }
    node->setExpanded(true);
  }
  InternalUpdate = wasInternal;
}

const QString* TFormBookmarkList::FilterOfKind(int kind) const {
  switch (kind) {
    case 1: return &FilterStato;
    case 2: return &FilterPriorita;
    case 3: return &FilterResp;
    case 4: return &FilterCat;
    case 5: return &FilterDwg;
    default: return &FilterLivello;
  }
}

void TFormBookmarkList::TreeViewCheck(TCheckTreeNode* node) {
  if (InternalUpdate || !node || !node->parent()) return;
  InternalUpdate = true;
  auto* parent = static_cast<TCheckTreeNode*>(node->parent());
  if (node->Checked())
    for (int i = 0; i < parent->childCount(); ++i)
      if (parent->child(i) != node) parent->ChildNode(i)->SetChecked(false);
  *FilterOfKind(parent->data(0, kKindRole).toInt()) = node->Checked() ? node->text(0) : QString();
  InternalUpdate = false;
  FillList();
}

std::vector<TQnItem*> TFormBookmarkList::SelectedItems() const {
  std::vector<TQnItem*> out;
  for (const auto& item : FItemsList)
    if (item->Item && item->Item->isSelected()) out.push_back(item.get());
  return out;
}

void TFormBookmarkList::EnableActions() {
  const size_t selected = SelectedItems().size();
  ActionModify->setEnabled(selected > 0);
  ActionDelete->setEnabled(selected > 0);
  ActionPdf->setEnabled(selected > 0);
  ActionFindInDwg->setEnabled(selected == 1);
  ActionCopy->setEnabled(ListView->topLevelItemCount() > 0);
}

void TFormBookmarkList::ShowDescription(const TQnEnt* ent) {
  MemoDesc->setPlainText(ent ? OwnedText(ent->FData.FOR_MAZ) : QString());
}

void TFormBookmarkList::FreeMergedRecord() {
  if (!FEntData) return;
  EntClear(*FEntData);
  delete FEntData;
  FEntData = nullptr;
}

void TFormBookmarkList::Modify() {
  const std::vector<TQnItem*> selected = SelectedItems();
  if (selected.empty()) return;
  std::vector<TBookmarkRef> refs;
  for (const TQnItem* item : selected)
    refs.push_back({FieldText(item->QnEnt->FData.DWG_NOM), FieldText(item->QnEnt->FData.IDE_RIF)});
  WriteBookmarkOperation(QStringLiteral("EditBookmark"), refs);
  if (selected.size() < 2) {
    SendBookmarkCommand(QStringLiteral("_NCV14"));
    return;
  }
  FreeMergedRecord();
  FEntData = new REntData{};
  EntCopyNew(*FEntData, selected.front()->QnEnt->FData, selected.front()->QnEnt->FData._pDbc);
  const QString marker = VariousMarker();
  REntData& merged = *FEntData;
  for (size_t i = 1; i < selected.size(); ++i) {
    const REntData& e = selected[i]->QnEnt->FData;
    if (GetDesRif(e) != GetDesRif(merged)) SetField(merged._DES_RIF, marker);
    if (OwnedText(e.FOR_MAZ) != OwnedText(merged.FOR_MAZ)) ReplaceAllocStr(merged.FOR_MAZ, marker);
    if (GetDe2Rif(e) != GetDe2Rif(merged)) SetField(merged._DE2_RIF, marker);
    // Up to the terminator: what a host leaves after it is no difference between bookmarks.
    if (!SameFieldText(e.FUN_RIF, merged.FUN_RIF)) SetField(merged.FUN_RIF, marker);
    if (!SameFieldText(e.SIG_MOR, merged.SIG_MOR)) SetField(merged.SIG_MOR, marker);
    if (!SameFieldText(e.SIG_APP, merged.SIG_APP)) SetField(merged.SIG_APP, marker);
    if (!SameFieldText(e.COE_UTI, merged.COE_UTI)) SetField(merged.COE_UTI, marker);
  }
  if (EditBookmarkRecord(FDbc, FEntData) == 1) SendBookmarkCommand(QStringLiteral("_NCV14"));
}

void TFormBookmarkList::Delete() {
  const std::vector<TQnItem*> selected = SelectedItems();
  if (selected.empty()) return;
  if (AppMessageBox(ResourceText("Eliminare i segnalibri selezionati?"), 292, Handle()) != 6) return;
  std::vector<TBookmarkRef> refs;
  for (const TQnItem* item : selected)
    refs.push_back({FieldText(item->QnEnt->FData.DWG_NOM), FieldText(item->QnEnt->FData.IDE_RIF)});
  WriteBookmarkOperation(QStringLiteral("DeleteBookmark"), refs);
  SendBookmarkCommand(QStringLiteral("_NCV14"));
}

void TFormBookmarkList::Locate() {
  const std::vector<TQnItem*> selected = SelectedItems();
  if (selected.empty() || !selected.front()->QnEnt) return;
  HideIfNeed();
  const REntData& e = selected.front()->QnEnt->FData;
  DragLocalize(FieldText(e.DWG_NOM), QString(), FieldText(e.FOG_RIF));
  SendBookmarkCommand(QStringLiteral("_FINDHANDLE"));
}

void TFormBookmarkList::SaveInPdf() {
  const std::vector<TQnItem*> selected = SelectedItems();
  if (selected.empty()) return;
  std::vector<std::pair<QString, QString>> sheets;
  for (const TQnItem* item : selected)
    sheets.emplace_back(EntSheetName(item->QnEnt, FUseSheetUbiFun, FCEIEN61082, true),
                        FieldText(item->QnEnt->FData.DWG_NOM));
  WritePdfPrintSheets(sheets);
  SendBookmarkCommand(QStringLiteral("_DRAGAPP"));
}

void TFormBookmarkList::CopyToClipboard() { CopyListViewToClipboard(ResourceText("Segnalibri"), ListView, QString()); }

void TFormBookmarkList::CloudImport() {
  QString fileName;
  bool chosen = false;
  CallCloudStorage(LinkbaseCadWindow(), 3, fileName, ResourceText("File PDF") + QStringLiteral(" (*.pdf)|*.pdf"), chosen);
  if (chosen) ImportPdfAnnots(fileName);
}

void TFormBookmarkList::ClearPdfAnnots() {
  if (AppMessageBox(ResourceText("Eliminare tutte le annotazioni importate?"), 36, Handle()) != 6) return;
  WriteClearPdfAnnots();
  SendBookmarkCommand(QStringLiteral("_DRAGCMD"));
}

void TFormBookmarkList::ImportPdfAnnots(const QString& fileName) {
  std::unique_ptr<TFormBookmarkPdfAnnots> form(NewForm<TFormBookmarkPdfAnnots>());
  form->SetupImport(FDbc ? FDbc->FileSchemaSch() : QString(), fileName, AnnotLayerIndexArray(FDbc));
  if (qn::ExecModal(*form) != QDialog::Accepted) return;
  form->WriteImportHandOff();
  form.reset();
  SendBookmarkCommand(QStringLiteral("_DRAGCMD"));
}

void TFormBookmarkList::HideIfNeed() {
  if (ActionRollUp->isChecked()) RollUp();
}

void TFormBookmarkList::ShowIfNeed() {
  if (MiniButton()) ClearMiniButton();
  show();
}

void TFormBookmarkList::DbcUpdateEnt(TLinkbase* dbc, TQnEnt* ent, int) {
  if (dbc != FDbc) {
    LoadFromDbc(dbc, QString(), QString());
    return;
  }
  if (!ent || !ent->IsBookmark()) return;
  const QString key = ent->CidKey();
  const auto at = std::find_if(FItemsList.begin(), FItemsList.end(),
                               [&](const auto& item) { return item->QnEnt->CidKey() == key; });
  if (at != FItemsList.end()) {
    if (ent->IsErased()) {
      delete (*at)->Item;
      FItemsList.erase(at);
    } else {
      (*at)->QnEnt = ent;
      FillItem((*at)->Item, ent);
    }
  } else if (!ent->IsErased()) {
    AddItem(ent);
  }
  Sort(FSortOrder);
  FillList();
  LoadTreeView();
}

void TFormBookmarkList::DbcDestroy(TLinkbase* dbc) {
  if (dbc != FDbc) return;
  FDbc = nullptr;
  FItemsList.clear();
  ListView->clear();
  // The window goes when the event loop next runs: a list asked for before that is a new one.
  if (ListSlot() == this) ListSlot() = nullptr;
  close();
}

void ShowBookmarkList(TLinkbase* dbc, const QString& drawing, const QString& sheet) {
  if (!ListSlot()) ListSlot() = NewForm<TFormBookmarkList>(nullptr);
  TFormBookmarkList* form = ListSlot();
  form->LoadFromDbc(dbc, drawing, sheet);
  form->ShowIfNeed();
}

}  // namespace qn
