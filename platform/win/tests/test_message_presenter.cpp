#include "platform/win/message_presenter.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

using namespace win;

TEST(MessagePresenter, ScriptedAnswersAndRecordsWhatWasShown) {
  ScriptedMessagePresenter script;
  script.queueAnswer(IDNO);
  EXPECT_EQ(MessageBox(0, "Sovrascrivere?", "Norvane", MB_YESNO | MB_ICONQUESTION), IDNO);
  // Queue empty: the default button answers.
  EXPECT_EQ(MessageBox(0, "Ritentare?", "Norvane", MB_RETRYCANCEL | MB_ICONWARNING | MB_DEFBUTTON2), IDCANCEL);

  ASSERT_EQ(script.shown().size(), 2u);
  EXPECT_EQ(script.shown()[0].text, "Sovrascrivere?");
  EXPECT_EQ(script.shown()[0].caption, "Norvane");
  EXPECT_EQ(script.shown()[0].buttons(), MB_YESNO);
  EXPECT_EQ(script.shown()[0].icon(), MB_ICONQUESTION);
  EXPECT_EQ(script.shown()[1].icon(), MB_ICONWARNING);
}

TEST(MessagePresenter, DefaultAnswerFollowsButtonsAndDefaultFlag) {
  const struct { unsigned flags; int expected; } cases[] = {
      {MB_OK, IDOK},
      {MB_OKCANCEL, IDOK},
      {MB_OKCANCEL | MB_DEFBUTTON2, IDCANCEL},
      {MB_YESNO, IDYES},
      {MB_YESNO | MB_DEFBUTTON2, IDNO},
      {MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL},
      {MB_ABORTRETRYIGNORE | MB_DEFBUTTON2, IDRETRY},
      {MB_YESNO | MB_DEFBUTTON3, IDYES},  // past the last button: the first
  };
  for (const auto& c : cases)
    EXPECT_EQ((MessageBoxRequest{0, "t", "c", c.flags}.defaultResult()), c.expected) << c.flags;
}

TEST(MessagePresenter, OffscreenIsNoDisplayAndNeverBlocks) {
  ASSERT_EQ(QGuiApplication::platformName(), "offscreen");
  // The built-in presenter: no modal loop, the default answer at once.
  EXPECT_EQ(MessageBox(0, "Percorso non valido.", "Norvane", MB_YESNO | MB_DEFBUTTON2), IDNO);
  EXPECT_EQ(MessageBox(0, "x", "Norvane", MB_OK | MB_ICONERROR), IDOK);
}

TEST(MessagePresenter, NestedScriptsRestoreThePreviousPresenter) {
  ScriptedMessagePresenter outer;
  {
    ScriptedMessagePresenter inner;
    MessageBox(0, "inner", "c", MB_OK);
    EXPECT_EQ(inner.shown().size(), 1u);
  }
  MessageBox(0, "outer", "c", MB_OK);
  ASSERT_EQ(outer.shown().size(), 1u);
  EXPECT_EQ(outer.shown()[0].text, "outer");
}

TEST(MessagePresenter, QtBoxShowsTheRequestAndMapsTheButtonPressed) {
  struct Seen {
    QString title, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList buttons;
    bool defaultIsNo = false;
  } seen;
  // Answers the box once it is up: records it and presses "No".
  QTimer::singleShot(0, [&seen] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    seen.title = box->windowTitle();
    seen.text = box->text();
    seen.icon = box->icon();
    for (QAbstractButton* button : box->buttons()) seen.buttons << button->text();
    seen.buttons.sort();
    seen.defaultIsNo = box->defaultButton() == box->button(QMessageBox::No);
    box->button(QMessageBox::No)->click();
  });
  QtMessagePresenter qt;
  const int answer = qt.present({0, "Connessione al server database fallita.\r\nRitentare la connessione?",
                                 "Norvane", MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2});
  EXPECT_EQ(answer, IDNO);
  EXPECT_EQ(seen.title, "Norvane");
  EXPECT_EQ(seen.text, "Connessione al server database fallita.\nRitentare la connessione?");
  EXPECT_EQ(seen.icon, QMessageBox::Question);
  EXPECT_EQ(seen.buttons.size(), 2);
  EXPECT_TRUE(seen.defaultIsNo);

  // Closed without a button: Cancel where there is one.
  QTimer::singleShot(0, [] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) box->reject();
  });
  EXPECT_EQ(qt.present({0, "x", "c", MB_RETRYCANCEL | MB_ICONWARNING}), IDCANCEL);
}
