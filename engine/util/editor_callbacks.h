// The editor-callback table: routines of the engine that other libraries reach by number
// through the export QnEditorCallback. Registrations hold a reference to the table, which is
// made by the first and freed with its items by the last.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <utility>

namespace engine {

// fn(id, value, argument): answers through the value; the pointer-sized result.
using TEditorCallback = intptr_t (*)(int32_t id, void* value, int32_t argument);

struct TEditorCallbackItem {
  TEditorCallback callback = nullptr;
  uint8_t flags[2] = {0, 0};
};

// Registers its items for its lifetime (a reference to the table).
class TEditorCallbackRegistration {
 public:
  explicit TEditorCallbackRegistration(std::initializer_list<std::pair<int32_t, TEditorCallback>> items);
  ~TEditorCallbackRegistration();
  TEditorCallbackRegistration(const TEditorCallbackRegistration&) = delete;
  TEditorCallbackRegistration& operator=(const TEditorCallbackRegistration&) = delete;
};

// The item's callback with {id, value, argument}; 0 for an id without an item.
intptr_t CallEditorCallback(int32_t id, void* value, int32_t argument);
// Whether the table exists and holds the id.
bool HasEditorCallback(int32_t id);

// The engine's own routines registered at load.
intptr_t ReloadSuitePathsCallback(int32_t id, void* value, int32_t argument);  // 88
// `value` is the address of a TAttr chain's head pointer; the head's value is answered.
intptr_t UnitFactorCallback(int32_t id, void* value, int32_t argument);    // 48: "%f" of the unit factor
intptr_t DrawingScaleCallback(int32_t id, void* value, int32_t argument);  // 74: "%f" of the drawing scale
intptr_t UpeFileCallback(int32_t id, void* value, int32_t argument);       // 44, 47 (asking): the project file
intptr_t SetUpeFileCallback(int32_t id, void* value, int32_t argument);    // 94: stores the head's value
intptr_t DrawingFileCallback(int32_t id, void* value, int32_t argument);   // 96: the drawing's file name

}  // namespace engine
