// The attribute window as the CAD host drives it through QnDlgModCart and
// QnUpdateAttributesList: one window, ops on it and without it, saving on every close (a
// failed save keeps it open), the close-down saving edits, names that are not names, and the
// drag of an attribute onto a CAD window, with a screenshot.
#include "common/cad/drag_ini.h"
#include "common/paths/path_table.h"
#include "components/entry/export_startup.h"
#include "components/titleblocks/title_block_forms.h"
#include "components/titleblocks/title_block_window.h"
#include "components_test_helpers.h"
#include "partkit.h"
#include "platform/win/message_presenter.h"
#include "platform/win/pointer.h"
#include "qn_test_env.h"
#include "titleblock_helpers.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSpinBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpression>
#include <QTreeWidget>

#include <cstring>
#include <vector>

namespace {

using namespace qn::partkit;

// Returns the pointer it is given; passing a literal through it decays the array to the pointer
// type of the exports' name parameter.
const char16_t* U(const char16_t* text) { return text; }

// Puts the UTF-8 byte order mark in front, as FormatDefText does, so that expected text can be
// compared byte for byte with a saved file and a file written here is decoded as UTF-8.
QByteArray Def(const char* lines) { return QByteArray("\xEF\xBB\xBF") + lines; }

class TitleBlockWindowTest : public ::testing::Test {
 protected:
  // The folders come first because defFile is built from the DefDir they set. CART1 starts with
  // DITTA marked P, so present in the block, and NOTE marked A, so absent.
  void SetUp() override {
    InitExportCall();
    tbtest::UseFreshFolders(QStringLiteral("window"));
    defFile = qn::Paths().DefDir + QStringLiteral("/CART1.def");
    qntest::writeFile(defFile, Def("P DITTA               50        Ragione sociale\r\n"
                                   "A NOTE                20        Note\r\n"));
  }
  // Takes down a window the test left open, since the window outlives the fixture otherwise and
  // the next test expects to start with TitleBlockWindow() null.
  void TearDown() override {
    CloseDll();
    parttest::RunEvents(10);
  }
  // Flattens the grid to one string per row: tag, description and size, with "|in" added when the
  // row has the icon of a present attribute. DITTA from SetUp reads "DITTA|Ragione sociale|50|in".
  // Without a window the list is empty.
  static QStringList Rows() {
    QStringList rows;
    TFormDatiCartiglio* window = TitleBlockWindow();
    if (!window) return rows;
    QTreeWidget* list = window->FrameDatiCartiglio()->List();
    for (int i = 0; i < list->topLevelItemCount(); ++i)
      rows << list->topLevelItem(i)->text(0) + u'|' + list->topLevelItem(i)->text(1) + u'|' +
                  list->topLevelItem(i)->text(2) + (list->topLevelItem(i)->icon(0).isNull() ? "" : "|in");
    return rows;
  }
  QString defFile;
  win::ScriptedMessagePresenter messages;
};

TEST_F(TitleBlockWindowTest, OneWindowShownAgainWithoutReloading) {
  EXPECT_EQ(QnDlgModCart(0, U(u"CART1"), 2), 1);  // no window: nothing
  EXPECT_EQ(QnDlgModCart(0, U(u"CART1"), 1), 1);
  TFormDatiCartiglio* window = TitleBlockWindow();
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->isVisible());
  EXPECT_FALSE(window->isModal());
  EXPECT_EQ(window->windowTitle(), QStringLiteral("Attributi cartiglio"));
  EXPECT_EQ(Rows(), (QStringList{"DITTA|Ragione sociale|50|in", "NOTE|Note|20"}));
  EXPECT_TRUE(window->FrameDatiCartiglio()->ActionNuovoAttributo->isEnabled());

  // CART2 really exists on disk, so the grid still holding CART1 below shows that op 1 keeps the
  // open window's content and does not merely fail to find a file.
  qntest::writeFile(qn::Paths().DefDir + QStringLiteral("/CART2.def"), Def("P ALTRO\r\n"));
  EXPECT_EQ(QnDlgModCart(0, U(u"CART2"), 1), 1);
  EXPECT_EQ(TitleBlockWindow(), window);
  EXPECT_EQ(window->FrameDatiCartiglio()->Grid().CartName, QStringLiteral("CART1"));

  // Op 3 marks the named tag as present. A tag the grid lacks changes nothing, and "note" finds
  // NOTE because letter case is ignored. The unknown op 9 answers 1 like the others.
  EXPECT_EQ(QnDlgModCart(0, U(u"SCONOSCIUTO"), 3), 1);
  EXPECT_EQ(Rows(), (QStringList{"DITTA|Ragione sociale|50|in", "NOTE|Note|20"}));
  EXPECT_EQ(QnDlgModCart(0, U(u"note"), 3), 1);
  EXPECT_EQ(Rows(), (QStringList{"DITTA|Ragione sociale|50|in", "NOTE|Note|20|in"}));
  EXPECT_EQ(QnDlgModCart(0, U(u"CART1"), 9), 1);

  // The host's list: DITTA lacks, a new tag comes.
  std::vector<TAttr> chain(2);
  // The zero fill matters: each memcpy brings only the characters (4 units, 8 bytes for NOTE) and
  // no terminator, and the null Next of the second element ends the chain.
  std::memset(chain.data(), 0, sizeof(TAttr) * 2);
  std::memcpy(chain[0].Tag, u"NOTE", 8);
  std::memcpy(chain[0].Prompt, u"Annotazioni", 22);
  std::memcpy(chain[1].Tag, u"rev", 6);
  chain[0].Next = &chain[1];
  EXPECT_EQ(QnUpdateAttributesList(0, chain.data()), 1);
  // DITTA is not in the chain, so it loses its icon but keeps its row. NOTE takes the chain's
  // prompt and keeps its size of 20. The unknown "rev" is appended in upper case with size 50 and
  // no description.
  EXPECT_EQ(Rows(), (QStringList{"DITTA|Ragione sociale|50", "NOTE|Annotazioni|20|in", "REV||50|in"}));

  // Op 2 saves the open window's own title block, so the empty name does no harm. The states come
  // out as the first letter: DITTA now A, NOTE and REV now P.
  EXPECT_EQ(QnDlgModCart(0, U(u""), 2), 1);
  EXPECT_EQ(qntest::readFile(defFile), Def("A DITTA               50        Ragione sociale\r\n"
                                           "P NOTE                20        Annotazioni\r\n"
                                           "P REV                 50        \r\n"));
  parttest::Screenshot(window, QStringLiteral("title_block_window"));

  // The entry is taken from the grid directly, past the list view, so the REV line missing from
  // the file afterwards proves that op 4 saved before it closed.
  window->FrameDatiCartiglio()->Grid().Entries.removeLast();
  EXPECT_EQ(QnDlgModCart(0, nullptr, 4), 1);
  EXPECT_EQ(TitleBlockWindow(), nullptr);
  EXPECT_EQ(qntest::readFile(defFile), Def("A DITTA               50        Ragione sociale\r\n"
                                           "P NOTE                20        Annotazioni\r\n"));
  // With the file gone and no window open, a save that still ran would create it again. Each call
  // must answer 1, leave the folder alone and show no message.
  QFile::remove(defFile);
  EXPECT_EQ(QnDlgModCart(0, U(u"CART1"), 2), 1);
  EXPECT_EQ(QnDlgModCart(0, U(u"CART1"), 3), 1);
  EXPECT_EQ(QnUpdateAttributesList(0, chain.data()), 1);
  EXPECT_FALSE(QFile::exists(defFile));
  EXPECT_TRUE(messages.shown().empty());
}

TEST_F(TitleBlockWindowTest, AFailedSaveKeepsTheWindowOpenAndTheCloseDownSavesEdits) {
  ASSERT_EQ(QnDlgModCart(0, U(u"CART1"), 1), 1);
  TFormDatiCartiglio* window = TitleBlockWindow();
  ASSERT_NE(window, nullptr);
  // Adds entries that are not yet on disk, so that the window has edits to lose if the refused
  // save closed it.
  window->FrameDatiCartiglio()->Grid().AddPredefiniti();
  QFile::setPermissions(defFile, QFile::ReadOwner);
  // The export answers 1 even when the save fails; the failure shows only in the message, whose
  // opening words are those of SaveDefFile's error, and in the window that stays.
  EXPECT_EQ(QnDlgModCart(0, U(u"CART1"), 4), 1);
  EXPECT_EQ(TitleBlockWindow(), window);
  ASSERT_EQ(messages.shown().size(), 1u);
  EXPECT_TRUE(messages.shown()[0].text.startsWith(QStringLiteral("Impossibile scrivere il file"))) << messages.shown()[0].text.toStdString();
  EXPECT_EQ(messages.shown()[0].icon(), win::MB_ICONERROR);

  // With writing allowed again, the edits kept since the failed close reach the file through
  // CloseDll. TOTFOG is written with R instead of P because FindTag knows it as a sheet tag.
  QFile::setPermissions(defFile, QFile::ReadOwner | QFile::WriteOwner);
  CloseDll();
  EXPECT_EQ(TitleBlockWindow(), nullptr);
  EXPECT_TRUE(qntest::readFile(defFile).contains("R TOTFOG              64        Totale fogli\r\n"));
}

TEST_F(TitleBlockWindowTest, NamesThatAreNotNamesOpenNothing) {
  // The first two names contain a slash, which IsSafeTitleBlockName refuses; the others are an
  // empty and a null name. Messages are cleared in each round so that the count of one belongs to
  // that name alone.
  for (const char16_t* name : {u"../Def/CART1", u"sub/CART1", u"", static_cast<const char16_t*>(nullptr)}) {
    messages.clear();
    EXPECT_EQ(QnDlgModCart(0, name, 1), 1);
    EXPECT_EQ(TitleBlockWindow(), nullptr);
    EXPECT_EQ(messages.shown().size(), 1u);
  }
  // Only the definition from SetUp may be there: a refused name must not leave a file behind.
  EXPECT_EQ(QDir(qn::Paths().DefDir).entryList(QDir::Files), QStringList{"CART1.def"});
}

// A window of this process that the libraries take for the CAD and that keeps what it gets.
struct CadFrame {
  // Holds copies of the bytes, because the memory behind a WM_COPYDATA message may be read only
  // while the message is being handled.
  std::vector<QByteArray> got;
  win::HWND handle = 0;
  QWidget* widget = nullptr;
  CadFrame() {
    win::WindowCreateParams params;
    params.className = QStringLiteral("Afx:400000:28:0:2:0");
    params.title = QStringLiteral("Voltrane - Disegno");
    // The handler captures this object, so the window must not outlive it; the destructor destroys
    // the window for that reason. Returning 1 tells the sender that the data was taken.
    params.proc = [this](win::HWND window, win::UINT message, win::WPARAM wParam, win::LPARAM lParam) -> win::LRESULT {
      if (message == win::WM_COPYDATA) {
        const auto* data = reinterpret_cast<const win::COPYDATASTRUCT*>(lParam);
        got.emplace_back(static_cast<const char*>(data->lpData), qsizetype(data->cbData));
        return 1;
      }
      return win::DefWindowProc(window, message, wParam, lParam);
    };
    handle = win::CreateWindow(params);
    widget = win::WidgetForWindow(handle, true);
    // The frame covers x from 600 to 900 and y from 100 to 300 on the screen. The release point
    // (700, 150) of the drag cases lies inside it and (1500, 900) outside.
    widget->setGeometry(600, 100, 300, 200);
    widget->show();
  }
  ~CadFrame() { win::DestroyWindow(handle); }
};

TEST_F(TitleBlockWindowTest, AnAttributeDraggedOntoTheCadIsInsertedThere) {
  CadFrame cad;
  ASSERT_EQ(QnDlgModCart(cad.handle, U(u"CART1"), 1), 1);
  TFormDatiCartiglio* window = TitleBlockWindow();
  ASSERT_NE(window, nullptr);
  window->move(100, 100);
  parttest::RunEvents(20);
  TTitleBlockGridView* frame = window->FrameDatiCartiglio();
  QWidget* viewport = frame->List()->viewport();
  frame->List()->setCurrentItem(frame->List()->topLevelItem(0));
  const QPoint onRow = frame->List()->visualItemRect(frame->List()->topLevelItem(0)).center();

  // Only a release over the CAD frame with no modifier key inserts. Shift and Ctrl are tried at
  // the same point as the successful case, so the key alone makes the difference.
  struct Case {
    Qt::KeyboardModifiers modifiers;
    QPoint releaseAt;  // on the screen
    bool inserted;
  } cases[] = {
      {Qt::NoModifier, QPoint(700, 150), true},
      {Qt::ShiftModifier, QPoint(700, 150), false},
      {Qt::ControlModifier, QPoint(700, 150), false},
      {Qt::NoModifier, QPoint(1500, 900), false},  // over no window
  };
  for (const Case& c : cases) {
    // The cases share one ini file and one CAD frame. Without this reset the later cases, which
    // expect neither file nor message, would find what the first one left.
    QFile::remove(qn::DragIniFileName());
    cad.got.clear();
    QMouseEvent press(QEvent::MouseButtonPress, onRow, viewport->mapToGlobal(onRow), Qt::LeftButton, Qt::LeftButton,
                      c.modifiers);
    QApplication::sendEvent(viewport, &press);
    // The press on the row hands the mouse capture to ButtonDrag. The move and the release are
    // therefore sent to that button, in its own coordinates, and no longer to the list's viewport.
    EXPECT_EQ(win::GetCapture(), win::WindowForWidget(frame->ButtonDrag()));
    // The real cursor is moved too, so that code asking for the cursor position and code reading
    // the event see the same point.
    QCursor::setPos(c.releaseAt);
    const QPointF local = frame->ButtonDrag()->mapFromGlobal(c.releaseAt);
    QMouseEvent move(QEvent::MouseMove, local, QPointF(c.releaseAt), Qt::NoButton, Qt::LeftButton, c.modifiers);
    QApplication::sendEvent(frame->ButtonDrag(), &move);
    if (c.inserted) {
      ASSERT_NE(QApplication::overrideCursor(), nullptr);
      EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::DragCopyCursor);
    }
    QMouseEvent release(QEvent::MouseButtonRelease, local, QPointF(c.releaseAt), Qt::LeftButton, Qt::NoButton,
                        c.modifiers);
    QApplication::sendEvent(frame->ButtonDrag(), &release);
    // The capture and the drag cursor must be given back after every release, whether or not
    // something was inserted.
    EXPECT_EQ(win::GetCapture(), 0u);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    if (c.inserted) {
      // The Time value changes from run to run, so its line is removed before the comparison.
      EXPECT_EQ(qntest::iniReadByPython(qn::DragIniFileName()).remove(QRegularExpression("Drag/Time=-?\\d+\\n")),
                QStringLiteral("Drag/Attribute=DITTA\nDrag/Description=Ragione sociale\nGeneral/Action=InsertAttribute"));
      ASSERT_EQ(cad.got.size(), 1u);
      // The message is 11 UTF-16 little-endian units, 22 bytes: two escapes, DRAGCMD, a carriage
      // return and the terminating zero. The length is given because the text contains zero bytes,
      // at which a plain literal would end.
      EXPECT_EQ(cad.got[0], QByteArray("\x1b\0\x1b\0D\0R\0A\0G\0C\0M\0D\0\r\0\0\0", 22));
    } else {
      EXPECT_FALSE(QFile::exists(qn::DragIniFileName())) << int(c.modifiers);
      EXPECT_TRUE(cad.got.empty());
    }
  }
}

}  // namespace

namespace {

TEST_F(TitleBlockWindowTest, TheAttributeDialogTakesOnlyTagKeysAndChecksOnOk) {
  TTFrameDatiCartiglio grid;
  // The single existing entry is there for the duplicate check further down.
  grid.Entries = {{QStringLiteral("DITTA"), QString(), QStringLiteral("50"), TTitleBlockAttrState::Present, 0}};
  TFormEditaCartiglio* form = qn::NewForm<TFormEditaCartiglio>(grid);
  EXPECT_EQ(form->windowTitle(), QStringLiteral("Edita etichetta cartiglio"));
  // The characters go in one by one as key events, since the restriction applies to typing;
  // setText below goes around it. Hyphen, space, asterisk, accented e and full stop are dropped,
  // which leaves "Abc1_x".
  for (QChar c : QStringLiteral("Ab-c *1_è.x")) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
    QApplication::sendEvent(form->EditTag(), &press);
  }
  EXPECT_EQ(form->EditTag()->text(), QStringLiteral("Abc1_x"));
  // A size of 300 comes back as 255, the largest the dialog gives, and the tag typed in mixed case
  // comes back in upper case.
  form->CEditDim()->setValue(300);
  form->ButtonOk()->click();
  EXPECT_EQ(form->result(), QDialog::Accepted);
  EXPECT_EQ(form->Edit().Tag, QStringLiteral("ABC1_X"));
  EXPECT_EQ(form->Edit().Size, 255);

  // Clears the Accepted left by the first OK; otherwise the result could not show that the second
  // click was refused. "ditta" collides with DITTA because the comparison ignores case.
  form->setResult(0);
  form->EditTag()->setText(QStringLiteral("ditta"));
  form->ButtonOk()->click();
  EXPECT_EQ(form->result(), 0);
  ASSERT_EQ(messages.shown().size(), 1u);
  EXPECT_EQ(messages.shown()[0].text, QStringLiteral("Attributo già presente nel blocco o riservato. Inserire un altro nome."));
  delete form;
}

}  // namespace
