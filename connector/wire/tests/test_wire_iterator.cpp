// The wire iterator: as a host in C sees it through dlopen (its answers decoded again by
// Python's struct), and inside the process for what a host cannot see: iterators of freed
// connectors and zone numbers taken before an update.
#include <gtest/gtest.h>

#include <QProcess>

#include <atomic>
#include <cstring>
#include <thread>

#include "common/trees/text_list.h"
#include "connector/wire/wire_iterator.h"
#include "wire_host_helpers.h"
#include "wire_test_helpers.h"

using namespace qn;
using namespace qntest_wire;

namespace {

TEST(WireIterator, AHostInCFollowsTheCallingOrderAndPythonDecodesTheAnswers) {
  EXPECT_EQ(RunHostAndDecoder(QStringLiteral("connector_wire_c_iterator"), QStringLiteral("wire_iterator_decode.py")).toStdString(), "");
}

int32_t Call(TLinkbase& dbc, int32_t op) {
  const void* out = nullptr;
  int32_t size = 0;
  return WireIOUtilities(&dbc, op, nullptr, 0, &out, &size);
}

// A freed manager takes its iterator with it: a manager made later at the same address starts
// with an iterator of its own, never the old one with its freed connector.
TEST(WireIterator, ConnectorsMadeAndFreedInALoopLeaveNoIteratorBehind) {
  const int before = WireIteratorCount();
  for (int i = 0; i < 30; ++i) {
    auto host = std::make_unique<TWireHost>();
    EXPECT_EQ(WireIteratorOf(&host->Wm()), nullptr);
    EXPECT_EQ(Call(host->Dbc, 28), 1);
    TWIterator* it = WireIteratorOf(&host->Wm());
    ASSERT_NE(it, nullptr);
    EXPECT_EQ(WireIteratorCount(), before + 1);
  }
  EXPECT_EQ(WireIteratorCount(), before);
}

// Zone numbers come from StartOperations; an update in between makes them 0 until it runs
// again, since the zones they name may be gone.
TEST(WireIterator, ZoneNumbersFollowPositionAndLapseWithAnUpdate) {
  TWireHost host;
  const TRec sheet = SheetRec(QStringLiteral("1"));
  const TRec right = Line(QStringLiteral("L1"), {{50, 0, 60, 0}});
  const TRec left = Line(QStringLiteral("L2"), {{0, 0, 10, 0}});
  host.Feed({&sheet, &right, &left});
  host.EndBatch();
  std::vector<QString> ids;
  for (const auto& [id, zone] : host.Wm().Zones()) ids.push_back(id);
  ASSERT_EQ(ids.size(), 2u);
  EXPECT_EQ(Call(host.Dbc, 32), 1);
  TWIterator* it = WireIteratorOf(&host.Wm());
  ASSERT_NE(it, nullptr);
  std::map<QString, int> numbers;
  for (const QString& id : ids) numbers[id] = it->ZoneNumber(id);
  std::set<int> given;
  for (const auto& [id, n] : numbers) given.insert(n);
  EXPECT_EQ(given, (std::set<int>{1, 2}));
  // The zone of the left line comes first.
  for (const auto& [id, zone] : host.Wm().Zones()) {
    ASSERT_TRUE(zone->FirstLine && zone->FirstLine->Entity);
    const bool isLeft = FieldText(zone->FirstLine->Entity->FData.CID_RIF) == QStringLiteral("L2");
    EXPECT_EQ(numbers[id], isLeft ? 1 : 2);
  }
  EXPECT_EQ(it->ZoneNumber(QStringLiteral("no such zone")), 0);

  const TRec moved = Line(QStringLiteral("L1"), {{50, 5, 60, 5}});
  host.Feed(moved);
  host.EndBatch();
  for (const auto& [id, zone] : host.Wm().Zones()) EXPECT_EQ(it->ZoneNumber(id), 0);
  EXPECT_EQ(Call(host.Dbc, 4), -1);
  EXPECT_EQ(Call(host.Dbc, 32), 1);
  for (const auto& [id, zone] : host.Wm().Zones()) EXPECT_GT(it->ZoneNumber(id), 0);
}

// Selection 1 outside update mode analyses every drawing and leaves the input unread (a
// forged input would fail the call otherwise); in the other modes the drawing is looked up
// among the analysed sheets without regard to case.
TEST(WireIterator, IsDwgToUpdateByModeAndAnalysedSheets) {
  struct TCase {
    const char* Name;
    int Selection;
    bool SheetList;
    const char* Dwg;
    int Expected;
  } cases[] = {
      {"every sheet, input not read", 1, true, nullptr, 1},
      {"listed drawing, other case", 0, true, "a.DWG", 1},
      {"drawing not listed", 0, true, "B.dwg", 0},
      {"update mode, nothing analysed", 1, false, "A.dwg", 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TWireHost host;
    const TRec sheet = SheetRec(QStringLiteral("1"));
    host.Feed(sheet);
    host.EndBatch();
    host.Settings.Selection = c.Selection;
    TAttr* list = nullptr;
    if (c.SheetList) TextListAdd(list, QStringLiteral("1"), QStringLiteral("A.dwg"), QStringLiteral("1"));
    host.Wm().Init(true, false, 1.0, &host.Params, &host.Settings, list, nullptr);
    TextListFree(list);
    host.Wm().BuildAll();
    TDataBuffer in;
    if (c.Dwg) in.Write(QString::fromLatin1(c.Dwg));
    else in.Write(int64_t(7));  // would fail a string read
    const void* out = nullptr;
    int32_t size = -1;
    EXPECT_EQ(WireIOUtilities(&host.Dbc, 15, in.Ptr(), int32_t(in.Size()), &out, &size), c.Expected);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(size, 0);
  }
}

struct TIoResult {
  int32_t Result;
  std::vector<QString> Texts;
};

TIoResult Io(TLinkbase& dbc, int32_t op, const QString& text = QString()) {
  TDataBuffer in;
  if (!text.isNull()) in.Write(text);
  const void* out = nullptr;
  int32_t size = 0;
  TIoResult r{WireIOUtilities(&dbc, op, in.Ptr(), int32_t(in.Size()), &out, &size), {}};
  // Integers come back as their decimal text, strings as they are.
  const auto* bytes = static_cast<const uint8_t*>(out);
  for (int32_t pos = 0; pos + 24 <= size;) {
    int64_t code = 0, count = 0;
    std::memcpy(&code, bytes + pos, 8);
    std::memcpy(&count, bytes + pos + 16, 8);
    TDataBuffer item;
    const int32_t length = 24 + (code == 9 ? int32_t(count) * 2 : 8);
    item.Load(bytes + pos, length);
    r.Texts.push_back(code == 9 ? item.ReadStr() : QString::number(item.ReadInt64()));
    pos += length;
  }
  return r;
}

// Terminals of one drawing that take the wire mark: VIN_RIF with "X" never; a pin with a text
// only as "P" with the reset on; a terminal without a wire is listed with an empty mark.
TEST(WireIterator, TerminalsTakingTheWireMark) {
  struct TCase {
    const char* Name;
    int MorsettoFilo, Reset;
    int First;
    std::vector<std::vector<QString>> Records;  // IDE_RIF, tag, mark ("*": any non-empty)
  } cases[] = {
      {"off", 0, 0, -1, {}},
      {"on", 1, 0, 2, {{"HT1", "C1", "*"}, {"HT5", "C1", ""}}},
      {"on with reset", 1, 1, 3, {{"HT1", "C1", "*"}, {"HT4", "C1", ""}, {"HT5", "C1", ""}}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TWireHost host;
    host.Settings.AnalisiFili = 1;
    host.Settings.NumeraFili = 1;
    host.Settings.IniziaCon = 1;
    host.Settings.MorsettoFilo = c.MorsettoFilo;
    host.Settings.MorsettoFiloReset = c.Reset;
    TAttr* list = nullptr;
    TextListAdd(list, QStringLiteral("1"), QStringLiteral("A.dwg"), QStringLiteral("1"));
    host.Wm().Init(true, false, 1.0, &host.Params, &host.Settings, list, nullptr);
    TextListFree(list);
    const TRec sheet = SheetRec(QStringLiteral("1"));
    const TRec line = Line(QStringLiteral("L1"), {{0, 0, 20, 0}});
    auto terminal = [](const char* key, double x, const char* vin, const char* pinText, const char* morExt) {
      TRec r = Component(QString::fromLatin1(key), x, 0, {{QStringLiteral("C1"), x, 0, {}}});
      SetField(r.Data.TIP_BLO, QStringLiteral("M"));
      SetField(r.Data.VIN_RIF, QString::fromLatin1(vin));
      SetField(r.Data.MOR_EXT, QString::fromLatin1(morExt));
      SetField(r.Data.Pins->Value, QString::fromLatin1(pinText));
      return r;
    };
    const TRec t1 = terminal("T1", 0, "", "", ""), t2 = terminal("T2", 40, "X1", "", "");
    const TRec t3 = terminal("T3", 60, "", "5", ""), t4 = terminal("T4", 80, "", "5", "P");
    const TRec t5 = terminal("T5", 100, "", "", "");
    for (const TRec* r : {&sheet, &line, &t1, &t2, &t3, &t4, &t5}) host.Feed(*r);
    host.Wm().BuildAll();
    ASSERT_EQ(Io(host.Dbc, 23, QStringLiteral("a.DWG")).Result, c.First);
    std::vector<std::vector<QString>> got;
    for (int i = 0; c.First > 0 && i < 10; ++i) {
      got.push_back(Io(host.Dbc, 25).Texts);
      if (Io(host.Dbc, 24).Result == -1) break;
    }
    ASSERT_EQ(got.size(), c.Records.size());
    for (size_t i = 0; i < got.size(); ++i) {
      ASSERT_EQ(got[i].size(), 3u);
      EXPECT_EQ(got[i][0], c.Records[i][0]);
      EXPECT_EQ(got[i][1], c.Records[i][1]);
      if (c.Records[i][2] == QStringLiteral("*")) EXPECT_FALSE(got[i][2].isEmpty());
      else EXPECT_EQ(got[i][2], c.Records[i][2]);
    }
    EXPECT_EQ(Io(host.Dbc, 24).Result, -1);
    EXPECT_EQ(Io(host.Dbc, 25).Result, 0);
  }
}

// One record per pin and section, in the natural order of the pin tags (C2 before C10); a
// symbol whose pins touch no wire has none.
TEST(WireIterator, SectionsAtTheSymbolsPins) {
  TWireHost host;
  TAttr* sections = nullptr;
  TextListAdd(sections, QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("1.5"));
  TextListAdd(sections, QStringLiteral("2"), QStringLiteral("0"), QStringLiteral("2.5"));
  host.Params.SezList = sections;
  host.Init();
  TextListFree(sections);
  const TRec sheet = SheetRec(QStringLiteral("1"));
  TRec a = Line(QStringLiteral("L1"), {{0, 0, 0, 20}});
  TRec c = Line(QStringLiteral("L3"), {{10, 0, 10, 20}});
  a.Data.ColorIndex = 1;
  c.Data.ColorIndex = 2;
  const TRec k = Component(QStringLiteral("K1"), 5, 0, {{QStringLiteral("C10"), 0, 0, {}}, {QStringLiteral("C2"), 10, 0, {}}});
  const TRec loose = Component(QStringLiteral("K9"), 50, 50, {{QStringLiteral("C1"), 50, 50, {}}});
  for (const TRec* r : std::initializer_list<const TRec*>{&sheet, &a, &c, &k, &loose}) host.Feed(*r);
  host.Wm().BuildAll();
  TIoResult r = Io(host.Dbc, 34, QStringLiteral("K1"));
  EXPECT_EQ(r.Result, 1);
  EXPECT_EQ(r.Texts, (std::vector<QString>{QStringLiteral("2"), QStringLiteral("C2"), QStringLiteral("2.5"), QStringLiteral("C10"),
                                            QStringLiteral("1.5")}));
  r = Io(host.Dbc, 34, QStringLiteral("K9"));
  EXPECT_EQ(r.Result, 0);
  EXPECT_TRUE(r.Texts.empty());
  EXPECT_EQ(Io(host.Dbc, 34, QStringLiteral("NOPE")).Result, 0);
}

// A host thread streams batches that switch a terminal in and out of the list while another
// thread walks the terminals: every walk that runs to its end is one of the two states, and a
// walk that an update cuts ends with -1 (or a failed Extract) instead of reading freed pins.
TEST(WireIterator, WalksBesideStreamedUpdatesSeeOneStateOrAreCut) {
  TWireHost host;
  host.Settings.MorsettoFilo = 1;
  TAttr* list = nullptr;
  TextListAdd(list, QStringLiteral("1"), QStringLiteral("A.dwg"), QStringLiteral("1"));
  host.Wm().Init(true, false, 1.0, &host.Params, &host.Settings, list, nullptr);
  TextListFree(list);
  auto terminal = [](const char* key, double x, const char* vin) {
    TRec r = Component(QString::fromLatin1(key), x, 0, {{QStringLiteral("C1"), x, 0, {}}});
    SetField(r.Data.TIP_BLO, QStringLiteral("M"));
    SetField(r.Data.VIN_RIF, QString::fromLatin1(vin));
    return r;
  };
  const TRec sheet = SheetRec(QStringLiteral("1"));
  const TRec line = Line(QStringLiteral("L1"), {{0, 0, 20, 0}});
  const TRec t1 = terminal("T1", 0, ""), t5In = terminal("T5", 100, ""), t5Out = terminal("T5", 100, "X1");
  for (const TRec* r : {&sheet, &line, &t1, &t5In}) host.Feed(*r);
  host.Wm().BuildAll();
  const std::vector<QString> stateA{QStringLiteral("HT1"), QStringLiteral("HT5")}, stateB{QStringLiteral("HT1")};
  // Cut for certain: a rebuild between First and Next.
  ASSERT_EQ(Io(host.Dbc, 23, QStringLiteral("A.dwg")).Result, 2);
  EXPECT_EQ(Io(host.Dbc, 0).Result, 1);
  EXPECT_EQ(Io(host.Dbc, 25).Result, 0);
  EXPECT_EQ(Io(host.Dbc, 24).Result, -1);

  std::atomic<bool> walked{false};
  std::thread feeder([&] {
    for (int i = 0; i < 3000 && !walked; ++i) {
      host.Dbc.Update(&(i % 2 ? t5In : t5Out).Data, DBC_NOTIFY, 0);
      host.Dbc.Update(nullptr, DBC_NOTIFY | DBC_END_UPDATE, 0);
      std::this_thread::yield();
    }
  });
  int complete = 0, cut = 0, bad = 0, inA = 0, inB = 0;
  for (int walk = 0; walk < 300; ++walk) {
    const int count = Io(host.Dbc, 23, QStringLiteral("A.dwg")).Result;
    std::vector<QString> seen;
    bool ended = false;
    while (int(seen.size()) < count) {
      const TIoResult r = Io(host.Dbc, 25);
      if (r.Result == 0) break;
      seen.push_back(r.Texts.at(0));
      if (Io(host.Dbc, 24).Result == -1) {
        ended = true;
        break;
      }
    }
    if (ended && int(seen.size()) == count) {
      ++complete;
      if (seen == stateA) ++inA;
      else if (seen == stateB) ++inB;
      else ++bad;
    } else {
      ++cut;
    }
  }
  walked = true;
  feeder.join();
  host.Wm().WaitForUpdateThread();
  EXPECT_GT(complete, 0);
  EXPECT_EQ(bad, 0) << complete << " complete (" << inA << " A, " << inB << " B), " << cut << " cut";
}

}  // namespace
