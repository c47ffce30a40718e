// The macro records on entities: named xrecords in each entity's extension dictionary that
// say which macro copy the entity belongs to, with which variables, where it was placed, the
// text it had in the macro drawing, the look a variable restores and a wire's own look; and
// the record that tags the group of a copy. None shows a message: a read that cannot be done
// answers false.
#pragma once

#include "engine/macros/macro_block.h"
#include "platform/drawkit/dk_entities.h"

#include <QString>

namespace engine {

inline const QString kMacroData = QStringLiteral("MACRO_DATA");
inline const QString kMacroVar = QStringLiteral("MACRO_VAR");
inline const QString kMacroGeom = QStringLiteral("MACRO_GEOM");
inline const QString kMacroBase = QStringLiteral("MACRO_BASE");
inline const QString kMacroAttr = QStringLiteral("MACRO_ATTR");
inline const QString kMacroVisibility = QStringLiteral("MACRO_VISIBILITY");
inline const QString kMacroSection = QStringLiteral("MACRO_SECTION");
inline const QString kMacroGroup = QStringLiteral("MACRO_GROUP");

// The chain of the object's record `key`; null when it has none. Valid until the record
// changes.
const dk::DkResBufChain* ReadMacroRecord(const dk::DkObject& object, const QString& key);
// Replaces the record's chain, making the extension dictionary and the record when missing
// (the object is opened for write then; an object already open stays open). False when the
// kit refuses.
bool WriteMacroRecord(dk::DkObject& object, const QString& key, const dk::DkResBufChain& chain);
// Erases the record when there is one.
void EraseMacroRecord(dk::DkObject& object, const QString& key);

// The text of the first item of MACRO_ATTR (empty when it is no text); true when the record
// has an item. A drawing that kept the text as extended data of the application MACRO_ATTR
// is read the same way.
bool GetMacroAttr(const dk::DkEntity& entity, QString& text);
bool SetMacroAttr(dk::DkEntity& entity, const QString& text);
// The variable (emptied first), the saved colour and transparency (0 when missing) and
// whether the entity shows its own look (true when the fourth item is missing).
bool GetMacroVisibility(const dk::DkEntity& entity, QString& variable, int& colour, int& transparency, bool& showsOwnLook);
bool SetMacroVisibility(dk::DkEntity& entity, const QString& variable, bool showsOwnLook, int colour, int transparency);
// A point whose MACRO_BASE starts with a non-zero 90.
bool IsMacroBasePoint(const dk::DkEntity& entity);
// The header from MACRO_DATA by position (a missing or mismatched item: empty or 0) and, when
// it names a copy, the variables of MACRO_VAR; true when InstanceId is not empty.
bool ReadMacroBlockData(const dk::DkEntity& entity, CMacroBlock& block);
// The chains of MACRO_DATA and MACRO_VAR for a block, made once for all its entities.
struct TMacroBlockRecords {
  dk::DkResBufChain data, variables;
};
TMacroBlockRecords MakeMacroBlockRecords(const CMacroBlock& block);
// MACRO_DATA and MACRO_VAR of the block (MACRO_VAR erased when it has no variables).
bool WriteMacroBlockRecords(dk::DkEntity& entity, const CMacroBlock& block);
bool WriteMacroBlockRecords(dk::DkEntity& entity, const TMacroBlockRecords& records);
// MACRO_GEOM: the first three points become the insertion point and the extents.
bool ReadMacroGeom(const dk::DkEntity& entity, CMacroBlock& block);
bool WriteMacroGeom(dk::DkEntity& entity, const CMacroBlock& block);
// MACRO_SECTION's colour (the entity's colour index without an item) and text.
bool ReadMacroSection(const dk::DkEntity& entity, int& colour, QString& text);
bool WriteMacroSection(dk::DkEntity& entity, int colour, const QString& text);
// The InstanceId of the entity's MACRO_DATA; empty without one.
QString GetMacroInstanceId(const dk::DkEntity& entity);

// Entity access: 0 and the object, or 21 when the id is of another kind; an id that does not
// open gives 0 and no object.
enum : int { kAccessWrongKind = 21 };
int OpenPointEntity(const dk::DkObjectId& id, dk::DkEntity** point);
int OpenTextEntity(const dk::DkObjectId& id, dk::DkOpenMode mode, dk::DkText** text);
int OpenMTextEntity(const dk::DkObjectId& id, dk::DkMText** mtext);

}  // namespace engine
