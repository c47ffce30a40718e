// Unique identifiers in extended entity data.
#include "engine/objects/unique_ids.h"

#include "engine/objects/entity_utils.h"
#include "engine/objects/entity_xrecords.h"
#include "engine/objects/res_buf.h"
#include "engine/util/file_paths.h"

#include <algorithm>

namespace engine {
namespace {

const QString kApplication = QString::fromUtf16(kUniqueIdApplication);

TResBuf* ReadData(const dk::DkObject& object) { return ResBufFromOd(object.xData(kApplication)); }

// Whether the item is a link ("n:text", a colon after at least one character) of number 0;
// a part before the colon that is no number reads as 0.
bool IsLinkZero(const QString& text) {
  const qsizetype colon = text.indexOf(QLatin1Char(':'));
  if (colon < 1) return false;
  bool number = false;
  const int n = text.left(colon).toInt(&number);
  return !number || n == 0;
}

// Stores the list as the entity's data; the entity is opened for write and closed.
bool Store(const dk::DkObjectId& id, const TResBuf* list) {
  auto* entity = OpenOrNull<dk::DkEntity>(id, dk::DkOpenMode::kForWrite);
  if (!entity) return false;
  const bool stored = SetEntityXData(*entity, list);
  entity->close();
  return stored;
}

TResBuf* NewIdentifierData(const QString& identifier) {
  TResBuf* head = NewTextResBuf(1001, kApplication);
  NewTextResBuf(1000, identifier, head);
  return head;
}

}  // namespace

int GetEntityUniqueId(const dk::DkObjectId& entity, QString& identifier, QString* blockName, bool make) {
  identifier.clear();
  if (blockName) blockName->clear();
  if (entity.isNull()) return uidNone;
  const auto* object = dynamic_cast<const dk::DkEntity*>(entity.db->peek(entity.handle));
  if (!object || object->isErased()) return uidNone;
  if (const auto* reference = dynamic_cast<const dk::DkBlockReference*>(object); reference && blockName)
    *blockName = reference->blockName().left(255);
  // Read in place: every record of a drawing asks for its identifier.
  bool read = false;
  const bool hasData = VisitIdentifierData(*object, [&](const dk::DkResBuf& item) {
    if (item.code != 1000) return true;
    // As the item's C text reads: up to a terminator.
    const qsizetype end = item.text.indexOf(QChar(0));
    identifier = item.text.left(std::min<qsizetype>(end < 0 ? item.text.size() : end, 255));
    read = true;
    return false;
  });
  if (hasData) return read ? uidRead : uidNone;
  if (!make) return uidNone;
  identifier = NewUuidString();
  TResBuf* data = NewIdentifierData(identifier);
  const bool stored = Store(entity, data);
  FreeResBufList(data);
  return stored ? uidMade : uidNone;
}

bool NewUniqueId(const dk::DkObjectId& entity, QString& identifier) {
  if (entity.isNull()) return false;
  dk::DkObject* object = entity.db->peekMutable(entity.handle);
  if (!object || object->isErased() ||
      (!dynamic_cast<dk::DkEntity*>(object) && !dynamic_cast<dk::DkLayerTableRecord*>(object)))
    return false;
  identifier = NewUuidString();
  TResBuf* data = NewIdentifierData(identifier);
  object->disableUndoRecording(true);
  bool stored = false;
  try {
    dk::DkObject* opened = entity.db->openObject(entity, dk::DkOpenMode::kForWrite);
    opened->disableUndoRecording(true);
    opened->setXData(ResBufToOd(data));
    stored = true;
    opened->close();
  } catch (const dk::DkError&) {
  }
  object->disableUndoRecording(false);
  FreeResBufList(data);
  return stored;
}

bool GetUniqueIdText(const dk::DkObjectId& object, QString& text) {
  text.clear();
  if (object.isNull()) return false;
  const dk::DkObject* seen = object.db->peek(object.handle);
  if (!seen) return false;
  TResBuf* data = ReadData(*seen);
  bool found = false;
  for (const TResBuf* node = data; node; node = node->Next) {
    const QString item = node->RestType == 1000 ? ResBufText(*node) : QString();
    if (item.startsWith(QLatin1String("0:"))) {
      text = item.mid(2);
      found = true;
    }
  }
  FreeResBufList(data);
  return found;
}

bool SetEntityUniqueId(const dk::DkObjectId& entity, const QString& text) {
  if (entity.isNull() || text.isEmpty()) return false;
  QString identifier;
  if (GetEntityUniqueId(entity, identifier, nullptr, true) == uidNone) return false;
  const dk::DkObject* object = entity.db->peek(entity.handle);
  TResBuf* data = object ? ReadData(*object) : nullptr;
  if (!data) return false;
  TResBuf* link = nullptr;
  TResBuf* tail = data;
  bool identifierSeen = false;
  for (TResBuf* node = data; node; node = node->Next) {
    tail = node;
    if (node->RestType != 1000) continue;
    // The first text item is the identifier, never a link.
    if (!identifierSeen) {
      identifierSeen = true;
      continue;
    }
    if (!link && IsLinkZero(ResBufText(*node))) link = node;
  }
  const QString item = QStringLiteral("0:") + text;
  if (link) {
    SetResBufText(*link, item);
  } else {
    NewTextResBuf(1000, item, tail);
  }
  const bool stored = Store(entity, data);
  FreeResBufList(data);
  return stored;
}

}  // namespace engine
