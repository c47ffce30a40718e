// ROTATE, SCALE, COPY and INSERT: entities dragged as grey clones, then moved for real.
#include "engine/commands/edit_commands.h"

#include "engine/editor/command_input.h"
#include "engine/editor/entity_trackers.h"
#include "engine/editor/selection.h"
#include "engine/env/drawing_setup.h"
#include "engine/objects/block_insertion.h"
#include "engine/objects/entity_utils.h"
#include "engine/util/engine_messages.h"
#include "engine/util/string_table.h"
#include "partkit.h"
#include "platform/drawkit/dk_operations.h"

#include <cmath>

namespace engine::commands {

namespace {

constexpr int kPreviewColour = 8;
const QString kPartkitLibrary = QStringLiteral("Partkit122.dll");

// The choices of the block insertion dialog, kept for the whole process.
TInsertBlock& InsertRecord() {
  static TInsertBlock record = [] {
    TInsertBlock r{};
    r.Flag = PARTKIT_INSERT_PICK_POINT;
    r.Scale = 1;
    return r;
  }();
  return record;
}

// What the dialog wrote back, checked before use: a terminated name that stays a name or
// a path, finite numbers of a size a drawing can hold.
bool InsertRecordIsSound(const TInsertBlock& record, QString& name) {
  size_t length = 0;
  while (length < PARTKIT_INSERT_NAME_CHARS && record.BlockName[length] != 0) ++length;
  if (length == 0 || length == PARTKIT_INSERT_NAME_CHARS) return false;
  name = QString(reinterpret_cast<const QChar*>(record.BlockName), qsizetype(length));
  constexpr double kLargestCoordinate = 1e12, kLargestScale = 1e6, kLargestAngle = 1e6;
  // The record is packed: its reals are read by value, never bound to references.
  for (int i = 0; i < 3; ++i) {
    const double c = record.Position[i];
    if (!std::isfinite(c) || std::fabs(c) > kLargestCoordinate) return false;
  }
  const double angle = record.Angle, scale = record.Scale;
  if (!std::isfinite(angle) || std::fabs(angle) > kLargestAngle) return false;
  return std::isfinite(scale) && std::fabs(scale) <= kLargestScale;
}

void RunTransformCommand(bool rotate, bool scale) {
  std::vector<dk::DkObjectId> ids;
  if (SelectEntities(QString(), nullptr, nullptr, nullptr, ids) != rcDone) return;
  TransformSelection(ids, false, rotate, scale, nullptr);
}

}  // namespace

bool TransformSelection(const std::vector<dk::DkObjectId>& ids, bool translate, bool rotate, bool scale,
                        const dk::DkPoint3* basePoint) {
  if (ids.empty()) return false;
  dk::DkPoint3 base;
  if (basePoint) {
    base = *basePoint;
  } else if (GetPointInput(nullptr, LoadResString(1158), &base, false) != irReceived) {
    return false;
  }
  TDragSet set;
  set.basePoint = base;
  for (const dk::DkObjectId& id : ids) {
    dk::DkEntity* source = OpenOrNull<dk::DkEntity>(id, dk::DkOpenMode::kForRead);
    if (!source) continue;
    std::vector<std::unique_ptr<dk::DkObject>> copies;
    copies.push_back(source->cloneDetached());
    // A block's attributes are objects of their own that its clone leaves out: they are shown
    // grey with it.
    if (const auto* reference = dynamic_cast<const dk::DkBlockReference*>(source))
      if (const dk::DkDatabase* db = source->database())
        for (dk::DkHandle h : reference->attributes())
          if (const dk::DkObject* attribute = db->peek(h)) copies.push_back(attribute->cloneDetached());
    source->close();
    for (std::unique_ptr<dk::DkObject>& copy : copies)
      if (auto* entity = dynamic_cast<dk::DkEntity*>(copy.get())) {
        copy.release();
        entity->setColorIndex(kPreviewColour);
        set.entities.emplace_back(entity);
      }
  }
  std::vector<dk::DkObjectId> placed;
  if (!DragEntities(set, placed, translate, rotate, scale)) return false;
  for (const dk::DkObjectId& id : placed) EraseEntity(id);
  for (const dk::DkObjectId& id : ids) {
    dk::DkEntity* entity = OpenOrNull<dk::DkEntity>(id, dk::DkOpenMode::kForWrite);
    if (!entity) continue;
    TransformEntity(*entity, set.transform);
    entity->close();
  }
  return true;
}

void CmdROTATE(dk::DkDbCommandContext&) { RunTransformCommand(true, false); }

void CmdSCALE(dk::DkDbCommandContext&) { RunTransformCommand(false, true); }

void CmdCOPY(dk::DkDbCommandContext& context) {
  dk::DkDatabase* db = context.database();
  std::vector<dk::DkObjectId> ids;
  if (!db || SelectEntities(QString(), nullptr, nullptr, nullptr, ids) != rcDone || ids.empty()) return;
  std::vector<const dk::DkEntity*> entities;
  for (const dk::DkObjectId& id : ids)
    if (const auto* e = dynamic_cast<const dk::DkEntity*>(id.db->peek(id.handle)); e && !e->isErased()) entities.push_back(e);
  dk::DkPoint3 low, high;
  if (!GetEntityArrayExtents(entities, db, low, high)) return;
  const dk::DkPoint3 base{(low.x + high.x) / 2, (low.y + high.y) / 2, (low.z + high.z) / 2};
  for (;;) {
    dk::DkIdMapping mapping;
    mapping.destination = db;
    dk::deepCloneObjects(*db, ids, db->modelSpaceId(), mapping);
    std::vector<dk::DkObjectId> copies;
    for (const dk::DkObjectId& id : ids)
      if (const dk::DkHandle clone = mapping.cloneOf(id.handle)) copies.push_back(db->idOf(clone));
    if (copies.empty()) return;
    if (TransformSelection(copies, true, false, false, &base)) continue;
    for (const dk::DkObjectId& id : copies) EraseEntity(id);
    return;
  }
}

void CmdINSERT(dk::DkDbCommandContext& context) {
  using TQnInsertAcadBlock = int32_t (*)(partkit_hwnd owner, TInsertBlock* block);
  auto dialog = GetLibraryProc<TQnInsertAcadBlock>(kPartkitLibrary, QStringLiteral("QnInsertAcadBlock"));
  if (!dialog) return;
  TInsertBlock& record = InsertRecord();
  const TInsertBlock before = record;
  if (dialog(partkit_hwnd(MessageOwnerWindow()), &record) != 1) return;
  QString name;
  if (!InsertRecordIsSound(record, name)) {
    // A record the dialog left unusable is not kept for the next insertion.
    record = before;
    CmdPrintf(L"\nDati di inserimento non validi.");
    return;
  }
  const bool pickPoint = record.Flag & PARTKIT_INSERT_PICK_POINT;
  const bool pickRotation = record.Flag & PARTKIT_INSERT_PICK_ROTATION;
  const bool pickScale = record.Flag & PARTKIT_INSERT_PICK_SCALE;
  const double angle = record.Angle, recordScale = record.Scale;
  const double rotation = pickRotation ? 0 : angle * 360 / 6.283185307179586;
  const double scale = pickScale ? 1 : std::max(recordScale, 0.1);

  dk::DkDatabase* db = context.database();
  dk::DkObjectId block;
  if (!db || !GetLibraryBlock(name, block, db)) return;
  dk::DkPoint3 point = pickPoint ? LastInsertionPoint() : dk::DkPoint3{record.Position[0], record.Position[1], record.Position[2]};
  dk::DkObjectId reference;
  const int mode = pickPoint ? 27 : 57;
  if (!InsertBlockInteractive(block, reference, mode, scale, -1, -1, -1, rotation, &point)) return;
  if (pickRotation || pickScale) {
    const auto* inserted = dynamic_cast<const dk::DkBlockReference*>(db->peek(reference.handle));
    const dk::DkPoint3 at = inserted ? inserted->position : point;
    TransformSelection({reference}, false, pickRotation, pickScale, &at);
  }
  if (record.Flag & PARTKIT_INSERT_EXPLODE) {
    try {
      if (!dk::explodeToOwner(*db, reference).empty()) EraseEntity(reference);
    } catch (const dk::DkError&) {
      // A block that cannot be exploded stays a reference.
    }
  }
}

}  // namespace engine::commands
