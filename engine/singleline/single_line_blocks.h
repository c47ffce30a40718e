// What the drawing pieces of the single-line generator share: the layout points of the run,
// the bottom of the columns, the block names of the settings, and the reference blocks of
// the library folder with their attributes R1 and S1.
#pragma once

#include "platform/drawkit/dk_database.h"
#include "platform/drawkit/dk_geometry.h"

#include <QString>

#include <vector>

namespace engine {

class TSingleLineContext;

// One open junction: where a line left a column to feed its siblings.
struct CRacc {
  int Group = 0;  // LineParentRecord of the line that left it
  QString Code;   // that line's PAD_UTE, up to 255 characters
  QString Text;   // its reference text, up to 257 characters
  dk::DkPoint3 Point;
};

// The previous column's record: none, the supply head, the special supply below it.
enum : int { kNoColumn = 0, kSupplyHeadColumn = -2, kSpecialSupplyColumn = -1 };

// The layout state of a run, module-wide, reset by each run.
struct TSingleLineLayout {
  dk::DkPoint3 P;      // the top of the next column
  dk::DkPoint3 C;      // where the next link arrives
  dk::DkPoint3 E;      // the lower end of the last supply block
  dk::DkPoint3 PrevE;  // the end point of the previous column
  dk::DkPoint3 Q;      // the previous column's point
  int Level = 0;
  std::vector<CRacc> Junctions;
  int PrevRecord = kNoColumn;
  int PrevGroup = 0;
  bool PrevRepeatedOrLinked = false;
  bool OriginTableDue = false;
  bool SheetNew = false;
  // The medium-voltage cell of the column, when one was placed.
  bool CellPlaced = false;
  dk::DkPoint3 CellPoint, CellTop;
  double BottomY = 0;
};
TSingleLineLayout& SingleLineLayout();

// YFINECAL (0 when missing), YMAX added when it lies beyond it, plus the offset.
double CalcBottomY(double offset);
// The non-empty value of the name in section UnifBlocks of the main settings file, or the name.
QString ApplyUnifBlock(const QString& name);
// Attribute S1 takes R1's place and R1 that of S1.
void SwapRefAttributes(const dk::DkObjectId& reference);
// A length setting: a number, or "N %" of the column width; times the symbol scale.
double GapLength(const TSingleLineContext& context, const QString& setting);
// The block of the library folder LIB (FUNZIONE-like name) at the point at the symbol scale on
// the current layer, R1 set to the text; null when the block is missing.
dk::DkObjectId InsertReferenceBlock(const QString& name, const dk::DkPoint3& point, const QString& text);
// The wires layer of the current sheet, a line on it, the drawing layer again.
void DrawWire(const dk::DkPoint3& from, const dk::DkPoint3& to);
// A line on the layer (empty: the current one) with the colour (negative: by layer), in
// linetype "HIDDEN" when the drawing has it (continuous otherwise, without a message per line).
dk::DkObjectId CreateHiddenLine(const dk::DkPoint3& from, const dk::DkPoint3& to, int colour = -1, const QString& layer = {});
// A text cut to at most `chars` characters.
QString Bounded(const QString& text, int chars);

// The library symbol of the code (LIB001.ITA) inserted at the point, turned by the degrees,
// at the scale (times the symbol's own SCALA with `ownScale`), on the current sheet's drawing
// layer; false (null reference) when the symbol or its block is missing.
bool InsertLibrarySymbol(const QString& code, const dk::DkPoint3& point, double degrees, double scale,
                         dk::DkObjectId& reference, bool ownScale = false);
// The drawing layer of the current sheet ("D_" and the sheet number); empty without a sheet.
QString CurrentDrawingLayer();

}  // namespace engine
