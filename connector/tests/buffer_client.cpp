// A second library of the process that speaks to Linkbase's wire data buffers only through
// its own TDataBufferProxy, bound by name the way every other deliverable binds it.
#include <QString>
#include <QStringList>

#include <cstring>

#include "common/paths/path_table.h"
#include "common/modules/data_buffer_proxy.h"
#include "platform/win/message_presenter.h"
#include "qn_export.h"

using namespace qn;

namespace {

void CopyOut(char16_t* out, int32_t length, const QString& text) {
  if (!out || length < 1) return;
  const qsizetype n = std::min<qsizetype>(text.size(), length - 1);
  std::memcpy(out, text.utf16(), size_t(n) * 2);
  out[n] = 0;
}

}  // namespace

// Opens a proxy on the caller's buffer, reads its four items, appends a reply and leaves the
// buffer to its owner. The items read, joined by "|".
QN_EXPORT int32_t ClientReadAndReply(void* handle, char16_t* out, int32_t length) {
  try {
    TDataBufferProxy proxy(handle);
    const int32_t i = proxy.ReadInt();
    const double d = proxy.ReadDbl();
    const QString s = proxy.ReadStr();
    void* p = proxy.ReadPtr();
    proxy.Write(QStringLiteral("risposta"));
    CopyOut(out, length, QStringLiteral("%1|%2|%3|%4").arg(i).arg(d).arg(s).arg(p != nullptr ? 1 : 0));
    return 1;
  } catch (const EQnError& e) {
    CopyOut(out, length, e.message());
    return 0;
  }
}

// Makes a buffer of its own, hands its handle to the caller's reader and frees it after.
QN_EXPORT void* ClientMakeAndShow(void (*reader)(void* handle)) {
  try {
    TDataBufferProxy proxy;
    proxy.Write(int32_t(7));
    proxy.Write(QStringLiteral("dal cliente"));
    reader(proxy.GetHandle());
    return proxy.GetHandle();
  } catch (...) {
    return nullptr;
  }
}

// Points this module's loader at a folder without Linkbase and tries a proxy: the messages
// shown and the error, joined by "|".
QN_EXPORT int32_t ClientWithoutLinkbase(const char16_t* folder, char16_t* out, int32_t length) {
  const TPathTable saved = Paths();
  TPathTable paths = saved;
  paths.ModulesDir = QString::fromUtf16(folder);
  SetPaths(paths);
  win::ScriptedMessagePresenter presenter;
  QStringList seen;
  try {
    TDataBufferProxy proxy;
    seen << QStringLiteral("no error");
  } catch (const EQnError& e) {
    for (const auto& request : presenter.shown()) seen << request.text;
    seen << e.message();
  }
  SetPaths(saved);
  CopyOut(out, length, seen.join(u'|'));
  return 1;
}
