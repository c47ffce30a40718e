// The sheets of a drawing: the layer triple "D_", "F_" and "T_" plus six characters, the
// sheet number text derived from a layer name, the current sheet, and the sheet's own layout
// scale kept in the record QNINFO of its D_ layer. A null database is the current one.
#pragma once

#include "platform/drawkit/dk_database.h"

#include <QString>

namespace engine {

// The layer kinds callers pass to choose one of a sheet's three layers.
enum TSheetLayerKind : int { slkWires = 1, slkTexts = 2, slkDrawing = 3 };

// Eight characters with "_" second.
bool IsSheetLayerName(const QString& name);
// "D_000000" with the first six characters of the trimmed sheet text right-aligned in its
// last six places; kind 1 puts "F", kind 2 "T" first. An empty text is the current sheet's.
QString MakeSheetLayerName(const QString& sheet, int layerKind);
// A sheet layer name loses its prefix and leading zeros (true); an empty text becomes "0";
// then the digits are zero-filled to `digitWidth` and the whole to `totalWidth` (at most six
// zeros each step).
bool SheetNumberFromLayerName(const QString& text, QString& out, int digitWidth, int totalWidth);
// The drawing's SHEETPAD and TOTALPAD (0 when unset or no number), read once for many sheets.
struct TSheetPads {
  int Digits = 0;
  int Total = 0;
};
TSheetPads SheetPads(dk::DkDatabase* database = nullptr);
// As SheetNumberFromLayerName with the drawing's SHEETPAD and TOTALPAD.
bool PadSheetNumber(const QString& text, QString& out, dk::DkDatabase* database = nullptr);
// The current sheet's number: from the current layer when it is a sheet layer, else from
// the first sheet layer not frozen; false (out empty) without either.
bool GetCurrentSheetNumber(QString& out, dk::DkDatabase* database = nullptr);
// Adds the three layers of the upper-cased sheet text with the colours of COLDRAW, COLFILI
// and COLTESTI (1 when unset); layers that exist are not touched, none is made current.
bool CreateSheetLayers(const QString& sheet, dk::DkDatabase* database = nullptr);
// Thaws the current sheet's layer of the kind (kind 1 with MODALITA "1": "NUM_FILI") and
// makes it current; false only without a current sheet.
bool SetCurrentSheetLayer(int layerKind, dk::DkDatabase* database = nullptr);
// The letters counted on by one in base 26 (A = 1 ... Z = 26, upper-cased): A gives B, Z AA,
// AZ BA; an empty text or one holding anything but letters gives A. Cut to 255.
QString NextLetterSuffix(const QString& letters);
// The sheet text after `sheet`: its last run of digits counted on (keeping the run's width
// and the SHEETPAD digits), or the letters after that run counted on (lettered); an empty
// text gives "1" zero-filled by SHEETPAD and TOTALPAD. `number` and `next` are the run's
// value before and after (0 without digits, both the value when lettered). Cut to 255.
QString NextSheetText(const QString& sheet, int* number = nullptr, int* next = nullptr, bool* lettered = nullptr,
                      dk::DkDatabase* database = nullptr);
// The entity's sheet: its layer name from the third character, leading zeros skipped but
// never the eighth, when the name has eight characters or "_" second; else empty.
QString GetEntitySheet(const dk::DkObjectId& entity);
// The id of the layer of that name, null when absent.
dk::DkObjectId GetLayerId(const QString& name, dk::DkDatabase* database = nullptr);
// Thaws the layer and makes it current; a missing layer changes nothing.
void SetCurrentLayer(const QString& name, dk::DkDatabase* database = nullptr);
// Shows one sheet: layer "0" on, thawed and current; every sheet layer on and unlocked,
// thawed for the chosen sheet and frozen for the others; the chosen D_ layer becomes current.
// The sheet key is that of MakeSheetLayerName (the text's first six characters over
// "000000"), or with `isLayerName` (and a text of the sheet-layer form) the text from its
// third character. 1 when the D_ layer was
// found, else 0.
int SwitchToSheet(const QString& text, dk::DkDatabase* database, bool isLayerName);
// The current sheet's D_ layer: from the current layer when it is a sheet layer, else the
// first sheet layer not frozen; null when the drawing has none.
dk::DkObjectId CurrentSheetLayer(dk::DkDatabase* database = nullptr);
// The real of the current sheet's QNINFO, 10 when it is not above 0 or holds another kind;
// without the record `scale` stays as it is. False without a current sheet.
bool ReadSheetInfo(double& scale, dk::DkDatabase* database = nullptr);
// Writes the current sheet's QNINFO as one real; false without a current sheet.
bool WriteSheetInfo(double scale, dk::DkDatabase* database = nullptr);

}  // namespace engine
