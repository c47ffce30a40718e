// The geometry of a single-line sheet.
#include "engine/singleline/single_line_geometry.h"

#include "engine/env/engine_settings.h"
#include "engine/singleline/single_line_settings.h"
#include "engine/vars/drawing_variables.h"

#include <cmath>

namespace engine {

// Turns the drawing variables of one voltage kind into the positions from which columns and tables
// are laid out. Load builds each suffixed name with FormatText, reads the values, fills in
// defaults and then derives the column count and the edges. The derived members depend on the
// defaults being settled first.
QString FormatText(const QString& stem, const QString& suffix) {
  QString name = stem;
  return name.replace(QStringLiteral("%s"), suffix);
}

double TSingleLineGeometry::Load(const QString& suffix) {
  const auto number = [&](const char* stem) {
    return GetDrawingVariable(FormatText(QString::fromLatin1(stem), suffix), 0);
  };
  TableBlock = GetDrawingVariableText(FormatText(QStringLiteral("NBLKINT%s"), suffix)).toUpper();
  TableX = number("XTABINT%s");
  TableY = number("YTABINT%s");
  DescriptionBlock = GetDrawingVariableText(FormatText(QStringLiteral("NBLCDESCINT%s"), suffix)).toUpper();
  ColumnStartX = number("TABLUDISPX%s");
  DescriptionY = number("YDESTABINT%s");
  ColumnWidth = number("TABLUDISPCOL%s");
  TopY = GetDrawingVariable(QStringLiteral("TABLUDISPY"), 0);

  // Defaults apply only when both the start and the top are unset; one positive value keeps the
  // sheet's own figures.
  if (!TableBlock.isEmpty() && ColumnStartX <= 0 && TopY <= 0) {
    if (EngineSettings().NewLibrary) {
      ColumnStartX = 135;
      TopY = 270;
    } else {
      ColumnStartX = 120;
      TopY = 260;
    }
    // This block overrides the defaults of either library, width included.
    if (TableBlock.compare(QLatin1String("DES_LU"), Qt::CaseInsensitive) == 0) {
      ColumnStartX = 80;
      ColumnWidth = 20;
      TopY = 260;
    }
    // The width is stored as it stands here, before the fallback below can replace it.
    SetDrawingVariable(FormatText(QStringLiteral("TABLUDISPX%s"), suffix), ColumnStartX);
    SetDrawingVariable(QStringLiteral("TABLUDISPY"), TopY);
    SetDrawingVariable(FormatText(QStringLiteral("TABLUDISPCOL%s"), suffix), ColumnWidth);
  }
  // A width below one unit would leave no whole unit to count columns by.
  if (ColumnWidth < 1) {
    ColumnWidth = GetDrawingVariable(QStringLiteral("LCOL"), 50);
    if (ColumnWidth < 1) ColumnWidth = 50;
  }
  double sheetWidth = GetDrawingVariable(QStringLiteral("XMAX"), 420);
  if (sheetWidth <= 0) sheetWidth = 420;
  // A sheet of 420 with start 120 and width 50 gives 420 - 12.5 - 120 = 287.5, cut to 287; 287 /
  // 50 is 5 in whole numbers, plus the first column makes 6.
  ColumnCount = int(std::trunc(sheetWidth - ColumnWidth / 4 - ColumnStartX)) / int(std::trunc(ColumnWidth)) + 1;
  TopLineY = SingleLineCalcSettings().DeltaTopLine + TopY;
  FirstColumnX = ColumnStartX - ColumnWidth / 2;
  FirstColumnRight = ColumnStartX + ColumnWidth / 2;
  BottomY = DescriptionY + 5;
  return FirstColumnRight;
}

}  // namespace engine
