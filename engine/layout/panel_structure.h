// The panel parts chosen in the drawing handed to the panel-frame module, which builds
// carpentry structures from them.
#pragma once

#include "engine/objects/res_buf.h"

namespace engine {

// The selection filter: references with attributes and a layout record, or of a guide, duct
// or quantity block. The caller frees the list.
TResBuf* PanelStructureFilter();
// The "InsStruttura" action: the user selects the parts, each is described by its code,
// position, rotation and length in real units, and the list goes to SetDwgStructure.
void SendPanelStructure();

}  // namespace engine
