// Wire cross-sections as the macro dialogs show them, and back.
#pragma once

#include "qn_attr.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace qn::partkit {

// The trimmed code: "JUMPER" gives "[PONTICELLO]", "NEUTRAL" "[NON DEFINITA]", a number
// other than zero ('.' decimals) "0.## mm²" with the user's decimal separator; anything
// else as it stands.
QString FormatWireSection(const QString& code);
// The inverse: the code of a display text (the number with '.'), the trimmed text when it
// holds no number other than zero.
QString ParseWireSection(const QString& displayText);
// One display text per node with a value, the node beside it; "JUMPER" and "NEUTRAL" only
// from nodes whose Tag reads as an integer of 0 or more.
struct TWireSectionItem {
  QString Text;
  TAttr* Node = nullptr;
};
std::vector<TWireSectionItem> FillWireSectionList(TAttr* chain);

}  // namespace qn::partkit
