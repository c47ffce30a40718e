// A stand-in of the parameter module: QnParamsRequest answers "<parameter>=" and the number
// of the call, and records "schema|tag|prompt" for each call.
#include "qn_attr.h"

#include <cstdint>
#include <string>

#define STUB_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

std::string g_calls;
int g_count = 0;

std::string Narrow(const char16_t* text) {
  std::string out;
  for (; text && *text; ++text) out += char(*text < 128 ? *text : '?');
  return out;
}

}  // namespace

STUB_EXPORT int32_t QnParamsRequest(const char16_t* schemaPath, TAttr* record) {
  if (!record) return 0;
  ++g_count;
  g_calls += Narrow(schemaPath) + "|" + Narrow(record->Tag) + "|" + Narrow(record->Prompt) + ";";
  const std::string answer = Narrow(record->Tag) + "=" + std::to_string(g_count);
  size_t i = 0;
  for (; i < answer.size() && i + 1 < QN_ATTR_TEXT_CHARS; ++i) record->_Value_[i] = char16_t(answer[i]);
  record->_Value_[i] = 0;
  return 1;
}

STUB_EXPORT const char* StubCalls() { return g_calls.c_str(); }
STUB_EXPORT void StubReset() {
  g_calls.clear();
  g_count = 0;
}
