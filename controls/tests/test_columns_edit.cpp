// The column chooser on its own window, offscreen: choosing, sorting and mapping columns of
// a list of objects read and written by property name, dragging between the grids with the
// mouse, order numbers, sizes typed into the inline editor, read-only use and bad lists.
#include "common/qn_error.h"
#include "common/text/format_settings.h"
#include "common/text/string_list.h"
#include "controls/columns_edit_frame.h"
#include "controls/find_edit.h"
#include "controls_test_helpers.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

using namespace qn;

namespace coltest {

// The test reaches these members by property name, which the Q_PROPERTY entries make possible.
// MEMBER lets the meta-object read and write a field directly, so the tests can set a field in C++
// and check it again after Save.
class TCol : public QObject {
  Q_OBJECT
  Q_PROPERTY(QString Text MEMBER Text)
  Q_PROPERTY(int Idx MEMBER Idx)
  Q_PROPERTY(bool Shown MEMBER Shown)
  Q_PROPERTY(double Width MEMBER Width)
  Q_PROPERTY(int WidthAbs MEMBER WidthAbs)
  Q_PROPERTY(int Sort MEMBER Sort)
  Q_PROPERTY(bool Locked MEMBER Locked)
  Q_PROPERTY(QString Custom MEMBER Custom)
 public:
  QString Text;
  // Its meaning depends on the role of the list. In a source list it is a position counted from 1,
  // with 0 for not chosen; in a map list it is a source index counted from 0, with -1 written for
  // unmapped.
  int Idx = 0;
  bool Shown = false;
  // The sign carries the unit: -25 stands for 25 %, 12.5 for 12.5 mm, and 0 shows as "Auto".
  double Width = 0;
  int WidthAbs = 0;
  int Sort = 0;
  bool Locked = false;
  QString Custom;
};

// Stands in for a list known by its Count property and its invokable Items method. It owns its
// columns, so pointers handed out by Items and Add are valid as long as the list lives.
class TColList : public QObject {
  Q_OBJECT
  Q_PROPERTY(int Count READ Count)
 public:
  int Count() const { return int(cols.size()); }
  // The index is not checked, so it must lie between 0 and Count - 1.
  Q_INVOKABLE QObject* Items(int i) const { return cols[size_t(i)].get(); }
  // The returned pointer survives later calls: when the vector grows it moves the unique_ptrs, not
  // the columns they hold. Tests rely on this to keep a column or chain an assignment to it.
  TCol* Add(const QString& text, int idx = 0) {
    cols.push_back(std::make_unique<TCol>());
    cols.back()->Text = text;
    cols.back()->Idx = idx;
    return cols.back().get();
  }
  std::vector<std::unique_ptr<TCol>> cols;
};

// A list whose items are no objects.
class TNumbers : public QObject {
  Q_OBJECT
  Q_PROPERTY(int Count READ Count)
 public:
  // Must be above zero, so that there is an item whose type can be found wrong.
  int Count() const { return 2; }
  Q_INVOKABLE int Items(int i) const { return i; }
};

}  // namespace coltest

using namespace coltest;

namespace {

struct Fixture {
  Fixture() {
    frame.resize(501, 466);
    // Showing the frame matters for the checks on child widgets, since QWidget::isVisible is false
    // while a parent window is hidden.
    frame.show();
    frame.SourceList = &source;
  }
  QStringList Left() const {
    QStringList t;
    for (int r = 0; r < frame.StringGridFrom()->rowCount(); ++r) t << frame.StringGridFrom()->item(r, 0)->text();
    return t;
  }
  // A cell without an item reads as an empty string, so expected lists can write "" for both an
  // unset and a blank cell. Column 1 holds the mapped source, the order number or the size,
  // depending on how the frame is set up.
  QStringList Right(int column = 0) const {
    QStringList t;
    for (int r = 0; r < frame.StringGridTo()->rowCount(); ++r) {
      const QTableWidgetItem* cell = frame.StringGridTo()->item(r, column);
      t << (cell ? cell->text() : QString());
    }
    return t;
  }
  // Returns a screen position, because a drag starts in one grid and may end in another with its
  // own coordinates.
  QPoint CellCentre(QTableWidget* grid, int row, int col = 0) const {
    return grid->viewport()->mapToGlobal(grid->visualRect(grid->model()->index(row, col)).center());
  }
  // A mouse drag from a cell of one grid to a screen point, in steps as a hand moves.
  void Drag(QTableWidget* from, int row, QPoint to) {
    QWidget* vp = from->viewport();
    const QPoint start = CellCentre(from, row);
    Mouse(vp, QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
    // The multiplication comes before the division, so step 4 lands exactly on the target. For a
    // distance of 40 pixels the steps are at 10, 20, 30 and 40. All events go to the starting
    // viewport, even beyond its edge, as they do when Qt grabs the mouse for a pressed button.
    for (int i = 1; i <= 4; ++i)
      Mouse(vp, QEvent::MouseMove, start + (to - start) * i / 4, Qt::NoButton, Qt::LeftButton);
    Mouse(vp, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
  }
  static void Mouse(QWidget* w, QEvent::Type type, QPoint global, Qt::MouseButton button, Qt::MouseButtons held) {
    // The receiver needs local coordinates and the drop needs global ones, so both are filled in.
    // For a move, button is none and held carries the left button; for a release it is the other
    // way round.
    QMouseEvent event(type, w->mapFromGlobal(global).toPointF(), QPointF(global), button, held, Qt::NoModifier);
    QApplication::sendEvent(w, &event);
  }
  // Declared before the frame so that it is destroyed after it, as the frame holds a pointer to
  // this list.
  TColList source;
  TFrameColumnsEdit frame;
};

}  // namespace

TEST(ColumnsEdit, PlainChoiceWritesBooleansOrSourcePositions) {
  for (const char* field : {"Shown", "Idx"}) {
    Fixture f;
    f.source.Add("Sigla");
    f.source.Add("Descrizione")->Shown = true;
    f.source.Add("Quantità");
    // Descrizione is marked in both fields, so either field name gives the same starting grids.
    f.source.cols[1]->Idx = 1;
    f.frame.FieldIndex = field;
    f.frame.Init(false);
    EXPECT_EQ(f.Left(), (QStringList{"Sigla", "Quantità"})) << field;
    EXPECT_EQ(f.Right(), QStringList{"Descrizione"});
    EXPECT_FALSE(f.frame.Action("ActionUp")->isVisible());
    f.frame.StringGridFrom()->setCurrentCell(1, 0);  // Quantità
    f.frame.Action("ActionAdd")->trigger();
    EXPECT_EQ(f.Right(), (QStringList{"Descrizione", "Quantità"}));  // source order
    EXPECT_TRUE(f.frame.Save());
    // A boolean field takes true or false; a number field takes the source position counted from
    // 1. Descrizione at index 1 thus goes from 1 to 2, Quantità at index 2 gets 3, and the
    // unchosen Sigla stays 0.
    if (QLatin1String(field) == QLatin1String("Shown")) {
      EXPECT_FALSE(f.source.cols[0]->Shown);
      EXPECT_TRUE(f.source.cols[1]->Shown);
      EXPECT_TRUE(f.source.cols[2]->Shown);
    } else {
      EXPECT_EQ(f.source.cols[0]->Idx, 0);
      EXPECT_EQ(f.source.cols[1]->Idx, 2);
      EXPECT_EQ(f.source.cols[2]->Idx, 3);
    }
  }
}

TEST(ColumnsEdit, SortableOrderAndDropsOnARow) {
  Fixture f;
  f.source.Add("C", 3);
  f.source.Add("A", 1);
  f.source.Add("B", 2);
  f.source.Add("Fisso", 0)->Locked = true;
  f.source.Add("Nuovo");
  f.source.Add("Altro");
  f.frame.FieldFixed = "Locked";
  f.frame.SetSortable(true);
  f.frame.Init(false);
  // The chosen columns are sorted by Idx, 1 to 3. Fisso has Idx 0 but is locked, so it still
  // starts on the right, after the numbered ones.
  EXPECT_EQ(f.Right(), (QStringList{"A", "B", "C", "Fisso"}));
  EXPECT_TRUE(f.frame.Action("ActionUp")->isVisible());

  // Added without a target: at the end.
  f.frame.StringGridFrom()->setCurrentCell(1, 0);  // Altro
  f.frame.Action("ActionAdd")->trigger();
  EXPECT_EQ(f.Right(), (QStringList{"A", "B", "C", "Fisso", "Altro"}));

  // A move shorter than 8 pixels is no drag; a longer one shows the text under the pointer.
  QTableWidget* from = f.frame.StringGridFrom();
  const QPoint start = f.CellCentre(from, 0);
  Fixture::Mouse(from->viewport(), QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
  // A step of (5,5) is about 7.1 pixels in a straight line but 10 in Manhattan length, so this
  // also pins down that the threshold of 8 is not measured the Manhattan way.
  Fixture::Mouse(from->viewport(), QEvent::MouseMove, start + QPoint(5, 5), Qt::NoButton, Qt::LeftButton);
  // Searches afresh at each call, because the preview is a separate top-level window that exists
  // only in some phases of the drag. Gives null when there is none.
  const auto findPreview = [] {
    QWidget* preview = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->objectName() == "DragPreview") preview = w;
    return preview;
  };
  EXPECT_EQ(findPreview(), nullptr);
  Fixture::Mouse(from->viewport(), QEvent::MouseMove, start + QPoint(12, 0), Qt::NoButton, Qt::LeftButton);
  QWidget* preview = findPreview();
  // Must stop the test on failure, since the next line dereferences the pointer.
  ASSERT_NE(preview, nullptr);
  EXPECT_EQ(static_cast<QLabel*>(preview)->text(), "Nuovo");
  // Let go over the left grid, the drag changes nothing: Nuovo is still in row 0 there for the
  // next drag.
  Fixture::Mouse(from->viewport(), QEvent::MouseButtonRelease, start + QPoint(12, 0), Qt::LeftButton, Qt::NoButton);

  // Dropped on the second row, "Nuovo" goes there and the rows below move down.
  f.Drag(from, 0, f.CellCentre(f.frame.StringGridTo(), 1));
  EXPECT_EQ(f.Right(), (QStringList{"A", "Nuovo", "B", "C", "Fisso", "Altro"}));
  // Moved up within the grid, and the fixed one cannot be removed.
  f.frame.StringGridTo()->setCurrentCell(2, 0);
  f.frame.Action("ActionTop")->trigger();
  EXPECT_EQ(f.Right(), (QStringList{"B", "A", "Nuovo", "C", "Fisso", "Altro"}));
  f.frame.Action("ActionDelAll")->trigger();
  EXPECT_EQ(f.Right(), QStringList{"Fisso"});
  ctltest::SaveScreenshot(&f.frame, "sortable");
}

// Each target row is a slot that may hold one source. The left grid lists the sources no slot
// holds, so every change of mapping has to be checked on both sides.
TEST(ColumnsEdit, MappingFreesAndExchangesSources) {
  Fixture f;
  for (const char* s : {"Sigla", "Morsetto", "Sezione"}) f.source.Add(s);
  TColList targets;
  targets.Add("Colonna 1", 0);
  // There are three sources, so valid indexes are 0 to 2. The 7 shows as an empty slot and is
  // saved as -1, not kept.
  targets.Add("Colonna 2", 7);  // outside the sources: unmapped
  targets.Add("Colonna 3", 2);
  f.frame.SetMapList(&targets);
  f.frame.Init(false);
  EXPECT_FALSE(f.frame.Action("ActionAddAll")->isVisible());
  EXPECT_FALSE(f.frame.findChild<QWidget*>("SBAddAll")->isVisible());
  EXPECT_EQ(f.Right(1), (QStringList{"Sigla", "", "Sezione"}));
  EXPECT_EQ(f.Left(), QStringList{"Morsetto"});

  // Morsetto dropped on slot 1: Sigla goes back to the left.
  f.Drag(f.frame.StringGridFrom(), 0, f.CellCentre(f.frame.StringGridTo(), 0, 1));
  EXPECT_EQ(f.Right(1), (QStringList{"Morsetto", "", "Sezione"}));
  EXPECT_EQ(f.Left(), QStringList{"Sigla"});
  // Slot 3 moved up twice: the mappings change places, nothing comes back to the left.
  f.frame.StringGridTo()->setCurrentCell(2, 0);
  f.frame.Action("ActionUp")->trigger();
  // Works on the same mapping as the first trigger only because the current row moves along with
  // it: Sezione goes from row 2 to 1, then from 1 to 0, pushing Morsetto down.
  f.frame.Action("ActionUp")->trigger();
  EXPECT_EQ(f.Right(1), (QStringList{"Sezione", "Morsetto", ""}));
  EXPECT_EQ(f.Left(), QStringList{"Sigla"});
  // Dragging a mapped slot onto another slot moves its source there.
  f.Drag(f.frame.StringGridTo(), 1, f.CellCentre(f.frame.StringGridTo(), 2, 1));
  EXPECT_EQ(f.Right(1), (QStringList{"Sezione", "", "Morsetto"}));
  ASSERT_TRUE(f.frame.Save());
  // The saved numbers are source indexes from 0: Sezione is 2 and Morsetto is 1. Here 0 would mean
  // Sigla, not an empty slot.
  EXPECT_EQ(targets.cols[0]->Idx, 2);
  EXPECT_EQ(targets.cols[1]->Idx, -1);
  EXPECT_EQ(targets.cols[2]->Idx, 1);
  ctltest::SaveScreenshot(&f.frame, "mapping");
}

TEST(ColumnsEdit, OrderNumbersUpToMaxOrder) {
  struct Case {
    int maxOrder;
    QStringList shown;
  } cases[] = {{3, {"1", "2", "3", "", ""}}, {0, {"1", "2", "3", "4", "5"}}};
  for (const Case& c : cases) {
    Fixture f;
    // A nonzero Idx puts all five columns on the right from the start, ready to be clicked.
    for (const char* s : {"a", "b", "c", "d", "e"}) f.source.Add(s, 1);
    f.frame.FieldOrder = "Sort";
    f.frame.MaxOrder = c.maxOrder;
    f.frame.Init(false);
    QTableWidget* to = f.frame.StringGridTo();
    // Each click in column 1 gives that row the next number. With a limit of 3 the fourth and
    // fifth clicks leave their cells empty, and with 0 there is no limit.
    for (int r = 0; r < 5; ++r) QTest::mouseClick(to->viewport(), Qt::LeftButton, {}, to->visualRect(to->model()->index(r, 1)).center());
    EXPECT_EQ(f.Right(1), c.shown) << c.maxOrder;
    f.frame.Save();
    EXPECT_EQ(f.source.cols[4]->Sort, c.maxOrder == 3 ? 0 : 5);
  }
}

TEST(ColumnsEdit, SizesTypedIntoTheInlineEditor) {
  // The separator is shared state, so the old value is kept and put back after the typed sizes.
  const QChar savedSeparator = FormatSettings().DecimalSeparator;
  FormatSettings().DecimalSeparator = QLatin1Char(',');
  struct Case {
    bool absolute;
    const char* typed;
    double stored;
    const char* shown;
  } cases[] = {{false, "25 %", -25, "25 %"}, {false, "12,5", 12.5, "12,5 mm"}, {false, "", 0, "Auto"},
               {true, "-5", 5, "5"},         {true, "12,5", 125, "125"},       {true, "0", 0, ""}};
  for (const Case& c : cases) {
    Fixture f;
    // The starting width of 40 differs from all expected results, so a Save that wrote nothing
    // would be noticed.
    f.source.Add("Sigla", 1)->Width = 40;
    f.frame.FieldSize = c.absolute ? "WidthAbs" : "Width";
    f.frame.FieldSizeAbs = c.absolute;
    f.frame.FieldCustomTitle = "Custom";
    f.frame.Init(false);
    QTableWidget* to = f.frame.StringGridTo();
    QTest::mouseDClick(to->viewport(), Qt::LeftButton, {}, to->visualRect(to->model()->index(0, 1)).center());
    ASSERT_TRUE(f.frame.EditCell()->isVisible()) << c.typed;
    f.frame.EditCell()->selectAll();
    QTest::keyClicks(f.frame.EditCell(), c.typed);
    // Typing an empty string sends no keys and would leave the selected old text in place.
    if (QString(c.typed).isEmpty()) f.frame.EditCell()->clear();
    // Read while the editor is still open: the grid cell follows the typing.
    EXPECT_EQ(f.Right(1)[0], c.shown) << c.typed;
    // Esc closes the editor but does not undo the typed size, which Save then writes.
    QTest::keyClick(f.frame.EditCell(), Qt::Key_Escape);
    EXPECT_FALSE(f.frame.EditCell()->isVisible());
    f.frame.Save();
    if (c.absolute) {
      EXPECT_EQ(f.source.cols[0]->WidthAbs, int(c.stored)) << c.typed;
    } else {
      EXPECT_DOUBLE_EQ(f.source.cols[0]->Width, c.stored) << c.typed;
    }
  }
  // A whole-number field (not a property) takes the whole part of a size with a fraction.
  {
    Fixture f;
    // Setting an undeclared name creates a dynamic property that holds an int. Save has to keep
    // that type, so 12,7 is cut to 12 rather than turning the property into a double.
    f.source.Add("Sigla", 1)->setProperty("Breite", 40);
    f.frame.FieldSize = "Breite";
    f.frame.Init(false);
    QTableWidget* to = f.frame.StringGridTo();
    QTest::mouseDClick(to->viewport(), Qt::LeftButton, {}, to->visualRect(to->model()->index(0, 1)).center());
    f.frame.EditCell()->selectAll();
    QTest::keyClicks(f.frame.EditCell(), "12,7");
    f.frame.HideEditor();
    f.frame.Save();
    const QVariant written = f.source.cols[0]->property("Breite");
    EXPECT_EQ(written.typeId(), QMetaType::Int);
    EXPECT_EQ(written.toInt(), 12);
  }
  FormatSettings().DecimalSeparator = savedSeparator;

  // A cleared custom title shows empty while editing and the title again afterwards.
  Fixture f;
  f.source.Add("Sigla", 1)->Custom = "Mia";
  f.frame.FieldCustomTitle = "Custom";
  f.frame.Init(false);
  EXPECT_EQ(f.Right(), QStringList{"Mia"});
  f.frame.OpenEditor(0, 0);
  f.frame.EditCell()->clear();
  EXPECT_EQ(f.Right(), QStringList{""});
  f.frame.HideEditor();
  EXPECT_EQ(f.Right(), QStringList{"Sigla"});
  f.frame.Save();
  // The fallback title is written back as well, not an empty string.
  EXPECT_EQ(f.source.cols[0]->Custom, "Sigla");
}

TEST(ColumnsEdit, SearchReadOnlyAndBadLists) {
  Fixture f;
  for (const char* s : {"Sigla", "Sezione", "Morsetto"}) f.source.Add(s);
  f.frame.Init(false);
  f.frame.FindEdit()->setText("se");
  QApplication::processEvents();
  // The search ignores case and matches inside the word, so "se" finds Morsetto as well as
  // Sezione.
  EXPECT_EQ(f.Left(), (QStringList{"Sezione", "Morsetto"}));
  f.frame.Action("ActionAddAll")->trigger();
  EXPECT_EQ(f.Right(), (QStringList{"Sezione", "Morsetto"}));
  // Add all takes just the rows that pass the filter. Sigla was not moved, but the filter is still
  // on and hides it, so the left grid looks empty.
  EXPECT_EQ(f.Left(), QStringList{});

  // Letters typed in the left grid go to the search box; Esc there clears it.
  f.frame.Action("ActionDelAll")->trigger();
  f.frame.FindEdit()->clear();
  QTest::keyClick(f.frame.StringGridFrom(), Qt::Key_M);
  // Lets queued events run, so the grid is read after the filter has been applied.
  QApplication::processEvents();
  EXPECT_EQ(f.frame.FindEdit()->text(), "m");
  EXPECT_EQ(f.Left(), QStringList{"Morsetto"});
  QTest::keyClick(f.frame.StringGridFrom(), Qt::Key_Escape);
  QApplication::processEvents();
  EXPECT_EQ(f.frame.FindEdit()->text(), "");
  EXPECT_EQ(f.Left().size(), 3);

  // Init can be called again on the same frame; this time it switches to read-only.
  f.frame.Init(true);
  EXPECT_FALSE(f.frame.StringGridFrom()->isEnabled());
  EXPECT_FALSE(f.frame.StringGridTo()->isEnabled());
  EXPECT_FALSE(f.frame.FindEdit()->isEnabled());
  EXPECT_FALSE(f.frame.Action("ActionAdd")->isEnabled());

  TNumbers numbers;
  f.frame.SourceList = &numbers;
  try {
    f.frame.Init(false);
    // Reached only if Init accepted the list; it fails the test and leaves it.
    FAIL();
  } catch (const EQnError& e) {
    EXPECT_EQ(e.message(), "Type error");
  }
  // Names that are no properties read empty and are not written.
  Fixture g;
  g.source.Add("Sigla", 1);
  g.frame.FieldTitle = "Nessuno";
  g.frame.Init(false);
  EXPECT_EQ(g.Right(), QStringList{""});
  g.frame.FieldIndex = "Nessuno";
  // A marker value: Save now has an index name that does not exist, so the 5 must survive.
  g.source.cols[0]->Idx = 5;
  g.frame.Save();
  EXPECT_EQ(g.source.cols[0]->Idx, 5);
  // QObject::setProperty would silently create a dynamic property for an unknown name, so checking
  // Idx alone would not show such a write.
  EXPECT_TRUE(g.source.cols[0]->dynamicPropertyNames().isEmpty());
}

TEST(ColumnsEdit, StringListsOfObjectsAndTheGridTitles) {
  Fixture f;
  // Keeps the columns alive for both string lists, which are declared later and so destroyed
  // first.
  TColList owner;
  TStringList sources, mapped;
  for (const char* s : {"Sigla", "Morsetto"}) sources.AddObject(s, static_cast<void*>(owner.Add(s)));
  TCol* slot = owner.Add("Colonna 1", 1);
  mapped.AddObject("Colonna 1", static_cast<void*>(slot));
  // The fixture has already set a source list; it is cleared so that the columns come from the
  // string list.
  f.frame.SourceList = nullptr;
  f.frame.SourceStrings = &sources;
  f.frame.SetMapStrings(&mapped);
  f.frame.SetLeftTitle("Disponibili");
  f.frame.SetRightTitle("Scelte");
  EXPECT_EQ(f.frame.Prompt, "Disponibili");
  EXPECT_EQ(f.frame.RightTitle(), "Scelte");
  f.frame.Init(false);
  EXPECT_FALSE(f.frame.Action("ActionAddAll")->isVisible()) << "a map list";
  // The slot's Idx of 1 counts within the source strings, where Morsetto is second.
  EXPECT_EQ(f.Right(1), QStringList{"Morsetto"});
  EXPECT_EQ(f.Left(), QStringList{"Sigla"});
  EXPECT_EQ(f.frame.StringGridFrom()->horizontalHeaderItem(0)->text(), "Disponibili");
  EXPECT_EQ(f.frame.StringGridTo()->horizontalHeaderItem(0)->text(), "Scelte");
  f.Drag(f.frame.StringGridFrom(), 0, f.CellCentre(f.frame.StringGridTo(), 0, 1));
  f.frame.Save();
  EXPECT_EQ(slot->Idx, 0) << "Sigla, the first source";
}

#include "test_columns_edit.moc"
