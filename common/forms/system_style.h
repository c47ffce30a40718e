// The look the application had before the suite applied a named style, for the windows that
// always show it (the report preview).
#pragma once

#include <QPalette>
#include <QString>

class QWidget;

namespace qn {

// Kept by the style unit the first time it changes the look.
void RememberSystemStyle(const QString& styleName, const QPalette& palette);
// `window` and its children drawn in the remembered look; nothing when none was kept.
void UseSystemStyle(QWidget* window);

}  // namespace qn
