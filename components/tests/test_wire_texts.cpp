// Wire-section texts in two locales, and the conductor colour dialog.
#include "common/forms/modal_script.h"
#include "common/settings/registry_routines.h"
#include "common/trees/text_list.h"
#include "components/common/select_color_form.h"
#include "components/common/wire_texts.h"
#include "components_test_helpers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLocale>
#include <QPushButton>
#include <QTreeWidget>
#include <gtest/gtest.h>


using namespace qn::partkit;

namespace {

// Registry key of the dialog's "Sigla" check box: the tests write it before an opening and read it
// back to see what OK stored.
const QString kDb230 = "Software\\Norvane\\R12.2\\Database\\Db230";

}  // namespace

// The locale is the process's: each one is tried in a run of this program of its own (the
// disabled case below, started with the locale and its decimal separator).
TEST(WireSections, DisplayTextsRoundTripInTheUsersLocale) {
  for (const auto& [locale, separator] : {std::pair{"it_IT.UTF-8", ","}, std::pair{"en_US.UTF-8", "."}}) {
    // The DISABLED_ prefix keeps the inner case out of an ordinary run, so the child needs both
    // the flag and the exact name in the filter; renaming the case means changing it here too.
    const parttest::TProgramRun run = parttest::RunInLocale(
        QCoreApplication::applicationFilePath(),
        {"--gtest_also_run_disabled_tests", "--gtest_filter=WireSections.DISABLED_InTheLocaleOfTheProcess"}, locale,
        {QStringLiteral("QN_TEST_DECIMAL_SEPARATOR=") + separator});
    EXPECT_EQ(run.exitCode, 0) << locale << "\n" << run.output.toStdString();
    // Exit code 0 alone proves little, since a filter that matches no test also ends with 0; the
    // count shows that the case really ran.
    EXPECT_TRUE(run.output.contains("[  PASSED  ] 1 test")) << run.output.toStdString();
  }
}

TEST(WireSections, DISABLED_InTheLocaleOfTheProcess) {
  const QString separator = qEnvironmentVariable("QN_TEST_DECIMAL_SEPARATOR");
  // Stops at once when the process did not get the locale asked for, or was started without the
  // variable; the texts below would then fail for a misleading reason.
  ASSERT_EQ(QLocale::system().decimalPoint(), separator);
  struct Case {
    QString code, display;
  };
  const QString two = "2" + separator + "5 mm²";
  // Trailing zeros and blanks go and the unit is added: "2.50 " gives "2,5 mm²" with a comma
  // locale. "0", "0.0001", gauges such as "1/0" and the empty code get no unit, and the first two
  // keep their dot in both locales.
  const Case cases[] = {{"2.50 ", two}, {"1.5", "1" + separator + "5 mm²"}, {"16", "16 mm²"},
                        {"JUMPER", "[PONTICELLO]"}, {"NEUTRAL", "[NON DEFINITA]"}, {"0", "0"},
                        {"0.0001", "0.0001"}, {"", ""}, {" AWG 10 ", "AWG 10"}, {"1/0", "1/0"}};
  for (const Case& c : cases) EXPECT_EQ(FormatWireSection(c.code), c.display) << c.code.toStdString();
  // The way back always gives the code with a dot, so "2,5 mm²" and "2.5 mm²" both become "2.5".
  EXPECT_EQ(ParseWireSection(two), "2.5");
  EXPECT_EQ(ParseWireSection(" [NON DEFINITA] "), "NEUTRAL");
  EXPECT_EQ(ParseWireSection("[PONTICELLO]"), "JUMPER");
  EXPECT_EQ(ParseWireSection("AWG 10"), "AWG 10");  // no number before AWG: unchanged
  EXPECT_EQ(ParseWireSection("sezione 4"), "4");    // the second candidate
  EXPECT_EQ(ParseWireSection("16 mm²"), "16");
  // A text without a number comes back unchanged instead of being emptied.
  EXPECT_EQ(ParseWireSection("niente"), "niente");
  EXPECT_EQ(ParseWireSection(""), "");
}

TEST(WireSections, TheListSkipsEmptyValuesAndCodesOfUnnumberedNodes) {
  TAttr* chain = nullptr;
  // Only two of the six pairs survive: "JUMPER" needs a positive number as its tag, so "2" stays
  // while "" and "-1" go, as does "NEUTRAL" under "x"; "a" has no value; "b" stays, because a
  // plain section needs no numbered tag.
  for (const auto& [tag, value] : {std::pair{"x", "NEUTRAL"}, std::pair{"", "JUMPER"}, std::pair{"-1", "JUMPER"},
                                   std::pair{"2", "JUMPER"}, std::pair{"a", ""}, std::pair{"b", "2.5"}})
    qn::TextListAdd(chain, tag, "", value);
  // Puts the nodes in the order written above, which the checks on items[0] and items[1] rely on.
  qn::TextListReverse(chain);
  const std::vector<TWireSectionItem> items = FillWireSectionList(chain);
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].Text, "[PONTICELLO]");
  EXPECT_EQ(qn::AttrTag(*items[0].Node), "2");
  EXPECT_EQ(qn::AttrTag(*items[1].Node), "b");
  // The items point at nodes of the chain, so it is freed only after the last check that reads a
  // Node.
  qn::TextListFree(chain);
}

TEST(SelectColor, ListsTheStandardsCodesWithGlyphsAndNames) {
  EXPECT_EQ(WireColorStandardCodes(0).size(), 13);
  EXPECT_EQ(WireColorStandardCodes(1).size(), 61);
  EXPECT_EQ(WireColorStandardCodes(1).first(), "WH");
  EXPECT_EQ(WireColorStandardCodes(1).last(), "BK/WH");
  std::unique_ptr<TFormSelectColor> form(qn::NewForm<TFormSelectColor>());
  EXPECT_EQ(form->windowTitle(), "Seleziona colore");
  EXPECT_EQ(form->ComboStandard()->count(), 2);
  EXPECT_EQ(form->ComboStandard()->itemText(0), "CEI 16-6, IEC 757, CEI-UNEL 00722");
  // Holds while standard 0 is the remembered one; choosing another below changes what later
  // openings in this process start with.
  ASSERT_EQ(form->ListColors()->topLevelItemCount(), 13);
  EXPECT_EQ(form->ListColors()->headerItem()->text(0), "Sigla");
  EXPECT_EQ(form->ListColors()->headerItem()->text(1), "Colore");
  EXPECT_EQ(form->CheckSigla()->text(), "&Sigla");
  EXPECT_TRUE(form->CheckSigla()->isChecked());  // the registry's default
  form->ComboStandard()->setCurrentIndex(1);
  // Changing the standard refills the list at once. A wrong count must stop the test here, since
  // the loop reads rows 0 to 60 without checking them for null.
  ASSERT_EQ(form->ListColors()->topLevelItemCount(), 61);
  for (int i = 0; i < 61; ++i) {
    const QTreeWidgetItem* row = form->ListColors()->topLevelItem(i);
    EXPECT_FALSE(row->icon(0).isNull()) << i;
    EXPECT_FALSE(row->text(1).isEmpty()) << row->text(0).toStdString();
  }
  form->show();
  form->ListColors()->setCurrentItem(form->ListColors()->topLevelItem(10));
  parttest::RunEvents(50);
  parttest::Screenshot(form.get(), "din47100");
  // The standard is remembered for the next opening in the process.
  std::unique_ptr<TFormSelectColor> next(qn::NewForm<TFormSelectColor>());
  EXPECT_EQ(next->ComboStandard()->currentIndex(), 1);
  EXPECT_EQ(next->ListColors()->topLevelItemCount(), 61);
}

TEST(SelectColor, OkWithoutARowStaysOpenButKeepsTheCheckBox) {
  // Starts from true, so that the false read after the OK click can only have been stored by that
  // click.
  qn::RegWriteBool(kDb230, "Sigla", true);
  qn::OnNextModal([](QWidget* dialog) {
    auto* form = dynamic_cast<TFormSelectColor*>(dialog);
    ASSERT_NE(form, nullptr);
    form->CheckSigla()->setChecked(false);
    form->ListColors()->clearSelection();
    form->ListColors()->setCurrentItem(nullptr);
    form->ButtonOk()->click();
    EXPECT_TRUE(form->isVisible());  // no row: still open
    EXPECT_FALSE(qn::RegReadBool(kDb230, "Sigla", true));
    // A row double-clicked: closed with its colour name.
    QTreeWidgetItem* row = form->ListColors()->topLevelItem(0);
    form->ListColors()->setCurrentItem(row);
    // The signal is emitted directly, without a mouse; it must close the dialog as accepted, or
    // SelectWireColor below would not return true.
    emit form->ListColors()->itemDoubleClicked(row, 0);
  });
  QString result;
  ASSERT_TRUE(SelectWireColor(result));
  EXPECT_FALSE(result.isEmpty());
  EXPECT_NE(result, "BK");  // the name, not the code

  // The first dialog left false in the registry; with true the box opens checked and the result is
  // the code, here "GNYE".
  qn::RegWriteBool(kDb230, "Sigla", true);
  qn::OnNextModal([](QWidget* dialog) {
    auto* form = dynamic_cast<TFormSelectColor*>(dialog);
    // Set explicitly because the standard is remembered within the process and row 4 is "GNYE"
    // only in the first one.
    form->ComboStandard()->setCurrentIndex(0);
    form->ListColors()->setCurrentItem(form->ListColors()->topLevelItem(4));
    form->ButtonOk()->click();
  });
  ASSERT_TRUE(SelectWireColor(result));
  EXPECT_EQ(result, "GNYE");

  qn::OnNextModal([](QWidget* dialog) { dynamic_cast<TFormSelectColor*>(dialog)->ButtonAnnulla()->click(); });
  // A marker value: cancelling must return false and leave the caller's string as it was.
  result = "prima";
  EXPECT_FALSE(SelectWireColor(result));
  EXPECT_EQ(result, "prima");
}
