// The engine's application object: one per process, built when the library loads. It holds
// the host's progress-meter and password callbacks and the host settings that the editor
// and the view flags read (object snap mode, snap, pick-first).
#pragma once

#include <QStringList>

#include <cstdint>

namespace engine {

using TMeterFunction = void (*)(int32_t percent);
using TPasswordFunction = int32_t (*)(int32_t* length, char16_t* buffer);

class CDrawcoreExApp {
 public:
  CDrawcoreExApp() = default;
  CDrawcoreExApp(const CDrawcoreExApp&) = delete;
  CDrawcoreExApp& operator=(const CDrawcoreExApp&) = delete;

  TMeterFunction meterFunction = nullptr;        // SetMeterFunction; null at load
  TPasswordFunction passwordFunction = nullptr;  // SetPwdFunction; null at load
  QStringList searchPaths;                       // folders searched for files, empty at load
  // Host settings of the drawings kit.
  int32_t osmode = 0;     // OSMODE: object-snap modes, 0 none
  int32_t dgnosnap = 0;   // DGNOSNAP: the grid-snap switch (F9)
  int32_t pickfirst = 1;  // PICKFIRST
};

// The process's application object (built at load, destroyed at unload).
CDrawcoreExApp& TheApp();

}  // namespace engine
