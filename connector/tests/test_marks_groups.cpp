// Formations and numbering groups: their keys, the exact mark of a member, taken marks,
// repeated marks, IEC aliases and the orders and letter-case rules of their lists.
#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <set>

#include "common/text/text_routines.h"
#include "mark_helpers.h"

using namespace qn;
using namespace qntest_mk;
using namespace Qt::StringLiterals;

namespace {

class MarkGroups : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = qntest::freshDir(QStringLiteral("groups"));
    MakeMarkLibrary(folder_);
  }
  TQnEnt* Ent(THost& host, const char* key) { return host.Dbc->Find(QString::fromLatin1(key), false); }
  // Sets a mark key on the connector's database.
  static void Key(THost& host, const QString& key) {
    host.Db().Params()->SetMarkKey(key);
    host.Db().Params()->DecodeMarkKey();
  }
  QString folder_;
};

using TList = std::vector<TDelivered>;

// What an extraction from the top of the modified list delivers, in order.
TList ExtractAll(TQnMarkDatabase& db) {
  db.TopModified();
  TList out;
  TQnEnt* e = nullptr;
  QString mark, alias;
  while (db.ExtractModified(e, mark, alias, false)) out.push_back({FieldText(e->FData.CID_RIF), mark, alias});
  return out;
}

}  // namespace

TEST_F(MarkGroups, KeysAndTheNaturalFormOfMarks) {
  const struct {
    const char* mark;
    const char* natural;
  } natural[] = {{"K12", "K         12"}, {"K2", "K          2"}, {"-KF10.3", "-KF       10.          3"},
                 {"ABCDEFGH1", "ABCDEFGH     1"}, {"", ""}};
  THost host;
  host.Batch({Sym("A", "REL", "K1", 1), Sym("T", "MOR", "X1", 2)}, 0);
  for (const auto& n : natural) {
    const QString mark = QString::fromLatin1(n.mark);
    EXPECT_EQ(EntCurMarkKey(Ent(host, "A"), false, &mark), QString::fromLatin1(n.natural)) << n.mark;
  }
  EXPECT_EQ(NaturalSortKey(QStringLiteral("K2")) < NaturalSortKey(QStringLiteral("K10")), true);
  TQnMarkEntities& ents = *host.Db().Entities();
  EXPECT_EQ(ents.GetEntityMark(Ent(host, "A"), false), u'0' + PadRight(QStringLiteral("K1"), 42));
  EXPECT_EQ(ents.GetEntityMark(Ent(host, "T"), false), u'1' + PadRight(QStringLiteral("X1"), 42));
  EXPECT_EQ(ents.GetEntityMark(nullptr, false), QString());
  // With PLC marking the PLC group closes the key (empty for other symbols).
  host.Db().Params()->SetMarkPLC(true);
  EXPECT_EQ(ents.GetEntityMark(Ent(host, "A"), false), u'0' + PadRight(QStringLiteral("K1"), 42) + QString(11, u' '));
  // The group key: prefix, "@" for the number, suffix.
  QString key;
  ASSERT_TRUE(host.Db().Groups()->GetGroupKey(Ent(host, "A"), key));
  EXPECT_EQ(key, QStringLiteral("K@"));
}

TEST_F(MarkGroups, ExactMarksPaddingStartZeroAndTheTrailingSeparator) {
  THost host;
  host.Batch({Sym("A", "REL", "", 1), Sym("B", "REL", "", 2)}, DBC_KEEP_PARENTS);
  TQnMarkParams& p = *host.Db().Params();
  TQnMarkGroup* g = host.Db().Groups()->Find(Ent(host, "A"));
  ASSERT_NE(g, nullptr);
  QString mark;
  p.SetPadIndex(3);
  ASSERT_TRUE(g->GetExactEntityMark(Ent(host, "A"), mark, 6));
  EXPECT_EQ(mark, QStringLiteral("K007"));
  ASSERT_TRUE(g->GetExactEntityMark(Ent(host, "A"), mark, 1233));
  EXPECT_EQ(mark, QStringLiteral("K1234"));
  p.SetPadIndex(0);

  const struct {
    const char* key;
    const char* first;
    const char* second;
  } cases[] = {
      {"%fam%f%s%c%i", "K1.1", "K1.11"},  // no number for the first; a column key keeps the separator
      {"%fam%c%s%i", "K1", "K1.1"},       // the text before the number ends with the separator: cut
      {"%fam%i", "K0", "K1"},             // an index without column or row is always written
  };
  p.SetStartIndex(0);
  for (const auto& c : cases) {
    Key(host, QString::fromLatin1(c.key));
    host.Db().Regen(false, true);
    // Column 1 for the first, the same group for the second only when the column is not in the key.
    TQnMarkGroup* group = host.Db().Groups()->Find(Ent(host, "A"));
    ASSERT_NE(group, nullptr) << c.key;
    ASSERT_TRUE(group->GetExactEntityMark(Ent(host, "A"), mark, -1)) << c.key;
    EXPECT_EQ(mark, QString::fromLatin1(c.first)) << c.key;
    ASSERT_TRUE(group->GetExactEntityMark(Ent(host, "A"), mark, 1)) << c.key;
    EXPECT_EQ(mark, QString::fromLatin1(c.second)) << c.key;
  }
  // The first candidate, cut before its separator, already handed out: the next one keeps
  // the separator.
  Key(host, QStringLiteral("%fam%c%s%i"));
  host.Db().Regen(false, true);
  host.Db().Groups()->AddNewLockMark(Ent(host, "B"), QStringLiteral("K1"));
  TQnMarkGroup* group = host.Db().Groups()->Find(Ent(host, "A"));
  ASSERT_NE(group, nullptr);
  ASSERT_TRUE(group->GetExactEntityMark(Ent(host, "A"), mark, -1));
  EXPECT_EQ(mark, QStringLiteral("K1.1"));
}

TEST_F(MarkGroups, TheIndexPartOfAMark) {
  THost host;
  Key(host, QStringLiteral("%fam%i.%f"));
  host.Batch({Sym("A", "REL", "K5.1", 1), Sym("B", "REL", "K.15.1x", 2), Sym("C", "REL", "Q5.1", 3),
              Sym("D", "REL", "K.1.1", 4), Sym("E", "REL", "", 5)},
             DBC_KEEP_PARENTS);
  TQnMarkGroup* g = host.Db().Groups()->Find(Ent(host, "A"));
  ASSERT_NE(g, nullptr);
  const struct {
    const char* key;
    bool ok;
    const char* index;
  } cases[] = {{"A", true, "5"}, {"B", false, ""}, {"C", false, ""}, {"D", false, ""}, {"E", false, ""}};
  for (const auto& c : cases) {
    QString index;
    EXPECT_EQ(g->ExtractMarkIndex(Ent(host, c.key), index), c.ok) << c.key;
    if (c.ok) {
      EXPECT_EQ(index, QString::fromLatin1(c.index)) << c.key;
    }
  }
}

TEST_F(MarkGroups, TakenMarks) {
  THost host;
  REntData locked = Sym("L", "REL", "K1", 1);
  SetField(locked.VIN_RIF, QStringLiteral("#"));
  host.WriteBack(host.Batch({locked, Sym("B", "REL", "", 2), Sym("X", "REL", "", 3)}));
  TQnMarkGroups& groups = *host.Db().Groups();
  TQnEnt* x = Ent(host, "X");
  EXPECT_TRUE(groups.MarkExists(x, QStringLiteral("K1")));   // held by a locked entity
  EXPECT_TRUE(groups.MarkExists(x, QStringLiteral("K2")));   // held by B
  EXPECT_FALSE(groups.MarkExists(x, QStringLiteral("K3")));  // its own
  host.Db().AddToModified(Ent(host, "B"));
  EXPECT_FALSE(groups.MarkExists(x, QStringLiteral("K2")));  // B is itself being renumbered
  EXPECT_TRUE(groups.MarkExists(x, QStringLiteral("K1")));
  host.Db().AddNewLockMark(Ent(host, "B"), QStringLiteral("K9"));
  EXPECT_TRUE(groups.MarkExists(x, QStringLiteral("K9")));   // handed out in this pass
  // The locked mark changed in a later batch, and again in a regeneration: the mark left is
  // free, the one taken is held.
  for (const char* mark : {"K5", "K1"}) {
    SetField(locked.SIG_RIF, QString::fromLatin1(mark));
    host.Batch({locked}, 0);
    if (mark[1] == '1') host.Db().Regen(false, false);
    x = Ent(host, "X");
    EXPECT_EQ(groups.MarkExists(x, QStringLiteral("K1")), mark[1] == '1') << mark;
    EXPECT_EQ(groups.MarkExists(x, QStringLiteral("K5")), mark[1] == '5') << mark;
  }
}

TEST_F(MarkGroups, RepeatedMarksAreReplacedOrReported) {
  for (bool replace : {true, false}) {
    THost host;
    host.Batch({Sym("A", "REL", "K1", 1), Sym("B", "REL", "K1", 2), Sym("C", "REL", "K2", 3)}, 0);
    TQnMarkDatabase& db = host.Db();
    QStringList asked;
    db.SetOnRepeatedMark([&](TQnMarkEntities*, TQnEnt* e, bool& r) {
      asked << FieldText(e->FData.CID_RIF);
      r = replace;
    });
    db.SetRecMsgEnabled(true);
    db.Regen(false, true);
    const TList out = ExtractAll(db);
    EXPECT_EQ(asked, QStringList{QStringLiteral("B")}) << replace;  // the lower sort key keeps K1
    if (replace) {
      EXPECT_EQ(out, (TList{{"B", "K2", ""}, {"C", "K3", ""}}));
      EXPECT_TRUE(db.MsgList().empty());
    } else {
      EXPECT_EQ(out, TList{});  // both keep K1, C keeps K2
      ASSERT_EQ(db.MsgList().size(), 1u);
      EXPECT_EQ(db.MsgList()[0].first, QStringLiteral("Simbolo K1 con sigla ripetuta in posizione 1.2."));
      EXPECT_EQ(db.MsgList()[0].second, Ent(host, "B"));
    }
  }
}

TEST_F(MarkGroups, WhichRepeatedSymbolsAreExamined) {
  const struct {
    const char* block;
    bool keepPlant;
    bool examined;
  } cases[] = {{"MB", false, false}, {"PNB", true, true}, {"PLANT", true, false}, {"PLANT", false, true},
               {"REL", true, true}};
  for (const auto& c : cases) {
    THost host;
    host.Db().Params()->SetMarkTerminals(true);
    host.Db().Params()->SetMarkRepeatedForPlantSymbols(c.keepPlant);
    host.Batch({Sym("A", c.block, "Q1", 1), Sym("B", c.block, "Q1", 2)}, 0);
    int asked = 0;
    host.Db().SetOnRepeatedMark([&](TQnMarkEntities*, TQnEnt*, bool&) { ++asked; });
    host.Db().SetRecMsgEnabled(true);
    host.Db().Regen(false, true);
    EXPECT_EQ(asked, c.examined ? 1 : 0) << c.block << " " << c.keepPlant;
  }
}

TEST_F(MarkGroups, IecLettersShareTheMarkWithAliases) {
  THost host;
  REntData a = Sym("XA", "REL", "K1", 1), b = Sym("YB", "REL", "K1", 2), a2 = Sym("ZA", "REL", "K1", 3);
  SetField(a.VIN_RIF, QStringLiteral("A"));
  SetField(b.VIN_RIF, QStringLiteral("B"));
  SetField(a2.VIN_RIF, QStringLiteral("A"));
  host.Batch({a, b, a2}, 0);
  TQnMarkDatabase& db = host.Db();
  db.Regen(false, true);
  // One formation: the letters are sub-marks of one mark, not repeated marks.
  ASSERT_EQ(db.Entities()->Count(), 1);
  db.TopModified();
  TList out;
  TQnEnt* e = nullptr;
  QString mark, alias;
  // The stored settings change during the extraction: all aliases keep those read first.
  bool changed = false;
  while (db.ExtractModified(e, mark, alias, false)) {
    out.push_back({FieldText(e->FData.CID_RIF), mark, alias});
    if (!changed) {
      win::WritePrivateProfileString(QStringLiteral("Mark"), QStringLiteral("RegProgressive"), QStringLiteral("5"),
                                     Paths().MainIniFile);
      changed = true;
    }
  }
  EXPECT_EQ(out, (TList{{"XA", "K1", "K1-K1"}, {"YB", "K1", "K1-K1-K1"}, {"ZA", "K1", "K1-K2"}}));
}

TEST_F(MarkGroups, ALoneIecLevelIsNumberedOnTheStoredSettings) {
  // One entity per level: it takes the first mark of the level, unless the stored settings
  // lock it (terminals are marked here by the database's own settings only).
  THost host;
  host.Db().Params()->SetMarkTerminals(true);
  REntData coil = Sym("XA", "REL", "K1", 1), sub = Sym("YB", "REL", "K1", 2), term = Sym("T", "MOR", "Y1", 3);
  SetField(sub.VIN_RIF, QStringLiteral("B"));
  SetField(term.VIN_RIF, QStringLiteral("B"));
  host.Batch({coil, sub, term}, 0);
  TQnMarkDatabase& db = host.Db();
  db.Regen(false, true);
  EXPECT_EQ(ExtractAll(db), (TList{{"YB", "K1", "K1-K1"}, {"T", "X1", "X1"}}));
}

// Symbols whose family codes come from the host alone, the library leaving them unset: the
// numbering of an IEC level on the stored settings makes no sub-mark for a level of such
// symbols only, and does for a level where one of them stands beside a symbol set up there.
TEST_F(MarkGroups, IecLevelsOfSymbolsTheLibraryLeavesUnset) {
  THost host;
  host.Dbc = std::make_unique<TLinkbase>(QStringLiteral("SCHEMA"), [](RSymbolData* data, int32_t action) -> int32_t {
    if (action != 0 || !data) return 1;
    for (auto& codes : data->FAM_SIG) SetField(codes[1], QStringLiteral("K"));
    return 1;
  });
  REntData main = Sym("M", "NOFAM", "K1", 1), a = Sym("XA", "NOFAM", "K1", 2), b = Sym("YB", "NOFAM", "K1", 3),
           b2 = Sym("ZB", "REL", "K1", 4);
  SetField(a.VIN_RIF, QStringLiteral("A"));
  SetField(b.VIN_RIF, QStringLiteral("B"));
  SetField(b2.VIN_RIF, QStringLiteral("B"));
  host.Batch({main, a, b, b2}, 0);
  TQnMarkDatabase& db = host.Db();
  db.Regen(false, true);
  EXPECT_EQ(ExtractAll(db), (TList{{"XA", "K1", "K1"}, {"YB", "K1", "K1"}, {"ZB", "K1", "K1-K1"}}));
}

TEST_F(MarkGroups, ASymbolWithoutFamilyGetsNoGroupAndOneMessage) {
  THost host;
  // NOFAM is in the library without letters; NEW is in no library at all.
  host.Batch({Sym("N", "NOFAM", "", 1), Sym("A", "REL", "", 2), Sym("U", "NEW", "", 3)}, 0);
  TQnMarkDatabase& db = host.Db();
  QStringList asked;
  db.SetOnNoSetupSymbol([&](TQnMarkParams*, TQnSymbol* symbol, bool& present) {
    asked << FieldText(symbol->FData.NOM_BLK);
    present = false;
  });
  db.SetRecMsgEnabled(true);
  db.Regen(false, true);
  EXPECT_EQ(db.Groups()->Find(Ent(host, "N")), nullptr);
  EXPECT_EQ(db.Groups()->Find(Ent(host, "U")), nullptr);
  // Only the symbol nothing set up is asked for, and named once.
  EXPECT_FALSE(asked.isEmpty());
  EXPECT_FALSE(asked.contains(QStringLiteral("NOFAM")));
  int messages = 0;
  for (const auto& [text, ent] : db.MsgList()) {
    if (text == u"Blocco attributi NEW non correttamente definito in libreria simboli.") ++messages;
    EXPECT_FALSE(text.contains(u"NOFAM")) << text.toStdString();
  }
  EXPECT_EQ(messages, 1);
  // A handler that sets the block up answers for it: no message.
  db.SetOnNoSetupSymbol([](TQnMarkParams*, TQnSymbol*, bool& present) { present = true; });
  db.Params()->ClearMsgList();
  db.Regen(false, true);
  EXPECT_TRUE(std::none_of(db.MsgList().begin(), db.MsgList().end(),
                           [](const auto& m) { return m.first.startsWith(u"Blocco"); }));
}

TEST_F(MarkGroups, LetterCaseRulesAndEqualKeysInOrderOfAddition) {
  THost host;
  // Marks in other case are one formation; drawings in other case are one drawing.
  host.Batch({Sym("A", "REL", "k1", 1, "1", "a.dwg"), Sym("B", "REL", "K1", 2, "1", "A.DWG")}, 0);
  TQnMarkDatabase& db = host.Db();
  EXPECT_EQ(db.Entities()->Find(Ent(host, "A")), db.Entities()->Find(Ent(host, "B")));
  EXPECT_EQ(db.Params()->DrawingCount(), 1);
  // Entity keys in other case are two entities with their own information.
  host.Batch({Sym("c", "REL", "", 3), Sym("C", "REL", "", 4)}, 0);
  EXPECT_NE(db.Params()->Info(Ent(host, "c")), db.Params()->Info(Ent(host, "C")));

  // Two relays at one position: the one added first takes the lower number.
  THost same;
  same.WriteBack(same.Batch({Sym("P2", "REL", "", 1)}));
  EXPECT_EQ(same.Batch({Sym("P1", "REL", "", 1)}), (TList{{"P1", "K2", ""}}));
}

// A formation lists its members by key without regard to case, whatever their order of
// arrival; a key that differs from a member's only in case is not a second member.
TEST_F(MarkGroups, AFormationListsItsMembersByKeyWithoutRegardToCase) {
  THost host;
  host.Batch({Sym("m", "CONT", "K5", 3), Sym("D", "REL", "K5", 1), Sym("x", "CONT", "K5", 4)}, 0);
  host.Batch({Sym("B", "CONT", "K5", 5), Sym("Q", "CONT", "K5", 6), Sym("a", "CONT", "K5", 2)}, 0);
  TQnMarkDatabase& db = host.Db();
  TQnMarkEntity* f = db.Entities()->Find(Ent(host, "D"));
  ASSERT_NE(f, nullptr);
  const auto members = [&] {
    QStringList keys;
    for (int i = 0; i < f->Count(); ++i) keys << FieldText(f->Items(i)->FData.CID_RIF);
    return keys.join(u',');
  };
  EXPECT_EQ(members(), QStringLiteral("a,B,D,m,Q,x"));
  EXPECT_FALSE(f->Add(Ent(host, "B")));
  TQnEnt twin(nullptr);
  EntAssign(twin.FData, Ent(host, "Q")->FData);
  SetField(twin.FData.CID_RIF, QStringLiteral("q"));
  EXPECT_FALSE(f->Add(&twin));
  EXPECT_FALSE(f->Remove(&twin));  // the member of that key is another entity
  EXPECT_TRUE(f->Remove(Ent(host, "m")));
  EXPECT_FALSE(f->Remove(Ent(host, "m")));
  EXPECT_EQ(members(), QStringLiteral("a,B,D,Q,x"));
}

// The modified list orders by key as texts compare (by unit, a shorter key before the longer
// ones it begins), equal keys in order of addition, whatever long beginning the keys share and
// wherever past it they differ.
TEST(MarkModifiedList, OrderOfKeysAndOfEqualKeys) {
  const QString pad(67, u' ');
  const auto k = [&](const char* tail) { return pad + QString::fromLatin1(tail); };
  const struct {
    QString key;
    int rank;  // place in the expected order
  } items[] = {{k("12  b"), 7}, {k("12  a"), 5}, {k("12"), 2},    {k("1"), 0},  {k("12  a"), 6},
               {k("12 "), 3},   {k("12  "), 4},  {k("11"), 1},    {k("2"), 9},  {k("12  c"), 8},
               {pad + QChar(0) + u'x', -1}};
  std::deque<TQnEnt> ents;
  for (size_t i = 0; i < std::size(items); ++i) ents.emplace_back(nullptr);
  TQnModifiedList list;
  for (size_t i = 0; i < std::size(items); ++i) EXPECT_TRUE(list.Add(&ents[i], items[i].key));
  EXPECT_FALSE(list.Add(&ents[0], items[0].key));
  ASSERT_EQ(list.Count(), int(std::size(items)));
  // The key with a zero unit goes first; then the ranks.
  EXPECT_EQ(list.Items(0), &ents[10]);
  for (size_t i = 0; i + 1 < std::size(items); ++i) EXPECT_EQ(list.Items(items[i].rank + 1), &ents[i]) << i;
  // Removing one and adding it again puts it after its equal.
  EXPECT_TRUE(list.Remove(&ents[1]));
  EXPECT_TRUE(list.Add(&ents[1], items[1].key));
  EXPECT_EQ(list.Items(6), &ents[4]);
  EXPECT_EQ(list.Items(7), &ents[1]);
  EXPECT_EQ(list.IndexOf(&ents[1]), 7);
}

// Taken current marks: the holders of one key, the first and those chained after it, are
// each found, erased by counter (a later one taking the first's place) and visited; the key
// goes once its last holder does, and a slot freed so is taken again.
TEST(MarkCurMarkTable, HoldersOfOneKeyComeAndGo) {
  std::deque<TQnEnt> ents;
  for (int i = 0; i < 5; ++i) ents.emplace_back(nullptr);
  TCurMarkTable table;
  const QString empty, k1 = u"K1"_s;
  for (int i = 0; i < 4; ++i) table.Insert(empty, quint64(i + 1), &ents[size_t(i)]);
  table.Insert(k1, 9, &ents[4]);
  EXPECT_EQ(table.size(), 5u);
  const auto holders = [&](const QString& key) {
    std::set<quint64> found;
    for (quint64 c = 1; c <= 9; ++c)
      if (table.AnyOf(key, [&](const TCurMarkTable::TEntry& e) { return e.Counter == c; })) found.insert(c);
    return found;
  };
  EXPECT_EQ(holders(empty), (std::set<quint64>{1, 2, 3, 4}));
  EXPECT_TRUE(table.Erase(empty, 1));   // the first, another taking its place
  EXPECT_FALSE(table.Erase(empty, 1));  // gone
  EXPECT_FALSE(table.Erase(k1, 3));     // under another key
  EXPECT_TRUE(table.Erase(empty, 3));   // a chained one
  EXPECT_EQ(holders(empty), (std::set<quint64>{2, 4}));
  EXPECT_EQ(holders(k1), (std::set<quint64>{9}));
  table.Insert(empty, 5, &ents[0]);  // into the chained entry given back
  std::map<quint64, std::pair<QString, TQnEnt*>> visited;
  table.ForEach([&](const TCurMarkTable::TEntry& e) { visited[e.Counter] = {e.Key, e.Ent}; });
  EXPECT_EQ(visited, (std::map<quint64, std::pair<QString, TQnEnt*>>{
                         {2, {empty, &ents[1]}}, {4, {empty, &ents[3]}}, {5, {empty, &ents[0]}}, {9, {k1, &ents[4]}}}));
  for (const quint64 c : {2, 4, 5}) EXPECT_TRUE(table.Erase(empty, c));
  EXPECT_FALSE(table.AnyOf(empty, [](const TCurMarkTable::TEntry&) { return true; }));
  EXPECT_EQ(table.size(), 1u);
  table.Insert(empty, 6, &ents[2]);
  EXPECT_EQ(holders(empty), (std::set<quint64>{6}));
  table.clear();
  EXPECT_TRUE(table.empty());
  EXPECT_FALSE(table.AnyOf(k1, [](const TCurMarkTable::TEntry&) { return true; }));
}

// Keys equal without regard to case hash alike, ASCII blocks and other letters folded the same
// way, whatever fill of spaces ends them.
TEST(MarkKeyedTable, CaseBlindHashAgreesWithEquality) {
  const TCaseInsensitiveHash hash;
  const TCaseInsensitiveEqual equal;
  const struct {
    QString a, b;
    bool same;
  } cases[] = {{u"K12.3"_s, u"k12.3"_s, true},
               {u"0K1                 "_s, u"0k1                 "_s, true},
               {u"ÄRGER-Ω"_s, u"ärger-ω"_s, true},
               {u"MIXÄdQ"_s, u"mixädq"_s, true},
               {u"K1  "_s, u"K1"_s, false},
               {u"K1"_s, u"K2"_s, false},
               {u"[@`{"_s, u"{`@["_s, false}};
  for (const auto& c : cases) {
    EXPECT_EQ(equal(c.a, c.b), c.same) << c.a.toStdString();
    if (c.same) {
      EXPECT_EQ(hash(c.a), hash(c.b)) << c.a.toStdString();
    }
  }
  // The exact hash of the same blocks: a view ending inside a longer text hashes as the text.
  const TTextHash exact;
  EXPECT_EQ(exact(u"0K1    "_s), exact(QStringView(u"0K1    x").left(7)));
  // '@' and '[' border the capitals, '`' and '{' the small letters: none is folded.
  EXPECT_FALSE(equal(u"@["_s, u"`{"_s));
}

namespace {

struct TKeyedItem {
  explicit TKeyedItem(QString key) : Name(std::move(key)) {}
  const QString& Key() const { return Name; }
  QString Name;
  int Uses = 1;
};

}  // namespace

// Items found by key without regard to case through removals (later items of a probe move
// back), forgotten together and used again in place under an equal key, dropped when a round
// passes without them; walks in key order.
TEST(MarkKeyedTable, RemovalsRoundsAndOrder) {
  TKeyedTable<TKeyedItem, &TKeyedItem::Key> table;
  const auto add = [&](const QString& key) {
    size_t h = 0;
    if (TKeyedItem* found = table.Find(key, h)) return found;
    return table.Add(
        key, h,
        [&](TKeyedItem* item) {
          item->Name = key;
          ++item->Uses;
        },
        [&] { return std::make_unique<TKeyedItem>(key); });
  };
  std::vector<TKeyedItem*> items;
  for (int i = 0; i < 200; ++i) items.push_back(add(QStringLiteral("K%1").arg(i)));
  EXPECT_EQ(add(u"k7"_s), items[7]);
  for (int i = 0; i < 200; i += 3) table.Remove(items[size_t(i)]);
  for (int i = 0; i < 200; ++i)
    EXPECT_EQ(table.Find(QStringLiteral("k%1").arg(i)), i % 3 ? items[size_t(i)] : nullptr) << i;
  EXPECT_EQ(table.size(), 133u);

  int dropped = 0;
  table.Forget([&](std::unique_ptr<TKeyedItem>) { ++dropped; });
  EXPECT_EQ(dropped, 67);  // those removed before the round ended
  EXPECT_TRUE(table.empty());
  EXPECT_EQ(table.Find(u"K1"_s), nullptr);
  TKeyedItem* again = add(u"k1"_s);
  EXPECT_EQ(again, items[1]);
  EXPECT_EQ(again->Name, u"k1"_s);
  EXPECT_EQ(again->Uses, 2);
  add(u"B"_s);
  add(u"a"_s);
  QStringList order;
  table.ForEachWhere([](const TKeyedItem*) { return true; }, [&](TKeyedItem* item) { order << item->Name; });
  EXPECT_EQ(order.join(u','), u"a,B,k1"_s);
  table.Forget([&](std::unique_ptr<TKeyedItem>) { ++dropped; });
  EXPECT_EQ(dropped, 67 + 132);  // the round passed without the others
  EXPECT_EQ(add(u"K2"_s)->Uses, 1);
  EXPECT_EQ(add(u"A"_s)->Uses, 2);
}

// CID_RIF keys found without regard to case through erasures amid the probes, set again under
// another spelling without a second entry, and the table emptied and filled again.
TEST(MarkKeyedTable, CidTableFindsSetsAndErasesWithoutRegardToCase) {
  TCidTable<int> table;
  for (int i = 0; i < 300; ++i) table.Set(QStringLiteral("Cid%1").arg(i), i);
  table.Set(u"CID7"_s, 1007);  // the same key: its value changes
  for (int i = 0; i < 300; i += 2) EXPECT_TRUE(table.Erase(QStringLiteral("cid%1").arg(i))) << i;
  EXPECT_FALSE(table.Erase(u"cid0"_s));
  for (int i = 0; i < 300; ++i) {
    size_t hash = 0;
    const int* value = table.Find(QStringLiteral("CID%1").arg(i), hash);
    EXPECT_EQ(hash, TCaseInsensitiveHash()(QStringLiteral("cid%1").arg(i)));
    if (i % 2 == 0) {
      EXPECT_EQ(value, nullptr) << i;
      table.Set(QStringLiteral("cId%1").arg(i), hash, -i);
    } else {
      ASSERT_NE(value, nullptr) << i;
      EXPECT_EQ(*value, i == 7 ? 1007 : i);
    }
  }
  EXPECT_EQ(*table.Find(u"cid8"_s), -8);
  table.Clear();
  EXPECT_TRUE(table.Empty());
  EXPECT_FALSE(table.Contains(u"cid1"_s));
  table.Set(u"x"_s, 5);
  EXPECT_EQ(*table.Find(u"X"_s), 5);
}

// Locked main symbols repeating a mark: each after the first of its mark is reported, marks
// in their order and the symbols of one mark in order of addition.
TEST_F(MarkGroups, RepeatedLockedMarksReportedInOrderOfMarkThenAddition) {
  THost host;
  std::vector<REntData> records;
  const char* marks[] = {"K2", "K1", "K2", "K10", "K1", "K1"};
  for (int i = 0; i < 6; ++i) {
    records.push_back(Sym(QByteArray(1, char('A' + i)).constData(), "REL", marks[i], i + 1));
    SetField(records.back().VIN_RIF, QStringLiteral("#"));
  }
  host.Batch(records, 0);
  host.Db().SetRecMsgEnabled(true);
  host.Db().Regen(false, true);
  QStringList got;
  for (const auto& [text, ent] : host.Db().MsgList()) got << text + u' ' + FieldText(ent->FData.CID_RIF);
  EXPECT_EQ(got, (QStringList{u"Simbolo K1 con sigla vincolata ripetuta in posizione 1.5. E"_s,
                              u"Simbolo K1 con sigla vincolata ripetuta in posizione 1.6. F"_s,
                              u"Simbolo K2 con sigla vincolata ripetuta in posizione 1.3. C"_s}));
}

TEST_F(MarkGroups, MarksHandedOutAreFoundWhetherOrNotTheEntityHasItsOwnInformation) {
  // A plant symbol has no mark information while plant marking is off; it gets some later,
  // in the same pass, when plant marking is switched on.
  THost host;
  REntData plant = Sym("P", "REL", "", 2);
  SetField(plant.ARE_SIM, QStringLiteral("I"));
  host.Batch({Sym("A", "REL", "K1", 1), plant}, 0);
  TQnMarkDatabase& db = host.Db();
  db.Regen(false, true);
  TQnMarkGroups* groups = db.Groups();
  TQnEnt* a = Ent(host, "A");
  TQnEnt* p = Ent(host, "P");
  ASSERT_FALSE(db.Params()->Info(p));
  groups->AddNewLockMark(a, QStringLiteral("K7"));
  groups->AddNewLockMark(p, QStringLiteral("K9"));
  QString mark;
  ASSERT_TRUE(groups->NewMark(p, &mark));
  EXPECT_EQ(mark, QStringLiteral("K9"));
  db.Params()->SetEnableMarkForPlant(true);
  ASSERT_TRUE(db.Params()->CheckInfo(p, false));
  ASSERT_TRUE(groups->NewMark(p, &mark));
  EXPECT_EQ(mark, QStringLiteral("K9"));
  ASSERT_TRUE(groups->NewMark(a, &mark));
  EXPECT_EQ(mark, QStringLiteral("K7"));
  // The latest mark handed to an entity is the one it holds, wherever it was kept.
  groups->AddNewLockMark(p, QStringLiteral("K8"));
  ASSERT_TRUE(groups->NewMark(p, &mark));
  EXPECT_EQ(mark, QStringLiteral("K8"));
}
