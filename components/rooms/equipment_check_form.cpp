// The equipment check window.
#include "components/rooms/equipment_check_form.h"

#include "common/cad/cad_command.h"
#include "common/cad/drag_ini.h"
#include "common/forms/control_routines.h"
#include "common/forms/dialog_routines.h"
#include "common/forms/form_placement.h"
#include "common/forms/image_lists.h"
#include "common/forms/owner_window.h"
#include "common/messages/resource_text.h"
#include "common/modules/module_loader.h"
#include "components/common/general_routines.h"
#include "components/rooms/location_chain.h"
#include "components/rooms/room_actions.h"
#include "components/rooms/room_images.h"
#include "components/rooms/room_types.h"
#include "controls/qn_list_view.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QLabel>
#include <QMenu>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>

namespace qn::partkit {

namespace {

// The symbol library's entry: (what to show, block types, the entity's mark, location, function).
using TSetPropLibrary = void (*)(int32_t kind, const char16_t* blockTypes, const char16_t* entity);
const QString kSymbolLibrary = QStringLiteral("Symshelf122.dll");
constexpr int32_t kLibraryBlockTypes = 5;

}  // namespace

QString TFormStandardCEI648::RegKey() { return QStringLiteral("Software\\Norvane\\R12.2\\Partkit\\CEI648"); }

TFormStandardCEI648::TFormStandardCEI648(QWidget* owner) : TQnDlgForm(owner) {
  setAttribute(Qt::WA_DeleteOnClose);
  setModal(false);
  SetBorderStyle(bsSizeToolWin);
  const auto action = [this](const QString& caption, auto slot) {
    QAction* a = NewRoomAction(caption, this);
    connect(a, &QAction::triggered, this, slot);
    return a;
  };
  const QString level = ResourceText("Esegui la verifica di livello &");
  ActionLevel1 = action(QStringLiteral("%1 %2").arg(level, QStringLiteral("1")), [this] { Check(1, -1); });
  ActionLevel2 = action(QStringLiteral("%1 %2").arg(level, QStringLiteral("2")), [this] { Check(2, -1); });
  ActionLevel3 = action(QStringLiteral("%1 %2").arg(level, QStringLiteral("3")), [this] { Check(3, -1); });
  ActionUpdate = action(ResourceText("&Duzidura"), [this] { Update(); });
  ActionFind = action(ResourceText("&Localizza"), [this] { Locate(); });
  ActionCopy = action(ResourceText("&Copia negli appunti"), [this] { CopyToClipboard(); });
  ActionTable = action(ResourceText("&Tabella dotazioni del locale selezionato..."), [this] { SendTable(false); });
  ActionTableAll = action(ResourceText("Tabella dotazioni di &tutti i locali..."), [this] { SendTable(true); });
  ActionOptions = action(ResourceText("Preferenze..."), [this] { Preferences(); });
  ActionClose = action(ResourceText("&Chiudi"), [this] { close(); });

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  ToolBar = new QToolBar(this);
  ToolBar->addActions({ActionLevel1, ActionLevel2, ActionLevel3});
  FLevelItems = {ActionLevel1, ActionLevel2, ActionLevel3, ToolBar->addSeparator()};
  ToolBar->addActions({ActionUpdate, ActionFind, ActionCopy, ActionTable, ActionTableAll, ActionOptions, ActionClose});
  layout->addWidget(ToolBar);

  ListView = new TQnListView(this);
  ListView->SetSmallImages(NewCheckImages(this));
  ListView->setSelectionMode(QAbstractItemView::SingleSelection);
  ListView->setMouseTracking(true);
  const char* captions[] = {"Dotazione", "Richiesti", "Presenti", "Note"};
  const int widths[] = {400, 70, 70, 250};
  for (int i = 0; i < 4; ++i) ListView->AddColumn(ResourceText(captions[i]), ScaleToScreenDpi(widths[i]));
  ListView->OnDrawGroupHeader = [](TQnListView* list, int group, QPainter* painter, const QRect& rect, bool& defaultDrawing) {
    defaultDrawing = DrawStyledGroupHeader(list, group, painter, rect);
  };
  ListView->OnSelectItem = [this](TQnListView*, TListItem* item, bool selected) {
    if (FFilling) return;
    if (selected && !(QApplication::mouseButtons() & Qt::RightButton))
      SelectMessage(MessageOf(item));
    else if (!selected && !ListView->Selected())
      FStatus->clear();
    UpdateActions();
  };
  ListView->OnDblClick = [this](TQnListView*) { Locate(); };
  ListView->OnMouseMove = [this](TQnListView*, Qt::MouseButton, Qt::KeyboardModifiers, int, int) {
    if (!ListView->hasFocus()) ListView->setFocus();
  };
  ListView->OnMouseLeave = [](TQnListView*) {
    // The user goes back to the drawing while the window stays open.
    while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
    FocusHostWindow();
  };
  layout->addWidget(ListView, 1);

  PopupMenu = new QMenu(this);
  PopupMenu->addActions({ActionLevel1, ActionLevel2, ActionLevel3});
  FLevelItems << PopupMenu->addSeparator();
  PopupMenu->addActions({ActionUpdate, ActionFind, ActionCopy, ActionTable, ActionTableAll, ActionOptions});
  ListView->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(ListView, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { PopupMenu->popup(ListView->viewport()->mapToGlobal(at)); });

  auto* status = new QStatusBar(this);
  FStatus = new QLabel(status);
  status->addWidget(FStatus, 1);
  layout->addWidget(status);

  RestoreFormPlacement(RegKey(), this, ScaleValue(820), ScaleValue(480), false, true);
  UpdateActions();
}

TFormStandardCEI648::~TFormStandardCEI648() { ListView->OnSelectItem = nullptr; }

void TFormStandardCEI648::closeEvent(QCloseEvent* event) {
  SaveFormPlacement(RegKey(), this);
  if (isVisible()) SaveListViewColumns(ListView, RegKey(), 0);
  QDialog::closeEvent(event);
}

void TFormStandardCEI648::Init(const QString& fileName, const QString& upeFileName, void* manager, void* dbc,
                               TLocationCallBack callback) {
  FCheck.Init(fileName, upeFileName, manager, dbc, callback);
  LoadListViewColumns(ListView, RegKey(), 0, false);
  FillList(-1);
}

void TFormStandardCEI648::LoadRooms(int32_t level, int prevGroupId) {
  FCurRoom = nullptr;
  FCheck.LoadRooms(level);
  FillList(prevGroupId);
}

void TFormStandardCEI648::Check(int32_t level, int prevGroupId) {
  FCheck.Check(level);
  FillList(prevGroupId);
}

const TStdMessage* TFormStandardCEI648::MessageOf(const TListItem* item) const {
  if (!item) return nullptr;
  const auto index = reinterpret_cast<quintptr>(item->Data());
  return index > 0 && index <= FCheck.Items().size() ? FCheck.Items()[index - 1].Message : nullptr;
}

void TFormStandardCEI648::FillList(int prevGroupId) {
  FFilling = true;
  FStatus->clear();
  ListView->BeginUpdate();
  ListView->ClearItems();
  ListView->ClearGroups();
  ListView->SetGroupView(FCheck.GroupView());
  for (const QString& header : FCheck.GroupHeaders()) ListView->AddGroup(header);
  TListItem* inView = nullptr;
  for (size_t i = 0; i < FCheck.Items().size(); ++i) {
    const TCheckItem& line = FCheck.Items()[i];
    TListItem* item = ListView->AddItem();
    item->SetCaption(line.Caption);
    item->SetImageIndex(line.ImageIndex);
    for (const QString& text : line.SubItems) item->AddSubItem(text);
    item->SetData(reinterpret_cast<void*>(quintptr(i + 1)));  // the line's place, never 0
    item->SetGroupId(line.Group);
    if (!inView && prevGroupId >= 0 && line.Group == prevGroupId) inView = item;
  }
  ListView->EndUpdate();
  FFilling = false;
  if (inView) inView->MakeVisible(false);
  const bool levels = FCheck.Standard() != kStdNbr5410;
  for (QAction* item : FLevelItems) item->setVisible(levels);
  setWindowTitle(FCheck.Caption());
  UpdateActions();
}

void TFormStandardCEI648::UpdateActions() {
  const bool hasItems = ListView->Count() > 0;
  for (QAction* a : {ActionLevel1, ActionLevel2, ActionLevel3, ActionCopy}) a->setEnabled(hasItems);
  ActionFind->setEnabled(ListView->Selected() != nullptr);
  ActionTable->setEnabled(SelectedRoom() != nullptr);
}

const TStdRoom* TFormStandardCEI648::SelectedRoom() const {
  const TStdMessage* message = MessageOf(ListView->Selected());
  return message ? message->Room : nullptr;
}

QString TFormStandardCEI648::StatusText() const { return FStatus->text(); }

void TFormStandardCEI648::SelectMessage(const TStdMessage* message) {
  if (!message) {
    FStatus->clear();
    return;
  }
  if (message->Equipment) OpenSymbolLibrary(*message);
  if (message->Ent) {
    DragLocalize(EntText(message->Ent->DWG_NOM), EntText(message->Ent->IDE_RIF), QString());
    SendCadCommand(QStringLiteral("_FINDHANDLE"), HandleDll(), true);
  } else if (message->Room && message->Room != FCurRoom) {
    SendLocationAction(kLocActionLocate, FCheck.LocManager(), message->Room->Data, nullptr);
    FCurRoom = message->Room;
  }
  FStatus->setText(FCheck.StatusText(*message));
}

void TFormStandardCEI648::OpenSymbolLibrary(const TStdMessage& message) {
  auto setPropLibrary = GetLibProc<TSetPropLibrary>(kSymbolLibrary, "SetPropLibrary");
  if (!setPropLibrary) return;
  if (FCheck.Callback()) {
    PQnLocationData none = nullptr;
    FCheck.Callback()(kLocCmdBeforeLibrary, FCheck.LocManager(), nullptr, &none);
  }
  QStringList types;
  for (int type : message.Equipment->TIP_BLO_List) types << QString::number(type);
  const QChar sep(0x00A6);
  const QString entity = FLibraryUsed && message.Ent ? EntText(message.Ent->SIG_RIF) + sep + EntText(message.Ent->UBI_RIF) +
                                                           sep + EntText(message.Ent->FUN_RIF)
                                                     : QString();
  const QString blockTypes = types.join(sep);
  setPropLibrary(kLibraryBlockTypes, reinterpret_cast<const char16_t*>(blockTypes.utf16()),
                 reinterpret_cast<const char16_t*>(entity.utf16()));
  FLibraryUsed = true;
}

void TFormStandardCEI648::Locate() {
  if (const TStdRoom* room = SelectedRoom())
    SendLocationAction(kLocActionLocate, FCheck.LocManager(), room->Data, nullptr);
}

void TFormStandardCEI648::SendTable(bool allRooms) {
  const TStdRoom* room = SelectedRoom();
  if (!allRooms && !room) return;
  PQnLocationData record = allRooms ? NewLocationRecord() : CopyLocationRecord(room->Data);
  if (!record) return;
  if (allRooms) SetLocationText(record->Id, QStringLiteral("~"));
  record->Selected = FCheck.CurLevel();
  SendLocationAction(kLocActionEquipmentTable, FCheck.LocManager(), record, nullptr);
  FreeLocationChain(record);
}

void TFormStandardCEI648::CopyToClipboard() {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  QApplication::clipboard()->setText(FCheck.ListText());
  QApplication::restoreOverrideCursor();
}

void TFormStandardCEI648::Preferences() {
  if (FCheck.Callback()) {
    PQnLocationData none = nullptr;
    FCheck.Callback()(kLocCmdPreferences, FCheck.LocManager(), nullptr, &none);
  }
  Update();
}

void TFormStandardCEI648::Update() {
  const TStdRoom* room = SelectedRoom();
  LoadRooms(FCheck.CurLevel(), room ? room->LVGrID : -1);
}

}  // namespace qn::partkit
