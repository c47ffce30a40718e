// The flat exports of the room functions.
#include "common/startup/runtime_init.h"
#include "common/trees/text_list.h"
#include "components/rooms/panel_circuit_table.h"
#include "components/rooms/room_types.h"
#include "platform/win/text_buffer.h"

using namespace qn::partkit;

extern "C" {

QN_EXPORT int32_t QnGetRoomTypeDescription(int32_t code, qn_attr_char* dest) {
  if (!dest) return 0;
  try {
    qn::InitRuntime(0);  // the descriptions are the module's resource strings
    const QString description = RoomTypeDescription(code);
    win::CopyTextToBuffer(dest, PARTKIT_LOCATION_TEXT_CHARS, description);
    return description.isEmpty() ? 0 : 1;
  } catch (...) {
    dest[0] = 0;
    return 0;
  }
}

QN_EXPORT int32_t PanelCircuitTable(partkit_hwnd, void* manager, void* connector, TLocationCallBack callback,
                                    TAttr** result) {
  if (!result) return 0;
  if (!callback) {
    qn::TextListFree(*result);
    return 1;
  }
  try {
    qn::InitRuntime(0);
    TAttr* chain = nullptr;
    const bool built = BuildPanelCircuitTable(manager, connector, callback, chain);
    *result = chain;
    return built ? 1 : 0;
  } catch (...) {
    *result = nullptr;
    return 0;
  }
}

}  // extern "C"
