// Anchor of the runtime's exception types.
#include "common/qn_error.h"
