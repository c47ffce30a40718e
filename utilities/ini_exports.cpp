// In-memory ini objects for the other deliverables: over a text or a memo field
// (QnMemIni) and over an ini file (QnFileIni). A handle owns its object and the text its
// last read handed out, which stays valid until the next call on that handle. A handle this
// library did not give out, or has freed, is refused like a NULL one.
#include "common/collections/handle_registry.h"
#include "common/modules/debug_module.h"
#include "platform/win/ini_file.h"
#include "tables/project/db_ini.h"
#include "toolbench.h"

#include <QString>

#include <memory>

namespace {

template <class Ini, qn::THandleKind Kind>
struct TIniHandle {
  TIniHandle() { qn::IssueHandle(this, Kind); }
  ~TIniHandle() { qn::RetireHandle(this); }
  TIniHandle(const TIniHandle&) = delete;
  TIniHandle& operator=(const TIniHandle&) = delete;

  // The handle's object when `ini` is a live handle of this kind, else nil.
  static TIniHandle* Live(void* ini) {
    return qn::IsIssuedHandle(ini, Kind) ? static_cast<TIniHandle*>(ini) : nullptr;
  }

  std::unique_ptr<Ini> Object;
  QString LastValue;  // the text of the last op 3, handed out by pointer
};

using TMemIniHandle = TIniHandle<qn::TMemoIni, qn::THandleKind::MemoIni>;
using TFileIniHandle = TIniHandle<win::TMemIniFile, qn::THandleKind::FileIni>;

QString Text(const tb_char16* text) { return text ? QString::fromUtf16(text) : QString(); }
QString Text(const void* text) { return Text(static_cast<const tb_char16*>(text)); }

template <class Handle>
void* HandOut(Handle& handle, const QString& value) {
  handle.LastValue = value;
  // utf16() of a QString is zero-terminated and lives as long as the string.
  return const_cast<char16_t*>(reinterpret_cast<const char16_t*>(handle.LastValue.utf16()));
}

}  // namespace

QN_EXPORT void* QnMemIni(int32_t op, void* ini, const void* s1, const tb_char16* s2, const tb_char16* s3) {
  try {
    if (op == 0) {
      auto handle = std::make_unique<TMemIniHandle>();
      handle->Object = std::make_unique<qn::TMemoIni>(Text(s1).toUtf8());
      return handle.release();
    }
    if (op == 1) {
      auto handle = std::make_unique<TMemIniHandle>();
      handle->Object = s1 ? std::make_unique<qn::TMemoIni>(DBDATA(const_cast<void*>(s1)), Text(s2))
                          : std::make_unique<qn::TMemoIni>();
      return handle.release();
    }
    auto* handle = TMemIniHandle::Live(ini);
    if (!handle) return nullptr;
    switch (op) {
      case 2:
        delete handle;
        return nullptr;
      case 3:
        return HandOut(*handle, handle->Object->ReadString(Text(s1), Text(s2), QString()));
      case 4:
        handle->Object->EraseSection(Text(s1));
        return nullptr;
      case 5:
        handle->Object->WriteString(Text(s1), Text(s2), Text(s3), false);
        return nullptr;
      case 6:
        if (s1) handle->Object->SaveToMemo(DBDATA(const_cast<void*>(s1)), Text(s2));
        return nullptr;
      default:
        return nullptr;
    }
  } catch (...) {
    qn::ReportUnhandledError();
    return nullptr;
  }
}

QN_EXPORT void* QnFileIni(int32_t op, void* ini, const tb_char16* s1, const tb_char16* s2, const tb_char16* s3) {
  try {
    if (op == 1) {
      auto handle = std::make_unique<TFileIniHandle>();
      handle->Object = std::make_unique<win::TMemIniFile>(Text(s1));
      return handle.release();
    }
    auto* handle = TFileIniHandle::Live(ini);
    if (!handle) return nullptr;
    switch (op) {
      case 2: {
        std::unique_ptr<TFileIniHandle> owned(handle);
        if (owned->Object->Modified()) owned->Object->UpdateFile();
        return nullptr;
      }
      case 3:
        return HandOut(*handle, handle->Object->ReadString(Text(s1), Text(s2), Text(s3)));
      case 4:
        handle->Object->EraseSection(Text(s1));
        return nullptr;
      case 5:
        handle->Object->WriteString(Text(s1), Text(s2), Text(s3));
        return nullptr;
      default:
        return nullptr;
    }
  } catch (...) {
    qn::ReportUnhandledError();
    return nullptr;
  }
}
