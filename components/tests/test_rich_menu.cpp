// A form's rich menus: a pop-up opened, grabbed and probed; the menu bar left standard.
#include "components/macros/rich_menu.h"

#include "components_test_helpers.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QStyle>
#include <gtest/gtest.h>

using namespace qn::macrolib;

// Builds the menu bar and the pop-up first and only then constructs TQnRichMenu on their form, so
// its constructor alone accounts for the style changes checked next. The pixel probes come after
// the pop-up is shown, since they rely on its geometry.
TEST(RichMenu, PopupDrawnBarStandard) {
  QWidget form;
  auto* bar = new QMenuBar(&form);
  QMenu* file = bar->addMenu(QStringLiteral("&File"));
  file->addAction(QStringLiteral("&Apri"));
  auto* popup = new QMenu(&form);
  QAction* insert = popup->addAction(QStringLiteral("&Inserisci macroblocco"));
  insert->setStatusTip(QStringLiteral("Inserisce il macroblocco nel disegno"));
  popup->addSeparator();
  QAction* off = popup->addAction(QStringLiteral("&Elimina"));
  off->setEnabled(false);
  TQnRichMenu rich(&form);
  EXPECT_NE(popup->style(), QApplication::style());
  EXPECT_EQ(file->style(), popup->style()) << "the bar's menus are drawn";
  EXPECT_EQ(bar->style(), QApplication::style()) << "the bar keeps the standard look";

  popup->popup(QPoint(10, 10));
  // QMenu::popup returns at once, so the event loop has to run before the menu is activated or
  // grabbed.
  parttest::RunEvents(50);
  popup->setActiveAction(insert);
  parttest::RunEvents(20);
  parttest::Screenshot(popup, "popup");
  const QImage image = popup->grab().toImage().convertToFormat(QImage::Format_RGB32);
  const QRect item = popup->actionGeometry(insert);
  // Actions count separators too: 0 is the insert item, 1 the separator, 2 the disabled item.
  const QRect separator = popup->actionGeometry(popup->actions().at(1));
  EXPECT_EQ(separator.height(), 4);
  // In a separator 4 pixels high, bottom() - 1 is row 2 of rows 0 to 3.
  EXPECT_EQ(QColor(image.pixel(separator.center().x(), separator.bottom() - 1)), QColor(176, 176, 176));
  EXPECT_EQ(QColor(image.pixel(item.center().x(), item.top())), QColor(176, 176, 176)) << "the selected box's outline";
  const QRect disabled = popup->actionGeometry(off);
  EXPECT_EQ(QColor(image.pixel(disabled.right() - 4, disabled.center().y())), QColor(250, 250, 250));
  EXPECT_GE(item.height(), 2 * QFontMetrics(popup->font()).height()) << "caption and hint lines";
  popup->hide();
}
