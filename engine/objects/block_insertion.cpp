// Interactive block insertion.
#include "engine/layout/layout_record.h"
#include "engine/objects/block_insertion.h"

#include "engine/editor/entity_trackers.h"
#include "engine/editor/selection.h"
#include "engine/env/drawing_setup.h"
#include "engine/env/engine_environment.h"
#include "engine/objects/attribute_definitions.h"
#include "engine/objects/block_attributes.h"
#include "engine/objects/entity_primitives.h"
#include "engine/objects/entity_utils.h"
#include "engine/sheets/sheet_data.h"
#include "engine/sheets/sheet_layers.h"
#include "engine/util/engine_messages.h"
#include "engine/util/pending_services.h"
#include "engine/util/settings_access.h"
#include "engine/util/string_table.h"
#include "engine/vars/drawing_variables.h"

#include "common/settings/ini_routines.h"
#include "platform/win/window.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <cmath>

namespace engine {
namespace {

std::unique_ptr<dk::DkBlockReference> MakeReference(const dk::DkObjectId& block, int flags, double scale, double scaleY,
                                                    double scaleZ, double rotationDegrees) {
  auto made = std::make_unique<dk::DkBlockReference>();
  made->block = block.handle;
  made->scale = {scale, scaleY, scaleZ};
  if (!(flags & ifDragRotation)) made->rotation = dk::normalizeAngle(rotationDegrees * 2 * dk::kPi / 360);
  return made;
}

// The attributes of a placed reference: its own scale and turn, or the attribute scale in
// place of its scale when that differs.
void AddPlacedAttributes(dk::DkBlockReference& reference, double scale, double attributeScale) {
  if (attributeScale == scale) {
    AddAttributesAsPlaced(reference);
    return;
  }
  const dk::DkPoint3 at = reference.position;
  const dk::DkMatrix placed = dk::DkMatrix::translation(at.x, at.y) * dk::DkMatrix::rotation(reference.rotation) *
                              dk::DkMatrix::scaling(attributeScale, attributeScale) * dk::DkMatrix::translation(-at.x, -at.y);
  AddAttributesFromDefinition(reference, reference.database()->idOf(reference.block), &placed);
}

// A hand-off scale: a number above 0, else 1.
double RequestScale(const QString& text) {
  bool ok = false;
  const double value = text.trimmed().toDouble(&ok);
  return ok && std::isfinite(value) && value > 0 ? value : 1;
}

}  // namespace

dk::DkPoint3& LastInsertionPoint() {
  static dk::DkPoint3 point;
  return point;
}

bool InsertBlockInteractive(const dk::DkObjectId& block, dk::DkObjectId& reference, int flags, double scale, double scaleY,
                            double scaleZ, double attributeScale, double rotationDegrees, dk::DkPoint3* point,
                            const QString& layer, const TInsertExtra* extra) {
  if (block.isNull()) return false;
  dk::DkPoint3 at;
  if (point) {
    at = *point;
  } else {
    LastInsertionPoint() = {};
  }
  const double z = at.z;
  if (flags & ifPrompt) CmdPrintf(L"\n%ls", LoadResString(1169).toStdWString().c_str());
  if (scale == -1) scale = GetSymbolScale(block.db);
  if (scaleY <= 0 || scaleZ <= 0) scaleY = scaleZ = scale;
  if (attributeScale <= 0) attributeScale = scale;

  TDragSet set;
  set.entities.push_back(MakeReference(block, flags, scale, scaleY, scaleZ, rotationDegrees));
  dk::DkObjectId second;
  if (extra && !extra->secondBlock.isEmpty() && GetLibraryBlock(extra->secondBlock, second, block.db))
    set.entities.push_back(MakeReference(second, flags, scale, scaleY, scaleZ, rotationDegrees));
  set.basePoint = at;
  set.originRelative = true;
  if (extra) set.names = extra->names;
  std::vector<dk::DkObjectId> ids;
  const bool placed = DragEntities(set, ids, flags & ifDragPosition, flags & ifDragRotation, false) && !ids.empty();
  if (placed) {
    reference = ids.front();
    for (const dk::DkObjectId& id : ids) {
      auto* inserted = id.db->open<dk::DkBlockReference>(id, dk::DkOpenMode::kForWrite);
      AddPlacedAttributes(*inserted, scale, attributeScale);
      if (!layer.isEmpty() && LayerExists(layer, *id.db)) {
        inserted->setLayer(layer);
        for (dk::DkHandle h : inserted->attributes()) {
          if (auto* attribute = OpenOrNull<dk::DkAttribute>(id.db->idOf(h), dk::DkOpenMode::kForWrite)) {
            attribute->setLayer(layer);
            attribute->close();
          }
        }
      }
      inserted->close();
    }
    const dk::DkPoint3 placedAt = dynamic_cast<const dk::DkBlockReference*>(reference.db->peek(reference.handle))->position;
    LastInsertionPoint() = placedAt;
    if (point) *point = placedAt;
  }
  if (point && !(flags & ifKeepZ)) point->z = z;
  return placed;
}

void EnsureLocationFunctionAttributes(const dk::DkObjectId& reference, bool add) {
  if (add) {
    if (auto* opened = OpenOrNull<dk::DkBlockReference>(reference, dk::DkOpenMode::kForWrite)) {
      for (const QString& tag : {QStringLiteral("UBIC1"), QStringLiteral("FUNZ1")})
        if (!FindBlockAttribute(*opened, tag, false)) AddAttributeToReference(*opened, tag, QString(), false);
      opened->close();
    }
  }
  if (GetDrawingVariableText(QStringLiteral("EDI_MUL"), reference.db).contains(QLatin1Char(';'))) return;
  const bool locationEmpty = GetAttributeText(reference, QStringLiteral("UBIC1")).left(255).trimmed().isEmpty();
  const bool functionEmpty = GetAttributeText(reference, QStringLiteral("FUNZ1")).left(255).trimmed().isEmpty();
  if (!locationEmpty && !functionEmpty) return;
  dk::DkObjectId titleBlock;
  if (!FindSheetTitleBlock(titleBlock, QString(), reference.db)) return;
  const struct {
    const char* from;
    const char* to;
    bool empty;
  } fields[] = {{"UBI_CAR", "UBIC1", locationEmpty}, {"FUN_CAR", "FUNZ1", functionEmpty}};
  for (const auto& field : fields) {
    const QString value = GetAttributeText(titleBlock, QLatin1String(field.from));
    if (value.isEmpty() || !field.empty) continue;
    if (SetBlockAttribute(reference, QLatin1String(field.to), value))
      SetAttributeInvisible(reference, QLatin1String(field.to), true);
  }
}

void DragSymbolsFromIni() {
  const QString file = DragIniFilePath();
  if (file.isEmpty() || !QFileInfo(file).isFile()) return;
  auto ini = qn::CreateMemIni(file);
  if (ini->SectionExists(QStringLiteral("DbLayout"))) {
    LoadLayoutSettings(file);
    return;
  }
  const int count = ini->ReadInteger(QStringLiteral("drag"), QStringLiteral("Selected"), 0);
  if (count <= 0) return;
  if (win::WindowId owner = MessageOwnerWindow()) {
    win::SetFocus(owner);
    win::SetForegroundWindow(owner);
    win::BringWindowToTop(owner);
  }
  QStringList sections;
  ini->ReadSections(sections);
  const qsizetype written = sections.filter(QRegularExpression(QStringLiteral("^dwg-\\d+$"), QRegularExpression::CaseInsensitiveOption)).size();
  // A count beyond the sections written stops once every written one was seen.
  for (qsizetype i = 0, seen = 0; i < count && seen < written; ++i) {
    const QString section = QStringLiteral("dwg-%1").arg(i);
    if (!ini->SectionExists(section)) continue;
    ++seen;
    const QString name = ini->ReadString(section, QStringLiteral("Simbolo"), QString()).trimmed();
    double scale = ini->ValueExists(section, QStringLiteral("Scala"))
                       ? RequestScale(ini->ReadString(section, QStringLiteral("Scala"), QString()))
                       : 1;
    if (ini->ReadInteger(section, QStringLiteral("UseLayoutScale"), 0) != 0) {
      const double layoutScale = GetLayoutScale();
      if (layoutScale > 0) scale /= layoutScale;
    }
    if (name.isEmpty()) continue;
    SetCurrentSheetLayer(slkDrawing);
    dk::DkObjectId block;
    if (!GetLibraryBlock(name, block)) continue;
    dk::DkObjectId reference;
    if (InsertBlockInteractive(block, reference, 0x12, GetSymbolScale() * scale, -1, -1, -1, 0, &LastInsertionPoint()))
      EnsureLocationFunctionAttributes(reference, false);
  }
}

bool ReadBlockRefData(const dk::DkBlockReference* reference, TBlockRefData& record) {
  record = {};
  if (!reference) return false;
  auto copy = [](const QString& text, char16_t* out) {
    const QString cut = text.left(255);
    std::copy_n(reinterpret_cast<const char16_t*>(cut.utf16()), cut.size(), out);
  };
  copy(GetBlockName(*reference, true), record.BlockName);
  QString layer, colour;
  GetEntityLayerAndColor(*reference, &layer, &colour);
  copy(layer, record.LayerName);
  copy(colour, record.ColorName);
  record.Position[0] = reference->position.x;
  record.Position[1] = reference->position.y;
  record.Position[2] = reference->position.z;
  return true;
}

}  // namespace engine
