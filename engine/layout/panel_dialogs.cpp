// The panel library's dialogs of the layout run.
#include "engine/layout/panel_dialogs.h"

#include "engine/objects/block_insertion.h"
#include "engine/util/engine_messages.h"

#include <cstring>
#include <type_traits>

namespace engine {
namespace {

const QString kPanelLibrary = QStringLiteral("Panelform122.dll");

}  // namespace

void ShowLayoutPanelList(const TLayoutRequest& request) {
  using TQnPanelList = int32_t (*)(uintptr_t owner, const char16_t* text);
  const auto list = GetLibraryProc<TQnPanelList>(kPanelLibrary, QStringLiteral("QnPanelList"));
  if (!list) return;
  // The module may leave the field without terminator: hand on a bounded copy.
  char16_t text[std::extent_v<decltype(TLayoutRequest::Code2)> + 1] = {};
  std::memcpy(text, request.Code2, sizeof request.Code2);
  if (list(uintptr_t(MessageOwnerWindow()), text)) DragSymbolsFromIni();
}

void ShowLayoutFrames() {
  using TDbTelaiShowModal = int32_t (*)(uintptr_t owner);
  const auto frames = GetLibraryProc<TDbTelaiShowModal>(kPanelLibrary, QStringLiteral("DbTelaiShowModal"));
  if (frames && frames(uintptr_t(MessageOwnerWindow()))) DragSymbolsFromIni();
}

}  // namespace engine
