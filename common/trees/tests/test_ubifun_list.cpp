// Location and function trees: designation levels, order by index and caption, the markers,
// filling from attribute chains, renumbering, the export lines and their round trip.
#include "common/paths/path_table.h"
#include "common/trees/text_list.h"
#include "common/trees/ubifun_list.h"
#include "platform/win/message_presenter.h"
#include "qn_test_env.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>

namespace {

using namespace qn;

// Drives TUbiFunList and TUbicNode and checks the trees they leave. Captions and Indexes read the
// direct children of a node in sibling order, so one comparison covers both order and content.
// Chain builds the attribute lists that FillWith reads; other trees come from FindNode or from
// import lines. Expected captions and messages are the Italian source texts, so the tests count on
// ResourceText giving them back unchanged. Nodes belong to the list they were found in and must
// not be used after its Clear or its end.
QStringList Captions(const TNode* parent) {
  QStringList captions;
  for (TNode* c = parent->FirstChild(); c; c = c->NextSibling()) captions << c->Caption();
  return captions;
}

QList<int> Indexes(const TNode* parent) {
  QList<int> indexes;
  for (TNode* c = parent->FirstChild(); c; c = c->NextSibling()) indexes << static_cast<TUbicNode*>(c)->Indice;
  return indexes;
}

TEST(UbicTree, FindNodeBuildsEveryLevelWithItsOwnClassId) {
  TUbiFunList list;
  TUbicNode* node = list.FindNode(list.UbicTree(), "=A1+Q2", true, 7);
  ASSERT_NE(node, nullptr);
  ASSERT_EQ(list.UbicTree()->ChildCount(), 1);
  auto* group = static_cast<TUbicNode*>(list.UbicTree()->FirstChild());
  EXPECT_EQ(group->Caption(), "=A1");
  EXPECT_TRUE(group->IsGroup);
  // The index given for the whole designation also goes to a level created on the way.
  EXPECT_EQ(group->Indice, 7);
  EXPECT_EQ(node->Parent(), group);
  EXPECT_EQ(node->Caption(), "=A1+Q2");
  EXPECT_FALSE(node->IsGroup);
  EXPECT_EQ(node->Indice, 7);
  const QRegularExpression hex32("^[0-9A-F]{32}$");
  EXPECT_TRUE(hex32.match(group->ClsId).hasMatch()) << group->ClsId.toStdString();
  EXPECT_TRUE(hex32.match(node->ClsId).hasMatch());
  EXPECT_NE(group->ClsId, node->ClsId);
  // FindNode writes the generated id directly; the flag is set when SetValues or Assign brings in
  // an id.
  EXPECT_FALSE(node->ClsIdFromCad);
  EXPECT_TRUE(node->FromCad);

  // Found again without adding; an existing node takes a new index only when one is given.
  EXPECT_EQ(list.FindNode(list.UbicTree(), "=A1+Q2", false, -1), node);
  EXPECT_EQ(node->Indice, 7);
  // The 3 reaches the last level alone; the existing group =A1 keeps its 7.
  EXPECT_EQ(list.FindNode(list.UbicTree(), "=A1+Q2", true, 3), node);
  EXPECT_EQ(node->Indice, 3);
  EXPECT_EQ(list.FindNode(list.UbicTree(), "=a1+Q2", false, -1), nullptr);  // case counts
  EXPECT_EQ(list.FindNode(list.UbicTree(), "", true, -1), nullptr);
  EXPECT_EQ(list.UbicTree()->ChildCount(), 1);
}

TEST(UbicTree, DesignationLevels) {
  // For A.B the dot at position 1 follows text and cuts off A; the B is the last character and is
  // not looked at, so the whole designation closes the list.
  struct Case {
    const char* sigla;
    QStringList path;
  } cases[] = {
      {"=A1+Q2.X3", {"=A1", "=A1+Q2", "=A1+Q2.X3"}},
      {"+B", {"+B"}},
      {"++B.", {"++B."}},  // leading separators belong to the level, the last never ends one
      {"A.B", {"A", "A.B"}},
  };
  for (const Case& c : cases) {
    TUbiFunList list;
    TNode* node = list.FindNode(list.UbicTree(), c.sigla, true, -1);
    QStringList path;
    for (; node && node != list.UbicTree(); node = node->Parent()) path.prepend(node->Caption());
    EXPECT_EQ(path, c.path) << c.sigla;
  }
}

// The index outranks the caption: +B without an index (-1) comes ahead of +A with 0, and +C with 2
// is last although it was added first.
TEST(UbicTree, ChildrenByIndexThenNaturalCaption) {
  TUbiFunList list;
  list.FindNode(list.UbicTree(), "+C", true, 2);
  list.FindNode(list.UbicTree(), "+B", true, -1);
  list.FindNode(list.UbicTree(), "+A", true, 0);
  EXPECT_EQ(Indexes(list.UbicTree()), (QList<int>{-1, 0, 2}));
  TUbiFunList same;
  // With equal indexes the caption decides, by number value and without regard to case: 2, 3, 10,
  // where plain text order would put +Q10 first.
  for (const char* s : {"+Q10", "+q3", "+Q2"}) same.FindNode(same.UbicTree(), s, true, 1);
  EXPECT_EQ(Captions(same.UbicTree()), (QStringList{"+Q2", "+q3", "+Q10"}));
}

TEST(UbicTree, MarkersKindsAndClassIds) {
  TUbiFunList list;
  TUbicNode* panel = list.FindNode(list.UbicTree(), "Quadro", true, -1);
  EXPECT_EQ(panel->Caption(), "<int>");
  EXPECT_TRUE(panel->IsSpecial());
  EXPECT_EQ(panel->Translated(), "Quadro");
  // Markers have fixed kinds that are answered without looking at the tree; no node for Esterno
  // exists here.
  EXPECT_EQ(list.GetUbicType("Quadro"), 0);
  EXPECT_EQ(list.GetUbicType("Esterno"), 4);
  EXPECT_EQ(list.GetUbicType("<ext>"), 4);
  EXPECT_EQ(list.GetUbicClsId("<int>"), "7E9ED8D035B64D38833213CBDFA04C8F");
  EXPECT_EQ(list.GetUbicClsId("Esterno"), "FE74F1214FA040C5A8F8E370177F78DC");
  EXPECT_EQ(list.GetUbicType("+NONE"), 1);
  EXPECT_EQ(list.GetUbicClsId("+NONE"), "");
  EXPECT_EQ(list.GetUbicDesc("+NONE"), "");
  EXPECT_EQ(list.GetUbicTypeDesc(2), "Cassetta di giunzione");
  EXPECT_EQ(list.GetUbicTypeDesc(5), "");
  EXPECT_EQ(list.GetUbicTypeDesc(-1), "");
}

TEST(UbicTree, ALookupThatMissedSeesTheNodeAddedLater) {
  TUbiFunList list;
  TUbicNode* node = nullptr;
  // This miss is remembered as nullptr in the cache; creating +Q1 must drop that entry or the next
  // lookup would miss again.
  EXPECT_FALSE(list.FindUbicNode("+Q1", node));
  TUbicNode* added = list.FindNode(list.UbicTree(), "+Q1", true, -1);
  added->UbicType = 2;
  added->Desc = "Quadro macchina";
  EXPECT_TRUE(list.FindUbicNode("+Q1", node));
  EXPECT_EQ(node, added);
  EXPECT_EQ(list.GetUbicType("+Q1"), 2);
  EXPECT_EQ(list.GetUbicDesc("+Q1"), "Quadro macchina");
  // Clear has to empty the cache along with the trees; otherwise the lookup below would return a
  // pointer to a deleted node.
  list.Clear();
  EXPECT_FALSE(list.FindUbicNode("+Q1", node));
}

// An attribute chain in reading order: designation, description, the prompt's fields.
TAttr* Chain(const QList<QStringList>& records) {
  TAttr* head = nullptr;
  // A record is designation, description, prompt, while TextListAdd takes the prompt before the
  // value, hence r[2] ahead of r[1].
  for (const QStringList& r : records) TextListAdd(head, r[0], r[2], r[1]);
  // TextListAdd puts each node in front, so the chain is backwards until it is turned round.
  TextListReverse(head);
  return head;
}

TEST(UbicTree, FillWithTakesTheChainsAndRenumbersIndexedTrees) {
  // The 300 characters for +Q2 exceed the 255 a node holds inline, so they travel as a long value.
  // Its prompt has one field, which leaves the index at -1 and the kind at 1. The record without a
  // designation makes no node.
  TAttr* ubic = Chain({{"+Q10", "Dieci", "B1;S1;C1;5;0123456789ABCDEF0123456789ABCDEF;3;0"},
                       {"+Q2", QString(300, u'd'), "B2"},
                       {"+Q1", "Uno", ""},
                       {"", "skipped", ""}});
  TAttr* funz = Chain({{"=F2", "Due", ""}, {"=F1", "Uno", ""}});
  TUbiFunList list;
  list.FillWith(ubic, funz);
  // +Q1 and +Q2 had no index (first, natural order), +Q10 had 5: renumbered in that order.
  EXPECT_EQ(Captions(list.UbicTree()), (QStringList{"+Q1", "+Q2", "+Q10"}));
  EXPECT_EQ(Indexes(list.UbicTree()), (QList<int>{0, 1, 2}));
  // Nothing had an index: nothing renumbered.
  EXPECT_EQ(Captions(list.FunzTree()), (QStringList{"=F1", "=F2"}));
  EXPECT_EQ(Indexes(list.FunzTree()), (QList<int>{-1, -1}));

  TUbicNode* q10 = nullptr;
  ASSERT_TRUE(list.FindUbicNode("+Q10", q10));
  EXPECT_EQ(q10->Blocco, "B1");
  EXPECT_EQ(q10->Sagoma, "S1");
  EXPECT_EQ(q10->Codice, "C1");
  EXPECT_EQ(q10->ClsId, "0123456789ABCDEF0123456789ABCDEF");
  EXPECT_TRUE(q10->ClsIdFromCad);
  EXPECT_EQ(q10->UbicType, 3);
  EXPECT_EQ(list.GetUbicDesc("+Q2"), QString(300, u'd'));
  EXPECT_EQ(list.GetUbicType("+Q2"), 1);
  EXPECT_EQ(list.GetFunzDesc("=F2"), "Due");
  // FillWith reads the chains without taking them over, so they are released here, the long value
  // of +Q2 included.
  TextListFree(ubic);
  TextListFree(funz);
}

TEST(UbicTree, ResetIndexMovesANodeOnePlace) {
  struct Case {
    const char* move;
    bool up;
    QList<int> indexes;  // of +A, +B, +C in their list order
  } cases[] = {
      {nullptr, false, {0, 1, 2}},
      {"+B", true, {1, 0, 2}},
      {"+B", false, {0, 2, 1}},
      {"+A", true, {0, 1, 2}},   // nothing before the first
      {"+C", false, {0, 1, 2}},  // nothing after the last
  };
  for (const Case& c : cases) {
    TUbiFunList list;
    for (const char* s : {"+A", "+B", "+C"}) list.FindNode(list.UbicTree(), s, true, -1);
    TUbicNode* move = c.move ? list.FindNode(list.UbicTree(), c.move, false, -1) : nullptr;
    // Only numbers change, not the sibling order, so moving +B up shows as 1, 0, 2: at +A the
    // following +B is numbered 0, then +A gets 1 and +C 2.
    list.ResetIndex(list.UbicTree(), move, c.up);
    EXPECT_EQ(Indexes(list.UbicTree()), c.indexes) << (c.move ? c.move : "-") << c.up;
  }
  // Depth first, a node before its children.
  TUbiFunList list;
  for (const char* s : {"+A", "+B.X1", "+C"}) list.FindNode(list.UbicTree(), s, true, -1);
  list.ResetIndex(list.UbicTree(), nullptr, false);
  EXPECT_EQ(list.FindNode(list.UbicTree(), "+B.X1", false, -1)->Indice, 2);
  EXPECT_EQ(list.FindNode(list.UbicTree(), "+C", false, -1)->Indice, 3);
  EXPECT_FALSE(list.IsAlphaSort(list.UbicTree()));
}

TEST(UbicTree, CheckMultiAndAssignMulti) {
  TUbicNode one, two, summary, target;
  one.SetValues("+Q1", "Uno", "Blk", "S1", "C", 2, "", false);
  two.SetValues("+Q2", "Due", "Blk", "S2", "C", 3, "", false);
  summary.Assign(&one);
  summary.CheckMulti(&two);
  EXPECT_EQ(summary.Caption(), "<Vari>");
  EXPECT_EQ(summary.Desc, "<Vari>");
  EXPECT_EQ(summary.Blocco, "Blk");
  EXPECT_EQ(summary.Sagoma, "<Vari>");
  EXPECT_EQ(summary.Codice, "C");
  EXPECT_EQ(summary.UbicType, -1);
  // All five values differ from the summary, which shows that the marker and -1 leave the target
  // alone while the shared Blk and C overwrite it.
  target.SetValues("+T", "Mio", "Old", "Mia", "X", 4, "", false);
  target.AssignMulti(&summary);
  EXPECT_EQ(target.Desc, "Mio");
  EXPECT_EQ(target.Blocco, "Blk");
  EXPECT_EQ(target.Sagoma, "Mia");
  EXPECT_EQ(target.Codice, "C");
  EXPECT_EQ(target.UbicType, 4);
}

TEST(UbicTree, ExportAndImportRoundTrip) {
  TUbiFunList source;
  TUbicNode* q2 = source.FindNode(source.UbicTree(), "=A1+Q2", true, 1);
  q2->SetValues("=A1+Q2", "Quadro; principale", "Blk", "Sag", "Cod", 2, "", false);
  source.FindNode(source.UbicTree(), "Esterno", true, 0)->Desc = "Fuori";
  source.FindNode(source.FunzTree(), "=F1", true, -1)->Desc = "Funzione %7";  // a text, not a pattern

  QStringList lines;
  ASSERT_TRUE(source.ExportToList(lines));
  ASSERT_EQ(lines.size(), 4);
  EXPECT_EQ(lines[0], QString("U;<ext>;Fuori;;;;0;%1;1;0").arg(source.FindNode(source.UbicTree(), "<ext>", false, -1)->ClsId));
  EXPECT_TRUE(lines[1].startsWith("U;=A1;;;;;1;"));
  EXPECT_TRUE(lines[1].endsWith(";1;1"));  // a group
  EXPECT_TRUE(lines[2].startsWith("U;=A1+Q2;Quadro, principale;Blk;Sag;Cod;1;"));  // no ";" inside a field
  EXPECT_TRUE(lines[3].startsWith("F;=F1;Funzione %7;")) << lines[3].toStdString();
  for (const QString& line : lines) EXPECT_EQ(line.count(u';'), 9) << line.toStdString();

  const QString file = qntest::freshDir("ubic") + "/export.txt";
  ASSERT_TRUE(source.ExportToFile(file));
  EXPECT_TRUE(qntest::readFile(file).startsWith("\xFF\xFE"));
  TUbiFunList target;
  ASSERT_TRUE(target.ImportFromFile(file));
  QStringList again;
  target.ExportToList(again);
  // Same designations, descriptions, indexes, kinds and class ids; every node not a group.
  QStringList expected = lines;
  // Import does not read the last field and sets the flag to 0, so only the line of =A1 really
  // changes here.
  for (QString& line : expected) line = line.left(line.size() - 1) + "0";
  EXPECT_EQ(again, expected);
  EXPECT_FALSE(target.ImportFromFile(qntest::freshDir("ubic2") + "/missing.txt"));
}

TEST(UbicTree, ImportLinesWithMissingFields) {
  TUbiFunList list;
  // Short lines are padded with empty fields, so +Q1 gets index and kind -1. The x and abc are no
  // numbers and fall back to -1 too, while the line without a designation is dropped.
  list.ImportFromList({"", "U;+Q1", "F;=F1;Desc;;;;x", "X;+Q2;D;B;S;C;4;;abc", "U;;ignored"});
  TUbicNode* q1 = nullptr;
  ASSERT_TRUE(list.FindUbicNode("+Q1", q1));
  EXPECT_EQ(q1->Desc, "");
  EXPECT_EQ(q1->Indice, -1);
  EXPECT_EQ(q1->UbicType, -1);
  EXPECT_FALSE(q1->ClsIdFromCad);
  EXPECT_EQ(list.GetFunzDesc("=F1"), "Desc");
  TUbicNode* q2 = nullptr;  // any kind other than "F" is the location tree
  ASSERT_TRUE(list.FindUbicNode("+Q2", q2));
  EXPECT_EQ(q2->Indice, 4);
  EXPECT_EQ(q2->UbicType, -1);
  EXPECT_EQ(list.UbicTree()->ChildCount(), 2);
}

TEST(UbicTree, ExportGoesToTheHandOffFileAndReportsAFailedSave) {
  TPathTable paths = Paths();
  paths.LocalCommonDir = qntest::freshDir("common");
  SetPaths(paths);
  TUbiFunList list;
  list.FindNode(list.UbicTree(), "+Q1", true, -1);
  // An empty name makes both export and import use DragIniFileName, so the second list reads what
  // the first one wrote.
  ASSERT_TRUE(list.ExportToFile(""));
  TUbiFunList back;
  ASSERT_TRUE(back.ImportFromFile(""));
  EXPECT_EQ(back.UbicTree()->ChildCount(), 1);

  // It has to exist before the failing call, since it records the message that ExportToFile shows.
  win::ScriptedMessagePresenter messages;
  EXPECT_FALSE(list.ExportToFile(paths.LocalCommonDir + "/no/such/folder/x.txt"));
  ASSERT_EQ(messages.shown().size(), 1u);
  EXPECT_TRUE(messages.shown()[0].text.startsWith("Impossibile creare il file di esportazione ("));
}

}  // namespace
