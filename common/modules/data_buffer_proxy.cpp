// The client side of a wire data buffer.
#include "common/modules/data_buffer_proxy.h"

#include "common/modules/module_loader.h"

namespace qn {

namespace {

// The module's proxy state.
TDbcWireDataBuffer g_proc = nullptr;  // the bound export
void* g_handle = nullptr;             // the current buffer
bool g_created = false;               // made by this module
void* g_data = nullptr;               // exchange slots of every call
int32_t g_size = 0;

enum { opCreate = 0, opFree = 1, opLoad = 3, opRead = 4, opWrite = 5, opReset = 7, opRewind = 8, opFreeText = 9 };
enum { kInt = 0, kDouble = 1, kText = 2, kTextAlloc = 3, kPointer = 4 };

void Call(int32_t operation, int32_t kind = 0) { g_proc(operation, &g_handle, kind, &g_data, &g_size); }

}  // namespace

void TDataBufferProxy::BindExport(TDbcWireDataBuffer proc) { g_proc = proc; }
void TDataBufferProxy::UnbindExport() { g_proc = nullptr; }

TDataBufferProxy::TDataBufferProxy(void* handle) {
  if (!g_proc) g_proc = GetLibProc<TDbcWireDataBuffer>(QStringLiteral("Linkbase122.dll"), "DbcWireDataBuffer");
  if (!g_proc) throw EQnError(QStringLiteral("TDataBuffer creation failed"));
  g_handle = handle;
  g_created = handle == nullptr;
  Call(handle ? opRewind : opCreate);
}

TDataBufferProxy::~TDataBufferProxy() {
  if (g_created && g_proc) Call(opFree);
  g_handle = nullptr;
  g_created = false;
}

void* TDataBufferProxy::GetHandle() const { return g_handle; }
void TDataBufferProxy::Reset() { Call(opReset); }
void TDataBufferProxy::Rewind() { Call(opRewind); }

void TDataBufferProxy::Write(int32_t value) {
  g_data = &value;
  Call(opWrite, kInt);
}

void TDataBufferProxy::Write(double value) {
  g_data = &value;
  Call(opWrite, kDouble);
}

void TDataBufferProxy::Write(const QString& value) {
  QString text = value;  // detached and zero-terminated for the call
  g_data = const_cast<char16_t*>(reinterpret_cast<const char16_t*>(text.utf16()));
  g_size = int32_t(text.size());
  Call(opWrite, kText);
}

void TDataBufferProxy::WritePtr(void* value) {
  g_data = &value;
  Call(opWrite, kPointer);
}

int32_t TDataBufferProxy::ReadInt() {
  int32_t value = 0;
  g_data = &value;
  Call(opRead, kInt);
  return value;
}

double TDataBufferProxy::ReadDbl() {
  double value = 0;
  g_data = &value;
  Call(opRead, kDouble);
  return value;
}

void* TDataBufferProxy::ReadPtr() {
  void* value = nullptr;
  g_data = &value;
  Call(opRead, kPointer);
  return value;
}

QString TDataBufferProxy::ReadStr() {
  g_data = nullptr;
  Call(opRead, kTextAlloc);
  if (!g_data) return {};
  const QString text = QString::fromUtf16(static_cast<const char16_t*>(g_data));
  Call(opFreeText);
  return text;
}

}  // namespace qn
