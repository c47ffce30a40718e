// The order list and the logic of its dialog.
#include "components/tables/order_items.h"

#include "common/text/text_routines.h"
#include "components/tables/form_sort_dialog.h"

#include <algorithm>

namespace qn::partkit {

TOrderItem* TOrderItems::Add(std::unique_ptr<TOrderItem> item) {
  TOrderItem* added = item.get();
  FSortedList.emplace(NaturalSortKey(added->Codice()), added);
  FItems.push_back(std::move(item));
  return added;
}

TOrderItem* TOrderItems::Add(int imageIndex, int seq, const QString& codice, const QString& description, void* data,
                             bool checked, bool isDescrittiva) {
  auto item = std::make_unique<TOrderItem>(codice);
  item->ImageIndex = imageIndex;
  item->Seq = seq;
  item->Description = description;
  item->Data = data;
  item->Checked = checked;
  item->IsDescrittiva = isDescrittiva;
  return Add(std::move(item));
}

bool TOrderItems::Exists(const QString& codice) const { return FSortedList.count(NaturalSortKey(codice)) > 0; }

TOrderItem* TOrderItems::Find(const QString& codice) const {
  const auto found = FSortedList.find(NaturalSortKey(codice));
  return found == FSortedList.end() ? nullptr : found->second;
}

void TOrderItems::Clear() {
  FSortedList.clear();
  FItems.clear();
}

void TOrderItems::Sort() {
  std::stable_sort(FItems.begin(), FItems.end(), [](const auto& a, const auto& b) {
    if (a->Seq != b->Seq) return a->Seq < b->Seq;
    return NaturalSortKey(a->Codice()) < NaturalSortKey(b->Codice());
  });
}

void TOrderItems::OrderBySeq() {
  std::stable_sort(FItems.begin(), FItems.end(), [](const auto& a, const auto& b) { return a->Seq < b->Seq; });
}

bool TOrderItems::ShowDialog() {
  Sort();
  TFormSortDialog dialog;
  return dialog.ShowOrderList(this);
}

void TOrderView::Fill(TOrderItems& owner) {
  owner_ = &owner;
  rows_.clear();
  for (int i = 0; i < owner.Count(); ++i) {
    TOrderItem* item = owner.Item(i);
    item->Seq = i + 1;
    rows_.push_back({item, false, owner.Checks && item->Checked});
  }
}

void TOrderView::Select(std::initializer_list<int> rows) {
  for (TRow& row : rows_) row.Selected = false;
  for (int row : rows) rows_[size_t(row)].Selected = true;
}

bool TOrderView::HasSelection() const { return FirstSelected() >= 0; }

int TOrderView::FirstSelected() const {
  for (size_t i = 0; i < rows_.size(); ++i)
    if (rows_[i].Selected) return int(i);
  return -1;
}

void TOrderView::Place(const std::vector<int>& positions) {
  for (size_t i = 0; i < rows_.size(); ++i) rows_[i].Item->Seq = positions[i] + 1;
  std::stable_sort(rows_.begin(), rows_.end(), [](const TRow& a, const TRow& b) { return a.Item->Seq < b.Item->Seq; });
}

void TOrderView::DropAt(int target) {
  if (!HasSelection() || target < 0 || target > int(rows_.size())) return;
  std::vector<int> positions(rows_.size());
  int next = 0;
  for (int i = 0; i < target; ++i)
    if (!rows_[size_t(i)].Selected) positions[size_t(i)] = next++;
  for (size_t i = 0; i < rows_.size(); ++i)
    if (rows_[i].Selected) positions[i] = next++;
  for (size_t i = size_t(target); i < rows_.size(); ++i)
    if (!rows_[i].Selected) positions[i] = next++;
  Place(positions);
}

void TOrderView::MoveFirst() { DropAt(0); }
void TOrderView::MoveLast() { DropAt(int(rows_.size())); }

void TOrderView::MoveUp() {
  if (!HasSelection()) return;
  const int count = int(rows_.size());
  std::vector<bool> taken(rows_.size(), false);
  std::vector<int> positions(rows_.size());
  for (int i = 0; i < count; ++i) {
    if (!rows_[size_t(i)].Selected) continue;
    const int place = i > 0 && !taken[size_t(i - 1)] ? i - 1 : i;
    positions[size_t(i)] = place;
    taken[size_t(place)] = true;
  }
  for (int i = 0; i < count; ++i) {
    if (rows_[size_t(i)].Selected) continue;
    int place = i;
    while (taken[size_t(place)]) ++place;
    positions[size_t(i)] = place;
    taken[size_t(place)] = true;
  }
  Place(positions);
}

void TOrderView::MoveDown() {
  if (!HasSelection()) return;
  const int count = int(rows_.size());
  std::vector<bool> taken(rows_.size(), false);
  std::vector<int> positions(rows_.size());
  for (int i = count - 1; i >= 0; --i) {
    if (!rows_[size_t(i)].Selected) continue;
    const int place = i < count - 1 && !taken[size_t(i + 1)] ? i + 1 : i;
    positions[size_t(i)] = place;
    taken[size_t(place)] = true;
  }
  for (int i = count - 1; i >= 0; --i) {
    if (rows_[size_t(i)].Selected) continue;
    int place = i;
    while (taken[size_t(place)]) --place;
    positions[size_t(i)] = place;
    taken[size_t(place)] = true;
  }
  Place(positions);
}

void TOrderView::SortByKey(bool byDescription) {
  // Each key goes in before the keys equal to it, as the sorted list of the design does.
  std::vector<std::pair<QString, size_t>> sorted;
  for (size_t i = 0; i < rows_.size(); ++i) {
    const QString key = byDescription ? rows_[i].Item->Description : NaturalSortKey(rows_[i].Item->Codice());
    const auto at = std::lower_bound(sorted.begin(), sorted.end(), key, [](const auto& entry, const QString& k) {
      return QString::compare(entry.first, k, Qt::CaseInsensitive) < 0;
    });
    sorted.insert(at, {key, i});
  }
  std::vector<int> positions(rows_.size());
  for (size_t place = 0; place < sorted.size(); ++place) positions[sorted[place].second] = int(place);
  Place(positions);
}

void TOrderView::SelectAll() {
  for (TRow& row : rows_) row.Selected = true;
}

void TOrderView::SpreadCheck(int row) {
  if (row < 0 || row >= int(rows_.size()) || !rows_[size_t(row)].Selected) return;
  for (TRow& other : rows_)
    if (other.Selected) other.Checked = rows_[size_t(row)].Checked;
}

void TOrderView::Confirm() {
  for (size_t i = 0; i < rows_.size(); ++i) {
    rows_[i].Item->Seq = int(i) + 1;
    if (owner_ && owner_->Checks) rows_[i].Item->Checked = rows_[i].Checked;
  }
  if (owner_ && owner_->SortListOnExit) owner_->OrderBySeq();
}

}  // namespace qn::partkit
