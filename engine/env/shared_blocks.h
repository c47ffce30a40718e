// The shared-memory blocks the engine makes at load.
#pragma once

#include "platform/win/shared_block.h"

namespace engine {

// "QNSelvanto": the code of the current supply/load record, one UTF-16 text of at most 511
// characters; not open when it could not be had safely.
win::TSharedBlock& SelvantoBlock();

}  // namespace engine
