// Stand-ins for the single-line run: the installation-data library's distribution dialog,
// which writes the hand-off file the test gave it and answers as scripted, and a utilities
// library that records the progress form and the tables opened, opening them through the
// real utilities library of the build.
#include "qn_attr.h"

#include <dlfcn.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#define STUB_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

std::string g_calls;  // "name(arguments);" per call

std::string Narrow(const char16_t* text) {
  if (!text) return "null";
  std::string out;
  for (; *text; ++text) out += *text < 128 ? char(*text) : '?';
  return out;
}

}  // namespace

STUB_EXPORT const char* StubCalls() { return g_calls.c_str(); }
STUB_EXPORT void StubReset() { g_calls.clear(); }

#ifdef STUB_PLANTDESK
namespace {
std::vector<int32_t> g_answers;  // the answers still to give
std::string g_dragFile, g_dragText;
std::u16string g_upeFile;
}  // namespace

// The answers, in order (0 once they run out); the hand-off file written before every answer
// that asks for a run; the supply/load file the dialog chooses.
STUB_EXPORT void StubScript(const int32_t* answers, int32_t count, const char* dragFile, const char* dragText,
                            const char16_t* upeFile) {
  g_answers.assign(answers, answers + count);
  g_dragFile = dragFile ? dragFile : "";
  g_dragText = dragText ? dragText : "";
  g_upeFile = upeFile ? upeFile : u"";
}

STUB_EXPORT int32_t Distribuzioni(void* parent, char16_t* drawingName, const char16_t* text, char16_t* upeFileName,
                                  TAttr* chain, const char16_t* externalParameter, int32_t closeFlag) {
  (void)parent;
  int links = 0;
  for (const TAttr* node = chain; node; node = node->Next) ++links;
  g_calls += "dlg(" + std::to_string(closeFlag) + "," + Narrow(drawingName) + "," + Narrow(text) + "," +
             Narrow(upeFileName) + "," + std::to_string(links) + "," + Narrow(externalParameter) + ");";
  if (closeFlag) return 0;
  const int32_t answer = g_answers.empty() ? 0 : g_answers.front();
  if (!g_answers.empty()) g_answers.erase(g_answers.begin());
  if (upeFileName) {
    const size_t n = std::min<size_t>(g_upeFile.size(), 259);
    std::copy(g_upeFile.begin(), g_upeFile.begin() + long(n), upeFileName);
    upeFileName[n] = 0;
  }
  if (!g_dragFile.empty() && answer != 2 && (answer < 1061 || answer > 1063)) {
    if (FILE* f = std::fopen(g_dragFile.c_str(), "wb")) {
      std::fwrite(g_dragText.data(), 1, g_dragText.size(), f);
      std::fclose(f);
    }
  }
  return answer;
}
#endif

#ifdef STUB_TOOLBENCH
namespace {
void* Real(const char* name) {
  static void* module = dlopen(QN_REAL_TOOLBENCH, RTLD_NOW | RTLD_LOCAL);
  return module ? dlsym(module, name) : nullptr;
}
}  // namespace

STUB_EXPORT void QnProgBar(int32_t mode, const char16_t*, const char16_t*, int32_t max) {
  g_calls += "prog(" + std::to_string(mode) + "," + std::to_string(max) + ");";
}

namespace {
std::string g_failing;  // the table whose open fails
}  // namespace
STUB_EXPORT void StubFailOpen(const char* name) { g_failing = name ? name : ""; }

STUB_EXPORT int32_t QnDbOpen(const char16_t* name, void** table, const char16_t* path, int32_t flags) {
  g_calls += "open(" + Narrow(name) + ");";
  if (!g_failing.empty() && Narrow(name) == g_failing) return 1;
  auto open = reinterpret_cast<int32_t (*)(const char16_t*, void**, const char16_t*, int32_t)>(Real("QnDbOpen"));
  return open ? open(name, table, path, flags) : 70;
}

STUB_EXPORT void* QnMemIni(int32_t op, void* ini, const void* s1, const char16_t* s2, const char16_t* s3) {
  auto memIni = reinterpret_cast<void* (*)(int32_t, void*, const void*, const char16_t*, const char16_t*)>(Real("QnMemIni"));
  return memIni ? memIni(op, ini, s1, s2, s3) : nullptr;
}
#endif

#ifdef STUB_TOOLBENCH
// What the engine and the project tables further ask of the utilities library, passed on.
STUB_EXPORT int32_t QnGetInfo(int32_t kind, char16_t* buffer) {
  auto info = reinterpret_cast<int32_t (*)(int32_t, char16_t*)>(Real("QnGetInfo"));
  return info ? info(kind, buffer) : 0;
}
STUB_EXPORT void QnCadCounterInc(const char16_t* name) {
  if (auto inc = reinterpret_cast<void (*)(const char16_t*)>(Real("QnCadCounterInc"))) inc(name);
}
STUB_EXPORT int32_t QnDbConversion(uintptr_t owner, const char16_t* file, const char16_t* extension, int32_t silent,
                                   int32_t* major, int32_t* minor) {
  auto convert = reinterpret_cast<int32_t (*)(uintptr_t, const char16_t*, const char16_t*, int32_t, int32_t*, int32_t*)>(
      Real("QnDbConversion"));
  return convert ? convert(owner, file, extension, silent, major, minor) : 0;
}
#endif
