// The annotation reader and its trial form.
#include "common/forms/modal_script.h"
#include "pagepress.h"

#include "common/forms/gui_host.h"
#include "common/forms/progress_form.h"
#include "common/modules/common_dialogs.h"
#include "common/modules/debug_module.h"
#include "common/modules/module_owner.h"
#include "common/startup/runtime_init.h"
#include "pdf/annots/annotations_reader.h"
#include "pdf/annots/form_test_annot.h"

#include <exception>

QN_EXPORT int32_t QnPdfAnnotations(uint64_t owner, int32_t mode, const char16_t* fileName, TQnPdfLink** first) {
  if (mode == PP_ANNOTATIONS_FREE) {
    if (first) pdf::FreeAnnotations(*first);
    return 1;
  }
  if (mode != PP_ANNOTATIONS_READ || !first) return 1;
  *first = nullptr;
  qn::InitRuntime(static_cast<win::HWND>(owner));
  try {
    QString file = fileName ? QString::fromUtf16(fileName) : QString();
    if (file.isEmpty() &&
        !qn::OpenFileDialog(qn::ModuleOwnerWindow(), QStringLiteral("File pdf (*.pdf)|*.pdf"), QStringLiteral(".pdf"), file, false))
      return 1;
    struct THourGlass {
      THourGlass() { qn::ScreenCursor().SetHourGlass(); }
      ~THourGlass() { qn::ScreenCursor().SetDefault(); }
    } hourGlass;
    return pdf::ReadAnnotations(file, *first) ? 1 : 0;
  } catch (std::exception&) {
    qn::ReportUnhandledError();
    pdf::FreeAnnotations(*first);
    return 0;
  }
}

QN_EXPORT void TestAnnot(void) {
  qn::InitRuntime(0);
  if (!qn::EnsureGuiHost(qn::TGuiNeed::ModalDialog)) return;
  std::unique_ptr<pdf::TFormTestAnnot> form(qn::NewForm<pdf::TFormTestAnnot>());
  qn::ExecModal(*form);
}
