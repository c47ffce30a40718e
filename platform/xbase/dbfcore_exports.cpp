// The engine's C functions, declared in include/dbfcore.h.
#include "qn_export.h"
