// Operations on a database: deep clone with an id mapping, write-block and insert,
// explode into a block, purge, and selection by filter chain, crossing window, fence and
// pick point.
#pragma once

#include <QString>
#include <map>
#include <memory>
#include <vector>

#include "dk_database.h"

namespace dk {

// Source handle -> clone handle of one deep clone.
struct DkIdMapping {
  DkDatabase* destination = nullptr;
  std::map<DkHandle, DkHandle> pairs;
  DkHandle cloneOf(DkHandle source) const {
    auto it = pairs.find(source);
    return it == pairs.end() ? 0 : it->second;
  }
};

// Clones the entities into the block `owner` of the mapping's destination (the same
// database or another). Blocks, layers, linetypes, styles and applications they use are
// brought along when the destination lacks them; references between clones are mapped.
void deepCloneObjects(DkDatabase& source, const std::vector<DkObjectId>& ids, DkObjectId owner, DkIdMapping& mapping);

// A new database holding the entities, moved so that `base` is the origin.
std::unique_ptr<DkDatabase> wblock(DkDatabase& source, const std::vector<DkObjectId>& ids, const DkPoint3& base);
// Adds the model space of `source` to `target` as a block `name`; answers its record.
DkObjectId insertBlock(DkDatabase& target, const QString& name, DkDatabase& source);

// A new paper-space layout with its block ("*Paper_Space<n>") and default plot settings;
// kDuplicateKey when a layout of that name exists. Answers the layout's id.
DkObjectId createLayout(DkDatabase& db, const QString& name);

// The layout of that name, null when there is none.
DkObjectId layoutNamed(DkDatabase& db, const QString& name);
// Erases the layout of that name with its paper-space block and what stands on it; false
// when there is none. The model layout and the first paper space are not erased.
bool deleteLayout(DkDatabase& db, const QString& name);
// The current layout: the one last made current while it exists, else "Model" with
// TILEMODE 1 and the first paper space's otherwise. Making one current sets TILEMODE.
DkObjectId currentLayout(DkDatabase& db);
void setCurrentLayout(DkDatabase& db, DkObjectId layout);

// Explodes the entity into the block that owns it; answers the new entities. The entity
// itself stays (the caller erases it).
std::vector<DkObjectId> explodeToOwner(DkDatabase& db, DkObjectId id);

// The records of the table that nothing references.
std::vector<DkObjectId> purgeable(DkDatabase& db, const std::vector<DkObjectId>& ids);

// Gives the layer record a new name and everything drawn on it (in any block) and $CLAYER
// the same: entities name their layer. kDuplicateKey when the name is taken.
void renameLayer(DkDatabase& db, DkObjectId layer, const QString& name);

// Selection filters: a chain of groups (0 entity type, 2 block name, 8 layer, 62 colour,
// -3 and 1001 application of extended data, -4 "<OR" "<AND" "<NOT" ... "OR>" ...).
// Texts match as wildcard patterns ("*", "?", "#", "@", "[...]", "~", comma lists)
// without regard to case. Throws kInvalidInput for an unbalanced chain.
bool matchesFilter(const DkDatabase& db, const DkEntity& e, const DkResBufChain& filter);
// Entities of model space that pass the filter (every one for an empty filter).
std::vector<DkObjectId> selectAll(DkDatabase& db, const DkResBufChain& filter);
// Entities that lie inside or cross the rectangle.
std::vector<DkObjectId> selectCrossing(DkDatabase& db, const DkPoint3& c1, const DkPoint3& c2, const DkResBufChain& filter);
// Entities the fence (an open polyline) crosses.
std::vector<DkObjectId> selectFence(DkDatabase& db, const std::vector<DkPoint3>& fence, const DkResBufChain& filter);
// Entities passing within `aperture` of the point, nearest first.
std::vector<DkObjectId> selectAtPoint(DkDatabase& db, const DkPoint3& p, double aperture = 1e-6);

// Wildcard match in the CAD manner (case-insensitive, comma lists, leading "~" negates).
bool wildcardMatch(const QString& text, const QString& pattern);

}  // namespace dk

namespace dk {

// Copies every entity of the source's model space into the target's model space, moved by
// `transform`: what they use comes along (as deepCloneObjects), and so do the records of
// their extension dictionaries and of their attributes'. The source stays as it was.
// Answers the new model-space entities in the order they were made.
std::vector<DkObjectId> insertModelSpace(DkDatabase& target, DkDatabase& source, const DkMatrix& transform);
// The groups of the source with members in its model space, made again in the target around
// the copies insertModelSpace answered for that source (a named group whose name is taken
// gets an anonymous one), with the records of their extension dictionaries. Groups none of
// whose members were copied are left out.
void copyModelSpaceGroups(DkDatabase& target, DkDatabase& source, const std::vector<DkObjectId>& copies);

}  // namespace dk
