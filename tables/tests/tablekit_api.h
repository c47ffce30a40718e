// The library under test as another module reaches it: Tablekit122.so loaded from the
// program folder, its exports looked up by name.
#pragma once

#include "tablekit.h"

#include <QString>
#include <QStringList>

namespace tktest {

// The export `name` of Tablekit122.so (loaded on first use); fails the test when missing.
void* Symbol(const char* name);
// True when the engine module offers the calls that tables on disk need.
bool EngineReady();
// Every message box the library logged since the last call (its display-less answer).
QStringList TakeMessageBoxes();

}  // namespace tktest

// A typed pointer to the export of that name.
#define TK(name) (reinterpret_cast<decltype(&::name)>(::tktest::Symbol(#name)))

#define SKIP_WITHOUT_ENGINE()                                                         \
  if (!::tktest::EngineReady()) GTEST_SKIP() << "Dbfcore65.so does not offer tables yet"
