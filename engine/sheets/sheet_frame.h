// The paper frame of a drawing that becomes a set of sheets: the frame set-ups of the set-up
// table (DEF031), the frame geometry, its drawing on layer BORDO, the sheet-creation dialog
// of the sheets library and the frame block.
#pragma once

#include "platform/drawkit/dk_geometry.h"

#include <QString>

#include <cstdint>

namespace engine {

// One record of the set-up table.
struct TFrameSetup {
  int32_t Position = 0;     // POSIZIONE
  QString Message;          // MESSAGGIO, at most 81 characters
  int32_t Width = 0;        // LARGHEZZA
  int32_t Height = 0;       // ALTEZZA
  int32_t NoMargin = 0;     // SINOMARG: 0 the binding margin is the border
  int32_t Margin = 0;       // MARGINE
  int32_t Border = 0;       // BORDO
  int32_t Folding = 0;      // PIEGATURA: draw folding marks
  int32_t Setup = 0;        // SETUP: the record is usable
  int32_t FrameColor = 0;   // COLSQUAD
  int32_t BorderColor = 0;  // COLBORDO
  int32_t Orientation = 0;  // DISPOSIZ: 1 exchanges width and height
  int32_t FrameOffset = 0;  // SQUADR
  double DrawingScale = 1;  // SCALADIS, 1 when not above 0
  double SymbolScale = 1;   // SCALASIM, 1 when not above 0
  int32_t Units = 1;        // UM, 1 when below 1
};

// The frame geometry, scaled by Factor.
struct CPtSquadratura {
  dk::DkPoint3 OuterTopRight, OuterBottomRight, OuterTopLeft, InnerBottomRight, InnerTopLeft, InnerBottomLeft,
      InnerTopRight, OuterBottomLeft;
  double Width = 0, Height = 0;  // not scaled
  int32_t LeftMargin = 0;
  double Factor = 1;
  QString Units;
};

// The first live record of the open set-up table (Tablekit's handle) that is usable and
// answers the position; false when none does or the table library cannot be bound.
bool ReadFrameSetup(void* table, int32_t position, TFrameSetup& setup);
void ComputeSheetFrame(CPtSquadratura& frame, const TFrameSetup& setup);
// Draws the frame line (with folding marks when asked) and the inner border on layer BORDO,
// after the settings layers and the set-up's scales and units; false when drawn, true when
// the user cancelled the drawing settings.
bool DrawSheetFrame(CPtSquadratura& frame, const TFrameSetup& setup);
// The layers of section Layer of the main settings file, then BORDO (7) and DRAW (3); layers
// that exist are not touched.
void CreateSettingsLayers();

// The sheet-creation request exchanged with the sheets library's QnCreaFogli.
#pragma pack(push, 1)
struct TSheetCreationRequest {
  char16_t SchemaFile[260];  // at 0
  uint8_t Reserved1[3592 - 520];
  char16_t TitleBlock1[256];  // at 3592: CART_PL1
  char16_t TitleBlock2[256];  // at 4104: CART_PL2
  int32_t Mode;               // at 4616: 2 on entry
  int32_t FramePosition;      // at 4620: chosen by the dialog
  uint8_t Reserved2[8];
  int32_t Entry2;             // at 4632: 0 on entry
  int32_t TitleBlockChoice;   // at 4636: 1 CART_PL1, 2 CART_PL2
  uint8_t Reserved3[4656 - 4640];
};
#pragma pack(pop)
static_assert(sizeof(TSheetCreationRequest) == 4656, "the sheet-creation request is 4,656 bytes");
static_assert(offsetof(TSheetCreationRequest, TitleBlock1) == 3592 && offsetof(TSheetCreationRequest, TitleBlock2) == 4104);
static_assert(offsetof(TSheetCreationRequest, Mode) == 4616 && offsetof(TSheetCreationRequest, FramePosition) == 4620);
static_assert(offsetof(TSheetCreationRequest, Entry2) == 4632 && offsetof(TSheetCreationRequest, TitleBlockChoice) == 4636);

// Writes CART_PL1 and CART_PL2 into the request and shows the sheets library's dialog; its
// answer (2 when sheets were made), 0 when the library or function is missing.
int32_t CreateSheetsExternal(TSheetCreationRequest& request);

// Brings the block into the drawing (from the symbol library when missing) and inserts it on
// layer BORDO at the symbol scale: at the point, or without one placed and turned by the user
// after the prompt of the regional message table. The new frame takes the attribute values
// of the drawing's "MORSKAT" reference by tag and the title-block fields; placed by the user,
// its attributes are then edited. False when it is found nowhere or the user cancelled.
bool InsertFrameBlock(const QString& blockName, const dk::DkPoint3* point);

}  // namespace engine
