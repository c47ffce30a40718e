// The drag trackers and the interactive placement of a drag set.
#include "engine/editor/entity_trackers.h"

#include "engine/editor/view_object.h"
#include "engine/objects/entity_utils.h"
#include "engine/sheets/sheet_layers.h"

#include <algorithm>
#include <cmath>

namespace engine {

double VectorAngle(const dk::DkPoint3& v) { return dk::normalizeAngle(std::atan2(v.y, v.x)); }

double RotationAngle(const dk::DkPoint3& base, const dk::DkPoint3& cursor) {
  return VectorAngle({base.x - cursor.x, base.y - cursor.y, 0});
}

dk::DkMatrix ScalingMatrix(const dk::DkPoint3& base, const dk::DkPoint3& cursor, const dk::DkExtents& extents) {
  if (!extents.isValid()) return {};
  const double angle = VectorAngle({cursor.x - base.x, cursor.y - base.y, 0});
  const bool vertical = (angle > dk::kPi / 4 && angle <= 3 * dk::kPi / 4) || (angle > 5 * dk::kPi / 4 && angle <= 7 * dk::kPi / 4);
  const double extent = vertical ? std::fabs(extents.max.y - extents.min.y) : std::fabs(extents.max.x - extents.min.x);
  const double offset = vertical ? cursor.y - base.y : cursor.x - base.x;
  if (!(extent > 0)) return {};
  const double factor = std::max(0.1, std::fabs(offset) / extent);
  return dk::DkMatrix::scaling(factor, factor, base);
}

bool TransformEntity(dk::DkEntity& entity, const dk::DkMatrix& m) {
  try {
    entity.transformBy(m);
  } catch (const dk::DkError& error) {
    if (error.status() != dk::DkStatus::kNotApplicable) throw;
    return false;
  }
  return true;
}

// ---- the trackers ----

TEntitiesTrackerBase::~TEntitiesTrackerBase() {
  if (view_) view_->erase(this);
}

void TEntitiesTrackerBase::AttachEntities(const std::vector<dk::DkEntity*>& entities, const dk::DkPoint3& basePoint) {
  sources_ = entities;
  basePoint_ = basePoint;
}

int TEntitiesTrackerBase::addDrawables(dk::DkGsView& view) {
  if (!model_) {
    model_ = view.device().createModel();
    model_->setRenderType(2);
  }
  view.add(this, model_.get());
  view_ = &view;
  return 1;
}

void TEntitiesTrackerBase::removeDrawables(dk::DkGsView& view) {
  view.erase(this);
  if (view_ == &view) view_ = nullptr;
}

void TEntitiesTrackerBase::setValue(const dk::DkPoint3& point) {
  clones_.clear();
  for (dk::DkEntity* source : sources_) {
    std::unique_ptr<dk::DkObject> copy = source->cloneDetached();
    auto* entity = dynamic_cast<dk::DkEntity*>(copy.get());
    if (!entity) continue;
    copy.release();
    std::unique_ptr<dk::DkEntity> clone(entity);
    clone->disableUndoRecording(true);
    clone->setPropertiesFrom(*source);
    clone->setVisible(true);
    ApplyToClone(*clone, point);
    clones_.push_back(std::move(clone));
  }
  if (model_) {
    model_->onModified(this);
    model_->invalidate(dk::DkGsModel::kInvalidateAll);
  }
}

uint32_t TEntitiesTrackerBase::setAttributes(dk::DkGiSubEntityTraits& traits) {
  // Our entities carry no drawable flags of their own: the preview hides only when empty.
  if (clones_.empty()) return kDrawableIsInvisible;
  traits.fillType = dk::DkGiSubEntityTraits::kFillNever;
  return 0;
}

bool TEntitiesTrackerBase::worldDraw(dk::DkGiWorldDraw& wd) {
  for (const auto& clone : clones_) wd.geometry().draw(*clone);
  return !clones_.empty();
}

void TEntitiesTrackerBase::viewportDraw(dk::DkGiViewportDraw& vd) {
  for (const auto& clone : clones_) vd.geometry().draw(*clone);
}

void TEntitiesTrackerToTranslation::ApplyToClone(dk::DkEntity& clone, const dk::DkPoint3& point) {
  TransformEntity(clone, dk::DkMatrix::translation(point.x - basePoint_.x, point.y - basePoint_.y));
}

void TEntitiesTrackerToRotation::ApplyToClone(dk::DkEntity& clone, const dk::DkPoint3& point) {
  TransformEntity(clone, dk::DkMatrix::rotation(RotationAngle(basePoint_, point), basePoint_));
}

void TEntitiesTrackerToScaling::ApplyToClone(dk::DkEntity& clone, const dk::DkPoint3& point) {
  const dk::DkMatrix m = MatrixFor(point);
  if (!m.isIdentity()) TransformEntity(clone, m);
}

// ---- placement ----

namespace {

constexpr int kDragPointOptions = 0x84;

// One point request with the tracker shown; the answer (the default for an empty one).
dk::DkPoint3 AskWithTracker(dk::DkDbCommandContext& context, TEntitiesTrackerBase& tracker, const dk::DkPoint3& base,
                            int options) {
  context.setLastPoint(base);
  dk::DkEdUserIO& io = *context.userIO();
  io.setBasePoint(base);
  return io.getPoint(QString(), options, &base, QString(), &tracker);
}

}  // namespace

bool DragEntities(TDragSet& dragSet, std::vector<dk::DkObjectId>& ids, bool translate, bool rotate, bool scale) {
  ids.clear();
  CDwg* view = CurrentDwg();
  dk::DkDbCommandContext* context = view ? view->Editor().CommandContext() : nullptr;
  dk::DkDatabase* db = view ? view->Database() : nullptr;
  if (!context || !context->userIO() || !db) return false;

  std::vector<dk::DkEntity*> entities;
  for (const auto& e : dragSet.entities) entities.push_back(e.get());
  dragSet.transform = dk::DkMatrix();
  auto apply = [&](const dk::DkMatrix& step) {
    dragSet.transform = step * dragSet.transform;
    for (dk::DkEntity* e : entities) TransformEntity(*e, step);
  };
  const dk::DkPoint3 base = dragSet.basePoint;
  dk::DkPoint3 p = base;
  try {
    // Entities drawn about the origin go to the base point first, dragged or not, so that a
    // dragged set lands at the point given (block insertion relies on it).
    if (dragSet.originRelative) apply(dk::DkMatrix::translation(base.x, base.y));
    if (translate) {
      TEntitiesTrackerToTranslation tracker;
      tracker.AttachEntities(entities, base);
      p = AskWithTracker(*context, tracker, base, dragSet.originRelative ? 0 : kDragPointOptions);
      apply(dk::DkMatrix::translation(p.x - base.x, p.y - base.y));
    }
    if (rotate) {
      TEntitiesTrackerToRotation tracker;
      tracker.AttachEntities(entities, p);
      const dk::DkPoint3 answer = AskWithTracker(*context, tracker, p, kDragPointOptions);
      apply(dk::DkMatrix::rotation(RotationAngle(p, answer), p));
    }
    dk::DkExtents extents;
    std::vector<const dk::DkEntity*> constEntities(entities.begin(), entities.end());
    if (scale && GetEntityArrayExtents(constEntities, db, extents.min, extents.max)) {
      TEntitiesTrackerToScaling tracker(extents);
      tracker.AttachEntities(entities, p);
      const dk::DkPoint3 answer = AskWithTracker(*context, tracker, p, kDragPointOptions);
      apply(tracker.MatrixFor(answer));
    }
  } catch (const dk::DkEdException&) {
    dragSet.entities.clear();
    return false;
  }

  QString layer;
  const dk::DkObjectId sheetLayer = CurrentSheetLayer(db);
  if (const auto* record = sheetLayer.isNull() ? nullptr : dynamic_cast<const dk::DkSymbolTableRecord*>(db->peek(sheetLayer.handle)))
    layer = record->name();
  for (auto& entity : dragSet.entities) {
    if (!layer.isEmpty()) entity->setLayer(layer);
    const dk::DkObjectId id = AppendToModelSpace(std::move(entity), db);
    if (!id.isNull()) ids.push_back(id);
  }
  dragSet.entities.clear();
  return true;
}

}  // namespace engine
