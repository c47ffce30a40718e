// The sheet-set conversion export.
#include "pagepress.h"

#include "common/modules/debug_module.h"
#include "common/startup/runtime_init.h"
#include "pdf/convert/conversion.h"

#include <exception>

QN_EXPORT int32_t QnConvertPdf(uint64_t owner, const char16_t* fileName, const TPdfConvertRequest* request,
                               const TPdfConvertProject* project) {
  if (!fileName || !*fileName || !request) return PP_CONVERT_NO_BACKUP;
  // The owner is not read: the conversion shows no window of its own beyond the progress form.
  (void)owner;
  qn::InitRuntime(0);
  try {
    return pdf::ConvertPdf(QString::fromUtf16(fileName), *request, project);
  } catch (std::exception&) {
    qn::ReportUnhandledError();
    // The printed file is replaced only by a finished result, so it is still whole.
    return PP_CONVERT_NOT_SAVED;
  }
}
