// The flat exports of Tablekit122.so: each converts its texts, forwards to the table
// object and turns every failure into an integer result.
#include "tablekit.h"

#include "common/collections/handle_registry.h"
#include "common/modules/debug_module.h"
#include "common/qn_error.h"
#include "platform/win/message_presenter.h"
#include "tables/kit/ansi_text.h"
#include "tables/kit/db_data.h"
#include "tables/kit/db_data_manager.h"
#include "tables/kit/db_relate.h"
#include "tables/kit/db_server.h"
#include "tables/kit/table_name.h"
#include "tables/local/db_data_local.h"
#include "tables/server/db_data_remote.h"
#include "tables/sql/db_data_fd.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

using namespace tables;

namespace {

// Library start-up registers the back ends in their fixed order (the first registration
// creates the manager); unloading frees the manager once.
struct TablekitStartup {
  TablekitStartup() {
    RegisterDbDataClass(local::DbDataClass());
    RegisterDbDataClass(remote::DbDataClass());
    RegisterDbDataClass(sql::DbDataClass());
  }
  ~TablekitStartup() { DbDataManagerFreeInstance(); }
};
const TablekitStartup startup;
// While the debug module is loaded, an error that stops at an export shows its stack.
const qn::TDebugLibraryLifetime debugLibrary;

DBDATA H(TDbData* table) { return reinterpret_cast<DBDATA>(table); }

// The object behind a handle the library issued and has not freed; nil for anything else
// (nil, made up, freed, or a handle of another kind).
TDbData* Live(DBDATA table) {
  return qn::IsIssuedHandle(table, qn::THandleKind::Table) ? reinterpret_cast<TDbData*>(table) : nullptr;
}
TDbField* Live(DBFIELD field) {
  return qn::IsIssuedHandle(field, qn::THandleKind::Field) ? reinterpret_cast<TDbField*>(field) : nullptr;
}
TDbRelate* Live(DBRELATE relation) {
  return qn::IsIssuedHandle(relation, qn::THandleKind::Relation) ? reinterpret_cast<TDbRelate*>(relation) : nullptr;
}

QString U(const char16_t* text) { return FromUtf16(text); }
QByteArray A(const char16_t* text) { return ToAnsi(FromUtf16(text)); }

// A caller's text cut to `maxChars` characters, never inside a surrogate pair.
QString Cut(const char16_t* text, qsizetype maxChars) {
  QString value = FromUtf16(text);
  value.truncate(WholeUnits(value, maxChars));
  return value;
}
// Field and tag names: longer ones are cut (no field or tag has such a name, so they stay
// unknown) before they reach the engine.
QByteArray NameA(const char16_t* text) { return ToAnsi(Cut(text, DB_MAX_NAME_IN)); }

// Copies `text` with its terminator; at most `maxChars` characters when that is 0 or more.
void CopyOut(const QString& text, char16_t* buffer, qsizetype maxChars = -1) {
  // A cut never leaves half of a surrogate pair behind.
  const qsizetype n = maxChars < 0 ? text.size() : WholeUnits(text, maxChars);
  std::memcpy(buffer, text.utf16(), size_t(n) * sizeof(char16_t));
  buffer[n] = 0;
}

// Exceptions of the table layer end here: shown as the table library's warning (with the
// debug module loaded, as its trace instead), and the export gives its failure result.
template <class R, class Fn>
R Guarded(R failure, Fn&& fn) {
  try {
    return fn();
  } catch (const qn::EQnError& e) {
    if (!qn::CheckException(e)) TDbData::Error(e.message());
  } catch (const std::exception& e) {
    if (!qn::CheckException(e)) TDbData::Error(QString::fromLocal8Bit(e.what()));
  }
  return failure;
}

template <class Fn>
void GuardedVoid(Fn&& fn) {
  Guarded(0, [&] {
    fn();
    return 0;
  });
}

// The boundary of every export that takes a handle: a handle that is not live gives the
// export's failure result before anything is read or written; a live one runs `fn` on its
// object, guarded.
template <class R, class Handle, class Fn>
R On(Handle handle, R failure, Fn&& fn) {
  auto* object = Live(handle);
  return object ? Guarded(failure, [&] { return fn(object); }) : failure;
}

template <class Handle, class Fn>
void OnVoid(Handle handle, Fn&& fn) {
  On(handle, 0, [&](auto* object) {
    fn(object);
    return 0;
  });
}

}  // namespace

// ---- Library, manager and tables ------------------------------------------------------

QN_EXPORT int32_t DbOpenFile(DBDATA* table, const tk_char16* dataFileName, const FIELD4INFO* fieldInfo,
                             const tk_char16* indexFileName, const TAG4INFO* tagInfo, int32_t flags) {
  // Without a variable to receive it, no table is opened.
  if (!table) return DB_NOT_OFFERED;
  return Guarded(int32_t(DB_NOT_OFFERED), [&]() -> int32_t {
    TDbDataManager* manager = DbDataManager();
    if (!manager) return DB_NOT_OFFERED;
    TDbInfo info;
    info.DataFileName = A(dataFileName);
    info.IndexFileName = A(indexFileName);
    info.name = DbInfoName(FromAnsi(info.DataFileName));
    info.FieldInfo = fieldInfo;
    info.TagInfo = tagInfo;
    TDbData* opened = nullptr;
    const int result = manager->DbOpen(info, opened, flags);
    if (result == DB_OK || result == DB_NOT_OPENED) *table = H(opened);
    return result;
  });
}

QN_EXPORT int32_t d4close(DBDATA* table) {
  if (!table) return 0;
  TDbData* object = Live(*table);
  if (!object) return 0;
  *table = nullptr;
  GuardedVoid([&] { delete object; });
  return 0;
}

QN_EXPORT DBDATA d4openClone(DBDATA table) {
  return On(table, DBDATA(nullptr), [&](TDbData* t) { return H(t->Clone()); });
}

QN_EXPORT int32_t DbOpenIndex(DBDATA table, const tk_char16* indexFileName, const TAG4INFO* tagInfo, int32_t flag) {
  return On(table, int32_t(DB_NOT_OPENED), [&](TDbData* t) -> int32_t {
    QString rest;
    SplitServerPart(U(indexFileName), rest);
    t->SetIndex(rest, tagInfo);
    return t->OpenIndex(flag);
  });
}

QN_EXPORT int32_t DbCheckConnection(const tk_char16* tableName, int32_t force) {
  return Guarded(int32_t(DB_OPEN_FAILED), [&]() -> int32_t {
    TDbDataManager* manager = DbDataManager();
    if (!manager) return DB_NOT_OFFERED;
    return manager->DbCheckConnection(A(tableName), force != 0);
  });
}

QN_EXPORT int32_t DbGetTableList(const tk_char16* tableName, tk_char16* buffer, int32_t length) {
  return Guarded(int32_t(0), [&]() -> int32_t {
    TDbDataManager* manager = DbDataManager();
    if (!manager) return 0;
    QStringList tables;
    if (!manager->DbGetTableList(A(tableName), tables)) return 0;
    QString joined;
    for (const QString& name : tables) joined += name + u'|';
    if (buffer) CopyOut(joined, buffer, length <= 0 ? -1 : length - 1);
    return -1;
  });
}

QN_EXPORT int32_t DbFormatFDServerConnectionDataStr(tk_char16* buffer, const tk_char16* server,
                                                    const tk_char16* database, const tk_char16* table) {
  if (!buffer) return 0;
  CopyOut(FormatFDTableName(U(server), U(database), U(table)), buffer);
  return 1;
}

QN_EXPORT int32_t DbType(DBDATA table) {
  return On(table, int32_t(-1), [&](TDbData* t) { return t->Class()->DbType(); });
}
QN_EXPORT void* DbHandle(DBDATA table) {
  return On(table, static_cast<void*>(nullptr), [&](TDbData* t) { return t->GetHandle(); });
}
QN_EXPORT int32_t DbErrorCode(DBDATA table) { return On(table, int32_t(-1), [&](TDbData* t) { return t->ErrorCode(); }); }

QN_EXPORT int32_t DbSqlOptions(DBDATA table, int32_t offset, int32_t limit, int32_t fetchSize, uint32_t flags) {
  OnVoid(table, [&](TDbData* t) { t->SqlOptions(offset, limit, fetchSize, flags); });
  return 0;
}

QN_EXPORT int32_t DbSetReindexEvent(TReindexEvent event) {
  TDbDataManager* manager = DbDataManager();
  if (!manager) return DB_NO_MANAGER;
  manager->OnReindex = event;
  return 0;
}

QN_EXPORT int32_t DbSetPackEvent(TPackEvent event) {
  TDbDataManager* manager = DbDataManager();
  if (!manager) return DB_NO_MANAGER;
  manager->OnPack = event;
  return 0;
}

QN_EXPORT void DbLargeFilesOn(void) { local::SetLargeFilesOn(); }

QN_EXPORT void DbDataManagerFree(void) {
  GuardedVoid([] { DbDataManagerFreeInstance(); });
}

QN_EXPORT void DbDataManagerShowStatus(void) {
  GuardedVoid([] {
    TDbDataManager* manager = DbDataManager();
    if (!manager) return;
    QString text;
    int number = 0;
    for (const auto& entry : manager->Tables())
      text += QStringLiteral("%1. %2 [%3]\n").arg(++number).arg(entry.second->Name(), entry.second->FileName());
    if (!text.isEmpty()) win::MessageBox(0, text, QStringLiteral("Database"), win::MB_ICONINFORMATION | win::MB_OK);
  });
}

QN_EXPORT int32_t DbDebug(void) {
  GuardedVoid([] {
    QString text;
    if (TDbDataManager* manager = DbDataManager()) {
      text += QStringLiteral("DbData classes:\n");
      int number = 0;
      for (const TDbDataClass* cls : manager->Classes())
        text += QStringLiteral("  %1 %2 DbType=%3\n").arg(++number).arg(QLatin1String(cls->ClassName())).arg(cls->DbType());
      text += QStringLiteral("Open tables:\n");
      for (const auto& entry : manager->Tables()) text += QStringLiteral("  %1\n").arg(entry.second->Name());
      text += u'\n';
    }
    win::MessageBox(0, text, QStringLiteral("QN"), win::MB_OK);
  });
  return 0;
}

QN_EXPORT void* QnAllocMem(uint32_t size) { return size == 0 ? nullptr : std::calloc(1, size); }

QN_EXPORT int32_t QnFreeMem(void* block) {
  std::free(block);
  return 0;
}

// ---- Navigation and seeking -----------------------------------------------------------

QN_EXPORT int32_t d4top(DBDATA table) { return On(table, int32_t(-1), [&](TDbData* t) { return t->Top(); }); }
QN_EXPORT int32_t d4bottom(DBDATA table) { return On(table, int32_t(-1), [&](TDbData* t) { return t->Bottom(); }); }
QN_EXPORT int32_t d4goEof(DBDATA table) { return On(table, int32_t(-1), [&](TDbData* t) { return t->GoEof(); }); }
QN_EXPORT int32_t d4skip(DBDATA table, int32_t count) {
  return On(table, int32_t(-1), [&](TDbData* t) { return t->Skip(count); });
}
QN_EXPORT int32_t d4go(DBDATA table, int32_t recNo) { return On(table, int32_t(-1), [&](TDbData* t) { return t->Go(recNo); }); }
QN_EXPORT int32_t d4recNo(DBDATA table) { return On(table, int32_t(0), [&](TDbData* t) { return t->RecNo(); }); }
QN_EXPORT int32_t d4recCount(DBDATA table) { return On(table, int32_t(0), [&](TDbData* t) { return t->RecCount(); }); }
QN_EXPORT int32_t d4eof(DBDATA table) { return On(table, int32_t(1), [&](TDbData* t) { return t->Eof(); }); }
QN_EXPORT int32_t d4bof(DBDATA table) { return On(table, int32_t(1), [&](TDbData* t) { return t->Before(); }); }
QN_EXPORT double d4position(DBDATA table) { return On(table, 0.0, [&](TDbData* t) { return t->GetPosition(); }); }
QN_EXPORT int32_t d4positionSet(DBDATA table, double position) {
  return On(table, int32_t(-1), [&](TDbData* t) { return t->SetPosition(position); });
}

QN_EXPORT int32_t d4tagSelect(DBDATA table, const tk_char16* tagName) {
  return On(table, int32_t(-1), [&](TDbData* t) { return t->TagSelect(NameA(tagName)); });
}

QN_EXPORT const char* d4tagSelected(DBDATA table) {
  return On(table, static_cast<const char*>(nullptr), [&](TDbData* t) { return t->TagSelected(); });
}

QN_EXPORT int32_t DbTagSync(DBDATA table) { return On(table, int32_t(-1), [&](TDbData* t) { return t->TagSync(); }); }

namespace {

// The 8-bit key of a seek and its length for an engine table (UTF-8 or ANSI).
QByteArray PrepareEngineKey(TDbData* table, const QString& key, int& n) {
  if (n < 0) n = 0;
  if (table->IsUTF8()) {
    if (n > 0) {
      QByteArray bytes = key.left(WholeUnits(key, n)).toUtf8();
      n = int(bytes.size());
      return bytes;
    }
    QByteArray fitted;
    if (table->FixKeyForUtf8(key, fitted)) return fitted;
    // As many bytes as the key has characters, ending on a whole character.
    QByteArray bytes = Utf8CutToWidth(key, int(key.size()));
    n = int(bytes.size());
    return bytes;
  }
  QByteArray bytes = ToAnsi(key);
  // The engine reads n bytes of the key: never more than the key holds.
  if (n > bytes.size()) n = int(bytes.size());
  return bytes;
}

}  // namespace

QN_EXPORT int32_t d4seekN(DBDATA table, const tk_char16* key, int32_t length) {
  return On(table, int32_t(-1), [&](TDbData* t) -> int32_t {
    // The whole key: the back end takes what its tag needs of it.
    const QString k = U(key);
    if (t->Class()->DbType() == 2) return t->SeekN(reinterpret_cast<const char16_t*>(k.utf16()), length);
    int n = length;
    const QByteArray bytes = PrepareEngineKey(t, k, n);
    return t->SeekN(bytes.constData(), n);
  });
}

QN_EXPORT int32_t d4seekNextN(DBDATA table, const tk_char16* key, int32_t length) {
  return On(table, int32_t(-1), [&](TDbData* t) -> int32_t {
    int n = length;
    const QByteArray bytes = PrepareEngineKey(t, U(key), n);
    return t->SeekNextN(bytes, n);
  });
}

QN_EXPORT int32_t d4seekNW(DBDATA table, const tk_char16* key, int32_t length) {
  return On(table, int32_t(-1), [&](TDbData* t) {
    const QString k = U(key);
    return t->SeekN(reinterpret_cast<const char16_t*>(k.utf16()), length);
  });
}

QN_EXPORT int32_t d4seek8N(DBDATA table, const char* key, int32_t length) {
  return On(table, int32_t(-1), [&](TDbData* t) { return t->SeekN(key ? key : "", length); });
}

QN_EXPORT int32_t d4seekNext8N(DBDATA table, const char* key, int32_t length) {
  return On(table, int32_t(-1), [&](TDbData* t) { return t->SeekNextN(QByteArray(key ? key : ""), length); });
}

QN_EXPORT int32_t d4seekDouble(DBDATA table, double value) {
  return On(table, int32_t(-1), [&](TDbData* t) { return t->SeekDouble(value); });
}

QN_EXPORT int32_t d4seekNextDouble(DBDATA table, double value) {
  return On(table, int32_t(-1), [&](TDbData* t) { return t->SeekNextDouble(value); });
}

QN_EXPORT int32_t DbFixKeyForUtf8(DBDATA table, const tk_char16* key, tk_char16* buffer) {
  if (!buffer) return DB_FIX_KEY_FAILED;
  return On(table, int32_t(DB_FIX_KEY_FAILED), [&](TDbData* t) -> int32_t {
    // Whole texts: the caller supplies room for the key (the fitted key is never longer).
    const QString text = U(key);
    CopyOut(text, buffer);
    if (!t->IsUTF8()) return DB_OK;
    QByteArray fitted;
    if (!t->FixKeyForUtf8(text, fitted)) return DB_FIX_KEY_FAILED;
    CopyOut(QString::fromUtf8(fitted), buffer);
    return DB_OK;
  });
}

// ---- Records --------------------------------------------------------------------------

QN_EXPORT int32_t d4appendStart(DBDATA table, int32_t flag) {
  return On(table, int32_t(-1), [&](TDbData* t) { return t->AppendStart(flag); });
}
QN_EXPORT int32_t d4append(DBDATA table) { return On(table, int32_t(-1), [&](TDbData* t) { return t->Append(); }); }
QN_EXPORT int32_t d4blank(DBDATA table) { return On(table, int32_t(-1), [&](TDbData* t) { return t->Blank(); }); }
QN_EXPORT int32_t d4write(DBDATA table, int32_t recNo) {
  return On(table, int32_t(-1), [&](TDbData* t) { return t->Write(recNo); });
}
QN_EXPORT char* d4record(DBDATA table) {
  return On(table, static_cast<char*>(nullptr), [&](TDbData* t) { return t->GetRecord(); });
}
QN_EXPORT int32_t d4recWidth(DBDATA table) { return On(table, int32_t(0), [&](TDbData* t) { return t->RecWidth(); }); }
QN_EXPORT int32_t d4delete(DBDATA table) { return On(table, int32_t(-1), [&](TDbData* t) { return t->Delete(false); }); }
QN_EXPORT int32_t d4recall(DBDATA table) { return On(table, int32_t(-1), [&](TDbData* t) { return t->Delete(true); }); }
QN_EXPORT int32_t d4deleted(DBDATA table) { return On(table, int32_t(0), [&](TDbData* t) { return t->Deleted(); }); }
QN_EXPORT int32_t d4pack(DBDATA table) { return On(table, int32_t(-1), [&](TDbData* t) { return t->Pack(); }); }
QN_EXPORT int32_t d4memoCompress(DBDATA table) {
  return On(table, int32_t(-1), [&](TDbData* t) { return t->MemoCompress(); });
}
QN_EXPORT int32_t d4flush(DBDATA table) { return On(table, int32_t(-1), [&](TDbData* t) { return t->Flush(); }); }
QN_EXPORT int32_t d4zap(DBDATA table, int32_t firstRec, int32_t lastRec) {
  return On(table, int32_t(-1), [&](TDbData* t) { return t->Zap(firstRec, lastRec); });
}
QN_EXPORT int32_t d4lock(DBDATA table, int32_t recNo) {
  return On(table, int32_t(-1), [&](TDbData* t) { return t->Lock(recNo); });
}
QN_EXPORT int32_t d4lockAll(DBDATA table) { return On(table, int32_t(-1), [&](TDbData* t) { return t->Lock(-1); }); }
QN_EXPORT int32_t d4unlock(DBDATA table) { return On(table, int32_t(-1), [&](TDbData* t) { return t->Unlock(); }); }

// ---- Fields by name -------------------------------------------------------------------

QN_EXPORT int32_t DbStr(DBDATA table, const tk_char16* fieldName, tk_char16* buffer) {
  // Without a buffer there is nowhere to put the text.
  if (!buffer) return -1;
  return On(table, int32_t(-1), [&](TDbData* t) -> int32_t {
    CopyOut(t->Str(NameA(fieldName)), buffer, DB_MAX_STR);
    return 0;
  });
}

QN_EXPORT int32_t DbWideStr(DBDATA table, const tk_char16* fieldName, tk_char16* buffer) {
  // Without a buffer there is nowhere to put the text.
  if (!buffer) return -1;
  return On(table, int32_t(-1), [&](TDbData* t) -> int32_t {
    CopyOut(t->Wide(NameA(fieldName)), buffer, DB_MAX_STR);
    return 0;
  });
}

QN_EXPORT double DbDouble(DBDATA table, const tk_char16* fieldName) {
  return On(table, 0.0, [&](TDbData* t) { return t->Double(NameA(fieldName)); });
}
QN_EXPORT int32_t DbInt(DBDATA table, const tk_char16* fieldName) {
  return On(table, int32_t(0), [&](TDbData* t) { return t->Int(NameA(fieldName)); });
}
QN_EXPORT int32_t DbAssign(DBDATA table, const tk_char16* fieldName, const tk_char16* value) {
  return On(table, int32_t(-1), [&](TDbData* t) { return t->AssignStr(NameA(fieldName), U(value)); });
}
QN_EXPORT int32_t DbAssignWide(DBDATA table, const tk_char16* fieldName, const tk_char16* value) {
  return On(table, int32_t(-1), [&](TDbData* t) { return t->AssignWide(NameA(fieldName), U(value)); });
}
QN_EXPORT int32_t DbAssignInt(DBDATA table, const tk_char16* fieldName, int32_t value) {
  return On(table, int32_t(-1), [&](TDbData* t) { return t->AssignInt(NameA(fieldName), value); });
}
QN_EXPORT int32_t DbAssignDouble(DBDATA table, const tk_char16* fieldName, double value) {
  return On(table, int32_t(-1), [&](TDbData* t) { return t->AssignDouble(NameA(fieldName), value); });
}

QN_EXPORT int32_t DbFieldInfo(DBDATA table, int32_t index, tk_char16* nameBuffer, int32_t* type, int32_t* width,
                              int32_t* decimals) {
  return On(table, int32_t(-1), [&](TDbData* t) -> int32_t {
    QByteArray name = index < 0 && nameBuffer ? NameA(nameBuffer) : QByteArray();
    int fieldType = 0, len = 0, dec = 0;
    const int result = t->FieldInfo(index, name, fieldType, len, dec);
    if (type) *type = fieldType;
    if (width) *width = len;
    if (decimals) *decimals = dec;
    // The whole name: the caller supplies the room.
    if (result == 0 && index >= 0 && nameBuffer) CopyOut(FromAnsi(name), nameBuffer);
    return result;
  });
}

QN_EXPORT int32_t d4numFields(DBDATA table) { return On(table, int32_t(0), [&](TDbData* t) { return t->NumFields(); }); }

QN_EXPORT DBFIELD d4field(DBDATA table, const tk_char16* fieldName) {
  return On(table, DBFIELD(nullptr), [&](TDbData* t) { return reinterpret_cast<DBFIELD>(t->FieldByText(fieldName)); });
}

QN_EXPORT DBFIELD d4fieldJ(DBDATA table, int32_t position) {
  return On(table, DBFIELD(nullptr), [&](TDbData* t) { return reinterpret_cast<DBFIELD>(t->FieldJ(position)); });
}

// ---- Field handles --------------------------------------------------------------------

namespace {
// The name of a field handle, kept until the next f4name call of this thread.
thread_local QByteArray fieldNameBuffer;
}  // namespace

// Field-handle exports answer a back end's exception as every other export does: the
// "Database" warning, then an empty text, a nil pointer, zero or -1.
QN_EXPORT const char* f4name(DBFIELD field) {
  return On(field, static_cast<const char*>(""), [&](TDbField* f) {
    fieldNameBuffer = f->name();
    return fieldNameBuffer.constData();
  });
}
QN_EXPORT int32_t f4type(DBFIELD field) { return On(field, int32_t(0), [&](TDbField* f) { return f->fieldtype(); }); }
QN_EXPORT int32_t f4len(DBFIELD field) { return On(field, int32_t(0), [&](TDbField* f) { return f->len(); }); }
QN_EXPORT int32_t f4decimals(DBFIELD field) { return On(field, int32_t(0), [&](TDbField* f) { return f->decimals(); }); }
QN_EXPORT int32_t f4true(DBFIELD field) { return On(field, int32_t(0), [&](TDbField* f) { return f->isTrue(); }); }
QN_EXPORT const char* f4str(DBFIELD field) {
  return On(field, static_cast<const char*>(""), [&](TDbField* f) { return f->str(); });
}
QN_EXPORT char* f4ptr(DBFIELD field) { return On(field, static_cast<char*>(nullptr), [&](TDbField* f) { return f->ptr(); }); }
QN_EXPORT double f4double(DBFIELD field) { return On(field, 0.0, [&](TDbField* f) { return f->asDouble(); }); }
QN_EXPORT int32_t f4int(DBFIELD field) { return On(field, int32_t(0), [&](TDbField* f) { return int32_t(f->asLong()); }); }
QN_EXPORT uint32_t f4memoLen(DBFIELD field) { return On(field, uint32_t(0), [&](TDbField* f) { return f->memoLen(); }); }
QN_EXPORT const char* f4memoStr(DBFIELD field) {
  return On(field, static_cast<const char*>(""), [&](TDbField* f) { return f->memoStr(); });
}
QN_EXPORT int32_t f4assignN(DBFIELD field, const char* data, uint32_t length) {
  return On(field, int32_t(-1), [&](TDbField* f) { return f->assignN(data, length); });
}
QN_EXPORT int32_t f4assignLong(DBFIELD field, int32_t value) {
  return On(field, int32_t(-1), [&](TDbField* f) { return f->assignLong(value); });
}
QN_EXPORT int32_t f4assignInt(DBFIELD field, int32_t value) {
  return On(field, int32_t(-1), [&](TDbField* f) { return f->assignLong(value); });
}
QN_EXPORT int32_t f4assignDouble(DBFIELD field, double value) {
  return On(field, int32_t(-1), [&](TDbField* f) { return f->assignDouble(value); });
}
QN_EXPORT int32_t f4assignUnicode(DBFIELD field, const tk_char16* data) {
  return On(field, int32_t(-1), [&](TDbField* f) { return f->assignUnicode(data); });
}
QN_EXPORT int32_t f4memoAssignN(DBFIELD field, const char* data, uint32_t length) {
  return On(field, int32_t(-1), [&](TDbField* f) { return f->memoAssignN(data, length); });
}

// ---- Tags and expressions -------------------------------------------------------------

namespace {
// An 8-bit tag name from a caller's buffer, read up to its terminator or the longest name.
QByteArray NameIn(const char* name) {
  return name ? QByteArray(name, qsizetype(qstrnlen(name, DB_MAX_NAME_IN))) : QByteArray();
}
}  // namespace

// The name buffer is read only when it names the tag (by position it is an output only).
QN_EXPORT int32_t DbTagInfo(DBDATA table, int32_t index, char* name, char* expression, char* filter) {
  return On(table, int32_t(-1), [&](TDbData* t) {
    return t->TagInfo(index, index < 1 ? NameIn(name) : QByteArray(), name, expression, filter, nullptr,
                             nullptr);
  });
}

QN_EXPORT int32_t DbTagInfoEx(DBDATA table, int32_t index, char* name, char* expression, char* filter,
                              int32_t* unique, int32_t* descending) {
  return On(table, int32_t(-1), [&](TDbData* t) {
    return t->TagInfoEx(index, index < 1 ? NameIn(name) : QByteArray(), name, expression, filter, unique,
                               descending);
  });
}

QN_EXPORT int32_t DbTagAdd(DBDATA table, const TAG4INFO* tagInfo) {
  return On(table, int32_t(DB_TAG_ADD_FAILED), [&](TDbData* t) { return t->TagAdd(tagInfo); });
}

QN_EXPORT int32_t DbTagExpr(DBDATA table, tk_char16* buffer) {
  return On(table, int32_t(-1), [&](TDbData* t) -> int32_t {
    QString expr;
    const int result = t->TagExpr(expr);
    // The whole expression: the caller supplies the room.
    if (result == 0 && buffer) CopyOut(expr, buffer);
    return result;
  });
}

QN_EXPORT int32_t DbParseTagExpr(DBDATA table, tk_char16* buffer) {
  return On(table, int32_t(-1), [&](TDbData* t) -> int32_t {
    QString value;
    const int result = t->ParseTagExpr(value);
    if (result == 0 && buffer) CopyOut(value, buffer, DB_MAX_PARSE_TAG_EXPR);
    return result;
  });
}

QN_EXPORT int32_t DbExprTrue(DBDATA table, const tk_char16* expression) {
  return On(table, int32_t(-1), [&](TDbData* t) { return t->ExprTrue(A(expression)); });
}

// ---- Operations of the SQL back end ---------------------------------------------------

QN_EXPORT int32_t DbStartTransaction(DBDATA table) {
  return On(table, int32_t(-1), [&](TDbData* t) { return t->StartTransaction(); });
}
QN_EXPORT int32_t DbCommitTransaction(DBDATA table, int32_t rollback) {
  return On(table, int32_t(-1), [&](TDbData* t) { return t->CommitTransaction(rollback != 0); });
}
QN_EXPORT int32_t DbEnableCachedUpdates(DBDATA table, const tk_char16* tagName, const tk_char16* indexFields) {
  return On(table, int32_t(-1), [&](TDbData* t) { return t->EnableCachedUpdates(NameA(tagName), A(indexFields)); });
}
QN_EXPORT int32_t DbDisableCachedUpdates(DBDATA table) {
  return On(table, int32_t(-1), [&](TDbData* t) { return t->DisableCachedUpdates(); });
}
QN_EXPORT int32_t DbCachedUpdatesEnabled(DBDATA table) {
  return On(table, int32_t(0), [&](TDbData* t) -> int32_t { return t->CachedUpdatesEnabled() ? -1 : 0; });
}
QN_EXPORT int32_t DbApplyUpdates(DBDATA table, int32_t rollback) {
  return On(table, int32_t(-1), [&](TDbData* t) { return t->ApplyUpdates(rollback != 0); });
}
QN_EXPORT int32_t DbLocate(DBDATA table, const tk_char16* values, const tk_char16* indexFields, int32_t locateNext,
                           int32_t skipDeleted, int32_t caseSensitive) {
  return On(table, int32_t(-1), [&](TDbData* t) {
    return t->Locate(A(values), A(indexFields), locateNext != 0, skipDeleted != 0, caseSensitive != 0);
  });
}
QN_EXPORT int32_t DbBatchCopy(DBDATA target, DBDATA source) {
  TDbData* from = Live(source);
  if (!from) return -1;
  return On(target, int32_t(-1), [&](TDbData* t) { return t->BatchCopy(from); });
}
QN_EXPORT int32_t DbSqlSelect(DBDATA table, const tk_char16* selectFields, const tk_char16* orderFields,
                              const tk_char16* groupByFields, const tk_char16* whereCondition,
                              const tk_char16* joinTable, const tk_char16* joinCondition, int32_t flags) {
  return On(table, int32_t(-1), [&](TDbData* t) {
    return t->Select(U(selectFields), U(orderFields), U(groupByFields), U(whereCondition), U(joinTable),
                            U(joinCondition), flags);
  });
}

// ---- File names -----------------------------------------------------------------------

namespace {
QString ServerNameOf(TDbData* table) { return table->Server() ? table->Server()->Name() : QString(); }
}  // namespace

// A handle that is not live has no name: an empty text, which callers can use as a text.
QN_EXPORT const char* d4fileName(DBDATA table) {
  return On(table, "", [&](TDbData* t) {
    t->FileNameBufferA = ToAnsi(ServerNameOf(t)) + t->FileNameA();
    return t->FileNameBufferA.constData();
  });
}

QN_EXPORT const char* i4fileName(DBDATA table) {
  return On(table, "", [&](TDbData* t) {
    t->FileNameBufferA = ToAnsi(ServerNameOf(t)) + t->IndexFileNameA();
    return t->FileNameBufferA.constData();
  });
}

QN_EXPORT const tk_char16* d4fileNameW(DBDATA table) {
  return On(table, u"", [&](TDbData* t) {
    t->FileNameBufferW = FromAnsi(ToAnsi(ServerNameOf(t))) + t->FileName();
    return reinterpret_cast<const tk_char16*>(t->FileNameBufferW.utf16());
  });
}

QN_EXPORT const tk_char16* i4fileNameW(DBDATA table) {
  return On(table, u"", [&](TDbData* t) {
    t->FileNameBufferW = FromAnsi(ToAnsi(ServerNameOf(t))) + t->IndexFileName();
    return reinterpret_cast<const tk_char16*>(t->FileNameBufferW.utf16());
  });
}

// ---- Change log -----------------------------------------------------------------------

QN_EXPORT void d4logChanges(DBDATA table, IDbUndoManager* receiver, int32_t alwaysOpen) {
  OnVoid(table, [&](TDbData* t) { t->LogChanges(receiver, alwaysOpen != 0); });
}

// ---- Relations ------------------------------------------------------------------------

QN_EXPORT DBRELATE relate4init(DBDATA table) {
  return On(table, DBRELATE(nullptr), [&](TDbData* t) { return reinterpret_cast<DBRELATE>(t->InitRelate()); });
}

QN_EXPORT int32_t relate4free(DBRELATE relation) {
  OnVoid(relation, [](TDbRelate* r) { delete r; });
  return 0;
}

QN_EXPORT int32_t relate4querySet(DBRELATE relation, const tk_char16* query) {
  return On(relation, int32_t(-1), [&](TDbRelate* r) { return r->QuerySet(U(query)); });
}
QN_EXPORT int32_t relate4sortSet(DBRELATE relation, const tk_char16* sort) {
  return On(relation, int32_t(-1), [&](TDbRelate* r) { return r->SortSet(U(sort)); });
}
QN_EXPORT int32_t relate4top(DBRELATE relation) { return On(relation, int32_t(-1), [&](TDbRelate* r) { return r->Top(); }); }
QN_EXPORT int32_t relate4bottom(DBRELATE relation) {
  return On(relation, int32_t(-1), [&](TDbRelate* r) { return r->Bottom(); });
}
QN_EXPORT int32_t relate4eof(DBRELATE relation) { return On(relation, int32_t(-1), [&](TDbRelate* r) { return r->Eof(); }); }
QN_EXPORT int32_t relate4doAll(DBRELATE relation) {
  return On(relation, int32_t(-1), [&](TDbRelate* r) { return r->DoAll(); });
}
QN_EXPORT int32_t relate4skip(DBRELATE relation, int32_t count) {
  return On(relation, int32_t(-1), [&](TDbRelate* r) { return r->Skip(count); });
}
QN_EXPORT int32_t relate4retain(DBRELATE relation, int32_t flag) {
  return On(relation, int32_t(-1), [&](TDbRelate* r) { return r->Retain(flag); });
}
QN_EXPORT void* relate4createSlave(DBRELATE relation, DBDATA slave, const char* field, const char* tagName,
                                   int32_t relateType) {
  TDbData* slaveTable = Live(slave);
  if (!slaveTable) return nullptr;
  return On(relation, static_cast<void*>(nullptr), [&](TDbRelate* r) {
    return r->createSlave(slaveTable, QByteArray(field ? field : ""), QByteArray(tagName ? tagName : ""),
                          relateType);
  });
}
