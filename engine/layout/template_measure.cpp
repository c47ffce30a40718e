// Measuring the layout templates into the article archive.
#include "engine/layout/template_measure.h"

#include "common/trees/text_list.h"
#include "engine/env/drawing_setup.h"
#include "engine/env/project_tables.h"
#include "engine/layout/layout_record.h"
#include "engine/objects/entity_utils.h"
#include "engine/util/engine_messages.h"
#include "engine/util/library_blocks.h"
#include "platform/drawkit/dk_entities.h"

#include <cstring>

namespace engine {
namespace {

// The width of the archive's template field: the key is sought at that full width, since a
// shorter key would also match every longer name that begins with it.
constexpr int kTemplateFieldChars = 32;

// Sizes kept to three decimals, as the archive shows them.
double ThreeDecimals(double value) { return QString::number(value, 'f', 3).toDouble(); }

// The block of that name in the drawing, else read from the symbol library; null when neither
// has it.
dk::DkObjectId TemplateBlock(const QString& name, dk::DkDatabase* db) {
  dk::DkObjectId block = FindBlockDefinition(name, db);
  if (!block.isNull()) return block;
  const QString path = FindLibraryBlockPath(name);
  if (path.isEmpty() || !InsertBlockFromDwgFile(path, block, db)) return {};
  return block;
}

// Width, height and depth of the block inserted unscaled away from the drawing; false
// without extents.
bool MeasureBlock(const dk::DkObjectId& block, dk::DkDatabase* db, double& width, double& height, double& depth) {
  dk::DkObjectId reference;
  if (!InsertBlockReference(block, {-10000, -10000, 0}, reference, db, 0, 0)) return false;
  dk::DkPoint3 minimum{}, maximum{};
  const bool measured = GetEntityExtents(dynamic_cast<const dk::DkEntity*>(db->peek(reference.handle)), minimum, maximum);
  EraseEntity(reference);
  if (!measured) return false;
  width = ThreeDecimals(maximum.x - minimum.x);
  height = ThreeDecimals(maximum.y - minimum.y);
  depth = maximum.z - minimum.z;
  if (depth < 1) depth = 0;  // flat templates have no depth
  return true;
}

// Every article of the template (the tag on DWG_SAG selected) gets the three sizes.
void StoreSizes(void* table, const QString& name, double width, double height, double depth) {
  using TAssignDouble = int32_t (*)(void* table, const char16_t* field, double value);
  TAssignDouble assign = nullptr;
  if (!BindLibraryProc(assign, kTablekitLibrary, "DbAssignDouble")) return;
  const QString key = name.left(kTemplateFieldChars);
  if (!SeekPaddedKey(table, key, kTemplateFieldChars)) return;
  do {
    if (GetFieldString(table, QStringLiteral("DWG_SAG")).trimmed() != key.trimmed()) break;
    assign(table, u"DIM_ALT", height);
    assign(table, u"DIM_LAR", width);
    assign(table, u"DIM_PRO", depth);
  } while (SkipTableRecord(table));
}

}  // namespace

void MeasureLayoutTemplates(TAttr* templates) {
  dk::DkDatabase* db = CurrentDatabase();
  if (!db || !OpenPanelTable(D070Table())) return;
  void* table = D070Table().Table;
  SelectTableTag(table, QStringLiteral("TAG02"));
  SelectTableTag(table, QStringLiteral("Q03"));
  for (TAttr* node = templates; node; node = node->Next) {
    const QString name = qn::AttrValue(*node).trimmed();
    if (name.isEmpty()) continue;
    const dk::DkObjectId block = TemplateBlock(name, db);
    double width = 0, height = 0, depth = 0;
    if (block.isNull() || !MeasureBlock(block, db, width, height, depth)) continue;
    StoreSizes(table, name, width, height, depth);
    std::memset(node->Prompt, 0, sizeof node->Prompt);
    node->Prompt[0] = u'1';
  }
  ReleasePanelTable(D070Table());
}

}  // namespace engine
