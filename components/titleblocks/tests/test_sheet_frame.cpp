// The sheet-frame parameters through QnSquadratura: the chain read and written back, the
// controls each zone format uses, the frame block saved into Squad.ini (read by
// configparser) with its name in the host's buffer, an overwrite refused, the preview
// window, the help module called with the owner, and a screenshot.
#include "common/forms/modal_script.h"
#include "common/paths/path_table.h"
#include "common/trees/text_list.h"
#include "components/entry/export_startup.h"
#include "components/titleblocks/sheet_frame.h"
#include "components_test_helpers.h"
#include "partkit.h"
#include "platform/win/message_presenter.h"
#include "qn_test_env.h"
#include "titleblock_helpers.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>

#include <cstring>

#include <cstdlib>
#include <functional>

namespace {

using namespace qn::partkit;

// A host's parameter chain, freed at the end.
struct Params {
  TAttr* head = nullptr;
  explicit Params(std::initializer_list<std::pair<const char*, const char*>> values) {
    // The pairs are added one by one and the chain then reversed, so that its nodes stand in the
    // order of the initializer list.
    for (const auto& [tag, value] : values) qn::TextListAdd(head, tag, QString(), value);
    qn::TextListReverse(head);
  }
  ~Params() { qn::TextListFree(head); }
  QString operator[](const char* tag) const { return qn::TextListValue(head, tag); }
  // Looks for the node itself, which tells a missing tag from one with an empty value.
  bool Has(const char* tag) const { return qn::TextListFind(head, tag) != nullptr; }
};

// A chain with all nine tags, among them an unreadable number ("abc"), a fraction, a negative
// value and a format other than the fallback 2. The result is built straight in the caller's
// variable without a copy, so the chain is freed once.
Params FullParams() {
  return Params{{"SQD_XMAX", "420"},  {"SQD_YMAX", "297"},  {"SQD_SQD", "5"},   {"SQD_LCOL", "12.7"},
                {"SQD_LRIGA", "abc"}, {"SQD_XRIF", "10.5"}, {"SQD_YRIF", "-3"}, {"SQD_OFFSET", "1"},
                {"SQD_POS_COL", "7"}};
}

class SheetFrame : public ::testing::Test {
 protected:
  void SetUp() override {
    InitExportCall();
    // The block test counts on finding no Squad.ini or .dwg left by an earlier run.
    tbtest::UseFreshFolders(QStringLiteral("frame"));
  }
  // A call without a chain frees the kept dialog, so each test gets a new one and none outlives
  // the fixture.
  void TearDown() override { QnSquadratura(0, nullptr, 0, nullptr); }
  // Runs the dialog with `act` on it; the result.
  static int Run(Params& params, const std::function<void(TFormSquadratura*)>& act, char16_t* blockName = nullptr,
                 win::HWND owner = 0) {
    // Registered before the call, because QnSquadratura returns only after its modal dialog has
    // closed. `act` therefore has to close the dialog itself, by a button or a path that ends in
    // done().
    qn::OnNextModal([act](QWidget* dialog) {
      auto* form = dynamic_cast<TFormSquadratura*>(dialog);
      ASSERT_NE(form, nullptr);
      act(form);
    });
    return QnSquadratura(owner, params.head, 0, blockName);
  }
  // To be called from inside `act`, right before the click that opens the name prompt: the script
  // goes to the next modal dialog, which is then the prompt and not the frame dialog already open.
  // An empty text presses "Annulla" instead of "OK".
  static void AnswerInput(const QString& text) {
    qn::OnNextModal([text](QWidget* dialog) {
      dialog->findChild<QLineEdit*>()->setText(text);
      for (QPushButton* button : dialog->findChildren<QPushButton*>())
        if (button->text() == (text.isEmpty() ? "Annulla" : "OK")) button->click();
    });
  }
  // Answers the message boxes from the queue and records them, so each test queues its answers in
  // the order the questions will come.
  win::ScriptedMessagePresenter messages;
};

TEST_F(SheetFrame, TheChainReadAndWrittenBack) {
  Params params = FullParams();
  EXPECT_EQ(Run(params,
                [](TFormSquadratura* form) {
                  EXPECT_EQ(form->windowTitle(), QStringLiteral("Parametri squadratura"));
                  EXPECT_EQ(form->ComboBoxPosizioni->currentIndex(), 7);
                  EXPECT_EQ(form->CEditLarghezzaColonne->value(), 12.7);
                  EXPECT_EQ(form->CEditAltezzaRighe->value(), 0);  // no number
                  EXPECT_TRUE(form->CheckBoxNumerazione->isChecked());
                  parttest::Screenshot(form, QStringLiteral("sheet_frame"));
                  form->CEditLarghezzaFoglio->setValue(594);
                  form->ButtonAnnulla->click();
                }),
            2);
  EXPECT_EQ(params["SQD_XMAX"], QStringLiteral("420"));  // cancelled: untouched

  // The results are written as plain numbers, as a host sees them, so a changed value in
  // TSquadraturaResult shows up here. Cancel is absent because it writes nothing back.
  const std::pair<QPushButton* TFormSquadratura::*, int> buttons[] = {
      {&TFormSquadratura::ButtonOk, 1},
      {&TFormSquadratura::ButtonAnteprimaZone, 5},
      {&TFormSquadratura::ButtonAnteprimaFoglio, 6},
      {&TFormSquadratura::PickLarghezzaFoglio, 8},
      {&TFormSquadratura::PickAltezzaFoglio, 9},
      {&TFormSquadratura::PickFoglio, 10},
      {&TFormSquadratura::PickLarghezzaColonne, 11},
      {&TFormSquadratura::PickAltezzaRighe, 12},
      {&TFormSquadratura::PickSpessore, 13},
      {&TFormSquadratura::PickZona, 14},
      {&TFormSquadratura::PickInizio, 15},
  };
  for (const auto& [button, result] : buttons) {
    // A new chain for each button, since the run before has written its values into the old one.
    Params each = FullParams();
    EXPECT_EQ(Run(each,
                  [button = button](TFormSquadratura* form) {
                    form->CEditLarghezzaFoglio->setValue(594.25);
                    form->CheckBoxNumerazione->setChecked(false);
                    form->ComboBoxPosizioni->setCurrentIndex(10);
                    (form->*button)->click();
                  }),
              result);
    // All these buttons write back alike: edited values arrive in full, the unreadable "abc" has
    // become "0", and the untouched "-3" is unchanged.
    EXPECT_EQ(each["SQD_XMAX"], QStringLiteral("594.25")) << result;
    EXPECT_EQ(each["SQD_LRIGA"], QStringLiteral("0")) << result;
    EXPECT_EQ(each["SQD_YRIF"], QStringLiteral("-3")) << result;
    EXPECT_EQ(each["SQD_OFFSET"], QStringLiteral("0")) << result;
    EXPECT_EQ(each["SQD_POS_COL"], QStringLiteral("10")) << result;
  }

  // Without a format node: format 2 shown, nothing written for it.
  Params bare{{"SQD_XMAX", "100"}};
  EXPECT_EQ(Run(bare,
                [](TFormSquadratura* form) {
                  EXPECT_EQ(form->ComboBoxPosizioni->currentIndex(), 2);
                  form->ButtonOk->click();
                }),
            1);
  // SetParams fills only nodes that are there: the fallback format 2 is shown but adds no node, so
  // the host's chain keeps its single one.
  EXPECT_FALSE(bare.Has("SQD_POS_COL"));
  EXPECT_EQ(qn::TextListCount(bare.head), 1);
  // An index out of range leaves no selection and goes back as -1.
  Params outOfRange{{"SQD_POS_COL", "11"}};
  EXPECT_EQ(Run(outOfRange, [](TFormSquadratura* form) { form->ButtonOk->click(); }), 1);
  EXPECT_EQ(outOfRange["SQD_POS_COL"], QStringLiteral("-1"));
}

TEST_F(SheetFrame, EachFormatEnablesTheControlsItUses) {
  // Used without a chain or a modal loop: the combo's signal alone must lead to SetData.
  TFormSquadratura form;
  struct Case {
    int format;
    bool columns, rows, numbering, zone;
  } cases[] = {
      {-1, true, true, true, true},   {0, false, false, false, false}, {1, true, false, true, false},
      {2, true, true, true, true},    {3, false, true, false, false},  {4, true, false, true, false},
      {5, true, true, true, true},    {6, true, true, true, true},     {7, true, true, true, true},
      {8, true, true, true, true},    {9, true, true, true, true},     {10, true, true, true, true},
  };
  for (const Case& c : cases) {
    form.ComboBoxPosizioni->setCurrentIndex(c.format);
    EXPECT_EQ(form.CEditLarghezzaColonne->isEnabled(), c.columns) << c.format;
    EXPECT_EQ(form.PickLarghezzaColonne->isEnabled(), c.columns) << c.format;
    EXPECT_EQ(form.CEditAltezzaRighe->isEnabled(), c.rows) << c.format;
    EXPECT_EQ(form.PickAltezzaRighe->isEnabled(), c.rows) << c.format;
    EXPECT_EQ(form.CheckBoxNumerazione->isEnabled(), c.numbering) << c.format;
    EXPECT_EQ(form.PickZona->isEnabled(), c.zone) << c.format;
  }
}

TEST_F(SheetFrame, AFrameBlockSavedIntoSquadIni) {
  char16_t blockName[PARTKIT_BLOCKNAME_CHARS] = u"intatto";
  Params params = FullParams();
  // The only question expected here is the one about the default frame, as no SQ_A3.dwg exists; No
  // leads to 16 instead of 17.
  messages.queueAnswer(win::IDNO);  // not the default frame
  EXPECT_EQ(Run(
                params,
                [](TFormSquadratura* form) {
                  AnswerInput(QStringLiteral("SQ_A3"));
                  form->ButtonCreaBlocco->click();
                },
                blockName),
            16);
  EXPECT_EQ(QString::fromUtf16(blockName), qn::Paths().LibMainDir + "/SQ_A3");
  // The chain keeps 12.7 although the file below has LargColonne=12: the fraction is cut only in
  // Squad.ini.
  EXPECT_EQ(params["SQD_LCOL"], QStringLiteral("12.7"));
  // AltRighe is 0 because SQD_LRIGA held "abc"; SquadX and SquadY keep sign and decimals, written
  // with a dot.
  EXPECT_EQ(qntest::iniReadByPython(qn::Paths().DefDir + "/Squad.ini"),
            QStringLiteral("SQ_A3/AltFoglio=297\nSQ_A3/AltRighe=0\nSQ_A3/LargColonne=12\nSQ_A3/LargFoglio=420\n"
                           "SQ_A3/Numerazione=1\nSQ_A3/Posizione=7\nSQ_A3/SquadX=10.5\nSQ_A3/SquadY=-3"));
  ASSERT_EQ(messages.shown().size(), 1u);
  EXPECT_EQ(messages.shown()[0].text,
            QStringLiteral("Impostare il blocco come squadratura predefinita per il disegno corrente?"));

  // Over an existing block: asked, No saves nothing and the dialog stays open.
  qntest::writeFile(qn::Paths().LibMainDir + "/SQ_A4.dwg", "dwg");
  messages.clear();
  messages.queueAnswer(win::IDNO);
  // Restores the marker over the path of the first save: 7 letters and the terminator are 8 units
  // of 2 bytes, hence 16.
  std::memcpy(blockName, u"intatto", 16);
  EXPECT_EQ(Run(
                params,
                [](TFormSquadratura* form) {
                  AnswerInput(QStringLiteral("SQ_A4"));
                  form->ButtonCreaBlocco->click();
                  // A refused overwrite goes back to the dialog, which then has to be closed by
                  // "Annulla", so the result is 2 and the buffer keeps its marker.
                  EXPECT_TRUE(form->isVisible());
                  form->ButtonAnnulla->click();
                },
                blockName),
            2);
  ASSERT_EQ(messages.shown().size(), 1u);
  EXPECT_EQ(messages.shown()[0].text, QStringLiteral("Il blocco SQ_A4 esiste già. Sovrascrivere?"));
  EXPECT_EQ(QString::fromUtf16(blockName), QStringLiteral("intatto"));
  // The refusal returns before SaveSquadIni, so no section for the name appears.
  EXPECT_FALSE(qntest::iniReadByPython(qn::Paths().DefDir + "/Squad.ini").contains("SQ_A4"));

  // Yes twice: saved, and the default frame.
  messages.clear();
  // The first Yes goes to the overwrite question, since SQ_A4.dwg still exists, the second to the
  // question about the default frame.
  messages.queueAnswer(win::IDYES);
  messages.queueAnswer(win::IDYES);
  EXPECT_EQ(Run(
                params,
                [](TFormSquadratura* form) {
                  AnswerInput(QStringLiteral("SQ_A4"));
                  form->ButtonCreaBlocco->click();
                },
                blockName),
            17);
  EXPECT_EQ(QString::fromUtf16(blockName), qn::Paths().LibMainDir + "/SQ_A4");
  EXPECT_TRUE(qntest::iniReadByPython(qn::Paths().DefDir + "/Squad.ini").contains("SQ_A4/LargColonne=12"));
}

TEST_F(SheetFrame, ThePreviewWindowAndTheHelpModule) {
  qn::OnNextModal([](QWidget* dialog) { dynamic_cast<TFormAnteprima*>(dialog)->ButtonChiudi->click(); });
  EXPECT_EQ(QnSquadratura(0, nullptr, 1, nullptr), 18);
  // Closed by the window and not its button: QDialog's 0 must come out as 2. Mode 2 also shows
  // that any mode above 0 opens the preview.
  qn::OnNextModal([](QWidget* dialog) { dialog->close(); });
  EXPECT_EQ(QnSquadratura(0, nullptr, 2, nullptr), 2);

  const QString record = qntest::freshDir("help") + "/help.txt";
  ::setenv("QN_HELP_RECORD", record.toLocal8Bit().constData(), 1);
  qn::TPathTable paths = qn::Paths();
  paths.ModulesDir = QStringLiteral(TITLEBLOCK_STUBS);
  qn::SetPaths(paths);
  Params params = FullParams();
  // A real widget gives the owner a window handle other than 0, so the record can show that it was
  // passed on.
  QWidget host;
  const win::HWND owner = win::WindowForWidget(&host);
  EXPECT_EQ(Run(
                params,
                [](TFormSquadratura* form) {
                  // Help leaves the dialog open, so OK is still needed to end the run with 1.
                  form->ButtonHelp->click();
                  form->ButtonOk->click();
                },
                nullptr, owner),
            1);
  // Owner, context 0 and topic 64, the number ButtonHelp passes. The owner is stored when the
  // dialog is made, which happens in this call because the preview calls above make no kept
  // dialog.
  EXPECT_EQ(qntest::readFile(record), QByteArray(QByteArray::number(qulonglong(owner)) + " 0 64\n"));
}

}  // namespace
