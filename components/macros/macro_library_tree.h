// The rows of one tab of the macro library browser: category rows (image 0), sub-category rows
// under a category (image 2), and a row per macro (4) or group (19) holding its TMacro, which
// the tab owns. Rows are ordered by the natural sort key of their first column.
#pragma once

#include "components/macros/macro.h"
#include "controls/tree_list_view.h"

#include <QString>

#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace qn::macrolib {

class TMacroLibraryTree {
 public:
  enum { imgCategory = 0, imgSubCategory = 2, imgMacro = 4, imgGroup = 19 };

  // The list gets its columns ("Macroblocco", "Descrizione") and its row order here, before
  // the tree binds it.
  explicit TMacroLibraryTree(TQnListView* lv);
  TMacroLibraryTree(const TMacroLibraryTree&) = delete;
  TMacroLibraryTree& operator=(const TMacroLibraryTree&) = delete;

  TTreeLV& Tree() { return FTree; }
  // Every row gone and every macro freed.
  void Clear();
  // The macro's row under its sub-category, else category, else at the top (a sub-category
  // without a category has no row). The tab takes the macro; one whose CID_MAC is already
  // held replaces nothing and is freed, answering the existing row.
  TTreeLVItem* AddMacroItem(std::unique_ptr<TMacro> macro);
  TMacro* FindMacro(const QString& cid) const;
  // The rows in order again, after additions.
  void Sort() { FListView->AlphaSort(); }
  int MacroCount() const { return int(FMacros.size()); }

  // The macros of the selected rows: a category row gives every macro below it; each natural
  // key of NOM_MAC once (the first met), in key order.
  std::vector<std::pair<TMacro*, TTreeLVItem*>> GetSelectedMacros() const;

  // The upkeep of the rows after the library changed.
  TTreeLVItem* CategoryRow(const QString& category) const;
  TTreeLVItem* SubCategoryRow(const QString& category, const QString& subCategory) const;
  // The first row of the macro not deleted; nullptr when none.
  TTreeLVItem* MacroRow(const TMacro* macro) const;
  // A category or sub-category row without rows left leaves its list and is marked deleted.
  void RemoveEmptyNode(TTreeLVItem* row);
  // After an edit: the row's texts again while the macro still sits under its category and
  // sub-category; otherwise a new row in its new place (the old one and emptied parents go).
  TTreeLVItem* RefreshMacroItem(TTreeLVItem* row);
  // The macro leaves the tab (its row is not touched); nullptr when not held.
  std::unique_ptr<TMacro> ReleaseMacro(const QString& cid);

 private:
  TTreeLVItem* MergedRow(TTreeLVItem* parent, int image, const QString& text);
  void CollectBelow(TTreeLVItem* row, std::map<QString, std::pair<TMacro*, TTreeLVItem*>>& found) const;

  TQnListView* FListView;
  TTreeLV FTree;
  std::map<QString, TTreeLVItem*> FCategories;     // by NOM_CAT
  std::map<QString, TTreeLVItem*> FSubCategories;  // by NOM_CAT "¦" SUB_CAT
  std::map<QString, std::unique_ptr<TMacro>> FMacros;  // by CID_MAC
};

}  // namespace qn::macrolib
