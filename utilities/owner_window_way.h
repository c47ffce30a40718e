// How an export makes its caller's window the owner of the library's dialogs for the call.
#pragma once

#include <cstdint>
#include <utility>

#include "common/forms/gui_host.h"
#include "common/modules/debug_module.h"

namespace qn {

enum class TOwnerWay {
  Keep,             // the export leaves the owner window alone
  Set,              // the caller's window stays the owner after the call
  Swap,             // the previous owner is put back when the call returns
  PushPop,          // PushOwnerWindow before, PopOwnerWindow after
  RuntimeStart,     // InitRuntime with the window: stores it (when not 0), paths on first call
  PushRuntimeStart  // PushPop around RuntimeStart
};

// Makes `owner` the owner window in `way` for the scope's lifetime; whatever the way puts
// back is put back when the scope ends, an exception included.
class TOwnerWindowScope {
 public:
  TOwnerWindowScope(TOwnerWay way, uintptr_t owner);
  ~TOwnerWindowScope();
  TOwnerWindowScope(const TOwnerWindowScope&) = delete;
  TOwnerWindowScope& operator=(const TOwnerWindowScope&) = delete;

 private:
  TOwnerWay FWay;               // how the owner was set, hence what goes back
  uintptr_t FPreviousOwner = 0; // the owner before a swap
};

// Whether the export's work shows windows.
enum class TShowsWindows { No, Yes };

// An export's frame: when its work shows windows and the host cannot show them, `failure`
// at once, owner untouched; else the owner set in `way` around `work`, whose result is the
// answer, and `failure` when it throws (nothing crosses the export as an exception); the
// error then goes to the module's outermost handler, which shows its trace while the debug
// module is loaded.
template <class Result, class Work>
Result RunOwnedExport(TOwnerWay way, uintptr_t owner, TShowsWindows shows, Result failure, Work&& work) noexcept {
  try {
    if (shows == TShowsWindows::Yes && !EnsureGuiHost(TGuiNeed::Windows)) return failure;
    TOwnerWindowScope scope(way, owner);
    return std::forward<Work>(work)();
  } catch (...) {
    ReportUnhandledError();
    return failure;
  }
}

}  // namespace qn
