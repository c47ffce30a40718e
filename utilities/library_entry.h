// The utilities library's lazy set-up and the objects its exports keep between calls.
// One copy per loaded Toolbench: nothing here is shared with the other deliverables.
#pragma once

#include <functional>

namespace qn {

// The library's set-up, done once per module by the first export that reads paths,
// settings or tables or shows a window: the installation root, the path table and the ini
// names. The done flag is set before the work, so a set-up that fails is not repeated.
void InitDll();
// True once InitDll ran (or started) in this module.
bool LibrarySetUp();

// The caller check of the module information export: notes whether `returnAddress` lies in
// the drawing engine; unless it does (now or at an earlier call), runs InitDll and the
// scheduled update check.
void CheckInfoCaller(const void* returnAddress);

// A cached object that CloseDll frees: each unit that keeps one for its windows registers
// how to free it and clear its reference, once, at load.
void RegisterCloseDllRelease(std::function<void()> release);
// What CloseDll does: every registered release, in the order registered. Harmless when
// nothing is cached or when called again.
void ReleaseCachedObjects();

}  // namespace qn
