// The drawing engine's text and colour dialogs: the chain read and written back, blank texts
// refused, the stored defaults of new texts, the '.' decimals under any locale.
#include "common/forms/modal_script.h"
#include "common/settings/registry_routines.h"
#include "common/trees/text_list.h"
#include "components/dialogs/edit_acad_text.h"
#include "components_test_helpers.h"
#include "controls/acad_color_combo_box.h"
#include "platform/win/message_presenter.h"
#include "platform/win/registry.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

using namespace qn::partkit;

namespace {

// A chain in the given order, as the drawing engine builds it.
struct TChain {
  TAttr* head = nullptr;
  explicit TChain(const std::vector<std::pair<QString, QString>>& items) {
    for (const auto& [tag, value] : items) qn::TextListAdd(head, tag, "", value);
    qn::TextListReverse(head);
  }
  ~TChain() { qn::TextListFree(head); }
  QString operator[](const QString& tag) const { return qn::TextListValue(head, tag); }
};

TChain NewTextChain() {
  return TChain({{"TEXT", ""}, {"HEIGHT", "2.5"}, {"WFACT", "0.81"}, {"HMODE", "0"}, {"VMODE", "0"}, {"COLOR", "7"}});
}

void ForgetStoredDefaults() {
  win::TRegistry registry;
  registry.DeleteKey(kEditAcadTextKey);
}

// Runs the export's work with `act` answering the dialog; its result.
int RunTextDialog(TAttr* items, bool isNew, std::function<void(TFormEditAcadText*)> act) {
  qn::OnNextModal([act](QWidget* dialog) { act(dynamic_cast<TFormEditAcadText*>(dialog)); });
  return EditAcadText(0, items, isNew);
}

}  // namespace

TEST(EditAcadText, ABlankTextIsRefusedAndTheDialogStaysOpen) {
  win::ScriptedMessagePresenter messages;
  TChain chain = NewTextChain();
  bool stayedOpen = false;
  const int result = RunTextDialog(chain.head, false, [&](TFormEditAcadText* form) {
    form->EditText()->setText("   ");
    form->ButtonOk()->click();
    stayedOpen = form->isVisible();
    form->EditText()->setText(" Quadro 1");
    form->ButtonOk()->click();
  });
  EXPECT_EQ(result, 1);
  EXPECT_TRUE(stayedOpen);
  ASSERT_EQ(messages.shown().size(), 1u);
  EXPECT_EQ(messages.shown()[0].text, "Assegnare un valore al testo.");
  EXPECT_EQ(chain["TEXT"], " Quadro 1");  // as typed
}

TEST(EditAcadText, AnExistingTextNeitherReadsNorWritesTheStoredDefaults) {
  ForgetStoredDefaults();
  TChain chain({{"TEXT", "M1"}, {"HEIGHT", "3.175000"}, {"WFACT", "1.000000"}, {"HMODE", "2"}, {"VMODE", "3"}});
  int shownColor = -1;
  double shownHeight = 0;
  const int result = RunTextDialog(chain.head, false, [&](TFormEditAcadText* form) {
    shownColor = form->ComboColor()->ColorSelect();
    shownHeight = form->EditHeight()->value();
    EXPECT_EQ(form->ComboHMode()->currentText(), "Destra");
    EXPECT_EQ(form->ComboVMode()->currentText(), "Alto");
    form->ButtonOk()->click();
  });
  EXPECT_EQ(result, 1);
  EXPECT_EQ(shownColor, 0);  // no COLOR node: by block
  EXPECT_DOUBLE_EQ(shownHeight, 3.175);
  EXPECT_EQ(chain["HEIGHT"], "3.175");
  EXPECT_EQ(chain["HMODE"], "2");
  EXPECT_EQ(qn::TextListCount(chain.head), 5);  // the chain is not extended
  EXPECT_FALSE(qn::RegKeyExists(kEditAcadTextKey));
}

TEST(EditAcadText, ANewTextTakesTheStoredDefaultsAndKeepsTheAnswers) {
  ForgetStoredDefaults();
  // The first new text: each default is created from the chain's value.
  TChain first = NewTextChain();
  EXPECT_EQ(RunTextDialog(first.head, true, [](TFormEditAcadText* form) { form->reject(); }), 2);
  EXPECT_DOUBLE_EQ(qn::RegReadFloat(kEditAcadTextKey, "HEIGHT", 0), 2.5);
  EXPECT_EQ(qn::RegReadInt(kEditAcadTextKey, "COLOR", 0, false), 7);
  EXPECT_EQ(first["TEXT"], "");  // cancel leaves the chain

  qn::RegWriteFloat(kEditAcadTextKey, "HEIGHT", 5);
  qn::RegWriteInt(kEditAcadTextKey, "HMODE", 4);
  qn::RegWriteInt(kEditAcadTextKey, "COLOR", 1);
  TChain second = NewTextChain();
  EXPECT_EQ(RunTextDialog(second.head, true,
                          [](TFormEditAcadText* form) {
                            EXPECT_DOUBLE_EQ(form->EditHeight()->value(), 5);
                            EXPECT_EQ(form->ComboHMode()->currentIndex(), 4);
                            EXPECT_EQ(form->ComboColor()->ColorSelect(), 1);
                            form->EditText()->setText("X1");
                            form->EditWFactor()->setValue(0.9);
                            form->ButtonOk()->click();
                          }),
            1);
  EXPECT_EQ(second["HEIGHT"], "5");
  EXPECT_EQ(second["WFACT"], "0.9");
  EXPECT_EQ(second["HMODE"], "4");
  EXPECT_EQ(second["COLOR"], "1");
  EXPECT_DOUBLE_EQ(qn::RegReadFloat(kEditAcadTextKey, "WFACT", 0), 0.9);
}

TEST(EditAcadText, JustificationCodesTheListRefusesSelectTheFirstEntry) {
  TChain chain({{"TEXT", "A"}, {"HMODE", "9"}, {"VMODE", "-1"}, {"HEIGHT", "alto"}});
  RunTextDialog(chain.head, false, [](TFormEditAcadText* form) {
    EXPECT_EQ(form->ComboHMode()->currentIndex(), 0);
    EXPECT_EQ(form->ComboVMode()->currentIndex(), 0);
    EXPECT_DOUBLE_EQ(form->EditHeight()->value(), 0);  // not a number
    form->reject();
  });
}

// The decimal separator is the process's: the case runs in a program of its own under a
// comma locale.
TEST(EditAcadText, DecimalsUnderACommaLocale) {
  const parttest::TProgramRun run = parttest::RunInLocale(
      QCoreApplication::applicationFilePath(),
      {"--gtest_also_run_disabled_tests", "--gtest_filter=EditAcadText.DISABLED_InTheLocaleOfTheProcess"},
      "it_IT.UTF-8");
  EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
  EXPECT_TRUE(run.output.contains("[  PASSED  ] 1 test")) << run.output.toStdString();
}

TEST(EditAcadText, DISABLED_InTheLocaleOfTheProcess) {
  ASSERT_EQ(QLocale::system().decimalPoint(), ",");
  TChain chain({{"TEXT", "A"}, {"HEIGHT", "2.5"}, {"WFACT", "0.81"}});
  QString shown;
  RunTextDialog(chain.head, false, [&](TFormEditAcadText* form) {
    EXPECT_DOUBLE_EQ(form->EditHeight()->value(), 2.5);
    shown = form->EditHeight()->text();
    form->ButtonOk()->click();
  });
  EXPECT_EQ(shown, "2,5");
  EXPECT_EQ(chain["HEIGHT"], "2.5");
  EXPECT_EQ(chain["WFACT"], "0.81");
}

TEST(EditAcadColor, OkStoresTheChoiceAndCancelLeavesTheIndex) {
  int32_t color = 3;
  qn::OnNextModal([](QWidget* dialog) {
    auto* form = dynamic_cast<TFormEditAcadColor*>(dialog);
    EXPECT_EQ(form->windowTitle(), "Colore");
    EXPECT_EQ(form->ComboColor()->ColorSelect(), 3);
    form->ComboColor()->SetColorSelect(256);
    form->ButtonOk()->click();
  });
  EXPECT_EQ(EditAcadColor(0, &color), 1);
  EXPECT_EQ(color, 256);
  qn::OnNextModal([](QWidget* dialog) {
    dynamic_cast<TFormEditAcadColor*>(dialog)->ComboColor()->SetColorSelect(5);
    dynamic_cast<QDialog*>(dialog)->reject();
  });
  EXPECT_EQ(EditAcadColor(0, &color), 2);
  EXPECT_EQ(color, 256);
  EXPECT_EQ(EditAcadColor(0, nullptr), 2);
}
