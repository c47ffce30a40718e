/*
 * Keeps the rows of a tree list in step with the macros they show. AddMacroItem takes a macro
 * over, finds or creates its category and sub-category rows through two maps, and stores a plain
 * pointer to the macro in the row's Data. A third map, keyed by CID_MAC, owns the macros. Rows
 * without Data are branches, and the selection code descends through them to the macros below.
 * Removal has a fixed order: mark the macro's row, release the macro, then drop the emptied
 * sub-category before its category.
 */
#include "components/macros/macro_library_tree.h"

#include "common/text/text_routines.h"

namespace qn::macrolib {

namespace {

// Binds the list's order before the tree chains it.
TQnListView* WithNaturalOrder(TQnListView* lv, TTreeLV* tree) {
  // The handler keeps the tree's address, which the constructor passes before FTree itself is
  // built. That is fine as long as no rows are compared until construction is over. FTree must
  // also stay where it is, which the deleted copy operations ensure.
  lv->OnCompare = [tree](TQnListView*, TListItem* a, TListItem* b, int, int& compare) {
    TTreeLVItem* first = tree->GetTreeLVItem(a);
    TTreeLVItem* second = tree->GetTreeLVItem(b);
    // Without a tree item on both sides the comparison leaves the caller's value as it came in.
    if (!first || !second) return;
    compare = NaturalSortKey(first->GetTexts(0)).compare(NaturalSortKey(second->GetTexts(0)));
  };
  lv->SetSortType(stText);
  return lv;
}

}  // namespace

TMacroLibraryTree::TMacroLibraryTree(TQnListView* lv) : FListView(WithNaturalOrder(lv, &FTree)), FTree(lv) {
  // A list that already has columns keeps them, so binding it does not add a second pair.
  if (lv->ColumnCount() == 0) {
    lv->AddColumn(QStringLiteral("Macroblocco"), 200);
    lv->AddColumn(QStringLiteral("Descrizione"), 200);
  }
}

void TMacroLibraryTree::Clear() {
  // Rows hold plain pointers to the macros and the two category maps hold plain pointers to the
  // rows, so the rows go first and the macros last.
  FTree.Clear();
  FCategories.clear();
  FSubCategories.clear();
  FMacros.clear();
}

// Leaves Data alone: a row without Data is what GetSelectedMacros and CollectBelow take for a
// branch.
TTreeLVItem* TMacroLibraryTree::MergedRow(TTreeLVItem* parent, int image, const QString& text) {
  TTreeLVItem* row = FTree.AddItem(parent, image);
  row->SetTexts(0, text);
  row->SetMergeCellsFromIndex(0);
  row->SetExpanded(true);
  return row;
}

TTreeLVItem* TMacroLibraryTree::AddMacroItem(std::unique_ptr<TMacro> macro) {
  // The macro must not be null. A duplicate is still owned by the parameter at this point and is
  // freed with it, so the caller must not go on using a pointer to it.
  if (TMacro* held = FindMacro(macro->CID_MAC)) return FTree.GetTreeLVItemByData(held);
  TTreeLVItem* parent = nullptr;
  if (!macro->NOM_CAT.isEmpty()) {
    // A reference to the map's slot: the row created on the next line is filed by the same
    // assignment.
    TTreeLVItem*& category = FCategories[macro->NOM_CAT];
    if (!category) category = MergedRow(nullptr, imgCategory, macro->NOM_CAT);
    parent = category;
    if (!macro->SUB_CAT.isEmpty()) {
      // The category is part of the key, so equal sub-category names stay apart: S under A and S
      // under B are filed as "A¦S" and "B¦S" and get a row each.
      TTreeLVItem*& sub = FSubCategories[macro->NOM_CAT + u'\u00a6' + macro->SUB_CAT];
      if (!sub) sub = MergedRow(category, imgSubCategory, macro->SUB_CAT);
      parent = sub;
    }
  }
  TTreeLVItem* row = FTree.AddItem(parent, macro->TIP_MAC == 1 ? imgGroup : imgMacro);
  row->SetTexts(0, macro->NOM_MAC);
  row->SetTexts(1, macro->DES_MAC);
  if (macro->DES_MAC.isEmpty()) row->SetMergeCellsFromIndex(0);
  row->Data = macro.get();
  // std::move is a mere cast here; the pointer leaves the variable inside the assignment, after
  // CID_MAC has been read as the key. The macro keeps its address, so the row's Data stays valid.
  FMacros[macro->CID_MAC] = std::move(macro);
  return row;
}

TMacro* TMacroLibraryTree::FindMacro(const QString& cid) const {
  const auto it = FMacros.find(cid);
  return it == FMacros.end() ? nullptr : it->second.get();
}

void TMacroLibraryTree::CollectBelow(TTreeLVItem* row, std::map<QString, std::pair<TMacro*, TTreeLVItem*>>& found) const {
  for (int i = 0; i < row->Count(); ++i) {
    TTreeLVItem* child = row->GetItems(i);
    // A macro ends the descent on its branch; a row without one is searched further. try_emplace
    // keeps the entry already there, so the first macro met under a key wins.
    if (auto* macro = static_cast<TMacro*>(child->Data))
      found.try_emplace(NaturalSortKey(macro->NOM_MAC), macro, child);
    else
      CollectBelow(child, found);
  }
}

std::vector<std::pair<TMacro*, TTreeLVItem*>> TMacroLibraryTree::GetSelectedMacros() const {
  std::map<QString, std::pair<TMacro*, TTreeLVItem*>> found;
  TTreeLVItemArray rows;
  FTree.GetSelectedItems(rows);
  for (TTreeLVItem* row : rows) {
    // Three cases: a macro's own row gives that macro, a row directly below a macro's row gives
    // that macro with the parent row, and a branch gives what lies below it. Selecting a category
    // and one of its macros still yields that macro once.
    if (auto* macro = static_cast<TMacro*>(row->Data))
      found.try_emplace(NaturalSortKey(macro->NOM_MAC), macro, row);
    else if (TTreeLVItem* parent = row->Parent(); parent && parent->Data)
      found.try_emplace(NaturalSortKey(static_cast<TMacro*>(parent->Data)->NOM_MAC), static_cast<TMacro*>(parent->Data), parent);
    else
      CollectBelow(row, found);
  }
  std::vector<std::pair<TMacro*, TTreeLVItem*>> result;
  for (auto& [key, entry] : found) result.push_back(entry);
  return result;
}

TTreeLVItem* TMacroLibraryTree::CategoryRow(const QString& category) const {
  const auto it = FCategories.find(category);
  return it == FCategories.end() ? nullptr : it->second;
}

TTreeLVItem* TMacroLibraryTree::SubCategoryRow(const QString& category, const QString& subCategory) const {
  const auto it = FSubCategories.find(category + u'\u00a6' + subCategory);
  return it == FSubCategories.end() ? nullptr : it->second;
}

TTreeLVItem* TMacroLibraryTree::MacroRow(const TMacro* macro) const {
  // Searches the rows one by one, as no map leads from a macro to its row. Rows marked deleted can
  // still be met here and are passed over.
  for (int i = 0; i < FTree.Count(); ++i)
    if (TTreeLVItem* row = FTree.GetItem(i); !row->Deleted() && row->Data == macro) return row;
  return nullptr;
}

void TMacroLibraryTree::RemoveEmptyNode(TTreeLVItem* row) {
  // The test for Deleted lets a caller pass the same row more than once, as the deletion of
  // several macros from one category does.
  if (!row || row->Deleted() || row->Count() > 0) return;
  if (TTreeLVItem* parent = row->Parent()) {
    const QString key = parent->GetTexts(0) + u'\u00a6' + row->GetTexts(0);
    // The entry goes only if it points at this very row, so another row filed under the same texts
    // keeps its place. The key is rebuilt from the texts that AddMacroItem put on the rows.
    if (const auto it = FSubCategories.find(key); it != FSubCategories.end() && it->second == row)
      FSubCategories.erase(it);
  } else if (const auto it = FCategories.find(row->GetTexts(0)); it != FCategories.end() && it->second == row) {
    FCategories.erase(it);
  }
  row->SetDeleted(true);
}

TTreeLVItem* TMacroLibraryTree::RefreshMacroItem(TTreeLVItem* row) {
  auto* macro = static_cast<TMacro*>(row ? row->Data : nullptr);
  if (!macro) return row;
  // An empty value matches only a missing row; a row straight under a category has no
  // sub-category.
  TTreeLVItem* parent = row->Parent();
  // A macro below S below C gives S here and C on the next line. Directly below C it gives nullptr
  // and C, and at the top level both are null.
  TTreeLVItem* subRow = parent && parent->Parent() ? parent : nullptr;
  TTreeLVItem* catRow = subRow ? subRow->Parent() : parent;
  const auto matches = [](const TTreeLVItem* node, const QString& value) {
    return node ? node->GetTexts(0) == value : value.isEmpty();
  };
  if (matches(catRow, macro->NOM_CAT) && matches(subRow, macro->SUB_CAT)) {
    row->SetTexts(0, macro->NOM_MAC);
    row->SetTexts(1, macro->DES_MAC);
    // Both cases are set, unlike in AddMacroItem, because the row may still be merged from a time
    // when the description was empty.
    row->SetMergeCellsFromIndex(macro->DES_MAC.isEmpty() ? 0 : -1);
    return row;
  }
  row->SetDeleted(true);
  // The macro has to leave the map before it is added again, or AddMacroItem would find it held
  // and answer with the row just marked deleted. It is looked up by CID_MAC, which must therefore
  // be the one it was filed under.
  std::unique_ptr<TMacro> held = ReleaseMacro(macro->CID_MAC);
  // The sub-category goes first, since a category that still has it as a child would not count as
  // empty.
  RemoveEmptyNode(subRow);
  RemoveEmptyNode(catRow);
  TTreeLVItem* moved = AddMacroItem(std::move(held));
  moved->MakeVisible(true);
  return moved;
}

std::unique_ptr<TMacro> TMacroLibraryTree::ReleaseMacro(const QString& cid) {
  const auto it = FMacros.find(cid);
  if (it == FMacros.end()) return nullptr;
  // The pointer is moved out before the erase, which would otherwise free the macro.
  std::unique_ptr<TMacro> macro = std::move(it->second);
  FMacros.erase(it);
  return macro;
}

}  // namespace qn::macrolib
