// The owner-window ways of the exports.
#include "utilities/owner_window_way.h"

#include "common/forms/owner_window.h"
#include "common/startup/runtime_init.h"

namespace qn {

TOwnerWindowScope::TOwnerWindowScope(TOwnerWay way, uintptr_t owner) : FWay(way) {
  switch (way) {
    case TOwnerWay::Keep:
      break;
    case TOwnerWay::Set:
      SetHandleDll(owner);
      break;
    case TOwnerWay::Swap:
      FPreviousOwner = HandleDll();
      SetHandleDll(owner);
      break;
    case TOwnerWay::PushPop:
      PushOwnerWindow(owner);
      break;
    case TOwnerWay::RuntimeStart:
      InitRuntime(owner);
      break;
    case TOwnerWay::PushRuntimeStart:
      PushOwnerWindow(owner);
      try {
        InitRuntime(owner);
      } catch (...) {
        PopOwnerWindow();
        throw;
      }
      break;
  }
}

TOwnerWindowScope::~TOwnerWindowScope() {
  switch (FWay) {
    case TOwnerWay::Swap:
      SetHandleDll(FPreviousOwner);
      break;
    case TOwnerWay::PushPop:
    case TOwnerWay::PushRuntimeStart:
      PopOwnerWindow();
      break;
    case TOwnerWay::Keep:
    case TOwnerWay::Set:
    case TOwnerWay::RuntimeStart:
      break;
  }
}

}  // namespace qn
