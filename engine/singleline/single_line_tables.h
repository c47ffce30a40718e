// The tables a single-line run opens through the utilities library's QnDbOpen and works on
// through the table library's flat interface; every call is a no-op on a null handle.
#pragma once

#include <QString>

namespace engine {

// The table of that logical name (with the supply/load file for the project tables); null
// when the utilities library, its QnDbOpen or the open fails.
void* OpenSingleLineTable(const QString& name, const QString& file = QString());
// Closes the table; the handle becomes null.
void CloseSingleLineTable(void*& table);
void SelectSingleLineTag(void* table, const QString& tag);
// Positions the table on the record of that number; false when it cannot.
bool GoSingleLineRecord(void* table, int record);
// The number of the table's current record; 0 without a table.
int CurrentSingleLineRecord(void* table);
// Writes the cached updates of the table to its file.
void ApplySingleLineUpdates(void* table);

// Gives the field of the current record the text (through the table's cached updates).
void AssignSingleLineField(void* table, const QString& field, const QString& text);

}  // namespace engine
