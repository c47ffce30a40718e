// The panel library's dialogs the layout run opens: the panel list and the frames archive.
// Whatever the user drags out of them comes back through the hand-off file.
#pragma once

#include "panel_records.h"

namespace engine {

// The panel list with the record's list text; the hand-off file is inserted when the dialog
// answers non-zero. Nothing without the library or its entry point.
void ShowLayoutPanelList(const TLayoutRequest& request);
// The frames archive; the hand-off file as above.
void ShowLayoutFrames();

}  // namespace engine
