// The room list through its exports and its actions, with a room manager of the test's own:
// the chain copy, the host commands of each action and what the list does with the chains
// they return, sorting, the next free position, the embedded list and its pane, the price
// list, what the list remembers; and the edit and options dialogs.
#include "common/cad/drag_ini.h"
#include "common/forms/form_placement.h"
#include "common/forms/modal_script.h"
#include "common/forms/owner_window.h"
#include "common/paths/path_table.h"
#include "common/settings/registry_routines.h"
#include "common/settings/user_values.h"
#include "common/startup/runtime_init.h"
#include "components/rooms/equipment_check_form.h"
#include "components/rooms/location_chain.h"
#include "components/rooms/room_dialogs.h"
#include "components/rooms/room_list_form.h"
#include "components/rooms/room_types.h"
#include "controls/acad_color_combo_box.h"
#include "controls/qn_list_view.h"
#include "components_test_helpers.h"
#include "platform/win/ini_file.h"
#include "platform/win/message_presenter.h"
#include "platform/win/window.h"
#include "qn_test_env.h"
#include "rooms_test_helpers.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

using namespace qn::partkit;
using roomtest::NewRoom;

namespace {

QString Text(const char* utf8) { return QString::fromUtf8(utf8); }

// The list windows of the module now alive.
QList<TFormLocation*> Lists() {
  QList<TFormLocation*> lists;
  for (QWidget* widget : QApplication::allWidgets())
    if (auto* list = dynamic_cast<TFormLocation*>(widget)) lists << list;
  return lists;
}

// The next edit dialog gets `fill` and then OK, or Annulla without `fill`.
void AnswerEdit(std::function<void(TFormLocationEdit*)> fill) {
  qn::OnNextModal([fill](QWidget* modal) {
    auto* dialog = dynamic_cast<TFormLocationEdit*>(modal);
    ASSERT_NE(dialog, nullptr);
    if (!fill) {
      dialog->ButtonAnnulla->click();
      return;
    }
    fill(dialog);
    dialog->ButtonOk->click();
  });
}

class RoomList : public ::testing::Test {
 protected:
  void SetUp() override {
    roomtest::StartModuleWithStubs();
    for (const char* id : {"P2", "P10", "B", "P9"}) manager.Add(NewRoom(id, 14, 12));
    manager.ProjectFile = roomtest::NewProject("casa", {"DOT_STD=1", "CEI_648=2"});
  }
  void TearDown() override {
    for (TFormLocation* list : Lists()) delete list;
    FreeLocationChain(chain);
  }
  // A floating list on the manager's chain, shown.
  TFormLocation* Open() {
    FreeLocationChain(chain);
    chain = CopyLocationChain(manager.Rooms);
    QnLocationEditor(0, manager.Handle(), &roomtest::TRoomManager::Callback, &chain);
    return Lists().value(0);
  }
  static QStringList Rows(const TFormLocation* list) {
    QStringList rows;
    for (int i = 0; i < list->ListView->Count(); ++i)
      rows << list->ListView->Item(i)->Caption() + (list->ListView->Item(i)->Selected() ? "*" : "");
    return rows;
  }
  static void Select(TFormLocation* list, std::initializer_list<int> rows) {
    list->ListView->ClearSelection();
    for (int row : rows) list->ListView->Item(row)->SetSelected(true);
  }
  static QString Drag(const char* section, const char* key) {
    return win::GetPrivateProfileString(Text(section), Text(key), Text("?"), qn::DragIniFileName());
  }
  // The flags of the chain the manager was last handed, by position.
  QStringList Flags(PQnLocationData handed) const {
    QStringList flags;
    for (PQnLocationData r = handed; r; r = r->Next) flags << LocationText(r->Id) + u'=' + QString::number(r->Selected);
    return flags;
  }

  roomtest::TRoomManager manager;
  PQnLocationData chain = nullptr;
  win::ScriptedMessagePresenter boxes;
};

}  // namespace

TEST(NextFreePosition, AfterTheGreatestByNaturalOrder) {
  const struct {
    QStringList positions;
    QString next;
  } cases[] = {
      {{}, "1"},
      {{"P9", "P10"}, "P11"},
      {{"B"}, "B1"},
      {{"7"}, "8"},
      {{"A2", "b", "A10"}, "b1"},
      {{"P99"}, "P100"},
      {{"ABCDEFGHIJKLMNO9"}, "ABCDEFGHIJKLMNO1"},  // cut to 16 characters
      {{"X99999999999999999999"}, "X100000000000000"},
  };
  for (const auto& c : cases) EXPECT_EQ(NextFreePosition(c.positions), c.next) << c.positions.join(',').toStdString();
}

TEST_F(RoomList, OpensOnlyWithACallbackAndAChain) {
  QnLocationEditor(0, manager.Handle(), nullptr, &manager.Rooms);
  EXPECT_TRUE(Lists().isEmpty());
  QnLocationEditor(0, manager.Handle(), &roomtest::TRoomManager::Callback, nullptr);
  QApplication::processEvents();
  EXPECT_TRUE(Lists().isEmpty());

  TFormLocation* list = Open();
  ASSERT_NE(list, nullptr);
  EXPECT_TRUE(list->isVisible());
  EXPECT_EQ(Rows(list), (QStringList{"B*", "P2", "P9", "P10"}));  // by position, the first selected
  EXPECT_NE(list->Chain(), chain);                                // its own copy
  EXPECT_EQ(list->ListView->Item(0)->SubItem(2), Text("Camera da letto"));
  EXPECT_EQ(manager.Commands, QList<int>{21});
}

TEST_F(RoomList, SortImagesAndColumns) {
  TFormLocation* list = Open();
  SetLocationText(manager.Rooms->Name, "zeta");  // P2
  EXPECT_EQ(list->ColumnImage(0), 6);
  list->ColumnClick(0);
  EXPECT_EQ(list->ColumnImage(0), 7);
  EXPECT_EQ(Rows(list).join(' ').remove('*'), "P10 P9 P2 B");
  list->ColumnClick(0);
  EXPECT_EQ(list->ColumnImage(0), 6);
  EXPECT_EQ(Rows(list).join(' ').remove('*'), "B P2 P9 P10");
  // "Tipo" sorts by position, in the direction of the position column, which lost its image.
  list->ColumnClick(0);
  list->ColumnClick(3);
  EXPECT_EQ(list->ColumnImage(3), 7);
  EXPECT_EQ(list->ColumnImage(0), -1);
  EXPECT_EQ(Rows(list).join(' ').remove('*'), "B P2 P9 P10");
  // "Locale" compares the names.
  list->ColumnClick(1);
  EXPECT_EQ(list->ColumnImage(1), 7);
  EXPECT_EQ(list->ColumnImage(3), -1);
  list->ColumnClick(1);
  EXPECT_EQ(Rows(list).join(' ').remove('*'), "B P10 P2 P9");
}

TEST_F(RoomList, NewModifyAndDelete) {
  TFormLocation* list = Open();
  // New: command 0 hands a blank record first, command 1 gets it filled; the host then
  // answers its chain with the new room first.
  PQnLocationData created = nullptr;
  manager.OnCommand = [&](int32_t command, PQnLocationData data, PQnLocationData* handed) -> int32_t {
    if (command == 0) {
      PQnLocationData blank = NewLocationRecord();
      blank->Next = manager.Rooms;
      manager.Rooms = blank;
      *handed = manager.Rooms;
      return 1;
    }
    if (command == 1) {
      created = manager.Rooms;
      std::memcpy(created->Id, data->Id, sizeof data->Id);
      std::memcpy(created->Name, data->Name, sizeof data->Name);
      created->RoomType = data->RoomType;
      *handed = manager.Rooms;
      return 1;
    }
    if (command == 3 || command == 4) {
      FreeLocationChain(chain);
      chain = CopyLocationChain(*handed);  // what the list handed, kept for the test
      return 1;
    }
    return -1;
  };
  AnswerEdit([](TFormLocationEdit* dialog) {
    EXPECT_EQ(dialog->EditId->text(), "P11");
    dialog->EditName->setText("Studio");
  });
  list->ActionNew->trigger();
  ASSERT_NE(created, nullptr);
  EXPECT_EQ(LocationText(created->Name), "Studio");
  EXPECT_EQ(Rows(list), (QStringList{"B", "P2", "P9", "P10", "P11*"}));  // the new room, alone selected
  EXPECT_TRUE(list->PosList().contains("P11"));

  // Modify, cancelled: the host still hears of it.
  Select(list, {1, 2});
  manager.Commands.clear();
  AnswerEdit(nullptr);
  list->ActionModify->trigger();
  EXPECT_EQ(manager.Commands, QList<int>{3});

  // Modify, confirmed: the selected rooms get the dialog's values and the flag; every other
  // record of the chain loses it, one the list shows no row of too (the list's copy, which the
  // host's answer then replaces).
  auto* listed = const_cast<PQnLocationData>(list->Chain());
  PQnLocationData rowless = NewLocationRecord();
  rowless->Selected = 1;
  rowless->Next = listed->Next;
  listed->Next = rowless;
  Select(list, {1, 2});
  AnswerEdit([](TFormLocationEdit* dialog) {
    EXPECT_EQ(dialog->EditName->text(), TFormLocationEdit::Various());
    dialog->EditDescription->setText("Nord");
  });
  list->ActionModify->trigger();
  QStringList descriptions;
  for (PQnLocationData r = chain; r; r = r->Next)
    descriptions << LocationText(r->Id) + u':' + LocationText(r->Description) + u':' + QString::number(r->Selected);
  EXPECT_TRUE(descriptions.contains("P2:Nord:1") && descriptions.contains("P9:Nord:1") && descriptions.contains("B::0") &&
              descriptions.contains("::0"))
      << descriptions.join(' ').toStdString();

  // Delete everything: every record with a row flagged, the row-less one not.
  list->ListView->selectAll();
  boxes.queueAnswer(win::IDYES);
  list->ActionDelete->trigger();
  EXPECT_EQ(boxes.shown().back().text, Text("Cancellare i locali selezionati?"));
  EXPECT_EQ(manager.Commands.last(), 4);
  EXPECT_EQ(Flags(chain), (QStringList{"P11=1", "=0", "P2=1", "P10=1", "B=1", "P9=1"}));
}

TEST_F(RoomList, HandOffsCommandsAndThePriceList) {
  const QString log = roomtest::StartStubLog();
  parttest::TCadHostProcess host;
  ASSERT_NE(host.Window(), 0u);
  chain = CopyLocationChain(manager.Rooms);
  QnLocationEditor(host.Window(), manager.Handle(), &roomtest::TRoomManager::Callback, &chain);
  TFormLocation* list = Lists().value(0);
  ASSERT_NE(list, nullptr);

  Select(list, {1});
  list->ActionFind->trigger();
  EXPECT_EQ(Drag("General", "LocAction"), "6");
  EXPECT_EQ(Drag("General", "0"), Text("P2¦P2¦¦14¦0"));
  Select(list, {0, 3});
  list->ActionMark->trigger();
  EXPECT_EQ(Drag("General", "LocAction"), "9");
  EXPECT_EQ(Drag("General", "0"), Text("P10¦P10¦¦14¦1"));  // flagged, in the chain's order
  EXPECT_EQ(Drag("General", "1"), Text("B¦B¦¦14¦1"));

  // Interactive commands run at once outside the host program, the list shown again.
  manager.Commands.clear();
  list->ActionUpdateSelected->trigger();
  list->ActionUpdateBlocks->trigger();
  EXPECT_EQ(manager.Commands, (QList<int>{7, 8}));
  EXPECT_TRUE(list->isVisible());

  // The price list with the selected room's own name field, the project's level and the area.
  Select(list, {1});
  list->ActionListinoCEI648->trigger();
  PQnLocationData shown = list->RecordOf(list->ListView->Item(1));
  EXPECT_EQ(roomtest::StubLog(log),
            QStringList{QStringLiteral("AssiemiShowModal %1 %2 [P2] 2 14 12").arg(host.Window()).arg(quintptr(shown->Name))});

  // The check goes to the CAD, and the floating list closes.
  list->ActionCEI648->trigger();
  QApplication::processEvents();
  EXPECT_TRUE(Lists().isEmpty() || !Lists().value(0)->isVisible());
  EXPECT_EQ(host.Commands(3).filter("COMMAND "),
            (QStringList{"COMMAND _DRAGCMD", "COMMAND _DRAGCMD", "COMMAND _DOTCEI648"}));
  EXPECT_EQ(manager.Commands.last(), 19);  // closed
  qn::SetHandleDll(0);
}

TEST_F(RoomList, RemembersTheLastRoomAndItsBounds) {
  TFormLocation* list = Open();
  qn::SetFormBounds(list, QRect(40, 60, 500, 300));
  Select(list, {2});
  list->close();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(Lists().isEmpty());
  EXPECT_EQ(qn::RegReadLastStr("Plant", "LastLocation", "?"), "P9");
  EXPECT_EQ(qn::RegReadBounds(TFormLocation::RegKey(), 0, 0, 0, 0), QRect(40, 60, 500, 300));
  list = Open();
  EXPECT_EQ(Rows(list), (QStringList{"B", "P2", "P9*", "P10"}));
  EXPECT_EQ(qn::FormBounds(list), QRect(40, 60, 500, 300));
}

namespace {

// The pane of the host that embeds the list.
struct TPane {
  static int64_t Callback(int32_t operation, TAttr** attr, int32_t subOperation) {
    TPane& pane = Instance();
    pane.calls << QStringLiteral("%1/%2").arg(operation).arg(subOperation);
    switch (operation) {
      case kPropOwnerWindow: return int64_t(pane.owner);
      case kPropRoomCallback: return reinterpret_cast<int64_t>(&roomtest::TRoomManager::Callback);
      case kPropRoomManager: return reinterpret_cast<int64_t>(pane.manager);
      case kPropRoomChain:
        EXPECT_EQ(reinterpret_cast<void*>(attr), pane.manager);
        return reinterpret_cast<int64_t>(pane.manager->Rooms);
      default: return 0;
    }
  }
  static TPane& Instance() {
    static TPane pane;
    return pane;
  }
  roomtest::TRoomManager* manager = nullptr;
  win::HWND owner = 0;
  QStringList calls;
};

}  // namespace

TEST_F(RoomList, EmbeddedInAPaneOfTheHost) {
  QWidget pane;
  pane.resize(400, 300);
  pane.show();
  TPane::Instance().manager = &manager;
  const win::HWND paneWindow = win::WindowForWidget(&pane);
  const partkit_hwnd first = PropLocation(paneWindow, &TPane::Callback);
  ASSERT_NE(first, 0u);
  EXPECT_EQ(TPane::Instance().calls, (QStringList{"22/0", "34/0", "29/0"}));
  ASSERT_EQ(Lists().size(), 1);
  TFormLocation* list = Lists().value(0);
  EXPECT_TRUE(list->IsProperty());
  EXPECT_EQ(list->parentWidget(), &pane);
  EXPECT_FALSE(list->ActionClose->isVisible());
  EXPECT_FALSE(list->ActionSelect->isVisible());
  EXPECT_TRUE(Rows(list).isEmpty());

  // The pane's refresh message fills it from operation 30.
  TPane::Instance().calls.clear();
  win::SendMessage(first, win::WM_USER + 1, 0, 0);
  EXPECT_EQ(TPane::Instance().calls, QStringList{"30/1"});
  EXPECT_EQ(Rows(list).size(), 4);

  // The second call frees it, the third makes it again.
  EXPECT_EQ(PropLocation(paneWindow, &TPane::Callback), 0u);
  EXPECT_TRUE(Lists().isEmpty());
  const partkit_hwnd third = PropLocation(paneWindow, &TPane::Callback);
  EXPECT_NE(third, 0u);
  EXPECT_EQ(Lists().size(), 1);
  EXPECT_EQ(PropLocation(0, nullptr), 0u);
  EXPECT_TRUE(Lists().isEmpty());
}

// ---- the dialogs ------------------------------------------------------------------------

TEST_F(RoomList, EditDialogChecksThePosition) {
  const QStringList positions{"P1", "B"};
  std::unique_ptr<TFormLocationEdit> dialog(qn::NewForm<TFormLocationEdit>(&positions, 0));
  EXPECT_EQ(dialog->ComboBoxCEI_648->count(), 8);  // no standard: the types of both
  EXPECT_EQ(dialog->LabelCEI_648->text(), Text("&Tipo CEI 64-8:"));
  const struct {
    QString position, name, underEdit;
    bool accepted;
    QString message;
  } cases[] = {
      {"p1", "Sala", "", false, Text("La posizione specificata è già stata assegnata ad un'altro locale.\rAssegnare una nuova posizione")},
      {" P1 ", "Sala", "P1", true, ""},  // its own position, unchanged
      {"P3", " ", "", false, Text("E' necessario editare il nome del locale")},
      {"  ", "Sala", "", false, Text("E' necessario editare la posizione del locale")},
      {"P3", "Sala", "", true, ""},
  };
  for (const auto& c : cases) {
    boxes.clear();
    dialog->PosizioneModifica = c.underEdit;
    dialog->EditId->setText(c.position);
    dialog->EditName->setText(c.name);
    EXPECT_EQ(dialog->TryAccept(), c.accepted) << c.position.toStdString();
    EXPECT_EQ(boxes.shown().empty() ? QString() : boxes.shown().front().text, c.message);
  }
  EXPECT_EQ(dialog->EditId->text(), "P3");  // trimmed

  // ';' and '¦' typed into the texts are dropped; the position drops '¦' only.
  dialog->EditName->clear();
  QTest::keyClicks(dialog->EditName, Text("a;b¦c"));
  EXPECT_EQ(dialog->EditName->text(), "abc");
  dialog->EditDescription->clear();
  QTest::keyClicks(dialog->EditDescription, Text("x;y"));
  EXPECT_EQ(dialog->EditDescription->text(), "xy");
  dialog->EditId->clear();
  QTest::keyClicks(dialog->EditId, Text("P¦4"));
  EXPECT_EQ(dialog->EditId->text(), "P4");
}

TEST_F(RoomList, EditDialogOfTwoRoomsKeepsWhatDiffers) {
  PQnLocationData a = NewRoom("P1", 14, 10), b = NewRoom("P2", 4, 10);
  SetLocationText(a->Name, "Camera");
  SetLocationText(b->Name, "Cucina");
  SetLocationText(a->Description, "Nord");
  SetLocationText(b->Description, "Nord");
  std::unique_ptr<TFormLocationEdit> dialog(qn::NewForm<TFormLocationEdit>(nullptr, kStdNbr5410));
  EXPECT_EQ(dialog->LabelCEI_648->text(), Text("&Tipo ABNT NBR 5410:"));
  dialog->LoadEditDialog({a, b});
  EXPECT_EQ(dialog->PosizioneModifica, QString());
  EXPECT_FALSE(dialog->EditId->isEnabled());
  EXPECT_EQ(dialog->EditId->text(), "<Varie>");
  EXPECT_EQ(dialog->EditName->text(), "<Varie>");
  EXPECT_EQ(dialog->EditDescription->text(), "Nord");
  EXPECT_EQ(dialog->ComboBoxCEI_648->currentIndex(), -1);
  dialog->EditDescription->setText("Sud");
  for (PQnLocationData room : {a, b}) dialog->StoreEditDialog(*room);
  EXPECT_EQ(LocationText(a->Name), "Camera");
  EXPECT_EQ(LocationText(b->Name), "Cucina");
  EXPECT_EQ(LocationText(b->Id), "P2");
  EXPECT_EQ(LocationText(a->Description), "Sud");
  EXPECT_EQ(a->RoomType, 14);
  EXPECT_EQ(b->RoomType, 4);
  FreeLocationChain(a);
  FreeLocationChain(b);
}

TEST_F(RoomList, OptionsAreCreatedOnFirstOpen) {
  const QString key = TFormLocationOption::Key();
  {
    std::unique_ptr<TFormLocationOption> options(qn::NewForm<TFormLocationOption>());
    EXPECT_EQ(options->EditLayer->text(), "Locali");
    EXPECT_EQ(options->AcadColorComboBox->ColorSelect(), 142);
  }
  EXPECT_EQ(qn::RegReadStr(key, "Layer", "?", false), "Locali");
  EXPECT_EQ(qn::RegReadInt(key, "LayerColor", -1, false), 142);
  EXPECT_EQ(qn::RegReadStr(key, "Mark", "?", false), "Locali");
  EXPECT_EQ(qn::RegReadInt(key, "MarkColor", -1, false), 142);
  EXPECT_EQ(qn::RegReadInt(key, "EmptyUpdate", -1, false), 0);
  std::unique_ptr<TFormLocationOption> options(qn::NewForm<TFormLocationOption>());
  options->EditMark->setText("Marcatori");
  options->AcadColorComboBoxMark->SetColorSelect(5);
  options->CheckBoxEmpty->setChecked(true);
  options->ButtonOk->click();
  EXPECT_EQ(qn::RegReadStr(key, "Mark", "?", false), "Marcatori");
  EXPECT_EQ(qn::RegReadInt(key, "MarkColor", -1, false), 5);
  EXPECT_TRUE(qn::RegReadBool(key, "EmptyUpdate", false));
}

TEST_F(RoomList, Screenshot) {
  SetLocationText(manager.Rooms->Description, Text("Camera dei bambini"));
  manager.Rooms->Next->RoomType = 6;
  TFormLocation* list = Open();
  list->resize(620, 240);
  Select(list, {1, 2});
  parttest::Screenshot(list, "room_list");
  EXPECT_TRUE(list->ActionModify->isEnabled());
  EXPECT_FALSE(list->ActionDuplicate->isEnabled());  // exactly one row
  EXPECT_FALSE(list->ActionFind->isEnabled());
}

TEST_F(RoomList, TheCheckWindowOpensThroughItsExportAndGoesWhenClosed) {
  roomtest::TConnector connector;
  const QString project = manager.ProjectFile;
  QnDotazioniCEI648(0, reinterpret_cast<const qn_attr_char*>(project.utf16()), nullptr, manager.Handle(),
                    connector.Handle(), &roomtest::TRoomManager::Callback);
  TFormStandardCEI648* window = nullptr;
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (auto* found = dynamic_cast<TFormStandardCEI648*>(widget)) window = found;
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(window->windowTitle(), Text("Verifica dotazioni minime secondo CEI 64-8, livello: 2"));
  QString upe = project;
  EXPECT_EQ(window->Equipment().UpeFileName(), upe.replace(".qnp", ".upex"));  // none given: the project's
  EXPECT_EQ(window->Equipment().GroupHeaders().size(), 5);  // four rooms and the dwelling unit
  QPointer<TFormStandardCEI648> alive(window);
  window->close();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(alive.isNull());
}
