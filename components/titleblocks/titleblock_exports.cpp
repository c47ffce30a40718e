// The flat exports of title blocks and sheet frames. Nothing crosses them as an exception.
#include "common/modules/debug_module.h"
#include "components/titleblocks/sheet_frame.h"
#include "components/titleblocks/title_block_chooser.h"
#include "components/titleblocks/title_block_window.h"
#include "partkit.h"

using namespace qn::partkit;

namespace {
QString TextOf(const char16_t* text) { return text ? QString::fromUtf16(text) : QString(); }
}  // namespace

QN_EXPORT int32_t QnDlgModCart(partkit_hwnd owner, const qn_attr_char* cartName, int32_t op) {
  try {
    RunTitleBlockWindowOp(owner, TextOf(cartName), op);
  } catch (...) {
    qn::ReportUnhandledError();
  }
  return 1;
}

QN_EXPORT int32_t QnUpdateAttributesList(partkit_hwnd owner, TAttr* attr) {
  try {
    UpdateTitleBlockAttributes(owner, attr);
  } catch (...) {
    qn::ReportUnhandledError();
  }
  return 1;
}

QN_EXPORT int32_t QnCartigli(partkit_hwnd owner, qn_attr_char* cartName) {
  try {
    return RunCartigli(owner, cartName);
  } catch (...) {
    qn::ReportUnhandledError();
    return 2;
  }
}

QN_EXPORT int32_t QnSquadratura(partkit_hwnd owner, TAttr* params, int32_t mode, qn_attr_char* blockName) {
  try {
    return RunSquadratura(owner, params, mode, blockName);
  } catch (...) {
    qn::ReportUnhandledError();
    return 2;
  }
}
