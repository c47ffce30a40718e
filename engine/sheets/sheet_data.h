// The data record of a sheet (TSheetData of include/drawcore.h), kept as the xrecord
// "QNLAYER" (texts: sheet text, location, function; 90: sheet code) of its D_ layer; the
// reference text of a sheet as cross references print it; the title block a sheet carries
// and the frame blocks a sheet kind receives. A null database is the current drawing.
#pragma once

#include "drawcore.h"
#include "engine/sheets/sheet_layers.h"
#include "platform/drawkit/dk_database.h"

#include <QString>

#include <unordered_map>

namespace engine {

inline const QString kSheetRecord = QStringLiteral("QNLAYER");

QString SheetField(const dc_char16* field);
// The text cut to the 255 units a field holds.
void SetSheetField(dc_char16* field, const QString& text);

// Clears `out` and reads the layer's record: LayerName, SheetNumber (PadSheetNumber, or the
// name itself for a name of no sheet layer), DrawingName, then the record's texts (1002
// groups skipped) and code; without a record, or when its first item is no text, SheetText is
// SheetNumber. False only when the id is no layer.
bool ReadSheetData(const dk::DkObjectId& layer, TSheetData& out);
// The same with the drawing's pads and name read beforehand, for many sheets.
bool ReadSheetData(const dk::DkObjectId& layer, TSheetData& out, const TSheetPads& pads, const dc_char16* drawingName);
// The record of the sheet's D_ layer; false when the layer is missing.
bool ReadSheetDataByName(const QString& sheet, TSheetData& out, dk::DkDatabase* database = nullptr);
// Stores SheetText, Location, Function and SheetCode as the layer's QNLAYER; false when the
// id is no layer or the record cannot be made.
bool WriteSheetData(const dk::DkObjectId& layer, const TSheetData& data);
bool WriteSheetDataByName(const QString& sheet, const TSheetData& data, dk::DkDatabase* database = nullptr);
// A record of these values (empty texts for none) written for the sheet.
bool SetSheetData(const QString& sheet, const QString& sheetText, const QString& location, const QString& function,
                  int sheetCode, dk::DkDatabase* database = nullptr);

// A sheet's reference: with UseSheetUbiFun the sheet text after its function and location
// (MakeDesignation), else the sheet number alone; the IEC 61082 form ("/" before the sheet)
// when asked and CEIEN61082 is set.
QString FormatSheetReference(const QString& sheetNumber, const QString& sheetText, const QString& location,
                             const QString& function, dk::DkDatabase* database, bool iec);
// How a drawing writes its sheet references: by sheet text, location and function
// (UseSheetUbiFun), and in the IEC form (asked and CEIEN61082), read once for many references.
struct TSheetReferenceForm {
  bool BySheetText = false;
  bool Iec = false;
};
TSheetReferenceForm SheetReferenceForm(dk::DkDatabase* database, bool iec);
QString FormatSheetReference(const QString& sheetNumber, const QString& sheetText, const QString& location,
                             const QString& function, const TSheetReferenceForm& form);
// The reference of the sheet from its record (without the IEC form); without a record the
// text itself.
QString GetSheetReferenceText(const QString& sheet, dk::DkDatabase* database = nullptr);

// The title blocks of model space, one pass: for each layer (upper case), the first visible
// reference of the NCART block, else of the NCARTFR block; given a layer, that layer's only.
class TSheetTitleBlocks {
 public:
  explicit TSheetTitleBlocks(dk::DkDatabase* database = nullptr, const QString& layer = {});
  // The title block on the layer; null when it has none.
  dk::DkObjectId OnLayer(const QString& layer) const;

 private:
  std::unordered_map<QString, dk::DkObjectId> main_, alternative_;
};
// The title block of the sheet (the current one for an empty text); false when none.
bool FindSheetTitleBlock(dk::DkObjectId& reference, const QString& sheet, dk::DkDatabase* database = nullptr);

// The frame blocks of the sheet kind at the sheet origin X1, Y1 (tables at their offsets),
// each found in the drawing or the symbol library and inserted on the sheet's D_ layer at
// scale 1; kind 9 and unknown kinds insert nothing, a block found nowhere is skipped.
void InsertSheetKindBlock(const QString& sheet, int kind, dk::DkDatabase* database = nullptr);
// YFINECAL = Y1 plus the height of the kind's table (+ 10), or YSCHFUNZ.
void SetSheetCalcLimit(int kind, dk::DkDatabase* database = nullptr);

}  // namespace engine
