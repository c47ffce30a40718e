// The tree of the wire add-ons and the constraints broker over a wire model built from entity
// records, and the constraints and bus dialogs driven as a user would, offscreen.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QAction>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

#include <unistd.h>

#include "common/messages/resource_text.h"
#include "common/settings/registry_routines.h"
#include "common/settings/user_values.h"
#include "common/trees/text_list.h"
#include "connector/ui/tests/ui_test_host.h"
#include "connector/wiredialogs/cell_editors.h"
#include "connector/wiredialogs/form_wire_addon.h"
#include "connector/wiredialogs/wire_param_objects.h"
#include "controls/extended_grid.h"
#include "qn_box_log.h"
#include "wire_addon_fixture.h"
#include "wire_zone_host.h"

using namespace qn;
using namespace qntest_wire;
using qntest_wiredialogs::Rec;
using qntest_wiredialogs::Texts;

namespace {




class WireAddOn : public ::testing::Test {
 protected:
  void SetUp() override {
    SeedNewGuidHex(35);
    host = std::make_unique<TZoneHost>();
    host->Links->Join(QStringLiteral("R1"), QStringLiteral("R2"));
    records = qntest_wiredialogs::AddOnSheet();
    host->Build(Ptrs(records));
  }
  void TearDown() override { SeedNewGuidHex(0); }
  // The tree of the points, loaded by the constraints broker of the link type.
  TWParamBrokerConstraint* Load(std::initializer_list<double> pts, TWLinkType type = ltWire,
                                const TAttr* ubics = nullptr) {
    broker = tree.GetConstraintBroker();
    broker->Init(&host->Dbc, QStringLiteral("A.dwg"), QStringLiteral("1"), ubics, nullptr, type);
    const std::vector<double> list(pts);
    tree.Init(list.data(), int(list.size() / 2));
    return broker;
  }
  // Saves the tree; the records.
  QStringList Save() {
    tree.SaveParams();
    TAttr* out = broker->TakeOutDataList();
    const QStringList texts = qntest_wiredialogs::Texts(out);
    TextListFree(out);
    return texts;
  }
  std::unique_ptr<TZoneHost> host;
  std::vector<TRec> records;
  TWParamObjects tree;
  TWParamBrokerConstraint* broker = nullptr;
};

}  // namespace

TEST_F(WireAddOn, TheTreeHasSixteenDefinitionsAndAnObjectPerPoint) {
  Load({});
  EXPECT_EQ(tree.PointCount(), 0);
  EXPECT_TRUE(Save().isEmpty());
  Load({10, 0, 20, 0});
  Load({10, 0, 20, 0, 55, 0});
  EXPECT_EQ(tree.Params().Count(), 16);
  EXPECT_EQ(tree.PointCount(), 3);
  QStringList tags;
  for (const auto& p : tree.Params()) tags << p->Tag();
  EXPECT_EQ(tags.join(u' '), QStringLiteral("VIN LIV UBI FUN DES RIF WWID WIDE WDWG WRIF WVIN WSIG WLOC WOUT WFRW WANG"));
  EXPECT_EQ(tree.Params().Find(kTagWWID)->Description(), QStringLiteral("ID univoco del filo"));

  // Locations offered once each, in natural order.
  TAttr* ubics = nullptr;
  for (const char* u : {"A10", "A2", "A2"}) TextListAdd(ubics, QString::fromLatin1(u), QString(), QString());
  Load({10, 0}, ltWire, ubics);
  TextListFree(ubics);
  EXPECT_EQ(tree.Point(0)->GetParamList(kTagUBI), (QStringList{"A2", "A10"}));
}

TEST_F(WireAddOn, PointsLoadWhatTheNetworkKnowsThere) {
  Load({10, 0, 17, 20, 5, -50, 100, 100});
  TWPointObject* onWire = tree.Point(0);
  EXPECT_EQ(onWire->GetValue(kTagVIN), QStringLiteral("W7"));
  EXPECT_EQ(onWire->GetValue(kTagWVIN), QStringLiteral("W7"));
  EXPECT_EQ(onWire->GetValue(kTagWRIF), QStringLiteral("W7"));  // the wire has returns
  EXPECT_EQ(onWire->GetValue(kTagWIDE), QStringLiteral("HV1"));
  EXPECT_EQ(onWire->GetValue(kTagWDWG), QStringLiteral("A.dwg"));
  EXPECT_EQ(onWire->GetValue(kTagWLOC), QStringLiteral("1"));
  // The wire goes on through the returns into B.dwg, where V3 lies.
  const TWWire* wire = host->Wm().FindWire(onWire->GetValue(kTagWWID));
  ASSERT_NE(wire, nullptr);
  EXPECT_NE(std::find(wire->SheetKeys.begin(), wire->SheetKeys.end(), JoinKey("1", "B.dwg")), wire->SheetKeys.end());
  // Network tags refuse edits.
  onWire->SetValue(kTagWWID, QStringLiteral("X"));
  EXPECT_NE(onWire->GetValue(kTagWWID), QStringLiteral("X"));

  TWPointObject* level = tree.Point(1);
  EXPECT_EQ(level->GetValue(kTagLIV), QStringLiteral("1"));
  EXPECT_EQ(level->GetParamList(kTagLIV), QStringList{"1"});
  EXPECT_FALSE(level->GetReadOnly(kTagLIV));
  EXPECT_EQ(level->GetValue(kTagWRIF), QString());  // no returns on that wire

  EXPECT_TRUE(tree.Point(2)->GetReadOnly(kTagLIV));  // where the wire branches

  TWPointObject* nowhere = tree.Point(3);
  for (const auto& p : tree.Params())
    if (p->Tag() != kTagWLOC) {
      EXPECT_EQ(nowhere->GetValue(p->Tag()), QString()) << p->Tag().toStdString();
    }
  EXPECT_EQ(nowhere->GetValue(kTagWLOC), QStringLiteral("0"));
}

// What OK gives for typed values and the two switches.
TEST_F(WireAddOn, SavingGivesNewConstraintsAndRewritesThoseOnTheWire) {
  struct TCase {
    const char* Name;
    double X, Y;
    const char *Vin, *Liv;
    bool OnWire, Local;
    QStringList Expected;
  };
  const TCase cases[] = {
      // The typed mark differs from the wire's reference: it becomes the mark.
      {"modify off", 10, 0, "K5", "", false, true, {Rec({"W7", "K5", "", "", "", "", "", "10", "0"})}},
      // The branch holds V1: no new one; V1 is rewritten, V3 of B.dwg is not.
      {"local kept", 10, 0, "K5", "", true, true, {Rec({"W7", "K5", "", "", "", "HV1", "", "5", "0"})}},
      {"local added", 10, 0, "K5", "", true, false,
       {Rec({"W7", "K5", "", "", "", "", "", "10", "0"}), Rec({"W7", "K5", "", "", "", "HV1", "", "5", "0"})}},
      // The rewritten constraint keeps its own level and branch parts.
      {"level", 17, 20, "K9", "3", true, true, {Rec({"K9#2>1", "", "", "", "", "HV2", "", "15", "20"})}},
      {"level new", 10, 25, "K9", "3", true, true,
       {Rec({"K9>3", "", "", "", "", "", "", "10", "25"}), Rec({"K9#2>1", "", "", "", "", "HV2", "", "15", "20"})}},
      // Where the wire branches the level cannot be typed and the reference has no ">".
      {"branching", 5, -50, "K1", "3", false, true, {Rec({"K1", "", "", "", "", "", "", "5", "-50"})}},
      {"no wire", 1.0 / 3, 123456.789, "K2", "", true, true,
       {Rec({"K2", "", "", "", "", "", "", "0.333333333333333", "123456.789"})}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Load({c.X, c.Y});
    tree.Point(0)->SetValue(kTagVIN, QString::fromLatin1(c.Vin));
    tree.Point(0)->SetValue(kTagLIV, QString::fromLatin1(c.Liv));
    broker->UpdateConstraintsOnWire = c.OnWire;
    broker->UpdateLocalConstraint = c.Local;
    EXPECT_EQ(Save(), c.Expected);
  }
}

TEST_F(WireAddOn, ALongReferenceIsKeptWhole) {
  Load({100, 100});
  const QString longMark(300, u'R');
  tree.Point(0)->SetValue(kTagVIN, longMark);
  tree.SaveParams();
  TAttr* out = broker->TakeOutDataList();
  ASSERT_NE(out, nullptr);
  EXPECT_NE(out->IsExt, 0);
  EXPECT_EQ(out->Index, 0);
  EXPECT_EQ(out->Visible, 0);
  EXPECT_EQ(out->Tag[0], 0);
  EXPECT_EQ(AttrValue(*out), Rec({longMark, "", "", "", "", "", "", "100", "100"}));
  TextListFree(out);
}

TEST_F(WireAddOn, TenThousandPointsAndLongTexts) {
  std::vector<double> pts;
  for (int i = 0; i < 10000; ++i) pts.insert(pts.end(), {double(i % 40), 0});
  broker = tree.GetConstraintBroker();
  const QString huge(10000, u'D');
  broker->Init(&host->Dbc, huge, huge, nullptr, nullptr, ltWire);
  tree.Init(pts.data(), 10000);
  EXPECT_EQ(tree.PointCount(), 10000);
  EXPECT_EQ(Save().size(), 10000);
}

// The descriptions a user sees come in the user's language; the network's own stay as written.
TEST(WireAddOnTexts, TheFirstSixDescriptionsAreTranslated) {
  SetResourceTranslator([](const QString& text) {
    if (text == u"Sigla") return QStringLiteral("Mark");
    if (text == u"Riferimento") return QStringLiteral("Reference");
    if (text == u"ID univoco del filo") return QStringLiteral("Wire ID");
    return QString();
  });
  TWParamObjects tree;
  tree.GetConstraintBroker()->Init(nullptr, QString(), QString(), nullptr, nullptr, ltWire);
  tree.Init(nullptr, 0);
  SetResourceTranslator({});
  EXPECT_EQ(tree.Params().Find(kTagVIN)->Description(), QStringLiteral("Mark"));
  EXPECT_EQ(tree.Params().Find(kTagRIF)->Description(), QStringLiteral("Reference"));
  EXPECT_EQ(tree.Params().Find(kTagLIV)->Description(), QStringLiteral("Livello"));
  EXPECT_EQ(tree.Params().Find(kTagWWID)->Description(), QStringLiteral("ID univoco del filo"));
}

// --- the constraints dialog --------------------------------------------------------------------

namespace {

class ConstraintsDialog : public WireAddOn {
 protected:
  void SetUp() override {
    WireAddOn::SetUp();
    form = std::make_unique<TFormVincoli>();
    form->AfterConstruction();
  }
  void Open(std::initializer_list<double> pts) {
    Load(pts);
    form->Init(&tree, broker);
  }
  // Types into a cell as the grid's editor commits it.
  void Type(int col, int row, const QString& text) { form->Grid->SetCellText(col, row, text); }
  QString Cell(int col, int row) { return form->Grid->CellText(col, row); }
  std::unique_ptr<TFormVincoli> form;
};

}  // namespace

TEST_F(ConstraintsDialog, CompatibleCopiesAMarkToTheRowsOfTheSameWire) {
  Open({10, 0, 20, 0, 25, 0, 100, 100, 101, 101});
  EXPECT_EQ(form->Grid->Rows(), 5);
  EXPECT_TRUE(form->CheckBoxCompatible->isChecked());
  Type(2, 1, QStringLiteral("  K5 "));
  EXPECT_EQ(tree.Point(0)->GetValue(kTagVIN), QStringLiteral("K5"));
  EXPECT_EQ(Cell(2, 2), QStringLiteral("K5"));
  EXPECT_EQ(Cell(2, 3), QStringLiteral("K5"));
  EXPECT_EQ(tree.Point(2)->GetValue(kTagVIN), QStringLiteral("K5"));
  EXPECT_EQ(Cell(2, 4), QString());
  // A level is not copied.
  Type(3, 1, QStringLiteral("2"));
  EXPECT_EQ(tree.Point(0)->GetValue(kTagLIV), QStringLiteral("2"));
  EXPECT_EQ(Cell(3, 2), QString());
  // Points where no wire was found have the same empty wire, so they share the mark too;
  // the rows on the wire keep theirs.
  Type(2, 4, QStringLiteral("Z1"));
  EXPECT_EQ(Cell(2, 5), QStringLiteral("Z1"));
  EXPECT_EQ(tree.Point(4)->GetValue(kTagVIN), QStringLiteral("Z1"));
  EXPECT_EQ(tree.Point(0)->GetValue(kTagVIN), QStringLiteral("K5"));
  // Unticked, nothing is copied.
  form->CheckBoxCompatible->setChecked(false);
  Type(2, 2, QStringLiteral("K6"));
  EXPECT_EQ(tree.Point(0)->GetValue(kTagVIN), QStringLiteral("K5"));
}

TEST_F(ConstraintsDialog, ModifyUntickedDisablesUpdateLocalAndGivesARecordPerPoint) {
  Open({10, 0, 20, 0, 25, 0});
  EXPECT_TRUE(form->CheckBoxUpdateLocal->isEnabled());
  form->CheckBoxModify->setChecked(false);
  EXPECT_FALSE(form->CheckBoxUpdateLocal->isEnabled());
  EXPECT_TRUE(form->CheckBoxUpdateLocal->isChecked());
  form->ButtonOK->click();
  EXPECT_EQ(form->result(), 1);
  EXPECT_FALSE(broker->UpdateConstraintsOnWire);
  EXPECT_EQ(Save().size(), 3);
}

TEST_F(ConstraintsDialog, TheBranchingPointsLevelCellIsGreyAndTheLocateButtonShows) {
  Open({5, -50, 10, 0});
  EXPECT_TRUE(form->Grid->CellReadOnly(3, 1));
  EXPECT_FALSE(form->Grid->CellReadOnly(3, 2));
  EXPECT_TRUE(form->Grid->ColReadOnly(1));
  EXPECT_TRUE(form->Grid->isColumnHidden(3));  // no location use here
  EXPECT_TRUE(form->Grid->isColumnHidden(4));
  form->resize(600, 300);
  form->show();
  form->Grid->setCurrentIndex({});
  form->Grid->clearSelection();
  QTest::qWait(20);
  const QImage shot = uitest::SaveScreenshot(form.get(), QStringLiteral("wire_constraints"));
  EXPECT_FALSE(shot.isNull());
  // The grey cell of the level: the light 3-D shade.
  const QRect grey = form->Grid->CellRect(3, 1).translated(form->Grid->viewport()->mapTo(form.get(), QPoint()));
  EXPECT_GT(uitest::CountColor(shot, grey, form->palette().color(QPalette::Midlight)), grey.width() * grey.height() / 2);
}

// The selected row is drawn in the light selection colour with the grid's own text colour.
TEST_F(ConstraintsDialog, TheSelectionKeepsTheTextColour) {
  Open({10, 0});
  form->resize(600, 300);
  form->show();
  form->Grid->selectRow(0);
  form->Grid->setFocus();
  QTest::qWait(20);
  const QImage shot = form->grab().toImage();
  const QRect cell = form->Grid->CellRect(2, 1).translated(form->Grid->viewport()->mapTo(form.get(), QPoint()));
  EXPECT_GT(uitest::CountColor(shot, cell, QColor(185, 221, 255)), cell.width() * cell.height() / 2);
  EXPECT_EQ(uitest::CountColor(shot, cell, QColor(Qt::white)), 0);
  EXPECT_GT(uitest::CountColor(shot, cell, form->Grid->palette().color(QPalette::Text)), 0);
}

// The mark cell's editor carries the button of the constraint mark editor; without the sheet
// module the text stays as it was.
TEST_F(ConstraintsDialog, TheMarkEditorMissingLeavesTheText) {
  Open({10, 0});
  form->show();
  form->Grid->setCurrentIndex(form->Grid->model()->index(0, 1));
  form->Grid->edit(form->Grid->currentIndex());
  auto* editor = form->Grid->viewport()->findChild<QLineEdit*>();
  ASSERT_NE(editor, nullptr);
  ASSERT_EQ(editor->actions().size(), 1);
  qntest::BoxLog log;
  editor->actions().front()->trigger();
  EXPECT_EQ(editor->text(), QStringLiteral("W7"));
  ASSERT_EQ(log.boxes.size(), 1);
  EXPECT_TRUE(log.boxes.front().contains(QStringLiteral("file non trovato"))) << log.boxes.front().toStdString();
}

TEST_F(ConstraintsDialog, SwitchesAreKeptInTheRegistry) {
  form->CheckBoxCompatible->setChecked(false);
  form->CheckBoxModify->setChecked(false);
  form.reset();
  const QString key = SuiteRegKey() + QStringLiteral("\\Linkbase\\Constraints");
  EXPECT_FALSE(RegReadBool(key, QStringLiteral("Compatible"), true));
  EXPECT_FALSE(RegReadBool(key, QStringLiteral("Modify"), true));
  EXPECT_TRUE(RegReadBool(key, QStringLiteral("UpdateLocal"), false));
  TFormVincoli again;
  EXPECT_FALSE(again.CheckBoxModify->isChecked());
  EXPECT_FALSE(again.CheckBoxUpdateLocal->isEnabled());
  const QString counters = SuiteRegKey() + QStringLiteral("\\Last\\Counters");
  const int uses = RegReadInt(counters, QStringLiteral("VinFilo"), 0, false);
  again.Init(&tree, tree.GetConstraintBroker());
  EXPECT_EQ(RegReadInt(counters, QStringLiteral("VinFilo"), 0, false), uses + 1);
}

// --- the wire bus dialog -----------------------------------------------------------------------

namespace {

class BusDialog : public WireAddOn {
 protected:
  void SetUp() override {
    WireAddOn::SetUp();
    form = std::make_unique<TFormWireBus>();
    form->AfterConstruction();
  }
  void Open(std::initializer_list<double> pts) {
    Load(pts, ltWireBus);
    form->Init(&tree, broker);
  }
  std::unique_ptr<TFormWireBus> form;
};

}  // namespace

TEST_F(BusDialog, AnEmptySignalIsRefusedAndTheDialogStays) {
  Open({10, 0});
  qntest::BoxLog log;
  form->EditReference->setText(QStringLiteral("   "));
  form->ButtonOK->click();
  ASSERT_EQ(log.boxes.size(), 1);
  EXPECT_TRUE(log.boxes.front().contains(QStringLiteral("Assegnare un segnale per la connessione al fascio fili.")));
  EXPECT_EQ(form->result(), 0);
  EXPECT_EQ(tree.Point(0)->GetValue(kTagLIV), QString());
}

TEST_F(BusDialog, ThreePointsGetOneNameAndSignal) {
  Open({10, 0, 20, 0, 100, 100});
  EXPECT_TRUE(form->PanelUbic->isHidden());
  tree.Point(0)->SetValue(kTagUBI, QStringLiteral("+Q1"));
  form->EditName->setText(QStringLiteral(" BUS1 "));
  form->ListBoxRefs->addItems({QStringLiteral("S3"), QStringLiteral("S4")});
  QListWidgetItem* item = form->ListBoxRefs->item(0);
  const QRect rect = form->ListBoxRefs->visualItemRect(item);
  QTest::mouseClick(form->ListBoxRefs->viewport(), Qt::LeftButton, {}, rect.center());
  EXPECT_EQ(form->EditReference->text(), QStringLiteral("S3"));
  // Moving the selection with the keyboard picks the signal too.
  QTest::keyClick(form->ListBoxRefs, Qt::Key_Down);
  EXPECT_EQ(form->EditReference->text(), QStringLiteral("S4"));
  // A double click validates and the dialog stays open.
  form->show();
  QTest::mouseDClick(form->ListBoxRefs->viewport(), Qt::LeftButton, {}, rect.center());
  EXPECT_TRUE(form->isVisible());
  EXPECT_EQ(form->result(), 0);
  EXPECT_TRUE(broker->UpdateConstraintsOnWire);
  EXPECT_FALSE(broker->UpdateLocalConstraint);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(tree.Point(i)->GetValue(kTagVIN), QStringLiteral("BUS1"));
    EXPECT_EQ(tree.Point(i)->GetValue(kTagLIV), QStringLiteral("S3"));
    EXPECT_EQ(tree.Point(i)->GetValue(kTagUBI), QString());
  }
  uitest::SaveScreenshot(form.get(), QStringLiteral("wire_bus"));
  form->ButtonOK->click();
  EXPECT_EQ(form->result(), 1);
  const QStringList saved = Save();
  ASSERT_GE(saved.size(), 3);
  EXPECT_EQ(saved.front(), Rec({"BUS1>S3", "", "", "", "", "", "", "10", "0"}));
  EXPECT_EQ(saved.back(), Rec({"BUS1>S3", "", "", "", "", "", "", "100", "100"}));
}

// With location use, the boxes show the first point's location and function choices.
TEST(BusDialogLocations, TheLocationBoxesShowWithSheetLocations) {
  const QString dir = qntest::freshDir(QStringLiteral("schema"));
  ASSERT_EQ(::chdir(qPrintable(dir)), 0);  // the connector's schema "S" is relative
  qntest::writeFile(dir + QStringLiteral("/S.inf"), "[Global]\r\nUseSheetUbiFun=1\r\n");
  TZoneHost host;
  const std::vector<TRec> records = qntest_wiredialogs::AddOnSheet();
  host.Build(Ptrs(records));
  TWParamObjects tree;
  TWParamBrokerConstraint* broker = tree.GetConstraintBroker();
  TAttr* ubics = nullptr;
  TextListAdd(ubics, QStringLiteral("+Q2"), QString(), QString());
  broker->Init(&host.Dbc, QStringLiteral("A.dwg"), QStringLiteral("1"), ubics, nullptr, ltWireBus);
  TextListFree(ubics);
  const double pts[] = {10, 0};
  tree.Init(pts, 1);
  TFormWireBus form;
  form.AfterConstruction();
  form.Init(&tree, broker);
  EXPECT_FALSE(form.PanelUbic->isHidden());
  EXPECT_EQ(form.ComboBoxUbic->count(), 1);
  form.ComboBoxUbic->setEditText(QStringLiteral(" +Q2 "));
  form.EditReference->setText(QStringLiteral("S1"));
  EXPECT_TRUE(form.ButtonOKClick());
  EXPECT_EQ(tree.Point(0)->GetValue(kTagUBI), QStringLiteral("+Q2"));
}

// A cell with choices is edited in a drop-down of as many rows as its window asks: 24 unless
// the window says otherwise (the extended wire editor asks for 8).
TEST(CellEditors, TheDropDownShowsTheRowsItsWindowAsks) {
  struct TDefault : TCellEditSource {
    QStringList CellChoices(int, int) override { return {QStringLiteral("A"), QStringLiteral("B")}; }
  };
  struct TShort : TDefault {
    int CellChoiceRows() const override { return 8; }
  };
  QStandardItemModel model(1, 1);
  QTableView view;
  view.setModel(&model);
  TDefault plain;
  TShort shorter;
  for (const auto& [source, rows] : {std::pair<TCellEditSource*, int>{&plain, 24}, {&shorter, 8}}) {
    TCellEditDelegate delegate(&view, source, nullptr);
    std::unique_ptr<QWidget> editor(delegate.createEditor(view.viewport(), QStyleOptionViewItem(), model.index(0, 0)));
    auto* combo = qobject_cast<QComboBox*>(editor.get());
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->maxVisibleItems(), rows);
    EXPECT_EQ(combo->count(), 2);
  }
}

// A text chosen through a cell's button is the cell's value at once: the editor commits it
// and closes, without waiting for the edit to end.
TEST(CellEditors, TheButtonsChoiceCommitsTheCell) {
  struct TButton : TCellEditSource {
    bool HasCellButton(int, int) const override { return true; }
    bool GridButtonClick(int, int, QString& text) override {
      text = QStringLiteral("V1+F2");
      return true;
    }
  } source;
  QStandardItemModel model(1, 1);
  model.setData(model.index(0, 0), QStringLiteral("V1"));
  QTableView view;
  view.setModel(&model);
  TCellEditDelegate delegate(&view, &source, nullptr);
  bool closed = false;
  QObject::connect(&delegate, &QAbstractItemDelegate::closeEditor, [&closed] { closed = true; });
  QObject::connect(&delegate, &QAbstractItemDelegate::commitData, [&](QWidget* editor) {
    delegate.setModelData(editor, &model, model.index(0, 0));
  });
  std::unique_ptr<QWidget> editor(delegate.createEditor(view.viewport(), QStyleOptionViewItem(), model.index(0, 0)));
  auto* edit = qobject_cast<QLineEdit*>(editor.get());
  ASSERT_NE(edit, nullptr);
  delegate.setEditorData(edit, model.index(0, 0));
  edit->findChild<QAction*>(QStringLiteral("CellButton"))->trigger();
  EXPECT_EQ(model.data(model.index(0, 0)).toString(), QStringLiteral("V1+F2"));
  EXPECT_TRUE(closed);
}
