// The reading of a supply/load record into the generator's item: its fields, its protection
// slots, its in-memory ini (layings, instrument transformers, auxiliary devices), the tags of
// its upstream and linked loads, and then the symbols of its devices.
#pragma once

#include "engine/singleline/single_line_item.h"

#include <QString>

namespace engine {

// The table's current record into the item (cleared first); with `withUpstream` the upstream
// load is looked for. The table is back on the record on return.
void ReadSingleLineItem(void* table, TSingleLineItem& item, bool withUpstream);
// The load of that code read into the item without its own links; false, with the item
// untouched, when no load has the code. The caller repositions the table.
bool ReadLinkedLoad(void* table, const QString& code, TSingleLineItem& item);
// The base fields, the apparent power, the in-memory ini and the five layings.
void ReadLoadBaseFields(void* table, TLoadBaseFields& record);
// "+zone.board": the separator "." unless the board is empty or starts with "+" or ".".
QString BuildLocationText(const QString& zone, const QString& board);
// "[*]A|B|C|D|": each value taken only when a "|" follows it; the rest keep their defaults.
TLayingValues ParseLayingValues(const QString& text);
// One "TATV_n" text of at least 30 "|"-separated items; disabled and empty with fewer.
TTatvEntry ParseTatvEntry(const QString& text);
// The earth-network record's defaults: frequency, plant factors of the main settings file,
// the five layings.
void InitLoadDefaults(TEarthLoadRecord& record);

// The value of a key of the record's in-memory ini; empty without one.
QString MemIniText(void* memIni, const QString& section, const QString& key);
// The in-memory ini of the current record's memo MEM_EXT of the table; null without one.
void* MemIniOfRecord(void* table);

}  // namespace engine
