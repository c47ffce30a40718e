// One line of a single-line run as the distribution dialog lists it: an entry "Rec<n>" of
// section VLinee of the hand-off file, ten fields separated by ";".
#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>

namespace engine {

struct TLineRecord {
  int32_t LineRecord = 0;           // record of the supply/load table; 0 the supply line
  int32_t LineIndex = 1;            // position among siblings; supply index of the supply line
  int32_t LineCount = 0;            // number of siblings
  int32_t LineContinue = 0;
  int32_t LineRole = 0;             // 1 group start, 2 sub-feeder, 3 ring switch
  int32_t LineIncomingLeft = 0;
  int32_t LineParentRecord = 0;
  int32_t LineReferenceRecord = 0;
  int32_t LineRepeated = 0;
  int32_t LineBusbar = 0;
};

// The fields of a record text: split at ";" outside quotes, a field that begins with a
// double quote loses its enclosing quotes and reads doubled quotes as one; a carriage return
// or line feed ends the text. At most `maxFields` fields.
QStringList SplitLineRecordFields(const QString& text, int maxFields = 10);
// The record of a text; a field that is missing or holds no number reads 0 (LineIndex 1).
TLineRecord ParseLineRecord(const QString& text);

}  // namespace engine
