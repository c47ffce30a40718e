// The general routines outside the suite's host program: texts and lists, help paths, the
// customer area's address, layers, and dialog work that runs at once.
#include "common/forms/owner_window.h"
#include "common/paths/path_table.h"
#include "common/settings/registry_routines.h"
#include "components/common/general_routines.h"
#include "components/common/sync_thread.h"
#include "platform/win/message_presenter.h"
#include "qn_test_env.h"

#include <QApplication>
#include <QLineEdit>
#include <QThread>
#include <QTreeWidget>
#include <QValidator>
#include <gtest/gtest.h>

using namespace qn::partkit;

namespace {
// These tests cover free functions, many of which work on state shared by the whole process: the
// path table, the registry and the owner window's handle. SetModulesDir copies the whole path
// table, changes one entry and sets it again, so the other paths survive. The folder is not put
// back afterwards, so each help test sets its own before calling anything. The later tests pass
// real widgets and a real window to the functions and look at what changed in them.
void SetModulesDir(const QString& folder) {
  qn::TPathTable paths = qn::Paths();
  paths.ModulesDir = folder;
  qn::SetPaths(paths);
}
}  // namespace

TEST(GeneralRoutines, SplitTextKeepsEmptyPiecesAndTheTailAsAsked) {
  struct Case {
    QString text;
    QChar separator;
    bool keepTail;
    QStringList expected;
  };
  // The separator matters as much as keepTail. With ';' the text after the last separator is kept
  // even when keepTail is false, so "a;b;" ends in an empty piece. With ',' the flag decides:
  // "a,b" gives only "a" without it and both pieces with it.
  const Case cases[] = {
      {"a;b;", ';', false, {"a", "b", ""}},
      {"a,b", ',', false, {"a"}},
      {"a,b", ',', true, {"a", "b"}},
      {"a,,b,", ',', false, {"a", "", "b"}},
      {"a\r\nb;c\r\nd", ';', false, {"ab", "c\r\nd"}},  // only the first line break goes
      {"", ';', false, {""}},
      {"x", '|', false, {}},
  };
  for (const Case& c : cases) {
    // The item already in the list shows that SplitText appends and does not clear.
    QStringList list{"già"};
    SplitText(c.text, list, c.separator, c.keepTail);
    EXPECT_EQ(list, QStringList{"già"} + c.expected) << c.text.toStdString();
  }
  QStringList list;
  // A piece is cut at 255 characters: 300 go in and 255 come out.
  SplitText("a;" + QString(300, u'z'), list, ';', false);
  EXPECT_EQ(list, (QStringList{"a", QString(255, u'z')}));
}

TEST(GeneralRoutines, HelpFilesFollowTheProductsFolder) {
  SetModulesDir("/opt/Norvane CAD");
  EXPECT_EQ(GetProductHelpPath(0), "/opt/Norvane CAD/Help/Voltrane.chm");
  EXPECT_EQ(GetProductHelpPath(1), "/opt/Norvane CAD/Help/Pralix.chm");
  EXPECT_EQ(GetProductHelpPath(10), "/opt/Norvane CAD/Help/Tesrin Script.chm");
  // Codes without a help file give an empty path.
  for (const int code : {4, 11, -1}) EXPECT_EQ(GetProductHelpPath(code), "") << code;
  EXPECT_EQ(SelectProductHelpFile(), "Voltrane");
  EXPECT_EQ(ApplicationHelpFile(), "/opt/Norvane CAD/Support/Voltrane.hlp");
  // The test never creates the last folder of this path, so the help paths expected below are
  // returned without their files existing.
  const QString tovik = qntest::freshDir("tovik") + "/tovik";
  SetModulesDir(tovik);
  EXPECT_EQ(GetProductHelpPath(0), tovik + "/Help/QnTovik.chm");
  EXPECT_EQ(SelectProductHelpFile(), "Tovik");
  EXPECT_EQ(ApplicationHelpFile(), tovik + "/Support/Tovik231.hlp");  // the first is missing
  // A folder of neither product gives no help path and a general name, while ApplicationHelpFile
  // keeps its previous answer. That is why this step has to follow the one above.
  SetModulesDir("/opt/Altro");
  EXPECT_EQ(GetProductHelpPath(0), "");
  EXPECT_EQ(SelectProductHelpFile(), "Norvane");
  EXPECT_EQ(ApplicationHelpFile(), tovik + "/Support/Tovik231.hlp");  // unchanged
}

TEST(GeneralRoutines, WithoutTheHelpControlNothingIsShown) {
  SetModulesDir(qntest::freshDir("nohelp"));
  // The presenter has to exist before the call, so that it receives the message box.
  win::ScriptedMessagePresenter boxes;
  ShowHtmlHelpTopic("Voltrane.chm", "Motore");
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].text, "hhctrl.ocx: file non trovato.");
}

TEST(GeneralRoutines, OnlyWebPagesAreOpenedAsTheCustomerArea) {
  const QString key = "Software\\Norvane\\R12.2\\Partkit\\CustomerArea";
  const std::pair<QString, QString> cases[] = {
      {"https://area.example.com/clienti", "https://area.example.com/clienti"},
      {" http://area.example.com ", "http://area.example.com"},
      {"file:///etc/passwd", ""},
      {"/usr/bin/xterm", ""},
      {"javascript:alert(1)", ""},
      {"ftp://area.example.com", ""},
      {"", ""}};
  for (const auto& [setting, address] : cases) {
    // The address is stored per language. Both are written, so the result does not depend on the
    // active one.
    qn::RegWriteStr(key, "English", setting);
    qn::RegWriteStr(key, "Italian", setting);
    EXPECT_EQ(CustomerAreaAddress(), address) << setting.toStdString();
  }
  // This runs with the setting left by the last case, so the order of the table matters.
  EXPECT_FALSE(OpenCustomerArea());
}

TEST(GeneralRoutines, SortedListsSavedPositionsLayersAndRows) {
  // The flag allows duplicates: the second "b" is dropped by the first list and kept by the
  // second.
  TSortStringList unique(false), repeated(true);
  for (const char* text : {"b", "a", "c", "b"}) {
    unique.Add(text);
    repeated.Add(text);
  }
  EXPECT_EQ(unique.Items(), (QStringList{"a", "b", "c"}));
  EXPECT_EQ(repeated.Items(), (QStringList{"a", "b", "b", "c"}));
  int index = -1;
  EXPECT_TRUE(repeated.Find("b", index));
  EXPECT_EQ(index, 1);  // the first of the equal items
  // On a miss, Find gives the place where the text would be inserted: "bb" belongs after "b" at 1,
  // hence 2.
  EXPECT_FALSE(unique.Find("bb", index));
  EXPECT_EQ(index, 2);

  const QString key = "Software\\Norvane\\R12.2\\Partkit\\Console";
  EXPECT_EQ(ReadSavedPosition(key, 10, 20), QPoint(10, 20));
  EXPECT_EQ(qn::RegReadInt(key, "Top", -1, false), 20);  // written when missing
  // Only Left changes. The next read takes 300 from here and 20 from the Top stored by the first
  // call, not from its defaults.
  qn::RegWriteInt(key, "Left", 300);
  EXPECT_EQ(ReadSavedPosition(key, 10, 20), QPoint(300, 20));

  const QString ini = qntest::freshDir("layers") + "/Dalvoro.ini";
  // Layer3 is left out on purpose: reading stops at the first gap in the numbering, so Layer4 is
  // not loaded.
  qntest::writeFile(ini, "[Layer]\r\nLayer1=FILI\r\nLayer2=TESTI\r\nLayer4=ALTRO\r\n");
  qn::TPathTable paths = qn::Paths();
  paths.MainIniFile = ini;
  qn::SetPaths(paths);
  EXPECT_EQ(LoadLayerNames(), (QStringList{"FILI", "TESTI"}));

  QTreeWidget list;
  list.setColumnCount(2);
  auto* a = new QTreeWidgetItem(&list, QStringList{"A", "a1"});
  auto* b = new QTreeWidgetItem(&list, QStringList{"B", "b1"});
  a->setData(0, Qt::UserRole, 1);
  b->setData(0, Qt::UserRole, 2);
  a->setCheckState(0, Qt::Checked);
  b->setCheckState(0, Qt::Unchecked);
  // The contents are exchanged, not the items: a and b stay in their rows, while texts, user data
  // and check states change places. Pointers held by a caller therefore point to the other content
  // afterwards.
  SwapListItems(&list, a, b, true);
  EXPECT_EQ(a->text(0), "B");
  EXPECT_EQ(a->text(1), "b1");
  EXPECT_EQ(b->data(0, Qt::UserRole).toInt(), 1);
  EXPECT_EQ(b->checkState(0), Qt::Checked);
  // Selection and current item end up on b, which now holds what a held before.
  EXPECT_TRUE(b->isSelected());
  EXPECT_EQ(list.currentItem(), b);

  QLineEdit edit;
  SetNumbersOnly(&edit);
  QString typed = "12a";
  int position = 0;
  // Invalid, unlike Intermediate, makes the line edit refuse the keystroke. The text is passed as
  // a variable because validate takes it by non-const reference.
  EXPECT_EQ(edit.validator()->validate(typed, position), QValidator::Invalid);
  typed = "123";
  EXPECT_EQ(edit.validator()->validate(typed, position), QValidator::Acceptable);
}

TEST(GeneralRoutines, ControlsAreEnabledWithTheirColours) {
  QLineEdit edit;
  QTreeWidget list;
  // The null entry must be skipped, so callers may pass a control that does not exist.
  EnableControls(false, {&edit, &list, nullptr}, true);
  EXPECT_FALSE(edit.isEnabled());
  EXPECT_FALSE(list.isEnabled());
  // A disabled edit takes the button colour as its background; enabling it brings the normal base
  // colour back.
  EXPECT_EQ(edit.palette().color(QPalette::Base), QApplication::palette().color(QPalette::Button));
  EnableControls(true, {&edit, &list}, true);
  EXPECT_TRUE(edit.isEnabled());
  EXPECT_EQ(edit.palette().color(QPalette::Base), QApplication::palette().color(QPalette::Base));
}

TEST(GeneralRoutines, CommandsReachTheHostsWindow) {
  win::WPARAM received = 0;
  win::WindowCreateParams params;
  // Registering the same name gives the same number throughout, so the name alone is enough to
  // recognise the message.
  const win::UINT cmdMessage = win::RegisterWindowMessage("QnCmdMsgId");
  params.proc = [&](win::HWND, win::UINT message, win::WPARAM wParam, win::LPARAM) -> win::LRESULT {
    if (message == cmdMessage) received = wParam;
    return 0;
  };
  const win::HWND window = win::CreateWindow(params);
  SendCmdMessage(window, 4);
  // No events are processed in between: the message is handled before SendCmdMessage returns.
  EXPECT_EQ(received, 4u);
  // Without a window nothing is sent. The number differs from the first one so that a delivery
  // would show.
  SendCmdMessage(0, 5);
  EXPECT_EQ(received, 4u);
  win::DestroyWindow(window);
}

TEST(GeneralRoutines, OutsideTheHostProgramWorkRunsAtOnceAndNothingIsStacked) {
  QWidget form;
  QStringList order;
  RunSynchronized(
      &form, [&] { order << (QThread::currentThread() == form.thread() ? "work here" : "work elsewhere"); },
      [&] { order << "finish"; });
  // Both steps are done when the call returns, in this order and in the form's own thread.
  EXPECT_EQ(order, (QStringList{"work here", "finish"}));
  EXPECT_EQ(RunningSyncThreads(), 0);
  // An arbitrary handle serves as a marker: pushing and popping a parent must both leave it alone.
  qn::SetHandleDll(0x6161);
  PushParentWindow(&form);
  EXPECT_EQ(qn::HandleDll(), 0x6161u);
  PopParentWindow(&form);
  EXPECT_EQ(qn::HandleDll(), 0x6161u);
  // The handle is shared by the whole process, so it is cleared for later tests.
  qn::SetHandleDll(0);
}
