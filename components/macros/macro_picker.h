// The macro library browser as a modal picker, as the step-list editor, the macro editor
// and the group editors use it. The browser's own unit supplies NewLibraryMacroPicker; a
// caller that keeps a picker between showings keeps its list and selection too.
#pragma once

#include "components/macros/macro_library_filter.h"

#include <QString>

#include <functional>
#include <memory>

class QWidget;

namespace qn::macrolib {

struct TMacroPick {
  QString MacroID;
  QString MacroName;
  QString VariantName;
  QString ProfileID;  // the macro's default profile
  int Quantity = 1;   // the quantity box's value; 1 without the box
};

class TMacroPicker {
 public:
  virtual ~TMacroPicker() = default;
  // Shows the picker modally; true with `pick` filled after OK with a macro or group chosen.
  virtual bool Pick(TMacroPick& pick) = 0;
};

// Makes a picker over `filter` (copied), with the quantity box when `showQuantity`.
using TMacroPickerFactory =
    std::function<std::unique_ptr<TMacroPicker>(QWidget* owner, const TMacroLibraryFilter& filter, bool showQuantity)>;

// The library browser's picker.
std::unique_ptr<TMacroPicker> NewLibraryMacroPicker(QWidget* owner, const TMacroLibraryFilter& filter,
                                                    bool showQuantity);

}  // namespace qn::macrolib
