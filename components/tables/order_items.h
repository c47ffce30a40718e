// Elements whose order the user chooses by hand: the caller fills a TOrderItems list, shows
// the ordering dialog and reads the new order back, from the list itself (SortListOnExit) or
// from each item's Seq. TOrderView is the dialog's logic: its rows in view order and the
// moves on them.
#pragma once

#include <QString>

#include <map>
#include <memory>
#include <vector>


namespace qn {
class TCustomImageList;
}

namespace qn::partkit {

class TOrderItem {
 public:
  explicit TOrderItem(const QString& codice) : FCodice(codice) {}
  const QString& Codice() const { return FCodice; }

  int ImageIndex = -1;
  // The caller's order key on entry; the 1-based place in the dialog's view once it is filled.
  int Seq = 0;
  QString Description;
  void* Data = nullptr;  // the caller's, not owned
  bool Checked = false;
  bool IsDescrittiva = false;  // kept for the caller

 private:
  QString FCodice;
};

class TOrderItems {
 public:
  TOrderItems() = default;
  TOrderItems(const TOrderItems&) = delete;
  TOrderItems& operator=(const TOrderItems&) = delete;

  // Appends the item (owned from now on); a code whose natural key is already indexed is
  // not indexed again.
  TOrderItem* Add(std::unique_ptr<TOrderItem> item);
  TOrderItem* Add(int imageIndex, int seq, const QString& codice, const QString& description, void* data,
                  bool checked, bool isDescrittiva);
  bool Exists(const QString& codice) const;
  // The item indexed under the code's natural key, or nullptr.
  TOrderItem* Find(const QString& codice) const;
  void Clear();
  // By Seq; equal Seq by the natural keys of the codes, compared ordinally.
  void Sort();
  // Sort, then the dialog; true on OK.
  bool ShowDialog();

  int Count() const { return int(FItems.size()); }
  TOrderItem* Item(int index) const { return FItems[size_t(index)].get(); }
  // The list takes the order of the items' Seq (unique after the dialog filled them).
  void OrderBySeq();

  QString Title;
  QString ColumnName;  // the following four are kept for callers
  int InitFrom = 0;
  bool bReset = false;
  bool Esteso = false;
  TCustomImageList* Images = nullptr;  // not owned
  bool SortListOnExit = false;
  bool Checks = false;
  bool UseDesc = false;

 private:
  std::vector<std::unique_ptr<TOrderItem>> FItems;
  std::map<QString, TOrderItem*> FSortedList;  // natural key of the code -> first item with it
};

// The rows of the ordering dialog in view order. Every move renumbers the items' Seq to
// their new places and keeps the rows in that order; selected rows keep their mutual order.
class TOrderView {
 public:
  struct TRow {
    TOrderItem* Item;
    bool Selected = false;
    bool Checked = false;
  };

  // The owner's items in its order, numbered 1, 2, ...
  void Fill(TOrderItems& owner);
  std::vector<TRow>& Rows() { return rows_; }
  const std::vector<TRow>& Rows() const { return rows_; }
  void Select(std::initializer_list<int> rows);
  bool HasSelection() const;
  // The first selected row, or -1.
  int FirstSelected() const;

  void MoveFirst();
  void MoveUp();
  void MoveDown();
  void MoveLast();
  // Sorted by the natural key of the code, or by the description, ignoring case; equal keys
  // come out in the reverse of their previous order.
  void SortByKey(bool byDescription);
  void SelectAll();
  // The selected rows moved in front of row `target` (0 to the row count).
  void DropAt(int target);
  // Every other selected row takes the check state of `row` when it is selected.
  void SpreadCheck(int row);
  // OK: Seq from the view, the check states back when shown, the owner reordered when asked.
  void Confirm();

 private:
  // Applies positions (position per row) and re-sorts the rows by them.
  void Place(const std::vector<int>& positions);

  TOrderItems* owner_ = nullptr;
  std::vector<TRow> rows_;
};

}  // namespace qn::partkit
