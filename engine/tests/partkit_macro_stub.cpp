// A stand-in of the components library's macro dispatcher: operation 2 parses a macro text
// into items (plain text 0, "<name>" 1, "<#name>" 2, "<$name>" 3), operation 0 frees them;
// the chains of operation 6 (the drawing's macros) are recorded by their node counts.
#include "qn_attr.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#define STUB_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

std::string g_calls;

void Push(TAttr**& tail, const std::u16string& text, int kind) {
  auto* node = static_cast<TAttr*>(std::calloc(1, sizeof(TAttr)));
  node->Index = kind;
  const size_t n = std::min<size_t>(text.size(), QN_ATTR_TEXT_CHARS - 1);
  std::memcpy(node->Tag, text.data(), n * sizeof(char16_t));
  *tail = node;
  tail = &node->Next;
}

}  // namespace

STUB_EXPORT const char* StubCalls() { return g_calls.c_str(); }
STUB_EXPORT void StubReset() { g_calls.clear(); }

STUB_EXPORT int32_t MacroUtils(uintptr_t, uintptr_t, void*, int32_t op, char16_t* text, TAttr** chain) {
  if (!chain) return 0;
  if (op == 6) {
    int nodes = 0;
    for (const TAttr* node = *chain; node; node = node->Next) ++nodes;
    g_calls += "6:" + std::to_string(nodes) + ' ';
    return 0;
  }
  if (op == 0) {
    const bool had = *chain != nullptr;
    while (TAttr* node = *chain) {
      *chain = node->Next;
      std::free(node);
    }
    return had;
  }
  if (op != 2 || !text) return 0;
  *chain = nullptr;
  TAttr** tail = chain;
  std::u16string plain;
  for (const char16_t* p = text; *p; ++p) {
    if (*p != u'<') {
      plain += *p;
      continue;
    }
    const char16_t* end = p;
    while (*end && *end != u'>') ++end;
    if (!*end) return 0;
    if (!plain.empty()) Push(tail, plain, 0);
    plain.clear();
    const std::u16string name(p + 1, end);
    Push(tail, name, name.starts_with(u"#") ? 2 : name.starts_with(u"$") ? 3 : 1);
    p = end;
  }
  if (!plain.empty()) Push(tail, plain, 0);
  return 1;
}
