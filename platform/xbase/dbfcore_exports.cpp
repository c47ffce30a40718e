// The engine's C functions for contexts, tables and fields (declared in include/dbfcore.h).
// Nothing crosses them as an exception: a failure is a code, or null.
#include <cstdlib>
#include <new>
#include <string>

#include "dbfcore.h"
#include "platform/xbase/dbf_table.h"
#include "platform/xbase/xbase_context.h"
#include "platform/xbase/xbase_file.h"

using xbase::Context;
using xbase::Field;
using xbase::Table;

namespace {

Context* ctx(CODE4* c) { return reinterpret_cast<Context*>(c); }
Table* tbl(DATA4* d) { return reinterpret_cast<Table*>(d); }
Field* fld(FIELD4* f) { return reinterpret_cast<Field*>(f); }
DATA4* handle(Table* t) { return reinterpret_cast<DATA4*>(t); }
FIELD4* handle(Field* f) { return reinterpret_cast<FIELD4*>(f); }

// Runs `body`, turning an exception into `fallback` (memory exhaustion is the one the
// engine can meet).
template <typename R, typename F>
R guarded(R fallback, F body) {
  try {
    return body();
  } catch (const std::bad_alloc&) {
    return fallback;
  } catch (...) {
    return fallback;
  }
}

template <typename F>
void guardedVoid(F body) {
  try {
    body();
  } catch (...) {
  }
}

// A code4* setter: stores the value, returns the previous one.
int swap(CODE4* c, int Context::*member, int value) {
  if (!c) return e4parm;
  const int old = ctx(c)->*member;
  ctx(c)->*member = value;
  return old;
}

}  // namespace

// ---------------------------------------------------------------------------- context

QN_EXPORT CODE4* code4initP(void) {
  return guarded<CODE4*>(nullptr, [] { return reinterpret_cast<CODE4*>(new Context()); });
}

QN_EXPORT int code4initUndo(CODE4* c) {
  if (!c) return e4parm;
  delete ctx(c);
  return 0;
}

QN_EXPORT int code4accessMode(CODE4* c, int v) { return swap(c, &Context::accessMode, v); }
QN_EXPORT int code4autoOpen(CODE4* c, int v) { return swap(c, &Context::autoOpen, v); }
QN_EXPORT int code4codePage(CODE4* c, int v) { return swap(c, &Context::codePage, v); }
QN_EXPORT int code4collatingSequence(CODE4* c, int v) { return swap(c, &Context::collatingSequence, v); }
QN_EXPORT int code4errCreate(CODE4* c, int v) { return swap(c, &Context::errCreate, v); }
QN_EXPORT int code4errFieldName(CODE4* c, int v) { return swap(c, &Context::errFieldName, v); }
QN_EXPORT int code4errGo(CODE4* c, int v) { return swap(c, &Context::errGo, v); }
QN_EXPORT int code4errOff(CODE4* c, int v) { return swap(c, &Context::errOff, v); }
QN_EXPORT int code4errOpen(CODE4* c, int v) { return swap(c, &Context::errOpen, v); }
QN_EXPORT int code4errSkip(CODE4* c, int v) { return swap(c, &Context::errSkip, v); }
QN_EXPORT int code4errTagName(CODE4* c, int v) { return swap(c, &Context::errTagName, v); }
QN_EXPORT int code4lockAttempts(CODE4* c, int v) { return swap(c, &Context::lockAttempts, v); }
QN_EXPORT int code4memSizeBlock(CODE4* c, int v) { return swap(c, &Context::memSizeBlock, v); }
QN_EXPORT int code4optimize(CODE4* c, int v) { return swap(c, &Context::optimize, v); }
QN_EXPORT int code4optimizeWrite(CODE4* c, int v) { return swap(c, &Context::optimizeWrite, v); }
QN_EXPORT int code4readLock(CODE4* c, int v) { return swap(c, &Context::readLock, v); }
QN_EXPORT int code4readOnly(CODE4* c, int v) { return swap(c, &Context::readOnly, v); }
QN_EXPORT int code4safety(CODE4* c, int v) { return swap(c, &Context::safety, v); }
QN_EXPORT int code4singleOpen(CODE4* c, int v) { return swap(c, &Context::singleOpen, v); }

QN_EXPORT long code4timeoutSet(CODE4* c, long seconds) {
  if (!c) return e4parm;
  const long old = ctx(c)->timeoutSeconds;
  ctx(c)->timeoutSeconds = seconds;
  return old;
}

QN_EXPORT int code4largeOn(CODE4* c) {
  if (!c) return e4parm;
  ctx(c)->largeFiles = true;
  return 0;
}

QN_EXPORT int code4errorCode(CODE4* c, int newCode) { return c ? ctx(c)->errorCode(newCode) : e4parm; }

QN_EXPORT void code4errorCallbackSet(CODE4* c, ERROR4CALLBACK callback, void* user) {
  if (c) ctx(c)->setCallback(callback, user);
}

// ---------------------------------------------------------------------------- tables

QN_EXPORT DATA4* d4open(CODE4* c, const char* fileName) {
  if (!c) return nullptr;
  return guarded<DATA4*>(nullptr, [&] { return handle(Table::open(*ctx(c), fileName ? fileName : "")); });
}

QN_EXPORT DATA4* d4create(CODE4* c, const char* fileName, const FIELD4INFO* fields, const TAG4INFO* tags) {
  if (!c) return nullptr;
  return guarded<DATA4*>(nullptr, [&]() -> DATA4* {
    Table* t = Table::create(*ctx(c), fileName ? fileName : "", fields);
    if (!t || !tags || !tags[0].name || !tags[0].name[0]) return handle(t);
    // With tags, the production index: the data file's name with the extension .cdx.
    std::string index = fileName;
    const size_t slash = index.find_last_of('/');
    const size_t dot = index.find_last_of('.');
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) index.resize(dot);
    index += ".cdx";
    if (!t->indexCreate(index, tags)) {
      t->close();
      delete t;
      return nullptr;
    }
    return handle(t);
  });
}

QN_EXPORT DATA4* d4openClone(DATA4* d) {
  if (!d) return nullptr;
  return guarded<DATA4*>(nullptr, [&] { return handle(tbl(d)->clone()); });
}

QN_EXPORT int d4close(DATA4* d) {
  if (!d) return e4parm;
  const int rc = guarded<int>(e4memory, [&] { return tbl(d)->close(); });
  delete tbl(d);
  return rc;
}

#define TABLE_CALL(expr) \
  if (!d) return e4parm; \
  return guarded<int>(e4memory, [&] { return (expr); })

QN_EXPORT int d4top(DATA4* d) { TABLE_CALL(tbl(d)->top()); }
QN_EXPORT int d4bottom(DATA4* d) { TABLE_CALL(tbl(d)->bottom()); }
QN_EXPORT int d4goEof(DATA4* d) { TABLE_CALL(tbl(d)->goEof()); }
QN_EXPORT int d4goLow(DATA4* d, long recNo, int) { TABLE_CALL(tbl(d)->go(recNo)); }
QN_EXPORT int d4skip(DATA4* d, long count) { TABLE_CALL(tbl(d)->skip(count)); }
QN_EXPORT int d4eof(DATA4* d) { TABLE_CALL(tbl(d)->eof() ? 1 : 0); }
QN_EXPORT int d4bof(DATA4* d) { TABLE_CALL(tbl(d)->bof() ? 1 : 0); }
QN_EXPORT long d4recNoLow(DATA4* d) { return d ? tbl(d)->recNo() : -1; }
QN_EXPORT long d4recCountDo(DATA4* d) { return d ? guarded(-1L, [&] { return tbl(d)->recCount(); }) : -1; }
QN_EXPORT unsigned d4recWidthLow(DATA4* d) { return d ? tbl(d)->header().recordLen : 0; }
QN_EXPORT char* d4recordLow(DATA4* d) { return d ? tbl(d)->record() : nullptr; }
QN_EXPORT int d4appendStart(DATA4* d, int useMemoEntries) { TABLE_CALL(tbl(d)->appendStart(useMemoEntries != 0)); }
QN_EXPORT int d4append(DATA4* d) { TABLE_CALL(tbl(d)->append()); }
QN_EXPORT void d4blank(DATA4* d) {
  if (d) guardedVoid([&] { tbl(d)->blank(); });
}
QN_EXPORT void d4delete(DATA4* d) {
  if (d) tbl(d)->setDeleted(true);
}
QN_EXPORT void d4recall(DATA4* d) {
  if (d) tbl(d)->setDeleted(false);
}
QN_EXPORT int d4deleted(DATA4* d) { TABLE_CALL(tbl(d)->deleted() ? 1 : 0); }
QN_EXPORT int d4writeLow(DATA4* d, long recNo, int unlockAfter, int doLock) {
  TABLE_CALL(tbl(d)->write(recNo, unlockAfter != 0, doLock != 0));
}
QN_EXPORT int d4flush(DATA4* d) { TABLE_CALL(tbl(d)->flush()); }
QN_EXPORT int d4lockInternal(DATA4* d, long recNo, int, int) { TABLE_CALL(tbl(d)->lockRecord(recNo)); }
QN_EXPORT int d4lockAllInternal(DATA4* d, int) { TABLE_CALL(tbl(d)->lockAll()); }
QN_EXPORT int d4unlock(DATA4* d) { TABLE_CALL(tbl(d)->unlock()); }
QN_EXPORT int d4pack(DATA4* d) { TABLE_CALL(tbl(d)->pack()); }
QN_EXPORT int d4zap(DATA4* d, long startRec, long endRec) { TABLE_CALL(tbl(d)->zap(startRec, endRec)); }
QN_EXPORT int d4memoCompress(DATA4* d) { TABLE_CALL(tbl(d)->memoCompress()); }

QN_EXPORT int d4position2(DATA4* d, double* result) {
  if (!d || !result) return e4parm;
  *result = guarded(1.0, [&] { return tbl(d)->position(); });
  return 0;
}

QN_EXPORT int d4positionSet(DATA4* d, double position) { TABLE_CALL(tbl(d)->positionSet(position)); }
QN_EXPORT int d4numFields(DATA4* d) { return d ? tbl(d)->numFields() : 0; }

QN_EXPORT FIELD4* d4field(DATA4* d, const char* name) {
  return d ? guarded<FIELD4*>(nullptr, [&] { return handle(tbl(d)->field(name)); }) : nullptr;
}

QN_EXPORT FIELD4* d4fieldJ(DATA4* d, int j) {
  return d ? guarded<FIELD4*>(nullptr, [&] { return handle(tbl(d)->fieldJ(j)); }) : nullptr;
}

QN_EXPORT FIELD4INFO* d4fieldInfo(DATA4* d) {
  return d ? guarded<FIELD4INFO*>(nullptr, [&] { return tbl(d)->fieldInfo(); }) : nullptr;
}

QN_EXPORT int d4logChanges(DATA4* d, LOG4CALLBACK callback, void* user) {
  if (!d) return e4parm;
  tbl(d)->logChanges(callback, user);
  return 0;
}

// ---------------------------------------------------------------------------- fields

QN_EXPORT const char* f4name(FIELD4* f) { return f ? fld(f)->def().name.c_str() : nullptr; }
QN_EXPORT int f4type(FIELD4* f) { return f ? fld(f)->def().type : 0; }
QN_EXPORT unsigned f4len(FIELD4* f) { return f ? static_cast<unsigned>(fld(f)->def().len) : 0; }
QN_EXPORT int f4decimals(FIELD4* f) { return f ? fld(f)->def().dec : 0; }
QN_EXPORT char* f4ptr(FIELD4* f) { return f ? fld(f)->ptr() : nullptr; }
QN_EXPORT const char* f4str(FIELD4* f) { return f ? guarded<const char*>("", [&] { return fld(f)->str(); }) : nullptr; }
QN_EXPORT long f4long(FIELD4* f) { return f ? fld(f)->asLong() : 0; }

QN_EXPORT int f4double2(FIELD4* f, double* result) {
  if (!f || !result) return e4parm;
  *result = fld(f)->asDouble();
  return 0;
}

QN_EXPORT int f4true(FIELD4* f) { return f && fld(f)->asTrue() ? 1 : 0; }

QN_EXPORT void f4assign(FIELD4* f, const char* text) {
  if (f) guardedVoid([&] { fld(f)->assignBytes(text, text ? std::char_traits<char>::length(text) : 0); });
}

QN_EXPORT void f4assignN(FIELD4* f, const char* data, unsigned len) {
  if (f) guardedVoid([&] { fld(f)->assignBytes(data, len); });
}

QN_EXPORT void f4assignInt(FIELD4* f, int value) {
  if (f) guardedVoid([&] { fld(f)->assignLong(value); });
}

QN_EXPORT void f4assignLong(FIELD4* f, long value) {
  if (f) guardedVoid([&] { fld(f)->assignLong(value); });
}

QN_EXPORT void f4assignDouble(FIELD4* f, double value) {
  if (f) guardedVoid([&] { fld(f)->assignDouble(value); });
}

QN_EXPORT void f4assignUnicode(FIELD4* f, const char16_t* text) {
  if (f) guardedVoid([&] { fld(f)->assignUnicode(text); });
}

QN_EXPORT int f4memoAssignN(FIELD4* f, const char* data, unsigned len) {
  if (!f) return e4parm;
  return guarded<int>(e4memory, [&] { return fld(f)->memoAssign(data, len); });
}

QN_EXPORT unsigned f4memoLen(FIELD4* f) {
  if (!f) return 0;
  if (!fld(f)->isMemo()) return static_cast<unsigned>(fld(f)->def().len);
  return guarded(0u, [&] { return static_cast<unsigned>(fld(f)->memoText().size()); });
}

QN_EXPORT const char* f4memoStr(FIELD4* f) { return f4str(f); }

// Arrays the engine hands out (i4tagInfo) are allocated with malloc.
QN_EXPORT void u4freeDefault(void* p) { std::free(p); }

// Test control: arms a fault of the file layer (see include/dbfcore.h).
QN_EXPORT int code4testFault(int kind, int countdown) {
  using xbase::FileFaults;
  if (kind == code4testFaultNone) {
    FileFaults::clear();
    return 0;
  }
  if (countdown < 1) return e4parm;
  switch (kind) {
    case code4testFaultReadFail: FileFaults::failRead(countdown, FileFaults::Kind::Fail); return 0;
    case code4testFaultReadShort: FileFaults::failRead(countdown, FileFaults::Kind::Short); return 0;
    case code4testFaultWriteFail: FileFaults::failWrite(countdown, FileFaults::Kind::Fail); return 0;
    case code4testFaultWriteShort: FileFaults::failWrite(countdown, FileFaults::Kind::Short); return 0;
    default: return e4parm;
  }
}
