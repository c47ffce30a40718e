// Drag detection on hooked controls and reordering a list by dragging, with mouse events as
// the controls get them.
#include "controls/capture_proc.h"
#include "controls/extended_grid.h"
#include "controls/list_drag_manager.h"
#include "controls_test_helpers.h"

#include <QApplication>
#include <QHeaderView>
#include <QListView>
#include <QListWidget>
#include <QStringListModel>
#include <QTableWidget>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <memory>

using ctltest::MoveHeld;
using ctltest::Press;
using ctltest::Release;
using qn::TCaptureProc;

namespace {

struct TEvent {
  int kind;
  QWidget* under;
  int x, y;
};

// A hooked control with every reported event kept.
struct THooked {
  explicit THooked(QWidget* control)
      : capture(control, [this](TCaptureProc*, int kind, QWidget* w, int x, int y) { events.push_back({kind, w, x, y}); }) {}
  TCaptureProc capture;
  std::vector<TEvent> events;
};

QWidget* Viewport(QWidget* control) {
  auto* area = qobject_cast<QAbstractScrollArea*>(control);
  return area ? area->viewport() : control;
}

QListWidget* FiveRowList(QWidget* parent) {
  auto* list = new QListWidget(parent);
  list->setSelectionMode(QAbstractItemView::ExtendedSelection);
  for (const char* text : {"A", "B", "C", "D", "E"}) list->addItem(text);
  return list;
}

QStringList Rows(const QListWidget* list) {
  QStringList rows;
  for (int i = 0; i < list->count(); ++i) rows << list->item(i)->text();
  return rows;
}

QPoint RowPoint(QListWidget* list, int row, int dy = 0) {
  const QRect rect = list->visualItemRect(list->item(row));
  return QPoint(rect.left() + 20, rect.center().y() + dy);
}

}  // namespace

TEST(CaptureProc, SevenPixelsStartNoDragEightDo) {
  QWidget form;
  auto* list = FiveRowList(&form);
  list->setGeometry(0, 0, 200, 200);
  form.show();
  list->item(0)->setSelected(true);
  THooked hooked(list);
  QWidget* vp = Viewport(list);
  const QPoint start = RowPoint(list, 0);
  EXPECT_EQ(hooked.capture.ControlName(), list->objectName());
  EXPECT_EQ(hooked.capture.Control(), list);

  for (const QPoint moved : {start + QPoint(7, 0), start + QPoint(0, 7), start + QPoint(-7, -7)}) {
    Press(vp, start);
    EXPECT_EQ(hooked.capture.DragState(), TCaptureProc::kPressed);
    MoveHeld(vp, moved);
    EXPECT_EQ(hooked.capture.DragState(), TCaptureProc::kPressed);
    Release(vp, moved);
    EXPECT_EQ(hooked.capture.DragState(), TCaptureProc::kIdle);
  }
  EXPECT_TRUE(hooked.events.empty());

  Press(vp, start);
  MoveHeld(vp, start + QPoint(8, 0));
  EXPECT_EQ(hooked.capture.DragState(), TCaptureProc::kDragging);
  ASSERT_EQ(hooked.events.size(), 1u);
  EXPECT_EQ(hooked.events[0].kind, 0);
  EXPECT_EQ(hooked.events[0].x, start.x() + 8);
  EXPECT_EQ(hooked.events[0].under, vp);
  Release(vp, start + QPoint(8, 0));
  ASSERT_EQ(hooked.events.size(), 2u);
  EXPECT_EQ(hooked.events[1].kind, 1);
  EXPECT_EQ(hooked.capture.DragState(), TCaptureProc::kIdle);
}

TEST(CaptureProc, PressesOutsideAnyDraggablePlaceGiveNoEvents) {
  QWidget form;
  form.resize(600, 300);
  auto* grid = new QTableWidget(3, 2, &form);
  grid->setGeometry(0, 0, 200, 200);
  auto* tree = new QTreeWidget(&form);
  tree->setGeometry(200, 0, 200, 200);
  tree->addTopLevelItem(new QTreeWidgetItem(QStringList{"uno"}));
  auto* listBox = FiveRowList(&form);
  listBox->setGeometry(400, 0, 200, 200);
  form.show();

  THooked onGrid(grid), onTree(tree), onList(listBox);
  // The grid's title row.
  QHeaderView* header = grid->horizontalHeader();
  Press(header, QPoint(20, 5));
  MoveHeld(header, QPoint(60, 5));
  Release(header, QPoint(60, 5));
  // Empty tree space below its only item.
  Press(Viewport(tree), QPoint(20, 150));
  MoveHeld(Viewport(tree), QPoint(20, 120));
  Release(Viewport(tree), QPoint(20, 120));
  // A list box without a selection, pressed below its rows.
  Press(Viewport(listBox), QPoint(20, 180));
  MoveHeld(Viewport(listBox), QPoint(20, 150));
  Release(Viewport(listBox), QPoint(20, 150));
  EXPECT_TRUE(onGrid.events.empty());
  EXPECT_TRUE(onTree.events.empty());
  EXPECT_TRUE(onList.events.empty());
}

TEST(CaptureProc, ASimpleDragReportsOnceAtTheThresholdAndNothingOnRelease) {
  QWidget form;
  auto* list = FiveRowList(&form);
  list->setGeometry(0, 0, 200, 200);
  form.show();
  list->item(1)->setSelected(true);
  TCaptureProc capture(list, nullptr);
  int simple = 0;
  capture.OnSimpleDragDrop = [&simple](TCaptureProc*) { ++simple; };
  QWidget* vp = Viewport(list);
  const QPoint start = RowPoint(list, 1);
  Press(vp, start);
  MoveHeld(vp, start + QPoint(10, 0));
  EXPECT_EQ(simple, 1);
  EXPECT_EQ(capture.DragState(), TCaptureProc::kIdle);
  MoveHeld(vp, start + QPoint(30, 0));
  Release(vp, start + QPoint(30, 0));
  EXPECT_EQ(simple, 1);
}

TEST(CaptureProc, TheReleaseOfADragIsSwallowedForItemControls) {
  QWidget form;
  form.resize(1000, 220);
  auto* tree = new QTreeWidget(&form);
  tree->addTopLevelItem(new QTreeWidgetItem(QStringList{"uno"}));
  auto* listView = FiveRowList(&form);
  auto* grid = new QTableWidget(3, 2, &form);
  grid->setItem(0, 0, new QTableWidgetItem("a"));
  auto* topGrid = new qn::TExtGridView(&form);
  topGrid->SetColCount(2);
  topGrid->SetRows(3);
  auto* listBox = new QListView(&form);
  listBox->setModel(new QStringListModel(QStringList{"x", "y"}, listBox));
  QAbstractItemView* views[] = {tree, listView, grid, topGrid, listBox};
  int left = 0;
  for (QAbstractItemView* view : views) view->setGeometry(std::exchange(left, left + 200), 0, 200, 200);
  form.show();
  ctltest::ProcessEvents();

  for (QAbstractItemView* view : views) {
    int clicks = 0;
    QObject::connect(view, &QAbstractItemView::clicked, [&clicks] { ++clicks; });
    const QModelIndex first = view->model()->index(0, 0);
    const QPoint inside = view->visualRect(first).topLeft() + QPoint(4, 4);
    QWidget* vp = view->viewport();
    // Without a drag the control sees its click.
    Press(vp, inside);
    Release(vp, inside);
    ASSERT_EQ(clicks, 1) << view->metaObject()->className();
    THooked hooked(view);
    Press(vp, inside);
    MoveHeld(vp, inside + QPoint(9, 0));
    Release(vp, inside + QPoint(9, 0));
    EXPECT_EQ(hooked.events.size(), 2u) << view->metaObject()->className();
    EXPECT_EQ(clicks, 1) << view->metaObject()->className();
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
  }
}

TEST(CaptureProc, AnotherControlUnhooksThePreviousOne) {
  QListWidget first, second;
  first.setObjectName("primo");
  second.setObjectName("secondo");
  TCaptureProc capture(&first, nullptr);
  EXPECT_EQ(capture.ControlName(), "primo");
  capture.SetControl(&second);
  EXPECT_EQ(capture.ControlName(), "secondo");
  Press(first.viewport(), QPoint(1, 1));
  EXPECT_EQ(capture.DragState(), TCaptureProc::kIdle);
  capture.SetControl(nullptr);
  EXPECT_EQ(capture.ControlName(), "");
}

class ListDrag : public ::testing::Test {
 protected:
  void SetUp() override {
    form.resize(220, 220);
    list = FiveRowList(&form);
    list->setGeometry(0, 0, 200, 200);
    manager = new qn::TListViewDragManager(list);
    manager->OnChangeOrder = [this] { ++changes; };
    form.show();
    ctltest::ProcessEvents();
  }
  void Select(std::initializer_list<int> rows) {
    list->clearSelection();
    for (int row : rows) list->item(row)->setSelected(true);
  }
  // Presses on row `from`, drags to the point and drops there.
  void Drag(int from, QPoint to) {
    QWidget* vp = list->viewport();
    Press(vp, RowPoint(list, from));
    MoveHeld(vp, RowPoint(list, from) + QPoint(0, 9));
    MoveHeld(vp, to);
    Release(vp, to);
  }
  QWidget form;
  QListWidget* list = nullptr;
  qn::TListViewDragManager* manager = nullptr;
  int changes = 0;
};

TEST_F(ListDrag, SelectedRowsLandBeforeTheRowDroppedOn) {
  Select({3, 4});
  Drag(3, RowPoint(list, 1));
  EXPECT_EQ(Rows(list), (QStringList{"A", "D", "E", "B", "C"}));
  EXPECT_TRUE(list->item(1)->isSelected() && list->item(2)->isSelected());
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(ListDrag, ADropOnASelectedRowChangesNothing) {
  Select({1, 2});
  Drag(1, RowPoint(list, 2));
  EXPECT_EQ(Rows(list), (QStringList{"A", "B", "C", "D", "E"}));
  EXPECT_EQ(changes, 0);
}

TEST_F(ListDrag, BelowTheLastRowMovesTheSelectionToTheEnd) {
  Select({0, 2});
  const QRect last = list->visualItemRect(list->item(4));
  Drag(0, QPoint(20, last.bottom() - 2));
  EXPECT_EQ(Rows(list), (QStringList{"B", "D", "E", "A", "C"}));
  EXPECT_EQ(changes, 1);
}

TEST_F(ListDrag, ACustomSwapMovesNothingButStillNotifies) {
  std::vector<int> targets;
  manager->OnCustomSwapTo = [&targets](int to) { targets.push_back(to); };
  Select({0});
  Drag(0, RowPoint(list, 3));
  EXPECT_EQ(Rows(list), (QStringList{"A", "B", "C", "D", "E"}));
  EXPECT_EQ(targets, (std::vector<int>{3}));
  EXPECT_EQ(changes, 1);
}

TEST_F(ListDrag, DisabledItDoesNothing) {
  manager->SetEnabled(false);
  Select({0});
  Drag(0, RowPoint(list, 3));
  EXPECT_EQ(Rows(list), (QStringList{"A", "B", "C", "D", "E"}));
  EXPECT_EQ(changes, 0);
}

TEST_F(ListDrag, ASlideOutsideEveryWindowEndsWithoutAMove) {
  Select({0});
  QWidget* vp = list->viewport();
  Press(vp, RowPoint(list, 0));
  MoveHeld(vp, RowPoint(list, 2));
  EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::PointingHandCursor);
  const QPoint outside(-3000, -3000);
  ASSERT_EQ(QApplication::widgetAt(vp->mapToGlobal(outside)), nullptr);
  MoveHeld(vp, outside);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  Release(vp, outside);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  EXPECT_EQ(Rows(list), (QStringList{"A", "B", "C", "D", "E"}));
  EXPECT_EQ(changes, 0);
}
