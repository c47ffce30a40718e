// A stand-in of the connector library that lacks DbcInspector.
#include "qn_export.h"

QN_EXPORT void* DbcCreate() { return nullptr; }
QN_EXPORT void DbcDestroy(void*) {}
QN_EXPORT int DbcUpdate() { return 0; }
QN_EXPORT int DbcExtractReaction() { return 0; }
QN_EXPORT int DbcRemoveDwgName() { return 0; }
QN_EXPORT int DbcUtils() { return 0; }
QN_EXPORT int DbcGetEntity() { return 0; }
