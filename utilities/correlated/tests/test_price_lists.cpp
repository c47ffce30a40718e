// The price-list database on real tables of a list folder: the whole set's opening (a
// broken table leaves nothing open, a set opened table by table is completed), the level
// change and parent chapter checks with their messages, chapters from codes, the chain of
// parents with a circle, the nested-analysis circle test and the legend.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "common/paths/path_table.h"
#include "project_helpers.h"
#include "qn_test_env.h"
#include "tables/project/articles/price_list_db.h"
#include "common/text/text_routines.h"
#include "tables/project/db_fields.h"

#include <QFileInfo>

using namespace qn;

namespace {

QString UseCommon(const QString& name) {
  const QString folder = qntest::freshDir(name);
  TPathTable paths = Paths();
  paths.CommonDir = folder;
  paths.DatabaseDir = folder + QStringLiteral("/Database");
  paths.MainIniFile = folder + QStringLiteral("/Dalvoro.ini");
  QDir().mkpath(paths.DatabaseDir);
  SetPaths(paths);
  return folder;
}

void Item(DBDATA t, const QString& code, const QString& parent, const QString& flag) {
  ptest::Append(t, {QStringLiteral("COD_VOC=") + code, QStringLiteral("COD_PAD=") + parent, QStringLiteral("FLG_VOC=") + flag});
}

void Row(DBDATA t, const QString& owner, const QString& component, int kind) {
  ptest::Append(t, {QStringLiteral("COD_VOC=") + owner, QStringLiteral("CODICE2=") + component,
                    QStringLiteral("COD_DSB#") + QString::number(kind)});
}

QStringList Rows(DBDATA t) {
  QStringList out;
  for (int rc = d4top(t); rc == 0; rc = d4skip(t, 1))
    if (!d4deleted(t)) out << DbfGetStr(t, QStringLiteral("COD_VOC")) + u'>' + DbfGetStr(t, QStringLiteral("CODICE2"));
  out.sort();
  return out;
}

}  // namespace

TEST(PriceListDb, ABrokenTableLeavesNothingOpenAndASingleOpenerIsCompleted) {
  const QString common = UseCommon(QStringLiteral("pl_open"));
  win::ScriptedMessagePresenter presenter;
  TPriceLstDb db(QString(), QStringLiteral("Base"));
  // DB140 is not a table: the whole set stays closed.
  QDir().mkpath(common + QStringLiteral("/Listini/Base"));
  qntest::writeFile(common + QStringLiteral("/Listini/Base/DB140.dbf"), "garbage");
  qntest::writeFile(common + QStringLiteral("/Listini/Base/db110.ini"), "[Work]\r\nLevelSeparator=/\r\n");
  EXPECT_FALSE(db.OpenDb());
  EXPECT_FALSE(db.Opened());
  EXPECT_EQ(db.Option().LevelSeparator(), QLatin1Char('/'));  // the options are read all the same
  for (DBDATA h : {db.Db110Data, db.Db110DataClone, db.Db111Data, db.Db196Data, db.Db170Data, db.Db180Data, db.Db140Data})
    EXPECT_EQ(h, nullptr);
  QFile::remove(common + QStringLiteral("/Listini/Base/DB140.dbf"));

  // One table first: the others answer nil until OpenDb opens what is missing.
  ASSERT_NE(db.OpenDb110(), nullptr);
  EXPECT_NE(db.Db110DataClone, nullptr);
  EXPECT_EQ(db.OpenDb196(), nullptr);
  EXPECT_TRUE(db.OpenDb());
  EXPECT_NE(db.Db196Data, nullptr);
  EXPECT_NE(db.Db140Data, nullptr);
  db.SetPriceListName(QStringLiteral("Base"));
  EXPECT_TRUE(db.Opened());
  db.SetPriceListName(QStringLiteral("Altro"));
  EXPECT_FALSE(db.Opened());
  EXPECT_EQ(db.Db110Data, nullptr);

  // Names that are no plain folder name open nothing and make no folder.
  for (const QString& bad : {QStringLiteral("../x"), QStringLiteral("a/b"), QStringLiteral("..")}) {
    TPriceLstDb other(QString(), bad);
    EXPECT_FALSE(other.OpenDb()) << bad.toStdString();
  }
  EXPECT_FALSE(QFileInfo::exists(common + QStringLiteral("/x")));

  TPriceLstMgr mgr{QString()};
  bool added = false;
  TPriceLstDb* first = mgr.GetPriceLstDb(QStringLiteral("Generico"), added);
  EXPECT_TRUE(added);
  EXPECT_EQ(mgr.GetPriceLstDb(QStringLiteral("generico"), added), first);
  EXPECT_FALSE(added);
}

TEST(PriceListDb, LevelChangeParentChaptersAndTheChainOfParents) {
  UseCommon(QStringLiteral("pl_levels"));
  win::ScriptedMessagePresenter presenter;
  TPriceLstDb db(QString(), QStringLiteral("Base"));
  ASSERT_TRUE(db.OpenDb());
  Item(db.Db110Data, QStringLiteral("01"), QString(), QStringLiteral("1"));
  Item(db.Db110Data, QStringLiteral("01.02.003"), QString(), QStringLiteral("0"));
  Item(db.Db110Data, QStringLiteral("CAP"), QString(), QStringLiteral("1"));
  Item(db.Db110Data, QStringLiteral("V1"), QStringLiteral("CAP"), QStringLiteral("0"));
  Item(db.Db110Data, QStringLiteral("V2"), QString(), QStringLiteral("0"));
  Item(db.Db110Data, QStringLiteral("X"), QStringLiteral("Y"), QStringLiteral("0"));
  Item(db.Db110Data, QStringLiteral("Y"), QStringLiteral("X"), QStringLiteral("1"));
  Row(db.Db196Data, QStringLiteral("V1"), QStringLiteral("ART"), 1);

  d4go(db.Db110Data, 2);
  const struct {
    const char* code;
    int answer;
    const char* message;
  } cases[] = {
      {"CAP", 3, "Impossibile convertire il capitolo CAP perchè contiene altre voci o capitoli."},
      {"V1", 1, "Impossibile convertire la voce V1 perchè è associata un'analisi costi."},
      {"V2", 0, nullptr},
      {"NONE", 0, nullptr},
  };
  for (const auto& c : cases) {
    presenter.clear();
    EXPECT_EQ(db.CheckLevelChange(QString::fromUtf8(c.code)), c.answer) << c.code;
    EXPECT_EQ(d4recNo(db.Db110Data), 2) << c.code;
    const QStringList shown = ptest::Texts(presenter);
    if (c.message) EXPECT_EQ(shown, QStringList{QString::fromUtf8(c.message)});
    else EXPECT_TRUE(shown.isEmpty());
  }

  // A chapter code equal to the item's own code; a code naming only the record itself.
  presenter.clear();
  QString pad = QStringLiteral("V2");
  EXPECT_EQ(db.CheckCOD_PAD(QStringLiteral("V2"), 999, pad), -1);
  EXPECT_EQ(ptest::Texts(presenter), QStringList{QStringLiteral("Codice capitolo non valido.")});
  presenter.clear();
  presenter.queueAnswer(win::IDNO);
  pad = QStringLiteral("V2");
  EXPECT_EQ(db.CheckCOD_PAD(QStringLiteral("Z"), 5, pad), 0);
  EXPECT_TRUE(pad.isEmpty());
  // An item with an analysis cannot become a chapter: the two-line message.
  presenter.clear();
  pad = QStringLiteral("V1");
  EXPECT_EQ(db.CheckCOD_PAD(QStringLiteral("Z"), 999, pad), -1);
  EXPECT_EQ(ptest::Texts(presenter),
            QStringList{QStringLiteral("Esiste un codice voce che corrisponde al codice capitolo inserito.\n"
                                       "Modificare il codice del capitolo.")});

  db.AssegnaCapitoliPadri();
  DbfSelectTag(db.Db110Data, QStringLiteral("TAG01"));
  ASSERT_EQ(DbfSeek(db.Db110Data, PadRight(QStringLiteral("01.02.003"), 50)), 0);
  EXPECT_EQ(DbfGetStr(db.Db110Data, QStringLiteral("COD_PAD")), QStringLiteral("01"));

  QStringList chain{QStringLiteral("kept")};
  db.ElencoPadri(chain, QStringLiteral("X"));  // X -> Y -> X: ends at the circle
  EXPECT_EQ(chain, (QStringList{QStringLiteral("kept"), QStringLiteral("Y")}));
}

TEST(PriceListDb, NestedAnalysesLeadingIntoACircleLoseOnlyTheirRow) {
  UseCommon(QStringLiteral("pl_nested"));
  TPriceLstDb db(QString(), QStringLiteral("Base"));
  ASSERT_TRUE(db.OpenDb());
  Row(db.Db196Data, QStringLiteral("A"), QStringLiteral("B"), 4);
  Row(db.Db196Data, QStringLiteral("A"), QStringLiteral("C"), 4);
  Row(db.Db196Data, QStringLiteral("A"), QStringLiteral("ART"), 1);
  Row(db.Db196Data, QStringLiteral("B"), QStringLiteral("A"), 4);
  Row(db.Db196Data, QStringLiteral("C"), QStringLiteral("ART"), 1);
  EXPECT_TRUE(db.TestVociAnnidate(QStringLiteral("C")));
  EXPECT_FALSE(db.TestVociAnnidate(QStringLiteral("A")));
  EXPECT_EQ(Rows(db.Db196Data), (QStringList{QStringLiteral("A>ART"), QStringLiteral("A>C"), QStringLiteral("B>A"),
                                             QStringLiteral("C>ART")}));
  db.EliminaVoceAnalisi(QStringLiteral("ART"));
  EXPECT_EQ(Rows(db.Db196Data), (QStringList{QStringLiteral("A>C"), QStringLiteral("B>A")}));
}

TEST(PriceListDb, TheLegendHasOneLinePerPercentageRow) {
  TElemAnalisiImportoList list;
  list.FManodopere.SetDelimitedText(QStringLiteral("M1;M2"));
  TElemAnalisiImporto* labour = list.Add();
  labour->Codice = QStringLiteral("P1");
  labour->Perc = 12.5;
  labour->IsPercentualeTipo = labour->IsManodopere = true;
  TElemAnalisiImporto* previous = list.Add();
  previous->Codice = QStringLiteral("P2");
  previous->Perc = 3;
  previous->IsPercentualePrecedenti = true;
  previous->FParziali.SetDelimitedText(QStringLiteral("R1"));
  list.Add()->Codice = QStringLiteral("none");
  EXPECT_EQ(list.Legenda(), QStringLiteral("\r\nP1 (12.5%) calcolato sulla somma di: M1 + M2\r\nP2 (3%) calcolato su: R1"));
  EXPECT_EQ(list.Find(QStringLiteral("P2")), previous);
  EXPECT_EQ(list.Find(QStringLiteral("p2")), nullptr);
}
