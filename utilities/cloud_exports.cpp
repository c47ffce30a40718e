// The cloud files dialog for the other deliverables ("ZE Deder").
#include <QCoreApplication>
#include <QElapsedTimer>

#include <memory>

#include "common/forms/modal_script.h"
#include "common/modules/common_dialogs.h"
#include "toolbench.h"
#include "utilities/cloud/ui/storage_files_dialog.h"
#include "utilities/library_entry.h"
#include "utilities/owner_window_way.h"

static_assert(TB_CLOUD_FILE_BUFFER_CHARS == 260);

namespace {

constexpr qint64 kCallsEndMs = 120000;

// "name|mask|name|mask|": one file type for each pair whose mask is not empty.
QList<qn::cloud::TStorageFileMask> FileTypes(const tb_char16* masks) {
  const QStringList parts = masks ? QString::fromUtf16(masks).split(QLatin1Char('|')) : QStringList();
  QList<qn::cloud::TStorageFileMask> types;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
    if (!parts[i + 1].isEmpty()) types.append({parts[i + 1], parts[i]});
  return types;
}

// A call to the service still under way ends on this thread: the dialog goes after it, so
// that no worker is left waiting for a dialog that is gone (bounded by the transfer time-out).
void WaitForCallsToEnd(qn::cloud::TFormStorageFiles& form) {
  QElapsedTimer waited;
  waited.start();
  while (form.Storage() && form.Storage()->ExecuteCount() > 0 && waited.elapsed() < kCallsEndMs)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

}  // namespace

QN_EXPORT int32_t ZeDederStorage(uintptr_t ownerWindow, int32_t mode, tb_char16* fileName, const tb_char16* masks,
                                 int32_t* flag, TbCloudBeforeUpload beforeUpload) {
  if (flag) *flag = 0;
  return qn::RunOwnedExport(qn::TOwnerWay::Set, ownerWindow, qn::TShowsWindows::Yes, int32_t(0), [&] {
    // Its login and files windows, shown to nobody, would hold the caller: no window, 0.
    if (!qn::ModalDialogAnswerable()) return int32_t(0);
    qn::InitDll();
    std::unique_ptr<qn::cloud::TFormStorageFiles> form(qn::NewForm<qn::cloud::TFormStorageFiles>());
    form->SetDialog(nullptr, mode, false, fileName ? qn::BufferText(fileName, TB_CLOUD_FILE_BUFFER_CHARS) : QString(),
                    FileTypes(masks), beforeUpload);
    if (!form->CheckLogin()) return int32_t(2);
    const int32_t modal = qn::ExecModal(*form);
    if (fileName) qn::CopyToBuffer(fileName, TB_CLOUD_FILE_BUFFER_CHARS, form->GetDialogFileName());
    if (flag) *flag = form->FSendingSuccess ? 1 : 0;
    if (mode == 2 && modal == 1) {
      // The upload goes on after the dialog closed; the dialog frees itself at its end.
      qn::cloud::TFormStorageFiles* uploading = form.release();
      uploading->PerformeUploadFile([uploading] { uploading->deleteLater(); });
    } else {
      WaitForCallsToEnd(*form);
    }
    return modal;
  });
}
