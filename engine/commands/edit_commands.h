// What the editing commands of the engine's command module (texts and colours, moving,
// turning, scaling, copying and inserting entities, block attributes; declared with the
// others in engine_commands.h) share.
#pragma once

#include "engine/commands/engine_commands.h"
#include "platform/drawkit/dk_object.h"
#include "platform/drawkit/editor/dk_command_context.h"
#include "qn_attr.h"

#include <QString>

#include <vector>

namespace engine::commands {

// Drags grey clones of the entities from the base point (asked for when none is given) and
// applies the placement to the entities themselves; false when the user did not complete
// it (nothing changed).
bool TransformSelection(const std::vector<dk::DkObjectId>& ids, bool translate, bool rotate, bool scale,
                        const dk::DkPoint3* basePoint);

// The sheet library's attribute editor (QnDdatteEx) on the list, with the current drawing's
// context and `mode`; true when confirmed (the list edited in place).
bool ShowAttributeEditor(const QString* blockName, TAttr* list, int32_t mode);

// The reference's attributes in the sheet library's attribute editor, written back when the
// user confirms; false when it has none or the user cancelled.
bool EditBlockAttributes(const dk::DkObjectId& id);

}  // namespace engine::commands
