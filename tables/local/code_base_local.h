// The local build of the xBase engine (Dbfcore65.so) as the local back end calls it. The
// engine's functions carry the same names as the table library's own exports (d4top,
// f4str, ...), so they are bound from the engine's module by name, never through the
// process-wide symbol table; a function the engine lacks answers with a failure.
#pragma once

#include <QByteArray>
#include <QList>

#include <cstdint>

// The engine's handles, opaque here (include/dbfcore.h defines them for the engine).
struct CODE4;
struct DATA4;
struct FIELD4;
struct INDEX4;
struct TAG4;
struct EXPR4;
struct RELATE4;

namespace tables::local::cb {

// A field or tag definition in the engine's 8-bit form.
struct EngineField {
  QByteArray name;
  int16_t type = 'C';
  uint16_t len = 0;
  uint16_t dec = 0;
  uint16_t nulls = 0;
};
struct EngineTag {
  QByteArray name;
  QByteArray expression;
  QByteArray filter;  // empty: none
  int16_t unique = 0;
  uint16_t descending = 0;
};

// True when the engine module was found.
bool Loaded();
// True when the engine offers `name`.
bool HasFunction(const char* name);

// Context creation and settings (each setter returns the previous value).
CODE4* code4initP();
int code4initUndo(CODE4* c);
int code4accessMode(CODE4* c, int v);
int code4autoOpen(CODE4* c, int v);
int code4codePage(CODE4* c, int v);
int code4collatingSequence(CODE4* c, int v);
int code4errCreate(CODE4* c, int v);
int code4errFieldName(CODE4* c, int v);
int code4errGo(CODE4* c, int v);
int code4errOff(CODE4* c, int v);
int code4errOpen(CODE4* c, int v);
int code4errSkip(CODE4* c, int v);
int code4errTagName(CODE4* c, int v);
int code4lockAttempts(CODE4* c, int v);
int code4memSizeBlock(CODE4* c, int v);
int code4optimize(CODE4* c, int v);
int code4optimizeWrite(CODE4* c, int v);
int code4readLock(CODE4* c, int v);
int code4readOnly(CODE4* c, int v);
int code4safety(CODE4* c, int v);
int code4singleOpen(CODE4* c, int v);
long code4timeoutSet(CODE4* c, long seconds);
int code4largeOn(CODE4* c);
int code4errorCode(CODE4* c, int newCode);

// Tables.
DATA4* d4open(CODE4* c, const QByteArray& fileName);
DATA4* d4create(CODE4* c, const QByteArray& fileName, const QList<EngineField>& fields);
DATA4* d4openClone(DATA4* d);
int d4close(DATA4* d);
int d4top(DATA4* d);
int d4bottom(DATA4* d);
int d4goEof(DATA4* d);
int d4go(DATA4* d, long recNo);  // d4goLow(d, recNo, 1)
int d4skip(DATA4* d, long count);
int d4eof(DATA4* d);
int d4bof(DATA4* d);
long d4recNoLow(DATA4* d);
long d4recCountDo(DATA4* d);
unsigned d4recWidthLow(DATA4* d);
char* d4recordLow(DATA4* d);
int d4appendStart(DATA4* d, int useMemoEntries);
int d4append(DATA4* d);
bool d4blank(DATA4* d);
bool d4delete(DATA4* d);
bool d4recall(DATA4* d);
int d4deleted(DATA4* d);
int d4write(DATA4* d, long recNo);     // d4writeLow(d, recNo, 0, 1)
int d4flush(DATA4* d);
int d4lock(DATA4* d, long recNo);      // d4lockInternal(d, recNo, 1, 1)
int d4lockAll(DATA4* d);               // d4lockAllInternal(d, 1)
int d4unlock(DATA4* d);
int d4pack(DATA4* d);
int d4zap(DATA4* d, long startRec, long endRec);
int d4memoCompress(DATA4* d);
double d4position(DATA4* d);           // d4position2
int d4positionSet(DATA4* d, double position);
int d4numFields(DATA4* d);
FIELD4* d4field(DATA4* d, const QByteArray& name);
FIELD4* d4fieldJ(DATA4* d, int j);
const void* d4fieldInfo(DATA4* d);
// False when the engine has no change log.
bool d4logChanges(DATA4* d, void (*callback)(void* user), void* user, int* result);

// Tags, seeks and indexes.
TAG4* d4tag(DATA4* d, const QByteArray& name);
TAG4* d4tagDefault(DATA4* d);
void d4tagSelectP(DATA4* d, TAG4* tag);
TAG4* d4tagSelected(DATA4* d);
int d4tagSync(DATA4* d, TAG4* tag);
int d4seek(DATA4* d, const char* key);
int d4seekN(DATA4* d, const char* key, int len);
int d4seekDouble(DATA4* d, double key);
int d4seekNext(DATA4* d, const char* key);
int d4seekNextN(DATA4* d, const char* key, int len);
int d4seekNextDouble(DATA4* d, double key);
INDEX4* i4open(DATA4* d, const QByteArray& fileName);
INDEX4* i4create(DATA4* d, const QByteArray& fileName, const QList<EngineTag>& tags);
int i4tagAdd(INDEX4* i, const QList<EngineTag>& tags);
// False when the engine gives no list.
bool i4tagInfo(INDEX4* i, QList<EngineTag>& tags);
const char* t4alias(TAG4* t);
const char* t4exprCB(TAG4* t);
const char* t4filterCB(TAG4* t);
int t4unique(TAG4* t);

// Fields.
const char* f4name(FIELD4* f);
int f4type(FIELD4* f);
unsigned f4len(FIELD4* f);
int f4decimals(FIELD4* f);
char* f4ptr(FIELD4* f);
const char* f4str(FIELD4* f);
long f4long(FIELD4* f);
double f4double(FIELD4* f);  // f4double2
int f4true(FIELD4* f);
void f4assign(FIELD4* f, const char* text);
void f4assignN(FIELD4* f, const char* data, unsigned len);
void f4assignInt(FIELD4* f, int value);
void f4assignLong(FIELD4* f, long value);
void f4assignDouble(FIELD4* f, double value);
void f4assignUnicode(FIELD4* f, const char16_t* text);
int f4memoAssignN(FIELD4* f, const char* data, unsigned len);
unsigned f4memoLen(FIELD4* f);
const char* f4memoStr(FIELD4* f);

// Expressions.
EXPR4* expr4parse(DATA4* d, const QByteArray& text);  // expr4parseLow(d, text, nil)
int expr4vary(EXPR4* e, char** result);
const char* expr4str(EXPR4* e);
int expr4true(EXPR4* e);
signed char expr4type(EXPR4* e);  // expr4typeCB
void expr4free(EXPR4* e);         // expr4freeCB

// Relations.
RELATE4* relate4init(DATA4* master);
RELATE4* relate4createSlave(RELATE4* master, DATA4* slave, const QByteArray& masterExpr, TAG4* slaveTag);
int relate4type(RELATE4* r, int type);
int relate4querySet(RELATE4* r, const QByteArray& query);
int relate4sortSet(RELATE4* r, const QByteArray& sort);
int relate4skipEnable(RELATE4* r, int enable);
int relate4top(RELATE4* r);
int relate4bottom(RELATE4* r);
int relate4skip(RELATE4* r, long count);
int relate4eof(RELATE4* r);
int relate4doAll(RELATE4* r);
int relate4free(RELATE4* r, int closeFiles);
int relate4retain(RELATE4* r, int flag);

// The engine's "not supported" code, given when a function is missing.
constexpr int kMissing = -1090;

}  // namespace tables::local::cb
