// The link manager as the connector drives it: return symbols fed in notifying batches,
// departures paired with arrivals over their sort positions, the link reactions of a batch,
// the constraints of a reference and the link answers of one symbol.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "common/paths/path_table.h"
#include "connector/link_manager.h"
#include "ent_helpers.h"
#include "qn_test_env.h"

using namespace qn;
using namespace qntest_lb;

namespace {

// A return symbol on sheet `sheet` at column `col` (its sort position on the sheet).
REntData Ret(const QString& key, const QString& block, const QString& mark, int col, const QString& sheet = "1") {
  REntData e = Record(key, QStringLiteral("S"), QStringLiteral("R"));
  SetField(e.NOM_BLK, block);
  SetField(e.SIG_RIF, mark);
  SetField(e.FOG_RIF, sheet);
  SetField(e.COL_RIF, QString::number(col));
  SetField(e.RIG_RIF, QStringLiteral("1"));
  SetField(e.IDE_RIF, key);
  SetField(e.PAG_RIF, QStringLiteral("P") + sheet);
  SetField(e.CEL_RIF, QString::number(col));
  return e;
}

// Points the main settings file at a fresh one holding [Wires] WireLinkLegacy.
void SetLegacySetting(bool legacy) {
  const QString folder = qntest::freshDir(QStringLiteral("links"));
  TPathTable paths = Paths();
  paths.MainIniFile = folder + QStringLiteral("/Dalvoro.ini");
  SetPaths(paths);
  QFile ini(paths.MainIniFile);
  ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
  ini.write(legacy ? "[Wires]\r\nWireLinkLegacy=1\r\n" : "[Wires]\r\n");
}

TQnLinkManager& Links(TLinkbase& dbc) { return *dynamic_cast<TQnLinkManager*>(dbc.LinkManager()); }

// The partners of a symbol's link, by key, in order of connection; "-" without a link.
QString Partners(TLinkbase& dbc, const QString& key) {
  TQnLink* link = Links(dbc).Find(dbc.Find(key, true));
  if (!link) return QStringLiteral("-");
  QStringList keys;
  for (TQnLink* p : link->FLinks) keys << FieldText(p->FEnt->FData.CID_RIF);
  return keys.join(u',');
}

// Link reactions of the last batch, by key, sorted.
QStringList LinkReactions(TLinkbase& dbc) {
  QStringList keys;
  for (const TPulled& p : Drain(dbc))
    if (p.Type == DBC_REACT_LINK) keys << p.Parent;
  keys.sort();
  return keys;
}

void Feed(TLinkbase& dbc, const std::vector<REntData>& records, int flags = DBC_NOTIFY) {
  for (const REntData& r : records) Apply(dbc, r, flags);
  EndBatch(dbc, flags);
}

}  // namespace

TEST(LinkManager, PairsDeparturesAndArrivalsOverSortPositions) {
  struct TCase {
    const char* name;
    bool legacy;
    std::vector<REntData> records;
    std::vector<std::pair<QString, QString>> partners;  // key -> its partners
  };
  const QString m = QStringLiteral("12");
  const std::vector<TCase> cases = {
      {"forward departures take the nearest arrival after them; a late arrival joins 5",
       false,
       {Ret("D1", "NPRIF1", m, 1), Ret("A3", "NARIF2", m, 3), Ret("D5", "NPRIF1", m, 5), Ret("A7", "NARIF2", m, 7),
        Ret("A8", "NARIF2", m, 8)},
       {{"D1", "A3"}, {"A3", "D1"}, {"D5", "A7,A8"}, {"A7", "D5"}, {"A8", "D5"}}},
      {"a backward departure looks before itself", false,
       {Ret("A3", "NARIF1", m, 3), Ret("D5", "NPRIF2", m, 5)}, {{"D5", "A3"}, {"A3", "D5"}}},
      {"without the legacy search the leftovers pair regardless of direction", false,
       {Ret("X1", "NARIF1", m, 1), Ret("A3", "NARIF2", m, 3), Ret("D5", "NPRIF1", m, 5)},
       {{"D5", "X1"}, {"A3", ""}}},
      {"the legacy search wraps in the departure's own direction first", true,
       {Ret("X1", "NARIF1", m, 1), Ret("A3", "NARIF2", m, 3), Ret("D5", "NPRIF1", m, 5)},
       {{"D5", "A3"}, {"X1", ""}}},
      {"12#1 and 12#2 share a reference but never link", false,
       {Ret("D1", "NPRIF1", "12#1", 1), Ret("A2", "NARIF2", "12#2", 2)}, {{"D1", ""}, {"A2", ""}}},
      {"a block name outside the four is a forward departure", false,
       {Ret("D1", "OTHER", m, 1), Ret("A2", "narif2", m, 2)}, {{"D1", "A2"}}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    SetLegacySetting(c.legacy);
    TLinkbase dbc(QStringLiteral("S"), nullptr);
    Feed(dbc, c.records);
    EXPECT_EQ(Links(dbc).LegacyMode(), c.legacy);
    for (const auto& [key, expected] : c.partners) EXPECT_EQ(Partners(dbc, key), expected) << key.toStdString();
  }
}

TEST(LinkManager, AReturnsLinkIsTheSameAskedByItsEntityOrByItsID) {
  SetLegacySetting(false);
  TLinkbase dbc(QStringLiteral("S"), nullptr);
  const QString m = QStringLiteral("12");
  REntData plain = Record(QStringLiteral("K1"), QStringLiteral("S"), QStringLiteral("K"));
  Feed(dbc, {Ret("D1", "NPRIF1", m, 1), Ret("A3", "NARIF2", m, 3), Ret("A4", "NARIF2", m, 4),
             Ret("B5", "NPRIF2", "13", 5), plain});
  const auto told = [](bool known, const TQnReturnLink& link) {
    if (!known) return QStringLiteral("-");
    QStringList keys;
    for (const TQnEnt* e : link.Linked) keys << FieldText(e->FData.CID_RIF);
    return QStringLiteral("%1 %2 %3").arg(link.Start).arg(link.Forward).arg(keys.join(u','));
  };
  for (const char* key : {"D1", "A3", "A4", "B5", "K1"}) {
    SCOPED_TRACE(key);
    TQnReturnLink byID, byEntity;
    const QString byIDText = told(Links(dbc).GetReturnLink(QString::fromLatin1(key), byID), byID);
    const QString byEntityText = told(Links(dbc).GetReturnLinkOf(dbc.Find(QString::fromLatin1(key), true), byEntity), byEntity);
    EXPECT_EQ(byEntityText, byIDText);
  }
  TQnReturnLink d1;
  EXPECT_EQ(told(Links(dbc).GetReturnLinkOf(dbc.Find(QStringLiteral("D1"), true), d1), d1), QStringLiteral("1 1 A3,A4"));
  TQnReturnLink none;
  EXPECT_FALSE(Links(dbc).GetReturnLinkOf(nullptr, none));
}

TEST(LinkManager, SortStringsPutVerticalSymbolsAfterHorizontalOnesOfTheirSheet) {
  TLinkbase dbc(QStringLiteral("S"), nullptr);
  REntData v = Ret("V", "NPRIF1_V", "1", 1);
  SetField(v.RIG_RIF, QStringLiteral("1"));
  REntData h = Ret("H", "NPRIF1", "2", 99);
  REntData next = Ret("N", "NPRIF1", "3", 1, QStringLiteral("2"));
  Feed(dbc, {v, h, next});
  TQnLinkManager& links = Links(dbc);
  ASSERT_EQ(links.Count(), 3);
  EXPECT_EQ(FieldText(links.Items(0)->FEnt->FData.CID_RIF), QStringLiteral("H"));
  EXPECT_EQ(FieldText(links.Items(1)->FEnt->FData.CID_RIF), QStringLiteral("V"));
  EXPECT_EQ(FieldText(links.Items(2)->FEnt->FData.CID_RIF), QStringLiteral("N"));
  // Sheet key, then "1" and row, column, row and column of the previous position, each in 3.
  EXPECT_TRUE(links.Items(1)->FSortString.endsWith(QStringLiteral("1  1  1      ")));
  EXPECT_TRUE(links.Items(0)->FSortString.endsWith(QStringLiteral("0 99  1      ")));
}

TEST(LinkManager, ABatchRelinksTheGroupsItTouchedAndReactsForEachOfTheirLinks) {
  TLinkbase dbc(QStringLiteral("S"), nullptr);
  Feed(dbc, {Ret("D1", "NPRIF1", "12", 1), Ret("A2", "NARIF2", "12", 2), Ret("D3", "NPRIF1", "13", 3),
             Ret("A4", "NARIF2", "13", 4), Ret("D5", "NPRIF1", "14", 5)});
  Drain(dbc);

  // A mark changed from 12 to 13: both groups are relinked and every link of both reacts.
  REntData d1 = Ret("D1", "NPRIF1", "13", 1);
  Feed(dbc, {d1});
  EXPECT_EQ(LinkReactions(dbc), (QStringList{"A2", "A4", "D1", "D3"}));
  // D1 now comes first in group 13 and takes its arrival; D3 finds none left.
  EXPECT_EQ(Partners(dbc, "D1"), QStringLiteral("A4"));
  EXPECT_EQ(Partners(dbc, "A2"), QString());
  EXPECT_EQ(Partners(dbc, "D3"), QString());
  EXPECT_EQ(Links(dbc).GetChangedCount(), 0);  // cleared at the end of the batch

  // An erased return leaves its group, which is relinked.
  REntData a4 = Ret("A4", "NARIF2", "13", 4);
  a4.Erased = 1;
  Feed(dbc, {a4});
  EXPECT_EQ(LinkReactions(dbc), (QStringList{"D1", "D3"}));
  EXPECT_EQ(Partners(dbc, "A4"), QStringLiteral("-"));
  EXPECT_EQ(Partners(dbc, "D1"), QString());

  // A batch that keeps parents (0x04) relinks but queues no link reaction.
  Feed(dbc, {Ret("A6", "NARIF2", "14", 6)}, DBC_NOTIFY | DBC_KEEP_PARENTS);
  EXPECT_EQ(LinkReactions(dbc), QStringList());
  EXPECT_EQ(Partners(dbc, "D5"), QStringLiteral("A6"));
}

// The links in list order with their partners and the groups of a reference.
QString Picture(TLinkbase& dbc) {
  TQnLinkManager& links = Links(dbc);
  QStringList out;
  for (int i = 0; i < links.Count(); ++i) {
    const QString key = FieldText(links.Items(i)->FEnt->FData.CID_RIF);
    out << key + u'>' + Partners(dbc, key);
  }
  QString foglio;
  out << links.FindRiferimento("12", foglio) + u'@' + foglio;
  return out.join(u' ');
}

TEST(LinkManager, AFullLoadRebuildsEveryLinkWithoutReactionsAsTheBatchesWould) {
  // Entities in key order Z, Y, X...: the sort strings put them in another order, and
  // equal positions keep the order of the entities.
  const std::vector<REntData> records = {
      Ret("Z1", "NPRIF1", "12", 5), Ret("Y2", "NARIF2", "12", 9), Ret("X3", "NPRIF1", "12", 1),
      Ret("W4", "NARIF2", "12", 3), Ret("V5", "NARIF2", "12", 3), Ret("U6", "NPRIF2", "13", 7),
      Ret("T7", "NARIF1", "13", 2, "2"), Ret("S8", "NARIF2", "12", 4, "2")};
  TLinkbase byBatches(QStringLiteral("S"), nullptr);
  for (const REntData& r : records) Feed(byBatches, {r});
  Links(byBatches).SettaRiferimento("12", QStringLiteral("F12"));
  TLinkbase loaded(QStringLiteral("S"), nullptr);
  Feed(loaded, records, DBC_NOTIFY | DBC_NO_SHEET_EVENTS);
  EXPECT_EQ(LinkReactions(loaded), QStringList());
  Links(loaded).SettaRiferimento("12", QStringLiteral("F12"));
  Links(byBatches).LoadFromDbc(&byBatches, true);  // links were made batch by batch: rebuilt as one list
  Links(byBatches).SettaRiferimento("12", QStringLiteral("F12"));
  EXPECT_EQ(Picture(loaded), Picture(byBatches));
  // Equal positions in entity order: V5 before W4; the first arrival is taken, the second joins.
  EXPECT_EQ(Partners(loaded, "X3"), QStringLiteral("V5,W4"));
}

// The changed list only points at links: whenever links are freed it is empty, even when
// the caller did not clear it first.
TEST(LinkManager, FreeingLinksEmptiesTheChangedListEvenWithoutClearChanged) {
  TLinkbase dbc(QStringLiteral("S"), nullptr);
  Feed(dbc, {Ret("D1", "NPRIF1", "12", 1), Ret("A2", "NARIF2", "12", 2)});
  TQnLinkManager& links = Links(dbc);
  for (int step = 0; step < 3; ++step) {
    SCOPED_TRACE(step);
    links.Add(dbc.Find("A2", true), true, true);
    links.RegenLinksForChanged();
    ASSERT_EQ(links.GetChangedCount(), 2);
    if (step == 0) links.Add(dbc.Find("D1", true), true, true);  // frees D1's link
    if (step == 1) links.Clear();
    if (step == 2) links.LoadFromDbc(&dbc, true);
    EXPECT_EQ(links.GetChangedCount(), 0);
    EXPECT_EQ(links.GetChanged(0), nullptr);
    if (step == 1) links.LoadFromDbc(&dbc, true);
  }
}

TEST(LinkManager, ReferencesConstraintsLevelsAndTheAnswersOfOneSymbol) {
  TLinkbase dbc(QStringLiteral("S"), nullptr);
  REntData constraint = Record("C", QStringLiteral("S"), QStringLiteral("V"));
  SetField(constraint.SIG_RIF, QStringLiteral("20#3>X"));
  SetField(constraint._NOT_RIF, QStringLiteral("W20"));
  REntData pinConstraint = Record("P", QStringLiteral("S"), QStringLiteral("M"));
  SetField(pinConstraint.VIN_RIF, QStringLiteral("AF"));
  SetField(pinConstraint.PIN_RIF, QStringLiteral("30"));
  REntData desc = Ret("A2", "NARIF2", "12#2", 2);
  SetField(desc._DES_RIF, QStringLiteral("Pompa"));
  Feed(dbc, {Ret("D1", "NPRIF1", "12#1", 1), desc, Ret("D3", "NPRIF1", "12#2", 1, "3"),
             Ret("D4", "NPRIF1", "12#10", 5), Ret("I9", "NARIF2", "40", 9), constraint, pinConstraint});
  TQnLinkManager& links = Links(dbc);

  QStringList levels;
  links.GetLevels("12", levels);
  EXPECT_EQ(levels, (QStringList{"1", "2", "10"}));
  links.GetLevels("99", levels);
  EXPECT_TRUE(levels.isEmpty());

  QString rif, sigla;
  EXPECT_TRUE(links.LeggiVincolo(dbc.Find("C", false), rif, sigla));
  EXPECT_EQ(rif, QStringLiteral("20#3"));  // the mark without its ">" part
  EXPECT_EQ(sigla, QStringLiteral("W20"));
  EXPECT_TRUE(links.LeggiVincolo(dbc.Find("P", false), rif, sigla));
  EXPECT_EQ(sigla, QStringLiteral("30"));
  EXPECT_FALSE(links.LeggiVincolo(dbc.Find("D1", false), rif, sigla));
  EXPECT_TRUE(links.SiglaExists("W20"));
  EXPECT_FALSE(links.SiglaExists("w20"));
  QString foglio;
  EXPECT_EQ(links.FindRiferimento("20", foglio), QStringLiteral("W20"));

  // Two forward departures of a reference on sheets 3 and 1: the sheet is the smaller one.
  links.SettaRiferimento("12", QString());
  links.FindRiferimento("12", foglio);
  EXPECT_EQ(foglio, QStringLiteral("1") + kKeySep + QStringLiteral("1"));
  links.SettaRiferimento("12", QStringLiteral("F12"));
  EXPECT_EQ(links.FindRiferimento("12", foglio), QStringLiteral("F12"));

  // The answers of one symbol: partner position and description, bookmark.
  QString posizione, info, linkTo;
  EXPECT_TRUE(links.GetLinkInfo("D3", sigla, posizione, info));
  EXPECT_EQ(sigla, QStringLiteral("F12"));
  EXPECT_EQ(posizione, QStringLiteral("1") + kKeySep + QStringLiteral("P1") + kKeySep + QStringLiteral("2"));
  EXPECT_EQ(info, QStringLiteral("0") + kKeySep + QStringLiteral("Pompa"));
  EXPECT_TRUE(links.GetBookmark("A2", linkTo));
  EXPECT_EQ(linkTo, QStringLiteral("D3"));
  EXPECT_TRUE(links.GetBookmark("I9", linkTo));  // isolated: True with no partner
  EXPECT_EQ(linkTo, QString());
  EXPECT_FALSE(links.GetBookmark("C", linkTo));  // no link
  EXPECT_FALSE(links.GetLinkInfo("I9", sigla, posizione, info));
  EXPECT_FALSE(links.GetLinkInfo("nobody", sigla, posizione, info));

  links.AddErrorString(dbc.Find("D1", false), QStringLiteral("msg"), 48);
  EXPECT_EQ(links.ErrorStrings(), QStringLiteral("D1") + kKeySep + QStringLiteral("A.dwg/48") + kKeySep + "msg\n");
}

TEST(LinkManager, TheWireNetworkAnswersTheWireMarkUnderTheConnectorLock) {
  TLinkbase dbc(QStringLiteral("S"), nullptr);
  auto wires = std::make_unique<TRecordingWireManager>();
  wires->NetworkEnabled = true;
  TRecordingWireManager::TReturnWire wire;
  wire.Mark = QStringLiteral("101");
  std::memset(&wire.Page, 0, sizeof wire.Page);
  SetField(wire.Page.Foglio, QStringLiteral("7"));
  wires->ReturnWires[QStringLiteral("D1")] = wire;
  wire.LinkType = 2;  // a cable: no wire mark
  wires->ReturnWires[QStringLiteral("A2")] = wire;
  dbc.SetWireManager(std::move(wires));
  Feed(dbc, {Ret("D1", "NPRIF1", "12", 1), Ret("A2", "NARIF2", "12", 2)});
  QString sigla, posizione, info;
  EXPECT_TRUE(Links(dbc).GetLinkInfo("D1", sigla, posizione, info));
  EXPECT_EQ(sigla, QStringLiteral("101"));
  EXPECT_TRUE(Links(dbc).GetLinkInfo("A2", sigla, posizione, info));
  EXPECT_EQ(sigla, QString());
  EXPECT_EQ(info, QStringLiteral("1") + kKeySep);
}
