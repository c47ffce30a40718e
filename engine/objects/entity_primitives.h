// The entity and layer primitives of the electrical code: lines, block references by block
// and layer, the visible model-space lines, erasing what lies in a window, removing layers
// nothing uses and grouping entities. Each opens what it needs and closes it again; a null
// database means the current drawing.
#pragma once

#include "platform/drawkit/dk_database.h"
#include "platform/drawkit/dk_entities.h"

#include <QString>

#include <vector>

namespace engine {

// The block definition of that name opened for read (the caller closes it), or null.
dk::DkBlockTableRecord* OpenBlockDefinition(const QString& name, dk::DkDatabase* database = nullptr);
// The entity's layer name; empty when it cannot be opened.
QString GetEntityLayer(const dk::DkObjectId& entity);
// The entity's layer and colour name, each at most 255 characters, into the texts given.
void GetEntityLayerAndColor(const dk::DkEntity& entity, QString* layer, QString* colour);
// The first visible model-space reference of the block (letter case ignored), on the layer
// when one is given, opened for read (the caller closes it); null when none.
dk::DkBlockReference* FindBlockReferenceOnLayer(const QString& block, dk::DkDatabase* database = nullptr,
                                                const QString& layer = {});
// The visible lines of model space on layers neither off, frozen nor locked; with
// `withReferences` the block references too.
void CollectModelSpaceLines(std::vector<dk::DkObjectId>& ids, bool withReferences, dk::DkDatabase* database = nullptr);
// The same, of those whose extents meet the box from `lo` to `hi` (x and y), in handle order:
// found near the box, so that the cost follows what lies there rather than the drawing's size.
void CollectModelSpaceLinesInBox(std::vector<dk::DkObjectId>& ids, bool withReferences, const dk::DkPoint3& lo,
                                 const dk::DkPoint3& hi, dk::DkDatabase* database = nullptr);
// Erases the lines (and the references of blocks NARIF* and NPRIF*) whose extents meet the
// window spanned by the two points without enclosing it; true when anything was erased.
bool EraseEntitiesInWindow(const dk::DkPoint3& corner1, const dk::DkPoint3& corner2, dk::DkDatabase* database = nullptr);
// The same for the references of blocks NARIF* and NPRIF* alone, lines left standing.
bool EraseReferencesInBox(const dk::DkPoint3& from, const dk::DkPoint3& to, dk::DkDatabase* database = nullptr);
// A new line in model space on the current layer; null when it could not be appended.
dk::DkObjectId CreateLine(const dk::DkPoint3& start, const dk::DkPoint3& end, dk::DkDatabase* database = nullptr);
// The same with the colour (negative: kept), the linetype (when named) and the layer (empty:
// the current one).
dk::DkObjectId CreateLineOnLayer(const dk::DkPoint3& start, const dk::DkPoint3& end, int colour, const QString& layer,
                                 const QString& linetype, dk::DkDatabase* database = nullptr);
// Gives the entity (open for write) the linetype; one the drawing lacks is reported and the
// entity keeps its own.
void SetEntityLinetypeByName(dk::DkEntity& entity, const QString& name);
// A new line of the block definition (open for write), on layer "0" and by layer.
dk::DkObjectId AddLineToBlock(dk::DkBlockTableRecord& block, const dk::DkPoint3& start, const dk::DkPoint3& end);
// Erases the layers nothing references; false when the layer table cannot be read.
bool PurgeLayers(dk::DkDatabase* database = nullptr);
// A new anonymous group "QnMacroblock" of the entities; null without a group dictionary.
dk::DkObjectId CreateGroup(const std::vector<dk::DkObjectId>& ids, dk::DkDatabase* database = nullptr);
// Diagnostic boxes: every model-space entity's "layer - class", every layer's name.
void ShowModelSpaceLayers(dk::DkDatabase* database = nullptr);
void ShowLayerList(dk::DkDatabase* database = nullptr);

}  // namespace engine
