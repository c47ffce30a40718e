// The command queue to the CAD.
#include "common/cad/acad_cmd_scheduler.h"
#include "common/cad/cad_command.h"
#include "toolbench.h"

#include <memory>

static_assert(TB_CAD_COMMAND_MAX_CHARS == qn::kCadCommandMaxChars);

namespace {

// The process's queue: from the first initialisation to the unloading of the library.
std::unique_ptr<qn::TAcadCmdScheduler> gScheduler;

}  // namespace

QN_EXPORT void* QnAcadCmdSchedulerInit(uintptr_t cadWindow, TbAcadCmdCallback callback) {
  if (!gScheduler) gScheduler = std::make_unique<qn::TAcadCmdScheduler>();
  gScheduler->Clear();
  gScheduler->Handle = win::HWND(cadWindow);
  gScheduler->CallBack = callback;
  return gScheduler.get();
}

QN_EXPORT int32_t QnAcadCmdSchedule(const tb_char16* command) {
  return gScheduler && gScheduler->Schedule(command) ? 1 : 0;
}

QN_EXPORT void QnAcadCmdSchedulerStart(void) {
  if (gScheduler) gScheduler->Start();
}

QN_EXPORT int32_t QnAcadCmdGetNextScheduled(tb_char16* command, int32_t* exec) {
  if (!gScheduler || !exec) return 0;
  return gScheduler->GetNextCmd(command, *exec) ? 1 : 0;
}
