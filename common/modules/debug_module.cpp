// The optional debug module and the preferences library.
#include "common/modules/debug_module.h"

#include "common/modules/module_loader.h"
#include "common/modules/module_owner.h"
#include "common/paths/install_root.h"
#include "common/qn_error.h"
#include "platform/win/library_loader.h"
#include "stackwatch.h"

#include <QDebug>

#include <mutex>

namespace qn {
namespace {

// The module's binding of the debug module; empty when it is not loaded.
struct DebugBinding {
  std::mutex mutex;
  win::HMODULE module = nullptr;
  GetExceptionStackInfoProc capture = nullptr;  // the stack at the moment an error is made
  CleanUpStackInfoProc cleanUp = nullptr;       // frees a capture
  ShowTraceInfoProc showTrace = nullptr;        // the handler of unhandled errors
};

DebugBinding& Binding() {
  static DebugBinding binding;
  return binding;
}

QString LibraryPath(const char* name) {
  return ModuleLibraryFolder() + QLatin1Char('/') + win::LibraryFileName(QLatin1String(name));
}

}  // namespace

void InstallDebugLibrary() {
  DebugBinding& binding = Binding();
  std::lock_guard lock(binding.mutex);
  if (binding.module) return;
  // Runs while the module loads, before its start-up: the installation root, not the path
  // table, says where the module is installed.
  const QString path = InstallRootDir() + QLatin1Char('/') + win::LibraryFileName(QLatin1String(DEBUG_MODULE));
  win::HMODULE module = win::LoadLibrary(path);
  if (!module) return;
  binding.module = module;
  binding.capture = reinterpret_cast<GetExceptionStackInfoProc>(win::GetProcAddress(module, "GetExceptionStackInfo"));
  binding.cleanUp = reinterpret_cast<CleanUpStackInfoProc>(win::GetProcAddress(module, "CleanUpStackInfo"));
  binding.showTrace = reinterpret_cast<ShowTraceInfoProc>(win::GetProcAddress(module, "ShowTraceInfo"));
}

void UninstallDebugLibrary() {
  DebugBinding& binding = Binding();
  std::lock_guard lock(binding.mutex);
  if (!binding.module) return;
  binding.capture = nullptr;
  binding.cleanUp = nullptr;
  binding.showTrace = nullptr;
  win::FreeLibrary(binding.module);
  binding.module = nullptr;
}

bool DebugLibraryInstalled() {
  DebugBinding& binding = Binding();
  std::lock_guard lock(binding.mutex);
  return binding.module != nullptr;
}

QString CaptureStackText() {
  DebugBinding& binding = Binding();
  std::lock_guard lock(binding.mutex);
  if (!binding.capture) return QString();
  void* info = binding.capture();
  const QString text = info ? QString::fromUtf16(static_cast<const char16_t*>(info)) : QString();
  if (info && binding.cleanUp) binding.cleanUp(info);
  return text;
}

bool CheckException(const std::exception& error) {
  ShowTraceInfoProc show;
  {
    DebugBinding& binding = Binding();
    std::lock_guard lock(binding.mutex);
    show = binding.showTrace;
  }
  if (!show) return false;
  QString message;
  QString stack;
  if (const auto* qnError = dynamic_cast<const EQnError*>(&error)) {
    message = qnError->message();
    stack = qnError->stackText();
  } else {
    message = QString::fromLocal8Bit(error.what());
  }
  // An error made before the debug module was there has no stack of its own: the handler's
  // stack is the next best.
  if (stack.isEmpty()) stack = CaptureStackText();
  show(reinterpret_cast<const char16_t*>(message.utf16()), reinterpret_cast<const char16_t*>(stack.utf16()));
  return true;
}

void HandleModuleException(const std::exception& error) {
  if (CheckException(error)) return;
  qWarning().noquote() << "Errore non gestito:" << QString::fromLocal8Bit(error.what());
}

void ReportUnhandledError() noexcept {
  try {
    throw;
  } catch (const std::exception& error) {
    try {
      HandleModuleException(error);
    } catch (...) {
    }
  } catch (...) {
  }
}

int ShowPreferencesPlus(int page) {
  // Loaded for this call only, from the installation folder.
  win::HMODULE module = win::LoadLibrary(LibraryPath(PREFERENCES_MODULE));
  if (!module) return 0;
  using PreferencesProc = int32_t (*)(uint64_t, int32_t);
  auto proc = reinterpret_cast<PreferencesProc>(win::GetProcAddress(module, "PreferenzePlus"));
  const int result = proc ? proc(ModuleOwnerWindow(), page) : 0;
  win::FreeLibrary(module);
  return result;
}

}  // namespace qn
