// Articles and structures the layout module asks for by code; a code the archives do not
// know still gets the module's template block.
#pragma once

#include "panel_records.h"

namespace engine {

// The article of the record's code, named and described as the module says, placed by the
// user with its code written; failing that, the template block at the record's scale
// correction (at the width field).
void InsertLayoutArticle(const TLayoutRequest& request);
// The structure of the record's code; failing that, the template block unscaled.
void InsertLayoutStructure(const TLayoutRequest& request);

}  // namespace engine
