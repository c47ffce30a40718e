// The marking exports as the drawing engine and the host call them: settings exchange,
// marking into result lists and their release, a request list, the fast mark of a PLC
// symbol, the settings check and the check of repeated and missing marks.
#include <gtest/gtest.h>

#include "mark_helpers.h"

using namespace qn;
using namespace qntest_mk;

namespace {

class MarkExports : public ::testing::Test {
 protected:
  void SetUp() override { MakeMarkLibrary(qntest::freshDir(QStringLiteral("markexports"))); }
};

struct TRun {
  int32_t Result = -1, Count = -1;
  std::vector<TDelivered> Marks;
  std::vector<QString> Messages;  // CID_RIF:text/kind
};

// DbcGetMarkInfo as the drawing engine calls it (no window, no request unless given,
// ForceReplace 1); the lists are read and handed back.
TRun EngineRun(void* dbc, TMarkInfoRec* request = nullptr) {
  TRun run;
  TMarkInfoRec *marks = nullptr, *messages = nullptr;
  run.Result = DbcGetMarkInfo(nullptr, dbc, &marks, request, &messages, &run.Count, 1);
  for (TMarkInfoRec* r = marks; r; r = LoadField<TMarkInfoRec*>(*r, offsetof(TMarkInfoRec, Next))) {
    const REntData* d = LoadField<REntData*>(*r, offsetof(TMarkInfoRec, Data));
    run.Marks.push_back({FieldText(d->CID_RIF), FieldText(r->Mark), FieldText(r->Alias)});
  }
  for (TMarkInfoRec* r = messages; r; r = LoadField<TMarkInfoRec*>(*r, offsetof(TMarkInfoRec, Next))) {
    const REntData* d = LoadField<REntData*>(*r, offsetof(TMarkInfoRec, Data));
    run.Messages.push_back(FieldText(d->CID_RIF) + u':' + FieldText(r->Text) + u'/' + QString::number(r->Kind));
  }
  EXPECT_EQ(DbcGetMarkInfo(nullptr, nullptr, &marks, nullptr, &messages, nullptr, 0), 0);
  EXPECT_EQ(marks, nullptr);
  EXPECT_EQ(messages, nullptr);
  return run;
}

using TList = std::vector<TDelivered>;

}  // namespace

TEST_F(MarkExports, TheEngineMarksInPositionOrderWritesBackAndFindsNothingMore) {
  THost host;
  host.Batch({Sym("C", "REL", "", 5), Sym("A", "REL", "", 1), Sym("B", "REL", "", 3)}, 0);
  const TRun first = EngineRun(host.Dbc.get());
  EXPECT_EQ(first.Result, 1);
  EXPECT_EQ(first.Count, 3);
  EXPECT_EQ(first.Marks, (TList{{"A", "K1", ""}, {"B", "K2", ""}, {"C", "K3", ""}}));
  EXPECT_EQ(first.Messages, (std::vector<QString>{"A:Elemento non siglato in posizione 1.1/48",
                                                  "B:Elemento non siglato in posizione 1.3/48",
                                                  "C:Elemento non siglato in posizione 1.5/48"}));
  // The engine writes the marks into its records and sends them in a later batch.
  for (const TDelivered& d : first.Marks) SetField(host.Records[d.Key].SIG_RIF, d.Mark);
  std::vector<REntData> changed;
  for (const auto& [key, r] : host.Records) changed.push_back(r);
  host.Batch(changed, 0);
  const TRun second = EngineRun(host.Dbc.get());
  EXPECT_EQ(second.Result, 1);
  EXPECT_EQ(second.Count, 0);
  EXPECT_TRUE(second.Marks.empty());
  EXPECT_TRUE(second.Messages.empty());
  // Left regenerated for reactions: a later notifying batch delivers nothing new.
  EXPECT_EQ(host.Batch({}), TList{});
}

TEST_F(MarkExports, ARequestListLeavesEveryOtherMarkAlone) {
  THost host;
  host.Batch({Sym("A", "REL", "K5", 1), Sym("B", "REL", "", 3), Sym("C", "REL", "", 5)}, 0);
  TMarkInfoRec request{};
  SetField(request.Text, QStringLiteral("C"));
  const TRun run = EngineRun(host.Dbc.get(), &request);
  EXPECT_EQ(run.Result, 1);
  ASSERT_EQ(run.Marks.size(), 1u);
  EXPECT_EQ(run.Marks[0].Key, QStringLiteral("C"));
  EXPECT_NE(run.Marks[0].Mark, QStringLiteral("K5"));  // a mark another entity holds is not handed out

  // A request none of whose keys is found: 0, lists untouched.
  SetField(request.Text, QStringLiteral("nobody"));
  TMarkInfoRec* marks = reinterpret_cast<TMarkInfoRec*>(0x10);
  int32_t count = 7;
  EXPECT_EQ(DbcGetMarkInfo(nullptr, host.Dbc.get(), &marks, &request, nullptr, &count, 1), 0);
  EXPECT_EQ(marks, reinterpret_cast<TMarkInfoRec*>(0x10));
  EXPECT_EQ(count, 7);
}

// The call reads every record once for both of its regenerations; a record changed after it
// is read again by the next regeneration, whoever asks for it.
TEST_F(MarkExports, ARecordChangedAfterTheCallIsReadAgain) {
  THost host;
  host.Batch({Sym("A", "REL", "", 1), Sym("B", "REL", "", 3)}, 0);
  EXPECT_EQ(EngineRun(host.Dbc.get()).Marks, (TList{{"A", "K1", ""}, {"B", "K2", ""}}));
  TQnEnt* a = host.Dbc->Find("A", false);
  ASSERT_NE(a, nullptr);
  // A made a terminal, without a notifying batch; the settings' regeneration must see it.
  REntData terminal = host.Records["A"];
  SetField(terminal.NOM_BLK, QStringLiteral("MOR"));
  SetField(terminal.TIP_BLO, QStringLiteral("M"));
  host.Batch({terminal}, 0);
  TMarkParams p{};
  ASSERT_EQ(DbcShareMarkParams(nullptr, host.Dbc.get(), &p, 1, 1, u""), 1);
  const PQnEntMarkInfo info = host.Db().Params()->Info(a);
  ASSERT_NE(info, nullptr);
  EXPECT_TRUE(info->Terminal);
}

// A locked mark keeps its key from one regeneration to the next of a call; changed between
// calls, the next call numbers around the new one, in both of its regenerations.
TEST_F(MarkExports, ALockedMarkChangedBetweenCallsIsTakenAnew) {
  THost host;
  REntData locked = Sym("A", "REL", "K1", 1);
  SetField(locked.VIN_RIF, QStringLiteral("#"));
  host.Batch({locked, Sym("B", "REL", "", 3)}, 0);
  EXPECT_EQ(EngineRun(host.Dbc.get()).Marks, (TList{{"B", "K2", ""}}));
  EXPECT_EQ(EngineRun(host.Dbc.get()).Marks, (TList{{"B", "K2", ""}}));
  SetField(locked.SIG_RIF, QStringLiteral("K2"));
  host.Batch({locked}, 0);
  EXPECT_EQ(EngineRun(host.Dbc.get()).Marks, (TList{{"B", "K1", ""}}));
  // The closing regeneration took the new key too: a notifying batch numbers around it.
  EXPECT_EQ(host.Batch({Sym("B", "REL", "", 3)}), (TList{{"B", "K1", ""}}));
}

// Each entity's letters come from its own block's symbol, in both regenerations of a call
// and at each call, whatever block the entities around it have.
TEST_F(MarkExports, EachEntityTakesTheLettersOfItsOwnBlock) {
  THost host;
  host.Batch({Sym("A", "REL", "", 1), Sym("B", "PLANT", "", 3), Sym("C", "REL", "", 5)}, 0);
  EXPECT_EQ(EngineRun(host.Dbc.get()).Marks, (TList{{"A", "K1", ""}, {"B", "E1", ""}, {"C", "K2", ""}}));
  // The same again: the call regenerated with the same letters.
  EXPECT_EQ(EngineRun(host.Dbc.get()).Marks, (TList{{"A", "K1", ""}, {"B", "E1", ""}, {"C", "K2", ""}}));
  // A's block changed between calls.
  REntData plant = host.Records["A"];
  SetField(plant.NOM_BLK, QStringLiteral("PLANT"));
  host.Batch({plant}, 0);
  EXPECT_EQ(EngineRun(host.Dbc.get()).Marks, (TList{{"A", "E1", ""}, {"B", "E2", ""}, {"C", "K1", ""}}));
}

// The call leaves the database as a regeneration for reactions leaves it: a notifying batch
// after it delivers what it delivers after such a regeneration alone.
TEST_F(MarkExports, TheCallLeavesTheDatabaseAsARegenerationDoes) {
  const std::vector<REntData> records = {Sym("A", "REL", "K1", 1), Sym("B", "REL", "", 2), Sym("C", "MOR", "", 3),
                                         Sym("D", "REL", "K2", 4), Sym("E", "REL", "", 5)};
  REntData moved = records[0];
  SetField(moved.COL_RIF, QStringLiteral("6"));
  const auto after = [&](bool engineCall) {
    THost host;
    host.Batch(records, 0);
    if (engineCall) {
      EngineRun(host.Dbc.get());
    } else {
      TMarkParams p{};
      EXPECT_EQ(DbcShareMarkParams(nullptr, host.Dbc.get(), &p, 1, 1, u""), 1);
    }
    return host.Batch({moved, records[4]});
  };
  const TList plain = after(false);
  EXPECT_FALSE(plain.empty());
  EXPECT_EQ(after(true), plain);
}

// The release frees only lists this library handed out and still holds.
// The records of a long list are made in blocks: each is whole, zeroed past what it holds,
// and linked to the next in position order across the blocks, and the list is given back.
TEST_F(MarkExports, ALongListHasEveryRecordWholeAndInOrder) {
  constexpr int kCount = 150;  // past the largest block
  THost host;
  std::vector<REntData> symbols;
  for (int i = 0; i < kCount; ++i) symbols.push_back(Sym(QStringLiteral("R%1").arg(i, 3, 10, QChar(u'0')), "REL", "", i + 1));
  host.Batch(symbols, 0);
  TMarkInfoRec *marks = nullptr, *messages = nullptr;
  int32_t count = 0;
  ASSERT_EQ(DbcGetMarkInfo(nullptr, host.Dbc.get(), &marks, nullptr, &messages, &count, 1), 1);
  EXPECT_EQ(count, kCount);
  const TMarkInfoRec zero{};
  int n = 0;
  for (TMarkInfoRec* r = marks; r; r = LoadField<TMarkInfoRec*>(*r, offsetof(TMarkInfoRec, Next)), ++n) {
    ASSERT_LT(n, kCount);
    const REntData* d = LoadField<REntData*>(*r, offsetof(TMarkInfoRec, Data));
    EXPECT_EQ(FieldText(d->CID_RIF), QStringLiteral("R%1").arg(n, 3, 10, QChar(u'0')));
    const QString mark = QStringLiteral("K%1").arg(n + 1);
    EXPECT_EQ(FieldText(r->Mark), mark);
    EXPECT_EQ(std::memcmp(r->Mark + mark.size(), zero.Mark, sizeof r->Mark - size_t(mark.size()) * sizeof(lb_char)), 0);
    EXPECT_EQ(std::memcmp(r->Alias, zero.Alias, sizeof r->Alias), 0);
    EXPECT_EQ(std::memcmp(r->Text, zero.Text, sizeof r->Text), 0);
    EXPECT_EQ(r->Kind, 0);
  }
  EXPECT_EQ(n, kCount);
  EXPECT_EQ(DbcGetMarkInfo(nullptr, nullptr, &marks, nullptr, &messages, nullptr, 0), 0);
  EXPECT_EQ(marks, nullptr);
  EXPECT_EQ(messages, nullptr);
}

TEST_F(MarkExports, TheReleaseRefusesHeadsItDidNotHandOut) {
  THost host;
  host.Batch({Sym("A", "REL", "", 1)}, 0);
  TMarkInfoRec *marks = nullptr, *messages = nullptr;
  int32_t count = 0;
  ASSERT_EQ(DbcGetMarkInfo(nullptr, host.Dbc.get(), &marks, nullptr, &messages, &count, 1), 1);
  ASSERT_NE(marks, nullptr);
  TMarkInfoRec* handedOut = marks;
  TMarkInfoRec own{};
  TMarkInfoRec* foreign = &own;
  EXPECT_EQ(DbcGetMarkInfo(nullptr, nullptr, &foreign, nullptr, &messages, nullptr, 0), 0);
  EXPECT_EQ(foreign, &own);     // refused, not freed
  EXPECT_EQ(messages, nullptr);  // freed
  EXPECT_EQ(DbcGetMarkInfo(nullptr, nullptr, &marks, nullptr, nullptr, nullptr, 0), 0);
  EXPECT_EQ(marks, nullptr);
  marks = handedOut;  // given back twice: refused the second time
  EXPECT_EQ(DbcGetMarkInfo(nullptr, nullptr, &marks, nullptr, nullptr, nullptr, 0), 0);
  EXPECT_EQ(marks, handedOut);
}

TEST_F(MarkExports, SettingsFastMarkAndTheirNilAnswers) {
  THost host;
  host.WriteBack(host.Batch({Sym("A", "REL", "", 1), Sym("B", "REL", "", 2)}));
  void* dbc = host.Dbc.get();

  TMarkParams p{};
  ASSERT_EQ(DbcShareMarkParams(nullptr, dbc, &p, 1, 0, u""), 1);  // copied out
  EXPECT_EQ(p.Standard, host.Db().Params()->Standard());
  p.StartIndex = 10;
  EXPECT_EQ(DbcShareMarkParams(nullptr, dbc, &p, 0, 1, u""), 1);
  EXPECT_EQ(host.Db().Params()->StartIndex(), 10);
  EXPECT_EQ(DbcShareMarkParams(nullptr, nullptr, &p, 0, 0, u""), 0);
  const int validated = DbcParamsInitialized(dbc, u"A.dwg");
  EXPECT_EQ(validated, host.Db().Params()->IsValidatedForNewJob("A.dwg") ? 1 : 0);
  EXPECT_EQ(DbcParamsInitialized(nullptr, u"A.dwg"), 0);

  // A PLC symbol (TIP_SIM 3) takes its mark from a private database: the connector's stays.
  REntData plc = Sym("PLC", "REL", "", 3);
  SetField(plc.TIP_SIM, QStringLiteral("3"));
  host.Batch({plc}, DBC_KEEP_PARENTS);
  lb_char buffer[256] = {u'x', 0};
  const auto before = host.Db().Groups()->MarkExists(host.Dbc->Find("A", false), QStringLiteral("K12"));
  EXPECT_EQ(DbcGetFastMark(dbc, u"PLC", buffer, 0), 1);
  EXPECT_FALSE(FieldText(buffer).isEmpty());
  EXPECT_EQ(host.Db().Groups()->MarkExists(host.Dbc->Find("A", false), QStringLiteral("K12")), before);
  lb_char untouched[4] = {u'u', 0};
  EXPECT_EQ(DbcGetFastMark(dbc, u"nobody", untouched, 0), 0);
  EXPECT_EQ(untouched[0], u'u');
  EXPECT_EQ(DbcGetFastMark(nullptr, u"A", untouched, 0), 0);
}

namespace {
std::vector<QString> g_findings;
void OnFinding(const lb_char* dwg, const lb_char* handle, const lb_char* msg, int32_t kind) {
  g_findings.push_back(QString::fromUtf16(dwg) + u'|' + QString::fromUtf16(handle) + u'|' +
                       QString::fromUtf16(msg) + u'|' + QString::number(kind));
}
}  // namespace

TEST_F(MarkExports, TheMarkTestReportsRepeatedAndMissingMarksInPositionOrder) {
  THost host;
  host.Batch({Sym("A", "REL", "K1", 1), Sym("B", "REL", "K2", 2)}, 0);
  g_findings.clear();
  EXPECT_EQ(DbcMarkTest(nullptr, host.Dbc.get(), OnFinding), 0);  // every main symbol distinct
  EXPECT_TRUE(g_findings.empty());

  host.Batch({Sym("C", "REL", "K1", 4), Sym("D", "REL", "", 3)}, 0);
  EXPECT_EQ(DbcMarkTest(nullptr, host.Dbc.get(), OnFinding), -1);
  EXPECT_EQ(g_findings, (std::vector<QString>{"A.dwg|A|Simbolo con sigla ripetura K1 in posizione 1.1.|48",
                                              "A.dwg|D|Simbolo privo di sigla in posizione 1.3.|64",
                                              "A.dwg|C|Simbolo con sigla ripetura K1 in posizione 1.4.|48"}));
  EXPECT_EQ(DbcMarkTest(nullptr, nullptr, OnFinding), 0);
}
