// The editor-callback table and the engine's own callbacks.
#include "engine/util/editor_callbacks.h"

#include "common/trees/text_list.h"
#include "engine/env/drawing_save.h"
#include "engine/env/suite_paths.h"
#include "engine/util/named_dictionaries.h"
#include "engine/vars/drawing_variables.h"
#include "engine/vars/project_binding.h"

#include <map>

namespace engine {
namespace {

struct TTable {
  std::map<int32_t, TEditorCallbackItem> items;
  int references = 0;
};

TTable* g_table = nullptr;

}  // namespace

TEditorCallbackRegistration::TEditorCallbackRegistration(std::initializer_list<std::pair<int32_t, TEditorCallback>> items) {
  if (!g_table) g_table = new TTable;
  ++g_table->references;
  // An id registered before keeps its first function.
  for (const auto& [id, callback] : items) g_table->items.try_emplace(id, TEditorCallbackItem{callback, {0, 0}});
}

TEditorCallbackRegistration::~TEditorCallbackRegistration() {
  if (g_table && --g_table->references == 0) {
    delete g_table;
    g_table = nullptr;
  }
}

intptr_t CallEditorCallback(int32_t id, void* value, int32_t argument) {
  if (!g_table) return 0;
  auto it = g_table->items.find(id);
  if (it == g_table->items.end() || !it->second.callback) return 0;
  return it->second.callback(id, value, argument);
}

bool HasEditorCallback(int32_t id) { return g_table && g_table->items.count(id); }

intptr_t ReloadSuitePathsCallback(int32_t, void*, int32_t argument) {
  if (argument == 2) LoadSuitePaths();
  return 0;
}

namespace {

// The head node of the chain whose head pointer `value` points to, or null.
TAttr* HeadNode(void* value) { return value ? *static_cast<TAttr**>(value) : nullptr; }

}  // namespace

intptr_t UnitFactorCallback(int32_t, void* value, int32_t) {
  if (TAttr* head = HeadNode(value)) qn::AttrSetValue(*head, FormatFixed(GetUnitFactor()));
  return 0;
}

intptr_t DrawingScaleCallback(int32_t, void* value, int32_t) {
  if (TAttr* head = HeadNode(value)) qn::AttrSetValue(*head, FormatFixed(GetDrawingScale()));
  return 0;
}

intptr_t UpeFileCallback(int32_t id, void* value, int32_t) {
  TAttr* head = HeadNode(value);
  if (!head) return 0;
  qn::AttrSetValue(*head, QString());
  if (QString file; SelectUpeFile(file, id == 47)) qn::AttrSetValue(*head, file);
  return 0;
}

intptr_t SetUpeFileCallback(int32_t, void* value, int32_t) {
  if (TAttr* head = HeadNode(value)) SetUpeFileName(qn::AttrValue(*head));
  return 0;
}

intptr_t DrawingFileCallback(int32_t, void* value, int32_t) {
  if (TAttr* head = HeadNode(value)) qn::AttrSetValue(*head, CurrentDrawingFileName());
  return 0;
}

}  // namespace engine
