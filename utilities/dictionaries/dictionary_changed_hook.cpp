#include "utilities/dictionaries/dictionary_changed_hook.h"

namespace qn {

TDictionaryChangedProc DictionaryChangedHook = nullptr;

namespace {
// Cleared as the module goes, so that nothing calls into it afterwards.
const struct ClearHookAtUnload {
  ~ClearHookAtUnload() { DictionaryChangedHook = nullptr; }
} g_clearHookAtUnload;
}  // namespace

QPointer<QWidget>& ModelessDictionaryWindow() {
  static QPointer<QWidget> window;
  return window;
}

void FreeModelessDictionaryWindow() {
  QPointer<QWidget>& window = ModelessDictionaryWindow();
  delete window.data();
  window.clear();
}

}  // namespace qn
