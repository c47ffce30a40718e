// Conductor lines, terminals and wire references of the single-line diagram.
#include "engine/singleline/conductors.h"

#include "common/trees/text_list.h"
#include "engine/env/project_tables.h"
#include "engine/objects/block_attributes.h"
#include "engine/objects/entity_primitives.h"
#include "engine/objects/entity_utils.h"
#include "engine/objects/symbol_wires.h"
#include "engine/singleline/single_line_blocks.h"
#include "engine/singleline/single_line_run.h"
#include "engine/singleline/single_line_settings.h"
#include "engine/singleline/single_line_tables.h"
#include "platform/drawkit/dk_entities.h"

namespace engine {
namespace {

// Draws the conductor lines of the diagram with the references and terminals at their ends, the
// terminal groups of incoming cables, and the PE line along the bottom. Conductors are numbered 0
// to 2 for the phases, 3 for neutral and 4 for PE, and names, colours and labels all follow that
// order. Numbered terminals draw on one shared counter, so the order of the drawing calls decides
// the numbers.
const char* const kConductorNames[] = {"L1", "L2", "L3", "N", "PE"};
const QString kTerminalSymbol = QStringLiteral("030202");

// A reference block of the library at the point, scaled, on the sheet's drawing layer.
void InsertSegmentReference(const TSingleLineContext& context, const QString& name, const dk::DkPoint3& point,
                            const QString& text) {
  dk::DkObjectId block, reference;
  if (!GetLibraryBlock(name, block)) return;
  if (!InsertBlockReference(block, point, reference, nullptr, 0, context.SymbolScale, CurrentDrawingLayer())) return;
  SetBlockAttribute(reference, QStringLiteral("R1"), Bounded(text, 255));
}

}  // namespace

void SetAttributeRotation(const dk::DkObjectId& reference, const QString& tag, double rotation) {
  auto* block = OpenOrNull<dk::DkBlockReference>(reference, dk::DkOpenMode::kForRead);
  if (!block) return;
  const std::vector<dk::DkHandle> handles = block->attributes();
  // Closed once its attribute handles are copied, so the block is not held open while its
  // attributes are opened for writing.
  block->close();
  for (dk::DkHandle h : handles) {
    auto* attribute = OpenOrNull<dk::DkAttribute>(dk::DkObjectId{reference.db, h}, dk::DkOpenMode::kForWrite);
    if (!attribute) continue;
    if (attribute->tag.compare(tag, Qt::CaseInsensitive) == 0) attribute->rotation = rotation;
    attribute->close();
  }
}

void DrawConductorSegment(const TSingleLineContext& context, dk::DkPoint3 start, dk::DkPoint3 end, int colour, int flags,
                          const QString& text, bool dashed) {
  double offset = context.Module;
  // The ends of a line are pulled in by this much to make room for references. With a column width
  // of 40, a module of 10 is not below 8 and is halved to 5, while a module of 5 stays 5.
  if (context.Module >= context.CurrentGeometry().ColumnWidth / 5) offset /= 2;
  if (flags & kRefAtEnd) {
    end.x -= offset;
    InsertSegmentReference(context, QStringLiteral("NPRIF1"), end, text);
  }
  if (flags & kRefAtStart) {
    start.x += offset;
    InsertSegmentReference(context, QStringLiteral("NARIF2"), start, text);
  }
  if (dashed)
    CreateHiddenLine(start, end, colour);
  else
    CreateLineOnLayer(start, end, colour, {}, QString());
  // The terminal goes in after the line, because the break needs a line to cut; start may already
  // have been moved by kRefAtStart.
  if (flags & kTerminalAtStart) {
    dk::DkObjectId terminal;
    if (InsertLibrarySymbol(kTerminalSymbol, start, 0, context.SymbolScale, terminal))
      BreakLinesAtEntityAndPoint(terminal, start, context.SymbolScale);
  }
}

int GetConductorColour(const TSingleLineContext& context, const TSingleLineItem& item, int conductor) {
  if (!context.DrawWireSections) return -1;
  const double section = conductor <= 2 ? item.SEZ_FAS : conductor == 3 ? item.SEZ_NEU : item.SEZ_PEX;
  if (section <= 0) return -1;
  // The list is searched by text, so its entries have to be written the same way: 2.5 is looked up
  // as "2.5", 16 as "16". Only the first match counts, and one without a usable colour falls
  // through to 4, like a section not listed.
  const QString text = QString::asprintf("%.2g", section);
  for (const TAttr* node = context.WireSections; node; node = node->Next) {
    if (qn::AttrValue(*node) != text) continue;
    bool ok = false;
    const int colour = qn::AttrTag(*node).toInt(&ok);
    if (ok && colour >= 0) return colour;
    break;
  }
  return 4;
}

QString ConductorName(int conductor, const QString& tag) {
  const QString name = conductor >= 0 && conductor <= 4 ? QString::fromLatin1(kConductorNames[conductor]) : QString();
  return tag.isEmpty() ? name : tag + QLatin1Char('-') + name;
}

QString TerminalLabel(const TSingleLineContext& context, int conductor) {
  const QString name = ConductorName(conductor);
  // Mode 1 uses the number without advancing it, so the labels of one group share it (7L1, 7L2),
  // and DrawTerminalGroup steps it per group. Mode 2 steps it for each label (8, 9, 10).
  int32_t& counter = SingleLineTerminalCounter();
  switch (context.TerminalsIndex) {
    case 1:
      return QString::number(counter) + name;
    case 2:
      return QString::number(++counter);
    case 3:
      return QString();
    default:
      return name;
  }
}

QString GetTerminalStripTag(const TSingleLineContext& context, const QString& zone, const QString& board) {
  if (!context.UquTable) return {};
  // Zone and board each fill exactly 20 characters, cut or padded, so the board begins at the 21st
  // of the 40 characters compared.
  const QString key = zone.left(20).leftJustified(20) + board.left(20).leftJustified(20);
  if (!SeekPaddedKey(context.UquTable, key, 40)) return {};
  return GetFieldString(context.UquTable, QStringLiteral("SIG_MOR"));
}

void DrawTerminalGroup(const TSingleLineContext& context, const TSingleLineItem& item, const dk::DkPoint3& point) {
  dk::DkObjectId group;
  if (ReadLibrarySymbol(kTerminalSymbol) != 0) return;
  const double scale = (SymbolRecord().SCALA > 0 ? SymbolRecord().SCALA : 1) * context.SymbolScale;
  if (!InsertLibrarySymbol(kTerminalSymbol, point, SymbolRecord().ROTAZIONE, scale, group)) return;
  SetBlockAttribute(group, QStringLiteral("UBIC1"), Bounded(item.LocationText, 255));
  SetAttributeInvisible(group, QStringLiteral("UBIC1"), true);
  BreakLinesAtEntityAndPoint(group, point, scale);
  if (context.TerminalsIndex == 1) ++SingleLineTerminalCounter();
  int base[4], drawn[4], drawnCount = 0;
  item.GetConductorSet(base, drawnCount, drawn);
  QStringList labels;
  for (int i = 0; i < 4; ++i)
    if (drawn[i]) labels << TerminalLabel(context, i);
  // PE gets a label of its own only when no common PE line is drawn. Three phases and PE in mode
  // 1, with the counter at 7, give "7L1:7L2:7L3:7PE".
  if (item.HasEarthConductor() && context.LineaPE == 0) labels << TerminalLabel(context, kConductorPE);
  SetBlockAttribute(group, QStringLiteral("SIGLA"), Bounded(GetTerminalStripTag(context, item.ZON_UTE, item.QUA_UTE), 255));
  SetBlockAttribute(group, QStringLiteral("C1"), Bounded(labels.join(QLatin1Char(':')), 255));
  SetAttributeRotation(group, QStringLiteral("C1"), 0);
}

void DrawIncomingTerminals(TSingleLineContext& context, const TSingleLineItem& item, dk::DkPoint3 point, int kind) {
  if (!context.Terminals || (kind == 1 && !context.TerminalsDist) || (kind == 2 && !context.TerminalsGen)) return;
  if (kind == 2) {
    point.y += 5 * context.SymbolScale;
    // A parent that is no record (the supply, or one missing) has no cable laid in: the column
    // still gets its terminals.
    bool inCable = false;
    if (item.Line.LineParentRecord >= 0 && GoSingleLineRecord(context.LoadsTable, item.Line.LineParentRecord)) {
      inCable = GetFieldDouble(context.LoadsTable, QStringLiteral("CAV_INQ")) != 0;
      // Reading the parent moved the table, so it goes back to the line's own record before
      // drawing continues.
      GoSingleLineRecord(context.LoadsTable, item.Line.LineRecord);
    }
    if (!inCable) DrawTerminalGroup(context, item, point);
    return;
  }
  if (item.NOT_MOR != 0) return;
  point.y += 7.5 * context.SymbolScale;
  if (context.LineaPE && context.NoTriangle) point.y += 5 * context.SymbolScale;
  DrawTerminalGroup(context, item, point);
}

void DrawEarthConnection(const TSingleLineContext& context, TSingleLineItem* item, const dk::DkPoint3& point, int pass) {
  if (!context.LineaPE) return;
  bool tap = false;
  if (item && pass == 0) {
    static const std::pair<const char*, const char*> kTaps[] = {
        {"111104", "111106"}, {"111105", "111108"}, {"111101-4", "111101-3"}, {"111101-2", "111109"}};
    // Only pass 0 gets here, so further widths of the item leave the symbol alone. The exchange
    // stands even where the tap is ruled out below.
    for (const auto& [from, to] : kTaps) {
      if (item->ConductorSymbol != QLatin1String(from)) continue;
      item->ConductorSymbol = QString::fromLatin1(to);
      tap = item->IsConsumer() || (context.WithUbic && item->Line.LineBusbar);
      break;
    }
    if (item->TIP_UTE == 2 && (item->TIP_TIP == 4 || item->TIP_MOT == 5)) tap = false;
  }
  const TSingleLineGeometry& geometry = context.CurrentGeometry();
  const double y = CalcBottomY(context.AltezzaPE);
  // Half a column to each side makes neighbouring stretches meet: width 40 gives 80 to 120 around
  // x 100, then 120 to 160. Only a stretch that starts left of ColumnStartX, as at the first
  // column, gets the symbol at its start.
  const dk::DkPoint3 start{point.x - geometry.ColumnWidth * 0.5, y, 0};
  DrawConductorSegment(context, start, {point.x + geometry.ColumnWidth * 0.5, y, 0}, -1, 0, QStringLiteral("PE"), true);
  dk::DkObjectId symbol;
  if (start.x < geometry.ColumnStartX) InsertLibrarySymbol(QStringLiteral("021503"), start, 0, context.SymbolScale, symbol);
  if (!tap) return;
  // With a module of 10, the PE line at y 50 and the column at x 100, the tap drops at x 105 (110
  // for the case below) from 50 to 35, with its symbol at 45. The item is not null here, since tap
  // is set only when there is one.
  double x = point.x + 0.5 * context.Module;
  if (item->TIP_UTE == 2 && item->TIP_TIP == 2) x += 0.5 * context.Module;
  DrawConductorSegment(context, {x, y, 0}, {x, y - 1.5 * context.Module, 0}, -1, 0, QStringLiteral("PE"), true);
  InsertLibrarySymbol(QStringLiteral("111102"), {x, y - 0.5 * context.Module, 0}, 270, context.SymbolScale, symbol);
}

}  // namespace engine
