// The wire iterator export of Linkbase122 (include/linkbase.h).
#include "common/modules/debug_module.h"
#include "connector/wire/wire_iterator.h"
#include "linkbase.h"

QN_EXPORT int32_t DbcWireIOUtilities(void* Dbc, int32_t Operation, const void* Buffer, int32_t Size,
                                     const void** OutBuffer, int32_t* OutSize) {
  try {
    return qn::WireIOUtilities(Dbc, Operation, Buffer, Size, OutBuffer, OutSize);
  } catch (...) {
    qn::ReportUnhandledError();
    return 0;
  }
}
