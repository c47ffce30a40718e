// The utility, storage and wire exports called as the host calls them, on a connector fed
// with a small schema: the utility commands with the buffer rules, the navigation target,
// the wire summary (also while a wire thread rebuilds the network), storage and extra data,
// the wire initialisation and the diagnostic Test.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "connector/dbc_events.h"
#include "connector/link_manager.h"
#include "connector/marks/mark_database.h"
#include "connector/sheets.h"
#include "connector/wire/data_buffer.h"
#include "ent_helpers.h"
#include "mark_helpers.h"
#include "tablekit.h"

using namespace qn;
using namespace qntest_lb;

namespace {

REntData On(const QString& key, const QString& blockType, int col, int row = 1) {
  REntData e = Record(key, QStringLiteral("S"), blockType);
  SetField(e.IDE_RIF, QStringLiteral("h") + key);
  SetField(e.COL_RIF, QString::number(col));
  SetField(e.RIG_RIF, QString::number(row));
  SetField(e.POS_RIF, QStringLiteral("1.") + QString::number(col));
  SetField(e.PAG_RIF, QStringLiteral("P1"));
  SetField(e.CEL_RIF, QString::number(col));
  return e;
}

QString Call(void* dbc, int command, const QString& input, int length = 256, int64_t* result = nullptr) {
  std::vector<lb_char> buffer(size_t(std::max(length, 1)) + 1, u'#');
  std::memcpy(buffer.data(), input.utf16(), size_t(std::min<qsizetype>(input.size(), length - 1)) * 2);
  buffer[size_t(std::min<qsizetype>(input.size(), std::max(length - 1, 0)))] = 0;
  const int64_t r = DbcUtils(dbc, command, buffer.data(), length);
  if (result) *result = r;
  return QString::fromUtf16(buffer.data());
}

int g_savedCalls = 0, g_changedCalls = 0;
void OnSaved(void* dbc, void* arg) { g_savedCalls += arg == nullptr ? 1 : 100; }
void OnChanged(void* dbc, void* arg) { g_changedCalls += arg == nullptr ? 1 : 100; }

class Utils : public ::testing::Test {
 protected:
  void SetUp() override {
    qntest_mk::MakeMarkLibrary(qntest::freshDir(QStringLiteral("utils")));
    dbc = std::make_unique<TLinkbase>(QStringLiteral("SCHEMA1234"), nullptr);
    REntData dep = On("D1", "R", 1);
    SetField(dep.NOM_BLK, QStringLiteral("NPRIF1"));
    SetField(dep.SIG_RIF, QStringLiteral("12"));
    REntData arr = On("A2", "R", 2);
    SetField(arr.NOM_BLK, QStringLiteral("NARIF2"));
    SetField(arr.SIG_RIF, QStringLiteral("12"));
    SetField(arr._DES_RIF, QStringLiteral("Motore"));
    REntData parent = On("P", "", 4);
    REntData child = On("C", "", 5);
    SetField(child.CID_PRN[0], QStringLiteral("P"));
    REntData coil = qntest_mk::Sym("K", "REL", "K1", 6);
    REntData contact = qntest_mk::Sym("KC", "CONT", "K1", 7);
    SetField(contact.TIP_BLO, QStringLiteral("C"));
    REntData col = On("DCOL", "DC", 3);
    REntData row = On("DROW", "DR", 9, 2);
    REntData vret = On("V1", "V", 8);
    for (const REntData& r : {dep, arr, parent, child, coil, contact, col, row, vret}) Apply(*dbc, r);
    EndBatch(*dbc);
    Drain(*dbc);
  }
  void TearDown() override { DbcUtils(nullptr, 9, nullptr, 0); }

  std::unique_ptr<TLinkbase> dbc;
};

}  // namespace

TEST_F(Utils, CommandsWriteTheirTextsWithinTheCallersLength) {
  const QString sep = QString(kKeySep);
  const QString sheetKey = SheetNameKey(QStringLiteral("1"));
  struct TCase {
    int command;
    QString input;
    int length;
    QString text;
    int64_t result;
  };
  const std::vector<TCase> cases = {
      {7, "D1", 256, "¦0¦Motore¦1¦P1¦2", 0},  // no wire mark, partner arrival, its position
      {7, "nobody", 256, sep + sep, 0},
      {8, "kept", 256, "kept", 0},
      {3, "rel", 256, "REL", 0},
      {3, "mötor", 256, "MöTOR", 0},  // a-z only, as block names are kept
      {16, "A.dwg¦1¦3¦0", 256, "hDCOL", 1},
      {16, "A.dwg¦1¦2¦1", 256, "hDROW", 1},
      {16, "A.dwg¦1¦2¦x", 256, "", 0},  // not a number: the column descriptor of "2"
      {16, "1¦A.dwg¦3¦0", 256, "", 0},  // drawing first, then sheet
      {18, "", 256, "SCHEMA1234", 0},
      {18, "", 5, "SCHE", 0},           // a 10-character text cut to 4
      {18, "", 1, "", 0},               // length 1: an empty text
      {22, "1¦A.dwg¦0¦0", 256, sheetKey, sheetKey.size()},
      {22, "9¦A.dwg¦1¦0", 256, "", 0},  // an unknown sheet with a flag set
      {99, "kept", 256, "kept", 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(QStringLiteral("command %1 input %2").arg(c.command).arg(c.input).toStdString());
    int64_t result = -7;
    QString input = c.input;
    input.replace(u'¦', kKeySep);
    QString text = c.text;
    text.replace(u'¦', kKeySep);
    EXPECT_EQ(Call(dbc.get(), c.command, input, c.length, &result), text);
    EXPECT_EQ(result, c.result);
  }
  // Command 17: the handles of the sheet's listed entities, in key order, returns left out.
  int64_t result = 0;
  const QString handles = Call(dbc.get(), 17, QStringLiteral("A.dwg") + kKeySep + "1", 1024, &result);
  EXPECT_EQ(result, 1);
  EXPECT_EQ(handles, QStringList({"hC", "hDCOL", "hDROW", "K", "KC", "hP", ""}).join(kKeySep));
  EXPECT_EQ(Call(dbc.get(), 17, QStringLiteral("A.dwg") + kKeySep + "5", 1024, &result), QString());
  EXPECT_EQ(result, 0);

  // Addresses and numbers.
  EXPECT_EQ(DbcUtils(dbc.get(), 12, const_cast<lb_char*>(u"K"), 2), int64_t(intptr_t(&dbc->Find("K", false)->FData)));
  EXPECT_EQ(DbcUtils(dbc.get(), 12, const_cast<lb_char*>(u"none"), 5), 0);
  EXPECT_EQ(DbcUtils(dbc.get(), 13, const_cast<lb_char*>(u"REL"), 4),
            int64_t(intptr_t(dbc->LocalCache()->GetSymbolData("REL"))));
  auto* marks = static_cast<TQnMarkDatabase*>(dbc->MarkDb());
  EXPECT_EQ(DbcUtils(dbc.get(), 14, nullptr, 0), marks->Params()->Standard());
  EXPECT_EQ(Call(dbc.get(), 15, "REL"), marks->Params()->GetSymbolMarkClass("REL"));
  Call(dbc.get(), 19, " 42 ");
  EXPECT_EQ(DbcUtils(dbc.get(), 20, nullptr, 0), 42);
  Call(dbc.get(), 19, "x");
  EXPECT_EQ(DbcUtils(dbc.get(), 20, nullptr, 0), 0);

  // The events of commands 21 and 23, with (connector, nil).
  DwgSavedEvents().Add(OnSaved);
  DwgChangedEvents().Add(OnChanged);
  DbcUtils(dbc.get(), 21, nullptr, 0);
  DbcUtils(dbc.get(), 23, nullptr, 0);
  DwgSavedEvents().Remove(OnSaved);
  DwgChangedEvents().Remove(OnChanged);
  EXPECT_EQ(g_savedCalls, 1);
  EXPECT_EQ(g_changedCalls, 1);

  // A nil buffer: nothing written, nothing breaks; a nil connector: 0.
  for (int command = 1; command <= 23; ++command) {
    if (command == 2) continue;  // works without connector
    EXPECT_EQ(DbcUtils(dbc.get(), command, nullptr, 10), command == 14 || command == 20 ? DbcUtils(dbc.get(), command, nullptr, 0) : 0);
    EXPECT_EQ(Call(nullptr, command, "in", 10), command == 7 ? QString() : QStringLiteral("in"));
  }
}

TEST_F(Utils, TheNavigationTargetFollowsItsFourRules) {
  const struct {
    const char* key;
    const char* target;
  } cases[] = {
      {"A2", "D1"},  // 1: the partner of a return
      {"C", "P"},    // 2: the first parent
      {"P", "C"},    // 3: the first child of slot 0
      {"KC", "K"},   // 4: a contact leads to the main symbol of its mark
      {"K", "#"},    // a coil: its block type "#"
      {"nobody", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(Call(dbc.get(), 9, QString::fromLatin1(c.key)), QString::fromLatin1(c.target));
  }
  // Freed without connector, made again on the next use; a connector's own goes with it.
  DbcUtils(nullptr, 9, nullptr, 0);
  EXPECT_EQ(Call(dbc.get(), 9, "KC"), QStringLiteral("K"));
  dbc.reset();
}

TEST_F(Utils, TheWireSummaryListsThePinsInNaturalOrder) {
  TQnPin pins[3];
  std::memset(pins, 0, sizeof pins);
  SetField(pins[0].Tag, QStringLiteral("X10"));
  SetField(pins[1].Tag, QStringLiteral("X2"));
  SetField(pins[2].Tag, QStringLiteral("X3"));
  StoreField(pins[0], offsetof(TQnPin, Next), &pins[1]);
  StoreField(pins[1], offsetof(TQnPin, Next), &pins[2]);
  REntData e = On("W", "", 11);
  e.Pins = &pins[0];
  Apply(*dbc, e);
  EndBatch(*dbc);
  auto wires = std::make_unique<TRecordingWireManager>();
  wires->PinWires[JoinKey("W", "X10")] = QStringLiteral("10");
  wires->PinWires[JoinKey("W", "X2")] = QStringLiteral("2");
  wires->PinWires[JoinKey("W", "X3")] = QString();  // a wire without mark
  dbc->SetWireManager(std::move(wires));
  const QString input = QStringLiteral("hW") + kKeySep + QStringLiteral("A.dwg");
  EXPECT_EQ(Call(dbc.get(), 11, input), QStringList({"W", "X10", "1.11", "2/10"}).join(kKeySep));
  EXPECT_EQ(Call(dbc.get(), 11, QStringLiteral("hW") + kKeySep + "B.dwg"), QString());
}

// The wire thread rebuilds the network under the connector's lock; command 11 reads it
// under the same lock. Run under ThreadSanitizer this shows no race.
TEST_F(Utils, TheWireSummaryReadsTheNetworkUnderTheConnectorLock) {
  TQnPin pin;
  std::memset(&pin, 0, sizeof pin);
  SetField(pin.Tag, QStringLiteral("1"));
  REntData e = On("W", "", 11);
  e.Pins = &pin;
  Apply(*dbc, e);
  EndBatch(*dbc);
  auto owned = std::make_unique<TRecordingWireManager>();
  TRecordingWireManager* wires = owned.get();
  dbc->SetWireManager(std::move(owned));
  std::atomic<bool> stop{false};
  std::thread rebuild([&] {
    for (int i = 0; !stop; ++i) {
      TDbcLocker locker(*dbc);
      wires->PinWires.clear();
      wires->PinWires[JoinKey("W", "1")] = QString::number(i % 7);
    }
  });
  const QString input = QStringLiteral("hW") + kKeySep + QStringLiteral("A.dwg");
  for (int i = 0; i < 300; ++i) {
    const QString text = Call(dbc.get(), 11, input);
    EXPECT_TRUE(text.startsWith(QStringLiteral("W") + kKeySep)) << text.toStdString();
  }
  stop = true;
  rebuild.join();
}

TEST_F(Utils, StorageExtraDataAndTheWireInitialisation) {
  // Storage: a fresh QnAllocMem copy per read, nil when missing or empty.
  EXPECT_EQ(DbcStorage(dbc.get(), 0, u"S", u"K", nullptr), nullptr);
  EXPECT_EQ(DbcStorage(dbc.get(), 1, u"S", u"K", u"valore"), nullptr);
  lb_char* first = DbcStorage(dbc.get(), 0, u"S", u"K", nullptr);
  lb_char* second = DbcStorage(dbc.get(), 0, u"S", u"K", nullptr);
  ASSERT_NE(first, nullptr);
  EXPECT_NE(first, second);
  EXPECT_EQ(QString::fromUtf16(first), QStringLiteral("valore"));
  QnFreeMem(first);
  QnFreeMem(second);
  EXPECT_EQ(DbcStorage(dbc.get(), 0, u"S", u"other", nullptr), nullptr);
  EXPECT_EQ(DbcStorage(dbc.get(), 2, u"S", u"K", nullptr), nullptr);
  EXPECT_EQ(DbcStorage(nullptr, 0, u"S", u"K", nullptr), nullptr);

  // Extra data: a pointer into the store, valid until the key is written again.
  const lb_char* def = u"default";
  EXPECT_EQ(DbcExDataRead(dbc.get(), u"key", def), def);
  DbcExDataWrite(dbc.get(), u"key", u"uno");
  DbcExDataWrite(dbc.get(), u"other", u"altro");
  const lb_char* one = DbcExDataRead(dbc.get(), u"key", def);
  DbcExDataWrite(dbc.get(), u"third", u"tre");  // other keys do not move it
  EXPECT_EQ(DbcExDataRead(dbc.get(), u"key", def), one);
  EXPECT_EQ(QString::fromUtf16(one), QStringLiteral("uno"));
  DbcExDataWrite(dbc.get(), u"key", u"due");
  EXPECT_EQ(QString::fromUtf16(DbcExDataRead(dbc.get(), u"key", def)), QStringLiteral("due"));
  EXPECT_EQ(DbcExDataRead(nullptr, u"key", def), nullptr);
  EXPECT_EQ(DbcExDataRead(dbc.get(), nullptr, def), def);

  // The wire initialisation reaches the wire manager.
  auto owned = std::make_unique<TRecordingWireManager>();
  TRecordingWireManager* wires = owned.get();
  dbc->SetWireManager(std::move(owned));
  EXPECT_EQ(DbcWireInit(nullptr, 1, 0, 1.0, nullptr, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(DbcWireInit(dbc.get(), 2, 0, 1.0, nullptr, nullptr, nullptr, nullptr), 1);
  EXPECT_TRUE(wires->Calls.contains(QStringLiteral("Init")));
  EXPECT_EQ(DbcLinkMarkParams(nullptr), 0);
}

namespace {
QString g_testText;
void* g_testPointer = nullptr;
int32_t g_callbackResult = -1;
void TestProc(int32_t a, int32_t b, void* handle, TDbcTestCallback callback) {
  void* data = nullptr;
  int32_t size = 0;
  DbcWireDataBuffer(8, &handle, 0, &data, &size);  // as a proxy opened on the handle does
  DbcWireDataBuffer(4, &handle, 3, &data, &size);
  g_testText = data ? QString::fromUtf16(static_cast<char16_t*>(data)) : QStringLiteral("nil");
  DbcWireDataBuffer(9, &handle, 0, &data, &size);
  data = &g_testPointer;
  DbcWireDataBuffer(4, &handle, 4, &data, &size);
  g_callbackResult = callback(handle);
}
}  // namespace

TEST(UtilsTest, TheDiagnosticHandsABufferToTheHostAndFreesIt) {
  const int before = WireDataBufferCount();
  ::Test(TestProc);
  EXPECT_EQ(g_testText, QStringLiteral("Linkbase test"));
  EXPECT_EQ(g_testPointer, reinterpret_cast<void*>(&TestProc));
  EXPECT_EQ(g_callbackResult, 0);
  EXPECT_EQ(WireDataBufferCount(), before);
}
