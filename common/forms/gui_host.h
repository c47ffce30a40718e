// The Qt application an export's windows or fonts need. A host that loads the libraries
// (a CAD add-in, a command-line tool) may have none of its own; then one is made here, once
// for every module of the process, so that no export aborts on a missing application.
#pragma once

namespace qn {

// What an export is about to use.
enum class TGuiNeed {
  Windows,  // widgets: a QApplication on a display ("offscreen" counts), on its GUI thread
  Fonts,    // font files, metrics and raw fonts: any QGuiApplication
};

// Called first by every export that shows a window or loads fonts, before any widget or font
// is touched. When the host has no Qt application, makes one:
// - for windows only when a display is named (QT_QPA_PLATFORM, DISPLAY or WAYLAND_DISPLAY);
//   a display that cannot be reached gives an offscreen application that shows no windows;
// - for fonts always (offscreen without a display), since fonts need no screen.
// Answers false when the need cannot be met here (no display for windows, a host that made
// a non-GUI application, a call off the GUI thread): the export then answers its cancelled
// or failure value.
bool EnsureGuiHost(TGuiNeed need);

}  // namespace qn
