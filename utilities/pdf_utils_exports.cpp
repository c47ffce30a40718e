// PdfUtils: sets up a print to our PDF printer through the PDF services' save hook, asking for
// the file through the common-dialogs module.
#include "toolbench.h"

#include "common/modules/common_dialogs.h"
#include "utilities/pdf_save_hooks.h"

QN_EXPORT int32_t PdfUtils(uintptr_t, int32_t code, tb_char16* text) {
  switch (code) {
    case 0:
      qn::PdfInit();
      return 0;
    case 1:
      return qn::PdfSetFileName(text);
    case 2: {
      if (!text) return 0;
      char16_t buffer[PP_FILE_NAME_CHARS];
      qn::CopyToBuffer(buffer, PP_FILE_NAME_CHARS, qn::BufferText(text, PP_FILE_NAME_CHARS));
      const int32_t chosen = qn::PdfSaveAs(buffer, qn::SaveDialogPdf);
      if (chosen != 0) qn::CopyToBuffer(text, PP_FILE_NAME_CHARS, qn::BufferText(buffer, PP_FILE_NAME_CHARS));
      return chosen;
    }
    case 3:
      qn::PdfSetNotify(reinterpret_cast<TPdfNotifyEvent>(text), nullptr, PP_NOTIFY_SET_CALLBACK);
      return 1;
    case 4:
      qn::PdfSetNotify(nullptr, text, PP_NOTIFY_SET_USERDATA);
      return 1;
    default:
      return 0;
  }
}
