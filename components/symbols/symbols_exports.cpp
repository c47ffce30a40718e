// The symbol editor's export, called by the CAD host's add-in.
#include "common/modules/debug_module.h"
#include "components/symbols/symbol_editor.h"
#include "partkit.h"
#include "platform/win/text_buffer.h"

using namespace qn::partkit;

QN_EXPORT int32_t QnSymbolEditor(partkit_hwnd cadWindow, partkit_hwnd docHandle, int32_t op, const qn_attr_char* profile,
                                 TAttrEx** attrDefs) {
  try {
    const QString name = profile ? QString::fromUtf16(profile) : QString();
    return RunSymbolEditor(cadWindow, docHandle, op, name, attrDefs);
  } catch (...) {
    qn::ReportUnhandledError();
    return 0;
  }
}
