// What the table exports run: the setup dialog, kept between calls, and the data filter.
#pragma once

#include "partkit.h"

namespace qn::partkit {

// QnSetupTabella and QnFiltraTabella without their exception guard.
int SetupTabella(partkit_hwnd owner, RTableOptions* options);
int FiltraTabella(partkit_hwnd owner, RTableOptions* options);

}  // namespace qn::partkit
