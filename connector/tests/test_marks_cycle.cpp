// The numbering cycle as the connector runs it at the end of each notifying batch: the
// worked examples of insertion, locked marks, forced marks, formations with contacts, the
// fast mark, the initialisation reactions and the messages of a regeneration.
#include <gtest/gtest.h>

#include <QFile>

#include <dlfcn.h>

#include "mark_helpers.h"

using namespace qn;
using namespace qntest_mk;

namespace {

class MarkCycle : public ::testing::Test {
 protected:
  void SetUp() override { MakeMarkLibrary(qntest::freshDir(QStringLiteral("cycle"))); }
};

using TList = std::vector<TDelivered>;

}  // namespace

TEST_F(MarkCycle, InsertingARelayBetweenK1AndK2RenumbersFromItOn) {
  THost host;
  // Unmarked relays get K1..K3 in position order.
  const TList first = host.Batch({Sym("A", "REL", "", 1), Sym("B", "REL", "", 3), Sym("C", "REL", "", 5)});
  EXPECT_EQ(first, (TList{{"A", "K1", ""}, {"B", "K2", ""}, {"C", "K3", ""}}));
  EXPECT_EQ(host.WriteBack(first), TList{});  // the marks written back change nothing
  // A new relay at column 2: it, the old second and third are delivered; not the first.
  const TList second = host.Batch({Sym("N", "REL", "", 2)});
  EXPECT_EQ(second, (TList{{"N", "K2", ""}, {"B", "K3", ""}, {"C", "K4", ""}}));
  EXPECT_EQ(host.WriteBack(second), TList{});
}

TEST_F(MarkCycle, ALockedMarkIsKeptAndSkippedByTheOthers) {
  THost host;
  REntData b = Sym("B", "REL", "K2", 2);
  SetField(b.VIN_RIF, QStringLiteral("#"));
  const TList marks = host.Batch({Sym("A", "REL", "", 1), b, Sym("C", "REL", "", 3), Sym("D", "REL", "", 4)});
  EXPECT_EQ(marks, (TList{{"A", "K1", ""}, {"C", "K3", ""}, {"D", "K4", ""}}));
}

// A regeneration for reactions records no changes, and leaves the places of the group members
// to be made again when a later batch next asks for them: a locked mark arriving before a
// member's place renumbers the member after it. Without the regeneration the batch that
// loaded the relays had renumbered the second already, and the first yields its mark.
TEST_F(MarkCycle, ALockedMarkAfterARegenerationForReactionsRenumbersTheNextMember) {
  for (const bool regenerated : {false, true}) {
    SCOPED_TRACE(regenerated);
    THost host;
    // Written by hand with a gap: the second relay holds K3 where its place gives K2.
    host.Batch({Sym("A", "REL", "K1", 1), Sym("B", "REL", "K3", 3)}, 0);
    if (regenerated) host.Db().Regen(true, false);
    REntData locked = Sym("L", "REL", "K1", 2);
    SetField(locked.VIN_RIF, QStringLiteral("#"));
    const TList expected = regenerated ? TList{{"B", "K2", ""}} : TList{{"A", "K2", ""}};
    EXPECT_EQ(host.Batch({locked}), expected);
  }
}

TEST_F(MarkCycle, AForcedEntityIsDeliveredEvenWithAnEqualMark) {
  THost host;
  host.WriteBack(host.Batch({Sym("A", "REL", "", 1), Sym("B", "REL", "", 2)}));
  // The batch forces a new mark (0x20 on a new entity, 0x08 on an unmarked one).
  EXPECT_EQ(host.Batch({Sym("C", "REL", "K3", 3)}, DBC_NOTIFY | DBC_FORCE_MARK), (TList{{"C", "K3", ""}}));
  // Without the flag an equal mark is not delivered.
  EXPECT_EQ(host.Batch({Sym("E", "REL", "K4", 4)}), TList{});
}

TEST_F(MarkCycle, ACoilWithTwoContactsDeliversThreeEntitiesWithOneMark) {
  THost host;
  const TList marks = host.Batch({Sym("COIL", "REL", "K9", 1), Sym("C1", "CONT", "K9", 7), Sym("C2", "CONT", "K9", 8),
                                  Sym("OTHER", "REL", "", 2)});
  // The coil and its contacts in entity-key order, then the other relay.
  EXPECT_EQ(marks, (TList{{"C1", "K1", ""}, {"C2", "K1", ""}, {"COIL", "K1", ""}, {"OTHER", "K2", ""}}));
}

TEST_F(MarkCycle, AContactFlaggedCPlacesItsCoil) {
  THost host;
  // The coil at column 9 sorts after the other relay, but its contact flagged "C" stands at
  // column 1: the coil takes the first number.
  REntData contact = Sym("C1", "CONT", "K5", 1);
  SetField(contact.VIN_RIF, QStringLiteral("C"));
  const TList marks = host.Batch({Sym("COIL", "REL", "K5", 9), contact, Sym("OTHER", "REL", "", 5)});
  EXPECT_EQ(marks, (TList{{"C1", "K1", ""}, {"COIL", "K1", ""}, {"OTHER", "K2", ""}}));
}

TEST_F(MarkCycle, TheFastMarkOfAFourthRelay) {
  THost host;
  host.WriteBack(host.Batch({Sym("A", "REL", "", 1), Sym("B", "REL", "", 2), Sym("C", "REL", "", 3)}));
  host.Batch({Sym("D", "REL", "", 4)}, DBC_KEEP_PARENTS);  // placed without renumbering
  TQnMarkDatabase& db = host.Db();
  TQnEnt* d = host.Dbc->Find("D", false);
  QString mark;
  ASSERT_TRUE(db.GetFastMark(d, mark));
  EXPECT_EQ(mark, QStringLiteral("K4"));
  for (const char* key : {"A", "B", "C"}) EXPECT_EQ(FieldText(host.Dbc->Find(key, false)->FData.SIG_RIF), host.Mark(key));
  EXPECT_TRUE(db.Groups()->MarkExists(host.Dbc->Find("A", false), QStringLiteral("K4")));  // handed out
  EXPECT_FALSE(db.GetFastMark(nullptr, mark));
}

TEST_F(MarkCycle, AFastMarkThatTakesNoCandidateReservesNothing) {
  THost host;
  host.WriteBack(host.Batch({Sym("A", "REL", "", 1), Sym("B", "REL", "", 2)}));
  TQnMarkDatabase& db = host.Db();
  TQnEnt* b = host.Dbc->Find("B", false);
  // A standard without family codes: the group accepts no candidate for B.
  TMarkParams p = db.Params()->Record();
  p.Standard = 7;
  ASSERT_TRUE(db.Params()->Share(&p, 0, QString()));
  QString mark = QStringLiteral("K7");  // what the caller's variable held before
  EXPECT_FALSE(db.GetFastMark(b, mark));
  EXPECT_FALSE(db.Groups()->NewMark(b));
  EXPECT_FALSE(db.Groups()->MarkExists(host.Dbc->Find("A", false), QStringLiteral("K7")));
}

TEST_F(MarkCycle, TwoDrawingsQueueOneBlankReactionPerReason) {
  THost host;
  host.WriteBack(host.Batch({Sym("A", "REL", "", 1)}));
  EXPECT_EQ(host.Blank, -1);
  // A second drawing: the reason (bit 2) is reported once, then the batches stay blank.
  host.Batch({Sym("B", "REL", "", 1, "1", "B.dwg")});
  EXPECT_EQ(host.Blank, 2);
  host.Batch({Sym("C", "REL", "", 2, "1", "B.dwg")});
  EXPECT_EQ(host.Blank, 0);
  // Unvalidated settings add bit 1, once; a validation brings it back again.
  TMarkParams p{};
  p.ParamsValidate = 0;
  ASSERT_TRUE(host.Db().Params()->Share(&p, 2, QString()));
  host.Batch({Sym("D", "REL", "", 3, "1", "B.dwg")});
  EXPECT_EQ(host.Blank, 3);
  host.Batch({Sym("E", "REL", "", 4, "1", "B.dwg")});
  EXPECT_EQ(host.Blank, 0);
}

TEST_F(MarkCycle, ARegenerationRecordsTheEmptyMarks) {
  THost host;
  host.Batch({Sym("COIL", "REL", "", 1), Sym("C1", "CONT", "", 2), Sym("K", "REL", "K7", 3)}, 0);
  TQnMarkDatabase& db = host.Db();
  db.SetRecMsgEnabled(true);
  db.Regen(false, true);
  std::vector<QString> messages;
  for (const auto& [text, ent] : db.MsgList()) messages.push_back(FieldText(ent->FData.CID_RIF) + u':' + text);
  EXPECT_EQ(messages, (std::vector<QString>{"C1:Elemento comandato non siglato in posizione 1.2",
                                            "COIL:Elemento non siglato in posizione 1.1"}));
  // Regenerated for reactions: the messages are gone.
  db.Regen(true, false);
  EXPECT_TRUE(db.MsgList().empty());
}

// ---- through the exports, as a host loads the library ----

namespace {

struct TExports {
  void* Lib = nullptr;
  void* (*Create)(const lb_char*, TLocalCacheLibCallBack) = nullptr;
  void (*Destroy)(void*) = nullptr;
  int32_t (*Update)(void*, const REntData*, int32_t, int32_t) = nullptr;
  int32_t (*Extract)(void*, int32_t*, REntData**, REntData**, REntData**) = nullptr;

  bool Load() {
    Lib = dlopen(QFile::encodeName(qntest::binDir() + QStringLiteral("/Linkbase122.so")).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!Lib) return false;
    Create = reinterpret_cast<decltype(Create)>(dlsym(Lib, "DbcCreate"));
    Destroy = reinterpret_cast<decltype(Destroy)>(dlsym(Lib, "DbcDestroy"));
    Update = reinterpret_cast<decltype(Update)>(dlsym(Lib, "DbcUpdate"));
    Extract = reinterpret_cast<decltype(Extract)>(dlsym(Lib, "DbcExtractReaction"));
    return Create && Destroy && Update && Extract;
  }
};

// The host's symbol data: coils REL and contacts CONT of family K.
int32_t HostSymbols(RSymbolData* data, int32_t action) {
  if (action == 2) return 1;
  if (action != 0 || !data) return 1;
  const QString block = FieldText(data->NOM_BLK);
  if (block != u"REL" && block != u"CONT") return 0;
  for (int s = 0; s < 5; ++s) SetField(data->FAM_SIG[s][1], QStringLiteral("K"));
  data->TIP_SIM = block == u"REL" ? 1 : 2;
  SetField(data->TIP_BLO, block == u"REL" ? QString() : QStringLiteral("C"));
  return 1;
}

TList HostBatch(TExports& x, void* dbc, const std::vector<REntData>& records, int& blanks) {
  for (const REntData& r : records) x.Update(dbc, &r, DBC_NOTIFY, 0);
  x.Update(dbc, nullptr, DBC_NOTIFY | DBC_END_UPDATE, 0);
  TList out;
  int32_t type = 0;
  REntData *before = nullptr, *parent = nullptr, *child = nullptr;
  while (x.Extract(dbc, &type, &before, &parent, &child)) {
    if (type != DBC_REACT_MARK) continue;
    if (!parent) ++blanks;
    else out.insert(out.begin(), {FieldText(parent->CID_RIF), FieldText(parent->SIG_RIF), FieldText(parent->ALI_RIF)});
  }
  return out;
}

}  // namespace

TEST(MarkCycleExports, AHostInsertsARelayAndWritesTheMarksBack) {
  TExports x;
  ASSERT_TRUE(x.Load()) << dlerror();
  const std::u16string schema = u"EXPORTS";
  void* dbc = x.Create(reinterpret_cast<const lb_char*>(schema.c_str()), HostSymbols);
  ASSERT_NE(dbc, nullptr);
  int blanks = 0;
  std::map<QString, REntData> records;
  for (const REntData& r : {Sym("A", "REL", "", 1), Sym("B", "REL", "", 3), Sym("C", "REL", "", 5),
                            Sym("CB", "CONT", "", 6)})
    records[FieldText(r.CID_RIF)] = r;
  SetField(records["CB"].SIG_RIF, QString());
  auto writeBack = [&](const TList& marks) {
    std::vector<REntData> changed;
    for (const TDelivered& d : marks) {
      SetField(records[d.Key].SIG_RIF, d.Mark);
      changed.push_back(records[d.Key]);
    }
    return HostBatch(x, dbc, changed, blanks);
  };
  std::vector<REntData> all;
  for (const auto& [key, r] : records) all.push_back(r);
  // A contact without its coil takes no mark of its own.
  const TList first = HostBatch(x, dbc, all, blanks);
  EXPECT_EQ(first, (TList{{"A", "K1", ""}, {"B", "K2", ""}, {"C", "K3", ""}}));
  EXPECT_EQ(writeBack(first), TList{});
  const TList second = HostBatch(x, dbc, {Sym("N", "REL", "", 2)}, blanks);
  EXPECT_EQ(second, (TList{{"N", "K2", ""}, {"B", "K3", ""}, {"C", "K4", ""}}));
  EXPECT_EQ(blanks, 0);
  x.Destroy(dbc);
  dlclose(x.Lib);
}

namespace {

// Counts the calls of Update through its slot and their nesting.
class TCountingDb : public TQnMarkDatabase {
 public:
  using TQnMarkDatabase::TQnMarkDatabase;
  void Update(bool forMarkReaction, bool enableModified, bool checkRepeated) override {
    ++Calls;
    ++Depth;
    MaxDepth = std::max(MaxDepth, Depth);
    TQnMarkDatabase::Update(forMarkReaction, enableModified, checkRepeated);
    --Depth;
  }
  int Calls = 0, Depth = 0, MaxDepth = 0;
};

}  // namespace

TEST_F(MarkCycle, ThePostOperationNestsOnce) {
  THost host;
  auto owned = std::make_unique<TCountingDb>(host.Dbc.get());
  TCountingDb* db = owned.get();
  host.Dbc->SetMarkDb(std::move(owned));
  // A contact flagged "C" joins its coil's formation: the coil is scheduled again after.
  REntData contact = Sym("C1", "CONT", "K5", 1);
  SetField(contact.VIN_RIF, QStringLiteral("C"));
  host.Batch({Sym("COIL", "REL", "K5", 9), contact});
  EXPECT_EQ(db->Calls, 2);
  EXPECT_EQ(db->MaxDepth, 2);
  // Moving the contact: it leaves and joins again, the post operation still nests once.
  contact.COL_RIF[0] = u'3';
  host.Batch({contact});
  EXPECT_EQ(db->MaxDepth, 2);
}

TEST_F(MarkCycle, EdgesOfTheDatabase) {
  THost host;
  TQnMarkDatabase& db = host.Db();
  TQnEnt* e = nullptr;
  QString mark, alias;
  // An empty modified list gives False at once, and again after the end.
  db.TopModified();
  EXPECT_FALSE(db.ExtractModified(e, mark, alias, true));
  EXPECT_FALSE(db.ExtractModified(e, mark, alias, true));
  // Update with nothing scheduled leaves the fixed list filled.
  host.Batch({Sym("A", "REL", "K1", 1)}, 0);
  db.Fixed().Add(host.Dbc->Find("A", false), QStringLiteral("A"), 0);
  db.Update(false, true, false);
  EXPECT_EQ(db.Fixed().Count(), 1);
  // A regeneration without connector empties the database and stops.
  TQnMarkDatabase alone(nullptr, *db.Params());
  alone.AddUpdate(host.Dbc->Find("A", false), false);
  alone.Update(false, true, false);
  ASSERT_EQ(alone.Entities()->Count(), 1);
  alone.Regen(false, true);
  EXPECT_EQ(alone.Entities()->Count(), 0);
  EXPECT_EQ(alone.Groups()->Count(), 0);
  // Without function and location in use, a changed location needs no new mark unless the
  // change is critical.
  REntData before = host.Records["A"], after = before;
  SetField(after.UBI_RIF, QStringLiteral("+Q2"));
  EXPECT_FALSE(db.ForceMarkNeed(before, after, false));
  EXPECT_TRUE(db.ForceMarkNeed(before, after, true));
}

TEST_F(MarkCycle, FunctionAndLocationInUseQualifyMarks) {
  const QString folder = qntest::freshDir(QStringLiteral("ubifun"));
  qntest::writeFile(folder + QStringLiteral("/PLANT.inf"), "[Global]\r\nUseUbiFun=1\r\n");
  THost host(folder + QStringLiteral("/PLANT"));
  EXPECT_TRUE(host.Db().GetUseUbiFun());
  REntData a = Sym("A", "REL", "", 1), b = Sym("B", "REL", "", 2);
  SetField(a.UBI_RIF, QStringLiteral("Q1"));
  SetField(b.UBI_RIF, QStringLiteral("Q2"));
  // Each location numbers on its own.
  EXPECT_EQ(host.WriteBack(host.Batch({a, b})), TList{});
  EXPECT_EQ(host.Mark("A"), QStringLiteral("K1"));
  EXPECT_EQ(host.Mark("B"), QStringLiteral("K1"));
  // A changed location needs a new mark.
  REntData moved = host.Records["B"];
  SetField(moved.UBI_RIF, QStringLiteral("Q1"));
  EXPECT_TRUE(host.Db().ForceMarkNeed(host.Records["B"], moved, false));
  EXPECT_EQ(host.Batch({moved}), (TList{{"B", "K2", ""}}));
}

TEST_F(MarkCycle, ABatchReadsTheSheetOfEachMarkAfresh) {
  // Numbered per sheet: the prefix holds the sheet, made once per entity within a batch.
  win::WritePrivateProfileString(QStringLiteral("Mark"), QStringLiteral("Mode"), QStringLiteral("1"), Paths().MainIniFile);
  THost host;
  EXPECT_EQ(host.WriteBack(host.Batch({Sym("A", "REL", "", 1), Sym("B", "REL", "", 2)})), TList{});
  EXPECT_EQ(host.Mark("A"), QStringLiteral("K1.1"));
  EXPECT_EQ(host.Db().Params()->FrozenRecords(), 0u);  // nothing held past the batch
  // Moved to another sheet in a later batch: numbered there.
  REntData moved = host.Records["A"];
  SetField(moved.FOG_RIF, QStringLiteral("2"));
  EXPECT_EQ(host.Batch({moved}), (TList{{"B", "K1.1", ""}, {"A", "K2.1", ""}}));
}

TEST_F(MarkCycle, ABatchEndingWhileQuestionsCanBeAskedKeepsRecordsUnfrozen) {
  // A question's dialog may let the host send records or set a symbol up.
  THost host;
  int asked = 0;
  quint64 frozenWhenAsked = 1;
  host.Db().SetOnNoSetupSymbol([&](TQnMarkParams*, TQnSymbol*, bool& present) {
    ++asked;
    frozenWhenAsked = host.Db().Params()->FrozenRecords();
    present = false;
  });
  host.Batch({Sym("N", "NEW", "", 1), Sym("A", "REL", "", 2)});
  EXPECT_GE(asked, 1);
  EXPECT_EQ(frozenWhenAsked, 0u);
}

TEST(MarkCycleExports, LockedMarksContactsAndForcedMarksThroughTheExports) {
  TExports x;
  ASSERT_TRUE(x.Load()) << dlerror();
  const std::u16string schema = u"EXPORTS2";
  void* dbc = x.Create(reinterpret_cast<const lb_char*>(schema.c_str()), HostSymbols);
  ASSERT_NE(dbc, nullptr);
  int blanks = 0;
  REntData b = Sym("B", "REL", "K2", 2);
  SetField(b.VIN_RIF, QStringLiteral("#"));
  // A locked B keeps K2; a coil with two contacts delivers three entities with one mark.
  const TList first = HostBatch(x, dbc,
                                {Sym("A", "REL", "", 1), b, Sym("C", "REL", "", 3), Sym("D", "REL", "K7", 4),
                                 Sym("D1", "CONT", "K7", 8), Sym("D2", "CONT", "K7", 9)},
                                blanks);
  EXPECT_EQ(first, (TList{{"A", "K1", ""}, {"C", "K3", ""}, {"D", "K4", ""}, {"D1", "K4", ""}, {"D2", "K4", ""}}));
  // Written back, nothing changes.
  std::vector<REntData> back = {Sym("A", "REL", "K1", 1), Sym("C", "REL", "K3", 3), Sym("D", "REL", "K4", 4),
                                Sym("D1", "CONT", "K4", 8), Sym("D2", "CONT", "K4", 9)};
  EXPECT_EQ(HostBatch(x, dbc, back, blanks), TList{});
  // A new entity forced by the batch is delivered even with an equal mark (K4 is D's).
  REntData forced = Sym("E", "REL", "K5", 5);
  x.Update(dbc, &forced, DBC_NOTIFY | DBC_FORCE_MARK, 0);
  EXPECT_EQ(HostBatch(x, dbc, {}, blanks), (TList{{"E", "K5", ""}}));
  EXPECT_EQ(blanks, 0);
  x.Destroy(dbc);
  dlclose(x.Lib);
}

TEST_F(MarkCycle, AMarkLongerThanItsFieldIsHandedOutOnce) {
  THost host;
  TQnMarkParams& p = *host.Db().Params();
  p.SetMarkPrefix(QString(40, u'P'));
  p.SetMarkKey(QStringLiteral("%p%fam%i"));
  p.DecodeMarkKey();
  const TList first = host.Batch({Sym("A", "REL", "", 1)});
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(first[0].Mark.size(), 35);  // the record holds 35 characters
  // Written back cut to the field, the same mark is not handed out at every batch.
  EXPECT_EQ(host.WriteBack(first), TList{});
  EXPECT_EQ(host.Batch({host.Records["A"]}), TList{});
}

TEST_F(MarkCycle, AnErasedEntityIsCountedOutOfItsDrawingOnce) {
  THost host;
  host.WriteBack(host.Batch({Sym("A1", "REL", "", 1), Sym("A2", "REL", "", 2)}));
  TQnMarkParams& p = *host.Db().Params();
  REntData erased = host.Records["A1"];
  erased.Erased = 1;
  // Sent erased twice: A.dwg still has A2, so a job on B.dwg makes two drawings.
  host.Batch({erased});
  host.Batch({erased});
  EXPECT_EQ(p.DrawingCount(), 1);
  EXPECT_FALSE(p.IsValidatedForNewJob(QStringLiteral("B.dwg")));
  EXPECT_TRUE(p.IsValidatedForNewJob(QStringLiteral("a.DWG")));
  // Back again and erased with its companion: the drawing leaves the list.
  host.Batch({host.Records["A1"]});
  REntData a2 = host.Records["A2"];
  a2.Erased = 1;
  erased = host.Records["A1"];
  erased.Erased = 1;
  host.Batch({erased, a2});
  EXPECT_EQ(p.DrawingCount(), 0);
}

// Regenerations in one span of frozen records take the entities the one before gave
// information, unless the settings of plant symbols changed between them.
TEST_F(MarkCycle, RegenerationsInAFrozenSpanFollowThePlantSettings) {
  THost host;
  REntData plant = Sym("P", "REL", "", 3);
  SetField(plant.ARE_SIM, QStringLiteral("I"));
  host.Batch({Sym("A", "REL", "", 1), plant}, 0);
  TQnMarkDatabase& db = host.Db();
  TQnEnt* p = host.Dbc->Find("P", false);
  TQnEnt* a = host.Dbc->Find("A", false);
  ASSERT_TRUE(p && a);
  TFrozenRecords frozen;
  frozen.Freeze(db.Params());
  for (const bool forPlant : {false, false, true, true, false}) {
    db.Params()->SetEnableMarkForPlant(forPlant);
    db.Regen(true, false);
    EXPECT_EQ(db.Params()->Info(p) != nullptr, forPlant);
    EXPECT_NE(db.Params()->Info(a), nullptr);
    EXPECT_EQ(db.Entities()->Find(p) != nullptr, forPlant);
  }
}
