// The page-setup dialog, which every deliverable opens by name through the runtime's
// page-setup caller, and the frontispiece switch of the default page setup.
#include "common/forms/modal_script.h"
#include "common/paths/path_table.h"
#include "common/settings/ini_routines.h"
#include "common/startup/runtime_init.h"
#include "reports/headers/page_setup.h"
#include "reports/ui/form_setup_pagina.h"
#include "toolbench.h"
#include "utilities/library_entry.h"
#include "utilities/owner_window_way.h"

QN_EXPORT int32_t QnPageSetup(uintptr_t ownerWindow, int32_t param, const tb_char16* projectFileName,
                              const tb_char16* regSettings) {
  const auto text = [](const tb_char16* s) { return s ? QString::fromUtf16(s) : QString(); };
  return qn::RunOwnedExport(qn::TOwnerWay::Set, ownerWindow, qn::TShowsWindows::Yes, int32_t(0), [&] {
    qn::MarkRuntimeStarted();
    qn::LoadRuntimePaths(false);
    // A dialog nobody can close would hold the host for ever: nothing is shown, nothing done.
    if (!qn::ModalDialogAnswerable()) return int32_t(0);
    return int32_t(qn::RunPageSetup(text(projectFileName), param, text(regSettings)));
  });
}

QN_EXPORT int32_t QnSelectFrontespizio(uintptr_t ownerWindow, uint8_t* flag) {
  return qn::RunOwnedExport(qn::TOwnerWay::Set, ownerWindow, qn::TShowsWindows::No, int32_t(0), [&] {
    qn::InitDll();
    if (!flag) return int32_t(0);
    auto ini = qn::CreateIni(qn::Paths().MainIniFile);
    const QString section = qn::PageSetupSection(QString());  // the default profile
    const bool previous = ini->ReadBool(section, QStringLiteral("TitleHeader"), true);
    ini->WriteBool(section, QStringLiteral("TitleHeader"), *flag != 0);
    ini->UpdateFile();
    *flag = previous ? 1 : 0;
    return int32_t(0);
  });
}
