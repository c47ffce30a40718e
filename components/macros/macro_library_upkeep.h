// The upkeep of the macro library from its browser: what the CAD returns for a new macro or
// for a pick of the macro editor, and the editor run that the browser and the dodir panel
// share.
#pragma once

#include "components/macros/macro.h"
#include "qn_attr.h"

#include <memory>

class QWidget;

namespace qn::macrolib {

// The CAD's data of `Operation` into the macro: nodes in order, points "x;y" with '.' as the
// decimal separator, a missing node empty or (0, 0). False, nothing changed, without a macro
// or a chain.
bool ApplyCadData(int Operation, TMacro* macro, const TAttr* chain);

// The macro editor on `AMacro` (a new macro made for nullptr) shown modally; on OK the
// edited macro is taken back and the operation it left pending started. True on OK.
bool RunMacroEditor(std::unique_ptr<TMacro>& AMacro, TAttr* ASectionList, bool IsACopy, bool NoLoadFromDb,
                    QWidget* owner = nullptr);

}  // namespace qn::macrolib
