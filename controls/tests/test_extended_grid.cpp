// The extended grid: cell buttons and their clicks, column widths as text, inserted rows,
// alternating row colours on screen.
#include "controls/extended_grid.h"

#include "common/forms/image_lists.h"
#include "controls_test_helpers.h"

#include <QApplication>
#include <QHeaderView>
#include <QTest>

#include <cmath>
#include <gtest/gtest.h>

using namespace qn;

namespace {

class ExtendedGrid : public ::testing::Test {
 protected:
  void SetUp() override {
    grid = new TExtGridView;
    grid->resize(400, 200);
    grid->SetColCount(4);
    ext = new TExtendedGrid(grid, grid);
    grid->SetRows(6);
    for (int col = 1; col <= 4; ++col) grid->SetColWidth(col, 30);
    images = new TImageList(grid, 16, 16, 24);
    QImage red(16, 16, QImage::Format_RGB32), blue(16, 16, QImage::Format_RGB32);
    red.fill(Qt::red);
    blue.fill(Qt::blue);
    images->Add(red);
    images->Add(blue);
    ext->SetImageList(images);
  }
  void TearDown() override { delete grid; }
  TExtGridView* grid = nullptr;
  TExtendedGrid* ext = nullptr;
  TImageList* images = nullptr;
};

}  // namespace

TEST_F(ExtendedGrid, ButtonsWidenTheColumnAndClickOnlyOnOneButton) {
  std::vector<std::tuple<int, int, int>> clicks;
  auto record = [&](QObject*, int id, int col, int row) { clicks.emplace_back(id, col, row); };
  ext->DefineButton(7, 0, 1, QStringLiteral("Modifica"), record);
  ext->DefineButton(8, 0, 1, QStringLiteral("Elimina"), record);
  ext->AddButton(2, 3, 7);
  ext->AddButton(2, 3, 7);  // once only
  ext->AddButton(2, 3, 8);
  EXPECT_EQ(ext->ButtonCount(2, 3), 2);
  EXPECT_EQ(grid->ColWidth(2), 38);  // 2 x (16 + 2) + 2
  EXPECT_TRUE(grid->CellReadOnly(2, 3));
  grid->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(grid));

  QWidget* view = grid->viewport();
  const QRect cell = grid->CellRect(2, 3);
  const QPoint first(cell.left() + 1 + 5, cell.center().y());
  const QPoint second(cell.left() + 1 + 17 + 5, cell.center().y());
  // Hot tracking follows the mouse and the hint changes at once.
  ctltest::MoveHeld(view, first);
  EXPECT_EQ(ext->BtnId(), QStringLiteral("7"));
  EXPECT_EQ(grid->toolTip(), QStringLiteral("Modifica"));
  ctltest::MoveHeld(view, second);
  EXPECT_EQ(grid->toolTip(), QStringLiteral("Elimina"));
  // The over image is drawn for the hot button.
  EXPECT_GT(ctltest::CountColor(ctltest::Grab(view), QRect(second.x() - 3, second.y() - 3, 6, 6), QColor(Qt::blue)), 0);

  ctltest::Press(view, first);
  ctltest::Release(view, second);  // another button
  ctltest::Press(view, first);
  ctltest::Release(view, grid->CellRect(3, 3).center());  // outside the cell
  EXPECT_TRUE(clicks.empty());
  ctltest::Press(view, second);
  ctltest::Release(view, second);
  ASSERT_EQ(clicks.size(), 1u);
  EXPECT_EQ(clicks[0], std::make_tuple(8, 2, 3));
  EXPECT_EQ(ext->BtnId(), QString());  // the release resets the hot button
  // A press on a read-only cell selects its whole row.
  EXPECT_TRUE(grid->selectionModel()->isRowSelected(2, QModelIndex()));
}

TEST_F(ExtendedGrid, ColumnSettingsRowsAndData) {
  const int widths[] = {50, 60, 70, 80};
  for (int col = 1; col <= 4; ++col) grid->SetColWidth(col, widths[col - 1]);
  ext->SetColsAutoSize({2}, {4});
  EXPECT_EQ(ext->ColSettings(), QStringLiteral("1=50,3=70"));
  ext->SetColSettings(QStringLiteral("3=90,9=10,1=0,x=5"));
  EXPECT_EQ(grid->ColWidth(3), 90);
  EXPECT_EQ(grid->ColWidth(1), 50);

  // The automatic column takes the rest of the width.
  ext->UpdateColsSize();
  EXPECT_EQ(grid->ColWidth(2), grid->viewport()->width() - 50 - 90 - 80);
  // With the row bar shown the columns still fill the width beside it.
  grid->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(grid));
  grid->verticalHeader()->show();
  QApplication::processEvents();
  ASSERT_GT(grid->verticalHeader()->width(), 0);
  ext->UpdateColsSize();
  EXPECT_EQ(grid->ColWidth(2), grid->viewport()->width() - 50 - 90 - 80);
  grid->verticalHeader()->hide();
  // A resize gives the automatic column the new width at once.
  grid->resize(600, 200);
  QApplication::processEvents();
  EXPECT_EQ(grid->ColWidth(2), grid->viewport()->width() - 50 - 90 - 80);

  QObject marker;
  ext->AddButton(1, 2, 5);
  ext->SetGridData(3, 2, &marker);
  EXPECT_EQ(ext->GetGridData(3, 2), &marker);
  EXPECT_EQ(ext->GetGridData(-1, 2), nullptr);
  ext->InsertRowEx(2);
  EXPECT_EQ(grid->Rows(), 7);
  EXPECT_EQ(ext->ButtonCount(1, 2), 0);
  EXPECT_TRUE(ext->ButtonExists(1, 3, 5));
  EXPECT_EQ(ext->GetGridData(3, 3), &marker);

  for (int bad : {0, 8}) {
    ext->SelectRow(bad, true);
    EXPECT_FALSE(grid->selectionModel()->hasSelection()) << bad;
  }
  ext->SelectRow(4, true);
  EXPECT_TRUE(grid->selectionModel()->isRowSelected(3, QModelIndex()));
  ext->Clear(0);
  EXPECT_EQ(grid->Rows(), 0);
  EXPECT_FALSE(grid->selectionModel()->hasSelection());
}

TEST_F(ExtendedGrid, AlternateRowsOnScreen) {
  grid->GridColor = Qt::white;
  grid->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(grid));
  const QImage shot = ctltest::SaveScreenshot(grid->viewport(), QStringLiteral("extended-grid-rows"));
  for (int row = 1; row <= 6; ++row) {
    const QPoint inside = grid->CellRect(1, row).center();
    EXPECT_EQ(QColor(shot.pixel(inside)), row % 2 == 0 ? QColor(0xE8, 0xE8, 0xE8) : QColor(Qt::white)) << row;
  }
  ext->SetBiColor(false);
  EXPECT_EQ(QColor(ctltest::Grab(grid->viewport()).pixel(grid->CellRect(1, 2).center())), QColor(Qt::white));
}

// A row up to a screen below the top comes to the middle; one further down is not scrolled
// to. While a cell is edited its editor has the edit colour and its row is drawn selected.
TEST_F(ExtendedGrid, SelectedRowsComeToTheMiddleAndTheEditedRowIsHighlighted) {
  grid->SetRows(100);
  grid->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(grid));
  const int visible = int(std::lround(double(grid->viewport()->height()) / grid->verticalHeader()->defaultSectionSize()));
  ASSERT_GT(visible, 2);
  ext->SelectRow(60, true);
  EXPECT_EQ(grid->rowAt(0), 0);
  ext->SelectRow(visible, true);
  EXPECT_EQ(grid->rowAt(0) + 1, visible - visible / 2);
  EXPECT_TRUE(grid->selectionModel()->isRowSelected(visible - 1, QModelIndex()));

  ext->SelectRow(1, true);
  grid->SetCellText(2, 1, QStringLiteral("x"));
  grid->SetCellText(2, 2, QStringLiteral("y"));
  grid->setCurrentIndex(grid->model()->index(0, 1));
  grid->edit(grid->model()->index(0, 1));
  QWidget* editor = grid->indexWidget(grid->model()->index(0, 1));
  if (!editor) editor = grid->viewport()->findChild<QWidget*>();
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->palette().color(QPalette::Base), QColor(144, 208, 255));
  EXPECT_TRUE(grid->EditingRow(1));
  EXPECT_FALSE(grid->EditingRow(2));
  grid->clearSelection();
  const QImage shot = grid->viewport()->grab().toImage();
  const QRect other = grid->CellRect(4, 1), below = grid->CellRect(4, 2);
  EXPECT_EQ(QColor(shot.pixel(other.center())), QColor(51, 153, 255));
  EXPECT_NE(QColor(shot.pixel(below.center())), QColor(51, 153, 255));
}
