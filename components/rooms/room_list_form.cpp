// The room list window.
#include "components/rooms/room_list_form.h"

#include "common/cad/cad_command.h"
#include "common/forms/control_routines.h"
#include "common/forms/form_placement.h"
#include "common/forms/modal_script.h"
#include "common/forms/owner_window.h"
#include "common/messages/app_message_box.h"
#include "common/messages/resource_text.h"
#include "common/modules/module_loader.h"
#include "common/settings/user_values.h"
#include "common/text/text_routines.h"
#include "components/common/general_routines.h"
#include "components/common/sync_thread.h"
#include "components/rooms/equipment_check.h"
#include "components/rooms/location_chain.h"
#include "components/rooms/room_actions.h"
#include "components/rooms/room_dialogs.h"
#include "common/forms/image_lists.h"
#include "components/rooms/room_images.h"
#include "components/rooms/room_types.h"
#include "components/rooms/std_engine.h"
#include "controls/qn_list_view.h"
#include "platform/win/window_parenting.h"

#include <QAction>
#include <QCloseEvent>
#include <QHeaderView>
#include <QMenu>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>

namespace qn::partkit {

namespace {

// The price list's entry: (host window, the room's name, level, room type, dimension).
using TAssiemiShowModal = void (*)(partkit_hwnd host, const qn_attr_char* name, int32_t level, int32_t roomType,
                                   double dimension);
constexpr int kPositionChars = 16;
constexpr int kImageRoom = 5;
constexpr int kImageAscending = 6;
constexpr int kImageDescending = 7;

}  // namespace

QString NextFreePosition(const QStringList& positions) {
  if (positions.isEmpty()) return QStringLiteral("1");
  QString greatest = positions.first();
  for (const QString& position : positions)
    if (NaturalSortKey(position) > NaturalSortKey(greatest)) greatest = position;
  qsizetype digits = greatest.size();
  while (digits > 0 && greatest[digits - 1].isDigit() && greatest[digits - 1].unicode() < 128) --digits;
  const QString run = greatest.mid(digits);
  // A run too long for a number counts from its last digits, as far as they fit.
  const qulonglong value = run.isEmpty() ? 0 : run.right(18).toULongLong();
  return (greatest.left(digits) + QString::number(value + 1)).left(kPositionChars);
}

QString TFormLocation::RegKey() { return QStringLiteral("Software\\Norvane\\R12.2\\Partkit\\Location"); }

TFormLocation::TFormLocation(TPropEditorCallback propertyCallback, QWidget* owner)
    : TQnDlgStdForm(owner, !propertyCallback), FIsProperty(propertyCallback != nullptr), FPropertyCallback(propertyCallback) {
  setWindowTitle(ResourceText("Gestione locali"));
  setModal(false);
  const auto action = [this](const char* caption, auto slot) {
    QAction* a = NewRoomAction(ResourceText(caption), this);
    connect(a, &QAction::triggered, this, slot);
    return a;
  };
  ActionNew = action("&Nuovo...", [this] { NewRoom(kLocCmdAdd, nullptr); });
  ActionModify = action("&Modifica...", [this] { Modify(); });
  ActionDuplicate = action("&Duplica...", [this] {
    const auto records = SelectedRecords();
    if (records.size() == 1) NewRoom(kLocCmdAdd, records.front());
  });
  ActionDelete = action("&Cancella", [this] { Delete(); });
  ActionUpdate = action("&Duzidura tutti i simboli", [this] {
    ReloadFromPane();
    DoCommand(kLocCmdUpdateAll, false, nullptr);
  });
  ActionSelect = action("&Seleziona da disegno...", [this] { DoCommand(kLocCmdSelect, false, nullptr); });
  ActionFind = action("&Localizza", [this] {
    const auto records = SelectedRecords();
    if (records.size() == 1) DoCommand(kLocActionLocate, true, records.front());
  });
  ActionUpdateSelected = action("Duzidura i &locali selezionati", [this] {
    FlagSelection();
    DoCommand(kLocCmdUpdateSelected, false, nullptr);
  });
  ActionUpdateBlocks = action("Duzidura i &simboli selezionati", [this] { DoCommand(kLocCmdUpdateBlocks, false, nullptr); });
  ActionMark = action("Inserisci i &marcatori dei locali...", [this] {
    FlagSelection();
    DoCommand(kLocActionInsertMarkers, true, nullptr);
  });
  ActionTable = action("Inserisci la &tabella locali...", [this] { DoCommand(kLocActionInsertRoomTable, true, nullptr); });
  ActionLumetra = action("Inserisci &corpi illuminanti...", [this] {
    const auto records = SelectedRecords();
    if (records.size() == 1) DoCommand(kLocCmdLuminaires, false, records.front());
  });
  ActionSet = action("Associa un nuovo locale ad una polilinea...", [this] { NewRoom(kLocCmdSetPolyline, nullptr); });
  ActionUpdateList = action("&Duzidura la lista locali", [this] { DoCommand(kLocCmdRefresh, false, nullptr); });
  ActionOptions = action("&Opzioni...", [this] {
    std::unique_ptr<TFormLocationOption> options(NewForm<TFormLocationOption>(this));
    qn::ExecModal(*options);
  });
  ActionSelectAll = action("&Seleziona tutto", [this] { ListView->selectAll(); });
  ActionCEI648 = action("&Verifica dei locali secondo CEI 64-8", [this] {
    SendCadCommand(QStringLiteral("_DOTCEI648"), HandleDll(), true);
    if (!FIsProperty) close();
  });
  ActionListinoCEI648 = action("&Listino dotazioni secondo CEI 64-8", [this] { Listino(); });
  ActionClose = action("&Chiudi", [this] { close(); });

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  ToolBar = new QToolBar(this);
  ToolBar->addActions({ActionNew, ActionModify, ActionDuplicate, ActionDelete});
  ToolBar->addSeparator();
  ToolBar->addActions({ActionFind, ActionMark, ActionLumetra, ActionUpdateSelected});
  ToolBar->addSeparator();
  ToolBar->addActions({ActionCEI648, ActionListinoCEI648});
  ToolBar->addSeparator();
  ToolBar->addActions({ActionSelect, ActionSet, ActionUpdate});
  ToolBar->addSeparator();
  ToolBar->addActions({ActionTable, ActionOptions});
  QAction* closeSeparator = ToolBar->addSeparator();
  ToolBar->addAction(ActionClose);
  layout->addWidget(ToolBar);

  ListView = new TQnListView(this);
  ListView->SetSmallImages(NewRoomListImages(this));
  const char* captions[] = {"Posizione", "Locale", "Descrizione", "Tipo"};
  const int widths[] = {60, 80, 180, 120};
  for (int i = 0; i < 4; ++i) ListView->AddColumn(ResourceText(captions[i]), ScaleToScreenDpi(widths[i]));
  ListView->SetSortType(qn::stText);
  ListView->OnCompare = [this](TQnListView*, TListItem* a, TListItem* b, int, int& compare) { compare = CompareRows(a, b); };
  ListView->OnSelectItem = [this](TQnListView*, TListItem*, bool) { UpdateActions(); };
  ListView->OnDblClick = [this](TQnListView*) {
    if (ListView->SelCount() > 0) Modify();
  };
  ListView->header()->setSectionsClickable(true);
  ListView->header()->setSortIndicatorShown(true);
  connect(ListView->header(), &QHeaderView::sectionClicked, this, [this](int column) { ColumnClick(column); });
  layout->addWidget(ListView, 1);

  PopupMenu = new QMenu(this);
  PopupMenu->addActions({ActionNew, ActionModify, ActionDuplicate, ActionDelete});
  PopupMenu->addSeparator();
  PopupMenu->addActions({ActionSelectAll, ActionFind});
  PopupMenu->addSeparator();
  PopupMenu->addActions({ActionMark, ActionLumetra, ActionUpdateSelected, ActionSet});
  PopupMenu->addSeparator();
  PopupMenu->addActions({ActionCEI648, ActionListinoCEI648});
  PopupMenu->addSeparator();
  PopupMenu->addActions({ActionUpdateBlocks, ActionUpdateList, ActionOptions});
  ListView->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(ListView, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { PopupMenu->popup(ListView->viewport()->mapToGlobal(at)); });

  if (FIsProperty) {
    for (QAction* hidden : {ActionClose, closeSeparator, ActionSelect, ActionFind, ActionSet}) hidden->setVisible(false);
  } else {
    SetFormBounds(this, RegReadBounds(RegKey(), -1, -1, ScaleValue(520), ScaleValue(360)));
    if (FormBounds(this).left() < 0) ForceMonitorCenter();
    KeepOnDesktop(this);
  }
  // The window the host holds answers the form's messages (the pane's refresh).
  win::SetWindowProc(Handle(), [this](win::HWND, win::UINT msg, win::WPARAM w, win::LPARAM l) { return Perform(msg, w, l); });
  PushParentWindow(this);
  UpdateActions();
}

TFormLocation::~TFormLocation() {
  win::SetWindowProc(Handle(), {});
  ListView->OnSelectItem = nullptr;
  if (!FIsProperty) {
    const auto records = SelectedRecords();
    RegWriteLastStr(QStringLiteral("Plant"), QStringLiteral("LastLocation"),
                    records.empty() ? QString() : LocationText(records.front()->Id));
    RegWriteBounds(RegKey(), FormBounds(this));
  }
  FreeLocationChain(FLocChainAddr);
  PopParentWindow(this);
}

void TFormLocation::closeEvent(QCloseEvent* event) {
  if (FCallBack) {
    PQnLocationData none = nullptr;
    FCallBack(kLocCmdListClosed, FLocManager, nullptr, &none);
  }
  QDialog::closeEvent(event);
}

void TFormLocation::WndProc(TMessage& message) {
  TQnDlgStdForm::WndProc(message);
  if (message.Msg == win::WM_USER + 1) PropertiesUpdate();
}

bool TFormLocation::Init(void* manager, TLocationCallBack callback, PQnLocationData* chainAddr) {
  if (!callback || !chainAddr) return false;
  FLocManager = manager;
  FCallBack = callback;
  PQnLocationData copy = CopyLocationChain(*chainAddr);
  FreeLocationChain(FLocChainAddr);
  FLocChainAddr = copy;

  FSchemaFileName.clear();
  if (PQnLocationData record = NewLocationRecord()) {
    PQnLocationData none = nullptr;
    if (callback(kLocCmdProjectFile, manager, record, &none) != 0) FSchemaFileName = LocationText(record->Name);
    FreeLocationChain(record);
  }
  const TPlantStandard settings = ReadPlantStandard(FSchemaFileName);
  FStandard = settings.Standard;
  FLevelCEI648 = settings.LevelCEI648;
  FillList(FIsProperty ? QString() : RegReadLastStr(QStringLiteral("Plant"), QStringLiteral("LastLocation"), QString()));
  UpdateActions();
  return true;
}

void TFormLocation::SetRoomManager(void* manager, TLocationCallBack callback) {
  FLocManager = manager;
  FCallBack = callback;
}

void TFormLocation::PropertiesUpdate() {
  if (!FPropertyCallback) return;
  auto chain = reinterpret_cast<PQnLocationData>(
      FPropertyCallback(kPropRoomChain, reinterpret_cast<TAttr**>(FLocManager), 1));
  Init(FLocManager, FCallBack, &chain);
}

void TFormLocation::ReloadFromPane() {
  if (!FIsProperty || !FPropertyCallback) return;
  auto chain = reinterpret_cast<PQnLocationData>(
      FPropertyCallback(kPropRoomChain, reinterpret_cast<TAttr**>(FLocManager), 0));
  Init(FLocManager, FCallBack, &chain);
}

PQnLocationData TFormLocation::RecordOf(const TListItem* item) const {
  return item ? static_cast<PQnLocationData>(item->Data()) : nullptr;
}

void TFormLocation::FillRow(TListItem* item, PQnLocationData record) {
  item->SetData(record);
  item->SetImageIndex(kImageRoom);
  item->SetCaption(LocationText(record->Id));
  item->SetSubItem(0, LocationText(record->Name));
  item->SetSubItem(1, LocationText(record->Description));
  item->SetSubItem(2, RoomTypeDescription(record->RoomType));
}

void TFormLocation::FillList(const QString& select) {
  ListView->BeginUpdate();
  ListView->ClearItems();
  FPosList.clear();
  for (PQnLocationData record = FLocChainAddr; record; record = record->Next) {
    TListItem* item = ListView->AddItem();
    FillRow(item, record);
    FPosList << LocationText(record->Id);
    if (!select.isEmpty() && LocationText(record->Id) == select) item->SetSelected(true);
  }
  ListView->EndUpdate();
  SortList();
  if (TListItem* selected = ListView->Selected())
    selected->MakeVisible(false);
  else if (ListView->Count() > 0)
    ListView->Item(0)->SetSelected(true);
}

std::vector<PQnLocationData> TFormLocation::SelectedRecords() const {
  std::vector<PQnLocationData> records;
  for (int i = 0; i < ListView->Count(); ++i)
    if (ListView->Item(i)->Selected()) records.push_back(RecordOf(ListView->Item(i)));
  return records;
}

// Every record of the chain is told whether its row is selected, those without a row too
// (the blank one of a new room whose creation failed): they are not.
void TFormLocation::FlagSelection() {
  for (PQnLocationData record = FLocChainAddr; record; record = record->Next) record->Selected = 0;
  for (int i = 0; i < ListView->Count(); ++i)
    if (ListView->Item(i)->Selected()) RecordOf(ListView->Item(i))->Selected = 1;
}

void TFormLocation::UpdateActions() {
  const int selected = ListView->SelCount();
  for (QAction* a : {ActionModify, ActionDelete, ActionUpdateSelected, ActionMark}) a->setEnabled(selected > 0);
  for (QAction* a : {ActionDuplicate, ActionFind, ActionLumetra, ActionListinoCEI648}) a->setEnabled(selected == 1);
  ActionTable->setEnabled(ListView->Count() > 0);
}

// Rows of the copy's records by position; rows without a record go.
void TFormLocation::Merge(PQnLocationData chain) {
  PQnLocationData copy = CopyLocationChain(chain);
  FPosList.clear();
  ListView->BeginUpdate();
  for (int i = ListView->Count() - 1; i >= 0; --i) {
    TListItem* item = ListView->Item(i);
    const QString id = item->Caption();
    PQnLocationData match = nullptr;
    for (PQnLocationData record = copy; record && !match; record = record->Next)
      if (LocationText(record->Id) == id) match = record;
    if (!match) {
      ListView->DeleteItem(i);
      continue;
    }
    item->SetSelected(false);
    FillRow(item, match);
    FPosList << id;
  }
  ListView->EndUpdate();
  FreeLocationChain(FLocChainAddr);
  FLocChainAddr = copy;
  SortList();
  UpdateActions();
}

bool TFormLocation::DoCommand(int32_t command, bool viaHandOff, PQnLocationData record) {
  if (viaHandOff) {
    SendLocationAction(command, FLocManager, record, command == kLocActionInsertMarkers ? FLocChainAddr : nullptr);
    return true;
  }
  if (!FCallBack) return false;
  if (command == kLocCmdNew || command == kLocCmdModify || command == kLocCmdDelete) {
    PQnLocationData chain = FLocChainAddr;
    const bool done = FCallBack(command, FLocManager, record, &chain) != 0;
    Merge(chain);
    return done;
  }
  if (command == kLocCmdRefresh) {
    PQnLocationData chain = FLocChainAddr;
    const bool done = FCallBack(command, FLocManager, record, &chain) != 0;
    Init(FLocManager, FCallBack, &chain);
    return done;
  }
  // Interactive: the user works in the drawing meanwhile, the list out of the way.
  FCommand = command;
  FData = record;
  if (!FIsProperty) hide();
  FocusHostWindow();
  RunSynchronized(
      this,
      [this] {
        FCBNewChain = FLocChainAddr;
        FCBResult = FCallBack(FCommand, FLocManager, FData, &FCBNewChain) != 0;
      },
      [this] { FinishCommand(); });
  return true;
}

void TFormLocation::FinishCommand() {
  if (!FIsProperty) show();
  Merge(FCBNewChain);
  FCBNewChain = nullptr;
  if (FCBResult && (FCommand == kLocCmdAdd || FCommand == kLocCmdSetPolyline) && FLocChainAddr) {
    ListView->ClearSelection();
    TListItem* item = ListView->AddItem();
    FillRow(item, FLocChainAddr);
    SortList();
    item->SetSelected(true);
    item->MakeVisible(false);
    FPosList << LocationText(FLocChainAddr->Id);
  } else if (FCBResult && FCommand == kLocCmdSelect) {
    ListView->ClearSelection();
    for (int i = 0; i < ListView->Count(); ++i)
      if (RecordOf(ListView->Item(i))->Selected != 0) ListView->Item(i)->SetSelected(true);
  }
  FData = nullptr;
  UpdateActions();
  FocusHostWindow();
}

void TFormLocation::NewRoom(int32_t command, const TQnLocationData* model) {
  std::unique_ptr<TFormLocationEdit> dialog(NewForm<TFormLocationEdit>(&FPosList, FStandard, this));
  // The model lives in the chain that a reload replaces: the dialog takes it first.
  if (model) dialog->LoadEditDialog({model});
  ReloadFromPane();
  dialog->PosizioneModifica.clear();
  dialog->EditId->setText(NextFreePosition(FPosList));
  dialog->EditId->setEnabled(true);
  if (qn::ExecModal(*dialog) != QDialog::Accepted) return;
  if (!DoCommand(kLocCmdNew, false, nullptr) || !FLocChainAddr) return;
  dialog->StoreEditDialog(*FLocChainAddr);
  DoCommand(command, false, FLocChainAddr);
}

void TFormLocation::Modify() {
  const auto records = SelectedRecords();
  if (records.empty()) return;
  std::unique_ptr<TFormLocationEdit> dialog(NewForm<TFormLocationEdit>(&FPosList, FStandard, this));
  dialog->LoadEditDialog({records.begin(), records.end()});
  if (qn::ExecModal(*dialog) == QDialog::Accepted) {
    FlagSelection();
    for (PQnLocationData record = FLocChainAddr; record; record = record->Next)
      if (record->Selected) dialog->StoreEditDialog(*record);
  }
  // The host is told even after a cancel: it may have changed rooms meanwhile.
  DoCommand(kLocCmdModify, false, nullptr);
}

void TFormLocation::Delete() {
  if (ListView->SelCount() == 0) return;
  if (AppMessageBox(ResourceText("Cancellare i locali selezionati?"), win::MB_YESNO | win::MB_ICONQUESTION, Handle()) !=
      win::IDYES)
    return;
  for (PQnLocationData record = FLocChainAddr; record; record = record->Next) record->Selected = 0;
  ListView->BeginUpdate();
  for (int i = ListView->Count() - 1; i >= 0; --i) {
    if (!ListView->Item(i)->Selected()) continue;
    PQnLocationData record = RecordOf(ListView->Item(i));
    record->Selected = 1;
    FPosList.removeOne(LocationText(record->Id));
    ListView->DeleteItem(i);
  }
  ListView->EndUpdate();
  DoCommand(kLocCmdDelete, false, nullptr);
}

void TFormLocation::Listino() {
  const auto records = SelectedRecords();
  if (records.size() != 1 || !FCallBack) return;
  QString project;
  if (PQnLocationData record = NewLocationRecord()) {
    PQnLocationData none = nullptr;
    if (FCallBack(kLocCmdProjectFile, FLocManager, record, &none) != 0) project = LocationText(record->Name);
    FreeLocationChain(record);
  }
  const TPlantStandard settings = ReadPlantStandard(project);
  const int32_t level = settings.Found ? settings.LevelCEI648 : 0;
  auto showModal = GetLibProc<TAssiemiShowModal>(QStringLiteral("Pricebook122.dll"), "AssiemiShowModal");
  if (!showModal) return;
  PQnLocationData room = records.front();
  TStdRoom measured(nullptr, nullptr);
  measured.Data = room;  // only its measures are read
  showModal(HandleDll(), room->Name, level, room->RoomType, measured.GetDimensionValue());
}

void TFormLocation::ColumnClick(int column) {
  if (column < 0 || column >= 4) return;
  const int image = FColumnImages[column] == kImageDescending ? kImageAscending : kImageDescending;
  for (int& other : FColumnImages) other = -1;
  FColumnImages[column] = image;
  FSortColumn = column;
  SortList();
}

int TFormLocation::CompareRows(const TListItem* a, const TListItem* b) const {
  if (FSortColumn == 1 || FSortColumn == 2) {
    const int order = QString::compare(a->SubItem(FSortColumn - 1), b->SubItem(FSortColumn - 1), Qt::CaseSensitive);
    return FColumnImages[FSortColumn] == kImageDescending ? -order : order;
  }
  const int order = QString::compare(NaturalSortKey(a->Caption()), NaturalSortKey(b->Caption()), Qt::CaseSensitive);
  return FColumnImages[0] == kImageDescending ? -order : order;
}

void TFormLocation::SortList() {
  ListView->AlphaSort();
  ListView->header()->setSortIndicator(FSortColumn, FColumnImages[FSortColumn] == kImageDescending ? Qt::DescendingOrder
                                                                                                   : Qt::AscendingOrder);
}

}  // namespace qn::partkit
