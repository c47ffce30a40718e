// The symbols and texts of a load's devices: which library symbol each protection slot
// draws, the protection's description, the kinds of converters, UPS and transformers, the
// pole multiplicity, the phase connection, the conductor symbol, soft starters and drives.
// Slots are numbered from 0 (the first device) to 4.
#pragma once

#include "engine/singleline/single_line_item.h"

#include <QString>

namespace engine {

// The last step of reading an item: every symbol, text and flag of its devices.
void ResolveDeviceSymbols(TSingleLineItem& item);

// The residual-current symbol of the set in force (integrated release, relay functions,
// directional earth protection).
void ChooseDifferentialSymbol(QString& out, bool integrated, bool relay, bool directional);
void ChooseThermalDifferentialSymbol(QString& out, bool integrated, bool relay, bool directional);
// The device of slot 1, 2 or 3 following the first: its symbol, "+kind" and its text.
void ApplyFollowingDevice(TSingleLineItem& item, int slot);
// " + " and the numbered text, the whole cut to the item's text width.
void AppendResourceText(QString& text, int id);
// The slot's ExecutionType from the device catalogue DEF008; true when found, the catalogue
// then left on the found record.
bool LookupDeviceExecution(TSingleLineItem& item, int slot);
// True for a UPS, converter or bypass (PRE_UPS 1 or 3), with its symbol and caption.
bool ApplyConverterKind(TSingleLineItem& item);
// True for a transformer (PRE_TRF 1), with its winding symbol, capacitor bank and neutral.
bool ApplyTransformerKind(TSingleLineItem& item);

// The device catalogue DEF008 while a run has it open; null otherwise.
void*& SingleLineDeviceCatalogue();

}  // namespace engine
