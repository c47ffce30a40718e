// The texts of the device symbols a single-line column draws for a load, a board incoming or
// a supply: the load's tag, descriptions and circuit under tag names the settings may change,
// its location, the size text and the list of catalogue codes the bill of materials reads.
#pragma once

#include "engine/singleline/single_line_item.h"

#include <QString>

namespace engine {

class TSingleLineContext;

// Code lists and size texts of the symbols hold at most this many characters.
constexpr int kCodeListChars = 255;

// Appends the text to the ";"-separated list (nothing for an empty text).
void AppendCodeItem(QString& list, const QString& text);
// The list cut after its last whole ";" item that fits in `limit` characters, so that no code
// is ever left half written.
QString BoundCodeList(const QString& list, int limit = kCodeListChars);
// [Code] NoExtractCode of the main settings file, six characters at most, "|" when blank.
QString NoExtractMarker();

// The slot's (1-4) Code repeated by its pole multiplicity, joined by ";"; empty without.
QString SlotCodeList(const TSingleLineItem& item, int slot);
// "NOTE" = "<primary>/<secondary> V".
void WriteVoltageRatioNote(const dk::DkObjectId& block, double primary, double secondary);
// The texts of a device symbol; `full` for a load's first device symbol.
void WriteLoadSymbolTags(const dk::DkObjectId& block, TSingleLineItem& item, bool full);
// The code list and the UPS or transformer texts of a load's first device symbol.
void WriteLoadCodeTags(const dk::DkObjectId& block, TSingleLineItem& item);
// The identification texts of a load's first device symbol; `idOut` receives its handle text
// when the block opens, and the symbol is linked to the load's record.
void WriteLoadBlockTags(const dk::DkObjectId& block, TSingleLineItem& item, QString& idOut, const QString& upeFile);
// The texts of a supply symbol.
void WriteSupplyTags(const TSingleLineContext& context, const dk::DkObjectId& block);

// The handle text of the entity (upper-case hexadecimal); empty for no entity.
QString EntityHandleText(const dk::DkObjectId& entity);
// Appends the mark to the VINCOLO attribute unless it holds it already.
void AddConstraintMark(const dk::DkObjectId& block, QChar mark);

}  // namespace engine
