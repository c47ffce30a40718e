// The library's macro machinery behind the dispatcher's seam: macros, the tables, the text
// parser, step lists, builders, the instruction writer, the macro-variable dialog and the
// library browser with its pickers. The generator form is not among them yet, so the seam
// answers it as missing.
#pragma once

#include "components/macros/macro_services.h"

namespace qn::macrolib {

class TMacro;

// The services Partkit122.so installs when it loads.
qn::macros::TMacroServices& LibraryMacroServices();
// The library's own macro behind a seam macro that these services made; nullptr for any
// other.
TMacro* ModelOf(qn::macros::TMacro& macro);

}  // namespace qn::macrolib
