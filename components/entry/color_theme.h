// The library's colour theme: the colours of the non-modal macro library's list.
#pragma once

#include <QtGlobal>

namespace qn::partkit {

// Windows BGR values.
struct TThemePalette {
  quint32 ListBackground = 0;
  quint32 ListText = 0;
};

// 0 dark, anything else light (the initial theme is 1).
void SetColorTheme(int theme);
int ColorTheme();
const TThemePalette& ThemePalette();

}  // namespace qn::partkit
