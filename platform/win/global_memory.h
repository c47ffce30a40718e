// Movable global memory blocks: a handle whose bytes are reached only while the block is
// locked, as the suite hands data to the clipboard and other programs.
#pragma once

#include <QtGlobal>

#include <cstddef>

namespace win {

// A block handle; 0 is no block. Unknown or freed handles are refused, never dereferenced.
using HGLOBAL = quintptr;

constexpr unsigned GMEM_FIXED = 0x0000;
constexpr unsigned GMEM_MOVEABLE = 0x0002;
constexpr unsigned GMEM_ZEROINIT = 0x0040;

// A new block of `size` bytes (zeroed); 0 on failure.
HGLOBAL GlobalAlloc(unsigned flags, size_t size);
// The block resized (contents kept up to the smaller size); 0 when `block` is unknown or the
// block is locked. The handle stays the same.
HGLOBAL GlobalReAlloc(HGLOBAL block, size_t size, unsigned flags);
// The block's bytes, valid until the matching GlobalUnlock; nullptr for an unknown handle.
void* GlobalLock(HGLOBAL block);
// Ends one lock; false when no lock remains.
bool GlobalUnlock(HGLOBAL block);
// The size in bytes; 0 for an unknown handle.
size_t GlobalSize(HGLOBAL block);
// Frees the block; returns 0 on success, `block` when it was unknown.
HGLOBAL GlobalFree(HGLOBAL block);

}  // namespace win
