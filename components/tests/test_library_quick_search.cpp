// The library's quick search: the field opened with a letter, one reload after a pause in
// typing, Escape hiding it and reloading unfiltered.
#include "components/macros/library_quick_search.h"

#include "components_test_helpers.h"

#include <QApplication>
#include <QKeyEvent>
#include <gtest/gtest.h>

using namespace qn::macrolib;

TEST(LibraryQuickSearch, LetterPauseAndEscape) {
  QWidget panel;
  panel.resize(300, 40);
  TLibraryQuickSearch search(&panel);
  QStringList reloads;
  search.OnSearch = [&](const QString& text) { reloads << text; };
  panel.show();
  parttest::RunEvents(10);
  EXPECT_FALSE(search.Shown());
  EXPECT_EQ(search.FindEdit()->RightButton()->toolTip(), "Annulla ricerca");

  search.Show("m");
  EXPECT_TRUE(search.Shown());
  EXPECT_EQ(search.FindEdit()->text(), "m");
  EXPECT_TRUE(reloads.isEmpty()) << "nothing before the pause";
  search.FindEdit()->setText("mo");
  search.FindEdit()->setText("mot");
  parttest::RunEvents(600);
  EXPECT_EQ(reloads, QStringList{"mot"}) << "one reload after the last change";

  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(search.FindEdit(), &escape);
  EXPECT_FALSE(search.Shown());
  parttest::RunEvents(600);
  EXPECT_EQ(reloads, (QStringList{"mot", ""})) << "cleared: reloaded unfiltered";

  search.Show("x");
  search.Hide(true);  // a tab change or an update: no reload
  parttest::RunEvents(600);
  EXPECT_EQ(reloads.size(), 2);
}
