// Column bodies, the supply head, links and reference blocks of the single-line diagram.
#include "engine/singleline/column_body.h"

#include "engine/env/project_tables.h"
#include "engine/objects/attribute_definitions.h"
#include "engine/objects/block_attributes.h"
#include "engine/objects/box_block.h"
#include "engine/objects/entity_primitives.h"
#include "engine/objects/entity_utils.h"
#include "engine/objects/symbol_wires.h"
#include "engine/sheets/sheet_layers.h"
#include "engine/singleline/descriptive_table.h"
#include "engine/singleline/single_line_blocks.h"
#include "engine/singleline/single_line_run.h"
#include "engine/singleline/single_line_settings.h"
#include "engine/singleline/single_line_tables.h"
#include "engine/singleline/symbol_tags.h"
#include "engine/util/string_table.h"
#include "engine/util/text_format.h"
#include "engine/vars/drawing_variables.h"

#include <cmath>

namespace engine {
namespace {

double Distance(const dk::DkPoint3& a, const dk::DkPoint3& b) { return std::hypot(a.x - b.x, a.y - b.y, a.z - b.z); }

// The library symbol of the current record at the point (symbol blocks L41721 and L41722).
void InsertSymbolIfPresent(const QString& code, const dk::DkPoint3& point) {
  if (ReadLibrarySymbol(code) != 0 || SymbolRecord().FUNZIONE.isEmpty()) return;
  dk::DkObjectId reference;
  InsertSymbolBlock(point, reference);
}

// The reference block with R1 and S1 exchanged and its wire from the point.
void DrawReferenceWithWire(const QString& block, const dk::DkPoint3& point, const dk::DkPoint3& at, const QString& text,
                           bool swap) {
  const dk::DkObjectId reference = InsertReferenceBlock(block, at, text);
  if (swap && !reference.isNull()) SwapRefAttributes(reference);
  DrawWire(point, at);
}

}  // namespace

int DrawColumnBody(TSingleLineContext& context, int leadIn, dk::DkObjectId& symbolBlock, dk::DkObjectId& descriptionBlock,
                   dk::DkPoint3& pointBelow, TSingleLineItem* item, double baseOffset) {
  TSingleLineLayout& layout = SingleLineLayout();
  symbolBlock = {};
  descriptionBlock = {};
  SingleLineDescriptionBlock() = {};
  const double y1 = GetDrawingVariable(QStringLiteral("Y1"), 0);
  double sheetWidth = 0, sheetHeight = 0;
  GetSheetSize(sheetWidth, sheetHeight);
  const TSingleLineGeometry& geometry = context.CurrentGeometry();
  SetCurrentSheetLayer(slkDrawing);
  const double s = GetSymbolScale();
  dk::DkPoint3 base = layout.P;
  if (layout.CellPlaced) {
    base = layout.CellPoint;
  } else {
    const TQnSymbolRecord symbol = SymbolRecord();
    const double scale = s * (symbol.SCALA > 0 ? symbol.SCALA : 1);
    dk::DkObjectId block;
    if (symbol.FUNZIONE.isEmpty() || !GetLibraryBlock(symbol.FUNZIONE, block)) return 0;
    if (!InsertBlockReference(block, layout.P, symbolBlock, nullptr, symbol.ROTAZIONE * M_PI / 180, scale)) return 0;
    if (item) {
      TDeviceSlot& slot = item->TIP_CEL != 0 && item->Slot[1].Kind == QLatin1String("IMS") ? item->Slot[1] : item->Slot[0];
      slot.DrawnBlock = symbolBlock;
      slot.InsertPoint = layout.P;
    }
    layout.C = {base.x, base.y + SingleLineCalcSettings().DeltaTopLine, base.z};
    layout.E = {base.x, CalcBottomY(baseOffset), base.z};
    if (leadIn) DrawWire(layout.C, layout.E);
    BreakLinesAtEntityAndPoint(symbolBlock, layout.P, scale);
    pointBelow = {base.x, base.y - s * symbol.LUNGHEZZA, base.z};
    if (item && item->Slot[0].ExecutionType == 1) {
      InsertSymbolIfPresent(QStringLiteral("L41721"), {pointBelow.x, pointBelow.y - 7.5, pointBelow.z});
      pointBelow.y -= 5 * s;
      InsertSymbolIfPresent(QStringLiteral("L41722"), {layout.P.x, layout.P.y + 7.5 * s, layout.P.z});
    }
  }
  if (geometry.DescriptionBlock.isEmpty()) return 0;
  dk::DkObjectId block;
  if (!GetLibraryBlock(geometry.DescriptionBlock, block)) return 0;
  dk::DkPoint3 at{base.x, y1 + geometry.DescriptionY, base.z};
  if (base.y > sheetHeight) at.y += sheetHeight;
  if (!InsertBlockReference(block, at, descriptionBlock, nullptr, 0, 1)) return 0;
  ApplyNoExtractCodes(descriptionBlock);
  SingleLineDescriptionBlock() = descriptionBlock;
  return 1;
}

int DrawSupplyHead(TSingleLineContext& context, dk::DkPoint3& c, dk::DkPoint3& e, double baseOffset) {
  TSingleLineLayout& layout = SingleLineLayout();
  SingleLineItem().Clear();
  const TSupplyData& supply = context.Supply.Supply;
  const QString symbol = supply.Type == 0 ? QStringLiteral("080403") : supply.Type == 1 ? QStringLiteral("060901")
                                                                                          : QStringLiteral("030202");
  if (ReadLibrarySymbol(symbol) != 0 || SymbolRecord().FUNZIONE.isEmpty()) return 0;
  dk::DkObjectId symbolBlock, descriptionBlock;
  dk::DkPoint3 below;
  const int result = DrawColumnBody(context, SingleLineCalcSettings().LeadIn, symbolBlock, descriptionBlock, below, nullptr,
                                    baseOffset);
  layout.P.x += context.CurrentGeometry().ColumnWidth;
  if (result == 1) {
    DrawSupplyReference(context);
    DrawShortCircuitText(context, false);
    WriteSupplyTags(context, symbolBlock);
    WriteSupplyBlockAttributes(context.Supply, descriptionBlock);
    c = layout.C;
    e = layout.E;
  }
  DrawOutgoingReference(context, layout.E, supply.TypeText, false);
  return result;
}

void DrawOutgoingReference(const TSingleLineContext& context, const dk::DkPoint3& point, const QString& text, bool swap) {
  if (!SingleLineCalcSettings().LeadIn) return;
  const double gap = GapLength(context, SingleLineCalcSettings().DeltaJump);
  DrawReferenceWithWire(QStringLiteral("NPRIF1"), point, {point.x + gap, point.y, point.z}, text, swap);
}

void DrawIncomingReference(const TSingleLineContext& context, const dk::DkPoint3& point, const QString& text, bool ring) {
  if (!SingleLineCalcSettings().LeadIn || !SingleLineCalcSettings().Jump) return;
  const double gap = GapLength(context, SingleLineCalcSettings().DeltaJump);
  DrawReferenceWithWire(ring ? QStringLiteral("NPRIF2") : QStringLiteral("NARIF2"), point,
                        {point.x - gap, point.y, point.z}, text, true);
}

void DrawSupplyReference(const TSingleLineContext& context) {
  if (!SingleLineCalcSettings().LeadIn || !SingleLineCalcSettings().Jump) return;
  const dk::DkPoint3& c = SingleLineLayout().C;
  const double gap = GapLength(context, SingleLineCalcSettings().DeltaJump);
  DrawReferenceWithWire(QStringLiteral("NARIF2"), c, {c.x - gap, c.y, c.z}, LoadResString(794), true);
}

void DrawShortCircuitText(const TSingleLineContext& context, bool useGivenPoint, const dk::DkPoint3& point) {
  const double s = GetSymbolScale();
  dk::DkPoint3 at = point;
  if (!useGivenPoint) {
    at = SingleLineLayout().C;
    at.y -= 50 * s;
  }
  const double current = context.Supply.Supply.IccTri;
  const QString text = current > 0 ? QStringLiteral("Ik=%1").arg(FormatValueWithUnit(current, QStringLiteral("kA"))) : QString();
  const dk::DkObjectId reference = InsertReferenceBlock(QStringLiteral("021701H"), at, QString());
  if (!reference.isNull()) SetBlockAttribute(reference, QStringLiteral("IK"), text);
  SetCurrentSheetLayer(slkDrawing);
}

bool DrawVerticalReference(TSingleLineContext& context, const TSingleLineItem& item) {
  const TSingleLineLayout& layout = SingleLineLayout();
  if (!layout.CellPlaced || item.Line.LineRole == 2) return false;
  if (Distance(layout.E, layout.CellPoint) < Distance(layout.E, layout.CellTop)) return false;
  const dk::DkObjectId reference = InsertReferenceBlock(QStringLiteral("NPRIF1D_V"), layout.E, item.SIG_UTE);
  if (reference.isNull()) return false;
  SetAttributeInvisible(reference, QStringLiteral("R1"), true);
  QString description;
  const int other = item.Line.LineReferenceRecord;
  if (other >= 0 && GoSingleLineRecord(context.LoadsTable, other)) {
    description = GetFieldString(context.LoadsTable, QStringLiteral("QUA_UTE")).trimmed();
    if (description.isEmpty()) description = GetFieldString(context.LoadsTable, QStringLiteral("SIG_UTE")).trimmed();
    GoSingleLineRecord(context.LoadsTable, item.Line.LineRecord);
  }
  if (description.isEmpty()) description = item.SIG_UTE;
  SetBlockAttribute(reference, QStringLiteral("DESC1"), Bounded(description, 255));
  SetAttributeInvisible(reference, QStringLiteral("DESC1"), false);
  return true;
}

void DrawConnectionLine(const TSingleLineContext& context, dk::DkPoint3 from, dk::DkPoint3 to) {
  from.z = to.z = 0;
  if (Distance(from, to) <= 0.1 || !SingleLineCalcSettings().LeadIn) return;
  const double s = GetSymbolScale();
  EraseReferencesInBox({from.x + 5 * s, from.y, 0}, {to.x - 5 * s, from.y, 0});
  if (from.y != to.y) {
    const double middle = from.x + Distance(from, to) / 2;
    CreateWireLine(from, {middle, from.y, 0});
    CreateWireLine({middle, from.y, 0}, {middle, to.y, 0});
    CreateWireLine({middle, to.y, 0}, to);
  } else {
    CreateWireLine(from, to);
  }
  SetCurrentSheetLayer(slkDrawing);
}

void DrawFeederLine(const TSingleLineContext& context, dk::DkPoint3 from, dk::DkPoint3 to) {
  from.z = to.z = 0;
  if (!SingleLineCalcSettings().LeadIn) return;
  const TSingleLineLayout& layout = SingleLineLayout();
  const double joint = GapLength(context, SingleLineCalcSettings().DeltaJoint);
  const double turn = (layout.CellPlaced ? layout.CellPoint.x : to.x) - joint;
  EraseReferencesInBox({from.x + 5 * GetSymbolScale(), from.y, 0}, {turn, from.y, 0});
  CreateWireLine(from, {turn, from.y, 0});
  CreateWireLine({turn, from.y, 0}, {turn, to.y, 0});
  CreateWireLine({turn, to.y, 0}, to);
  SetCurrentSheetLayer(slkDrawing);
}

}  // namespace engine
