// The rows of the symbol editor: the symbol's own attribute definitions laid beside the
// active attribute profile, each row with its agreement status, and the chains the CAD
// host fetches after a hand-off. The editor window is a view over this.
#pragma once

#include "components/symbols/attr_profiles.h"
#include "components/symbols/attribute_dialogs.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace qn::partkit {

// 1 only in the profile, 2 in both, 3 only in the symbol and in no profile, 4 only in the
// symbol with its tag in some profile, 5 only in the symbol and a pin ("C" + digits).
enum TSEStatus { seProfileOnly = 1, seBoth = 2, seLocalOnly = 3, seLocalInProfile = 4, sePin = 5 };

struct TSEListEntry {
  PAttrEx ProfileItem = nullptr;  // the active profile's definition, nil when none
  PAttrEx LocalItem = nullptr;    // the editor's copy of the symbol's definition, nil when none
  int Status = seLocalOnly;
  int Order = 0;                  // sort key of the row
  bool Selected = false;
  // The record whose texts the row shows: the symbol's own, else the profile's.
  PAttrEx Shown() const { return LocalItem ? LocalItem : ProfileItem; }
};

// A pin attribute's tag: a capital C followed by a whole number.
bool IsPinTag(const QString& tag);

class TSymbolEditorRows {
 public:
  TSymbolEditorRows() = default;
  ~TSymbolEditorRows();
  TSymbolEditorRows(const TSymbolEditorRows&) = delete;
  TSymbolEditorRows& operator=(const TSymbolEditorRows&) = delete;

  // Takes copies of the host's chain (the host keeps its own), Index raised by 1000 so the
  // symbol's attributes follow the profile's; a tag already present is ignored.
  void SetLocalAttrs(const TAttrEx* chain);
  // The profile of `profiles` that best matches the symbol's tags (items found minus items
  // missing; a later one only when it finds any and scores higher); nil without profiles.
  TAttrProfile* BestMatchingProfile(const TAttrProfiles& profiles) const;
  // Builds the rows for the active profile (nil: none) and the profile list, sorted by Order.
  void Build(TAttrProfile* activeProfile, const TAttrProfiles& profiles);

  // The selected rows' tags and selection, recorded before a hand-off and given back once
  // the rebuilt rows arrive.
  void RecordSelection();
  void RestoreSelection();

  // Op 2, 5, 6: the selected status-1 rows' profile items; op 7 (`all`): every row, its
  // profile item else its own. Op 3: the selected rows' own items with the profile's values
  // copied in. The chains are linked through the records' Next; nil when empty.
  PAttrEx CompileAttrForInsert(bool all);
  PAttrEx CompileAttrForUpdate();

  // Moves the selected rows one place up (down); nothing when the first (last) is selected.
  // The rows' positions go into the Index of their records. True when anything moved.
  bool MoveUp();
  bool MoveDown();

  // A new definition taken into the profile and shown as the last row: the rows are
  // numbered from 0 and it gets the next number.
  void AddProfileItem(TAttrProfile& profile, PAttrEx item);
  // Removes the selected rows, bottom up: each profile item from the profile (nil: none), each
  // copy of the symbol's own freed. The drawing keeps its attributes. True when any went.
  bool DeleteSelected(TAttrProfile* profile);
  // Some row bears a pin tag.
  bool AnyPinRow() const;
  // Makes the profile the list as it stands: each row's profile item, else a copy of its own,
  // Index the row's position; pin rows only `withPins`. The rows are then built anew.
  void StoreInProfile(TAttrProfile& profile, const TAttrProfiles& profiles, bool withPins);

  std::vector<TSEListEntry>& Rows() { return rows_; }
  const std::vector<TSEListEntry>& Rows() const { return rows_; }
  const TLocalAttrs& LocalAttrs() const { return localAttrs_; }
  // Files the symbol's own records again under their tags, after they were edited in place.
  void RefileLocalAttrs();

 private:
  void SortRows();
  void Renumber();
  void FreeLocals();
  TLocalAttrs localAttrs_;  // tag order, exact comparison; owned copies
  std::vector<TSEListEntry> rows_;
  QStringList selectedBeforeHandOff_;
};

}  // namespace qn::partkit
