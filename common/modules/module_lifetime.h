// What every module does when it is loaded and before it is unloaded.
#pragma once

namespace qn {

// At load: the debug module, when installed, takes the module's unhandled errors.
void ModuleLoaded();
// Before unload: the libraries the loader loaded are released, the debug module is let go
// and the notification window is destroyed.
void ModuleUnloading();

// The two steps for the life of a module's static object: one per module, defined in a file
// the module itself links (not a static unit, whose unused objects the linker drops).
class TModuleLifetime {
 public:
  TModuleLifetime() { ModuleLoaded(); }
  ~TModuleLifetime() { ModuleUnloading(); }
  TModuleLifetime(const TModuleLifetime&) = delete;
  TModuleLifetime& operator=(const TModuleLifetime&) = delete;
};

}  // namespace qn
