// The flat exports of the room functions.
#include "common/forms/gui_host.h"
#include "common/modules/debug_module.h"
#include "common/startup/runtime_init.h"
#include "components/rooms/equipment_check_form.h"
#include "components/rooms/room_list_form.h"
#include "components/rooms/sheet_export.h"
#include "platform/win/window_parenting.h"

#include <QPointer>
#include "common/trees/text_list.h"
#include "components/rooms/panel_circuit_table.h"
#include "components/rooms/room_types.h"
#include "platform/win/text_buffer.h"

using namespace qn::partkit;

namespace {

QString TextArg(const qn_attr_char* text) { return text ? QString::fromUtf16(text) : QString(); }

// The one embedded room list of the module.
QPointer<TFormLocation>& EmbeddedRoomList() {
  static QPointer<TFormLocation> list;
  return list;
}

}  // namespace

extern "C" {

QN_EXPORT int32_t QnGetRoomTypeDescription(int32_t code, qn_attr_char* dest) {
  if (!dest) return 0;
  try {
    qn::InitRuntime(0);  // the descriptions are the module's resource strings
    const QString description = RoomTypeDescription(code);
    win::CopyTextToBuffer(dest, PARTKIT_LOCATION_TEXT_CHARS, description);
    return description.isEmpty() ? 0 : 1;
  } catch (...) {
    qn::ReportUnhandledError();
    dest[0] = 0;
    return 0;
  }
}

QN_EXPORT int32_t QnAutoComp(partkit_hwnd owner) {
  try {
    return RunQnAutoComp(owner);
  } catch (...) {
    qn::ReportUnhandledError();
    return 2;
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
    qn::ReportUnhandledError();
    *result = nullptr;
    return 0;
  }
}

QN_EXPORT void QnDotazioniCEI648(partkit_hwnd hostWindow, const qn_attr_char* fileName, const qn_attr_char* upeFileName,
                                 void* manager, void* connector, TLocationCallBack callback) {
  try {
    qn::InitRuntime(hostWindow);
    if (!qn::EnsureGuiHost(qn::TGuiNeed::Windows)) return;
    auto* form = qn::NewForm<TFormStandardCEI648>();
    form->Init(TextArg(fileName), TextArg(upeFileName), manager, connector, callback);
    form->show();
  } catch (...) {
    qn::ReportUnhandledError();
  }
}

QN_EXPORT void QnTabellaDotazioniCEI648(partkit_hwnd hostWindow, const qn_attr_char* fileName,
                                        const qn_attr_char* upeFileName, void* manager, void* connector,
                                        TLocationCallBack callback, const qn_attr_char* locId, qn_attr_char* result,
                                        int32_t level) {
  if (!result) return;
  result[0] = 0;
  try {
    qn::InitRuntime(hostWindow);
    TEquipmentCheck check;
    check.Init(TextArg(fileName), TextArg(upeFileName), manager, connector, callback);
    QString tableFile;
    // A name that does not fit is no name: the host would open another file.
    if (check.GetTableFile(TextArg(locId), level, tableFile) && tableFile.size() < PARTKIT_TABLE_FILE_CHARS)
      win::CopyTextToBuffer(result, PARTKIT_TABLE_FILE_CHARS, tableFile);
  } catch (...) {
    qn::ReportUnhandledError();
    result[0] = 0;
  }
}

QN_EXPORT void QnLocationEditor(partkit_hwnd hostWindow, void* manager, TLocationCallBack callback,
                                PQnLocationData* chainAddr) {
  try {
    qn::InitRuntime(hostWindow);
    if (!callback || !qn::EnsureGuiHost(qn::TGuiNeed::Windows)) return;
    auto* list = qn::NewForm<TFormLocation>();
    list->setAttribute(Qt::WA_DeleteOnClose);
    if (!list->Init(manager, callback, chainAddr)) {
      delete list;
      return;
    }
    list->show();
  } catch (...) {
    qn::ReportUnhandledError();
  }
}

QN_EXPORT partkit_hwnd PropLocation(partkit_hwnd parentWindow, partkit_prop_callback callback) {
  try {
    QPointer<TFormLocation>& embedded = EmbeddedRoomList();
    if (!parentWindow || embedded) {
      delete embedded.data();
      embedded = nullptr;
      return 0;
    }
    qn::InitRuntime(callback ? win::HWND(callback(kPropOwnerWindow, nullptr, 0)) : 0);
    if (!callback || !qn::EnsureGuiHost(qn::TGuiNeed::Windows)) return 0;
    auto* list = qn::NewForm<TFormLocation>(callback);
    embedded = list;
    win::SetBorderless(list->Handle(), true);
    win::SetParent(list->Handle(), win::HWND(parentWindow));
    list->show();
    void* manager = reinterpret_cast<void*>(callback(kPropRoomManager, nullptr, 0));
    list->SetRoomManager(manager, reinterpret_cast<TLocationCallBack>(callback(kPropRoomCallback, nullptr, 0)));
    return list->Handle();
  } catch (...) {
    qn::ReportUnhandledError();
    return 0;
  }
}

}  // extern "C"
