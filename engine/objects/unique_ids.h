// The identifiers the connector keys electrical entities by, kept in the extended data of
// the application NorvaneUniqueId: 1001 the application, 1000 the identifier (32 lower-case
// hexadecimal characters), then up to five links "n:text" (n 0 to 4) to parent entities.
#pragma once

#include "platform/drawkit/dk_database.h"

#include <QString>

namespace engine {

inline constexpr char16_t kUniqueIdApplication[] = u"NorvaneUniqueId";

enum TUniqueIdResult : int { uidNone = 0, uidRead = 1, uidMade = 2 };

// Calls `visit` with each item of the object's identifier data in place (what
// xData(kUniqueIdApplication) copies), until it answers false. False when the object has none.
template <class Visit>
bool VisitIdentifierData(const dk::DkObject& object, Visit visit) {
  bool in = false, any = false;
  for (const dk::DkResBuf& item : object.xData()) {
    if (item.code == 1001) in = QStringView(item.text).compare(QStringView(kUniqueIdApplication), Qt::CaseInsensitive) == 0;
    if (!in) continue;
    any = true;
    if (!visit(item)) break;
  }
  return any;
}

// The identifier of the entity (at most 255 characters) and, for a block reference, its block
// name. Without data: with `make` a new identifier is stored (uidMade; uidNone, the identifier
// still given, when the entity cannot be written); else uidNone.
int GetEntityUniqueId(const dk::DkObjectId& entity, QString& identifier, QString* blockName, bool make);
// Replaces the entity's data by a new identifier alone (the links dropped), leaving no undo
// step; only drawing entities and layers take one. True when stored.
bool NewUniqueId(const dk::DkObjectId& entity, QString& identifier);
// The text of link 0 (the last item starting exactly with "0:"); false without one.
bool GetUniqueIdText(const dk::DkObjectId& object, QString& text);
// Link 0 becomes `text`: the first link item whose number reads 0 is replaced, else one is
// appended; an identifier is made first when the entity has none. True when stored.
bool SetEntityUniqueId(const dk::DkObjectId& entity, const QString& text);

}  // namespace engine
