// The protection and switching devices of a load drawn one under the other: in a multi-wire
// column each code takes its multi-pole form (by poles, transformer connection or converter
// kind) or becomes a box across the conductors; in a single-line column the slots hang below
// the main symbol. Both write the devices' code lists, release settings and tag mark.
#pragma once

#include "engine/singleline/single_line_item.h"
#include "platform/drawkit/dk_geometry.h"

#include <QString>

namespace engine {

class TSingleLineContext;

// How a slot code is drawn in a multi-wire column.
struct TSlotForm {
  QString Code;      // the block to draw (inside the box when Box)
  bool Box = false;  // a rectangle across the conductors
  bool Nothing = false;  // an empty cell of the poles table: nothing at all is drawn
};
// The multi-wire form of the code (Kind, PRE_UPS, PRE_TRF, SecondaryNeutral and slot 1's
// poles of the item), by the conductor counts.
TSlotForm SubstituteSlotCode(const TSingleLineItem& item, const QString& code, int baseCount, int drawnCount);

// Draws slot 0-3 of a multi-wire column at `point` with the running `drop`; entity receives
// the drawn block (null when nothing was drawn).
void DrawDeviceSlot(TSingleLineContext& context, TSingleLineItem& item, int slot, int baseCount, int drawnCount,
                    dk::DkPoint3& point, double& drop, dk::DkObjectId& entity);
// Draws slot 0-3 below the main symbol of a single-line column, moving `point` down past it.
void DrawColumnSlot(dk::DkPoint3& point, TSingleLineItem& item, int slot);
// The terminal symbols above or below a device of execution type 1; false for other slots.
bool DrawSlotExtraTerminals(TSingleLineContext& context, TSingleLineItem& item, int slot, const dk::DkPoint3& point,
                            bool upper, int count, double& drop);
bool DrawSlotExtraTerminal(TSingleLineItem& item, int slot, dk::DkPoint3& point, bool upper, double scale);

// The CODICE2 text of a single-line slot's device: its code list NUM_CAR times, and its
// release code NUM_CAR times unless the list starts with the no-extract marker.
QString ColumnSlotCodeText(const TSingleLineItem& item, int slot);
// STER, SMAG, SDIF and CAR of the releases.
void WriteReleaseSettings(const dk::DkObjectId& block, const TSingleLineItem& item);
// SIGLA and the "#" mark of VINCOLO, when the tags are locked.
void MarkComponentTag(const dk::DkObjectId& block, const TSingleLineItem& item);

}  // namespace engine
