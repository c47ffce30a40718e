// The cross reference of a point: the sheet it stands on and the zone of the grid printed on
// the sheet frame (column and row), in one of eleven zone styles, from the frame geometry a
// drawing keeps in its variables. Two layouts: sheets as layer triples with the grid from
// XRIF, YRIF (ordinary), or sheets tiled over model space by their width and height
// (MODALITA "1").
#pragma once

#include "engine/sheets/sheet_data.h"
#include "engine/sheets/sheet_layers.h"
#include "platform/drawkit/dk_database.h"
#include "platform/drawkit/dk_geometry.h"

#include <QString>

#include <cstdint>
#include <map>
#include <memory>
#include <unordered_map>

namespace engine {

// The frame data of one drawing; texts at most 127 characters.
struct TSheetFrame {
  QString DrawingName;    // the drawing's file title in upper case
  QString ZoneNumbering;  // TIPONUMZONA
  QString ZonePosition;   // POSCOL: the zone style
  QString Mode;           // MODALITA
  double RefX = 0, RefY = 0;                  // XRIF, YRIF: RefY is the grid's top edge
  double SheetWidth = 0, SheetHeight = 0;     // XMAX, YMAX (420, 300)
  double ColumnWidth = 0, RowHeight = 0;      // LCOL, LRIGA (1, 1)
  int32_t SheetPad = 0;                       // SHEETPAD
};

// Fills every member from the drawing's variables (the current drawing when null).
void LoadSheetFrameData(TSheetFrame& frame, dk::DkDatabase* database = nullptr);

// What MakeCrossRefText gives; texts at most 255 characters.
struct TCrossRefText {
  QString CrossReference;  // POS_RIF
  QString Zone;            // CEL_RIF
  QString SheetNumber;     // FOG_RIF
  QString SheetText, Location, Function;  // joined into PAG_RIF
  QString RowLabel;        // RIG_RIF
  QString ColumnLabel;     // COL_RIF
  QString RowPercent;      // RIG_PRC
  QString ColumnPercent;   // COL_PRC
};

// What the cross references of one drawing read besides the frame: its sheet pads, how it
// writes sheet references, and each sheet's text, location and function. Kept for one pass
// over many entities (which must not change the sheets meanwhile): the drawing's values are
// read when it is made, a sheet's record at that sheet's first reference.
class TCrossRefCache {
 public:
  // The current drawing when null.
  explicit TCrossRefCache(dk::DkDatabase* database);
  dk::DkDatabase* Database() const { return database_; }
  const TSheetPads& Pads() const { return pads_; }
  const TSheetReferenceForm& Form() const { return form_; }
  // CEIEN61082 set: "." before the zone, else "/".
  bool ZoneAfterDot() const { return zoneAfterDot_; }
  struct TSheetTexts {
    bool Found = false;  // the sheet has its layer
    QString SheetText, Location, Function;
  };
  const TSheetTexts& Sheet(const QString& sheetNumber);
  // What a cross reference on `sheet` (a sheet text or a layer name) shows of its sheet, with
  // the frame's SHEETPAD: worked out at the first reference on it.
  struct TSheetReference {
    int SheetPad = 0;
    QString SheetNumber;                 // the sheet's number, padded
    const TSheetTexts* Texts = nullptr;  // Sheet(SheetNumber)
    QString Reference;                   // FormatSheetReference's text
  };
  const TSheetReference& Reference(const QString& sheet, int sheetPad);

 private:
  dk::DkDatabase* database_ = nullptr;
  TSheetPads pads_;
  TSheetReferenceForm form_;
  bool zoneAfterDot_ = false;
  std::map<QString, TSheetTexts> sheets_;  // kept in place: references point into it
  std::unordered_map<QString, TSheetReference> references_;
};

// The cross reference of the point on the sheet `sheet` (a sheet text or the entity's layer
// name). A frame of 0 column width or row height puts every point in column or row 0. Nothing
// changes without a frame. A cache of the point's own drawing saves reading its values again.
void MakeCrossRefText(const dk::DkPoint3& point, const QString& sheet, const TSheetFrame* frame, TCrossRefText& out,
                      dk::DkDatabase* database = nullptr, TCrossRefCache* cache = nullptr);

// The frames a schema manager keeps, one per drawing name.
class TSheetFrames {
 public:
  // The frame kept under the name; with `create` a missing one is made zeroed and kept, else
  // null.
  TSheetFrame* FindSheetFrame(const QString& drawingName, bool create);

 private:
  std::map<QString, std::unique_ptr<TSheetFrame>> frames_;
};

}  // namespace engine
