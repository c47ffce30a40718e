// The tree list view: node order and positions, expanding and collapsing, glyph and check
// zones clicked with the mouse, tinted rows, drag reordering with its drop line, merged
// cells, the text copy, and re-binding.
#include "controls/tree_list_view.h"

#include "common/qn_error.h"
#include "controls_test_helpers.h"

#include <QHeaderView>
#include <QTest>
#include <gtest/gtest.h>

using namespace qn;

namespace {

class TreeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    lv.resize(360, 300);
    ctltest::PlainColours(&lv);
    lv.AddColumn(QStringLiteral("Nome"), 160);
    lv.AddColumn(QStringLiteral("Valore"), 100);
    lv.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&lv));
  }
  TTreeLVItem* Add(TTreeLVItem* parent, const QString& name) {
    TTreeLVItem* node = tree.AddItem(parent, -1);
    node->SetTexts(0, name);
    node->SetTexts(1, name.toLower());
    return node;
  }
  // The names of the rows, top to bottom.
  QStringList Rows() const {
    QStringList names;
    for (int r = 0; r < lv.Count(); ++r) names << tree.GetTreeLVItem(lv.Item(r))->GetTexts(0);
    return names;
  }
  QPoint RowPoint(const TTreeLVItem* node, int x) const {
    return QPoint(x, lv.visualRect(lv.IndexOf(node->LVItem->Index(), 0)).center().y());
  }
  // A point of a row in the control's grab, right in its first cell.
  QPoint Probe(const TTreeLVItem* node) const {
    return RowPoint(node, 150) + lv.viewport()->geometry().topLeft();
  }
  // A small tree: A{A1{A1a}, A2}, B{B1}, C.
  void Build() {
    a = Add(nullptr, QStringLiteral("A"));
    b = Add(nullptr, QStringLiteral("B"));
    c = Add(nullptr, QStringLiteral("C"));
    a1 = Add(a, QStringLiteral("A1"));
    a2 = Add(a, QStringLiteral("A2"));
    a1a = Add(a1, QStringLiteral("A1a"));
    b1 = Add(b, QStringLiteral("B1"));
  }

  TQnListView lv;
  TTreeLV tree{&lv};
  TTreeLVItem *a = nullptr, *b = nullptr, *c = nullptr, *a1 = nullptr, *a2 = nullptr, *a1a = nullptr, *b1 = nullptr;
};

TEST_F(TreeTest, OrderPositionsAndCopy) {
  Build();
  EXPECT_EQ(Rows(), QStringList({"A", "A1", "A1a", "A2", "B", "B1", "C"}));
  EXPECT_EQ(a1->ChildIndex(), 1);
  EXPECT_EQ(a2->ChildIndex(), 2);
  ctltest::SaveScreenshot(&lv, QStringLiteral("tree"));

  a1->SetExpanded(false);
  EXPECT_EQ(Rows(), QStringList({"A", "A1", "A2", "B", "B1", "C"}));
  a->SetExpanded(false);
  EXPECT_EQ(Rows(), QStringList({"A", "B", "B1", "C"}));
  a->SetExpanded(true);  // A1 stays collapsed: A1a stays hidden
  EXPECT_EQ(Rows(), QStringList({"A", "A1", "A2", "B", "B1", "C"}));

  b->SetExpanded(false);
  EXPECT_EQ(tree.CopyTo(true), QStringLiteral("Nome\tValore\t\r\n"
                                                "A\ta\t\r\nA1\ta1\t\r\nA2\ta2\t\r\n"
                                                "B\tb\t\r\n"
                                                "C\tc\t\r\n"));
  EXPECT_TRUE(tree.CopyTo(false).contains(QStringLiteral("A1a\ta1a\t\r\n")));

  // A deleted node leaves its subtree and parent, counts as a root and is copied, never shown.
  a1->SetDeleted(true);
  EXPECT_EQ(a2->ChildIndex(), 1);
  EXPECT_EQ(a->Count(), 1);
  EXPECT_EQ(tree.RootsCount(), 5);  // A1 and A1a, each detached
  EXPECT_FALSE(Rows().contains(QStringLiteral("A1")));
  EXPECT_TRUE(tree.CopyTo(false).contains(QStringLiteral("A1\ta1\t\r\n")));

  EXPECT_THROW(tree.GetItem(tree.Count()), EArgumentOutOfRange);
  EXPECT_THROW(tree.GetItem(-1), EArgumentOutOfRange);
  EXPECT_EQ(tree.GetItem(0), a);
}

TEST_F(TreeTest, GlyphAndCheckZonesByMouse) {
  Build();
  TTreeLVItem* lazy = Add(nullptr, QStringLiteral("Pigro"));
  lazy->SetHasChildren(true);
  lazy->SetExpanded(true);
  EXPECT_FALSE(lazy->Expanded());  // no children yet: always collapsed
  int expanding = 0;
  tree.OnItemExpanding = [&](TTreeLV* t, TTreeLVItem* node) {
    ++expanding;
    for (int i = 0; i < 3; ++i) t->AddItem(node, -1)->SetTexts(0, QStringLiteral("Figlio %1").arg(i));
  };
  QTest::mouseClick(lv.viewport(), Qt::LeftButton, {}, RowPoint(lazy, 5));
  EXPECT_EQ(expanding, 1);
  EXPECT_TRUE(lazy->Expanded());
  EXPECT_EQ(Rows().mid(Rows().indexOf(QStringLiteral("Pigro"))),
            QStringList({"Pigro", "Figlio 0", "Figlio 1", "Figlio 2"}));
  QTest::mouseClick(lv.viewport(), Qt::LeftButton, {}, RowPoint(lazy, 5));  // collapse again
  EXPECT_FALSE(lazy->Expanded());
  EXPECT_EQ(expanding, 1);

  // A leaf's glyph zone toggles it as well, and its expansion asks the owner for children.
  ASSERT_TRUE(a2->Expanded());
  QTest::mouseClick(lv.viewport(), Qt::LeftButton, {}, RowPoint(a2, 5));
  EXPECT_FALSE(a2->Expanded());
  EXPECT_EQ(expanding, 1);
  QTest::mouseClick(lv.viewport(), Qt::LeftButton, {}, RowPoint(a2, 5));
  EXPECT_EQ(expanding, 2);
  EXPECT_EQ(a2->Count(), 3);

  tree.SetCheckBoxes(true);
  c->SetCheckState(cbGrayed);
  std::vector<TTreeLVItem*> checked;
  tree.OnCheckItem = [&](TTreeLV*, TTreeLVItem* node) { checked.push_back(node); };
  const int box = tree.Ident + 8;  // on the check box, right of the glyph zone
  QTest::mouseClick(lv.viewport(), Qt::LeftButton, {}, RowPoint(c, box));
  EXPECT_EQ(c->CheckState(), cbChecked);
  QTest::mouseClick(lv.viewport(), Qt::LeftButton, {}, RowPoint(c, box));
  EXPECT_EQ(c->CheckState(), cbUnchecked);
  EXPECT_EQ(checked, (std::vector<TTreeLVItem*>{c, c}));
  ctltest::SaveScreenshot(&lv, QStringLiteral("checks"));
}

TEST_F(TreeTest, RowsUnderASelectedParentAreTintedUntilALeafIsSelected) {
  Build();
  const QColor tint(224, 238, 224);
  QPalette red = lv.palette();
  red.setColor(QPalette::Text, Qt::red);
  lv.setPalette(red);
  a->LVItem->SetSelected(true);
  c->LVItem->SetDropHighlighted(true);
  QImage image = ctltest::SaveScreenshot(&lv, QStringLiteral("tinted"));
  EXPECT_EQ(QColor(image.pixel(Probe(a1))), tint);
  EXPECT_EQ(QColor(image.pixel(Probe(a1a))), tint);
  EXPECT_EQ(QColor(image.pixel(Probe(b1))), QColor(Qt::white));
  EXPECT_EQ(QColor(image.pixel(Probe(c))), QColor(214, 215, 248)) << "the drop target";
  // A tinted row's text is black whatever the list's text colour.
  auto reddish = [&](const TTreeLVItem* node) {
    const QRect row = lv.visualRect(lv.IndexOf(node->LVItem->Index(), 0)).translated(lv.viewport()->geometry().topLeft());
    int n = 0;
    for (int y = row.top(); y <= row.bottom(); ++y)
      for (int x = row.left(); x <= row.right(); ++x) {
        const QColor p(image.pixel(x, y));
        n += p.red() > 150 && p.green() < 100 && p.blue() < 100;
      }
    return n;
  };
  EXPECT_EQ(reddish(a1a), 0);
  EXPECT_GT(reddish(b1), 0);
  a2->LVItem->SetSelected(true);  // a leaf joins the selection
  image = ctltest::Grab(&lv);
  EXPECT_EQ(QColor(image.pixel(Probe(a1))), QColor(Qt::white));
  EXPECT_EQ(QColor(image.pixel(Probe(a2))), QColor(166, 202, 240));
}

TEST_F(TreeTest, SelectedNodesAndMakingANodeVisible) {
  Build();
  a->SetExpanded(false);
  TTreeLVItemArray nodes;
  EXPECT_FALSE(tree.GetSelectedItems(nodes));
  a1a->MakeVisible(true);  // opens A and A1, selects A1a alone
  EXPECT_TRUE(a->Expanded());
  EXPECT_TRUE(a1->Expanded());
  EXPECT_EQ(tree.GetSelected(), a1a);
  EXPECT_EQ(lv.SelCount(), 1);

  lv.ClearSelection();
  b->LVItem->SetSelected(true);
  ASSERT_TRUE(tree.GetSelectedItems(nodes));
  EXPECT_EQ(nodes, (TTreeLVItemArray{b, b1}));
  ASSERT_TRUE(tree.GetSelectedEndItems(nodes));  // no selected leaf: the leaves under B
  EXPECT_EQ(nodes, (TTreeLVItemArray{b1}));
  c->LVItem->SetSelected(true);
  ASSERT_TRUE(tree.GetSelectedEndItems(nodes));
  EXPECT_EQ(nodes, (TTreeLVItemArray{c}));
}

TEST_F(TreeTest, DragMovesANodeWithADropLineAndMayBeVetoed) {
  Build();
  tree.SetDragEnabled(true);
  bool allow = false;
  std::vector<std::pair<TTreeLVItem*, TTreeLVItem*>> drops;
  tree.OnDropNode = [&](TTreeLV*, TTreeLVItem* node, TTreeLVItem* after, bool& def) {
    drops.emplace_back(node, after);
    def = allow;
  };
  auto drag = [&](TTreeLVItem* node, TTreeLVItem* onto, bool grab) {
    QWidget* vp = lv.viewport();
    lv.ClearSelection();
    node->LVItem->SetSelected(true);
    const QPoint from = RowPoint(node, 60);
    const QRect target = lv.visualRect(lv.IndexOf(onto->LVItem->Index(), 0));
    const QPoint to(60, target.top() + 2);  // the upper half: the line goes above `onto`
    ctltest::Press(vp, from);
    ctltest::MoveHeld(vp, from + QPoint(0, 3));  // not yet a drag
    EXPECT_FALSE(tree.DragLine());
    ctltest::MoveHeld(vp, to);
    EXPECT_TRUE(tree.DragLine());
    if (grab) {
      const QImage image = ctltest::SaveScreenshot(&lv, QStringLiteral("dropline"));
      const int y = tree.DragY() + vp->y();
      EXPECT_GT(ctltest::CountColor(image, QRect(0, y - 1, lv.width(), 3), QColor(66, 115, 165)), 3 * 150);
    }
    ctltest::Release(vp, to);
    EXPECT_FALSE(tree.DragLine());
  };
  const QStringList before = Rows();
  drag(b1, a1, true);  // B1 between A and A1, refused by the owner
  EXPECT_EQ(Rows(), before);
  allow = true;
  drag(b1, a1, false);  // now it becomes A's first child
  EXPECT_EQ(b1->Parent(), a);
  EXPECT_EQ(Rows(), QStringList({"A", "B1", "A1", "A1a", "A2", "B", "C"}));
  EXPECT_EQ(b1->ChildIndex(), 1);
  EXPECT_EQ(a1->ChildIndex(), 2);
  drag(c, a, false);  // a root dropped above the first root
  EXPECT_EQ(Rows().first(), QStringLiteral("C"));
  const size_t asked = drops.size();
  drag(a2, b, false);  // just below itself: nothing to ask
  EXPECT_EQ(drops.size(), asked);
  ASSERT_EQ(drops.size(), 3u);
  EXPECT_EQ(drops[0], std::make_pair(b1, a));
  // Removing A's first child renumbers the others 1..n.
  a->Remove(b1);
  EXPECT_EQ(a1->ChildIndex(), 1);
  EXPECT_EQ(a2->ChildIndex(), 2);
}

TEST_F(TreeTest, MergedCellsSpanTheFollowingColumns) {
  Build();
  a->SetTexts(0, QStringLiteral("Una descrizione lunga che attraversa anche la colonna dopo"));
  a->SetTexts(1, QString());
  const QImage plain = ctltest::Grab(&lv);
  a->SetMergeCellsFromIndex(0);
  lv.InvalidateAll();
  const QImage merged = ctltest::SaveScreenshot(&lv, QStringLiteral("merged"));
  auto inkInSecondColumn = [&](const QImage& image) {
    const QRect row = lv.visualRect(lv.IndexOf(a->LVItem->Index(), 1)).translated(lv.viewport()->pos());
    int n = 0;
    for (int y = row.top(); y <= row.bottom(); ++y)
      for (int x = row.left(); x < row.right(); ++x) n += QColor(image.pixel(x, y)).lightness() < 128;
    return n;
  };
  EXPECT_EQ(inkInSecondColumn(plain), 0);
  EXPECT_GT(inkInSecondColumn(merged), 20);
}

TEST_F(TreeTest, ABoundTreeMovedToAnotherListKeepsNodesDistinct) {
  Build();
  TQnListView other;
  other.AddColumn(QStringLiteral("Nome"), 160);
  tree.SetListView(&other);
  EXPECT_EQ(lv.Count(), 0);  // the old list keeps no rows of the tree
  EXPECT_FALSE(lv.OnDrawCell);
  TTreeLVItem* a3 = Add(a, QStringLiteral("A3"));
  TTreeLVItem* a4 = Add(a, QStringLiteral("A4"));
  EXPECT_EQ(a->Count(), 4);  // none dropped for a colliding key
  std::set<int> ids;
  for (int i = 0; i < tree.Count(); ++i) ids.insert(tree.GetItem(i)->ID);
  EXPECT_EQ(static_cast<int>(ids.size()), tree.Count());
  EXPECT_NE(a3->LVItem, nullptr);
  EXPECT_NE(a4->LVItem, nullptr);
  tree.SetListView(&lv);  // back before `other` goes
  {  // a list view that goes while bound leaves the tree without rows, not with dangling ones
    auto* shortLived = new TQnListView;
    shortLived->AddColumn(QStringLiteral("Nome"), 100);
    TTreeLV second(shortLived);
    second.SetDragEnabled(true);
    TTreeLVItem* root = second.AddItem(nullptr, -1);
    second.AddItem(root, -1);
    delete shortLived;
    EXPECT_EQ(second.ListView(), nullptr);
    EXPECT_EQ(root->LVItem, nullptr);
    root->SetExpanded(false);
    root->SetDeleted(true);
    EXPECT_EQ(second.AddItem(nullptr, -1), nullptr);
  }
  tree.Clear();
  EXPECT_EQ(Add(nullptr, QStringLiteral("Nuovo"))->ID, 0);  // an empty tree starts again at 0
}

}  // namespace
