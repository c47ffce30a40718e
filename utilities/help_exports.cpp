// The suite's help file, opened with the help viewer.
#include "common/files/program_routines.h"
#include "common/modules/debug_module.h"
#include "common/paths/path_table.h"
#include "common/settings/registry_routines.h"
#include "common/settings/user_values.h"
#include "toolbench.h"
#include "utilities/library_entry.h"

#include <QString>
#include <QStringList>

QN_EXPORT void QnTesrinHelp(void) {
  try {
    qn::InitDll();
    const QString file = qn::Paths().HelpDir + QStringLiteral("/Tesrin.chm");
    // The viewer is a setting: its program gets the file as one argument, no shell between.
    const QString viewer =
        qn::RegReadStr(qn::SuiteRegKey() + QStringLiteral("\\Toolbench"), QStringLiteral("HelpViewer"), QString(), false)
            .trimmed();
    if (viewer.isEmpty()) qn::RunDocument(file, 1);
    else qn::StartProgram(viewer, QStringList{file}, QString());
  } catch (...) {
    qn::ReportUnhandledError();
  }
}
