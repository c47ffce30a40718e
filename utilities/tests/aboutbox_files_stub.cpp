// A stand-in of the information library: GetFilesInfo records that it was called.
#include "qn_export.h"

#include <cstdint>
#include <string>

namespace {
std::string g_calls;
}

extern "C" {

QN_EXPORT const char* AboutStubCalls() { return g_calls.c_str(); }

QN_EXPORT int32_t GetFilesInfo(uint64_t /*owner*/) {
  g_calls += "GetFilesInfo;";
  return 1;
}

}  // extern "C"
