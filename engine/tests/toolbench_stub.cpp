// A stand-in of the utilities library for the engine's binding tests: records the calls the
// engine makes; the usage counter only where the build asks for it.
#include "qn_export.h"

#include <cstdint>
#include <algorithm>
#include <cstring>
#include <string>

namespace {
std::string g_record;  // "info N" and "counter TEXT" lines, in order
}

QN_EXPORT int32_t QnGetInfo(int32_t kind, char16_t* buffer) {
  g_record += "info " + std::to_string(kind) + "\n";
  if (buffer) buffer[0] = 0;
#ifdef STUB_HAS_TRANSLATE
  // Kinds 1 and 2 answer; kind 3 fails.
  const char16_t* versions[] = {u"024", u"016"};
  if (buffer && (kind == 1 || kind == 2)) {
    std::memcpy(buffer, versions[kind - 1], 4 * sizeof(char16_t));
    return 1;
  }
#endif
  return 0;
}

#ifdef STUB_HAS_COUNTER
QN_EXPORT void QnCadCounterInc(const char16_t* name) {
  g_record += "counter ";
  for (; name && *name; ++name) g_record += char(*name < 128 ? *name : '?');
  g_record += "\n";
}
#endif

#ifdef STUB_HAS_TRANSLATE
// Records the text's length, the language and the detail flag; marks the text as translated.
QN_EXPORT void QnTranslate(char16_t* text, int32_t language, int32_t detail) {
  size_t length = 0;
  while (text && text[length]) ++length;
  g_record += "translate " + std::to_string(length) + " " + std::to_string(language) + " " + std::to_string(detail) + "\n";
  if (length) text[0] = u'T';
}
#endif

#ifdef STUB_HAS_PDF_PARAMS
// The saved 3D publishing parameters: background 0x102030, margin -5, the plan view first;
// the dialog is recorded and confirmed.
QN_EXPORT int32_t QnPdfPublishParams(uintptr_t owner, unsigned char* params, int32_t showDialog) {
  g_record += "pdfparams " + std::to_string(owner != 0) + " " + std::to_string(showDialog) + "\n";
  if (!params) return 1;
  const uint32_t colour = 0x102030;
  const double margin = -5;
  const int32_t camera = 4;
  std::memcpy(params, &colour, 4);
  std::memcpy(params + 4, &margin, 8);
  std::memcpy(params + 12, &camera, 4);
  return 1;
}
#endif

#ifdef STUB_HAS_PDF_PUBLISH
namespace {
int32_t g_publishAnswer = 1;
std::u16string g_publishPath;  // empty: the offered path stays
int32_t g_includeTitleBlock = 0;
}  // namespace

// The publish form's answer, the path the user "types" and the saved include-title-block flag.
QN_EXPORT void StubPdfPublishScript(int32_t answer, const char16_t* path, int32_t includeTitleBlock) {
  g_publishAnswer = answer;
  g_publishPath = path ? path : u"";
  g_includeTitleBlock = includeTitleBlock;
}

// Records the offered path; on OK writes the scripted one into the buffer (259 characters).
QN_EXPORT int32_t QnPdfPublish(uintptr_t owner, char16_t* fileName) {
  g_record += "pdfpublish " + std::to_string(owner != 0) + " ";
  for (const char16_t* c = fileName; c && *c; ++c) g_record += char(*c < 128 ? *c : '?');
  g_record += "\n";
  if (!g_publishAnswer || !fileName) return 0;
  if (!g_publishPath.empty()) {
    const size_t length = std::min<size_t>(g_publishPath.size(), 259);
    std::memcpy(fileName, g_publishPath.data(), length * sizeof(char16_t));
    fileName[length] = 0;
  }
  return g_publishAnswer;
}

// The saved parameters: the defaults with the scripted include-title-block flag.
QN_EXPORT int32_t QnPdfPublishParams(uintptr_t, unsigned char* params, int32_t) {
  if (params) std::memcpy(params + 28, &g_includeTitleBlock, 4);
  return 1;
}
#endif

QN_EXPORT const char* StubRecord() { return g_record.c_str(); }
