// The rows of a library tab: categories, sub-categories only under a category, macros and
// groups with their images, natural order, and the macros a selection gives.
#include "components/macros/macro_library_tree.h"

#include "components_test_helpers.h"

#include <gtest/gtest.h>

using namespace qn;
using namespace qn::macrolib;

namespace {

class LibraryTree : public ::testing::Test {
 protected:
  void SetUp() override {
    lv.resize(420, 300);
    lv.show();
    parttest::RunEvents(10);
  }
  TTreeLVItem* Add(const QString& name, const QString& cat, const QString& sub, int tipMac = 0, const QString& des = "d") {
    auto macro = std::make_unique<TMacro>();
    macro->CID_MAC = QStringLiteral("ID%1").arg(++ids);
    macro->NOM_MAC = name;
    macro->DES_MAC = des;
    macro->NOM_CAT = cat;
    macro->SUB_CAT = sub;
    macro->TIP_MAC = tipMac;
    return rows.AddMacroItem(std::move(macro));
  }
  // Text and image of each row, top to bottom, indented by level.
  QStringList Rows() {
    QStringList list;
    for (int r = 0; r < lv.Count(); ++r) {
      TTreeLVItem* node = rows.Tree().GetTreeLVItem(lv.Item(r));
      list << QString(node->GetLevel() * 2, u' ') + node->GetTexts(0) + u'/' + QString::number(node->ImageIndex());
    }
    return list;
  }
  QStringList Selected() {
    QStringList names;
    for (const auto& [macro, row] : rows.GetSelectedMacros()) names << macro->NOM_MAC;
    return names;
  }

  int ids = 0;
  TQnListView lv;
  TMacroLibraryTree rows{&lv};
};

}  // namespace

TEST_F(LibraryTree, ShapeImagesAndNaturalOrder) {
  EXPECT_EQ(lv.ColumnCount(), 2);
  Add("A10", "Motori", "Diretti");
  Add("A2", "Motori", "Diretti");
  Add("SOLO", "", "");
  Add("ORFANO", "", "Senza categoria");
  Add("G1", "Motori", "", 1, "");
  Add("B", "Luci", "");
  rows.Sort();
  EXPECT_EQ(Rows(), (QStringList{"Luci/0", "  B/4", "Motori/0", "  Diretti/2", "    A2/4", "    A10/4", "  G1/19",
                                 "ORFANO/4", "SOLO/4"}));
  EXPECT_EQ(rows.MacroCount(), 6);
  TTreeLVItem* group = rows.Tree().GetTreeLVItemByData(rows.FindMacro("ID5"));
  ASSERT_TRUE(group);
  EXPECT_EQ(group->MergeCellsFromIndex(), 0) << "without description the name spans both columns";
  parttest::Screenshot(&lv, QStringLiteral("library_tree"));
}

TEST_F(LibraryTree, SelectedMacros) {
  TTreeLVItem* a10 = Add("A10", "Motori", "Diretti");
  Add("A2", "Motori", "Diretti");
  Add("a02", "Motori", "");  // the same natural key as A2 only when case and zeros agree
  Add("SOLO", "", "");
  rows.Sort();
  a10->LVItem->SetSelected(true);
  EXPECT_EQ(Selected(), QStringList{"A10"});
  a10->LVItem->SetSelected(false);
  rows.Tree().GetTreeLVItem(lv.Item(0))->LVItem->SetSelected(true);  // the category row
  const QStringList below = Selected();
  EXPECT_TRUE(below.contains("A10") && below.contains("A2"));
  EXPECT_FALSE(below.contains("SOLO"));
  rows.Clear();
  EXPECT_EQ(lv.Count(), 0);
  EXPECT_EQ(rows.MacroCount(), 0);
}
