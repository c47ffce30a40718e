// The sheet index and relative sheet references.
#include "engine/sheets/sheet_index.h"

#include "common/trees/text_list.h"
#include "engine/env/drawing_setup.h"
#include "engine/objects/block_attributes.h"
#include "engine/objects/entity_xrecords.h"
#include "engine/sheets/location_codes.h"
#include "engine/sheets/sheet_data.h"
#include "engine/sheets/sheet_layers.h"
#include "engine/singleline/attr_chain.h"
#include "engine/util/text_format.h"
#include "engine/vars/drawing_variables.h"
#include "platform/drawkit/dk_tables.h"

#include <memory>

namespace engine {
namespace {

constexpr int kKeyWidth = 64;
const QChar kBrokenBar(0x00A6);

bool FlagOf(const char* variable, dk::DkDatabase* db) { return GetDrawingVariable(QLatin1String(variable), 0, db) != 0; }

QString WithoutMark(const QString& text, QChar mark) { return text.startsWith(mark) ? text.mid(1) : text; }

QString CurrentDrawingName(dk::DkDatabase* db) {
  char16_t name[DC_SHEET_TEXT_CHARS] = {};
  GetDrawingName(name, DC_SHEET_TEXT_CHARS, db);
  return QString::fromUtf16(name);
}

}  // namespace

QString MakeCodeSortKey(int index, const QString& code) {
  const QString order = index < 0 ? QString(8, QLatin1Char(' ')) : RightAlignText(QString::number(index), 8);
  return order + QLatin1Char('~') + MakeNaturalSortKey(code, kKeyWidth);
}

CSheetRefIndex::CSheetRefIndex(dk::DkDatabase* database) : database_(database ? database : CurrentDatabase()) {
  if (!database_) return;
  UseSheetUbiFun = FlagOf("UseSheetUbiFun", database_);
  OrdByDwg = FlagOf("ORD_BY_DWG", database_);
}

CSheetRefIndex::~CSheetRefIndex() { Clear(); }

void CSheetRefIndex::Clear() {
  FreeAttrChain(&Locations);
  FreeAttrChain(&Functions);
  LocationOrder.clear();
  FunctionOrder.clear();
  codeKeys_.clear();
  lastDrawing_.clear();
  lastDrawingPart_.clear();
  LocationsByCode = CSortStringArray(true);
  FunctionsByCode = CSortStringArray(true);
  for (int i = 0; i < Sheets.GetSize(); ++i) delete static_cast<TSheetData*>(Sheets.GetPointerAt(i));
  for (int i = 0; i < DrawingOrder.GetSize(); ++i) delete static_cast<int32_t*>(DrawingOrder.GetPointerAt(i));
  Sheets = CSortStringArray(false);
  DrawingOrder = CSortStringArray(false);
}

void CSheetRefIndex::BuildCodeOrder(TAttr* chain, std::vector<TAttr*>& order, CSortStringArray& byCode) {
  CSortStringArray sorted(false);
  for (TAttr* node = chain; node; node = node->Next) {
    const QString key = MakeCodeSortKey(node->Index, qn::AttrTag(*node));
    codeKeys_.emplace(node, key);
    sorted.Add(key, node);
    byCode.Add(qn::AttrTag(*node), node);
  }
  for (int i = 0; i < sorted.GetSize(); ++i) order.push_back(static_cast<TAttr*>(sorted.GetPointerAt(i)));
}

void CSheetRefIndex::Load() {
  Clear();
  if (!database_) return;
  LoadLocFuncCodes(Locations, kLocationCodes, database_);
  LoadLocFuncCodes(Functions, kFunctionCodes, database_);
  BuildCodeOrder(Locations, LocationOrder, LocationsByCode);
  BuildCodeOrder(Functions, FunctionOrder, FunctionsByCode);
  const auto* table = dynamic_cast<const dk::DkSymbolTable*>(database_->peek(database_->layerTableId().handle));
  if (!table) return;
  const TSheetPads pads = SheetPads(database_);
  dc_char16 drawingName[DC_SHEET_TEXT_CHARS] = {};
  GetDrawingName(drawingName, DC_SHEET_TEXT_CHARS, database_);
  for (const dk::DkObjectId& id : table->recordIds()) {
    const auto* layer = dynamic_cast<const dk::DkLayerTableRecord*>(database_->peek(id.handle));
    if (!layer || layer->isErased() || !layer->name().startsWith(QLatin1String("D_"))) continue;
    // ReadSheetData clears the record itself.
    auto record = std::make_unique_for_overwrite<TSheetData>();
    if (!ReadSheetData(id, *record, pads, drawingName)) continue;
    const QString key = MakeSortKey(SheetField(record->SheetNumber), *record, SheetField(record->Location),
                                    SheetField(record->Function), SheetField(record->DrawingName));
    const int before = Sheets.GetSize();
    Sheets.Add(key, record.get());  // the first of equal keys stays
    if (Sheets.GetSize() > before) record.release();
  }
}

QString CSheetRefIndex::CodePart(const CSortStringArray& byCode, const QString& code) const {
  int position = 0;
  if (byCode.Search(code, 0, byCode.GetSize() - 1, position))
    return codeKeys_.at(static_cast<const TAttr*>(byCode.GetPointerAt(position)));
  return MakeCodeSortKey(-1, code);
}

QString CSheetRefIndex::DrawingPart(const QString& drawingName) const {
  if (drawingName == lastDrawing_ && !lastDrawingPart_.isEmpty()) return lastDrawingPart_;
  int position = 0;
  const int32_t order = DrawingOrder.Search(drawingName.toUpper(), 0, DrawingOrder.GetSize() - 1, position)
                            ? *static_cast<const int32_t*>(DrawingOrder.GetPointerAt(position))
                            : 0;
  lastDrawing_ = drawingName;
  lastDrawingPart_ = RightAlignText(QString::number(order), 3) + MakeNaturalSortKey(drawingName, kKeyWidth);
  return lastDrawingPart_;
}

QString CSheetRefIndex::MakeSortKey(const QString& sheetNumber, const TSheetData& sheet, const QString& location,
                                    const QString& function, const QString& drawingName) const {
  const QString drawing = DrawingPart(drawingName);
  QString rest;
  if (UseSheetUbiFun) rest += CodePart(FunctionsByCode, function) + QLatin1Char('~') + CodePart(LocationsByCode, location) + QLatin1Char('~');
  if (OrdByDwg) rest += drawing + QLatin1Char('~');
  rest += MakeNaturalSortKey(UseSheetUbiFun ? SheetField(sheet.SheetText) : sheetNumber, kKeyWidth);
  return drawing + QLatin1Char('~') + rest;
}

int CSheetRefIndex::FindSheet(const TSheetData& sheet) const {
  for (int i = 0; i < Sheets.GetSize(); ++i) {
    const TSheetData& record = At(i);
    const bool same = UseSheetUbiFun ? SheetField(record.SheetText) == SheetField(sheet.SheetText) &&
                                           SheetField(record.Location) == SheetField(sheet.Location) &&
                                           SheetField(record.Function) == SheetField(sheet.Function)
                                     : SheetField(record.SheetNumber) == SheetField(sheet.SheetNumber) &&
                                           SheetField(record.DrawingName) == SheetField(sheet.DrawingName);
    if (same) return i;
  }
  return -1;
}

bool CSheetRefIndex::WriteSheetTitleFields() {
  if (!database_) return false;
  const QString total = QString::number(Sheets.GetSize());
  const QString drawing = CurrentDrawingName(database_);
  const TSheetReferenceForm form = SheetReferenceForm(database_, false);
  const bool bySheetText = form.BySheetText;
  const TSheetTitleBlocks titleBlocks(database_);  // one pass over model space for every sheet
  // The records' texts once each: every record is a neighbour twice.
  struct TTexts {
    QString number, text, location, function, layer, drawing;
  };
  std::vector<TTexts> texts;
  texts.reserve(static_cast<size_t>(Sheets.GetSize()));
  for (int i = 0; i < Sheets.GetSize(); ++i) {
    const TSheetData& sheet = At(i);
    texts.push_back({SheetField(sheet.SheetNumber), SheetField(sheet.SheetText), SheetField(sheet.Location),
                     SheetField(sheet.Function), SheetField(sheet.LayerName), SheetField(sheet.DrawingName)});
  }
  const auto reference = [&form](const TTexts& target, const TTexts& from) {
    return RelativeSheetReference(target.number, target.text, target.location, target.function, from.location, from.function,
                                  form);
  };
  bool written = false;
  const size_t count = texts.size();
  for (size_t i = 0; i < count; ++i) {
    const TTexts& sheet = texts[i];
    if (sheet.drawing.compare(drawing, Qt::CaseInsensitive) != 0) continue;
    // Found by the sheet's own layer: a number made back into a layer name would miss a layer
    // not of sheet form, and a long zero-filled number would name another sheet's.
    const dk::DkObjectId block = titleBlocks.OnLayer(sheet.layer);
    if (block.isNull()) continue;
    SetBlockAttributes(block, {{QStringLiteral("FOG"), bySheetText ? sheet.text : sheet.number},
                               {QStringLiteral("UBI_CAR"), sheet.location},
                               {QStringLiteral("FUN_CAR"), sheet.function},
                               {QStringLiteral("FOGPREC"), i > 0 ? reference(texts[i - 1], sheet) : QString()},
                               {QStringLiteral("FOGSEG"), i + 1 < count ? reference(texts[i + 1], sheet) : QString()},
                               {QStringLiteral("TOTFOG"), total}});
    written = true;
  }
  return written;
}

QString RelativeSheetReference(const QString& sheetNumber, const QString& sheetText, const QString& location,
                               const QString& function, const QString& fromLocation, const QString& fromFunction,
                               const TSheetReferenceForm& form) {
  QString keptLocation = location, keptFunction = function;
  if (WithoutMark(function, QLatin1Char('=')) == WithoutMark(fromFunction, QLatin1Char('='))) {
    keptFunction.clear();
    if (WithoutMark(location, QLatin1Char('+')) == WithoutMark(fromLocation, QLatin1Char('+'))) keptLocation.clear();
  }
  return FormatSheetReference(sheetNumber, sheetText, keptLocation, keptFunction, form);
}

QString RelativeSheetReference(const QString& sheetNumber, const QString& sheetText, const QString& location,
                               const QString& function, const QString& fromLocation, const QString& fromFunction,
                               dk::DkDatabase* database, bool iec) {
  return RelativeSheetReference(sheetNumber, sheetText, location, function, fromLocation, fromFunction,
                                SheetReferenceForm(database, iec));
}

QString CurrentRelativeSheetReference(const QString& sheetNumber, const QString& sheetText, const QString& location,
                                      const QString& function) {
  QString current;
  TSheetData data;
  if (GetCurrentSheetNumber(current) && ReadSheetDataByName(current, data))
    return RelativeSheetReference(sheetNumber, sheetText, location, function, SheetField(data.Location),
                                  SheetField(data.Function), nullptr, true);
  return FormatSheetReference(sheetNumber, sheetText, location, function, nullptr, true);
}

void SplitBrokenBarFields(const QString& text, QString fields[5]) {
  QString rest = text;
  bool ended = false;
  for (int i = 0; i < 5; ++i) {
    if (ended) {
      fields[i].clear();
      continue;
    }
    const qsizetype bar = rest.indexOf(kBrokenBar);
    if (bar < 0) {
      fields[i] = rest;
      ended = true;
    } else {
      fields[i] = rest.left(bar);
      rest = rest.mid(bar + 1);
    }
  }
}

}  // namespace engine
