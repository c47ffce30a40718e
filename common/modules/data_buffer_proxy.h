// The client side of a wire data buffer: a module writes and reads a typed buffer that
// lives in Linkbase through Linkbase's export DbcWireDataBuffer, bound by name once per
// module. A handle passed to another module lets that module open its own proxy on the same
// buffer. One proxy at a time per module: the binding, the current handle and the exchange
// slots are the module's.
#pragma once

#include <QString>

#include <cstdint>

#include "common/qn_error.h"

namespace qn {

using TDbcWireDataBuffer = void (*)(int32_t operation, void** handle, int32_t kind, void** data, int32_t* size);

class TDataBufferProxy {
 public:
  // Binds the export on first use (the loader shows its own message when the library or the
  // export is missing, then EQnError "TDataBuffer creation failed" is raised and a later
  // Create tries again). With a handle the buffer is rewound; without, a new one is made and
  // this module owns it.
  explicit TDataBufferProxy(void* handle = nullptr);
  // Frees the buffer only when this module made it.
  ~TDataBufferProxy();
  TDataBufferProxy(const TDataBufferProxy&) = delete;
  TDataBufferProxy& operator=(const TDataBufferProxy&) = delete;

  void* GetHandle() const;
  void Reset();
  void Rewind();
  void Write(int32_t value);
  void Write(double value);
  void Write(const QString& value);
  void WritePtr(void* value);
  int32_t ReadInt();
  double ReadDbl();
  void* ReadPtr();
  QString ReadStr();

  // The module that serves the buffers binds its own export here instead of by name.
  static void BindExport(TDbcWireDataBuffer proc);
  static void UnbindExport();
};

}  // namespace qn
