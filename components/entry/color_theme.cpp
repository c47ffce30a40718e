// The colour theme and its palette.
#include "components/entry/color_theme.h"

#include <QApplication>
#include <QColor>
#include <QPalette>

namespace qn::partkit {

namespace {

quint32 Bgr(const QColor& color) {
  return quint32(color.red()) | (quint32(color.green()) << 8) | (quint32(color.blue()) << 16);
}

TThemePalette LightPalette() {
  // The system's window colours; white and black when there is no application to ask.
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return {0xFFFFFF, 0x000000};
  const QPalette palette = QApplication::palette();
  return {Bgr(palette.color(QPalette::Base)), Bgr(palette.color(QPalette::Text))};
}

constexpr TThemePalette kDarkPalette{0x53443B, 0xFFFFFF};

struct TTheme {
  int number = 1;
  TThemePalette palette;
  bool loaded = false;
};

TTheme& Theme() {
  static TTheme theme;
  return theme;
}

}  // namespace

void SetColorTheme(int theme) {
  Theme().number = theme;
  Theme().palette = theme == 0 ? kDarkPalette : LightPalette();
  Theme().loaded = true;
}

int ColorTheme() { return Theme().number; }

const TThemePalette& ThemePalette() {
  // The light palette is read at first use, not while the library loads.
  if (!Theme().loaded) SetColorTheme(Theme().number);
  return Theme().palette;
}

}  // namespace qn::partkit
