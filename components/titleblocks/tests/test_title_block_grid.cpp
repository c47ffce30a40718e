// The attribute grid: rows added from the sheet tags, the job's user tags, the auto-filled
// list and the host's list; the group attribute; the attribute dialog's checks; and the
// hand-offs to the CAD as the cadhost stand-in and Python's configparser receive them.
#include "common/forms/owner_window.h"
#include "common/cad/cad_command.h"
#include "common/cad/drag_ini.h"
#include "common/paths/path_table.h"
#include "common/qn_error.h"
#include "common/settings/registry_routines.h"
#include "components/titleblocks/title_block_forms.h"
#include "components/titleblocks/title_block_grid.h"
#include "platform/win/message_presenter.h"
#include "qn_attr.h"
#include "components_test_helpers.h"
#include "qn_test_env.h"
#include "titleblock_helpers.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTreeWidget>
#include <QRegularExpression>

#include <cstring>
#include <vector>

namespace {

using namespace qn::partkit;
using State = TTitleBlockAttrState;

// Builds the row expected in the grid; the size is given before the description, the reverse of
// the struct's own order. Comparing whole entries checks the state and the group flag along with
// the texts.
TTitleBlockEntry Entry(const char* tag, const char* size, const char* description, State state, int flag = 0) {
  return {QString::fromUtf8(tag), QString::fromUtf8(description), QString::fromUtf8(size), state, flag};
}

// Shortens the rows to "tag:size" in grid order, so one comparison covers which rows exist, their
// order and their sizes.
QStringList Tags(const TTFrameDatiCartiglio& grid) {
  QStringList tags;
  for (const TTitleBlockEntry& entry : grid.Entries) tags << entry.Tag + u':' + entry.Size;
  return tags;
}

// A chain of host attribute nodes (tag, prompt), kept by the test.
class AttrChain {
 public:
  // The vector gets its full size at once, because the nodes point at each other and a
  // reallocation would leave those pointers dangling. Zeroing each node ends the chain with a null
  // Next and terminates the texts. The copies are not bounded, so tag and prompt must be shorter
  // than their fields.
  AttrChain(std::initializer_list<std::pair<const char16_t*, const char16_t*>> nodes) : nodes_(nodes.size()) {
    size_t i = 0;
    for (const auto& [tag, prompt] : nodes) {
      TAttr& node = nodes_[i];
      std::memset(&node, 0, sizeof node);
      std::char_traits<char16_t>::copy(node.Tag, tag, std::char_traits<char16_t>::length(tag));
      std::char_traits<char16_t>::copy(node.Prompt, prompt, std::char_traits<char16_t>::length(prompt));
      if (i > 0) nodes_[i - 1].Next = &node;
      ++i;
    }
  }
  // The nodes belong to the chain object, so the pointer is good only while that object lives. An
  // empty chain gives null.
  const TAttr* First() const { return nodes_.empty() ? nullptr : &nodes_[0]; }

 private:
  std::vector<TAttr> nodes_;
};

// The tests work on a grid without a running dialog where they can: they fill Entries and
// Selected, call an operation, and compare the rows, the messages shown and the hand-off file
// meant for the CAD. An empty HandOff() is how they show that nothing was to be sent.
class TitleBlockGrid : public ::testing::Test {
 protected:
  void SetUp() override { tbtest::UseFreshFolders(QStringLiteral("grid")); }
  // The hand-off file as configparser reads it, without its time stamp; "" when none.
  static QString HandOff() {
    if (!QFile::exists(qn::DragIniFileName())) return {};
    // The time stamp differs from run to run and may be negative. Its line break is optional in
    // the pattern, because the stamp can be the last line.
    return qntest::iniReadByPython(qn::DragIniFileName()).remove(QRegularExpression("Drag/Time=-?\\d+\\n?"));
  }
  // The file outlives the operation that wrote it, so it must be removed before a test can claim
  // that the next operation wrote none.
  static void ForgetHandOff() { QFile::remove(qn::DragIniFileName()); }
  win::ScriptedMessagePresenter messages;
};

TEST_F(TitleBlockGrid, RowsFromTheSheetTagsTheUserTagsAndTheAutoFilledList) {
  TTFrameDatiCartiglio grid;
  // The row in lower case already stands for one of the four sheet tags. Only the other three are
  // added, absent and with size 64, and the existing row keeps its own size.
  grid.Entries = {Entry("fogseg", "10", "già qui", State::Present)};
  grid.AddPredefiniti();
  EXPECT_EQ(Tags(grid), (QStringList{"fogseg:10", "FOG:64", "TOTFOG:64", "FOGPREC:64"}));
  EXPECT_EQ(grid.Entries[1].Description, QStringLiteral("Foglio corrente"));
  EXPECT_EQ(grid.Entries[1].State, State::Absent);

  grid.AddEtichetteUtente();
  ASSERT_EQ(messages.shown().size(), 1u);
  EXPECT_EQ(messages.shown()[0].text, QStringLiteral("Nessun dato aggiuntivo utente definito. Utilizzare il Gestore "
                                                     "Ruzirede per aggiungere tali etichette."));
  EXPECT_EQ(messages.shown()[0].icon(), win::MB_ICONINFORMATION);
  // Each value is a tag and a description separated by a bar. U1 repeats FOG in lower case and
  // adds no row, so the count goes from four to five.
  qntest::writeFile(qn::Paths().MainIniFile, "[UserTags]\r\nU0=COMMESSA|Numero commessa\r\nU1=fog|Foglio\r\n");
  grid.AddEtichetteUtente();
  EXPECT_EQ(Tags(grid).last(), QStringLiteral("COMMESSA:64"));
  EXPECT_EQ(grid.Entries.last().Description, QStringLiteral("Numero commessa"));
  EXPECT_EQ(grid.Entries.size(), 5);

  const QList<TAttrDef> predefined = PredefinedAttrDefs();
  // Stops the test here if the list is shorter, because the lines below index up to 28.
  ASSERT_EQ(predefined.size(), 29);
  EXPECT_EQ(predefined[17].Etichetta, QStringLiteral("*SCALA*"));
  EXPECT_EQ(predefined[28].Descrizione, QStringLiteral("Approvato da"));
  messages.clear();
  grid.AddAutoAttr({predefined[2], predefined[17]});
  EXPECT_TRUE(messages.shown().empty());
  // A tag already in the grid does not cancel the batch: the other one is still added, and one
  // message covers the duplicates.
  grid.AddAutoAttr({predefined[18], predefined[3]});  // FOG is there already
  // mid(5) skips the four sheet rows and COMMESSA.
  EXPECT_EQ(Tags(grid).mid(5), (QStringList{"DITTA:50", "*SCALA*:50", "INDIRIZZO:50"}));
  ASSERT_EQ(messages.shown().size(), 1u);
  EXPECT_EQ(messages.shown()[0].text, QStringLiteral("Uno o più attributi selezionati già presenti nel blocco"));
}

TEST_F(TitleBlockGrid, TheGroupFlagSurvivesAHostListThatLacksIt) {
  TTFrameDatiCartiglio grid;
  grid.Entries = {Entry("DITTA", "50", "Ragione sociale", State::Present),
                  Entry("NUMERO", "20", "Numero", State::Group, 1), Entry("NOTE", "50", "Note", State::Absent)};
  // Gruppo and the entry's own flag hold the same fact twice. A test that fills Entries by hand
  // has to set both, as the loader would.
  grid.Gruppo = QStringLiteral("NUMERO");
  // Row 2 is absent from the drawing, so it cannot be made the group attribute.
  grid.Selected = 2;
  EXPECT_FALSE(grid.GroupEnabled());
  grid.Selected = 0;
  ASSERT_TRUE(grid.GroupEnabled());
  EXPECT_FALSE(grid.GroupChecked());
  // There is one group attribute at a time: DITTA takes the flag and NUMERO falls back to plain
  // Present.
  grid.ToggleGruppo();
  EXPECT_EQ(grid.Gruppo, QStringLiteral("DITTA"));
  EXPECT_EQ(grid.Entries[0], Entry("DITTA", "50", "Ragione sociale", State::Group, 1));
  EXPECT_EQ(grid.Entries[1], Entry("NUMERO", "20", "Numero", State::Present, 0));

  // The host's list lacks DITTA and brings an unknown tag in lower case.
  AttrChain without{{u"numero", u"Numero disegno"}, {u"revisione", u"Revisione"}};
  // Tags are matched without regard to case. Rows the host does not name become absent, the named
  // ones take its prompt as their description, and an unknown tag is appended in capitals with
  // size 50.
  grid.DuziduraListaAttributi(without.First());
  // The state is Absent but the flag stays 1. That flag is the only thing that lets the row become
  // Group again when the host names DITTA in the next list.
  EXPECT_EQ(grid.Entries[0], Entry("DITTA", "50", "Ragione sociale", State::Absent, 1));
  EXPECT_EQ(grid.Entries[1], Entry("NUMERO", "20", "Numero disegno", State::Present, 0));
  EXPECT_EQ(grid.Entries[2].State, State::Absent);
  EXPECT_EQ(grid.Entries[3], Entry("REVISIONE", "50", "Revisione", State::Present));
  AttrChain with{{u"Ditta", u"Ragione sociale"}};
  grid.DuziduraListaAttributi(with.First());
  EXPECT_EQ(grid.Entries[0].State, State::Group);

  // Marks a single row as present, again ignoring case. A tag the grid does not know changes
  // nothing and adds no row.
  grid.DuziduraStatoAttributo(QStringLiteral("note"));
  EXPECT_EQ(grid.Entries[2].State, State::Present);
  const QList<TTitleBlockEntry> before = grid.Entries;
  grid.DuziduraStatoAttributo(QStringLiteral("SCONOSCIUTO"));
  EXPECT_EQ(grid.Entries, before);

  grid.Selected = 0;
  // Toggling the row that is already the group takes the mark away and leaves no group at all.
  grid.ToggleGruppo();  // unchecked
  EXPECT_TRUE(grid.Gruppo.isEmpty());
  EXPECT_EQ(grid.Entries[0], Entry("DITTA", "50", "Ragione sociale", State::Present, 0));

  grid.Selected = 0;
  // At the top a move up does nothing. On a real move the selection follows its row, so repeated
  // moves carry the same attribute.
  grid.MoveSelected(-1);
  EXPECT_EQ(grid.Selected, 0);
  grid.MoveSelected(1);
  EXPECT_EQ(grid.Selected, 1);
  EXPECT_EQ(grid.Entries[1].Tag, QStringLiteral("DITTA"));
}

TEST_F(TitleBlockGrid, TheAttributeDialogsChecks) {
  TTFrameDatiCartiglio grid;
  grid.Entries = {Entry("DITTA", "50", "", State::Present), Entry("CLIENTE", "50", "", State::Absent)};
  using Check = TAttributeEditCheck;
  // `old` is the tag being edited, empty for a new attribute. It is what lets "ditta" pass for
  // DITTA, while "cliente" collides with another row.
  struct Case {
    QString tag, old;
    int size;
    Check check;
    QString tagAfter;
    int sizeAfter;
  } cases[] = {
      {"nuovo  ", "", 0, Check::Ok, "NUOVO", 30},
      {"NUOVO", "", -4, Check::Ok, "NUOVO", 30},
      {"NUOVO", "", 300, Check::Ok, "NUOVO", 255},
      {"NUOVO", "", 255, Check::Ok, "NUOVO", 255},
      {"  ", "", 10, Check::EmptyTag, "", 10},
      {"rotazione", "", 10, Check::ReservedOrDuplicate, "ROTAZIONE", 10},
      {"X", "", 10, Check::ReservedOrDuplicate, "X", 10},
      {"cliente", "DITTA", 10, Check::ReservedOrDuplicate, "CLIENTE", 10},
      {"ditta", "DITTA", 10, Check::Ok, "DITTA", 10},  // its own tag in other letters
  };
  for (const Case& c : cases) {
    messages.clear();
    TAttributeEdit edit{c.tag, QStringLiteral("d"), c.size};
    // The check corrects the edit in place: the tag is trimmed and put in capitals, a size of 0 or
    // less becomes 30, and one above 255 becomes 255. The tag is corrected even when it is then
    // refused, as with "cliente".
    EXPECT_EQ(grid.CheckAttributeEdit(edit, c.old), c.check) << c.tag.toStdString();
    EXPECT_EQ(edit.Tag, c.tagAfter) << c.tag.toStdString();
    EXPECT_EQ(edit.Size, c.sizeAfter) << c.tag.toStdString();
    const QString expected = c.check == Check::EmptyTag ? "Il nome dell'attributo non può essere vuoto."
                             : c.check == Check::ReservedOrDuplicate
                                 ? "Attributo già presente nel blocco o riservato. Inserire un altro nome."
                                 : QString();
    if (expected.isEmpty()) {
      EXPECT_TRUE(messages.shown().empty()) << c.tag.toStdString();
    } else {
      ASSERT_EQ(messages.shown().size(), 1u) << c.tag.toStdString();
      EXPECT_EQ(messages.shown()[0].text, expected);
      EXPECT_EQ(messages.shown()[0].icon(), win::MB_ICONWARNING);
    }
  }
  // Backspace and Escape arrive as characters too and must be let through, or the field could not
  // be corrected or left from the keyboard. The asterisk is refused when typed, although the
  // predefined *SCALA* contains it.
  for (QChar key : QStringLiteral("AZaz09_\b\x1b")) EXPECT_TRUE(IsTagKeyAccepted(key)) << int(key.unicode());
  for (QChar key : QStringLiteral(" *-.èÀ/\\\r")) EXPECT_FALSE(IsTagKeyAccepted(key)) << int(key.unicode());
}

// A predefined tag longer than the field's 10 characters comes back whole when only its size
// is edited, so the host is asked for no rename; typing still stops at 10.
TEST_F(TitleBlockGrid, TheAttributeDialogKeepsALongTagWhole) {
  TTFrameDatiCartiglio grid;
  grid.Entries = {Entry("DISEGNATORE", "50", "Disegnato da", State::Present)};
  grid.Selected = 0;
  TFormEditaCartiglio form(grid);
  // Set from code, the 11-letter tag must stay whole. A maxLength of 10 on the QLineEdit would cut
  // it here as well, so the limit has to apply to typing only.
  form.EditTag()->setText(QStringLiteral("DISEGNATORE"));
  form.EditText()->setText(QStringLiteral("Disegnato da"));
  form.CEditDim()->setValue(40);
  // Names the attribute being edited, so that the check does not take its unchanged tag for a
  // duplicate.
  form.AttributoOld = QStringLiteral("DISEGNATORE");
  form.ButtonOk()->click();
  ASSERT_EQ(form.result(), QDialog::Accepted);
  EXPECT_EQ(form.Edit().Tag, QStringLiteral("DISEGNATORE"));
  grid.ApplyEdit(form.Edit());
  EXPECT_EQ(Tags(grid), QStringList{"DISEGNATORE:40"});
  // Tag and description are unchanged, so the new size stays in the grid and the drawing is not
  // asked for anything.
  EXPECT_EQ(HandOff(), QString());

  QLineEdit* tag = form.EditTag();
  tag->clear();
  tag->setFocus();
  // Twelve key presses, A to L, are sent one by one as typing would send them; the last two, K and
  // L, are refused.
  for (QChar c : QStringLiteral("ABCDEFGHIJKL")) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_A + (c.unicode() - 'A'), Qt::NoModifier, QString(c));
    QCoreApplication::sendEvent(tag, &press);
  }
  EXPECT_EQ(tag->text(), QStringLiteral("ABCDEFGHIJ"));
}

// Enter confirms the predefined tags once one is selected, and does nothing before.
TEST_F(TitleBlockGrid, EnterConfirmsThePredefinedTagsWhenOneIsSelected) {
  TFormDefAttr form;
  form.show();
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  // Nothing is selected yet, so Enter must neither close the form nor set a result.
  QCoreApplication::sendEvent(form.List(), &enter);
  EXPECT_TRUE(form.isVisible());
  EXPECT_EQ(form.result(), 0);
  // Row 6 of the list is DISEGNATORE, as the selection read back at the end confirms.
  form.List()->topLevelItem(6)->setSelected(true);
  QCoreApplication::sendEvent(form.List(), &enter);
  EXPECT_EQ(form.result(), QDialog::Accepted);
  QList<TAttrDef> attrs;
  ASSERT_TRUE(form.GetSelectedAttr(attrs));
  EXPECT_EQ(attrs[0].Etichetta, QStringLiteral("DISEGNATORE"));
}

TEST_F(TitleBlockGrid, BlockNamesAndTheProposedName) {
  // CARTIGLIO has nine characters, one too many. For a forbidden character the message ends with
  // the first one found: the hyphen and not the later dot, and in "Cart è" the blank, which is why
  // that text ends in a space.
  struct Case {
    QString name;
    QString message;
  } cases[] = {
      {"", "Inserire il nome del blocco."},
      {"CARTIGLIO", "Il nome deve contenere al massimo 8 caratteri."},
      {"CA-RT.1", "Non sono permessi i seguenti caratteri:-"},
      {"Cart è", "Non sono permessi i seguenti caratteri: "},
      {"Cart_01", ""},
      {"A", ""},
  };
  for (const Case& c : cases) {
    messages.clear();
    EXPECT_EQ(CheckBlockName(c.name), c.message.isEmpty()) << c.name.toStdString();
    if (c.message.isEmpty()) continue;
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0].text, c.message);
    EXPECT_EQ(messages.shown()[0].icon(), win::MB_ICONWARNING);
  }
  EXPECT_EQ(ProposedCartName({}), QStringLiteral("CART1"));
  // A number counts as taken as soon as some name begins with it, so CART10 already blocks CART1.
  EXPECT_EQ(ProposedCartName({"CART10"}), QStringLiteral("CART2"));
  // cart1 blocks 1 and Cart2x blocks 2, both regardless of case, which leaves CART3.
  EXPECT_EQ(ProposedCartName({"cart1", "Cart2x", "ALTRO"}), QStringLiteral("CART3"));
}

TEST_F(TitleBlockGrid, HandOffsReachTheCadHost) {
  qn::RegWriteMachineStr("Software\\Norvane\\R12.2", "LocalCommonDir", qn::Paths().LocalCommonDir, false);
  parttest::TCadHostProcess host;
  ASSERT_NE(host.Window(), 0u);
  // Operations such as ApplyEdit take no window, so the host's window is set here for them before
  // the first hand-off.
  qn::SetHandleDll(host.Window());

  TTFrameDatiCartiglio grid;
  grid.Entries = {Entry("DITTA", "50", "Ragione sociale", State::Present),
                  Entry("NOTE", "50", "Note", State::Absent)};
  grid.Selected = 0;
  grid.ApplyEdit({"DITTA", "Ragione sociale", 40});  // only the size
  EXPECT_EQ(HandOff(), QString());
  EXPECT_EQ(grid.Entries[0].Size, QStringLiteral("40"));
  // A changed description alone is reason enough to tell the drawing. The old and new tags are
  // then the same.
  grid.ApplyEdit({"DITTA", "Ditta", 40});
  EXPECT_EQ(HandOff(), QStringLiteral("Drag/AttributeNew=DITTA\nDrag/AttributeOld=DITTA\nDrag/Description=Ditta\n"
                                      "General/Action=UpdateAttribute"));
  ForgetHandOff();
  grid.Selected = 1;
  // The rename is done in the grid, though nothing is sent; the deletion below names the row as
  // NOTA.
  grid.ApplyEdit({"NOTA", "Nota", 50});  // absent: the drawing has nothing to rename
  EXPECT_EQ(HandOff(), QString());

  // Two answers for two questions: the first removes the row, the second the attribute in the
  // drawing. The second defaults to No.
  messages.queueAnswer(win::IDYES);
  messages.queueAnswer(win::IDYES);
  grid.EliminaAttributo();
  ASSERT_EQ(messages.shown().size(), 2u);
  EXPECT_EQ(messages.shown()[0].text, QStringLiteral("Eliminare l'attributo selezionato?"));
  EXPECT_EQ(messages.shown()[1].text, QStringLiteral("Eliminare l'attributo in disegno?"));
  EXPECT_EQ(messages.shown()[1].defaultResult(), win::IDNO);
  // An empty AttributeNew next to a filled AttributeOld is how the host is asked to delete.
  EXPECT_EQ(HandOff(), QStringLiteral("Drag/AttributeNew=\nDrag/AttributeOld=NOTA\nDrag/Description=\n"
                                      "General/Action=UpdateAttribute"));
  EXPECT_EQ(Tags(grid), QStringList{"DITTA:40"});

  grid.DuziduraDaDisegno();
  EXPECT_EQ(HandOff(), QStringLiteral("General/Action=AttributesList"));
  grid.Selected = 0;
  grid.InsertSelectedAttribute(host.Window());
  EXPECT_EQ(HandOff(),
            QStringLiteral("Drag/Attribute=DITTA\nDrag/Description=Ditta\nGeneral/Action=InsertAttribute"));

  // Four operations reached the host: the update, the deletion, the request for the list and the
  // insertion. Each leaves two lines, the data received and the command run, hence eight. The
  // size-only edit and the rename of the absent row add none.
  const QStringList commands = host.Commands(4);
  ASSERT_EQ(commands.size(), 8) << commands.join('|').toStdString();
  // Steps by two, a COPYDATA line and its COMMAND line. The 22 bytes are 11 UTF-16 units: two ESC,
  // the seven letters of DRAGCMD, the CR and the terminator.
  for (int i = 0; i < 8; i += 2) {
    // ESC ESC "DRAGCMD" CR in UTF-16 with the terminator.
    EXPECT_TRUE(commands[i].startsWith("COPYDATA dwData=1 cbData=22 ")) << commands[i].toStdString();
    EXPECT_TRUE(commands[i].endsWith(" bytes=1b001b00440052004100470043004d0044000d000000")) << commands[i].toStdString();
    EXPECT_EQ(commands[i + 1], "COMMAND DRAGCMD");
  }
  // The handle outlasts this test, while the host process belongs to it, so later hand-offs must
  // not find the old window.
  qn::SetHandleDll(0);
}

TEST_F(TitleBlockGrid, DeletingAsksTwiceAndNoKeepsTheRow) {
  TTFrameDatiCartiglio grid;
  grid.Entries = {Entry("DITTA", "50", "", State::Present), Entry("NOTE", "50", "", State::Present)};
  grid.Selected = 1;
  // A No to the first question ends the matter: the row stays and the second question is not
  // asked.
  messages.queueAnswer(win::IDNO);
  grid.EliminaAttributo();
  EXPECT_EQ(grid.Entries.size(), 2);
  messages.queueAnswer(win::IDYES);
  // No to the second question still removes the row from the grid, but sends nothing to the
  // drawing.
  messages.queueAnswer(win::IDNO);
  grid.EliminaAttributo();
  EXPECT_EQ(Tags(grid), QStringList{"DITTA:50"});
  // The last row was deleted, so the selection moves up to the one that remains.
  EXPECT_EQ(grid.Selected, 0);
  EXPECT_EQ(HandOff(), QString());
}

TEST_F(TitleBlockGrid, LoadAndSaveThroughTheDefinitionsFolder) {
  TTFrameDatiCartiglio grid;
  // No such file exists yet. The grid comes up empty and remembers the name, which SalvaFileDef,
  // taking no argument, then writes to.
  grid.CompilaCartiglio(QStringLiteral("NUOVO"));
  EXPECT_TRUE(grid.Entries.isEmpty());
  grid.Entries = {Entry("DITTA", "50", "Ragione sociale", State::Group, 1)};
  grid.SalvaFileDef();
  EXPECT_EQ(qntest::readFile(qn::Paths().DefDir + "/NUOVO.def"),
            QByteArray("\xEF\xBB\xBFPGDITTA               50        Ragione sociale\r\n"));
  TTFrameDatiCartiglio again;
  // The name in lower case finds NUOVO.def. The entry has no trailing blanks and is no sheet tag,
  // so it comes back exactly as it was saved.
  again.CompilaCartiglio(QStringLiteral("nuovo"));
  EXPECT_EQ(again.Gruppo, QStringLiteral("DITTA"));
  EXPECT_EQ(again.Entries, grid.Entries);
  EXPECT_THROW(again.CompilaCartiglio(QStringLiteral("../fuori")), qn::EQnError);
}

}  // namespace
