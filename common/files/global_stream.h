// A memory stream moved into a movable global memory block and back, for data handed to
// the clipboard or to other programs.
#pragma once

#include "platform/win/global_memory.h"

#include <QBuffer>

namespace qn {

// The stream's bytes in a movable block: `block` resized when given, else a new one.
// 0 for no stream or an empty one, or when the block cannot be had or locked (a block that
// cannot be locked is freed).
win::HGLOBAL StreamToGlobal(QBuffer* stream, win::HGLOBAL block);

// Frees the block held in `holder`, when there is one, and sets `holder` to 0.
void FreeGlobalHandle(win::HGLOBAL& holder);

// The block's bytes become the stream's whole content, and the stream is rewound. False for
// block 0 or a block that cannot be locked.
bool GlobalToStream(win::HGLOBAL block, QBuffer* stream);

}  // namespace qn
