// Attributes from definitions and tag adjustments.
#include "engine/objects/attribute_definitions.h"

#include "engine/env/drawing_setup.h"
#include "engine/env/suite_paths.h"
#include "engine/objects/block_attributes.h"
#include "engine/objects/entity_utils.h"
#include "engine/objects/entity_xrecords.h"
#include "engine/objects/text_primitives.h"
#include "engine/sheets/sheet_layers.h"
#include "engine/singleline/attr_chain.h"
#include "engine/util/settings_access.h"

#include <cmath>

namespace engine {
namespace {

const QString kPinKey = QStringLiteral("QNPIN");

QString IniText(const QString& section, const QString& key, const QString& defaultValue) {
  QString value;
  ReadIniString(SuitePaths().MainIniFile, section, key, &value, defaultValue);
  return value;
}

// Runs `change` on the attribute opened for write; an attribute that cannot be written is
// left as it is.
template <class Change>
void WithAttributeForWrite(const dk::DkObjectId& id, Change change) {
  auto* attribute = OpenOrNull<dk::DkAttribute>(id, dk::DkOpenMode::kForWrite);
  if (!attribute) return;
  change(*attribute);
  attribute->close();
}

}  // namespace

QString GetAttdefPrompt(const dk::DkAttributeDefinition& definition) { return definition.prompt.left(255); }

bool IsConnectionTag(const QString& tag) {
  if (!tag.startsWith(QLatin1Char('C'))) return false;
  for (qsizetype i = 1; i < tag.size(); ++i)
    if (tag[i] < QLatin1Char('0') || tag[i] > QLatin1Char('9')) return false;
  return true;
}

// Layer and linetype are not among them: ApplyDefinitionLayerAndStyle takes them only where
// the drawing defines them. A definition's true colour goes along with its colour index, or
// it would be lost; the kit's texts have no thickness to copy.
void CopyTextProperties(dk::DkAttribute& attribute, const dk::DkAttributeDefinition& definition) {
  attribute.setColorIndex(definition.colorIndex());
  if (definition.trueColor() >= 0) attribute.setTrueColor(definition.trueColor());
  attribute.setLinetypeScale(definition.linetypeScale());
  attribute.setVisible(definition.isVisible());
  attribute.setLineWeight(definition.lineWeight());
  attribute.height = definition.height;
  attribute.rotation = definition.rotation;
  attribute.oblique = definition.oblique;
  attribute.widthFactor = definition.widthFactor;
  attribute.generation = definition.generation;
  attribute.hAlign = definition.hAlign;
  attribute.vAlign = definition.vAlign;
  attribute.text = definition.text;
  attribute.position = definition.position;
  attribute.alignPoint = definition.alignPoint;
}

void ApplyDefinitionLayerAndStyle(dk::DkAttribute& attribute, const dk::DkAttributeDefinition& definition,
                                  dk::DkDatabase* database) {
  dk::DkDatabase* db = attribute.database() ? attribute.database() : database ? database : CurrentDatabase();
  if (db) {
    if (!GetLayerId(definition.layer(), db).isNull()) attribute.setLayer(definition.layer());
    const dk::DkSymbolTable* linetypes = db->table(db->linetypeTableId().handle);
    if (linetypes && linetypes->has(definition.linetype())) attribute.setLinetype(definition.linetype());
    SetTextStyle(attribute, definition.style, db);
  }
  CopyTextProperties(attribute, definition);
}

std::unique_ptr<dk::DkAttribute> NewAttributeFromDefinition(const dk::DkAttributeDefinition& definition, dk::DkDatabase* database) {
  if (definition.flags & 2) return nullptr;
  auto attribute = std::make_unique<dk::DkAttribute>();
  ApplyDefinitionLayerAndStyle(*attribute, definition, database);
  attribute->tag = definition.tag;
  attribute->flags = definition.flags & 1;
  // The kit keeps no field length (always 0 in the drawings the suite reads): none to copy.
  if (definition.isMultiline()) attribute->embeddedMText = definition.embeddedMText;
  return attribute;
}

dk::DkObjectId AppendAttributeFromDefinition(dk::DkBlockReference& reference, const dk::DkAttributeDefinition& definition,
                                             const dk::DkMatrix* matrix) {
  std::unique_ptr<dk::DkAttribute> attribute = NewAttributeFromDefinition(definition, reference.database());
  if (!attribute) return {};
  const dk::DkPoint3 at = reference.position;
  attribute->position = {definition.position.x + at.x, definition.position.y + at.y, definition.position.z + at.z};
  attribute->alignPoint = {definition.alignPoint.x + at.x, definition.alignPoint.y + at.y, definition.alignPoint.z + at.z};
  if (matrix) {
    try {
      attribute->transformBy(*matrix);
    } catch (const dk::DkError&) {
      // an attribute that cannot follow the matrix stays at the insertion point
    }
  }
  const QString tag = attribute->tag;
  dk::DkObjectId id;
  try {
    if (!reference.isWriteEnabled()) reference.upgradeOpen();
    id = reference.appendAttribute(std::move(attribute));
  } catch (const dk::DkError&) {
    return {};
  }
  if (IsConnectionTag(tag) && !definition.objectId().isNull()) {
    TAttr* pins = nullptr;
    if (ReadEntityXrecordList(definition.objectId(), kPinKey, pins, false) && pins) WriteEntityXrecordList(id, kPinKey, pins);
    FreeAttrChain(&pins);
  }
  return id;
}

// The engine keeps no attribute alignment setting (the kit has no re-alignment of a changed
// text): here and below, a text set keeps the alignment points it has.
dk::DkObjectId AddAttributeToReference(dk::DkBlockReference& reference, const QString& tag, const QString& text, bool centred) {
  dk::DkAttributeDefinition definition;
  definition.flags = 1;
  SetTextStyle(definition, QStringLiteral("SIMPLEX"), reference.database());
  definition.height = 2.0;
  definition.setLayer(QStringLiteral("0"));
  definition.setColorIndex(2);
  definition.tag = tag;
  definition.text = text;
  if (centred) definition.hAlign = 1;
  return AppendAttributeFromDefinition(reference, definition, nullptr);
}

void AddNumberAttribute(dk::DkBlockReference& reference, const QString& text, double height) {
  try {
    if (!reference.isWriteEnabled()) reference.upgradeOpen();
  } catch (const dk::DkError&) {
    return;
  }
  const dk::DkObjectId id = AddAttributeToReference(reference, QStringLiteral("NUMBER"), text, false);
  dk::DkAttribute* nome = FindBlockAttribute(reference, QStringLiteral("NOME"), false);
  if (!nome) return;
  const dk::DkAttribute model = *nome;
  nome->close();
  WithAttributeForWrite(id, [&](dk::DkAttribute& number) {
    number.vAlign = model.vAlign;
    number.hAlign = model.hAlign;
    number.position = model.position;
    number.alignPoint = model.alignPoint;
    number.rotation = model.rotation;
    number.setColorIndex(model.colorIndex());
    number.height = height > 0 ? height : model.height;
    number.flags &= ~1;
    if (number.rotation != 0) {
      number.rotation = 0;
      if (number.vAlign == 2) {
        number.vAlign = 1;
        number.hAlign = 1;
      }
    }
  });
}

void ApplyNoExtractCodes(const dk::DkObjectId& reference) {
  QString marker = IniText(QStringLiteral("Code"), QStringLiteral("NoExtractCode"), QStringLiteral("|")).trimmed().left(6);
  if (marker.isEmpty()) marker = QStringLiteral("|");
  const auto* opened = OpenOrNull<dk::DkBlockReference>(reference, dk::DkOpenMode::kForRead);
  if (!opened) return;
  dk::DkObjectId code;
  for (dk::DkHandle h : opened->attributes()) {
    const auto* attribute = dynamic_cast<const dk::DkAttribute*>(reference.db->peek(h));
    if (!attribute || attribute->isErased()) continue;
    if (attribute->tag == QLatin1String("CODICE2") || attribute->tag == QLatin1String("CODICE2C") ||
        attribute->tag == QLatin1String("CODICE")) {
      code = reference.db->idOf(h);
      break;
    }
  }
  const_cast<dk::DkBlockReference*>(opened)->close();
  WithAttributeForWrite(code, [&](dk::DkAttribute& attribute) {
    if (attribute.text.left(int(marker.size())).trimmed() != marker) attribute.text = marker + attribute.text;
  });
}

void ApplyDodirTags(const dk::DkBlockReference& reference) {
  const QString dodir = IniText(QStringLiteral("AutoCAD"), QStringLiteral("DodirTag"), QStringLiteral("NOTEC"));
  if (dodir.isEmpty()) return;
  QString onlyFlipText;
  const bool onlyFlip = !ReadIniString(SuitePaths().MainIniFile, QStringLiteral("AutoCAD"), QStringLiteral("OnlyFlip"), &onlyFlipText) ||
                        LeadingInteger(onlyFlipText) != 0;
  // A plain substring search: a tag that ends an item (LAC in SIGLAC) is listed too.
  QString list = dodir;
  if (!list.endsWith(QLatin1Char(','))) list += QLatin1Char(',');
  list += QStringLiteral("SIGLAC,LUN_CAV,");
  dk::DkDatabase* db = reference.database();
  if (!db) return;
  for (dk::DkHandle h : reference.attributes()) {
    const auto* seen = dynamic_cast<const dk::DkAttribute*>(db->peek(h));
    if (!seen || seen->isErased() || !list.contains(seen->tag + QLatin1Char(','))) continue;
    WithAttributeForWrite(db->idOf(h), [&](dk::DkAttribute& attribute) {
      dk::DkPoint3 minimum, maximum, pivot;
      const bool extents = GetEntityExtents(&attribute, minimum, maximum);
      pivot = extents ? dk::DkPoint3{(minimum.x + maximum.x) / 2, (minimum.y + maximum.y) / 2, (minimum.z + maximum.z) / 2}
                      : attribute.position;
      const double r = attribute.rotation;
      double turn = 0;
      if (!onlyFlip) turn = -r;
      else if (r >= 2.356194490192345 && r < 5.497787143782138) turn = -3.141592653589793;
      if (onlyFlip && turn == 0) return;  // not upside down: it stays as it is
      if (turn != 0) attribute.transformBy(dk::DkMatrix::rotation(turn, pivot));
      if (!extents) {
        if (attribute.hAlign == 0 || attribute.hAlign == 2) {
          attribute.hAlign = attribute.hAlign == 0 ? 2 : 0;
          attribute.vAlign = 3;
          attribute.alignPoint = pivot;
        } else {
          attribute.hAlign = 1;
          attribute.vAlign = 2;
        }
      }
    });
  }
}

}  // namespace engine
