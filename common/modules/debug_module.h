// The optional debug module (Stackwatch122.so) and the preferences library. While the debug
// module is loaded, an error that reaches the module's outermost handler is shown with its
// message and stack text; without it nothing changes.
#pragma once

#include <QString>

#include <exception>

namespace qn {

inline constexpr char DEBUG_MODULE[] = "Stackwatch122.dll";
inline constexpr char PREFERENCES_MODULE[] = "Setupdesk122.dll";

// Loads the debug module from the installation root and binds it (once; nothing when it
// is missing or already loaded).
void InstallDebugLibrary();
// Unbinds and frees it.
void UninstallDebugLibrary();
bool DebugLibraryInstalled();

// The debug module for the life of a module that takes nothing else of the common load
// steps: one static object, in a file the module itself links.
class TDebugLibraryLifetime {
 public:
  TDebugLibraryLifetime() { InstallDebugLibrary(); }
  ~TDebugLibraryLifetime() { UninstallDebugLibrary(); }
  TDebugLibraryLifetime(const TDebugLibraryLifetime&) = delete;
  TDebugLibraryLifetime& operator=(const TDebugLibraryLifetime&) = delete;
};

// The stack text captured when the error now being raised was made; empty without the
// debug module. EQnError keeps it.
QString CaptureStackText();

// The module's outermost handler of an error: with the debug module, ShowTraceInfo with the
// error's message and stack text; true when it was shown, false when the caller keeps its
// standard handling.
bool CheckException(const std::exception& error);

// The outermost handler of an export or event: CheckException, else the error is logged.
void HandleModuleException(const std::exception& error);
// The same for the error being handled, from inside a catch block; never raises.
void ReportUnhandledError() noexcept;

// Runs `PreferenzePlus(ModuleOwnerWindow(), page)` of the preferences library, loaded for this call
// only; 0 when the library or the function is missing.
int ShowPreferencesPlus(int page);

}  // namespace qn
