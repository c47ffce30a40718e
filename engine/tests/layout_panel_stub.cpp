// Stand-in of the panel library's dialogs of the layout run: each records what it got and
// answers 0, so no hand-off file is read.
#include <cstdint>
#include <string>

#define STUB_EXPORT extern "C" __attribute__((visibility("default")))

namespace {
std::u16string g_calls;
}

STUB_EXPORT const char16_t* StubCalls() { return g_calls.c_str(); }
STUB_EXPORT int32_t QnPanelList(uintptr_t, const char16_t* text) {
  g_calls += u"QnPanelList(" + std::u16string(text) + u");";
  return 0;
}
STUB_EXPORT int32_t DbTelaiShowModal(uintptr_t) {
  g_calls += u"DbTelaiShowModal;";
  return 0;
}
