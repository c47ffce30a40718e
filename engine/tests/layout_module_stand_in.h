// The layout module's scripted stand-in as the tests drive it: loaded by path (the test target
// names it in QN_LAYOUTMAP_STUB) so that the engine finds it loaded, its script and its steps.
#pragma once

#include "engine/tests/drawcore_host.h"
#include "engine/tests/layout_module_script.h"

#include <initializer_list>

namespace dctest {

inline Sibling& Layoutmap() {
  static Sibling stub(QN_LAYOUTMAP_STUB);
  return stub;
}
inline TLayoutStubScript& Script() { return *Layoutmap().Proc<TLayoutStubScript* (*)()>("LayoutStubScript")(); }
// The steps appended to the script, played one per call.
inline void Steps(std::initializer_list<TLayoutStubStep> steps) {
  for (const TLayoutStubStep& step : steps) Script().Steps[Script().StepCount++] = step;
}
// A field of the packed record as a value: gtest would bind a misaligned reference to it.
template <class T>
T Value(T value) {
  return value;
}

}  // namespace dctest
