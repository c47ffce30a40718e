// The wire add-on dialogs as the CAD host opens them: the tree of the picked points, the
// dialog of the kind, and on OK the records of the broker.
#pragma once

#include <QString>

#include "qn_attr.h"

namespace qn {

class TLinkbase;

// Kind 1 constraints, 2 wire bus, 3 returns. The dialog's result (1 OK, 2 Cancel or locate); on OK
// *result takes the output list (the caller's to free). 2 for any other kind.
int RunWireAddOn(int kind, TLinkbase* dbc, const QString& dwg, const QString& sheet, const double* ptList,
                 int ptCount, const TAttr* ubics, const TAttr* funzs, TAttr** result);

}  // namespace qn
