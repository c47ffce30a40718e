// Cross-reference texts of points and the frame data they rest on.
#include "engine/sheets/cross_reference.h"

#include "engine/env/drawing_setup.h"
#include "engine/objects/entity_xrecords.h"
#include "engine/sheets/sheet_data.h"
#include "engine/sheets/sheet_layers.h"
#include "engine/util/text_format.h"
#include "engine/vars/drawing_variables.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace engine {
namespace {

constexpr int kFrameChars = 127;
constexpr int kTextChars = 255;
constexpr int kOutOfRangeRow = 99;

// The letter tables: position 0 is "?", the letter of index n stands at n + 1.
const char* const kTableA = "?ABCDEFGHIJKLMNOPQRSTUVWXYZ";
const char* const kTableB = "?ABCDEFGHJKLMNOPQRSTUVWXYZ";  // no I
const char* const kTableC = "?abcdefghijklmnopqrstuvwxyz";
const char* const kTableD = "?abcdefghjklmnopqrstuvwxyz";  // no i
const char* const kTableE = "?ABCDEFGHJKLMNPQRSTUVWXYZ";   // no I, no O

QString Letter(const char* table, long long index) {
  const long long last = static_cast<long long>(std::strlen(table)) - 2;
  if (index < 0 || index > last) return QStringLiteral("?");
  return QString(QLatin1Char(table[index + 1]));
}

// The row letter table of a zone style.
const char* RowTable(int style) {
  switch (style) {
    case 5: return kTableB;
    case 6: return kTableC;
    case 7: return kTableD;
    default: return kTableA;
  }
}

// Truncated towards zero, kept inside 32 bits (a point far outside any sheet stays far).
long long Trunc(double value) {
  if (!std::isfinite(value)) return 0;
  constexpr double kLimit = static_cast<double>(std::numeric_limits<int32_t>::max());
  return static_cast<long long>(std::trunc(std::clamp(value, -kLimit, kLimit)));
}

// a / b, 0 for a divisor of 0: such a frame puts every point in column or row 0.
double Ratio(double a, double b) { return b == 0 ? 0 : a / b; }

// printf's "%2.f" (a whole number, rounded as printf rounds, at least two characters), made
// without printf's cost: every record of a scan makes two.
QString Percent(double value) {
  char text[64];
  const auto [end, error] = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 0);
  if (!std::isfinite(value) || error != std::errc()) return QString::asprintf("%2.f", value);
  QString percent = QString::fromLatin1(text, end - text);
  if (percent.size() < 2) percent.prepend(QLatin1Char(' '));
  return percent;
}

// The column number; with more than 10 columns a one-digit number gets a leading zero.
QString ColumnNumber(long long column, long long columns) {
  const QString text = QString::number(column);
  return columns > 10 && text.size() == 1 ? QLatin1Char('0') + text : text;
}

QString RowLabel(int style, long long row, bool twoDigits) {
  if (style == 3 || style == 10) {
    const QString number = QString::number(row + 1);
    return twoDigits && number.size() == 1 ? QLatin1Char('0') + number : number;
  }
  return Letter(RowTable(style), row);
}

QString ColumnLabel(int style, long long column, const QString& number) {
  if (style == 8) return Letter(kTableA, column);
  if (style == 9 || style == 10) return Letter(kTableE, column);
  return number;
}

double Thousandth(double v) { return std::round(v * 1000) / 1000; }

void Ordinary(double x, double y, const QString& sheet, const TSheetFrame& frame, int style, TCrossRefText& out,
              TCrossRefCache& drawing) {
  const double c = Ratio(x - frame.RefX, frame.ColumnWidth);
  const long long column = Trunc(c);
  const long long columns = Trunc(Ratio(frame.SheetWidth - frame.RefX, frame.ColumnWidth));
  const long long rows = frame.RowHeight == 0 ? 9 : Trunc((frame.RefY - 25) / frame.RowHeight);
  long long row = frame.RefY - y < -0.1 ? 0 : Trunc(Ratio(frame.RefY - y, frame.RowHeight));
  if (row >= kOutOfRangeRow) row = 0;
  out.ColumnPercent = Percent((c - column) * 100);
  out.RowPercent = Percent(Ratio((frame.RefY - row * frame.RowHeight - y) * 99, frame.RowHeight));
  const QString number = ColumnNumber(column, columns);

  const TCrossRefCache::TSheetReference& onSheet = drawing.Reference(sheet, frame.SheetPad);
  out.SheetNumber = onSheet.SheetNumber.left(kTextChars);
  out.SheetText = onSheet.Texts->SheetText;
  out.Location = onSheet.Texts->Location;
  out.Function = onSheet.Texts->Function;
  const QString& reference = onSheet.Reference;

  QString zone;
  switch (style) {
    case 1: case 4: zone = number; break;
    case 2: case 5: case 6: case 7: zone = Letter(RowTable(style), row) + number; break;
    case 3: zone = QString::number(row + 1); break;
    case 8: zone = Letter(kTableA, column); break;
    case 9: zone = Letter(kTableE, column); break;
    case 10: zone = QString::asprintf(rows < 10 ? "%01lld" : "%02lld", row + 1) + Letter(kTableE, column); break;
    default: break;
  }
  out.Zone = zone;
  if (style == 4) out.CrossReference = number;
  else if (zone.isEmpty()) out.CrossReference = reference;
  else out.CrossReference = reference + (drawing.ZoneAfterDot() ? QLatin1Char('.') : QLatin1Char('/')) + zone;
  out.CrossReference = out.CrossReference.left(kTextChars);
  out.RowLabel = RowLabel(style, row, rows >= 10);
  out.ColumnLabel = ColumnLabel(style, column, number);
}

void Tiled(double x, double y, const TSheetFrame& frame, int style, TCrossRefText& out) {
  const double w = frame.SheetWidth, h = frame.SheetHeight;
  const long long pair = Trunc(Ratio(x, 2 * w)) - 2 * Trunc(Ratio(y, -2 * h));
  const long long cx = Trunc(Ratio(x, w)) + 1;
  const long long ry = Trunc(Ratio(y, h)) - 1;
  const int quarter = ry % 2 != 0 ? (cx % 2 != 0 ? 1 : 2) : (cx % 2 != 0 ? 3 : 4);
  const long long sheet = 4 * pair + quarter;
  const double top = Trunc((pair + 1) / 2.01) * 2 * h + frame.RefY + Trunc(quarter / 2.01) * h;
  const double shifted = x - (frame.RefX + (pair % 2 != 0 ? 2 * w : 0) + (quarter % 2 == 0 ? w : 0));
  const double c = Ratio(shifted, frame.ColumnWidth);
  const long long column = Trunc(c);
  const long long columns = Trunc(Ratio(w - frame.RefX, frame.ColumnWidth));
  long long row = top - y < -0.1 ? 0 : Trunc(Ratio(top - y, frame.RowHeight)) + 1;
  if (row >= kOutOfRangeRow) row = 0;
  out.ColumnPercent = Percent((c - column) * 100);
  out.RowPercent = Percent(Ratio((top - (row - 1) * frame.RowHeight - y) * 99, frame.RowHeight));
  const QString number = ColumnNumber(column, columns);

  QString label;
  if (frame.ZoneNumbering == QLatin1String("1")) label = QString::number(sheet);
  else ColumnLetters(static_cast<int>(sheet), label);
  out.SheetNumber = label;
  const QString slash = label + QLatin1Char('/');
  const QString& position = frame.ZonePosition;
  QString text;
  if (position.size() == 1) {
    switch (position[0].unicode()) {
      case u'0': text = label; break;
      case u'1': text = slash + number; break;
      case u'2': text = slash + Letter(kTableA, row) + number; break;
      case u'3': text = slash + QString::number(row + 1); break;
      case u'4': text = number; break;
      case u'5': text = slash + Letter(kTableB, row) + number; break;
      case u'6': text = slash + Letter(kTableC, row) + number; break;
      case u'7': text = slash + Letter(kTableD, row) + number; break;
      default: break;
    }
  }
  out.CrossReference = text;
  out.Zone.clear();
  out.SheetText.clear();
  out.Location.clear();
  out.Function.clear();
  out.RowLabel = RowLabel(style, row, false);
  out.ColumnLabel = ColumnLabel(style, column, number);
}

}  // namespace

void LoadSheetFrameData(TSheetFrame& frame, dk::DkDatabase* database) {
  char16_t name[kFrameChars + 1] = {};
  GetDrawingName(name, kFrameChars + 1, database);
  frame.DrawingName = QString::fromUtf16(name);
  GetSheetSize(frame.SheetWidth, frame.SheetHeight, database);
  GetSheetRefPoint(frame.RefX, frame.RefY, database);
  frame.ColumnWidth = GetDrawingVariable(QStringLiteral("LCOL"), 1.0, database);
  frame.RowHeight = GetDrawingVariable(QStringLiteral("LRIGA"), 1.0, database);
  frame.ZoneNumbering = GetDrawingVariableText(QStringLiteral("TIPONUMZONA"), database).left(kFrameChars);
  frame.ZonePosition = GetDrawingVariableText(QStringLiteral("POSCOL"), database).left(kFrameChars);
  frame.Mode = GetDrawingVariableText(QStringLiteral("MODALITA"), database).left(kFrameChars);
  frame.SheetPad = static_cast<int32_t>(Trunc(GetDrawingVariable(QStringLiteral("SHEETPAD"), 0, database)));
}

TCrossRefCache::TCrossRefCache(dk::DkDatabase* database)
    : database_(database ? database : CurrentDatabase()),
      pads_(SheetPads(database_)),
      form_(SheetReferenceForm(database_, true)),
      zoneAfterDot_(GetDrawingVariable(QStringLiteral("CEIEN61082"), 0, database_) != 0) {}

const TCrossRefCache::TSheetTexts& TCrossRefCache::Sheet(const QString& sheetNumber) {
  auto [at, added] = sheets_.try_emplace(sheetNumber);
  if (added) {
    TSheetData data;
    if (database_ && ReadSheetDataByName(sheetNumber, data, database_))
      at->second = {true, SheetField(data.SheetText), SheetField(data.Location), SheetField(data.Function)};
  }
  return at->second;
}

const TCrossRefCache::TSheetReference& TCrossRefCache::Reference(const QString& sheet, int sheetPad) {
  auto [at, added] = references_.try_emplace(sheet);
  TSheetReference& known = at->second;
  if (added || known.SheetPad != sheetPad) {
    known.SheetPad = sheetPad;
    known.SheetNumber = sheet;
    if (sheet.size() == 8 || (sheet.size() > 1 && sheet[1] == QLatin1Char('_')))
      SheetNumberFromLayerName(sheet, known.SheetNumber, sheetPad, pads_.Total);
    known.Texts = &Sheet(known.SheetNumber);
    known.Reference =
        FormatSheetReference(known.SheetNumber, known.Texts->SheetText, known.Texts->Location, known.Texts->Function, form_);
  }
  return known;
}

void MakeCrossRefText(const dk::DkPoint3& point, const QString& sheet, const TSheetFrame* frame, TCrossRefText& out,
                      dk::DkDatabase* database, TCrossRefCache* cache) {
  if (!frame) return;
  const double x = Thousandth(point.x), y = Thousandth(point.y);
  bool isNumber = false;
  const int style = frame->ZonePosition.toInt(&isNumber);
  const int zoneStyle = isNumber && style >= 0 && style <= 10 ? style : 0;
  if (frame->Mode == QLatin1String("1")) {
    Tiled(x, y, *frame, zoneStyle, out);
    return;
  }
  // A cache of another drawing would answer for the wrong sheets.
  if (cache && cache->Database() == (database ? database : CurrentDatabase())) {
    Ordinary(x, y, sheet, *frame, zoneStyle, out, *cache);
  } else {
    TCrossRefCache once(database);
    Ordinary(x, y, sheet, *frame, zoneStyle, out, once);
  }
}

TSheetFrame* TSheetFrames::FindSheetFrame(const QString& drawingName, bool create) {
  if (auto found = frames_.find(drawingName); found != frames_.end()) return found->second.get();
  if (!create) return nullptr;
  return frames_.emplace(drawingName, std::make_unique<TSheetFrame>()).first->second.get();
}

}  // namespace engine
