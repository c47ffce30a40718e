// Printing the sheets of a schematic, all in model space, as the pages of one PDF.
#pragma once

#include "engine/util/sort_string_array.h"
#include "partkit.h"
#include "platform/drawkit/dk_database.h"

#include <QString>

#include <vector>

namespace engine {

// The margins of a page of width x height for a margin of m millimetres: m on the shorter
// side's edges, m scaled by the sides' ratio on the others. `fits` is false (page 210 x 297
// without margins) when a side or a margin is negative or a margin leaves no room.
struct TPdfPage {
  double width = 210, height = 297;
  double left = 0, right = 0, top = 0, bottom = 0;
};
TPdfPage PdfPageWithMargin(double width, double height, double margin);

// Thaws the frozen sheet layers ("D_", "F_", "T_") of a drawing for as long as it lives, and
// keeps the ids of all sheet layers; freezes again what it thawed when it goes.
class CThawedSheetLayers {
 public:
  explicit CThawedSheetLayers(dk::DkDatabase& database) : database_(database) {}
  ~CThawedSheetLayers() { Refreeze(); }
  CThawedSheetLayers(const CThawedSheetLayers&) = delete;
  CThawedSheetLayers& operator=(const CThawedSheetLayers&) = delete;

  void Thaw();
  void Refreeze();
  const std::vector<dk::DkObjectId>& SheetLayers() const { return sheetLayers_; }

 private:
  dk::DkDatabase& database_;
  std::vector<QString> thawed_;  // upper case, sorted
  std::vector<dk::DkObjectId> sheetLayers_;
};

// The sheets listed by number in `sheets` (null: every sheet), in the order of the sheet
// index, printed as the pages of the PDF file `options->FileName` through one temporary
// layout per sheet; a drawing without sheets prints one page of its extents. The current
// layout and the frozen sheet layers are as they were afterwards. False when no PDF was
// written; null `database`: the current drawing.
bool PublishSheetsToPdf(TDWG2PDFParams* options, const CSortStringArray* sheets, dk::DkDatabase* database = nullptr);

// A temporary layout on the paper "QN_SHEET" of width x height whose one viewport frames the
// sheet area (frame variables X1, Y1 and the sheet size), made current. A layout of that name
// made by an earlier run is replaced; a user's layout of that name stays and the new one
// takes the first free name "<name>_<n>". False when nothing was made.
bool CreateSheetLayout(const QString& name, dk::DkObjectId* layout, dk::DkObjectId* viewport, const TDWG2PDFParams* options,
                       double width, double height, dk::DkDatabase* database = nullptr);
// Whether the layout was made by CreateSheetLayout (and may be removed again).
bool IsSheetLayout(const dk::DkObjectId& layout);

// The layouts as the pages of the PDF file `options->FileName`, each width x height with
// the margin of the options (see PdfPageWithMargin), through the kit's "TD_PdfExport"
// module; false when it does not load or the file is not written. A module of that name
// of another kind throws the kit's wrong-type error.
bool PublishLayoutsToPdf(const TDWG2PDFParams* options, const std::vector<dk::DkObjectId>& layouts, double width,
                         double height, dk::DkDatabase* database = nullptr);

// Removes the custom paper "QN_SHEET" from the plot-settings validator.
void RemoveSheetMedia();

}  // namespace engine
