// Small routines most drawing work rests on: adding an entity to model space, erasing one,
// the combined extents of entities, finding a block definition and bringing one in from a
// drawing file or the symbol library. A null database means the current drawing.
#pragma once

#include "platform/drawkit/dk_database.h"
#include "platform/drawkit/dk_entities.h"

#include <QString>

#include <cstdint>

#include <memory>
#include <vector>

namespace engine {

// The object opened as a T; null when it does not open (erased, gone, another kind).
template <class T>
T* OpenOrNull(const dk::DkObjectId& id, dk::DkOpenMode mode) {
  if (id.isNull()) return nullptr;
  try {
    return id.db->open<T>(id, mode);
  } catch (const dk::DkError&) {
    return nullptr;
  }
}

// The new id; null when there is no database.
dk::DkObjectId AppendToModelSpace(std::unique_ptr<dk::DkEntity> entity, dk::DkDatabase* database = nullptr);
// The live entities of the database's model space, in drawing order; none without one.
std::vector<dk::DkObjectId> ModelSpaceEntityIds(dk::DkDatabase& database);
// True when erased now or erased before; false for a null id or a failed erase.
bool EraseEntity(const dk::DkObjectId& id);
// The combined extents of the entities (those not in a database take their blocks from
// `database`); false when none has extents.
bool GetEntityArrayExtents(const std::vector<const dk::DkEntity*>& entities, dk::DkDatabase* database, dk::DkPoint3& minimum,
                           dk::DkPoint3& maximum);

// The file name without its folder and without an extension ".dwg" or ".dxf" (any case).
QString BlockNameFromPath(const QString& path);
// The block definition of that name (letter case ignored); null when none.
dk::DkObjectId FindBlockDefinition(const QString& name, dk::DkDatabase* database = nullptr);
// Reads the drawing file and adds it as the block named after the file; false when it
// cannot be read or there is no database.
bool InsertBlockFromDwgFile(const QString& path, dk::DkObjectId& block, dk::DkDatabase* database = nullptr);
// The block named after `name` when the drawing has it; else the existing file `name` (or
// the same path with ".dwg"), else the symbol library's file of that name. True when the
// block is defined afterwards; string 227 in a warning box when the library lacks it.
bool GetLibraryBlock(const QString& name, dk::DkObjectId& block, dk::DkDatabase* database = nullptr);
// Gives a reference open for write one attribute per non-constant attribute definition of
// the block, in the block's order, each moved to the reference's insertion point and then
// transformed by `matrix` when one is given.
void AddAttributesFromDefinition(dk::DkBlockReference& reference, const dk::DkObjectId& block,
                                 const dk::DkMatrix* matrix = nullptr);

// AddAttributesFromDefinition for a reference already scaled and turned: the attributes
// follow its scale and rotation about its insertion point.
void AddAttributesAsPlaced(dk::DkBlockReference& reference);

// The geometric extents; a block reference's leave out its attribute texts. False (min and
// max unchanged) for no entity or one without extents.
bool GetEntityExtents(const dk::DkEntity* entity, dk::DkPoint3& minimum, dk::DkPoint3& maximum);

// The entity takes the continuous linetype, or "HIDDEN" when asked and the drawing has it.
void SetEntityLinetype(dk::DkEntity& entity, bool hidden, dk::DkDatabase* database = nullptr);
// The entity's colour from a Windows value (0x00BBGGRR): black and white give index 7,
// 0xFFFFFFE0 by block, any other a true colour.
void SetWindowsColour(dk::DkEntity& entity, uint32_t colour);
// A solid, non-associative hatch filling the closed boundary, appended to model space with a
// copy of the boundary after it; `boundary` becomes the copy, the original is erased. The
// colour is a Windows value (0x00BBGGRR): black and white give index 7, 0xFFFFFFE0 by block,
// others a true colour. False without a database or a boundary.
bool CreateSolidHatch(dk::DkObjectId& boundary, dk::DkObjectId& hatch, uint32_t colour, dk::DkDatabase* database = nullptr);
// Moves the entities into the DWG file `path` (AC1015) about the base point, defines the same
// drawing as a block named after the file and erases the entities. False, nothing written or
// erased, when no block resulted; the kit's write errors reach the caller.
bool ExportEntitiesToDwg(const std::vector<dk::DkObjectId>& ids, const dk::DkPoint3& base, const QString& path,
                         dk::DkDatabase* database = nullptr);
// A reference of the block at the point with its attributes, on the layer when the drawing
// has it (no name: the current layer), scaled (-1: the symbol scale; 0: unscaled) and turned
// by `rotation` radians about the point. False for no block or database.
bool InsertBlockReference(const dk::DkObjectId& block, const dk::DkPoint3& point, dk::DkObjectId& reference,
                          dk::DkDatabase* database = nullptr, double rotation = 0, double scale = 0, const QString& layer = {});
// True when the layer table has the name.
bool LayerExists(const QString& name, dk::DkDatabase& database);
// A new layer with the colour (0 and 256 keep the default); a name taken changes nothing.
void CreateLayer(const QString& name, int colour, dk::DkDatabase* database = nullptr);

}  // namespace engine
