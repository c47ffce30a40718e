#include "components/symbols/symbol_editor_rows.h"

#include <QRegularExpression>

#include <algorithm>
#include <cstring>

namespace qn::partkit {

namespace {

constexpr int LocalIndexOffset = 1000;

bool InAnyProfile(const TAttrProfiles& profiles, const QString& tag) {
  int at = 0;
  for (int i = 0; i < profiles.Count(); ++i)
    if (profiles.Items(i)->Find(tag, at)) return true;
  return false;
}

// Links the records into a chain in the given order; nil when none.
PAttrEx Chain(const std::vector<PAttrEx>& records) {
  for (std::size_t i = 0; i < records.size(); ++i) records[i]->Next = i + 1 < records.size() ? records[i + 1] : nullptr;
  return records.empty() ? nullptr : records.front();
}

}  // namespace

bool IsPinTag(const QString& tag) {
  static const QRegularExpression pin(QStringLiteral("^C[0-9]+$"));
  return pin.match(tag).hasMatch();
}

TSymbolEditorRows::~TSymbolEditorRows() { FreeLocals(); }

void TSymbolEditorRows::FreeLocals() {
  rows_.clear();
  for (auto& entry : localAttrs_) FreeAttrEx(entry.second);
  localAttrs_.clear();
}

void TSymbolEditorRows::SetLocalAttrs(const TAttrEx* chain) {
  FreeLocals();
  for (const TAttrEx* record = chain; record; record = record->Next) {
    const QString tag = AttrExText(record->Tag);
    const auto at = std::lower_bound(localAttrs_.begin(), localAttrs_.end(), tag,
                                     [](const auto& entry, const QString& key) { return entry.first < key; });
    if (at != localAttrs_.end() && at->first == tag) continue;
    PAttrEx copy = CopyAttrEx(*record);
    copy->Index += LocalIndexOffset;
    localAttrs_.insert(at, {tag, copy});
  }
}

TAttrProfile* TSymbolEditorRows::BestMatchingProfile(const TAttrProfiles& profiles) const {
  TAttrProfile* best = nullptr;
  int bestScore = 0;
  for (int i = 0; i < profiles.Count(); ++i) {
    TAttrProfile* profile = profiles.Items(i);
    int found = 0, missing = 0;
    for (int k = 0; k < profile->Count(); ++k) {
      const QString tag = AttrExText(profile->Items(k)->Tag);
      const bool present = std::any_of(localAttrs_.begin(), localAttrs_.end(),
                                       [&tag](const auto& entry) { return entry.first == tag; });
      ++(present ? found : missing);
    }
    const int score = found - missing;
    if (!best || (found > 0 && score > bestScore)) {
      best = profile;
      bestScore = score;
    }
  }
  return best;
}

void TSymbolEditorRows::Build(TAttrProfile* activeProfile, const TAttrProfiles& profiles) {
  rows_.clear();
  std::vector<std::pair<QString, PAttrEx>> unpaired(localAttrs_.begin(), localAttrs_.end());
  if (activeProfile) {
    for (int i = 0; i < activeProfile->Count(); ++i) {
      TSEListEntry row;
      row.ProfileItem = activeProfile->Items(i);
      const QString tag = AttrExText(row.ProfileItem->Tag);
      const auto local = std::find_if(unpaired.begin(), unpaired.end(), [&tag](const auto& e) { return e.first == tag; });
      if (local != unpaired.end()) {
        row.LocalItem = local->second;
        unpaired.erase(local);
      }
      row.Status = row.LocalItem ? seBoth : seProfileOnly;
      row.Order = row.ProfileItem->Index;
      rows_.push_back(row);
    }
  }
  for (const auto& [tag, local] : unpaired) {
    TSEListEntry row;
    row.LocalItem = local;
    row.Status = IsPinTag(tag) ? sePin : InAnyProfile(profiles, tag) ? seLocalInProfile : seLocalOnly;
    row.Order = local->Index;
    rows_.push_back(row);
  }
  SortRows();
}

void TSymbolEditorRows::SortRows() {
  std::stable_sort(rows_.begin(), rows_.end(), [](const TSEListEntry& a, const TSEListEntry& b) { return a.Order < b.Order; });
}

void TSymbolEditorRows::RecordSelection() {
  selectedBeforeHandOff_.clear();
  for (const TSEListEntry& row : rows_)
    if (row.Selected) selectedBeforeHandOff_ << AttrExText(row.Shown()->Tag);
}

void TSymbolEditorRows::RestoreSelection() {
  SortRows();
  if (!selectedBeforeHandOff_.isEmpty())
    for (TSEListEntry& row : rows_) row.Selected = selectedBeforeHandOff_.contains(AttrExText(row.Shown()->Tag));
  selectedBeforeHandOff_.clear();
}

PAttrEx TSymbolEditorRows::CompileAttrForInsert(bool all) {
  std::vector<PAttrEx> records;
  for (const TSEListEntry& row : rows_) {
    if (all) {
      records.push_back(row.ProfileItem ? row.ProfileItem : row.LocalItem);
    } else if (row.Selected && row.Status == seProfileOnly) {
      records.push_back(row.ProfileItem);
    }
  }
  return Chain(records);
}

PAttrEx TSymbolEditorRows::CompileAttrForUpdate() {
  std::vector<PAttrEx> records;
  for (const TSEListEntry& row : rows_) {
    if (!row.Selected || !row.LocalItem) continue;
    if (const PAttrEx profile = row.ProfileItem) {
      // The profile's values, the symbol's own position and place in the drawing.
      TAttrEx& local = *row.LocalItem;
      local.HAlign = profile->HAlign;
      local.VAlign = profile->VAlign;
      local.Color = profile->Color;
      local.Invisible = profile->Invisible;
      local.Height = profile->Height;
      std::memcpy(local.Tag, profile->Tag, sizeof local.Tag);
      std::memcpy(local.Prompt, profile->Prompt, sizeof local.Prompt);
      std::memcpy(local.Value, profile->Value, sizeof local.Value);
      std::memcpy(local.Style, profile->Style, sizeof local.Style);
    }
    records.push_back(row.LocalItem);
  }
  return Chain(records);
}

void TSymbolEditorRows::Renumber() {
  SortRows();
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    rows_[i].Order = int(i);
    if (rows_[i].ProfileItem) rows_[i].ProfileItem->Index = int(i);
    if (rows_[i].LocalItem) rows_[i].LocalItem->Index = int(i);
  }
}

bool TSymbolEditorRows::MoveUp() {
  for (std::size_t i = 0; i < rows_.size(); ++i) rows_[i].Order = int(i);
  if (rows_.empty() || rows_.front().Selected) return false;
  const std::size_t count = rows_.size();
  for (std::size_t i = 0; i < count; ++i) {
    if (rows_[i].Selected) {
      rows_[i].Order -= 1;
    } else {
      int following = 0;
      for (std::size_t k = i + 1; k < count && rows_[k].Selected; ++k) ++following;
      rows_[i].Order += following;
    }
  }
  Renumber();
  return true;
}

bool TSymbolEditorRows::MoveDown() {
  // Down is up in the reversed list; the rows' positions are then written afresh.
  std::reverse(rows_.begin(), rows_.end());
  const bool moved = MoveUp();
  std::reverse(rows_.begin(), rows_.end());
  for (std::size_t i = 0; i < rows_.size(); ++i) rows_[i].Order = int(i);
  if (moved) Renumber();
  return moved;
}

void TSymbolEditorRows::AddProfileItem(TAttrProfile& profile, PAttrEx item) {
  Renumber();
  item->Index = int(rows_.size());
  profile.Add(item);
  TSEListEntry row;
  row.ProfileItem = item;
  row.Status = seProfileOnly;
  row.Order = item->Index;
  rows_.push_back(row);
}

void TSymbolEditorRows::RefileLocalAttrs() {
  for (auto& entry : localAttrs_) entry.first = AttrExText(entry.second->Tag);
  std::stable_sort(localAttrs_.begin(), localAttrs_.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
}

bool TSymbolEditorRows::DeleteSelected(TAttrProfile* profile) {
  bool any = false;
  for (std::size_t i = rows_.size(); i-- > 0;) {
    const TSEListEntry row = rows_[i];
    if (!row.Selected) continue;
    if (profile) profile->Delete(row.ProfileItem);
    if (row.LocalItem) {
      std::erase_if(localAttrs_, [&row](const auto& entry) { return entry.second == row.LocalItem; });
      FreeAttrEx(row.LocalItem);
    }
    rows_.erase(rows_.begin() + std::ptrdiff_t(i));
    any = true;
  }
  return any;
}

bool TSymbolEditorRows::AnyPinRow() const {
  return std::any_of(rows_.begin(), rows_.end(), [](const TSEListEntry& row) { return IsPinTag(AttrExText(row.Shown()->Tag)); });
}

void TSymbolEditorRows::StoreInProfile(TAttrProfile& profile, const TAttrProfiles& profiles, bool withPins) {
  std::vector<PAttrEx> former;
  for (int i = 0; i < profile.Count(); ++i) former.push_back(profile.Items(i));
  profile.Clear();
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    const TSEListEntry& row = rows_[i];
    if (!withPins && IsPinTag(AttrExText(row.Shown()->Tag))) continue;
    PAttrEx item = row.ProfileItem;
    if (item) {
      former.erase(std::remove(former.begin(), former.end(), item), former.end());
    } else {
      item = CopyAttrEx(*row.LocalItem);
    }
    item->Index = int(i);
    profile.Add(item);
  }
  // The profile's pin items that the list no longer keeps.
  for (PAttrEx item : former) FreeAttrEx(item);
  Build(&profile, profiles);
}

}  // namespace qn::partkit
