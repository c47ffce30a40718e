// The returns broker and dialog over free wire ends of a sheet, offscreen.
#include <QCheckBox>
#include <QFile>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "common/modules/module_loader.h"
#include "common/paths/path_table.h"
#include "common/trees/text_list.h"
#include "connector/ui/default_return_refs.h"
#include "connector/ui/tests/ui_test_host.h"
#include "connector/wiredialogs/form_wire_returns.h"
#include "connector/wiredialogs/return_glyphs.h"
#include "connector/wiredialogs/wire_param_objects.h"
#include "controls/auto_complete_list.h"
#include "controls/extended_grid.h"
#include "platform/win/message_presenter.h"
#include "tables/project/dictionary.h"
#include "tables/project/dictionary_list.h"
#include "wire_addon_fixture.h"
#include "wire_zone_host.h"

using namespace qn;
using namespace qntest_wire;
using qntest_wiredialogs::Rec;
using qntest_wiredialogs::Texts;

namespace {

class Returns : public ::testing::Test {
 protected:
  void SetUp() override {
    SeedNewGuidHex(35);
    host.Build(Ptrs(records));
  }
  void TearDown() override { SeedNewGuidHex(0); }
  void Load(std::initializer_list<double> pts) {
    broker = tree.GetReturnBroker();
    broker->Init(&host.Dbc, QStringLiteral("A.dwg"), QStringLiteral("1"), nullptr, nullptr, ltNone);
    const std::vector<double> list(pts);
    tree.Init(list.data(), int(list.size() / 2));
  }
  QStringList Save() {
    tree.SaveParams();
    TAttr* out = broker->TakeOutDataList();
    QStringList texts;
    for (TAttr* a = out; a; a = a->Next) texts << AttrValue(*a);
    TextListFree(out);
    return texts;
  }
  TZoneHost host;
  const std::vector<TRec> records{SheetRec("1"), Line("F1", {{0, 0, 10, 0}}), Line("F2", {{0, 10, 10, 10}}),
                                  Line("F3", {{20, 0, 20, 10}}), Line("F4", {{30, 0, 40, 0}}),
                                  Line("F5", {{50, 0, 60, 0}})};
  TWParamObjects tree;
  TWParamBrokerReturn* broker = nullptr;
};

}  // namespace

namespace {



class ReturnsDialog : public Returns {
 protected:
  void Open(std::initializer_list<double> pts) {
    Load(pts);
    form = std::make_unique<TFormWireReturns>();
    form->AfterConstruction();
    form->Init(&tree, broker);
  }
  QString Cell(int col, int row) { return form->Grid->CellText(col, row); }
  std::unique_ptr<TFormWireReturns> form;
};

}  // namespace

// Points snap to the free end near them; the side of the first pick holds for the others.
TEST_F(Returns, PointsSnapToFreeEnds) {
  Load({1, 0, 9, 10, 20, 9, 100, 100});
  EXPECT_EQ(tree.Point(0)->Data.X, 0);
  EXPECT_EQ(tree.Point(1)->Data.X, 0);
  EXPECT_EQ(tree.Point(1)->Data.Y, 10);
  EXPECT_EQ(tree.Point(2)->Data.Y, 10);
  EXPECT_EQ(tree.Point(0)->GetValue(kTagWOUT), QStringLiteral("0"));
  EXPECT_EQ(tree.Point(0)->GetValue(kTagWLOC), QStringLiteral("0"));
  // No wire end there: counted as no free end, so no return block is placed on bare paper.
  EXPECT_EQ(tree.Point(3)->GetValue(kTagWLOC), QStringLiteral("1"));
  bool horizontal, output, forward;
  TWParamBrokerReturn::GetObjData(*tree.Point(2), horizontal, output, forward);
  EXPECT_FALSE(horizontal);
  EXPECT_FALSE(output);
}

TEST_F(Returns, BlockNamesFollowDirectionEndAndSuffix) {
  struct TCase {
    double X, Y;
    bool Outgoing;
    const char* Suffix;
    QString Expected;
  };
  const TCase cases[] = {
      {9, 0, true, "", Rec({"R1", "", "", "", "", "", "NPRIF1", "10", "0"})},
      {20, 9, false, "X", Rec({"R1", "", "", "", "", "", "NARIF2X_V", "20", "10"})},
      {1, 0, true, "B2", Rec({"R1", "", "", "", "", "", "NPRIF2B2", "0", "0"})},
      {100, 100, true, "", QString()},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Expected.toStdString());
    Load({c.X, c.Y});
    tree.Point(0)->SetValue(kTagRIF, QStringLiteral("R1"));
    broker->BlockOuput = c.Outgoing;
    broker->BlockSuffix = QString::fromLatin1(c.Suffix);
    EXPECT_EQ(Save(), c.Expected.isEmpty() ? QStringList() : QStringList{c.Expected});
  }
  EXPECT_EQ(ReturnBlockName(false, true, QString(), true), QStringLiteral("NARIF1"));
}

TEST(ReturnSuffixes, TheCatalogueOfTheLibraryDrawings) {
  const QString dir = qntest::freshDir(QStringLiteral("Lib0"));
  for (const char* name : {"NPRIF1A.DWG", "nprif1a_v.dwg", "NPRIF1B10.DWG", "NPRIF1B2.DWG", "NPRIF1.DWG",
                           "NPRIF1_V.DWG", "NARIF1C.DWG", "NPRIF1D.DXF"})
    qntest::writeFile(dir + u'/' + QString::fromLatin1(name), "");
  EXPECT_EQ(ReturnBlockSuffixes(dir), (QStringList{"", "A", "B2", "B10"}));
  EXPECT_EQ(ReturnBlockSuffixes(dir + QStringLiteral("/none")), QStringList{QString()});
}

TEST_F(ReturnsDialog, InAFreshProcessFourEndsGetTheDefaultReferences) {
  Open({1, 0, 9, 10, 20, 9, 31, 0, 51, 0});
  EXPECT_EQ(form->Grid->Rows(), 5);
  QStringList refs;
  for (int row = 1; row <= 5; ++row) refs << Cell(2, row);
  EXPECT_EQ(refs, (QStringList{"L1", "L2", "L3", "N", ""}));
  // An input end, numbered forward: the incoming button is pressed.
  EXPECT_TRUE(form->SBtnIN->isChecked());
  EXPECT_FALSE(form->SBtnOUT->isChecked());
}

TEST_F(ReturnsDialog, ALevelTypedAboveWritesEveryRow) {
  Open({1, 0, 9, 10, 100, 100});
  EXPECT_TRUE(form->Grid->CellReadOnly(2, 3));  // no free end: greyed
  QTest::keyClicks(form->EditLivello, QStringLiteral("3"));
  for (int row = 1; row <= 3; ++row) {
    EXPECT_EQ(Cell(3, row), QStringLiteral("3"));
    EXPECT_EQ(tree.Point(row - 1)->GetValue(kTagLIV), QStringLiteral("3"));
  }
  form->SBtnOUT->click();
  form->ButtonOK->click();
  EXPECT_EQ(form->result(), 1);
  EXPECT_EQ(Save(), (QStringList{Rec({"L1#3", "", "", "", "", "", "NPRIF2", "0", "0"}),
                                 Rec({"L2#3", "", "", "", "", "", "NPRIF2", "0", "10"})}));
}

TEST_F(ReturnsDialog, ForcedDefaultsAreUsedOnceAndTheReferencesUsedComeBack) {
  TWDefaultReturnRefs().Items = {QStringLiteral("X1#2\u00A6Pompa\u00A6")};
  TWDefaultReturnRefs().ForceDefaults = true;
  Open({1, 0, 9, 10});
  EXPECT_EQ(Cell(2, 1), QStringLiteral("X1"));
  EXPECT_EQ(Cell(3, 1), QStringLiteral("2"));
  EXPECT_EQ(Cell(4, 1), QStringLiteral("Pompa"));
  EXPECT_EQ(Cell(2, 2), QString());
  form->Grid->SetCellText(2, 2, QStringLiteral("X2"));  // typed
  form->show();
  QTest::qWait(20);
  uitest::SaveScreenshot(form.get(), QStringLiteral("wire_returns"));
  form->ButtonOK->click();
  form.reset();
  EXPECT_FALSE(TWDefaultReturnRefs().ForceDefaults);
  EXPECT_EQ(TWDefaultReturnRefs().Items, (QStringList{"X1", "X2"}));
  // The next dialog proposes them for ends without a reference.
  Open({9, 0, 9, 10});
  EXPECT_EQ(Cell(2, 1), QStringLiteral("X1"));
  EXPECT_EQ(Cell(2, 2), QStringLiteral("X2"));
}

TEST_F(ReturnsDialog, TheSuffixListComesFromTheLibraryFolder) {
  TPathTable paths = Paths();
  paths.LibraryDir = qntest::freshDir(QStringLiteral("library"));
  SetPaths(paths);
  QDir().mkpath(paths.LibraryDir + QStringLiteral("/Lib0"));
  for (const char* name : {"NPRIF1A.DWG", "NPRIF1B10.DWG", "NPRIF1B2.DWG"})
    qntest::writeFile(paths.LibraryDir + QStringLiteral("/Lib0/") + QString::fromLatin1(name), "");
  Open({9, 0});
  QStringList items;
  for (int i = 0; i < form->ComboBoxSuffix->count(); ++i) items << form->ComboBoxSuffix->itemText(i);
  EXPECT_EQ(items, (QStringList{"[Predefinito]", "A", "B2", "B10"}));
  form->ComboBoxSuffix->setCurrentIndex(3);
  EXPECT_EQ(form->SelectedSuffix(), QStringLiteral("B10"));
  // Unticking the list disables its filters.
  form->CheckBoxAutoList->setChecked(true);
  EXPECT_TRUE(form->CheckBoxAL3->isEnabled());
  form->CheckBoxAutoList->setChecked(false);
  EXPECT_FALSE(form->CheckBoxAL1->isEnabled());
  EXPECT_FALSE(form->CheckBoxAL3->isEnabled());
}

// The description's button picks an entry of the dictionaries: its text in the language the
// archive answers, the primary language for a code it does not know; a cancelled pick and
// a missing archive leave the description as it was.
TEST_F(ReturnsDialog, TheDescriptionButtonPicksADictionaryText) {
  TPathTable paths = Paths();
  paths.DatabaseDir = qntest::freshDir(QStringLiteral("dictionaries"));
  paths.ModulesDir = QStringLiteral(QN_CONNECTOR_STUBS);
  SetPaths(paths);
  TDbDictionary dictionary;
  dictionary.AddText(1, QStringLiteral("sezionatore"), QStringLiteral("S1"))->SetText(2, QStringLiteral("disconnector"));
  QString dataPath, indexPath;
  DictionaryFilePaths(4, QString(), dataPath, indexPath);
  ASSERT_TRUE(dictionary.Save(dataPath));
  Open({9, 0});
  struct TCase {
    const char* Choice;
    bool Picked;
    const char* Text;
  } cases[] = {{"S1;en;4", true, "disconnector"}, {"S1;xx;4", true, "sezionatore"}, {"", false, "sezionatore"}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Choice);
    qputenv("QN_ARCHIVE_CHOICE", c.Choice);
    QString text = QStringLiteral("typed");
    EXPECT_EQ(form->GridButtonClick(4, 1, text), c.Picked);
    EXPECT_EQ(text, c.Picked ? QString::fromLatin1(c.Text) : QStringLiteral("typed"));
    EXPECT_EQ(Cell(4, 1), QString::fromLatin1(c.Text));
    EXPECT_EQ(tree.Point(0)->GetValue(kTagDES), QString::fromLatin1(c.Text));
  }
  qunsetenv("QN_ARCHIVE_CHOICE");
  EXPECT_FALSE(form->GridButtonClick(3, 1, dataPath));  // only the description has the button
}

// A utilities library without the archive: the loader says so and the description stays.
TEST_F(ReturnsDialog, ADictionaryPickWithoutTheArchiveLeavesTheText) {
  FreeLoadedModules();
  TPathTable paths = Paths();
  paths.ModulesDir = qntest::freshDir(QStringLiteral("modules"));
  SetPaths(paths);
  ASSERT_TRUE(QFile::copy(QStringLiteral(QN_LIBRARY_WITHOUT_ARCHIVE), paths.ModulesDir + QStringLiteral("/Toolbench122.so")));
  Open({9, 0});
  form->Grid->SetCellText(4, 1, QStringLiteral("Pompa"));
  {
    win::ScriptedMessagePresenter presenter;
    QString text = QStringLiteral("Pompa");
    EXPECT_FALSE(form->GridButtonClick(4, 1, text));
    EXPECT_EQ(text, QStringLiteral("Pompa"));
    ASSERT_EQ(presenter.shown().size(), 1u);
    EXPECT_EQ(presenter.shown().front().text, QStringLiteral("QnArchiviDizionariModal: procedura non trovata."));
  }
  EXPECT_EQ(Cell(4, 1), QStringLiteral("Pompa"));
  FreeLoadedModules();
}

// A departure's arrow points the way the return runs: right as drawn, left when it runs
// back; a vertical one down, or up when it runs back. Its strip holds the enabled, greyed,
// enabled and pressed frames.
TEST(ReturnGlyphs, PicturesTurnWithTheReturnsWay) {
  const QColor face(236, 236, 236);
  struct TCase {
    bool Horizontal, Flag;
    QPoint Tip, Tail;  // a pixel inside the arrowhead, and the one across from it
  } cases[] = {{true, false, {10, 5}, {5, 5}}, {true, true, {5, 5}, {10, 5}},
               {false, false, {5, 10}, {5, 5}}, {false, true, {5, 5}, {5, 10}}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.Horizontal) + std::to_string(c.Flag));
    const QImage glyph = DirectionGlyph(1, face, true, c.Horizontal, c.Flag);
    ASSERT_EQ(glyph.size(), QSize(16, 16));
    EXPECT_LT(qGray(glyph.pixel(c.Tip)), 100);
    EXPECT_EQ(QColor(glyph.pixel(c.Tail)), face);
  }
  const QImage strip = GlyphStrip(1, face, true, false);
  ASSERT_EQ(strip.size(), QSize(64, 16));
  const QImage enabled = strip.copy(0, 0, 16, 16), greyed = strip.copy(16, 0, 16, 16);
  EXPECT_EQ(strip.copy(32, 0, 16, 16), enabled);
  EXPECT_NE(strip.copy(48, 0, 16, 16), enabled);  // pressed
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      const QColor g(greyed.pixel(x, y));
      EXPECT_TRUE(g.red() == g.green() && g.green() == g.blue()) << x << "," << y;
    }
  EXPECT_EQ(ReturnIconIndex(false, true, false, false), 0);
  EXPECT_EQ(ReturnIconIndex(true, false, true, true), 15);
  EXPECT_EQ(ReturnIconIndex(false, false, true, false), 6);
}

// The drawing's returns offered beside the dialog: with "Stesso verso" an output end is
// offered the arrivals of later sheets, an input end the departures of earlier ones, nearest
// first.
TEST(ReturnList, SameVerseOffersLaterOrEarlierSheets) {
  TWireHost host;
  std::vector<TRec> records{SheetRec("3"), Line("F", {{0, 0, 10, 0}}, "3")};
  auto ret = [](const char* key, const char* block, const char* sig, const char* sheet) {
    TRec r = Symbol(key, "R", 100, 100, sig, sheet);
    SetField(r.Data.NOM_BLK, QString::fromLatin1(block));
    return r;
  };
  for (const char* sheet : {"1", "2", "4", "5"}) {
    records.push_back(SheetRec(sheet));
    records.push_back(ret((QByteArray("A") + sheet).constData(), "NARIF2", (QByteArray("S") + sheet).constData(), sheet));
    records.push_back(ret((QByteArray("P") + sheet).constData(), "NPRIF1", (QByteArray("P") + sheet).constData(), sheet));
  }
  for (const TRec& r : records) host.Feed(r);
  host.Wm().BuildAll();
  for (const bool output : {true, false}) {
    SCOPED_TRACE(output ? "output end" : "input end");
    TWParamObjects tree;
    TWParamBrokerReturn* broker = tree.GetReturnBroker();
    broker->Init(&host.Dbc, QStringLiteral("A.dwg"), QStringLiteral("3"), nullptr, nullptr, ltNone);
    const double pt[] = {output ? 9.0 : 1.0, 0};
    tree.Init(pt, 1);
    TFormWireReturns form;
    form.AfterConstruction();
    form.Init(&tree, broker);
    form.CheckBoxAutoList->setChecked(true);
    form.CheckBoxAL3->setChecked(true);
    form.show();
    (output ? form.SBtnOUT : form.SBtnIN)->click();
    ASSERT_TRUE(form.FFormList->isVisible());
    EXPECT_EQ(form.FFormList->Captions(), output ? QStringList({"S4", "S5"}) : QStringList({"P2", "P1"}));
    // Free departures and arrivals, horizontal and forward: their icons.
    for (int i = 0; i < form.FFormList->ListView->topLevelItemCount(); ++i)
      EXPECT_FALSE(form.FFormList->ListView->topLevelItem(i)->icon(0).isNull());
    EXPECT_FALSE(form.SBtnIN->icon().isNull());
    EXPECT_FALSE(form.SBtnOUT->icon().isNull());
    if (output) uitest::SaveScreenshot(form.FFormList, QStringLiteral("wire_returns_list"));
    // A pick fills the current row and the list stays.
    form.Grid->setCurrentIndex(form.Grid->model()->index(0, 1));
    form.ApplyReturnChoice(QStringLiteral("S4#2"), QStringLiteral("PA4 Pompa"));
    EXPECT_EQ(tree.Point(0)->GetValue(kTagRIF), QStringLiteral("S4"));
    EXPECT_EQ(tree.Point(0)->GetValue(kTagLIV), QStringLiteral("2"));
    EXPECT_EQ(tree.Point(0)->GetValue(kTagDES), QStringLiteral("Pompa"));
    form.CheckBoxAutoList->setChecked(false);
    EXPECT_FALSE(form.FFormList->isVisible());
  }
}
