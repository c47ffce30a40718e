// Services of the panel-layout and single-line parts of the suite that the engine's
// commands call. Those parts are not built yet: each service only notes that it was
// asked (PendingServiceCalls) and does nothing else.
#pragma once

#include "engine/tables/drawn_table.h"

#include <QStringList>

namespace engine {

// The services asked so far, in order, each as its name (with its argument after a blank).
QStringList& PendingServiceCalls();

}  // namespace engine
