// Chains of room records (TQnLocationData, include/partkit.h): copies the library keeps, the
// records it makes itself, and the "LocationEditor" request to the CAD add-in.
#pragma once

#include "partkit.h"

#include <QString>

namespace qn::partkit {

// A zero-filled record of the library's own; nullptr when no memory is left.
PQnLocationData NewLocationRecord();
// A deep copy: every record whole, its symbols copied, Next relinked; nullptr for nullptr.
PQnLocationData CopyLocationChain(const TQnLocationData* chain);
// Frees every record with its symbols; chain becomes nullptr.
void FreeLocationChain(PQnLocationData& chain);

QString LocationText(const qn_attr_char (&field)[PARTKIT_LOCATION_TEXT_CHARS]);
void SetLocationText(qn_attr_char (&field)[PARTKIT_LOCATION_TEXT_CHARS], const QString& text);

// Action codes of the hand-off.
constexpr int32_t kLocActionLocate = 6;
constexpr int32_t kLocActionInsertMarkers = 9;
constexpr int32_t kLocActionInsertRoomTable = 10;
constexpr int32_t kLocActionEquipmentTable = 18;

// Writes the "LocationEditor" request into drag01.ini (the record as key "0", then the
// flagged records of the chain) and sends "_DRAGCMD" to the CAD.
void SendLocationAction(int32_t locAction, void* manager, const TQnLocationData* record,
                        const TQnLocationData* chain);

}  // namespace qn::partkit
