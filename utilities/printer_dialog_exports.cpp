// The print-sheets dialog and the PDF printer-settings run for the CAD host; each dialog
// lives between the host's calls.
#include "common/startup/runtime_init.h"
#include "common/modules/debug_module.h"
#include "linkbase.h"
#include "reports/ui/form_printer_dlg.h"
#include "reports/ui/form_prt_settings.h"
#include "toolbench.h"
#include "utilities/library_entry.h"
#include "utilities/owner_window_way.h"

namespace {

const bool g_printerDialogReleased = [] {
  qn::RegisterCloseDllRelease([] {
    qn::RunPrinterDialog(QString(), nullptr, nullptr);
    qn::ClosePrinterSettings();
  });
  return true;
}();

}  // namespace

QN_EXPORT int32_t QnPrinterDialog(uintptr_t ownerWindow, const tb_char16* fileSchema, void*, TAttr* listaFogli,
                                  TAttr* listaFogliSelezionati) {
  if (!listaFogli) return qn::RunPrinterDialog(QString(), nullptr, nullptr);
  const qn::TOwnerWay way = qn::KeptPrinterDialog() ? qn::TOwnerWay::Keep : qn::TOwnerWay::Set;
  return qn::RunOwnedExport(way, ownerWindow, qn::TShowsWindows::Yes, int32_t(0), [&] {
    if (!qn::KeptPrinterDialog()) {
      qn::MarkRuntimeStarted();
      qn::LoadRuntimePaths(false);
    }
    return int32_t(qn::RunPrinterDialog(fileSchema ? QString::fromUtf16(fileSchema) : QString(), listaFogli,
                                        listaFogliSelezionati));
  });
}

QN_EXPORT int32_t QnPrinterSettings(uintptr_t ownerWindow, TQnPrinterSettings* settings, uint8_t silent,
                                    uint8_t onlySetup) {
  if (!settings) return 0;
  const qn::TShowsWindows shows = silent ? qn::TShowsWindows::No : qn::TShowsWindows::Yes;
  return qn::RunOwnedExport(qn::TOwnerWay::Swap, ownerWindow, shows, int32_t(0), [&] {
    qn::MarkRuntimeStarted();
    qn::LoadRuntimePaths(false);
    // The schema's entities through the connector of the open schema.
    qn::TSchemaEntities entities{[](void* dbc) { return int(DbcCount(dbc)); },
                                 [](void* dbc, int index) -> const REntData* { return DbcGetEntityIndex(dbc, index); }};
    return int32_t(qn::RunPrinterSettings(settings, silent != 0, onlySetup != 0, std::move(entities)));
  });
}

QN_EXPORT int32_t QnPrinterPrint(TQnPrinterSettings* destination) {
  try {
    return int32_t(qn::RunPrinterPrint(destination));
  } catch (...) {
    qn::ReportUnhandledError();
    return 0;
  }
}

QN_EXPORT int32_t QnPrinterClose(void) { return int32_t(qn::ClosePrinterSettings()); }
