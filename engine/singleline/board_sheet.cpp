// Board sheet start and title page of the single-line diagram.
#include "engine/singleline/board_sheet.h"

#include "engine/env/project_tables.h"
#include "engine/objects/block_attributes.h"
#include "engine/objects/entity_utils.h"
#include "engine/sheets/sheet_data.h"
#include "engine/sheets/sheet_layers.h"
#include "engine/sheets/sheet_operations.h"
#include "engine/singleline/auxiliary_requests.h"
#include "engine/singleline/load_record_reader.h"
#include "engine/singleline/single_line_blocks.h"
#include "engine/singleline/single_line_run.h"
#include "engine/singleline/single_line_settings.h"
#include "engine/singleline/single_line_tables.h"
#include "engine/singleline/upe_link.h"
#include "engine/util/engine_messages.h"
#include "engine/util/string_table.h"
#include "engine/util/text_format.h"

namespace engine {
namespace {

QString BoardKey(const QString& zone, const QString& board) {
  return zone.left(20).leftJustified(20) + board.left(20).leftJustified(20);
}

bool IsMediumVoltage(const QString& system) {
  return system.compare(QLatin1String("Media"), Qt::CaseInsensitive) == 0 ||
         system.compare(QLatin1String("Alta"), Qt::CaseInsensitive) == 0;
}

}  // namespace

bool PeekNextItem(TSingleLineContext& context, TSingleLineItem& item) {
  for (int n = std::max(context.LineIndex, 0); n < context.Lines.size(); ++n) {
    const int record = ParseLineRecord(context.Lines[n]).LineRecord;
    if (record <= 0) continue;
    item.Clear();
    if (!GoSingleLineRecord(context.LoadsTable, record)) return false;
    ReadSingleLineItem(context.LoadsTable, item, true);
    GoSingleLineRecord(context.LoadsTable, record);
    return true;
  }
  return false;
}

bool GetBoardDescription(const TSingleLineContext& context, const TSingleLineItem& item, QString& text) {
  if (!context.UquTable || !SeekPaddedKey(context.UquTable, BoardKey(item.ZON_UTE, item.QUA_UTE), 40)) return false;
  text = GetFieldString(context.UquTable, QStringLiteral("DES_QUA"));
  return true;
}

void WriteSheetLocation(const TSingleLineItem& item) {
  dk::DkObjectId title;
  if (FindSheetTitleBlock(title, QString()))
    SetBlockAttributes(title, {{QStringLiteral("UBI_CAR"), Bounded(item.LocationText, 255)},
                               {QStringLiteral("AREA_CAR"), Bounded(item.ZON_UTE, 255)},
                               {QStringLiteral("PANEL_CAR"), Bounded(item.QUA_UTE, 255)}});
  QString sheet;
  if (!GetCurrentSheetNumber(sheet)) return;
  TSheetData data{};
  if (!ReadSheetDataByName(sheet, data)) return;
  SetSheetField(data.Location, item.LocationText);
  WriteSheetDataByName(sheet, data);
}

bool StartBoardSheet(TSingleLineContext& context, bool useFromSheet) {
  DropMacroRequests();
  TSingleLineItem item;
  const TScratchItem scratch(item);
  if (!PeekNextItem(context, item)) return true;
  context.SheetTitle.clear();
  if (context.WithUbic) {
    QString description;
    if (GetBoardDescription(context, item, description)) {
      context.BoardDescription = description;
      context.SheetTitle = description.left(255);
    }
    context.VoltageKind = IsMediumVoltage(item.SIS_UTE) && !context.Geometry[1].TableBlock.isEmpty() ? 1 : 0;
    SingleLineLayout().P.x = context.CurrentGeometry().ColumnStartX;
  }
  if (context.SheetTitle.isEmpty()) {
    context.SheetTitle = TranslateDrawingText(LoadResString(context.Multif ? 1140 : 1139), true).left(255);
    context.BoardDescription = context.SheetTitle;
  }
  // The sheets made from here on carry the board's title.
  PendingSheetTitle() = context.SheetTitle;
  bool made = true;
  if (context.TitlePage) {
    QString sheet = context.FromSheet;
    if (!useFromSheet) {
      QString current;
      made = GetCurrentSheetNumber(current);
      sheet = made ? NextSheetText(current) : QString();
    }
    made = made && CreateNewSheet(1, sheet, context.Multif ? 2 : 3, QString(), QString());
    if (made) {
      WriteSheetLocation(item);
      dk::DkObjectId block, page;
      if (GetLibraryBlock(QStringLiteral("TITLEPAGE_UTE"), block) && InsertBlockReference(block, {0, 0, 0}, page, nullptr, 0, 1)) {
        SetBlockAttributes(page, {{QStringLiteral("POTDIM"), FormatValueWithUnit(item.POT_ASS, QStringLiteral("kW"))},
                                  {QStringLiteral("CADTOT"), FormatValueWithUnit(item.CAD_TET, QStringLiteral("%"))},
                                  {QStringLiteral("ICCMTE"), FormatValueWithUnit(item.ICC_MTE, QStringLiteral("kA"))},
                                  {QStringLiteral("ZONUTE"), Bounded(item.ZON_UTE, 255)},
                                  {QStringLiteral("QUAUTE"), Bounded(item.QUA_UTE, 255)}});
        SetUpeLink(page, item.RAG_UTE, 30, context.UpeFile, false);
      }
    }
  }
  context.CurrentZone = item.ZON_UTE;
  context.CurrentBoard = item.QUA_UTE;
  return made;
}

void PeekBoardChange(TSingleLineContext& context, bool finishBoard, bool& changed, QString& location) {
  TSingleLineItem next;
  const TScratchItem scratch(next);
  changed = false;
  location.clear();
  if (!PeekNextItem(context, next)) return;
  changed = context.WithUbic && (next.ZON_UTE != context.CurrentZone || next.QUA_UTE != context.CurrentBoard);
  context.CurrentZone = next.ZON_UTE;
  context.CurrentBoard = next.QUA_UTE;
  location = next.LocationText;
  if (changed && finishBoard) SingleLineSeams().DrawAuxiliaryMacros(context);
}

}  // namespace engine
