// The table of a board's origin on a single-line sheet: where the board is fed from (the
// upstream board with its voltage, fault current, drop and cable, or the supply's data),
// drawn at the sheet's internal table block and linked to the record.
#pragma once

#include <QString>

namespace engine {

class CQnTableBase;
class TSingleLineContext;

// False, nothing drawn, when the code is empty after trailing blanks or names no record.
bool DrawOriginTable(CQnTableBase& table, TSingleLineContext& context, const QString& code, int supplyIndex);
// DrawOriginTable on a new table of its own.
bool DrawOriginTable(TSingleLineContext& context, const QString& code, int supplyIndex);

}  // namespace engine
