// Millisecond tick counts for timeouts and elapsed times: monotonic, never moved by a change
// of the wall clock.
#pragma once

#include <cstdint>

namespace win {

// Milliseconds since an arbitrary fixed point (system boot); never goes back.
uint64_t GetTickCount64();

// The same count cut to 32 bits: wraps after about 49.7 days, as callers that subtract two
// counts in 32-bit arithmetic expect.
uint32_t GetTickCount();

}  // namespace win
