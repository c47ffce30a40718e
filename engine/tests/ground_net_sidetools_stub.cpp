// A stand-in of the supply/load library's earth-network side: QnReteTerra records the notice
// it gets and, inside that call, walks callback 93 to its end as the library does;
// QnTabellaReteTerra writes the rows file the test scripted. Both record what they saw.
#include "qn_attr.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#define STUB_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

std::string g_calls;  // one line per call or walked entry

std::string Narrow(const char16_t* text) {
  std::string out;
  for (; text && *text; ++text) out += *text < 128 ? char(*text) : '?';
  return out;
}

const char* const kNames[] = {"IdeRif", "ID", "CloneID", "Type", "RagUte", "BlkName", "RefMark", "Code", "LinkLen", "X0",
                              "Y0",     "Z0", "H0",      "X1",   "Y1",     "Z1",      "H1",      "R0",   "Circle"};

// A list of the named nodes, values blank; the caller frees it.
TAttr* NamedList() {
  TAttr* head = nullptr;
  for (int i = int(sizeof kNames / sizeof *kNames) - 1; i >= 0; --i) {
    auto* node = static_cast<TAttr*>(std::calloc(1, sizeof(TAttr)));
    for (int c = 0; kNames[i][c]; ++c) node->Tag[c] = char16_t(kNames[i][c]);
    node->Next = head;
    head = node;
  }
  return head;
}

std::string Values(const TAttr* head) {
  std::string out;
  for (const TAttr* node = head; node; node = node->Next) {
    if (node != head) out += "|";
    out += Narrow(node->IsExt ? node->ValueExt : node->_Value_);
  }
  return out;
}

void FreeList(TAttr* head) {
  while (head) {
    TAttr* next = head->Next;
    std::free(head);
    head = next;
  }
}

// UTF-8 text as UTF-16LE with its byte-order mark.
void WriteUtf16(const char* path, const std::string& utf8) {
  std::ofstream out(path, std::ios::binary);
  out.write("\xFF\xFE", 2);
  for (size_t i = 0; i < utf8.size();) {
    unsigned c = uint8_t(utf8[i]);
    unsigned code = c;
    if (c >= 0xE0 && i + 2 < utf8.size()) {
      code = (c & 0x0F) << 12 | (uint8_t(utf8[i + 1]) & 0x3F) << 6 | (uint8_t(utf8[i + 2]) & 0x3F);
      i += 3;
    } else if (c >= 0xC0 && i + 1 < utf8.size()) {
      code = (c & 0x1F) << 6 | (uint8_t(utf8[i + 1]) & 0x3F);
      i += 2;
    } else {
      ++i;
    }
    const char bytes[2] = {char(code & 0xFF), char(code >> 8)};
    out.write(bytes, 2);
  }
}

}  // namespace

STUB_EXPORT const char* StubCalls() { return g_calls.c_str(); }
STUB_EXPORT void StubReset() { g_calls.clear(); }

using TCallback = intptr_t (*)(int32_t, void*, int32_t);

STUB_EXPORT void QnReteTerra(const uint8_t* notice, TCallback callback) {
  int32_t first = 0;
  uintptr_t window = 0;
  std::memcpy(&first, notice, 4);
  std::memcpy(&window, notice + 2644, sizeof window);
  char16_t text = 0;
  std::memcpy(&text, notice + 568, 2);
  size_t nonZero = 0;
  for (size_t i = 4; i < 4760; ++i)
    if (notice[i] && (i < 2644 || i >= 2644 + sizeof window)) ++nonZero;
  g_calls += "notice " + std::to_string(first) + " text " + std::to_string(int(text)) + " window " +
             std::to_string(window != 0) + " other " + std::to_string(nonZero) + "\n";
  if (!callback) return;
  TAttr* list = NamedList();
  for (int32_t index = 0; index < 10000 && callback(93, &list, index) == 1; ++index) g_calls += "entry " + Values(list) + "\n";
  g_calls += "end\n";
  FreeList(list);
}

// With $QN_GN_ROWS_FILE the rows of $QN_GN_ROWS_TEXT (UTF-8, "\n" between rows) go there;
// $QN_GN_ROWS_ANSWER 0 answers that nothing was written.
STUB_EXPORT int32_t QnTabellaReteTerra(uintptr_t window, const char16_t* upeFile, const TAttr* columns, char16_t* fileName) {
  std::string captions;
  for (const TAttr* node = columns; node; node = node->Next)
    captions += Narrow(node->Tag) + "=" + Narrow(node->IsExt ? node->ValueExt : node->_Value_) + " ";
  g_calls += "rows " + Narrow(upeFile) + " " + captions + "\n";
  const char* answer = std::getenv("QN_GN_ROWS_ANSWER");
  if (answer && std::strcmp(answer, "0") == 0) return 0;
  const char* path = std::getenv("QN_GN_ROWS_FILE");
  if (!path) return 0;
  const char* rows = std::getenv("QN_GN_ROWS_TEXT");
  WriteUtf16(path, rows ? rows : "");
  for (size_t i = 0; path[i] && i < 259; ++i) fileName[i] = char16_t(uint8_t(path[i]));
  return 1;
}
