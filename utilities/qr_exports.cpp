// QR codes: the generator dialog for a company or a project's firm, and a text rendered as a
// bitmap block for the caller.
#include <cstdlib>
#include <cstring>
#include <memory>

#include "common/forms/modal_script.h"
#include "common/modules/debug_module.h"
#include "common/modules/common_dialogs.h"
#include "office/qr/qr_code.h"
#include "office/qr/qr_generator_form.h"
#include "reports/headers/company_data.h"
#include "toolbench.h"
#include "utilities/library_entry.h"
#include "utilities/owner_window_way.h"

namespace {

constexpr int kQrFileNameChars = 261;  // the caller's buffer, terminator included

}  // namespace

QN_EXPORT int32_t QnQRGenerator(uintptr_t ownerWindow, const void* company, tb_char16* fileName) {
  return qn::RunOwnedExport(qn::TOwnerWay::Swap, ownerWindow, qn::TShowsWindows::Yes, int32_t(0), [&] {
    qn::InitDll();
    if (!qn::ModalDialogAnswerable()) return int32_t(0);
    std::unique_ptr<qn::TFormQRGenerator> form(qn::NewForm<qn::TFormQRGenerator>());
    if (company) form->FillFromCompany(*static_cast<const qn::RDatiDitta*>(company));
    if (qn::ExecModal(*form) != QDialog::Accepted) return int32_t(0);
    if (fileName) qn::CopyToBuffer(fileName, kQrFileNameChars, form->GetQRFileName());
    return int32_t(1);
  });
}

QN_EXPORT int32_t QnQRGeneratorCAD(uintptr_t ownerWindow, const tb_char16* dataFile, tb_char16* fileName) {
  try {
    qn::InitDll();
    qn::RDatiDitta firm;
    qn::LoadFirm(firm, dataFile ? QString::fromUtf16(dataFile) : QString());
    return QnQRGenerator(ownerWindow, &firm, fileName);
  } catch (...) {
    qn::ReportUnhandledError();
    return 0;
  }
}

QN_EXPORT int32_t QnManageQR(const tb_char16* text, void** buffer, int32_t* size) {
  try {
    if (size) *size = 0;
    if (!buffer) return 0;
    if (*buffer) {
      std::free(*buffer);
      *buffer = nullptr;
      return 1;
    }
    const QByteArray bmp = qn::BmpFileBytes(qn::QrCodeImage(text ? QString::fromUtf16(text) : QString(), 2, 1));
    if (bmp.isEmpty()) return 0;
    // One zero byte past the image, as callers that treat the block as a string expect.
    void* block = std::calloc(size_t(bmp.size()) + 1, 1);
    if (!block) return 0;
    std::memcpy(block, bmp.constData(), size_t(bmp.size()));
    *buffer = block;
    if (size) *size = int32_t(bmp.size());
    return 1;
  } catch (...) {
    qn::ReportUnhandledError();
    return 0;
  }
}
