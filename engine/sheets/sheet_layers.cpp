// Sheet layers and the sheet scale record.
#include "engine/sheets/sheet_layers.h"

#include "engine/env/drawing_setup.h"
#include "engine/objects/entity_utils.h"
#include "engine/vars/drawing_variables.h"
#include "platform/drawkit/dk_error.h"
#include "platform/drawkit/dk_tables.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {
namespace {

const QString kSheetInfo = QStringLiteral("QNINFO");
constexpr int kSheetChars = 6;
constexpr int kMostPadding = 6;  // zeros one filling step adds at most
constexpr int kTextChars = 255;  // a text buffer of 256 units with its terminator

const dk::DkSymbolTable* LayerTable(const dk::DkDatabase& db) {
  return dynamic_cast<const dk::DkSymbolTable*>(db.peek(db.layerTableId().handle));
}

// The name of the layer that tells the current sheet: the current layer when it is a sheet
// layer, else the first sheet layer of the table not frozen; empty without one.
QString CurrentSheetLayerName(const dk::DkDatabase& db) {
  const QString current = db.headerText(QStringLiteral("$CLAYER"));
  if (IsSheetLayerName(current)) return current;
  const dk::DkSymbolTable* table = LayerTable(db);
  if (!table) return {};
  for (const dk::DkObjectId& id : table->recordIds()) {
    const auto* layer = dynamic_cast<const dk::DkLayerTableRecord*>(db.peek(id.handle));
    if (layer && !layer->isFrozen() && IsSheetLayerName(layer->name())) return layer->name();
  }
  return {};
}

QString ZeroFilled(const QString& text, int width) {
  const int zeros = std::min(width - static_cast<int>(text.size()), kMostPadding);
  return zeros > 0 ? QString(zeros, QLatin1Char('0')) + text : text;
}

bool IsDecimalDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// A run of decimal digits as "%d" prints its value: without leading zeros ("0" for zeros).
QString DecimalWithoutZeros(const QString& run) {
  qsizetype first = 0;
  while (first < run.size() - 1 && run[first] == QLatin1Char('0')) ++first;
  return run.mid(first);
}

// One added to a decimal numeral, whatever its length.
QString DecimalPlusOne(QString numeral) {
  qsizetype i = numeral.size() - 1;
  for (; i >= 0 && numeral[i] == QLatin1Char('9'); --i) numeral[i] = QLatin1Char('0');
  if (i >= 0) numeral[i] = QChar(numeral[i].unicode() + 1);
  else numeral.prepend(QLatin1Char('1'));
  return numeral;
}

// The numeral's value, the largest 32-bit number when it holds more.
int SaturatedInt(const QString& numeral) {
  bool ok = false;
  const int value = numeral.toInt(&ok);
  return ok ? value : std::numeric_limits<int>::max();
}

void SetCurrentLayerName(dk::DkDatabase& db, const QString& name) { db.setHeaderText(QStringLiteral("$CLAYER"), 8, name); }

dk::DkObjectId DrawingLayerOf(dk::DkDatabase& db, const QString& sheetLayer) {
  const dk::DkSymbolTable* table = LayerTable(db);
  return table ? table->getAt(QStringLiteral("D_") + sheetLayer.mid(2)) : dk::DkObjectId{};
}

}  // namespace

bool IsSheetLayerName(const QString& name) { return dk::isSheetLayerName(name); }

QString MakeSheetLayerName(const QString& sheet, int layerKind) {
  QString text = sheet.trimmed();
  if (text.isEmpty()) GetCurrentSheetNumber(text, nullptr);
  text = text.left(kSheetChars);
  QString name = QStringLiteral("D_000000");
  name.replace(name.size() - text.size(), text.size(), text);
  if (layerKind == slkWires) name[0] = QLatin1Char('F');
  else if (layerKind == slkTexts) name[0] = QLatin1Char('T');
  return name;
}

bool SheetNumberFromLayerName(const QString& text, QString& out, int digitWidth, int totalWidth) {
  QString number = text;
  const bool layerForm = IsSheetLayerName(text);
  if (layerForm) {
    number = text.mid(2);
    while (number.startsWith(QLatin1Char('0'))) number.remove(0, 1);
  }
  if (number.isEmpty()) number = QStringLiteral("0");
  if (digitWidth > 0) {
    int digits = 0;
    while (digits < number.size() && number[digits].isDigit()) ++digits;
    bool anyDigit = false;
    for (const QChar c : number) anyDigit = anyDigit || c.isDigit();
    if (digits > 0 || !anyDigit) number = ZeroFilled(number.left(digits), digitWidth) + number.mid(digits);
  }
  if (totalWidth > number.size()) number = ZeroFilled(number, totalWidth);
  out = number;
  return layerForm;
}

TSheetPads SheetPads(dk::DkDatabase* database) {
  // A width beyond any sheet text is as good as the largest: a step adds six zeros at most.
  const auto width = [database](const char* variable) {
    const double value = GetDrawingVariable(QLatin1String(variable), 0, database);
    return std::isfinite(value) ? static_cast<int>(std::clamp(value, -1.0, 1000.0)) : 0;
  };
  return {width("SHEETPAD"), width("TOTALPAD")};
}

bool PadSheetNumber(const QString& text, QString& out, dk::DkDatabase* database) {
  const TSheetPads pads = SheetPads(database);
  return SheetNumberFromLayerName(text, out, pads.Digits, pads.Total);
}

bool GetCurrentSheetNumber(QString& out, dk::DkDatabase* database) {
  out.clear();
  dk::DkDatabase* db = database ? database : CurrentDatabase();
  const QString layer = db ? CurrentSheetLayerName(*db) : QString();
  if (layer.isEmpty()) return false;
  PadSheetNumber(layer, out, db);
  return true;
}

bool CreateSheetLayers(const QString& sheet, dk::DkDatabase* database) {
  dk::DkDatabase* db = database ? database : CurrentDatabase();
  if (!db) return true;
  const QString text = sheet.toUpper();
  const std::pair<int, const char*> layers[] = {{slkDrawing, "COLDRAW"}, {slkWires, "COLFILI"}, {slkTexts, "COLTESTI"}};
  for (const auto& [kind, variable] : layers)
    CreateLayer(MakeSheetLayerName(text, kind), static_cast<int>(GetDrawingVariable(QLatin1String(variable), 1, db)), db);
  return true;
}

bool SetCurrentSheetLayer(int layerKind, dk::DkDatabase* database) {
  dk::DkDatabase* db = database ? database : CurrentDatabase();
  QString sheet;
  if (!GetCurrentSheetNumber(sheet, db)) return false;
  const bool wireNumbers = layerKind == slkWires && GetDrawingVariableText(QStringLiteral("MODALITA"), db) == QLatin1String("1");
  const QString layer = wireNumbers ? QStringLiteral("NUM_FILI") : MakeSheetLayerName(CurrentSheetLayerName(*db).mid(2), layerKind);
  SetCurrentLayer(layer, db);
  return true;
}

QString NextLetterSuffix(const QString& letters) {
  QString text = letters.toUpper();
  const bool allLetters = !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'A' && c <= u'Z'; });
  if (!allLetters) return QStringLiteral("A");
  // Counting on in the letters themselves gives the base-26 sum of any length.
  qsizetype i = text.size() - 1;
  for (; i >= 0 && text[i] == u'Z'; --i) text[i] = QLatin1Char('A');
  if (i >= 0) text[i] = QChar(text[i].unicode() + 1);
  else text.prepend(QLatin1Char('A'));
  return text.left(kTextChars);
}

QString NextSheetText(const QString& sheet, int* number, int* next, bool* lettered, dk::DkDatabase* database) {
  int numberValue = 0, nextValue = 0;
  bool letteredValue = false;
  QString result;
  const TSheetPads pads = SheetPads(database);
  const int digitWidth = pads.Digits;
  if (sheet.isEmpty()) {
    SheetNumberFromLayerName(QStringLiteral("1"), result, pads.Digits, pads.Total);
    numberValue = nextValue = 1;
  } else {
    qsizetype end = sheet.size();
    while (end > 0 && !IsDecimalDigit(sheet[end - 1])) --end;
    if (end == 0) {
      result = NextLetterSuffix(sheet);
      letteredValue = true;
    } else {
      qsizetype start = end;
      while (start > 0 && IsDecimalDigit(sheet[start - 1])) --start;
      const QString run = sheet.mid(start, end - start);
      const QString suffix = sheet.mid(end);
      QString numeral = DecimalWithoutZeros(run);
      numberValue = SaturatedInt(numeral);
      QString tail;
      if (!suffix.isEmpty()) {
        tail = NextLetterSuffix(suffix);
        letteredValue = true;
        nextValue = numberValue;
      } else {
        numeral = DecimalPlusOne(numeral);
        nextValue = SaturatedInt(numeral);
      }
      numeral = ZeroFilled(numeral, digitWidth);
      const qsizetype zeros = std::min<qsizetype>(run.size() - numeral.size(), kMostPadding);
      result = sheet.left(start) + QString(std::max<qsizetype>(zeros, 0), QLatin1Char('0')) + numeral + tail;
    }
  }
  if (result == QLatin1String("A")) result = QStringLiteral("1");
  if (number) *number = numberValue;
  if (next) *next = nextValue;
  if (lettered) *lettered = letteredValue;
  return result.left(kTextChars);
}

QString GetEntitySheet(const dk::DkObjectId& entity) {
  const dk::DkObject* object = entity.isNull() ? nullptr : entity.db->peek(entity.handle);
  const auto* placed = dynamic_cast<const dk::DkEntity*>(object);
  if (!placed) return {};
  const QString layer = placed->layer();
  if (layer.size() != 8 && !(layer.size() > 1 && layer[1] == QLatin1Char('_'))) return {};
  qsizetype from = 2;
  while (from < layer.size() - 1 && from < 7 && layer[from] == QLatin1Char('0')) ++from;
  return layer.mid(from);
}

dk::DkObjectId GetLayerId(const QString& name, dk::DkDatabase* database) {
  dk::DkDatabase* db = database ? database : CurrentDatabase();
  const dk::DkSymbolTable* table = db ? LayerTable(*db) : nullptr;
  return table ? table->getAt(name) : dk::DkObjectId{};
}

void SetCurrentLayer(const QString& name, dk::DkDatabase* database) {
  dk::DkDatabase* db = database ? database : CurrentDatabase();
  const dk::DkObjectId id = db ? GetLayerId(name, db) : dk::DkObjectId{};
  if (id.isNull()) return;
  auto* layer = db->open<dk::DkLayerTableRecord>(id, dk::DkOpenMode::kForWrite);
  layer->setIsFrozen(false);
  layer->close();
  SetCurrentLayerName(*db, layer->name());
}

int SwitchToSheet(const QString& text, dk::DkDatabase* database, bool isLayerName) {
  dk::DkDatabase* db = database ? database : CurrentDatabase();
  const dk::DkSymbolTable* table = db ? LayerTable(*db) : nullptr;
  if (!table) return 0;
  // A text given as a layer name that has no sheet-layer form is taken as a sheet text: its
  // third character on would name no sheet and hide them all.
  // The key of the layer names themselves (the first six characters): keyed by the last six,
  // a long sheet text such as 1234567 would name no layer of its own.
  const QString key = isLayerName && IsSheetLayerName(text) ? text.mid(2) : MakeSheetLayerName(text, slkDrawing).mid(2);
  const dk::DkObjectId zero = table->getAt(QStringLiteral("0"));
  if (auto* layer = zero.isNull() ? nullptr : dynamic_cast<dk::DkLayerTableRecord*>(db->peekMutable(zero.handle));
      layer && (layer->isFrozen() || layer->isOff())) {
    auto* open = db->open<dk::DkLayerTableRecord>(zero, dk::DkOpenMode::kForWrite);
    open->setIsOff(false);
    open->setIsFrozen(false);
    open->close();
  }
  SetCurrentLayerName(*db, QStringLiteral("0"));
  // Every other sheet is kept frozen, on and unlocked: only the sheet's own layers and those
  // not in that state change, so a switch costs the same in a drawing of thousands of sheets.
  std::vector<dk::DkHandle> visit = db->sheetLayers(key);
  const std::vector<dk::DkHandle> notAtRest = db->sheetLayersNotAtRest();
  visit.insert(visit.end(), notAtRest.begin(), notAtRest.end());
  std::sort(visit.begin(), visit.end());
  visit.erase(std::unique(visit.begin(), visit.end()), visit.end());
  QString drawingLayer;
  for (dk::DkHandle handle : visit) {
    const auto* seen = dynamic_cast<const dk::DkLayerTableRecord*>(db->peek(handle));
    if (!seen || seen->isErased()) continue;
    const QString name = seen->name();
    const bool chosen = QStringView(name).mid(2) == key;
    // Only a layer that changes is opened: a drawing of many sheets has most of them frozen already.
    if (seen->isFrozen() != !chosen || seen->isOff() || seen->isLocked()) {
      try {
        auto* layer = db->open<dk::DkLayerTableRecord>(db->idOf(handle), dk::DkOpenMode::kForWrite);
        layer->setIsFrozen(!chosen);
        layer->setIsOff(false);
        layer->setIsLocked(false);
        layer->close();
      } catch (const dk::DkError&) {
        continue;  // a layer that cannot be opened keeps its state
      }
    }
    if (chosen && drawingLayer.isEmpty() && name.startsWith(QLatin1Char('D'))) drawingLayer = name;
  }
  if (drawingLayer.isEmpty()) return 0;
  SetCurrentLayerName(*db, drawingLayer);
  return 1;
}

dk::DkObjectId CurrentSheetLayer(dk::DkDatabase* database) {
  dk::DkDatabase* db = database ? database : CurrentDatabase();
  if (!db) return {};
  const QString layer = CurrentSheetLayerName(*db);
  return layer.isEmpty() ? dk::DkObjectId{} : DrawingLayerOf(*db, layer);
}

bool ReadSheetInfo(double& scale, dk::DkDatabase* database) {
  const dk::DkObjectId layer = CurrentSheetLayer(database);
  if (layer.isNull()) return false;
  const dk::DkObject* object = layer.db->peek(layer.handle);
  const dk::DkObjectId extension = object ? object->extensionDictionary() : dk::DkObjectId{};
  const auto* dictionary = extension.isNull() ? nullptr : dynamic_cast<const dk::DkDictionary*>(layer.db->peek(extension.handle));
  const dk::DkObjectId info = dictionary ? dictionary->getAt(kSheetInfo) : dk::DkObjectId{};
  const auto* record = info.isNull() ? nullptr : dynamic_cast<const dk::DkXrecord*>(layer.db->peek(info.handle));
  if (!record) return true;
  scale = !record->data().empty() && record->data().front().code == 40 ? record->data().front().real : 0;
  if (!(scale > 0)) scale = 10;
  return true;
}

bool WriteSheetInfo(double scale, dk::DkDatabase* database) {
  const dk::DkObjectId layer = CurrentSheetLayer(database);
  if (layer.isNull()) return false;
  try {
    dk::DkObject* object = layer.db->openObject(layer, dk::DkOpenMode::kForWrite);
    const dk::DkObjectId extension = object->createExtensionDictionary();
    object->close();
    auto* dictionary = layer.db->open<dk::DkDictionary>(extension, dk::DkOpenMode::kForWrite);
    const dk::DkObjectId existing = dictionary->getAt(kSheetInfo);
    if (existing.isNull()) {
      auto record = std::make_unique<dk::DkXrecord>();
      record->setData({dk::DkResBuf::ofReal(40, scale)});
      dictionary->setAt(kSheetInfo, std::move(record));
    } else {
      layer.db->open<dk::DkXrecord>(existing, dk::DkOpenMode::kForWrite)->setData({dk::DkResBuf::ofReal(40, scale)});
    }
    dictionary->close();
    return true;
  } catch (const dk::DkError&) {
    return false;
  }
}

}  // namespace engine
