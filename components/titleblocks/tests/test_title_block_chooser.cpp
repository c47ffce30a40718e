// The title-block manager: the proposed name, refused names, new, duplicated (with a real
// DWG drawing that the drawing kit reads from its new place), deleted title blocks, failed
// copies, and QnCartigli's buffer and kept dialog, with a screenshot.
#include "common/forms/modal_script.h"
#include "common/paths/path_table.h"
#include "components/entry/export_startup.h"
#include "components/titleblocks/title_block_chooser.h"
#include "components/titleblocks/title_block_forms.h"
#include "components_test_helpers.h"
#include "partkit.h"
#include "platform/drawkit/dwg/dk_dwg.h"
#include "platform/win/message_presenter.h"
#include "qn_test_env.h"
#include "titleblock_helpers.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include <cstring>

namespace {

using namespace qn::partkit;

// The fixture gives each test its own empty folders and a scripted message presenter, so a test
// writes definition and drawing files, queues the answers to message boxes, scripts the next modal
// dialog, and then drives TFormCartigli directly or through QnCartigli. Answers and scripts have
// to be in place before the call that opens the box, because that call does not return until the
// box is closed.
class TitleBlockChooser : public ::testing::Test {
 protected:
  void SetUp() override {
    InitExportCall();
    tbtest::UseFreshFolders(QStringLiteral("chooser"));
  }
  // QnCartigli keeps its dialog between calls. A call with a null buffer ends that, so no test
  // starts with the dialog of the one before.
  void TearDown() override { QnCartigli(0, nullptr); }
  static QString DefDir() { return qn::Paths().DefDir; }
  static QString LibDir() { return qn::Paths().LibMainDir; }
  // The byte-order mark goes in front of the lines because a file without one is read as
  // Windows-1252. The default line has the tag padded to 20 columns and the size to 10, which
  // loads as one attribute.
  static void AddDef(const QString& name, const QByteArray& lines = "P DITTA               50        Ragione sociale\r\n") {
    qntest::writeFile(DefDir() + u'/' + name + ".def", QByteArray("\xEF\xBB\xBF") + lines);
  }
  // The next input box gets `text` and OK (or Annulla when empty); `proposed` receives its preset.
  static void AnswerInput(const QString& text, QString* proposed = nullptr) {
    // The script serves one dialog only. It captures the text by value but `proposed` as a bare
    // pointer, so the caller's string must still exist when the box opens.
    qn::OnNextModal([text, proposed](QWidget* dialog) {
      auto* edit = dialog->findChild<QLineEdit*>();
      // The preset has to be read before the next line overwrites it.
      if (proposed) *proposed = edit->text();
      edit->setText(text);
      for (QPushButton* button : dialog->findChildren<QPushButton*>())
        if (button->text() == (text.isEmpty() ? "Annulla" : "OK")) button->click();
    });
  }
  win::ScriptedMessagePresenter messages;
};

TEST_F(TitleBlockChooser, TheProposedNameAndTheNamesRefused) {
  TFormCartigli chooser;
  chooser.SetDialog(QString());
  EXPECT_TRUE(chooser.ListedNames().isEmpty());
  EXPECT_FALSE(chooser.ActionEditaCartiglio->isEnabled());
  QString proposed;
  // Annulla ends the request, so this part only reads the proposal: with no definitions in the
  // folder it is CART1.
  AnswerInput(QString(), &proposed);
  chooser.NuovoCartiglio(kCartigliNew);
  EXPECT_EQ(proposed, QStringLiteral("CART1"));

  // With these two files CART1 counts as taken, whatever its letter case, and the proposal becomes
  // CART2.
  AddDef("CART10");
  AddDef("cart1");
  chooser.SetDialog(QStringLiteral("CART10"));
  EXPECT_EQ(chooser.Cartiglio, QStringLiteral("CART10"));
  EXPECT_TRUE(chooser.ActionEditaCartiglio->isEnabled());
  // A refused name is asked again with the refused text; a listed one in other letters is refused.
  QStringList presets;
  int asked = 0;
  // A named std::function lets the script register itself again for the second box. It captures by
  // reference, so `presets`, `asked` and `answer` must outlive both boxes.
  std::function<void(QWidget*)> answer = [&](QWidget* dialog) {
    auto* edit = dialog->findChild<QLineEdit*>();
    presets << edit->text();
    // The first answer has 12 characters against a limit of 8. The second differs from the listed
    // cart1 only in case.
    edit->setText(++asked == 1 ? QStringLiteral("TROPPO_LUNGO") : QStringLiteral("CART1"));
    // Registered before OK is clicked, so the script is waiting when the refused name is asked
    // again.
    if (asked == 1) qn::OnNextModal(answer);
    for (QPushButton* button : dialog->findChildren<QPushButton*>())
      if (button->text() == "OK") button->click();
  };
  qn::OnNextModal(answer);
  chooser.NuovoCartiglio(kCartigliNew);
  EXPECT_EQ(presets, (QStringList{"CART2", "TROPPO_LUNGO"}));
  ASSERT_EQ(messages.shown().size(), 2u);
  EXPECT_EQ(messages.shown()[0].text, QStringLiteral("Il nome deve contenere al massimo 8 caratteri."));
  EXPECT_EQ(messages.shown()[1].text, QStringLiteral("Cartiglio già presente in lista."));
  EXPECT_EQ(messages.shown()[1].icon(), win::MB_ICONWARNING);
  // This tells something only where file names are case-sensitive: there cart1.def exists and
  // CART1.def would be a second file.
  EXPECT_FALSE(QFile::exists(DefDir() + "/CART1.def"));
}

TEST_F(TitleBlockChooser, DuplicatingCopiesTheDefinitionAndTheDrawing) {
  AddDef("CART1");
  ASSERT_TRUE(QFile::copy(QStringLiteral(QN_DWG_SAMPLES "/example_2000.dwg"), LibDir() + "/CART1.dwg"));
  TFormCartigli chooser;
  // Asked for in lower case, the title block is selected under its listed spelling, CART1.
  chooser.SetDialog(QStringLiteral("cart1"));
  ASSERT_EQ(chooser.Cartiglio, QStringLiteral("CART1"));
  EXPECT_EQ(chooser.FrameDatiCartiglio()->List()->topLevelItemCount(), 1);
  // AddCartiglio copies from CartiglioOld. The test calls it directly, so it must name the source
  // itself.
  chooser.CartiglioOld = chooser.Cartiglio;
  chooser.AddCartiglio(QStringLiteral("COPIA"), kCartigliDuplicate);
  EXPECT_EQ(chooser.result(), kCartigliEdit);
  EXPECT_EQ(chooser.Cartiglio, QStringLiteral("COPIA"));
  EXPECT_EQ(qntest::readFile(DefDir() + "/COPIA.def"), qntest::readFile(DefDir() + "/CART1.def"));
  // Parsing the copy proves more than its existence: the drawing kit must be able to read it at
  // its new place.
  const auto drawing = dk::readDrawingFile(LibDir() + "/COPIA.dwg");
  ASSERT_NE(drawing, nullptr);
  EXPECT_TRUE(messages.shown().empty());

  // A drawing without a definition still asks; No copies nothing.
  qntest::writeFile(LibDir() + "/SOLO.dwg", "vecchio");
  // Clears the kCartigliEdit left by the first copy; otherwise the 0 expected after No would prove
  // nothing.
  chooser.setResult(0);
  messages.queueAnswer(win::IDNO);
  chooser.AddCartiglio(QStringLiteral("SOLO"), kCartigliDuplicate);
  ASSERT_EQ(messages.shown().size(), 1u);
  EXPECT_EQ(messages.shown()[0].text, QStringLiteral("Il cartiglio esiste già. Sovrascrivere?"));
  EXPECT_EQ(messages.shown()[0].defaultResult(), win::IDNO);
  EXPECT_EQ(chooser.result(), 0);
  EXPECT_EQ(qntest::readFile(LibDir() + "/SOLO.dwg"), QByteArray("vecchio"));
  EXPECT_FALSE(QFile::exists(DefDir() + "/SOLO.def"));

  // A copy that fails is said and keeps the dialog open.
  chooser.setResult(0);
  messages.clear();
  chooser.SetDialog(QStringLiteral("CART1"));
  chooser.CartiglioOld = QStringLiteral("CART1");
  // BLOCCATO has exactly the 8 characters allowed and is missing from the list filled just before,
  // so the request gets past the name checks and reaches the overwrite question.
  AddDef("BLOCCATO", "A VECCHIO\r\n");  // made after the list was filled, and read-only
  QFile::setPermissions(DefDir() + "/BLOCCATO.def", QFile::ReadOwner);
  messages.queueAnswer(win::IDYES);
  chooser.AddCartiglio(QStringLiteral("BLOCCATO"), kCartigliDuplicate);
  EXPECT_EQ(chooser.result(), 0);
  // The first message is the overwrite question, answered Yes, and the second is the error from
  // the copy.
  ASSERT_EQ(messages.shown().size(), 2u);
  EXPECT_EQ(messages.shown()[1].icon(), win::MB_ICONERROR);
  // The literal is split because A is a hexadecimal digit and would otherwise be read as part of
  // the \xBF escape.
  EXPECT_EQ(qntest::readFile(DefDir() + "/BLOCCATO.def"), QByteArray("\xEF\xBB\xBF" "A VECCHIO\r\n"));

  // A source without a drawing is no error.
  messages.clear();
  AddDef("NUDO");
  chooser.SetDialog(QStringLiteral("NUDO"));
  chooser.CartiglioOld = QStringLiteral("NUDO");
  chooser.AddCartiglio(QStringLiteral("NUDO2"), kCartigliDuplicate);
  EXPECT_EQ(chooser.result(), kCartigliEdit);
  EXPECT_TRUE(messages.shown().empty());
  EXPECT_FALSE(QFile::exists(LibDir() + "/NUDO2.dwg"));
}

TEST_F(TitleBlockChooser, DeletingRemovesBothFiles) {
  AddDef("CART1");
  qntest::writeFile(LibDir() + "/CART1.dwg", "dwg");
  AddDef("CART2");
  TFormCartigli chooser;
  chooser.SetDialog(QStringLiteral("CART1"));
  // No comes first and must leave the files alone. The messages are not cleared in between, so the
  // question answered with Yes is the one at index 1.
  messages.queueAnswer(win::IDNO);
  chooser.EliminaCartiglio();
  EXPECT_TRUE(QFile::exists(DefDir() + "/CART1.def"));
  messages.queueAnswer(win::IDYES);
  chooser.EliminaCartiglio();
  EXPECT_EQ(messages.shown()[1].text, QStringLiteral("Eliminare il cartiglio selezionato?"));
  EXPECT_FALSE(QFile::exists(DefDir() + "/CART1.def"));
  EXPECT_FALSE(QFile::exists(LibDir() + "/CART1.dwg"));
  // The list is refilled after the deletion, without another SetDialog.
  EXPECT_EQ(chooser.ListedNames(), QStringList{"CART2"});
}

TEST_F(TitleBlockChooser, TheExportsBufferAndKeptDialog) {
  AddDef("CART1");
  char16_t buffer[PARTKIT_CARTNAME_CHARS];
  // 12 bytes are six UTF-16 units: the five letters and the terminator.
  std::memcpy(buffer, u"cart1", 12);
  // The close box: 2, the buffer untouched.
  qn::OnNextModal([](QWidget* dialog) { dialog->close(); });
  EXPECT_EQ(QnCartigli(0, buffer), 2);
  EXPECT_EQ(QString::fromUtf16(buffer), QStringLiteral("cart1"));
  // The kept dialog is only shown.
  EXPECT_EQ(QnCartigli(0, buffer), 1);
  // The null buffer ends the kept dialog, so the next call with a buffer runs modally again. The
  // same call follows each modal choice below.
  EXPECT_EQ(QnCartigli(0, nullptr), 1);

  qn::OnNextModal([](QWidget* dialog) {
    auto* chooser = dynamic_cast<TFormCartigli*>(dialog);
    ASSERT_NE(chooser, nullptr);
    parttest::Screenshot(chooser, QStringLiteral("chooser"));
    // Triggering the action closes the dialog with kCartigliEdit, which QnCartigli hands back as
    // its result.
    chooser->ActionEditaCartiglio->trigger();
  });
  EXPECT_EQ(QnCartigli(0, buffer), kCartigliEdit);
  // The lower-case name in the buffer selected the entry, and the listed spelling is written back
  // over it.
  EXPECT_EQ(QString::fromUtf16(buffer), QStringLiteral("CART1"));
  EXPECT_EQ(QnCartigli(0, nullptr), 1);

  // A new one: its definition made empty, the name in the buffer.
  qn::OnNextModal([](QWidget* dialog) {
    // The input box opens inside the trigger on the next line, so its script is registered here,
    // after the chooser's own script has been used up.
    AnswerInput(QStringLiteral("NUOVO"));
    dynamic_cast<TFormCartigli*>(dialog)->ActionNuovoCartiglio->trigger();
  });
  EXPECT_EQ(QnCartigli(0, buffer), kCartigliNew);
  EXPECT_EQ(QString::fromUtf16(buffer), QStringLiteral("NUOVO"));
  EXPECT_EQ(qntest::readFile(DefDir() + "/NUOVO.def"), QByteArray("\xEF\xBB\xBF"));
  EXPECT_EQ(QnCartigli(0, nullptr), 1);

  // A buffer without a terminator is read no further than its capacity.
  for (char16_t& unit : buffer) unit = u'X';
  qn::OnNextModal([](QWidget* dialog) { dialog->close(); });
  // Only the result is checked: QString::fromUtf16 without a length would look for a terminator
  // that this buffer does not have.
  EXPECT_EQ(QnCartigli(0, buffer), 2);
}

}  // namespace
