// The batch update: flags, parent links, reactions and their order, clones.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <set>
#include <thread>

#include "connector/dbc_events.h"
#include "connector/ent_list.h"
#include "connector/ent_record.h"
#include "connector/linkbase_core.h"
#include "connector/sheets.h"
#include "ent_helpers.h"

using namespace qn;
using namespace qntest_lb;

namespace {

// Fills the first parent slot only; its index 0 is also the type of the child reactions checked
// below. An empty parent text means no parent, which is how a test takes a child away.
REntData Child(const QString& key, const QString& parent, const QString& type = QStringLiteral("Z")) {
  REntData e = Record(key, QStringLiteral("S"), type);
  SetField(e.CID_PRN[0], parent);
  return e;
}

// Counts by type alone, so a test can check one kind of reaction whatever else the batch queued.
int CountType(const std::vector<TPulled>& list, int type) {
  return int(std::count_if(list.begin(), list.end(), [&](const TPulled& p) { return p.Type == type; }));
}

// The recording stand-in in place of the connector's mark database, put in at first use.
TRecordingMarkDb& Marks(TLinkbase& dbc) {
  if (!dynamic_cast<TRecordingMarkDb*>(dbc.MarkDb())) dbc.SetMarkDb(std::make_unique<TRecordingMarkDb>());
  return *dynamic_cast<TRecordingMarkDb*>(dbc.MarkDb());
}
// Works as Marks does, for the link manager: whoever wants to see a call in Calls must have used
// this helper before the update that makes it.
TRecordingLinkManager& Links(TLinkbase& dbc) {
  if (!dynamic_cast<TRecordingLinkManager*>(dbc.LinkManager())) dbc.SetLinkManager(std::make_unique<TRecordingLinkManager>());
  return *dynamic_cast<TRecordingLinkManager*>(dbc.LinkManager());
}

}  // namespace

TEST(BatchUpdate, AQueryOfAKnownKeyAnswers1AndChangesNothing) {
  TLinkbase dbc(QStringLiteral("S"), nullptr);
  REntData e = Record(QStringLiteral("K1"), QStringLiteral("S"), QStringLiteral("C"));
  SetField(e.SIG_RIF, QStringLiteral("K1"));
  Apply(dbc, e);
  EndBatch(dbc);
  Drain(dbc);
  const qsizetype markCalls = Marks(dbc).Calls.size(), linkCalls = Links(dbc).Calls.size();
  SetField(e.SIG_RIF, QStringLiteral("K2"));
  SetField(e.FOG_RIF, QStringLiteral("9"));
  // DBC_NOTIFY is added to show that a query of a known key wins over it. The mark stays "K1",
  // sheet "9" is not created and nothing is queued.
  EXPECT_EQ(dbc.Update(&e, DBC_QUERY | DBC_NOTIFY, 0), 1);
  EXPECT_EQ(FieldText(dbc.Find(QStringLiteral("K1"), false)->FData.SIG_RIF), QStringLiteral("K1"));
  EXPECT_EQ(dbc.SheetsList()->Count(), 1);
  EXPECT_EQ(dbc.PendingReactions(), 0);
  EXPECT_EQ(Marks(dbc).Calls.size(), markCalls);
  EXPECT_EQ(Links(dbc).Calls.size(), linkCalls);

  // An unknown key is applied, without telling the link manager.
  e = Record(QStringLiteral("K9"));
  // The answer 0 tells the caller that the key was not known; the record has been added all the
  // same.
  EXPECT_EQ(dbc.Update(&e, DBC_QUERY, 0), 0);
  EXPECT_NE(dbc.Find(QStringLiteral("K9"), false), nullptr);
  EXPECT_FALSE(Links(dbc).Calls.contains(QStringLiteral("Add K9")));
}

TEST(BatchUpdate, AnErasedRecordKeepsItsDataAndLeavesItsParents) {
  // Any non-zero Erased word erases, in the update as in the predicates.
  for (uint16_t erased : {1, 2}) {
    TLinkbase dbc(QStringLiteral("S"), nullptr);
    Apply(dbc, Record(QStringLiteral("P")));
    REntData c = Child(QStringLiteral("C"), QStringLiteral("P"));
    SetField(c.SIG_RIF, QStringLiteral("old"));
    Apply(dbc, c);
    TQnEnt* parent = dbc.Find(QStringLiteral("P"), false);
    EXPECT_EQ(parent->HasChildrenOf(0, false), 1);
    // The erasing record also carries a changed text, which shows that only the erasure is taken
    // from it and "old" survives.
    SetField(c.SIG_RIF, QStringLiteral("new"));
    c.Erased = erased;
    Apply(dbc, c);
    // With true, Find also returns erased entities; with false it hides them, as the check further
    // down shows.
    TQnEnt* child = dbc.Find(QStringLiteral("C"), true);
    EXPECT_EQ(parent->ChildCount(), 0) << erased;
    EXPECT_TRUE(child->IsErased());
    EXPECT_EQ(FieldText(child->FData.SIG_RIF), QStringLiteral("old"));
    // The parent key is the exception to the kept data: it is blanked along with the link, so the
    // erased record names no parent.
    EXPECT_EQ(FieldText(child->FData.CID_PRN[0]), QString());
    EXPECT_EQ(dbc.Find(QStringLiteral("C"), false), nullptr);
    QString dwg, handle;
    EXPECT_FALSE(dbc.GetHandleDWG(QStringLiteral("C"), dwg, handle));
  }
}

TEST(BatchUpdate, PlaceholdersAndMovedParents) {
  TLinkbase dbc(QStringLiteral("S"), nullptr);
  Apply(dbc, Child(QStringLiteral("C"), QStringLiteral("A")));  // A not known yet
  TQnEnt* child = dbc.Find(QStringLiteral("C"), false);
  // A parent that is not known yet leaves an entry in the child's own list with a null Entity, so
  // code walking Childs must expect null there.
  ASSERT_EQ(child->ChildCount(), 1);
  EXPECT_EQ(child->Childs(0).Entity, nullptr);
  EXPECT_EQ(child->HasChildrenOf(0, true), 0);  // placeholders do not count
  // Sending the child with an empty parent key removes the placeholder too, so A arriving later
  // finds nothing waiting for it.
  Apply(dbc, Child(QStringLiteral("C"), QString()));
  EXPECT_EQ(child->ChildCount(), 0);

  Apply(dbc, Record(QStringLiteral("A")));
  Apply(dbc, Record(QStringLiteral("B")));
  TQnEnt* a = dbc.Find(QStringLiteral("A"), false);
  TQnEnt* b = dbc.Find(QStringLiteral("B"), false);
  Apply(dbc, Child(QStringLiteral("C"), QStringLiteral("A")));
  Apply(dbc, Child(QStringLiteral("C"), QStringLiteral("A")));  // the same key again: no change
  EXPECT_EQ(a->ChildCount(), 1);
  // A changed key must take the child off A as well as put it on B, or it would react to both
  // parents.
  Apply(dbc, Child(QStringLiteral("C"), QStringLiteral("B")));
  EXPECT_EQ(a->ChildCount(), 0);
  EXPECT_EQ(b->ChildCount(), 1);
}

TEST(BatchUpdate, CrossReferencesCollapseAbove50) {
  // The limit is tried on both sides: 50 reactions are still delivered one by one, while the 51st
  // replaces them all with a single one that has no records.
  for (int n : {50, 51}) {
    TLinkbase dbc(QStringLiteral("S"), nullptr);
    for (int i = 0; i < n; ++i) Apply(dbc, Record(QStringLiteral("K%1").arg(i), QStringLiteral("S"), QStringLiteral("C")));
    EndBatch(dbc);
    const auto pulled = Drain(dbc);
    if (n == 50) {
      EXPECT_EQ(CountType(pulled, DBC_REACT_CXR), 50);
      EXPECT_EQ(pulled.front().Parent, QStringLiteral("K49"));  // last first
    } else {
      ASSERT_EQ(pulled.size(), 1u);
      EXPECT_EQ(pulled[0].Type, DBC_REACT_CXR);
      // Drain writes "-" for a record that is null, so three dashes mean that no before, parent or
      // child was given.
      EXPECT_EQ(pulled[0].Before + pulled[0].Parent + pulled[0].Child, QStringLiteral("---"));
    }
  }
}

TEST(BatchUpdate, SnapshotsOnlyWhileACrossReferenceCanStillBeKept) {
  TLinkbase dbc(QStringLiteral("S"), nullptr);
  auto cxr = [](int i) { return Record(QStringLiteral("K%1").arg(i), QStringLiteral("S"), QStringLiteral("C")); };
  // The first pass only creates the entities. Its queue is drained so that the clones counted
  // below belong to the second pass, where known entities are updated and a snapshot has something
  // to keep.
  for (int i = 0; i < 60; ++i) Apply(dbc, cxr(i));
  EndBatch(dbc);
  Drain(dbc);
  for (int i = 0; i < 60; ++i) Apply(dbc, cxr(i));
  // One of them becomes its own parent past the 51st: a child reaction shows its snapshot.
  REntData self = cxr(59);
  // Slot 2 is used so that the child reaction has type 2 and cannot be taken for one of another
  // slot.
  SetField(self.CID_PRN[2], QStringLiteral("K59"));
  Apply(dbc, self);
  // The second pass takes 51 snapshots, up to the update that breaks the limit, and none for the
  // remaining nine. Becoming its own parent makes K59 need one after all: 51 + 1 = 52.
  EXPECT_EQ(dbc.CloneCount(), 52);
  EndBatch(dbc);
  int type = 0, general = 0, own = 0;
  REntData *before = nullptr, *parent = nullptr, *child = nullptr;
  while (dbc.ExtractReaction(type, before, parent, child)) {
    if (type == DBC_REACT_CXR) general += !before && !parent && !child;
    if (type == 2 && KeyOf(child) == QStringLiteral("K59")) own += before && KeyOf(before) == QStringLiteral("K59");
  }
  // The 60 cross-references end as one reaction without records, yet K59's child reaction still
  // has its snapshot: the collapse must not take away what other reactions use.
  EXPECT_EQ(general, 1);
  EXPECT_EQ(own, 1);
}

TEST(BatchUpdate, OneTerminalReactionPerKey) {
  TLinkbase dbc(QStringLiteral("S"), nullptr);
  // Both share mark "X" and place "+Q", so they fall under one key and only the first to arrive
  // may react.
  for (const char* key : {"X1", "X2"}) {
    REntData t = Record(QString::fromLatin1(key), QStringLiteral("S"), QStringLiteral("M"));
    SetField(t.SIG_RIF, QStringLiteral("X"));
    SetField(t.UBI_RIF, QStringLiteral("+Q"));
    Apply(dbc, t);
  }
  REntData other = Record(QStringLiteral("X3"), QStringLiteral("S"), QStringLiteral("M"));
  SetField(other.SIG_RIF, QStringLiteral("Y"));
  Apply(dbc, other);
  EndBatch(dbc);
  const auto pulled = Drain(dbc);
  // Asserted rather than expected, because the next lines index the first two reactions.
  ASSERT_EQ(CountType(pulled, DBC_REACT_TERMINAL), 2);
  EXPECT_EQ(pulled[0].Parent, QStringLiteral("X3"));  // descending key order
  EXPECT_EQ(pulled[1].Parent, QStringLiteral("X1"));  // the first of its key
}

TEST(BatchUpdate, TerminalReactionsComeInKeyOrderTheFirstOfEachKey) {
  // Marks whose keys agree in their first units, one key the beginning of another, arriving
  // out of order and some twice.
  const struct {
    const char* cid;
    const char* mark;
    const char* place;
  } rows[] = {{"T1", "X1000", ""}, {"T2", "X10", "+A"}, {"T3", "X1", ""},     {"T4", "X1000A", ""},
              {"T5", "X10", "+A"}, {"T6", "X1", "+A"},  {"T7", "X1000", ""}, {"T8", "X100", ""}};
  TLinkbase dbc(QStringLiteral("S"), nullptr);
  std::map<QString, QString> firstOfKey;  // key -> the entity whose reaction is kept
  for (const auto& r : rows) {
    REntData t = Record(QString::fromLatin1(r.cid), QStringLiteral("S"), QStringLiteral("M"));
    SetField(t.SIG_RIF, QString::fromLatin1(r.mark));
    SetField(t.UBI_RIF, QString::fromLatin1(r.place));
    Apply(dbc, t);
    // The key is built with JoinKey from mark, place and an empty last part, so the map sorts as
    // the queue should. emplace leaves an existing entry alone, which keeps the first entity of
    // each key.
    firstOfKey.emplace(JoinKey(JoinKey(QString::fromLatin1(r.mark), QString::fromLatin1(r.place)), QString()),
                       QString::fromLatin1(r.cid));
  }
  EndBatch(dbc);
  std::vector<QString> terminals;
  for (const TPulled& p : Drain(dbc))
    if (p.Type == DBC_REACT_TERMINAL) terminals.push_back(p.Parent);
  std::vector<QString> expected;  // pulled newest first: the key order backwards
  for (auto it = firstOfKey.rbegin(); it != firstOfKey.rend(); ++it) expected.push_back(it->second);
  EXPECT_EQ(terminals, expected);
}

TEST(BatchUpdate, ANewParentMetByLinksStillToBuildIsSnapshotBlank) {
  // The child's link waits for the next notifying update, which brings its parent: linked
  // then, the parent already has a child and its snapshot is taken before its record is.
  TLinkbase dbc(QStringLiteral("S"), nullptr);
  // Flags 0 store the child but leave its link for later, which is the state this test needs
  // before P arrives.
  Apply(dbc, Child(QStringLiteral("C"), QStringLiteral("P")), 0);
  REntData p = Record(QStringLiteral("P"));
  SetField(p.SIG_RIF, QStringLiteral("K1"));
  Apply(dbc, p);
  EXPECT_EQ(FieldText(dbc.Find(QStringLiteral("P"), false)->FData.SIG_RIF), QStringLiteral("K1"));
  EndBatch(dbc);
  int children = 0, type = 0;
  REntData *before = nullptr, *parent = nullptr, *child = nullptr;
  // Read as pulled: the snapshots go with the last reaction.
  while (dbc.ExtractReaction(type, before, parent, child)) {
    // Type 0 is the reaction of a child through its first parent slot; the others in the queue do
    // not matter here.
    if (type != 0 || KeyOf(child) != QStringLiteral("C")) continue;
    ++children;
    EXPECT_EQ(KeyOf(parent), QStringLiteral("P"));
    ASSERT_NE(before, nullptr);
    EXPECT_EQ(KeyOf(before), QStringLiteral("P"));
    // The entity already holds "K1", as checked above, while the snapshot has the key but an empty
    // mark: it shows the parent as it was between being created and being filled.
    EXPECT_EQ(FieldText(before->SIG_RIF), QString());
  }
  EXPECT_EQ(children, 1);
}

TEST(BatchUpdate, AColumnDescriptorMakesItsColumnReact) {
  TLinkbase dbc(QStringLiteral("S"), nullptr);
  // Type C makes these entities cross-references. The ones in column 3 are expected to react, the
  // one in column 4 is not, and D is sent a second time as erased to show that erased entities
  // stay out.
  auto inColumn = [](const QString& key, const QString& col, uint16_t erased = 0) {
    REntData e = Record(key, QStringLiteral("S"), QStringLiteral("C"));
    SetField(e.COL_RIF, col);
    e.Erased = erased;
    return e;
  };
  REntData descriptor = Record(QStringLiteral("DC3"), QStringLiteral("S"), QStringLiteral("DC"));
  SetField(descriptor.COL_RIF, QStringLiteral("3"));
  Apply(dbc, descriptor);
  Apply(dbc, inColumn(QStringLiteral("A"), QStringLiteral("3")));
  Apply(dbc, inColumn(QStringLiteral("B"), QStringLiteral("3")));
  Apply(dbc, inColumn(QStringLiteral("C"), QStringLiteral("4")));
  Apply(dbc, inColumn(QStringLiteral("D"), QStringLiteral("3")));
  Apply(dbc, inColumn(QStringLiteral("D"), QStringLiteral("3"), 1));
  EndBatch(dbc);
  // Throws away the reactions of the arrivals, so that only those caused by sending the descriptor
  // again are left to read.
  Drain(dbc);
  Apply(dbc, descriptor);
  EndBatch(dbc);
  QStringList reacted;
  for (const TPulled& p : Drain(dbc)) {
    // The entity is its own "before": it has not changed itself, only the descriptor of its column
    // has been sent.
    EXPECT_EQ(p.Before, p.Parent);
    reacted << p.Parent;
  }
  // Sorted because the order in which the column's entities react is not what this test fixes.
  reacted.sort();
  EXPECT_EQ(reacted, (QStringList{"A", "B"}));
}

TEST(BatchUpdate, ReactionsComeLinksTerminalsCrossReferencesMarksThenChildren) {
  TLinkbase dbc(QStringLiteral("S"), nullptr);
  Apply(dbc, Record(QStringLiteral("P")));
  Apply(dbc, Child(QStringLiteral("C"), QStringLiteral("P")));
  // The first batch only sets up the family. P must already be known with a child for its next
  // update to make C react.
  EndBatch(dbc);
  Drain(dbc);

  Apply(dbc, Record(QStringLiteral("P")));  // its child reacts
  Apply(dbc, Record(QStringLiteral("X"), QStringLiteral("S"), QStringLiteral("C")));
  Apply(dbc, Record(QStringLiteral("T"), QStringLiteral("S"), QStringLiteral("M")));
  Marks(dbc).Modified.push_back({dbc.Find(QStringLiteral("X"), false), QStringLiteral("K7"), QStringLiteral("AL")});
  Links(dbc).Changed.push_back(dbc.Find(QStringLiteral("C"), false));
  EndBatch(dbc);
  const auto pulled = Drain(dbc);
  std::vector<int> types;
  for (const TPulled& p : pulled) types.push_back(p.Type);
  // The updates came as child, cross-reference and terminal, so this order comes from the queue
  // and not from arrival.
  EXPECT_EQ(types, (std::vector<int>{DBC_REACT_LINK, DBC_REACT_TERMINAL, DBC_REACT_CXR, DBC_REACT_MARK, 0}));
  const TPulled& mark = pulled[3];
  EXPECT_EQ(mark.Before, QStringLiteral("X"));
  EXPECT_EQ(mark.Parent, QStringLiteral("X"));  // a clone carrying the new mark
  EXPECT_EQ(pulled[4].Child, QStringLiteral("C"));
  // Drain reads until ExtractReaction returns false, and that last call frees the clones. Records
  // taken from a reaction must not be used after it.
  EXPECT_EQ(dbc.CloneCount(), 0);  // freed once the queue was found empty
  int type = 0;
  REntData *a = nullptr, *b = nullptr, *c = nullptr;
  // Asking an empty queue again is allowed and simply answers false.
  EXPECT_FALSE(dbc.ExtractReaction(type, a, b, c));
}

TEST(BatchUpdate, AnUninitialisedMarkDatabaseGivesOneBlankMarkReaction) {
  TLinkbase dbc(QStringLiteral("S"), nullptr);
  Marks(dbc).Initialized = false;
  Marks(dbc).InitMsg = 7;
  EndBatch(dbc);
  int type = 0;
  REntData *before = nullptr, *parent = nullptr, *blank = nullptr;
  // The reaction's first two records are null and the blank one comes in the child position, so a
  // host handling mark reactions has to check for null before reading them.
  ASSERT_TRUE(dbc.ExtractReaction(type, before, parent, blank));
  EXPECT_EQ(type, DBC_REACT_MARK);
  EXPECT_EQ(before, nullptr);
  EXPECT_EQ(parent, nullptr);
  ASSERT_NE(blank, nullptr);
  EXPECT_EQ(+blank->Erased, 7);  // valid until the queue is found empty
  EXPECT_FALSE(dbc.ExtractReaction(type, before, parent, blank));
  // The call before ended the queue and freed the blank record; this one checks that the end stays
  // the end.
  EXPECT_FALSE(dbc.ExtractReaction(type, before, parent, blank));
}

TEST(BatchUpdate, WithoutNotifyNothingIsQueuedAndLinksComeLater) {
  // Only counts the updates it is told of. It is declared before the linkbase and taken off the
  // list before the test ends, so no event reaches it after its lifetime.
  struct Listener : IDbcEventHandler {
    int updates = 0;
    void DbcUpdateEnt(TLinkbase*, TQnEnt*, int) override { ++updates; }
    void DbcDestroy(TLinkbase*) override {}
  } listener;
  DbcEvents().Add(&listener);
  TLinkbase dbc(QStringLiteral("S"), nullptr);
  Apply(dbc, Record(QStringLiteral("P")), DBC_NOTIFY);
  Apply(dbc, Child(QStringLiteral("C"), QStringLiteral("P"), QStringLiteral("C")), DBC_NOTIFY);
  EXPECT_EQ(listener.updates, 2);
  // C was linked by the notifying update. Sent without DBC_NOTIFY, it is taken off its parent at
  // once, but the new link is only noted for later.
  Apply(dbc, Child(QStringLiteral("C"), QStringLiteral("P"), QStringLiteral("C")), 0);
  Apply(dbc, Child(QStringLiteral("D"), QStringLiteral("P"), QStringLiteral("C")), 0);
  EndBatch(dbc, 0);
  // Neither the two updates nor the end of the batch may queue or announce anything without
  // DBC_NOTIFY, although both children are cross-references that would otherwise react.
  EXPECT_EQ(dbc.PendingReactions(), 0);
  EXPECT_EQ(listener.updates, 2);
  TQnEnt* parent = dbc.Find(QStringLiteral("P"), false);
  EXPECT_EQ(parent->HasChildrenOf(0, false), 0);  // C left at once, D not yet linked
  // Q has nothing to do with P: any notifying update builds the links that are waiting. P gets C
  // and D once each, so C's earlier link is not doubled.
  Apply(dbc, Record(QStringLiteral("Q")), DBC_NOTIFY);
  EXPECT_EQ(parent->HasChildrenOf(0, false), 2);  // each once
  DbcEvents().Remove(&listener);
}

TEST(BatchUpdate, HandlesAnswerFromTheirIndexUntilReset) {
  TLinkbase dbc(QStringLiteral("S"), nullptr);
  REntData a = Record(QStringLiteral("A"));
  SetField(a.IDE_RIF, QStringLiteral("1F"));
  Apply(dbc, a);
  // The first lookup by handle builds the index, and the drawing name is part of what is looked
  // up.
  EXPECT_EQ(dbc.FindByHandle(QStringLiteral("1F"), QStringLiteral("A.dwg")), dbc.Find(QStringLiteral("A"), false));
  REntData b = Record(QStringLiteral("B"));
  SetField(b.IDE_RIF, QStringLiteral("2F"));
  Apply(dbc, b);
  // B is in the linkbase, but the index was built before it came. Whoever needs handles of later
  // entities must call ResetHandles first, as the next step does.
  EXPECT_EQ(dbc.FindByHandle(QStringLiteral("2F"), QStringLiteral("A.dwg")), nullptr);  // stale
  dbc.ResetHandles();
  EXPECT_EQ(dbc.FindByHandle(QStringLiteral("2F"), QStringLiteral("A.dwg")), dbc.Find(QStringLiteral("B"), false));
}

// Entities are found by key and listed in the text order of their keys (upper case before
// lower), whatever the order of arrival and however many batches bring them.
TEST(BatchUpdate, EntitiesAreListedInKeyOrderAcrossBatches) {
  TLinkbase dbc(QStringLiteral("S"), nullptr);
  std::vector<QString> keys;
  // 337 and 700 have no common factor, so each number from 0 to 699 comes exactly once, scrambled:
  // 0, 337, 674, 311 and so on.
  for (int i = 0; i < 700; ++i) keys.push_back(QStringLiteral("E%1").arg((i * 337) % 700));
  // Adds keys that differ only in letter case and an empty key, which is a key like the others and
  // sorts first.
  keys.insert(keys.end(), {QStringLiteral("b"), QStringLiteral("B"), QStringLiteral("a1"), QString()});
  std::vector<QString> sent;
  // The 704 keys go in as four groups of 150 and one of 104. The listing is read after each group,
  // so new keys must be merged into an order that has already been used.
  for (size_t from = 0; from < keys.size(); from += 150) {
    for (size_t i = from; i < std::min(keys.size(), from + 150); ++i) {
      Apply(dbc, Record(keys[i]));
      sent.push_back(keys[i]);
    }
    std::vector<QString> ordered = sent;
    // The expected order is QString's own comparison over all keys sent so far, not over the last
    // group only.
    std::sort(ordered.begin(), ordered.end());
    ASSERT_EQ(dbc.Count(), int(ordered.size()));
    for (int i = 0; i < dbc.Count(); ++i) ASSERT_EQ(FieldText(dbc.Items(i)->FData.CID_RIF), ordered[size_t(i)]) << i;
  }
  for (const QString& key : keys) {
    TQnEnt* ent = dbc.Find(key, false);
    ASSERT_NE(ent, nullptr) << key.toStdString();
    EXPECT_EQ(FieldText(ent->FData.CID_RIF), key);
  }
  // "a1" was sent and "A1" was not: keys are compared with their letter case. Passing true rules
  // out that an erased entity is merely being hidden.
  EXPECT_EQ(dbc.Find(QStringLiteral("A1"), true), nullptr);
  EXPECT_EQ(dbc.Find(QStringLiteral("E700"), true), nullptr);
  // Two entities of one handle: the last in key order answers.
  REntData z = Record(QStringLiteral("Z")), y = Record(QStringLiteral("Y"));
  SetField(z.IDE_RIF, QStringLiteral("7F"));
  SetField(y.IDE_RIF, QStringLiteral("7F"));
  // Z is sent before Y, so the later arrival is not the last in key order; the answer must follow
  // the key and not the time.
  Apply(dbc, z);
  Apply(dbc, y);
  dbc.ResetHandles();
  EXPECT_EQ(dbc.FindByHandle(QStringLiteral("7F"), QStringLiteral("A.dwg")), dbc.Find(QStringLiteral("Z"), false));
}

// The order is QString's, unit by unit, also where keys share long beginnings, end inside
// one another or hold units beyond the basic plane; batches that come sorted, that follow
// the ones before and that fall among them all merge in.
TEST(BatchUpdate, KeyOrderIsTheTextOrderOfTheUnits) {
  // U+10000 is stored as the units D800 DC00, so by units it sorts before U+E000 although its code
  // point is higher. A comparison by code points would put the two the other way round.
  const QString high = QString(QChar(0xE000)), surrogate = QString::fromUcs4(U"\U00010000"), last = QString(QChar(0xFFFF));
  std::vector<std::vector<QString>> batches = {
      // unsorted, with prefixes ending before, at and after the packed units
      {"ABCDEFGHIJ2", "ABCDEFGHIJ1", "ABCDEFGH", "ABCDEFG", "ABCDEFGHI", "ABC", "ABCD", "ABCDE", "AB", "A"},
      // sorted and after everything so far
      {"B", "B0", "B00000000000000000000000000000000000001", "B00000000000000000000000000000000000002"},
      // sorted, but among the ones before
      {"AAAAAAAAAZ", "ABCDEFGHIJ0", "ABCDEFGHIJ10", "A\u00FF"},
      // units above the surrogates against a surrogate pair, and a key made only of them
      {"x" + high, "x" + surrogate, "x" + last, high + high + high + high + high + high + high + high + "1",
       high + high + high + high + high + high + high + high, "x", "ABCDEFGH" + surrogate, "ABCDEFGH" + high},
      {"ABCDEFGHIJ15", "0"}};
  // A batch large enough to be sorted by its packed units, scrambled: keys that share their
  // first eight units, end within them, or hold units of one and two bytes there.
  std::vector<QString> large;
  std::set<QString> made;  // the keys of the other batches too: each key comes once
  for (const auto& batch : batches) made.insert(batch.begin(), batch.end());
  const QString tails[] = {"", "0", "1", "a", "\u00FF", "\u0100", high, surrogate, last, "ABCDEFGH"};
  for (int i = 0; i < 700; ++i) {
    const int k = (i * 397) % 700;
    // With k = 123 the key is "ABCDEF" (123 % 9 = 6), then "1" (123 / 90), then "a" (tail 3):
    // "ABCDEF1a". As 397 and 700 have no common factor, each k from 0 to 699 is used once.
    const QString key = QStringLiteral("ABCDEFGH").left(k % 9) + QString::number(k / 90) + tails[k % 10];
    // Some made-up keys belong to another batch too: k = 0 gives "0", which the last batch holds.
    // A repeated key would update an entity instead of adding one, and the count below would no
    // longer agree.
    if (made.insert(key).second) large.push_back(key);
  }
  // Guards the test itself: should the list shrink below this size, the path for large batches
  // would no longer be exercised.
  ASSERT_GE(large.size(), 256u);
  // Put in second place, it merges with keys already there. Its keys begin with a digit or with
  // "A", so the batch starting at "B" still comes after everything before it.
  batches.insert(batches.begin() + 1, large);
  TLinkbase dbc(QStringLiteral("S"), nullptr);
  std::vector<QString> sent;
  for (const auto& batch : batches) {
    for (const QString& key : batch) {
      Apply(dbc, Record(key));
      sent.push_back(key);
    }
    std::vector<QString> ordered = sent;
    std::sort(ordered.begin(), ordered.end());
    // The count is compared before the items, because Items(i) and ordered[i] are read with the
    // same index.
    ASSERT_EQ(dbc.Count(), int(ordered.size()));
    for (int i = 0; i < dbc.Count(); ++i) ASSERT_EQ(FieldText(dbc.Items(i)->FData.CID_RIF), ordered[size_t(i)]) << i;
  }
}

TEST(BatchUpdate, TheLockIsReentrantAndSharedWithOtherThreads) {
  TLinkbase dbc(QStringLiteral("S"), nullptr);
  // Taken before the thread starts, so the thread cannot get past its own Lock until this one is
  // given back.
  dbc.Lock();
  Apply(dbc, Record(QStringLiteral("A")));  // the update takes the lock again
  bool done = false;
  std::thread wire([&] {
    dbc.Lock();
    done = true;
    dbc.Unlock();
  });
  // One Unlock has to be enough: had the update kept its inner hold, the thread would wait for
  // ever and join would not return.
  dbc.Unlock();
  // done is a plain bool; reading it is in order only because join comes first.
  wire.join();
  EXPECT_TRUE(done);
}

TEST(BatchUpdate, AKeyReactionKeepsTheFirstAndDestroyFreesEverything) {
  // Held by pointer so that the linkbase can be destroyed at a chosen moment, while its queue is
  // still full.
  auto dbc = std::make_unique<TLinkbase>(QStringLiteral("S"), nullptr);
  Apply(*dbc, Record(QStringLiteral("A"), QStringLiteral("S"), QStringLiteral("C")));
  TQnEnt* a = dbc->Find(QStringLiteral("A"), false);
  dbc->AddKeyReaction(QStringLiteral("k"), DBC_REACT_TERMINAL, nullptr, a, nullptr);
  // Same key but no parent. Had it replaced the first, the parent pulled below would be "-" and
  // not "A".
  dbc->AddKeyReaction(QStringLiteral("k"), DBC_REACT_TERMINAL, nullptr, nullptr, nullptr);
  // A clone that belongs to no reaction. The linkbase keeps it in its own count and has to free
  // it, so the returned pointer is not needed here.
  a->Clone();
  EndBatch(*dbc);
  EXPECT_GT(dbc->CloneCount(), 0);
  int terminals = 0;
  for (const TPulled& p : Drain(*dbc))
    if (p.Type == DBC_REACT_TERMINAL) {
      ++terminals;
      EXPECT_EQ(p.Parent, QStringLiteral("A"));
    }
  EXPECT_EQ(terminals, 1);
  // Fills the queue again without draining it, so that the destructor has reactions and snapshots
  // left to release.
  Apply(*dbc, Record(QStringLiteral("A"), QStringLiteral("S"), QStringLiteral("C")));
  EndBatch(*dbc);
  dbc.reset();  // queued reactions and clones go with it (the sanitizer checks)
}

TEST(BatchUpdate, TheEntitysOwnRecordHandedBackKeepsItsTextsValuesAndPins) {
  TLinkbase dbc(QStringLiteral("S"), nullptr);
  REntData e = Record(QStringLiteral("K1"));
  // The record owns this text, the values and the pins through plain pointers. They are the parts
  // that a simple copy of the record would share instead of duplicate.
  e.FOR_MAZ = DupWideStr(reinterpret_cast<const lb_char*>(u"riserva"));
  auto* values = static_cast<double*>(std::malloc(2 * sizeof(double)));
  values[0] = 1;
  values[1] = 2;
  SetEntValues(e, values);
  // The number of values is kept apart from the array and has to be set with it.
  e.ValueCount = 2;
  e.Pins = static_cast<TQnPin*>(std::calloc(1, sizeof(TQnPin)));
  SetField(e.Pins->Tag, QStringLiteral("A1"));
  Apply(dbc, e);
  // Releases the local record's own memory. What the checks read afterwards can therefore only be
  // the copies held by the linkbase.
  EntClear(e);
  // As a host does with the record DbcGetEntity gave it, with and without notification.
  for (int flags : {int(DBC_NOTIFY), 0}) {
    // This points into the linkbase, so the update below has one record as both source and target.
    // Freeing the old texts before copying the new ones would destroy what is to be copied.
    REntData* own = &dbc.Find(QStringLiteral("K1"), false)->FData;
    SetField(own->SIG_RIF, QStringLiteral("K7"));
    dbc.Update(own, flags, 0);
    EndBatch(dbc, flags);
    // Looked up again after the update instead of relying on the earlier pointer.
    own = &dbc.Find(QStringLiteral("K1"), false)->FData;
    EXPECT_EQ(OwnedText(own->FOR_MAZ), QStringLiteral("riserva")) << flags;
    EXPECT_EQ(FieldText(own->SIG_RIF), QStringLiteral("K7"));
    ASSERT_NE(EntValues(*own), nullptr);
    // Index 1 is the second value, 2.0, so the whole array must have survived and not only its
    // start.
    EXPECT_EQ(EntValue(*own, 1), 2.0);
    ASSERT_NE(own->Pins, nullptr);
    EXPECT_EQ(FieldText(own->Pins->Tag), QStringLiteral("A1"));
  }
}

TEST(Entity, CrossReferenceKindsAndPosition) {
  TLinkbase dbc(QStringLiteral("S"), nullptr);
  // The type must match as a whole: "C" counts and "CX" does not. Types beginning with "#" count,
  // and an empty type does so only when IsComando is set.
  const struct {
    const char* type;
    uint16_t comando;
    bool cxr;
  } cases[] = {{"C", 0, true}, {"IO", 0, true}, {"#A", 0, true}, {"CX", 0, false},
               {"", 0, false}, {"", 1, true},   {"PE", 0, true}, {"#E", 0, true}};
  for (const auto& c : cases) {
    // These entities only refer to the linkbase; they are not added to it, so each case starts
    // from a blank record.
    TQnEnt ent(&dbc);
    SetField(ent.FData.ARE_SIM, QStringLiteral("S"));
    SetField(ent.FData.TIP_BLO, QString::fromLatin1(c.type));
    ent.FData.IsComando = c.comando;
    EXPECT_EQ(ent.IsCxrEnt(), c.cxr) << c.type << c.comando;
  }
  TQnEnt empty(&dbc);
  // With nothing filled in, only the two separators are left, so an empty position is not an empty
  // text.
  EXPECT_EQ(empty.EncodePosition(), QStringLiteral("\u00A6\u00A6"));
}

TEST(Entity, EntityListsFindByKeyAndByEntity) {
  TLinkbase dbc(QStringLiteral("S"), nullptr);
  TQnEnt a(&dbc), b(&dbc), c(&dbc);
  // The list orders its entries by key and Add returns the place taken. K1 goes in front of K2 at
  // 0, and a second K1 goes behind its equal at 1.
  TQnEntList<void*> list;
  EXPECT_EQ(list.Add(&b, QStringLiteral("K2"), nullptr), 0);
  EXPECT_EQ(list.Add(&a, QStringLiteral("K1"), nullptr), 0);
  EXPECT_EQ(list.Add(&c, QStringLiteral("K1"), &dbc), 1);
  // An entity can be in the list only once, whatever the key, and null is refused; both answer -1
  // and leave the count at 3.
  EXPECT_EQ(list.Add(&a, QStringLiteral("K9"), nullptr), -1);
  EXPECT_EQ(list.Add(nullptr, QStringLiteral("K9"), nullptr), -1);
  EXPECT_EQ(list.Count(), 3);
  int index = -1, count = 0;
  // Searching by key gives the first entry of that key and how many follow one another, here 0 and
  // 2.
  ASSERT_TRUE(list.Find(QStringLiteral("K1"), index, count));
  EXPECT_EQ(index, 0);
  EXPECT_EQ(count, 2);
  ASSERT_TRUE(list.Find(&c, index));
  EXPECT_EQ(index, 1);
  EXPECT_EQ(list.Data(index), &dbc);
  ASSERT_TRUE(list.Find(&b, index));
  EXPECT_EQ(list.Keys(index), QStringLiteral("K2"));
  void* data = nullptr;
  // The data pointer stored with the entry is handed back on removal, which leaves its owner free
  // to deal with it. Removing the same entity again only answers false.
  EXPECT_TRUE(list.Remove(&c, &data));
  EXPECT_EQ(data, &dbc);
  EXPECT_FALSE(list.Remove(&c));
  EXPECT_FALSE(list.Find(&c, index));
}
