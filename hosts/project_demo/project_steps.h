// The steps of the motor-starter project, each naming the library it goes through.
#pragma once

#include <QString>

namespace project_demo {

// Points the suite's per-user state (registry hives, home, temporary files) into
// `output`/settings; called before any library is loaded.
void UsePrivateSettings(const QString& output);

// Runs every step into `output` with `copies` starters (three sheets each). False after the
// first failed step, which is reported on standard error.
bool MakeProject(const QString& output, int copies);

}  // namespace project_demo
