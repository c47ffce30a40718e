// A stand-in of the components library for the single-line tests: it takes the auxiliary
// macro requests as the packed records of its interface, records them, names each request's
// step macro and counts the builds on the caller's counter.
#include "partkit.h"

#include <cstdint>
#include <string>

#define STUB_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

std::string g_calls;
int32_t g_answer = 0;

std::string Narrow(const char16_t* text, size_t limit) {
  std::string out;
  for (size_t n = 0; n < limit && text && text[n]; ++n) out += text[n] < 128 ? char(text[n]) : '?';
  return out;
}

}  // namespace

STUB_EXPORT const char* StubCalls() { return g_calls.c_str(); }
STUB_EXPORT void StubReset() { g_calls.clear(); }
STUB_EXPORT void StubAnswer(int32_t answer) { g_answer = answer; }

STUB_EXPORT int32_t QnDrawMacroForAuxiliaries(partkit_hwnd, TAttr* sheetArea, TMacroDrawRequestRec* requests,
                                              int32_t update, int32_t* counter) {
  g_calls += "build counter=" + std::to_string(counter ? *counter : -1) + " area=" + (sheetArea ? "1" : "0") +
             " update=" + std::to_string(update) + "\n";
  int step = 0;
  for (TMacroDrawRequestRec* request = requests; request; request = request->Next) {
    g_calls += "request " + Narrow(request->GroupKey, PARTKIT_MACRO_TEXT_CHARS) + "|" +
               Narrow(request->MacroID, PARTKIT_MACRO_TEXT_CHARS) + "|" + Narrow(request->Variant, PARTKIT_MACRO_TEXT_CHARS) +
               "|" + std::to_string(request->AccessoryCount) + "\n";
    for (const TAttr* node = request->Variables; node; node = node->Next)
      g_calls += "  " + Narrow(node->Tag, QN_ATTR_TEXT_CHARS) + "=" +
                 Narrow(node->IsExt ? node->ValueExt : node->_Value_, node->IsExt ? SIZE_MAX : QN_ATTR_TEXT_CHARS) + "\n";
    const std::u16string id = u"STEP" + std::u16string(1, char16_t(u'1' + step++));
    for (size_t n = 0; n <= id.size(); ++n) request->StepMacroID[n] = n < id.size() ? id[n] : 0;
  }
  if (counter) ++*counter;
  return g_answer;
}

// The macro services: an insertion without interaction (14) is recorded with its chain of
// macro, variant, X, Y and the variables (Tag = name); nothing is built.
STUB_EXPORT int32_t MacroUtils(partkit_hwnd, partkit_hwnd, void*, int32_t op, char16_t*, TAttr** chain) {
  if (op != 14) return 0;
  g_calls += "macro";
  for (const TAttr* node = chain ? *chain : nullptr; node; node = node->Next) {
    const std::string tag = Narrow(node->Tag, QN_ATTR_TEXT_CHARS);
    g_calls += " " + (tag.empty() ? std::string() : tag + "=") +
               Narrow(node->IsExt ? node->ValueExt : node->_Value_, node->IsExt ? SIZE_MAX : QN_ATTR_TEXT_CHARS);
  }
  g_calls += "\n";
  return 0;
}
