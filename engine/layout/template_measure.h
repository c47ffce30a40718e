// The sizes of the layout templates measured in the drawing and stored in the article
// archive, so the layout module can plan with real template sizes.
#pragma once

struct TAttr;

namespace engine {

// Each node whose value names a block of the drawing or the symbol library: the block is
// measured unscaled and every D_070 article drawn with it (DWG_SAG) gets its height, width
// and depth; the node's prompt becomes "1". Nodes of unknown blocks stay as they are.
void MeasureLayoutTemplates(TAttr* templates);

}  // namespace engine
