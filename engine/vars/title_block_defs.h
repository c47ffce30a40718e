// Title-block field definitions: read from the title block's DEF file of the common folder
// and copied into the drawing's dictionary QNCARTDEF.
#pragma once

#include "qn_attr.h"

#include "platform/drawkit/dk_database.h"

#include <QString>

namespace engine {

// The fields of Def/<name>.DEF (no name: the drawing variable NCART) in file order: Tag, the
// one-character code as value, Prompt, Index -1 and the width (30 when none) in Visible.
// False when the file is missing or holds no field line.
bool ReadTitleBlockDef(TAttr*& fields, const QString& name = QString());
// Writes the fields as the entries "0", "1", ... of QNCARTDEF, then an empty entry after the
// last; false only when the dictionary cannot be had.
bool StoreTitleBlockDef(const TAttr* fields, dk::DkDatabase* database);

}  // namespace engine
