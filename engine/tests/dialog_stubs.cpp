// The scripted dialog stand-ins (see dialog_stubs.h).
#include "engine/tests/dialog_stubs.h"

#include <cstring>

#define STUB_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

TDialogScript g_script;

std::u16string Text(const char16_t* s, size_t capacity) {
  size_t n = 0;
  while (n < capacity && s[n]) ++n;
  return std::u16string(s, n);
}

void Put(char16_t* buffer, size_t capacity, const std::u16string& text) {
  const size_t n = std::min(text.size(), capacity - 1);
  std::memcpy(buffer, text.data(), n * sizeof(char16_t));
  buffer[n] = 0;
}

bool SameTag(const std::u16string& a, const std::u16string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    auto up = [](char16_t c) { return c >= u'a' && c <= u'z' ? char16_t(c - 32) : c; };
    if (up(a[i]) != up(b[i])) return false;
  }
  return true;
}

std::u16string Value(const TAttr& node) {
  if (node.IsExt && node.ValueExt) return Text(node.ValueExt, 1u << 20);
  return Text(node._Value_, QN_ATTR_TEXT_CHARS);
}

void Record(TAttr* head, TDialogScript::Pairs& seen, std::vector<std::u16string>* prompts) {
  seen.clear();
  if (prompts) prompts->clear();
  for (TAttr* node = head; node; node = node->Next) {
    seen.emplace_back(Text(node->Tag, QN_ATTR_TEXT_CHARS), Value(*node));
    if (prompts) prompts->push_back(Text(node->Prompt, QN_ATTR_TEXT_CHARS));
  }
}

// Edits in place; long values are not made here (the scripted values are short).
void Apply(TAttr* head, const TDialogScript::Pairs& edits) {
  for (const auto& [tag, value] : edits)
    for (TAttr* node = head; node; node = node->Next)
      if (SameTag(Text(node->Tag, QN_ATTR_TEXT_CHARS), tag)) {
        Put(node->Tag, QN_ATTR_TEXT_CHARS, tag);
        if (!node->IsExt) Put(node->_Value_, QN_ATTR_TEXT_CHARS, value);
      }
}

}  // namespace

STUB_EXPORT TDialogScript* DialogScript() { return &g_script; }

STUB_EXPORT int32_t QnEditAcadText(partkit_hwnd, TAttr* items, int32_t isNew) {
  ++g_script.textCalls;
  g_script.textIsNew = isNew;
  Record(items, g_script.textSeen, nullptr);
  if (g_script.textAnswer == 1) Apply(items, g_script.textEdits);
  return g_script.textAnswer;
}

STUB_EXPORT int32_t QnEditAcadColor(partkit_hwnd, int32_t* colorIndex) {
  ++g_script.colourCalls;
  g_script.colourSeen = *colorIndex;
  if (g_script.colourAnswer == 1) *colorIndex = g_script.colourReply;
  return g_script.colourAnswer;
}

STUB_EXPORT int32_t QnInsertAcadBlock(partkit_hwnd, TInsertBlock* block) {
  ++g_script.insertCalls;
  if (!block) return 2;
  if (g_script.insertAnswer == 1) std::memcpy(block, &g_script.insertReply, sizeof(TInsertBlock));
  return g_script.insertAnswer;
}

STUB_EXPORT int32_t QnDdatteEx(uintptr_t, const char16_t* blockName, TAttr* list, void* context) {
  ++g_script.attrCalls;
  g_script.attrBlockNameNull = blockName == nullptr;
  g_script.attrBlockName = blockName ? Text(blockName, 1024) : std::u16string();
  const auto* bytes = static_cast<const unsigned char*>(context);
  g_script.attrContext.assign(bytes, bytes + (context ? 584 : 0));
  g_script.attrLocations.clear();
  g_script.attrFunctions.clear();
  if (context) {
    TAttr* chains[2] = {};
    std::memcpy(chains, bytes + 520, sizeof chains);
    Record(chains[0], g_script.attrLocations, nullptr);
    Record(chains[1], g_script.attrFunctions, nullptr);
  }
  Record(list, g_script.attrSeen, &g_script.attrPrompts);
  if (g_script.attrAnswer) Apply(list, g_script.attrEdits);
  return g_script.attrAnswer;
}
