// QnWireAddOn called as the CAD host calls it: Linkbase122.so opened with dlopen, a sheet fed
// through DbcUpdate, the dialog answered by script as a user would answer it.
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <dlfcn.h>

#include "common/forms/modal_script.h"
#include "common/settings/registry_routines.h"
#include "common/settings/user_values.h"
#include "common/trees/text_list.h"
#include "connector/ui/tests/ui_test_host.h"
#include "linkbase.h"
#include "qn_test_env.h"
#include "linkbase_module.h"
#include "wire_addon_fixture.h"

using qntest_wiredialogs::Rec;
using qntest_wiredialogs::Texts;

namespace {

class AddOnExport : public qntest_wire::LinkbaseModule {
 protected:
  std::vector<qntest_wire::TRec> Records() override { return qntest_wiredialogs::AddOnSheet(); }
  void SetUp() override {
    LinkbaseModule::SetUp();
    if (HasFatalFailure()) return;
    addOn = Bind<decltype(&QnWireAddOn)>("QnWireAddOn");
    ASSERT_TRUE(addOn);
  }
  // The dialog's answer; the records in *list.
  int Run(int kind, void* host, std::initializer_list<double> pts, TAttr** list) {
    const std::vector<double> points(pts);
    return addOn(kind, host, dbc, u"A.dwg", u"1", nullptr, points.data(), int32_t(points.size() / 2), nullptr,
                 nullptr, list);
  }
  decltype(&QnWireAddOn) addOn = nullptr;
};

}  // namespace

TEST_F(AddOnExport, AMarkTypedAndOKGiveTheRecords) {
  qn::OnNextModal([](QWidget* dialog) {
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Inserimento vincoli filo"));
    auto* grid = dialog->findChild<QTableView*>(QStringLiteral("Grid"));
    ASSERT_NE(grid, nullptr);
    ASSERT_EQ(grid->model()->rowCount(), 4);
    grid->model()->setData(grid->model()->index(0, 1), QStringLiteral("K5"));
    EXPECT_EQ(grid->model()->index(2, 1).data().toString(), QStringLiteral("K5"));  // same wire
    EXPECT_EQ(grid->model()->index(3, 1).data().toString(), QString());             // no wire
    for (const char* name : {"CheckBoxCompatible", "CheckBoxModify", "CheckBoxUpdateLocal"})
      dialog->findChild<QCheckBox*>(QString::fromLatin1(name))->setChecked(true);
    uitest::SaveScreenshot(dialog, QStringLiteral("wire_constraints_export"));
    dialog->findChild<QPushButton*>(QStringLiteral("ButtonOK"))->click();
  });
  TAttr* list = nullptr;
  ASSERT_EQ(Run(1, nullptr, {10, 0, 20, 0, 25, 0, 100, 100}, &list), 1);
  // The picked branch holds V1: no new constraint there, V1 rewritten once per point to the
  // wire's reference (it has returns) with the typed mark; the point without wire gives its
  // record.
  const QString rewrite = Rec({"W7", "K5", "", "", "", "HV1", "", "5", "0"});
  EXPECT_EQ(Texts(list), (QStringList{rewrite, rewrite, rewrite, Rec({"", "", "", "", "", "", "", "100", "100"})}));
  EXPECT_EQ(addOn(0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, nullptr, nullptr, &list), 2);
  EXPECT_EQ(list, nullptr);
}

TEST_F(AddOnExport, LocateClosesWithTwoAndAsksTheHostToShowTheConstraint) {
  uitest::CadHost host;
  ASSERT_NE(host.Window(), 0u);
  qn::OnNextModal([](QWidget* dialog) {
    auto* grid = dialog->findChild<QTableView*>(QStringLiteral("Grid"));
    const QRect cell = grid->visualRect(grid->model()->index(0, 0));
    QTest::mouseMove(grid->viewport(), cell.topLeft() + QPoint(8, cell.height() / 2));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.topLeft() + QPoint(8, cell.height() / 2));
  });
  TAttr* list = nullptr;
  EXPECT_EQ(Run(1, reinterpret_cast<void*>(quintptr(host.Window())), {10, 0}, &list), 2);
  EXPECT_EQ(list, nullptr);
  EXPECT_EQ(host.Commands(1), QStringList{QStringLiteral("\x1b\x1b_FINDHANDLE\r")});
  const QStringList ini = qntest::iniReadByPython(common + QStringLiteral("/drag01.ini")).split(u'\n');
  EXPECT_TRUE(ini.contains(QStringLiteral("Localize/Handle=HV1"))) << ini.join(u' ').toStdString();
  EXPECT_TRUE(ini.contains(QStringLiteral("Localize/FileName=A.dwg")));
}

TEST_F(AddOnExport, CancelNoPointsAndOtherKinds) {
  TAttr* list = nullptr;
  qn::OnNextModal([](QWidget* dialog) { dialog->findChild<QPushButton*>(QStringLiteral("ButtonCancel"))->click(); });
  EXPECT_EQ(Run(1, nullptr, {10, 0}, &list), 2);
  EXPECT_EQ(list, nullptr);
  // Escape or the window's own close button cancel as well.
  for (int kind : {1, 2, 3}) {
    qn::OnNextModal([](QWidget* dialog) { static_cast<QDialog*>(dialog)->reject(); });
    EXPECT_EQ(Run(kind, nullptr, {10, 0}, &list), 2) << kind;
    EXPECT_EQ(list, nullptr);
  }
  qn::OnNextModal([](QWidget* dialog) { dialog->findChild<QPushButton*>(QStringLiteral("ButtonOK"))->click(); });
  EXPECT_EQ(Run(1, nullptr, {}, &list), 1);
  EXPECT_EQ(list, nullptr);
  EXPECT_EQ(Run(7, nullptr, {10, 0}, &list), 2);
  // No connector: the rows are empty, the typed values still reach the records.
  qn::OnNextModal([](QWidget* dialog) {
    auto* grid = dialog->findChild<QTableView*>(QStringLiteral("Grid"));
    grid->model()->setData(grid->model()->index(0, 1), QStringLiteral("K1"));
    dialog->findChild<QPushButton*>(QStringLiteral("ButtonOK"))->click();
  });
  const double pt[] = {1, 2};
  EXPECT_EQ(addOn(1, nullptr, nullptr, nullptr, nullptr, nullptr, pt, 1, nullptr, nullptr, &list), 1);
  EXPECT_EQ(Texts(list), QStringList{Rec({"K1", "", "", "", "", "", "", "1", "2"})});
  addOn(0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, nullptr, nullptr, &list);
}

TEST_F(AddOnExport, TheBusDialogGivesASignalToEveryPoint) {
  qn::OnNextModal([](QWidget* dialog) {
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Fascio di fili"));
    dialog->findChild<QLineEdit*>(QStringLiteral("EditName"))->setText(QStringLiteral("BUS1"));
    dialog->findChild<QLineEdit*>(QStringLiteral("EditReference"))->setText(QStringLiteral("S2"));
    dialog->findChild<QPushButton*>(QStringLiteral("ButtonOK"))->click();
  });
  TAttr* list = nullptr;
  ASSERT_EQ(Run(2, nullptr, {100, 100, 101, 101}, &list), 1);
  EXPECT_EQ(Texts(list), (QStringList{Rec({"BUS1>S2", "", "", "", "", "", "", "100", "100"}),
                                      Rec({"BUS1>S2", "", "", "", "", "", "", "101", "101"})}));
  addOn(0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, nullptr, nullptr, &list);
  EXPECT_EQ(list, nullptr);
}

TEST_F(AddOnExport, TheReturnsDialogGivesABlockPerFreeEnd) {
  qn::OnNextModal([](QWidget* dialog) {
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Rinvii filo"));
    dialog->findChild<QToolButton*>(QStringLiteral("SBtnOUT"))->click();
    uitest::SaveScreenshot(dialog, QStringLiteral("wire_returns_export"));
    dialog->findChild<QPushButton*>(QStringLiteral("ButtonOK"))->click();
  });
  TAttr* list = nullptr;
  ASSERT_EQ(Run(3, nullptr, {59, 0, 100, 100}, &list), 1);
  // The end snapped to (60, 0); the point without a free end gives nothing.
  EXPECT_EQ(Texts(list), QStringList{Rec({"L1", "", "", "", "", "", "NPRIF1", "60", "0"})});
  addOn(0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, nullptr, nullptr, &list);
}

// Bad input as a host might send it: 10,000 points, drawing and sheet texts of 10,000
// characters, location tags of 255 characters.
TEST_F(AddOnExport, LargeAndLongInputIsHandled) {
  std::vector<double> points;
  for (int i = 0; i < 10000; ++i) points.insert(points.end(), {double(i % 70), 0});
  const std::u16string huge(10000, u'D');
  TAttr* ubics = nullptr;
  const QString tag(255, u'U');
  qn::TextListAdd(ubics, tag, QString(), QString());
  qn::TextListAdd(ubics, tag, QString(), QString());
  qn::OnNextModal([](QWidget* dialog) {
    auto* grid = dialog->findChild<QTableView*>(QStringLiteral("Grid"));
    EXPECT_EQ(grid->model()->rowCount(), 10000);
    grid->model()->setData(grid->model()->index(0, 1), QStringLiteral("K1"));
    dialog->findChild<QPushButton*>(QStringLiteral("ButtonOK"))->click();
  });
  TAttr* list = nullptr;
  EXPECT_EQ(addOn(1, nullptr, dbc, huge.c_str(), huge.c_str(), nullptr, points.data(), 10000, ubics, ubics, &list), 1);
  // Nothing lies on a sheet of that name: one record per point.
  EXPECT_EQ(Texts(list).size(), 10000);
  EXPECT_EQ(Texts(list).front(), Rec({"K1", "", "", "", "", "", "", "0", "0"}));
  addOn(0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, nullptr, nullptr, &list);
  qn::TextListFree(ubics);
}

// The wire navigator as the host opens it: a picked line shows the window; the window
// stays between picks.
TEST_F(AddOnExport, TheWireNavigatorOpensForAPickedLine) {
  const auto show = reinterpret_cast<decltype(&ShowInWireNavigator)>(dlsym(lib, "ShowInWireNavigator"));
  ASSERT_NE(show, nullptr);
  EXPECT_EQ(show(nullptr, dbc, u"L1"), 1);
  EXPECT_EQ(show(nullptr, dbc, u"L2"), 1);
  QWidget* shown = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible() && w->windowTitle() == QStringLiteral("Navigatore del filo")) shown = w;
  ASSERT_NE(shown, nullptr);
  uitest::SaveScreenshot(shown, QStringLiteral("wire_navigator_export"));
  shown->close();
}
