// Stand-ins of the outside libraries the single-line tables ask: the installation-data
// library's laying texts and surge-arrester record, the supply/load library's decoding of
// protection functions and the archive library's setting ranges. Each keeps the arguments of
// its calls in a log and answers as the test set it.
#include <cmath>
#include <cstdint>
#include <string>

#define STUB_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

std::string g_log;  // "name(arguments);" per call

std::string Narrow(const char16_t* text) {
  if (!text) return "null";
  std::string out;
  for (; *text; ++text) out += *text < 128 ? char(*text) : '?';
  return out;
}

[[maybe_unused]] void Copy(const std::string& from, char16_t* to, size_t size) {
  size_t n = 0;
  for (; n + 1 < size && n < from.size(); ++n) to[n] = char16_t(static_cast<unsigned char>(from[n]));
  to[n] = 0;
}

[[maybe_unused]] double Number(const char* text) {
  const std::string t = text ? text : "";
  if (t == "nan") return std::nan("");
  return t.empty() ? 0 : std::stod(t);
}

}  // namespace

STUB_EXPORT const char* StubOutsideCalls() { return g_log.c_str(); }

#ifdef STUB_PLANTDESK
namespace {
std::string g_layCode, g_layDescription, g_arresterName;
double g_impulse = 0, g_level = 0;
bool g_arrester = false;
}  // namespace

// The laying texts GetPosaInfo fills; the surge-arrester record (absent with a null name).
STUB_EXPORT void StubOutsideLaying(const char* code, const char* description) {
  g_layCode = code ? code : "";
  g_layDescription = description ? description : "";
  g_log.clear();
}
STUB_EXPORT void StubOutsideArrester(const char* name, const char* impulse, const char* level) {
  g_arrester = name != nullptr;
  g_arresterName = name ? name : "";
  g_impulse = Number(impulse);
  g_level = Number(level);
  g_log.clear();
}

STUB_EXPORT void GetPosaInfo(int32_t layType, int32_t arrangement, char16_t* code, char16_t* description,
                             const char16_t* coreKind, char16_t* extra) {
  g_log += "posa(" + std::to_string(layType) + "," + std::to_string(arrangement) + "," + Narrow(coreKind) + ");";
  Copy(g_layCode, code, 128);
  Copy(g_layDescription, description, 128);
  Copy("", extra, 128);
}

STUB_EXPORT int32_t QnGetRecord033(const char16_t* code, char16_t* description, double* impulse, double* level) {
  g_log += "rec033(" + Narrow(code) + ");";
  if (!g_arrester) return 0;
  Copy(g_arresterName, description, 256);
  *impulse = g_impulse;
  *level = g_level;
  return 1;
}
#endif

#ifdef STUB_SIDETOOLS
namespace {
std::string g_decoded;
}  // namespace

// What QnAnsiDecode gives back in place of the encoded text.
STUB_EXPORT void StubOutsideDecoded(const char* text) {
  g_decoded = text ? text : "";
  g_log.clear();
}

STUB_EXPORT void QnAnsiDecode(char16_t* text, int32_t size, int32_t commaSeparator) {
  g_log += "ansi(" + Narrow(text) + "," + std::to_string(size) + "," + std::to_string(commaSeparator) + ");";
  Copy(g_decoded, text, size_t(size > 0 ? size : 0));
}
#endif

#ifdef STUB_RECORDDESK
namespace {
int32_t g_initAnswer = 0;
double g_minimum = 0, g_maximum = 0;
}  // namespace

// The answer of QnRec008CadInit and the range every QnRec008CadReg finds (none when the
// minimum text is null).
STUB_EXPORT void StubOutsideRanges(int32_t initAnswer, const char* minimum, const char* maximum) {
  g_initAnswer = initAnswer;
  g_minimum = Number(minimum);
  g_maximum = minimum ? Number(maximum) : -1;
  g_log.clear();
}

STUB_EXPORT int32_t QnRec008CadInit(void* table) {
  g_log += table ? "init(table);" : "init(null);";
  return table ? g_initAnswer : 0;
}

STUB_EXPORT int32_t QnRec008CadReg(int32_t mask, const char16_t* steps, void* reserved, double* minimum, double* maximum) {
  g_log += "reg(" + std::to_string(mask) + "," + Narrow(steps) + ");";
  if (!reserved || g_maximum < 0) return 0;
  *minimum = g_minimum;
  *maximum = g_maximum;
  return 1;
}
#endif
