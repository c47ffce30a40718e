// The descriptive table under each column of the single-line diagram: one block whose
// attributes, one per printed row, receive the load's data, its cable, its protections and its
// instrument transformers. Every value is written by tag; a tag the block lacks is skipped.
#pragma once

#include "engine/singleline/single_line_item.h"

#include <QString>

namespace engine {

class TSingleLineContext;

// The description block the column body inserted last (null before any).
dk::DkObjectId& SingleLineDescriptionBlock();

void FillDescriptiveTable(const dk::DkObjectId& block, QString& handleOut, TSingleLineContext& context,
                          TSingleLineItem& item);
// The table of a bus coupler: its switch from the device catalogue by the code, nothing of the
// line's item.
void FillCouplerDescriptiveTable(const dk::DkObjectId& block, const QString& deviceCode, TSingleLineContext& context);
// The catalogue code of a cable (DB030 CODICE2) with its description; both empty when the
// code is empty, the table does not open or the code is not there.
QString LookupCableCode(const QString& cableCode, QString& descriptionOut);
// Slot 1's rating, or COR_IS1 for a fuse (PF, SF, MSF) whose COR_IS1 is set: then textOut
// gets slot 1's release model and the fuse-link count is set from NUM_POL.
double GetProtectionRating(TSingleLineItem& item, QString* textOut);
// CONTIP and CONTAR of the slot (0-4), or empty ones with ResetAttributes and no slot (-1).
void WriteContactorTags(const TSingleLineContext& context, const dk::DkObjectId& block, const TSingleLineItem& item,
                        int slot);
QString FormatTatvEntry(const TTatvEntry& entry);
// Fit attributes whose text is short for their field become centred, width factor 0.81.
void NormalizeFitAttributes(const dk::DkObjectId& block);

// The protection setting values and ranges of slot 0-2 (see protection_settings.cpp).
void WriteProtectionSettingTags(const dk::DkObjectId& block, TSingleLineItem& item, int slot);

}  // namespace engine
