// Where a single-line sheet's pieces lie: its internal table block, the row of columns above
// it and the descriptive tables below, as the drawing variables of QNVARS set them for one
// voltage kind (no suffix for low voltage, "1" for medium voltage).
#pragma once

#include <QString>

namespace engine {

struct TSingleLineGeometry {
  QString TableBlock;         // NBLKINT, upper case
  double TableX = 0, TableY = 0;
  QString DescriptionBlock;   // NBLCDESCINT, upper case
  double ColumnStartX = 0;    // X0: the first column's axis
  double DescriptionY = 0;
  double ColumnWidth = 0;     // W: the distance between axes
  double TopY = 0;            // TABLUDISPY: the top of the columns
  int ColumnCount = 0;
  double FirstColumnX = 0;    // X0 - W / 2
  double TopLineY = 0;        // DeltaTopLine + TABLUDISPY
  double FirstColumnRight = 0;
  double BottomY = 0;         // top of the descriptive tables

  // Reads the variables of the suffix, fills in their defaults (written back when the sheet
  // has a table block) and the computed members; FirstColumnRight.
  double Load(const QString& suffix);
};

// The name of a variable stem ("TABLUDISPX%s") formatted with the suffix.
QString FormatText(const QString& stem, const QString& suffix);

}  // namespace engine
