// Exports whose windows and services come with units of their own that this library does
// not hold yet. Each keeps its calling interface and answers its failure value (0, NULL,
// nothing written), so that every module binding the whole table by name finds it.
#include "toolbench.h"

QN_EXPORT int32_t QnStampaElencoDocumenti(uintptr_t, TAttr*, const tb_char16*, int32_t) { return 0; }
