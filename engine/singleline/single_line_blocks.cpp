// Shared drawing helpers of the single-line generator.
#include "engine/singleline/single_line_blocks.h"

#include "engine/env/project_tables.h"
#include "engine/env/suite_paths.h"
#include "engine/objects/box_block.h"
#include "engine/objects/block_attributes.h"
#include "engine/objects/entity_primitives.h"
#include "engine/objects/entity_utils.h"
#include "engine/sheets/sheet_layers.h"
#include "engine/singleline/single_line_settings.h"
#include "engine/util/settings_access.h"
#include "engine/vars/drawing_variables.h"
#include "platform/drawkit/dk_entities.h"

#include <cmath>

namespace engine {

// Keeps the run's shared layout state and the drawing steps built around it: block insertion,
// wires, hidden lines, attribute swaps and lengths taken from settings. Object ids rather than
// open pointers pass between the helpers, and a helper that opens an entity closes it before
// returning. The layout is a function static, built on first use and shared by every caller, so
// values left by one run stay until the next run resets them.
TSingleLineLayout& SingleLineLayout() {
  static TSingleLineLayout layout;
  return layout;
}

double CalcBottomY(double offset) {
  double y = GetDrawingVariable(QStringLiteral("YFINECAL"), 0);
  double width = 0, height = 0;
  GetSheetSize(width, height);
  // With a sheet height of 297, a YFINECAL of 300 becomes 597, while 40 stays 40.
  if (y > height) y += height;
  return y + offset;
}

QString ApplyUnifBlock(const QString& name) {
  if (name.isEmpty() || SuitePaths().MainIniFile.isEmpty()) return name;
  QString value;
  // The lookup must both succeed and give text, so an entry left blank in the settings keeps the
  // block name as it was.
  if (ReadIniString(SuitePaths().MainIniFile, QStringLiteral("UnifBlocks"), name, &value) && !value.isEmpty())
    return value;
  return name;
}

void SwapRefAttributes(const dk::DkObjectId& reference) {
  auto* block = OpenOrNull<dk::DkBlockReference>(reference, dk::DkOpenMode::kForRead);
  if (!block) return;
  // The handles are copied first, so the reference can be closed before its attributes are opened
  // for writing.
  const std::vector<dk::DkHandle> handles = block->attributes();
  block->close();
  const dk::DkAttribute *r1 = nullptr, *s1 = nullptr;
  for (dk::DkHandle h : handles) {
    const auto* attribute = dynamic_cast<const dk::DkAttribute*>(reference.db->peek(h));
    if (!attribute || attribute->isErased()) continue;
    // The first attribute that is not erased wins for each tag; later duplicates are left alone.
    if (!r1 && attribute->tag.compare(QLatin1String("R1"), Qt::CaseInsensitive) == 0) r1 = attribute;
    if (!s1 && attribute->tag.compare(QLatin1String("S1"), Qt::CaseInsensitive) == 0) s1 = attribute;
  }
  if (!r1 || !s1) return;
  auto* a = OpenOrNull<dk::DkAttribute>(dk::DkObjectId{reference.db, r1->handle()}, dk::DkOpenMode::kForWrite);
  auto* b = OpenOrNull<dk::DkAttribute>(dk::DkObjectId{reference.db, s1->handle()}, dk::DkOpenMode::kForWrite);
  // Positions are exchanged only when both attributes opened, so one failed open leaves both where
  // they were. Each is closed on its own below because one may be open without the other.
  if (a && b) {
    std::swap(a->position, b->position);
    std::swap(a->alignPoint, b->alignPoint);
  }
  if (a) a->close();
  if (b) b->close();
}

double GapLength(const TSingleLineContext& context, const QString& setting) {
  double gap = SettingNumber(setting);
  // With "50 %" and a column width of 40 the gap is 20 before the symbol scale; without the
  // percent sign the number is taken as a length.
  if (setting.contains(QLatin1Char('%')) && gap > 0) gap = gap / 100 * context.CurrentGeometry().ColumnWidth;
  return gap * GetSymbolScale();
}

dk::DkObjectId InsertReferenceBlock(const QString& name, const dk::DkPoint3& point, const QString& text) {
  dk::DkObjectId block, reference;
  if (!GetLibraryBlock(SuitePaths().LibraryDir + QStringLiteral("LIB/") + name, block)) return {};
  if (!InsertBlockReference(block, point, reference, nullptr, 0, -1)) return {};
  SetBlockAttribute(reference, QStringLiteral("R1"), Bounded(text, 255));
  return reference;
}

void DrawWire(const dk::DkPoint3& from, const dk::DkPoint3& to) {
  CreateWireLine(from, to);
  SetCurrentSheetLayer(slkDrawing);
}

QString Bounded(const QString& text, int chars) { return text.left(chars); }

dk::DkObjectId CreateHiddenLine(const dk::DkPoint3& from, const dk::DkPoint3& to, int colour, const QString& layer) {
  const dk::DkObjectId id = CreateLineOnLayer(from, to, colour, layer, QString());
  // A null result skips the linetype step, and the id is returned either way.
  if (auto* line = OpenOrNull<dk::DkLine>(id, dk::DkOpenMode::kForWrite)) {
    SetEntityLinetype(*line, true);
    line->close();
  }
  return id;
}

QString CurrentDrawingLayer() {
  QString sheet;
  if (!GetCurrentSheetNumber(sheet)) return {};
  return MakeSheetLayerName(sheet, slkDrawing);
}

bool InsertLibrarySymbol(const QString& code, const dk::DkPoint3& point, double degrees, double scale,
                         dk::DkObjectId& reference, bool ownScale) {
  // Cleared first, so the early returns below leave the caller a null reference.
  reference = {};
  // This call fills the shared record that SymbolRecord returns, so the record must be used before
  // another symbol is read.
  if (ReadLibrarySymbol(code) != 0 || SymbolRecord().FUNZIONE.isEmpty()) return false;
  dk::DkObjectId block;
  if (!GetLibraryBlock(SymbolRecord().FUNZIONE, block)) return false;
  // A scale of 2 with SCALA 1.5 gives 3; a SCALA of zero or less is ignored, as it would collapse
  // or mirror the block.
  if (ownScale && SymbolRecord().SCALA > 0) scale *= SymbolRecord().SCALA;
  return InsertBlockReference(block, point, reference, nullptr, degrees * M_PI / 180, scale, CurrentDrawingLayer());
}

}  // namespace engine
