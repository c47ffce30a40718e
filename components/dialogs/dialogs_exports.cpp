// The exports of the small CAD dialogs that the drawing engine binds by name.
#include "common/modules/debug_module.h"
#include "components/dialogs/cmd_console.h"
#include "components/dialogs/insert_block.h"
#include "components/dialogs/orbit_window.h"
#include "components/dialogs/quick_select.h"
#include "components/dialogs/pdf_export_options.h"
#include "components/dialogs/remove_constraints.h"
#include "partkit.h"

using namespace qn::partkit;

QN_EXPORT int32_t QnInsertAcadBlock(partkit_hwnd owner, TInsertBlock* block) {
  try {
    return RunInsertAcadBlock(owner, block);
  } catch (...) {
    qn::ReportUnhandledError();
    return 2;
  }
}

QN_EXPORT int32_t QnDWG2PDFExport(partkit_hwnd owner, TDWG2PDFParams* params) {
  try {
    return RunDWG2PDFExport(owner, params);
  } catch (...) {
    qn::ReportUnhandledError();
    return 2;
  }
}

QN_EXPORT int32_t QnRimuoviVincoli(partkit_hwnd owner, REliminaVin* flags) {
  try {
    return RunRimuoviVincoli(owner, flags);
  } catch (...) {
    qn::ReportUnhandledError();
    return 0;
  }
}

QN_EXPORT int32_t SetupCmdConsole(partkit_hwnd owner, int32_t freeConsole, int32_t* out) {
  try {
    return RunSetupCmdConsole(owner, freeConsole, out);
  } catch (...) {
    qn::ReportUnhandledError();
    return 2;
  }
}

QN_EXPORT partkit_hwnd QnOrbit(partkit_hwnd owner, TPreviewProc callback) {
  try {
    return RunQnOrbit(owner, callback);
  } catch (...) {
    qn::ReportUnhandledError();
    return 0;
  }
}

QN_EXPORT int32_t QnSceltaComando(partkit_hwnd owner, int32_t group) {
  try {
    return RunQnSceltaComando(owner, group);
  } catch (...) {
    qn::ReportUnhandledError();
    return 0;
  }
}
