// The guide and duct jig.
#include "engine/editor/guide_jig.h"

#include "engine/editor/view_object.h"
#include "engine/objects/entity_utils.h"
#include "engine/sheets/sheet_layers.h"

#include <cmath>

namespace engine {

namespace {

double NonZero(double factor) { return std::fabs(factor) <= 1e-10 ? 1 : factor; }

QString CurrentSheetLayerName(dk::DkDatabase* db) {
  const dk::DkObjectId layer = CurrentSheetLayer(db);
  const auto* record = layer.isNull() ? nullptr : dynamic_cast<const dk::DkSymbolTableRecord*>(db->peek(layer.handle));
  return record ? record->name() : QString();
}

}  // namespace

void TGuideTracker::ApplyToClone(dk::DkEntity& clone, const dk::DkPoint3& point) {
  auto* reference = dynamic_cast<dk::DkBlockReference*>(&clone);
  if (!reference) return;
  if (record_.sync) record_.sync(record_, false);
  const dk::DkPoint3 v{point.x - basePoint_.x, point.y - basePoint_.y, 0};
  angle_ = VectorAngle(v);
  length_ = record_.fixedLength > 0 ? record_.fixedLength : std::hypot(v.x, v.y) * record_.unitScale;
  ApplyGuideGeometry(*reference);
}

void TGuideTracker::ApplyGuideGeometry(dk::DkBlockReference& reference) {
  if (record_.sync) record_.sync(record_, false);
  const double u = record_.unitScale != 0 && std::isfinite(record_.unitScale) ? record_.unitScale : 1;
  const dk::DkPoint3 b = basePoint_;
  if (!existing_) reference.setColorIndex(record_.colour);
  const double x = NonZero(length_ / u);
  const double y = existing_ ? reference.scale.y : NonZero(record_.sizeY / u);
  const double z = existing_ ? reference.scale.z : NonZero(record_.sizeZ / u);
  reference.scale = {x, y, z};
  if (!existing_ && record_.alignment != 1) reference.position.y += record_.alignment == 0 ? -y / 2 : y / 2;
  if (!existing_ && interactive_) reference.position.z += record_.elevation / u;
  if (record_.flags & 1) normal_ = {-normal_.x, -normal_.y, -normal_.z};
  // Upside down: a half turn about X through the base, a mirror across its line here.
  if (normal_.z < 0) {
    TransformEntity(reference, {1, 0, 0, -1, 0, 2 * b.y});
    reference.position.z = 2 * b.z - reference.position.z;
  }
  if (!existing_) {
    TransformEntity(reference, dk::DkMatrix::rotation(angle_, b));
  } else {
    // A reference turned upside down (mirrored) measures its rotation from the other side.
    const double r = reference.scale.y < 0 ? std::fabs(dk::kPi - reference.rotation) : reference.rotation;
    const double away = std::fabs(angle_ - r);
    if (away > dk::kPi / 2 && away < 3 * dk::kPi / 2) TransformEntity(reference, dk::DkMatrix::rotation(dk::kPi, b));
  }
  record_.flags &= uint8_t(~3u);
  if (record_.sync) record_.sync(record_, true);
}

bool QnGuideJig::Insert(const dk::DkObjectId& block, bool interactive) {
  basePoint = startPoint;
  auto reference = std::make_unique<dk::DkBlockReference>();
  reference->block = block.handle;
  reference->position = basePoint;
  dk::DkObjectId placed;
  const bool done = RunEntityJig(std::move(reference), interactive, &placed);
  if (done && !placed.isNull()) {
    auto* inserted = placed.db->open<dk::DkBlockReference>(placed, dk::DkOpenMode::kForWrite);
    AddAttributesAsPlaced(*inserted);
    inserted->close();
  }
  return done;
}

bool QnGuideJig::RunEntityJig(std::unique_ptr<dk::DkBlockReference> reference, bool interactive, dk::DkObjectId* placed) {
  if (!reference) return false;
  dk::DkBlockReference& r = *reference;
  return Run(r, interactive, false, &reference, placed);
}

bool QnGuideJig::RunEntityJig(const dk::DkObjectId& existing, bool interactive) {
  dk::DkBlockReference* reference = OpenOrNull<dk::DkBlockReference>(existing, dk::DkOpenMode::kForWrite);
  if (!reference) return false;
  const bool done = Run(*reference, interactive, true, nullptr, nullptr);
  reference->close();
  return done;
}

bool QnGuideJig::Run(dk::DkBlockReference& reference, bool interactive, bool existing,
                     std::unique_ptr<dk::DkBlockReference>* fresh, dk::DkObjectId* placed) {
  CDwg* view = CurrentDwg();
  dk::DkDbCommandContext* context = view ? view->Editor().CommandContext() : nullptr;
  dk::DkDatabase* db = view ? view->Database() : nullptr;
  if (!context || !context->userIO() || !db) return false;
  TGuideTracker tracker(record, normal, interactive, existing);
  tracker.AttachEntities({&reference}, basePoint);
  if (interactive) {
    dk::DkEdUserIO& io = *context->userIO();
    try {
      if (!existing) {
        basePoint = io.getPoint(QStringLiteral("Punto inserimento guida:"), 0, nullptr, QString(), nullptr);
        reference.position = basePoint;
      } else {
        basePoint = reference.position;
      }
      tracker.SetBasePoint(basePoint);
      io.setBasePoint(basePoint);
      const dk::DkPoint3 answer = io.getPoint(QStringLiteral("Estensione guida:"), 128, nullptr, QString(), &tracker);
      // A typed point counts as the last cursor position: the extent is the answer's, so that
      // typed coordinates place the guide as well as a click does.
      tracker.setValue(answer);
    } catch (const dk::DkEdException&) {
      return false;  // a new reference goes with `fresh`; an existing one is untouched
    }
  } else {
    tracker.SetBasePoint(basePoint);
    tracker.SetExtent(record.fixedLength, storedAngle);
  }
  // The final geometry from the last extent; on a new reference it goes on before the append.
  TGuideTracker geometry(record, normal, interactive, existing);
  geometry.SetBasePoint(basePoint);
  geometry.SetExtent(tracker.Length(), tracker.Angle());
  dk::DkObjectId id = existing ? reference.objectId() : dk::DkObjectId{};
  if (!existing) {
    const QString layer = CurrentSheetLayerName(db);
    if (!layer.isEmpty()) reference.setLayer(layer);
    geometry.ApplyGuideGeometry(reference);
    id = AppendToModelSpace(std::move(*fresh), db);
    if (id.isNull()) return false;
  } else {
    geometry.ApplyGuideGeometry(reference);
  }
  placedIds.push_back(id);
  if (placed) *placed = id;
  return true;
}

}  // namespace engine
