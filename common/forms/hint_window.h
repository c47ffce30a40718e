// The suite's hint window: tooltips shown without the drop shadow.
#pragma once

namespace qn {

// Makes every tooltip window of the application one without shadow (once per application,
// whichever module asks first; nothing without a widget application).
void InstallHintWindow();
// Removes the one this module installed; at the module's unload.
void UninstallHintWindow();

}  // namespace qn
