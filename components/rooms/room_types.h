// The room types of the room functions: a fixed table in list order, with the standards each
// belongs to, and the combo boxes that offer them.
#pragma once

#include <QString>

#include <cstdint>

class QComboBox;

namespace qn::partkit {

// Standard masks of the table and of a project's standard setting.
constexpr int32_t kStdBoth = 0;
constexpr int32_t kStdCei648 = 1;
constexpr int32_t kStdNbr5410 = 2;

// Code 0 stands for the whole dwelling unit, not for a room.
constexpr int32_t kRoomDwellingUnit = 0;
constexpr int32_t kRoomGeneric = 1;

struct TRoomType {
  int32_t Code;
  int32_t StandardMask;  // 0 both standards, else kStdCei648 or kStdNbr5410
  QString Description;
};

// The 19 entries in list order, their descriptions translated on first use.
const TRoomType* RoomTypes();
constexpr int kRoomTypeCount = 19;

// The description of a code; empty for a code not in the table.
QString RoomTypeDescription(int32_t code);

// Clears the combo and adds the entries of mask 0 or sharing a bit with `standardMask`
// (code 0 only with `withUnit`), each carrying its code; `withAll` appends "Tutti i locali"
// without code and selects it, else the first item is selected.
void FillRoomTypeCombo(QComboBox* combo, int32_t standardMask, bool withUnit, bool withAll);
// Selects the first item of the code, else "Locale generico", else nothing.
void SelectRoomType(QComboBox* combo, int32_t code);
// The code of the selected item; -1 when none or an item without code is selected.
int32_t GetRoomType(const QComboBox* combo);

}  // namespace qn::partkit
