// A macro group drawn into the CAD drawing: its steps built by operation 12.
#pragma once

#include "components/macros/macro_builder.h"

#include <QString>

class QWidget;

namespace qn::macrolib {

// The window's handle while it lives, then the fallback's (a build keeps asking after the
// window that started it, a picker, has been freed).
TGetHandleFunc WindowHandleWhileAlive(QWidget* window, TGetHandleFunc fallback);

// Expands the group, gives the first step the sheet tag, location and function, and starts
// the build, which frees its steps and builder when it ends. False, and nothing started, when
// the group gives no step.
// The group build is held here until it ends; a newer one, or this call, frees it.
void FreeMacroGroupBuild();
bool DrawMacroGroup(const QString& ACID_MAC, const QString& Sigla, const QString& Ubic, const QString& Funz,
                    TGetHandleFunc AGetHandleFunc, bool DoSendCommandToAcad = true);

}  // namespace qn::macrolib
