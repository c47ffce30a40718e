// Letter case as the suite's filters and look-ups fold it: only the ASCII letters A-Z.
#pragma once

#include <QString>

namespace qn::partkit {

QString AsciiUpper(const QString& text);
// True when the texts are equal with the letters A-Z compared without case.
bool SameTextAscii(const QString& a, const QString& b);

}  // namespace qn::partkit
