// A drawing's model space copied into another drawing, with the records its entities carry.
#include "dk_objects.h"
#include "dk_operations.h"
#include "dk_tables.h"

#include <map>

namespace dk {

namespace {

// The clone gets an extension dictionary holding a copy of each xrecord of the source's.
void copyExtensionRecords(DkDatabase& source, const DkObject& from, DkDatabase& target, DkHandle to) {
  const auto* dictionary = dynamic_cast<const DkDictionary*>(source.peek(from.extensionDictionary().handle));
  if (!dictionary || dictionary->entries().empty()) return;
  DkObject* clone = target.openObject(target.idOf(to), DkOpenMode::kForWrite);
  const DkObjectId cloneDictionaryId = clone->createExtensionDictionary();
  clone->close();
  auto* cloneDictionary = target.open<DkDictionary>(cloneDictionaryId, DkOpenMode::kForWrite);
  for (const auto& [key, handle] : dictionary->entries())
    if (const auto* record = dynamic_cast<const DkXrecord*>(source.peek(handle)); record && !record->isErased())
      cloneDictionary->setAt(key, record->cloneDetached());
  cloneDictionary->close();
}

}  // namespace

std::vector<DkObjectId> insertModelSpace(DkDatabase& target, DkDatabase& source, const DkMatrix& transform) {
  std::vector<DkObjectId> ids;
  if (const auto* space = dynamic_cast<const DkBlockTableRecord*>(source.peek(source.modelSpaceId().handle)))
    for (DkHandle h : space->entities())
      if (const DkObject* o = source.peek(h); o && !o->isErased()) ids.push_back(source.idOf(h));
  DkIdMapping mapping;
  mapping.destination = &target;
  deepCloneObjects(source, ids, target.modelSpaceId(), mapping);
  for (const auto& [from, to] : mapping.pairs)
    if (const DkObject* original = source.peek(from); dynamic_cast<const DkEntity*>(original))
      copyExtensionRecords(source, *original, target, to);
  std::vector<DkObjectId> created;
  created.reserve(ids.size());
  for (const DkObjectId& id : ids) {
    const DkObjectId clone = target.idOf(mapping.cloneOf(id.handle));
    if (!transform.isIdentity()) {
      auto* entity = target.open<DkEntity>(clone, DkOpenMode::kForWrite);
      entity->transformBy(transform);
      entity->close();
    }
    created.push_back(clone);
  }
  return created;
}

void copyModelSpaceGroups(DkDatabase& target, DkDatabase& source, const std::vector<DkObjectId>& copies) {
  // The copies stand in the order of the source's model space, erased entities left out.
  std::map<DkHandle, DkHandle> copyOf;
  if (const auto* space = dynamic_cast<const DkBlockTableRecord*>(source.peek(source.modelSpaceId().handle))) {
    size_t next = 0;
    for (DkHandle h : space->entities())
      if (const DkObject* o = source.peek(h); o && !o->isErased() && next < copies.size()) copyOf[h] = copies[next++].handle;
  }
  const auto* groups = dynamic_cast<const DkDictionary*>(source.peek(source.namedObject(QStringLiteral("ACAD_GROUP"))));
  const DkHandle targetGroups = target.namedObject(QStringLiteral("ACAD_GROUP"));
  if (!groups || !targetGroups) return;
  for (const auto& [key, handle] : groups->entries()) {
    const auto* group = dynamic_cast<const DkGroup*>(source.peek(handle));
    if (!group || group->isErased()) continue;
    auto copy = std::make_unique<DkGroup>();
    copy->description = group->description;
    copy->anonymous = group->anonymous;
    copy->selectable = group->selectable;
    for (DkHandle member : group->members)
      if (auto it = copyOf.find(member); it != copyOf.end()) copy->members.push_back(it->second);
    if (copy->members.empty()) continue;
    auto* dictionary = target.open<DkDictionary>(target.idOf(targetGroups), DkOpenMode::kForWrite);
    const QString name = group->anonymous || dictionary->getAt(key).handle ? dictionary->uniqueAnonymousKey() : key;
    const DkObjectId made = dictionary->setAt(name, std::move(copy));
    dictionary->close();
    copyExtensionRecords(source, *group, target, made.handle);
  }
}

}  // namespace dk
