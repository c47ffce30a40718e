// Marking memory that a container keeps for reuse as unusable while it is free, so that
// AddressSanitizer still reports a use of a freed entry; without the sanitizer, nothing.
#pragma once

#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

namespace qn {

#if defined(__SANITIZE_ADDRESS__)
inline void PoisonFreeSlot(void* p, size_t size) { ASAN_POISON_MEMORY_REGION(p, size); }
inline void UnpoisonFreeSlot(void* p, size_t size) { ASAN_UNPOISON_MEMORY_REGION(p, size); }
#else
inline void PoisonFreeSlot(void*, size_t) {}
inline void UnpoisonFreeSlot(void*, size_t) {}
#endif

}  // namespace qn
