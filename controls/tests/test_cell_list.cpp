// The cell list on a form, offscreen: layout and pooling of two cell classes of different
// heights, the current cell, selection, header columns, the control hooks, popups and the
// throttled wheel, scroll bar and keys.
#include "controls/cell_list_popup_cntnr.h"
#include "controls/qn_cell_list.h"

#include "common/forms/image_lists.h"
#include "common/forms/qn_dlg_form.h"
#include "common/qn_error.h"
#include "controls_test_helpers.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <stdexcept>

using namespace qn;

// Cell and popup classes of the tests (named, for the meta-objects).
namespace celltest {

// A cell with an edit box and a combo box, 30 pixels high.
class EditCell : public TCellForm {
  Q_OBJECT
 public:
  explicit EditCell(TQnCellList* owner) : TCellForm(owner) {
    resize(300, 30);
    edit = new QLineEdit(this);
    edit->setGeometry(40, 5, 120, 20);
    combo = new QComboBox(this);
    combo->addItems({QStringLiteral("uno"), QStringLiteral("due"), QStringLiteral("tre")});
    combo->setGeometry(180, 5, 80, 20);
  }
  void DoCommand(int) override {}
  bool ControlWantsKey(QWidget* control, int) override { return comboWantsKeys && control == combo; }

  QLineEdit* edit;
  QComboBox* combo;
  bool comboWantsKeys = false;
  int doubleClicks = 0;
  QList<int> keys;

 protected:
  void mouseDoubleClickEvent(QMouseEvent*) override { ++doubleClicks; }
  void keyPressEvent(QKeyEvent* event) override { keys << event->key(); }
};

// A derived edit cell: a pooled one may serve an index that asks for EditCell.
class WideEditCell : public EditCell {
  Q_OBJECT
 public:
  explicit WideEditCell(TQnCellList* owner) : EditCell(owner) {}
};

// A note, 20 pixels high.
class NoteCell : public TCellForm {
  Q_OBJECT
 public:
  explicit NoteCell(TQnCellList* owner) : TCellForm(owner) {
    resize(300, 20);
    label = new QLabel(QStringLiteral("nota"), this);
    label->setGeometry(40, 2, 100, 16);
  }
  void DoCommand(int) override {}
  QLabel* label;
};

// A cell with a memo, where a Tab would be typed.
class MemoCell : public TCellForm {
  Q_OBJECT
 public:
  explicit MemoCell(TQnCellList* owner) : TCellForm(owner) {
    resize(300, 40);
    memo = new QPlainTextEdit(this);
    memo->setGeometry(40, 2, 150, 36);
    after = new QLineEdit(this);
    after->setGeometry(200, 10, 60, 20);
  }
  void DoCommand(int) override {}
  QPlainTextEdit* memo;
  QLineEdit* after;
};

class TestPopup : public TCLPopup {
  Q_OBJECT
 public:
  TestPopup(QWidget* parent, TCellForm* cell, QWidget* control) : TCLPopup(parent, cell, control) {
    resize(100, 60);
    field = new QLineEdit(this);
    field->setGeometry(5, 5, 80, 20);
  }
  void ApplyPopup() override { ++(*applied); }
  QLineEdit* field;
  int* applied = &ownApplied;
  int ownApplied = 0;
};

class TestConfirm : public TCLConfirmPopup {
  Q_OBJECT
 public:
  TestConfirm(TQnCellList* list, TCellForm* cell) : TCLConfirmPopup(list, cell) { resize(70, 24); }
};

}  // namespace celltest

namespace {

using namespace celltest;

constexpr int kHeaderHeight = 24;
constexpr int kPanelHeight = 300 - kHeaderHeight;

class CellListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    form.resize(400, 300);
    list = new TQnCellList(&form);
    list->setGeometry(0, 0, 400, 300);
    list->SetSelectionColor(kSelection);
    list->OnCellListData = [this](int index, QObject*& data, TCellFormClass& cls) {
      ++dataCalls;
      data = index == nullDataIndex ? nullptr : &payload;
      cls = classOf ? classOf(index) : (index % 3 == 2 ? CellFormClass<NoteCell>() : CellFormClass<EditCell>());
    };
    list->OnCellLoad = [this](TCellForm* cell) { cell->SetIsReadOnly(readOnly.count(cell->CellIndex()) > 0); };
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
  }

  // Loaded cells by index: index -> top in the client panel.
  std::map<int, int> Loaded() const {
    std::map<int, int> cells;
    for (TCellForm* cell : list->FormList())
      if (cell->Loaded()) cells[cell->CellIndex()] = cell->y();
    return cells;
  }
  int LoadedCount() const { return static_cast<int>(Loaded().size()); }
  template <class T = EditCell>
  T* Cell(int index) const {
    return qobject_cast<T*>(list->GetCellForm(index));
  }
  // A point of a cell in the list's coordinates.
  QPoint InList(TCellForm* cell, QPoint p) const { return cell->mapTo(list, p); }
  void Wheel(int delta) {
    QWheelEvent event(QPointF(50, 50), QPointF(list->mapToGlobal(QPoint(50, 50))), QPoint(), QPoint(0, delta),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(list, &event);
  }
  // Lets the navigation timer tick (qWait alone may sleep past a 1 ms timer unprocessed).
  static void Tick() {
    QTest::qWait(5);
    QApplication::processEvents();
  }
  // Makes the edit of a cell the current control as a user does: two clicks.
  void EditIn(EditCell* cell) {
    QTest::mouseClick(cell->edit, Qt::LeftButton);
    QTest::mouseClick(cell->edit, Qt::LeftButton);
    ASSERT_EQ(cell->CurrentControl(), cell->edit);
  }

  const QColor kSelection{200, 0, 0};
  QWidget form;
  TQnCellList* list = nullptr;  // child of the form
  QObject payload;
  std::function<TCellFormClass(int)> classOf;
  std::set<int> readOnly;
  int nullDataIndex = -1;
  int dataCalls = 0;
};

// ---- layout -------------------------------------------------------------------------------

TEST_F(CellListTest, CellsOfTwoClassesAreLaidOutDownTheView) {
  list->SetCount(100);
  // 30, 30, 20 pixels per three indexes: 0..10 reach the bottom edge, 10 is cut.
  const std::map<int, int> cells = Loaded();
  ASSERT_EQ(cells.size(), 11u);
  EXPECT_EQ(cells.at(0), 0);
  EXPECT_EQ(cells.at(2), 60);
  EXPECT_EQ(cells.at(3), 80);
  EXPECT_EQ(cells.at(10), 270);
  EXPECT_EQ(list->StartItem(), 0);
  EXPECT_EQ(list->EndItem(), 10);
  EXPECT_FALSE(list->ScrollBar()->isHidden());
  EXPECT_TRUE(Cell<NoteCell>(2));
  EXPECT_TRUE(Cell(3));
  EXPECT_EQ(Cell(3)->Data(), &payload);
  EXPECT_EQ(Cell(3)->width(), list->ClientPanel()->width());
  // Cells by a point of the list, below the header; the edges belong to no cell.
  EXPECT_EQ(list->CellFormAt(0, kHeaderHeight + 35), list->GetCellForm(1));
  EXPECT_EQ(list->CellFormAt(0, kHeaderHeight + 30), nullptr);
  EXPECT_EQ(list->CellFormAt(0, 5), nullptr);
}

TEST_F(CellListTest, TheVirtualImageListIsMadeOnceFromTheImages) {
  EXPECT_EQ(list->VirtualImageList(), nullptr);
  TImageList images(&form);
  QImage image(16, 16, QImage::Format_RGB32);
  image.fill(Qt::blue);
  images.Add(image);
  list->SetImages(&images);
  TCustomImageList* scaled = list->VirtualImageList();
  ASSERT_NE(scaled, nullptr);
  EXPECT_EQ(scaled->Count(), 1);
  EXPECT_EQ(list->VirtualImageList(), scaled);
}

TEST_F(CellListTest, CountZeroUnloadsEveryCellAndKeepsTheScrollBar) {
  list->SetCount(100);
  ASSERT_FALSE(list->ScrollBar()->isHidden());
  list->SetCount(0);
  EXPECT_EQ(LoadedCount(), 0);
  EXPECT_FALSE(list->ScrollBar()->isHidden());
  list->SetStartItem(0);
  EXPECT_EQ(LoadedCount(), 0);
}

TEST_F(CellListTest, CellsThatAllFitStartAtZeroAndHideTheScrollBar) {
  list->SetCount(100);
  list->SetCount(4);
  EXPECT_EQ(Loaded(), (std::map<int, int>{{0, 0}, {1, 30}, {2, 60}, {3, 80}}));
  EXPECT_TRUE(list->ScrollBar()->isHidden());
  list->SetEndItem(3);  // a bottom-up pass with room left above index 0
  EXPECT_EQ(Loaded().at(0), 0);
  EXPECT_EQ(list->StartY(), 0);
  // An index without class is not shown: the scroll bar stays.
  classOf = [](int index) { return index == 1 ? nullptr : CellFormClass<EditCell>(); };
  list->SetCount(4);
  EXPECT_EQ(Loaded(), (std::map<int, int>{{0, 0}, {2, 30}, {3, 60}}));
  EXPECT_FALSE(list->ScrollBar()->isHidden());
}

TEST_F(CellListTest, LastCellsSitOnTheBottomEdge) {
  list->SetCount(100);
  list->SetStartItem(97);
  const std::map<int, int> cells = Loaded();
  ASSERT_TRUE(cells.count(99));
  EXPECT_EQ(cells.at(99) + 30, kPanelHeight);  // 99 is an edit cell
  EXPECT_LT(list->StartItem(), 97);
  EXPECT_EQ(list->StartItem(), cells.begin()->first);
  EXPECT_EQ(list->EndItem(), 99);
}

TEST_F(CellListTest, BadInputFromTheProviderOrTheCallerIsIgnored) {
  int calls = 0;
  classOf = [&calls](int index) -> TCellFormClass {
    ++calls;
    if (index == 0) return nullptr;
    if (index == 1) return &QLabel::staticMetaObject;  // names no cell class
    return CellFormClass<EditCell>();
  };
  nullDataIndex = 2;
  list->SetCount(5);
  EXPECT_EQ(Loaded(), (std::map<int, int>{{2, 0}, {3, 30}, {4, 60}}));
  EXPECT_EQ(Cell(2)->Data(), nullptr);
  const std::map<int, int> before = Loaded();
  for (int bad : {-1, 5, 1000}) {
    list->SetStartItem(bad);
    list->SetEndItem(bad);
    list->MakeVisible(bad);
  }
  EXPECT_EQ(Loaded(), before);
  list->OnCellListData = nullptr;
  list->SetCount(3);
  EXPECT_EQ(LoadedCount(), 0);
}

TEST_F(CellListTest, PooledCellsServeOnlyTheirOwnClassOrADerivedOne) {
  // 0..49 ask for EditCell, and the first ten get WideEditCell forms; 50.. ask for notes.
  classOf = [](int index) -> TCellFormClass {
    if (index < 10) return CellFormClass<WideEditCell>();
    return index < 50 ? CellFormClass<EditCell>() : CellFormClass<NoteCell>();
  };
  list->SetCount(100);
  const size_t wide = list->FormList().size();
  list->SetStartItem(20);
  for (TCellForm* cell : list->FormList())
    if (cell->Loaded()) {
      EXPECT_TRUE(cell->inherits("celltest::EditCell"));
    }
  EXPECT_EQ(list->FormList().size(), wide);  // the wide forms serve EditCell
  list->SetStartItem(60);
  for (TCellForm* cell : list->FormList())
    if (cell->Loaded()) {
      EXPECT_STREQ(cell->metaObject()->className(), "celltest::NoteCell");
    }
  list->SetStartItem(5);
  for (TCellForm* cell : list->FormList())
    if (cell->Loaded() && cell->CellIndex() < 10) {
      EXPECT_STREQ(cell->metaObject()->className(), "celltest::WideEditCell");
    }
}

TEST_F(CellListTest, AMillionIndexesNeverMakeMoreFormsThanEverInView) {
  // Forms of one class serve only that class: the bound holds class by class.
  std::map<std::string, size_t> mostInView;
  auto count = [this](bool loadedOnly) {
    std::map<std::string, size_t> n;
    for (TCellForm* cell : list->FormList())
      if (!loadedOnly || cell->Loaded()) ++n[cell->metaObject()->className()];
    return n;
  };
  auto check = [&] {
    for (const auto& [name, n] : count(true)) mostInView[name] = std::max(mostInView[name], n);
    for (const auto& [name, n] : count(false)) ASSERT_LE(n, mostInView[name]) << name;
  };
  list->SetCount(1000000);
  check();
  std::mt19937 random(7);
  for (int step = 0; step < 300; ++step) {
    const int index = static_cast<int>(random() % 1000000);
    switch (step % 4) {
      case 0: list->SetStartItem(index); break;
      case 1: list->SetEndItem(index); break;
      case 2: list->SetStartItem(std::max(0, list->StartItem() - 7)); break;
      default: list->MakeVisible(index); break;
    }
    check();
  }
  list->SetEndItem(999999);
  check();
  EXPECT_TRUE(Loaded().count(999999));
  EXPECT_LE(list->FormList().size(), 12u);
}

// ---- current cell -------------------------------------------------------------------------

TEST_F(CellListTest, ACurrentCellScrolledOutComesBackWhenTheChangeIsRefused) {
  list->SetCount(100);
  ASSERT_TRUE(list->Select(3));
  ASSERT_EQ(list->CurrentCell(), Cell(3));
  list->OnCellChanging = [](TCellForm* next, bool& allow) { allow = next != nullptr; };
  list->SetStartItem(50);
  EXPECT_TRUE(Loaded().count(3));
  EXPECT_EQ(list->CurrentCell(), Cell(3));
}

TEST_F(CellListTest, ACurrentCellScrolledOutKeepsItsIndexAndIsCurrentAgainWhenReloaded) {
  list->SetCount(100);
  list->Select(3);
  int asked = 0;
  list->OnCellChanging = [&asked](TCellForm*, bool&) { ++asked; };
  list->SetStartItem(50);
  EXPECT_EQ(list->CurrentCell(), nullptr);
  EXPECT_EQ(list->CurrentIndex(), 3);
  list->SetStartItem(0);
  ASSERT_TRUE(Cell(3));
  EXPECT_EQ(list->CurrentCell(), Cell(3));
  EXPECT_EQ(asked, 2);  // leaving, and coming back
}

TEST_F(CellListTest, AFailingOrResettingChangeHandlerIsAnswered) {
  list->SetCount(100);
  list->Select(1);
  list->OnCellChanging = [](TCellForm*, bool& allow) {
    allow = false;
    throw std::runtime_error("handler");
  };
  EXPECT_NO_THROW(list->Select(4));
  EXPECT_EQ(list->CurrentCell(), Cell(1));
  list->OnCellChanging = [](TCellForm*, bool&) { throw EQnError(QStringLiteral("handler")); };
  list->Select(4);
  EXPECT_EQ(list->CurrentCell(), Cell(4));
  // A handler that resets the list refuses; the reset itself unloaded the current cell.
  list->OnCellChanging = [this](TCellForm*, bool&) { list->Reset(); };
  TCellForm* five = list->GetCellForm(5);
  ASSERT_TRUE(five);
  EXPECT_FALSE(list->ChangeCurrentCell(five, true));
  EXPECT_EQ(list->CurrentCell(), nullptr);
  EXPECT_EQ(list->CurrentIndex(), 4);
}

// ---- selection ----------------------------------------------------------------------------

TEST_F(CellListTest, SelectedIndexesAreKeptInTextOrder) {
  list->SetCount(100);
  for (int i : {2, 10, 33, 2}) list->SetIndexSelected(i, true);
  EXPECT_EQ(list->SelCount(), 3);
  EXPECT_EQ(list->SelIndex(0), 10);
  EXPECT_EQ(list->SelIndex(1), 2);
  EXPECT_EQ(list->SelIndex(2), 33);
  EXPECT_EQ(list->SelIndex(3), -1);
  EXPECT_EQ(list->SelIndex(-1), -1);
}

TEST_F(CellListTest, ClicksSelectAddAndExtend) {
  list->SetCount(100);
  auto click = [this](int index, Qt::KeyboardModifiers m = Qt::NoModifier) {
    TCellForm* cell = list->GetCellForm(index);
    ASSERT_TRUE(cell);
    QTest::mouseClick(cell, Qt::LeftButton, m, QPoint(5, 5));  // outside its controls
  };
  auto selected = [this] {
    std::vector<int> v;
    for (int n = 0; n < list->SelCount(); ++n) v.push_back(list->SelIndex(n));
    std::sort(v.begin(), v.end());
    return v;
  };
  click(3);
  EXPECT_EQ(selected(), std::vector<int>{3});
  EXPECT_EQ(list->CurrentCell(), Cell(3));
  click(7, Qt::ControlModifier);
  EXPECT_EQ(selected(), (std::vector<int>{3, 7}));
  click(5, Qt::ShiftModifier);  // nearest of 3 and 7, the tie to 3 (first as text)
  EXPECT_EQ(selected(), (std::vector<int>{3, 4, 5, 7}));
  click(4);
  EXPECT_EQ(selected(), std::vector<int>{4});
  int changes = 0;
  list->OnCellChanged = [&changes](TCellForm*) { ++changes; };
  click(4);
  EXPECT_EQ(selected(), std::vector<int>{4});
  EXPECT_EQ(changes, 0);
  // A refused change: the click does not select.
  list->OnCellChanging = [](TCellForm*, bool& allow) { allow = false; };
  click(6);
  EXPECT_EQ(selected(), std::vector<int>{4});
}

TEST_F(CellListTest, UnloadedIndexesStaySelectedUntilCleared) {
  list->SetCount(100);
  list->Select(1);
  list->SetIndexSelected(60, true);
  list->SetStartItem(50);
  EXPECT_TRUE(list->IsIndexSelected(1));
  ASSERT_TRUE(Cell(60));
  EXPECT_TRUE(Cell(60)->Selected());
  list->SetStartItem(0);
  EXPECT_TRUE(Cell(1)->Selected());
  list->SetStartItem(50);
  list->ClearSelection();
  EXPECT_EQ(list->SelCount(), 0);
  list->SetStartItem(0);
  EXPECT_FALSE(Cell(1)->Selected());
}

// ---- header -------------------------------------------------------------------------------

TEST_F(CellListTest, ProportionalSectionsShareTheWidthAndFixedOnesKeepTheirs) {
  list->SetCount(4);  // all fit: no scroll bar, the header is 400 wide
  list->AddSection(QStringLiteral("A"), 100);
  list->AddSection(QStringLiteral("B"), 50, true);
  list->AddSection(QStringLiteral("C"), 100);
  list->AddSection(QStringLiteral("D"), 100);
  list->FirstShowWorkaround();
  auto widths = [this] {
    std::vector<int> w;
    for (int i = 0; i < list->SectionCount(); ++i) w.push_back(list->SectionWidth(i));
    return w;
  };
  EXPECT_EQ(widths(), (std::vector<int>{117, 50, 117, 117}));  // 350 in thirds
  list->Header()->resizeSection(2, 150);  // as the user drags it
  EXPECT_EQ(widths(), (std::vector<int>{117, 50, 150, 83}));
  list->Header()->resizeSection(0, 60);  // a fixed section to the right keeps its width
  EXPECT_EQ(widths(), (std::vector<int>{60, 50, 187, 103}));
  list->resize(450, 300);
  std::vector<int> w = widths();
  EXPECT_EQ(w[1], 50);
  EXPECT_NEAR(w[0] + w[2] + w[3], 400, 1);
  EXPECT_NEAR(w[2] / double(w[0]), 187 / 60.0, 0.05);
  // AutoSizeCol: the rest of the cell width.
  TCellForm* cell = list->GetCellForm(0);
  cell->SetAutoSizeCol(3);
  EXPECT_EQ(list->SectionWidth(3), cell->width() - w[0] - w[1] - w[2]);
  EXPECT_THROW(cell->SetAutoSizeCol(4), EArgumentOutOfRange);
}

// ---- hooks --------------------------------------------------------------------------------

TEST_F(CellListTest, AClickOnAControlOfAnUnselectedCellOnlySelectsTheCell) {
  list->SetCount(100);
  EditCell* cell = Cell(3);
  QTest::mouseClick(cell->edit, Qt::LeftButton);
  EXPECT_TRUE(cell->Selected());
  EXPECT_EQ(list->CurrentCell(), cell);
  EXPECT_EQ(cell->CurrentControl(), nullptr);
  EXPECT_FALSE(cell->edit->hasFocus());
  QTest::mouseClick(cell->edit, Qt::LeftButton);
  EXPECT_TRUE(cell->edit->hasFocus());
  EXPECT_EQ(cell->CurrentControl(), cell->edit);
}

TEST_F(CellListTest, TabMovesTheFocusUnlessTheListWantsTabs) {
  classOf = [](int) { return CellFormClass<MemoCell>(); };
  list->SetCount(10);
  auto* cell = Cell<MemoCell>(1);
  cell->memo->setFocus();
  ASSERT_EQ(cell->CurrentControl(), cell->memo);
  QTest::keyClick(cell->memo, Qt::Key_Tab);
  EXPECT_EQ(cell->memo->toPlainText(), QString());
  EXPECT_TRUE(cell->after->hasFocus());
  // From the last control to the next cell by index, also after the forms were shuffled
  // through the pool; Shift+Tab back.
  list->SetStartItem(4);
  list->SetStartItem(0);
  cell = Cell<MemoCell>(1);
  cell->after->setFocus();
  QTest::keyClick(cell->after, Qt::Key_Tab);
  EXPECT_TRUE(Cell<MemoCell>(2)->memo->hasFocus());
  EXPECT_EQ(list->CurrentCell(), Cell<MemoCell>(2));
  QTest::keyClick(Cell<MemoCell>(2)->memo, Qt::Key_Backtab);
  EXPECT_TRUE(cell->after->hasFocus());
  list->SetWantTabs(true);
  cell->memo->setFocus();
  QTest::keyClick(cell->memo, Qt::Key_Tab);
  EXPECT_EQ(cell->memo->toPlainText(), QStringLiteral("\t"));
  EXPECT_TRUE(cell->memo->hasFocus());
}

TEST_F(CellListTest, NavigationKeysInAControlMoveBetweenCellsUnlessTheControlWantsThem) {
  list->SetCount(100);
  EditCell* cell = Cell(4);
  cell->combo->setCurrentIndex(1);
  cell->combo->setFocus();
  ASSERT_EQ(cell->CurrentControl(), cell->combo);
  cell->comboWantsKeys = true;
  QTest::keyClick(cell->combo, Qt::Key_Up);
  EXPECT_EQ(list->CurrentCell(), cell);
  EXPECT_EQ(cell->combo->currentIndex(), 0);
  cell->comboWantsKeys = false;
  cell->combo->setCurrentIndex(1);
  QTest::keyClick(cell->combo, Qt::Key_Up);
  EXPECT_EQ(list->CurrentCell(), Cell(3));
  EXPECT_EQ(cell->combo->currentIndex(), 0);  // the control had the key too
  EXPECT_EQ(Cell(3)->keys, QList<int>());     // and no second move through the list
  // Up from the edit of 3 skips the read-only 2 and 1 in one press.
  readOnly = {1, 2};
  list->SetCount(100);
  Cell(3)->edit->setFocus();
  QTest::keyClick(Cell(3)->edit, Qt::Key_Up);
  EXPECT_EQ(list->CurrentCell(), Cell(0));
}

TEST_F(CellListTest, EnterEscTypingAndPastingInAControl) {
  list->SetCount(100);
  EditCell* cell = Cell(3);
  EditIn(cell);
  std::vector<int> commands;
  list->OnCellCommand = [&commands](TCellForm*, int command, QObject* source) {
    commands.push_back(source ? -command : command);
  };
  int returns = 0;
  QObject::connect(cell->edit, &QLineEdit::returnPressed, [&returns] { ++returns; });
  cell->ShowConfirm<TestConfirm>();
  list->OnConfirmWithReturn = [](TCellForm*, QWidget*, bool& confirm) { confirm = false; };
  QTest::keyClick(cell->edit, Qt::Key_Return);
  EXPECT_TRUE(commands.empty());
  EXPECT_EQ(returns, 0);
  list->OnConfirmWithReturn = nullptr;
  QTest::keyClick(cell->edit, Qt::Key_Return);
  EXPECT_EQ(commands, std::vector<int>{1});
  EXPECT_EQ(returns, 0);
  EXPECT_EQ(cell->CurrentControl(), nullptr);
  EditIn(cell);
  QTest::keyClick(cell->edit, Qt::Key_Escape);
  EXPECT_EQ(commands, (std::vector<int>{1, 2}));
  cell->FreeConfirmPopup();
  // Esc without confirmation closes the container, forced.
  EditIn(cell);
  auto* popup = cell->OpenPopup<TestPopup>(cell->edit, alBottom);
  int applied = 0;
  popup->applied = &applied;
  QTest::keyClick(cell->edit, Qt::Key_Escape);
  EXPECT_EQ(cell->PopupContainer(), nullptr);
  EXPECT_EQ(applied, 0);
  // Ctrl+C does not modify; a character and a paste do.
  cell->edit->setFocus();
  cell->edit->setText(QStringLiteral("abc"));
  cell->edit->selectAll();
  QTest::keyClick(cell->edit, Qt::Key_C, Qt::ControlModifier);
  EXPECT_FALSE(cell->Modified());
  QTest::keyClick(cell->edit, Qt::Key_X);
  EXPECT_TRUE(cell->Modified());
  cell->SetModified(false);
  QTest::keyClick(cell->edit, Qt::Key_V, Qt::ControlModifier);
  EXPECT_TRUE(cell->Modified());
  cell->SetModified(false);
  QTest::keyClick(cell->edit, Qt::Key_Delete);
  EXPECT_TRUE(cell->Modified());
}

TEST_F(CellListTest, HidingTheCurrentControlClearsItAndADoubleClickReachesTheForm) {
  list->SetCount(100);
  EditCell* cell = Cell(3);
  EditIn(cell);
  list->setFocus();  // the edit stays current without the focus
  ASSERT_EQ(cell->CurrentControl(), cell->edit);
  cell->edit->hide();
  EXPECT_EQ(cell->CurrentControl(), nullptr);
  cell->edit->show();
  QTest::mouseDClick(cell->edit, Qt::LeftButton);
  ctltest::ProcessEvents();
  EXPECT_EQ(cell->doubleClicks, 1);
}

TEST_F(CellListTest, ControlsDestroyedWhileHookedDropTheirHooks) {
  list->SetCount(100);
  EditCell* cell = Cell(3);
  const int hooks = cell->WndProcFormList().Count();
  auto* extra = new QLineEdit(cell);
  cell->AddWndProcFormList(extra);
  EXPECT_EQ(cell->WndProcFormList().Count(), hooks + 1);
  delete extra;  // without DeleteWndProcFormList
  EXPECT_EQ(cell->WndProcFormList().Count(), hooks);
  delete cell->combo;
  cell->combo = nullptr;
  EXPECT_EQ(cell->WndProcFormList().Count(), hooks - 1);
  cell->WndProcFormList().RestoreProcs(nullptr);
  cell->DeleteWndProcFormList(cell->edit);
  EXPECT_EQ(cell->WndProcFormList().Count(), hooks - 2);
  // Unhooked: a click reaches the edit of the unselected cell.
  QTest::mouseClick(cell->edit, Qt::LeftButton);
  EXPECT_TRUE(cell->edit->hasFocus());
  // A popup's control destroyed while hooked, then the popup closed.
  EditCell* other = Cell(4);
  EditIn(other);
  auto* popup = other->OpenPopup<TestPopup>(other->edit, alRight);
  delete popup->field;
  other->PopupClose(true);
  EXPECT_EQ(other->PopupContainer(), nullptr);
  // The popup itself destroyed while its container is open, then closed unforced.
  delete other->OpenPopup<TestPopup>(other->edit, alRight);
  EXPECT_EQ(other->PopupForm(), nullptr);
  other->PopupClose(false);
  EXPECT_EQ(other->PopupContainer(), nullptr);
  // And one left open when the list goes.
  other->OpenPopup<TestPopup>(other->edit, alRight);
}

// ---- popups -------------------------------------------------------------------------------

TEST_F(CellListTest, APopupContainerStandsOnTheGivenSideOfItsControl) {
  list->SetCount(100);
  EditCell* cell = Cell(4);  // top 110 in the panel, 134 in the list
  cell->combo->hide();
  cell->edit->move(150, 5);
  EditIn(cell);
  const int sw = list->SelectionWidth();
  const QRect l(150, 134 + 5, 120, 20);
  const int w = 2 * sw + 100 + 1, h = 2 * sw + 60 + 1;
  struct Case {
    TAlign side;
    QPoint topLeft;
  };
  const Case cases[] = {
      {alTop, {l.left() - sw, l.top() - h}},
      {alBottom, {l.left() - sw, l.bottom() + 1}},
      {alLeft, {l.left() - w, l.top() - sw}},
      {alRight, {l.right() + 1, l.top() - sw}},
      {alClient, {l.left(), l.top()}},
  };
  for (const Case& c : cases) {
    auto* popup = cell->OpenPopup<TestPopup>(cell->edit, c.side);
    TCLCustomPopupCntnr* cntnr = cell->PopupContainer();
    ASSERT_TRUE(cntnr);
    EXPECT_EQ(cntnr->parentWidget(), &form);
    EXPECT_EQ(cntnr->geometry(), QRect(c.topLeft, QSize(w, h))) << c.side;
    EXPECT_EQ(popup->geometry(), QRect(sw, sw, 100, 60));
    EXPECT_EQ(cell->PopupForm(), popup);
  }
  // The default container shows the selection colour around the popup.
  auto* cntnr = qobject_cast<TCLPopupCntnr*>(cell->PopupContainer());
  ASSERT_TRUE(cntnr);
  EXPECT_EQ(cntnr->Shape1()->BrushColor(), kSelection);
  EXPECT_EQ(cntnr->Shape1()->geometry(), cntnr->rect());
  // A cell's move takes the container along; no side, nothing saved, no lock: refused.
  list->SetStartItem(1);
  EXPECT_EQ(cntnr->y(), l.top() - 30);  // the cell moved up by index 0
  TCLPopupCntnr bare(&form);
  EXPECT_FALSE(bare.SetPos(alBottom, true));
  bare.Attach(cell, cell->edit, false);
  EXPECT_FALSE(bare.SetPos(alNone, true));
}

TEST_F(CellListTest, ALockedContainerKeepsItsFirstPlacement) {
  list->SetCount(100);
  EditCell* cell = Cell(4);
  EditIn(cell);
  cell->OpenPopup<TestPopup>(cell->edit, alBottom, true);
  const QPoint first = cell->PopupContainer()->pos();
  list->SetStartItem(1);  // the cell moves up 30 pixels
  ASSERT_EQ(list->GetCellForm(4), cell);
  EXPECT_EQ(cell->PopupContainer()->pos(), first);
  EXPECT_TRUE(cell->PopupContainer()->SetPos(alNone, true));
  EXPECT_EQ(cell->PopupContainer()->pos(), first);
}

TEST_F(CellListTest, AContainerLeftOfAControlAtTheEdgeIsClampedAndItsPopupNarrowed) {
  list->SetCount(100);
  EditCell* cell = Cell(3);
  cell->edit->move(20, 5);
  EditIn(cell);
  auto* popup = cell->OpenPopup<TestPopup>(cell->edit, alLeft);
  const int sw = list->SelectionWidth();
  const int overflow = 20 - (2 * sw + 100 + 1);  // left of 0 by this much
  TCLCustomPopupCntnr* cntnr = cell->PopupContainer();
  EXPECT_EQ(cntnr->x(), 0);
  EXPECT_EQ(popup->width(), 100 + overflow);
  EXPECT_EQ(cntnr->width(), 2 * sw + popup->width() + 1);
}

TEST_F(CellListTest, AConfirmationStandsAboveTheControlBesideAnOverlappingContainer) {
  list->SetCount(100);
  EditCell* cell = Cell(4);  // top 134 in the list
  EditIn(cell);
  auto* confirm = cell->ShowConfirm<TestConfirm>();
  EXPECT_EQ(confirm->parentWidget(), list);
  EXPECT_EQ(confirm->pos(), QPoint(40, 134 - 1 - 24));
  // A container above the edit: the confirmation goes to its left, or to its right.
  cell->OpenPopup<TestPopup>(cell->edit, alTop);
  cell->PlaceConfirmPopup(0);
  const QRect c = cell->PopupContainer()->geometry();
  EXPECT_EQ(confirm->x(), c.right() + 2);  // no room on the left of 38
  cell->PopupClose(true);
  cell->edit->move(200, 5);
  cell->combo->hide();
  EditIn(cell);
  cell->OpenPopup<TestPopup>(cell->edit, alTop);
  cell->PlaceConfirmPopup(0);
  EXPECT_EQ(confirm->x(), cell->PopupContainer()->x() - 70 - 1);
}

TEST_F(CellListTest, ChangingTheCurrentControlClosesTheContainerUnforced) {
  list->SetCount(100);
  EditCell* cell = Cell(3);
  EditIn(cell);
  auto* popup = cell->OpenPopup<TestPopup>(cell->edit, alBottom);
  int applied = 0;
  popup->applied = &applied;
  cell->combo->setFocus();
  EXPECT_EQ(cell->CurrentControl(), cell->combo);
  EXPECT_EQ(cell->PopupContainer(), nullptr);
  EXPECT_EQ(applied, 1);
}

TEST_F(CellListTest, PopupKeysEndTheEditThroughTheCurrentControl) {
  list->SetCount(100);
  EditCell* cell = Cell(3);
  EditIn(cell);
  auto* popup = cell->OpenPopup<TestPopup>(cell->edit, alBottom);
  popup->SetModifyOnChange(true);
  QTest::keyClick(popup->field, Qt::Key_A);
  EXPECT_TRUE(cell->Modified());
  int applied = 0;
  popup->applied = &applied;
  QTest::keyClick(popup->field, Qt::Key_Escape);
  EXPECT_TRUE(cell->PopupContainer());  // posted: handled once this event is over
  ctltest::ProcessEvents();
  EXPECT_EQ(cell->PopupContainer(), nullptr);
  EXPECT_EQ(applied, 0);
}

TEST_F(CellListTest, LockedClearsModifiedOnceAndFreezesTheFrames) {
  list->SetCount(100);
  EditCell* cell = Cell(3);
  list->Select(3);
  cell->SetModified(true);
  int modified = 0;
  list->OnCellModified = [&modified](TCellForm*) { ++modified; };
  list->SetLocked(true);
  EXPECT_FALSE(cell->Modified());
  EXPECT_EQ(modified, 1);
  list->SetLocked(true);
  EXPECT_EQ(modified, 1);
  auto bars = [](TCellForm* c) { return c->findChildren<TShape*>(Qt::FindDirectChildrenOnly).size(); };
  EXPECT_EQ(bars(cell), 4);
  list->Select(5);  // neither the new frame nor the removal of the old one
  EXPECT_EQ(bars(list->GetCellForm(5)), 0);
  EXPECT_EQ(bars(cell), 4);
  list->SetLocked(false);
  list->Select(6);
  EXPECT_EQ(bars(Cell(6)), 4);
}

// ---- end to end: a long list as a user drives it -------------------------------------------

TEST_F(CellListTest, WheelScrollBarAndKeysAreThrottledOverALongList) {
  list->SetCount(100000);
  list->SetStartItem(100);
  ASSERT_EQ(list->ScrollBar()->value(), 100);
  struct Case {
    int delta;
    int start;
  };
  for (const Case& c : {Case{120, 97}, Case{-120, 100}, Case{240, 97}}) {
    Wheel(c.delta);
    EXPECT_EQ(list->StartItem(), c.start + (c.delta > 0 ? 3 : -3));  // not yet
    QTest::qWait(80);
    EXPECT_EQ(list->StartItem(), c.start) << c.delta;
  }
  // The scroll bar: applied 25 ms after the last move, over a read-only cell.
  readOnly = {98};
  list->SetCount(100000);
  list->SetStartItem(97);
  list->ScrollBar()->setValue(98);
  EXPECT_EQ(list->StartItem(), 97);
  QTest::qWait(60);
  EXPECT_EQ(list->StartItem(), 99);
  list->ScrollBar()->setValue(104);
  list->ScrollBar()->setValue(105);  // the last move counts
  EXPECT_EQ(list->StartItem(), 99);
  QTest::qWait(60);
  EXPECT_EQ(list->StartItem(), 105);
  // Keys: one navigation step until the 1 ms timer ticks.
  list->Select(106);
  ASSERT_EQ(list->CurrentIndex(), 106);
  QTest::keyClick(list, Qt::Key_Down);
  QTest::keyClick(list, Qt::Key_Down);
  EXPECT_EQ(list->CurrentIndex(), 107);
  Tick();
  QTest::keyClick(list, Qt::Key_Up);
  EXPECT_EQ(list->CurrentIndex(), 106);
  Tick();
  QTest::keyClick(list, Qt::Key_PageDown);
  EXPECT_EQ(list->CurrentIndex(), list->EndItem());
  Tick();
  QTest::keyClick(list, Qt::Key_PageUp);
  EXPECT_EQ(list->CurrentIndex(), list->StartItem());
  Tick();
  // Left, Right and F2 go to the current cell; Enter puts the focus in it.
  list->Select(108);
  auto* cell = Cell(108);
  ASSERT_TRUE(cell);
  for (Qt::Key key : {Qt::Key_Left, Qt::Key_Right, Qt::Key_F2}) QTest::keyClick(list, key);
  EXPECT_EQ(cell->keys, (QList<int>{Qt::Key_Left, Qt::Key_Right, Qt::Key_F2}));
  QTest::keyClick(list, Qt::Key_Return);
  EXPECT_TRUE(cell->edit->hasFocus());
  EXPECT_EQ(cell->CurrentControl(), cell->edit);
}

TEST_F(CellListTest, TheScreenShowsSelectionBarsTheControlFrameAndTheCaret) {
  list->SetCount(100000);
  list->SetStartItem(1000);
  EditCell* current = Cell(1003);
  EditIn(current);
  list->SelectRange(1005, 1004);
  ASSERT_TRUE(list->GetCellForm(1004)->Selected());
  TCellForm* caretCell = list->GetCellForm(1006);
  list->ShowCaret(caretCell, alBottom);
  EXPECT_EQ(list->GetCellCaret(), caretCell);
  ctltest::ProcessEvents(20);
  const QImage image = ctltest::SaveScreenshot(list, QStringLiteral("cells"));
  const int sw = list->SelectionWidth();
  // Selection bars of 1004 (selected, not current): left, top, right and bottom.
  TCellForm* selected = list->GetCellForm(1004);
  const QRect r(InList(selected, QPoint(0, 0)), selected->size());
  EXPECT_EQ(ctltest::CountColor(image, QRect(r.left(), r.top(), sw, r.height()), kSelection), sw * r.height());
  EXPECT_EQ(ctltest::CountColor(image, QRect(r.left(), r.top(), r.width(), sw), kSelection), sw * r.width());
  EXPECT_EQ(ctltest::CountColor(image, QRect(r.right() - sw + 1, r.top(), sw, r.height()), kSelection),
            sw * r.height());
  EXPECT_EQ(ctltest::CountColor(image, QRect(r.left(), r.bottom() - sw + 1, r.width(), sw), kSelection),
            sw * r.width());
  // The control frame around the current edit, and no cell frame on its cell.
  const QRect e(InList(current, current->edit->pos()), current->edit->size());
  EXPECT_EQ(ctltest::CountColor(image, QRect(e.left() - sw, e.top() - sw, e.width() + 2 * sw, sw), kSelection),
            sw * (e.width() + 2 * sw));
  EXPECT_EQ(ctltest::CountColor(image, QRect(e.right() + 1, e.top(), sw, e.height()), kSelection), sw * e.height());
  const QRect c(InList(current, QPoint(0, 0)), current->size());
  EXPECT_EQ(ctltest::CountColor(image, QRect(c.left(), c.top() + 10, sw, 5), kSelection), 0);
  // The caret line along the bottom of 1006.
  const QRect k(InList(caretCell, QPoint(0, caretCell->height() - 2)), QSize(caretCell->width(), 2));
  EXPECT_EQ(ctltest::CountColor(image, k, Qt::black), k.width() * 2);
}

// A form of a type that takes the custom style.
class StyledForm : public TQnDlgForm {
 public:
  int QnFormType() const override { return 1; }
};

TEST(CellCaret, RedOnAFormOfTheCustomStyleBlackElsewhere) {
  StyledForm styled;
  QWidget plain;
  for (QWidget* form : {static_cast<QWidget*>(&styled), &plain}) {
    form->resize(400, 200);
    auto* list = new TQnCellList(form);
    list->setGeometry(0, 0, 400, 200);
    QObject payload;
    list->OnCellListData = [&payload](int, QObject*& data, TCellFormClass& cls) {
      data = &payload;
      cls = CellFormClass<EditCell>();
    };
    list->SetCount(3);
    form->show();
    TCellForm* cell = list->GetCellForm(0);
    ASSERT_NE(cell, nullptr);
    cell->ShowCaret(alBottom);
    ASSERT_NE(cell->Caret(), nullptr);
    EXPECT_EQ(cell->Caret()->PenColor(), form == &styled ? QColor(Qt::red) : QColor(Qt::black));
    delete list;
  }
}

}  // namespace

#include "test_cell_list.moc"
