/* Tablekit122.so: the flat xBase table interface every module reaches its tables through
 * (d4* tables, f4* fields, relate4* relations, i4* index file names, Db* additions).
 * Texts come in as zero-terminated UTF-16, except where the interface states 8-bit text (the
 * definition records, d4seek8N and d4seekNext8N, the tag description buffers, the f4 texts);
 * integer results are the codes below. */
#ifndef QN_TABLEKIT_H
#define QN_TABLEKIT_H

#include <stddef.h>
#include <stdint.h>

#include "qn_export.h"

#ifdef __cplusplus
#include <cstddef>
typedef char16_t tk_char16;
#else
#include <uchar.h>
typedef char16_t tk_char16;
#endif

/* ---- Definition records ------------------------------------------------------------
 * Arrays of these records cross the library boundary, so the layout is part of the
 * interface: fields follow each other without gaps, an array ends with a nil name.
 * Names, expressions and filters are zero-terminated 8-bit texts in the ANSI code page
 * (Windows-1252), as the engine's own records have them, so a C caller writes them as plain
 * string literals. The engine's header (include/dbfcore.h) declares records of the same
 * names and functions of the same names (d4top, f4str, ...) on its own handles: a
 * translation unit includes one of the two headers, never both. */
#pragma pack(push, 4)

typedef struct FIELD4INFO {
  const char* name;      /* field name (8-bit, at most 10 characters for DBF, 32 for SQL) */
  int16_t atype;         /* type letter: 'C' 'N' 'F' 'D' 'L' 'M' 'I' 'T' 'X', 'W' UTF-16, '8' UTF-8 */
  uint16_t len;          /* width */
  uint16_t dec;          /* decimals */
  uint16_t nulls;        /* passed to the engine unchanged */
} FIELD4INFO;

typedef struct TAG4INFO {
  const char* name;       /* tag name (8-bit) */
  const char* expression; /* key expression (xBase syntax, 8-bit) */
  const char* filter;     /* filter expression (8-bit) or nil */
  int16_t unique;              /* 0 or the engine's unique code (25 = unique for SQL) */
  uint16_t descending;         /* 0 or 10 */
} TAG4INFO;

#pragma pack(pop)

#ifdef __cplusplus
static_assert(sizeof(FIELD4INFO) == 16, "FIELD4INFO is 16 bytes");
static_assert(sizeof(TAG4INFO) == 28, "TAG4INFO is 28 bytes");
static_assert(offsetof(TAG4INFO, unique) == 24, "TAG4INFO.unique at 24");
#else
_Static_assert(sizeof(FIELD4INFO) == 16, "FIELD4INFO is 16 bytes");
_Static_assert(sizeof(TAG4INFO) == 28, "TAG4INFO is 28 bytes");
#endif

/* ---- Handles ----------------------------------------------------------------------
 * Every export checks each handle it is given against the handles the library issued and
 * has not freed: a nil, made-up or freed handle, or one of another kind, is refused before
 * anything is read or written, with the export's failure result: -1 for codes (-2 for
 * DbOpenIndex, 60 for DbFixKeyForUtf8, -310 for DbTagAdd), 0 for numbers, counts and flags
 * (1 for d4eof and d4bof), nil for handles and pointers, an empty text for f4 texts and
 * file names; d4close and relate4free answer 0 and do nothing. DbType answers -1. */
typedef struct TkDbData_* DBDATA;     /* one open table */
typedef struct TkDbField_* DBFIELD;   /* a field of an open table (see Field handles) */
typedef struct TkDbRelate_* DBRELATE; /* a relation (query) over a table */

/* Index-rebuild and pack progress: (file name, record count); (nil, 0) ends it. */
typedef void (*TReindexEvent)(const tk_char16* fileName, int32_t recCount);
typedef void (*TPackEvent)(const tk_char16* fileName, int32_t recCount);

/* Change-log receiver given to d4logChanges: a reference-counted interface whose first
 * three slots are QueryInterface, AddRef and Release. */
typedef struct IDbUndoManager IDbUndoManager;
typedef struct IDbUndoManagerVtbl {
  int32_t (*QueryInterface)(IDbUndoManager* self, const void* iid, void** out);
  int32_t (*AddRef)(IDbUndoManager* self);
  int32_t (*Release)(IDbUndoManager* self);
  void (*RecordChanging)(IDbUndoManager* self, DBDATA table, int32_t isInsert, int32_t alwaysOpen);
  void (*TableClosing)(IDbUndoManager* self, DBDATA table);
  void (*TableAttached)(IDbUndoManager* self, DBDATA table);
} IDbUndoManagerVtbl;
struct IDbUndoManager {
  const IDbUndoManagerVtbl* vtbl;
};

/* ---- Result codes ----------------------------------------------------------------- */
enum {
  DB_OK = 0,
  DB_NOT_OFFERED = -1,      /* no manager; no back end for the name; operation not offered */
  DB_NOT_OPENED = -2,       /* the table did not open; an engine index failed */
  DB_NO_CONNECTION = -5,    /* the server entry did not connect */
  DB_SELECT_END = 3,        /* Select not offered; end of an SQL result */
  DB_SQL_BEFORE_FIRST = 4,  /* SQL back end stepped back past its first row */
  DB_NO_TABLE = 5,          /* no engine table / relation object gone */
  DB_FIX_KEY_FAILED = 60,   /* DbFixKeyForUtf8 failed; SQL create failed */
  DB_OPEN_FAILED = 70,      /* server check failed; table neither opened nor created */
  DB_TAG_NOT_FOUND = 80,    /* tag unknown */
  DB_COLUMNS_DIFFER = 122,  /* SQL table columns differ from the field definitions */
  DB_NO_MANAGER = 190,      /* DbSetReindexEvent / DbSetPackEvent without a manager */
  DB_TAG_ADD_FAILED = -310  /* tags cannot be added */
};

/* ---- Text limits ------------------------------------------------------------------
 * Exports that copy into a caller's buffer without being told its length, and the most
 * each writes (characters, then the terminator; the caller's buffer holds at least that):
 *   DbStr, DbWideStr                    DB_MAX_STR (255) UTF-16 units + terminator
 *   DbParseTagExpr                      DB_MAX_PARSE_TAG_EXPR (1000) units + terminator
 *   DbTagInfo, DbTagInfoEx (8-bit)      name DB_MAX_TAG_NAME (64) bytes, expression and
 *                                       filter DB_MAX_EXPRESSION (510) bytes each, each
 *                                       with its NUL; a nil buffer is skipped
 *   DbGetTableList                      at most length - 1 units + terminator; with a length
 *                                       of 0 or less the whole list (every name and "|")
 * Exports that copy the whole text: the caller supplies enough room.
 *   DbFieldInfo (index >= 0: the name)  the field's whole name + terminator (SQL names may
 *                                       be longer than DB_MAX_FIELD_NAME)
 *   DbTagExpr                           the tag's whole key expression + terminator
 *   DbFixKeyForUtf8                     the whole key, or the whole fitted key, + terminator
 *   DbFormatFDServerConnectionDataStr   the whole name: the three texts + 6 units
 *                                       ("<FD|", "|", ">") + terminator
 * A cut never splits a surrogate pair.
 * Texts coming in: field and tag names longer than DB_MAX_NAME_IN characters are cut to
 * that length (such a name stays unknown: no field or tag has one); seek keys,
 * expressions, queries and sort expressions are not cut (a cut would change their
 * meaning): a key goes whole to the back end, which takes what its tag needs; an
 * expression that cannot be parsed is refused. A nil text counts as an empty one. Unknown
 * names answer as the operation states (an empty text or 0 for fields, 80 for tags, nil
 * for d4field). */
enum {
  DB_MAX_STR = 255,
  DB_MAX_PARSE_TAG_EXPR = 1000,
  DB_MAX_KEY = 255,         /* longest key an engine index compares (SQL keys are whole) */
  DB_MAX_FIELD_NAME = 32,   /* longest field name of a DBF table */
  DB_MAX_TAG_NAME = 64,
  DB_MAX_EXPRESSION = 510,
  DB_MAX_NAME_IN = 255
};

/* ---- Open flags ------------------------------------------------------------------- */
enum {
  DB_OPEN_DENY_WRITE = 0x01,  /* engine access mode 1: others may read, not write */
  DB_OPEN_EXCLUSIVE = 0x02,   /* engine access mode 2 (0x01 wins when both are set) */
  DB_OPEN_CREATE = 0x04,      /* create from the field definitions (overwrites) */
  DB_OPEN_REINDEX = 0x08,     /* rebuild the index from the tag definitions */
  DB_OPEN_PACK = 0x10,        /* pack after opening */
  DB_OPEN_NO_CREATE = 0x20,   /* SQL: do not create a missing table */
  DB_OPEN_PRIVATE = 0x40,     /* private server entry */
  DB_OPEN_CHECK_COLUMNS = 0x80, /* SQL: check and extend the columns */
  DB_OPEN_READ_ONLY = 0x100   /* engine: read-only */
};

/* ---- Library, manager and tables -------------------------------------------------- */
QN_EXPORT int32_t DbOpenFile(DBDATA* table, const tk_char16* dataFileName, const FIELD4INFO* fieldInfo,
                             const tk_char16* indexFileName, const TAG4INFO* tagInfo, int32_t flags);
QN_EXPORT int32_t d4close(DBDATA* table);
QN_EXPORT DBDATA d4openClone(DBDATA table);
QN_EXPORT int32_t DbOpenIndex(DBDATA table, const tk_char16* indexFileName, const TAG4INFO* tagInfo, int32_t flag);
QN_EXPORT int32_t DbCheckConnection(const tk_char16* tableName, int32_t force);
QN_EXPORT int32_t DbGetTableList(const tk_char16* tableName, tk_char16* buffer, int32_t length);
QN_EXPORT int32_t DbFormatFDServerConnectionDataStr(tk_char16* buffer, const tk_char16* server,
                                                    const tk_char16* database, const tk_char16* table);
QN_EXPORT int32_t DbType(DBDATA table);
QN_EXPORT void* DbHandle(DBDATA table);
QN_EXPORT int32_t DbErrorCode(DBDATA table);
QN_EXPORT int32_t DbSqlOptions(DBDATA table, int32_t offset, int32_t limit, int32_t fetchSize, uint32_t flags);
QN_EXPORT int32_t DbSetReindexEvent(TReindexEvent event);
QN_EXPORT int32_t DbSetPackEvent(TPackEvent event);
QN_EXPORT void DbLargeFilesOn(void);
QN_EXPORT void DbDataManagerFree(void);
QN_EXPORT void DbDataManagerShowStatus(void);
QN_EXPORT int32_t DbDebug(void);
QN_EXPORT void* QnAllocMem(uint32_t size);
QN_EXPORT int32_t QnFreeMem(void* block);

/* ---- Navigation and seeking ------------------------------------------------------- */
QN_EXPORT int32_t d4top(DBDATA table);
QN_EXPORT int32_t d4bottom(DBDATA table);
QN_EXPORT int32_t d4goEof(DBDATA table);
QN_EXPORT int32_t d4skip(DBDATA table, int32_t count);
QN_EXPORT int32_t d4go(DBDATA table, int32_t recNo);
QN_EXPORT int32_t d4recNo(DBDATA table);
QN_EXPORT int32_t d4recCount(DBDATA table);
QN_EXPORT int32_t d4eof(DBDATA table);
QN_EXPORT int32_t d4bof(DBDATA table);
QN_EXPORT double d4position(DBDATA table);
QN_EXPORT int32_t d4positionSet(DBDATA table, double position);
QN_EXPORT int32_t d4tagSelect(DBDATA table, const tk_char16* tagName);
QN_EXPORT const char* d4tagSelected(DBDATA table);
QN_EXPORT int32_t DbTagSync(DBDATA table);
QN_EXPORT int32_t d4seekN(DBDATA table, const tk_char16* key, int32_t length);
QN_EXPORT int32_t d4seekNextN(DBDATA table, const tk_char16* key, int32_t length);
QN_EXPORT int32_t d4seekNW(DBDATA table, const tk_char16* key, int32_t length);
QN_EXPORT int32_t d4seek8N(DBDATA table, const char* key, int32_t length);
QN_EXPORT int32_t d4seekNext8N(DBDATA table, const char* key, int32_t length);
QN_EXPORT int32_t d4seekDouble(DBDATA table, double value);
QN_EXPORT int32_t d4seekNextDouble(DBDATA table, double value);
QN_EXPORT int32_t DbFixKeyForUtf8(DBDATA table, const tk_char16* key, tk_char16* buffer);

/* ---- Records ---------------------------------------------------------------------- */
QN_EXPORT int32_t d4appendStart(DBDATA table, int32_t flag);
QN_EXPORT int32_t d4append(DBDATA table);
QN_EXPORT int32_t d4blank(DBDATA table);
QN_EXPORT int32_t d4write(DBDATA table, int32_t recNo);
QN_EXPORT char* d4record(DBDATA table);
QN_EXPORT int32_t d4recWidth(DBDATA table);
QN_EXPORT int32_t d4delete(DBDATA table);
QN_EXPORT int32_t d4recall(DBDATA table);
QN_EXPORT int32_t d4deleted(DBDATA table);
QN_EXPORT int32_t d4pack(DBDATA table);
QN_EXPORT int32_t d4memoCompress(DBDATA table);
QN_EXPORT int32_t d4flush(DBDATA table);
QN_EXPORT int32_t d4zap(DBDATA table, int32_t firstRec, int32_t lastRec);
QN_EXPORT int32_t d4lock(DBDATA table, int32_t recNo);
QN_EXPORT int32_t d4lockAll(DBDATA table);
QN_EXPORT int32_t d4unlock(DBDATA table);

/* ---- Fields by name --------------------------------------------------------------- */
/* DbStr and DbWideStr write at most 255 characters and the terminator (256 units). */
QN_EXPORT int32_t DbStr(DBDATA table, const tk_char16* fieldName, tk_char16* buffer);
QN_EXPORT int32_t DbWideStr(DBDATA table, const tk_char16* fieldName, tk_char16* buffer);
QN_EXPORT double DbDouble(DBDATA table, const tk_char16* fieldName);
QN_EXPORT int32_t DbInt(DBDATA table, const tk_char16* fieldName);
QN_EXPORT int32_t DbAssign(DBDATA table, const tk_char16* fieldName, const tk_char16* value);
QN_EXPORT int32_t DbAssignWide(DBDATA table, const tk_char16* fieldName, const tk_char16* value);
QN_EXPORT int32_t DbAssignInt(DBDATA table, const tk_char16* fieldName, int32_t value);
QN_EXPORT int32_t DbAssignDouble(DBDATA table, const tk_char16* fieldName, double value);
/* index < 0: by the name in nameBuffer; index >= 1: by position (the name is copied out). */
QN_EXPORT int32_t DbFieldInfo(DBDATA table, int32_t index, tk_char16* nameBuffer, int32_t* type,
                              int32_t* width, int32_t* decimals);
QN_EXPORT int32_t d4numFields(DBDATA table);
QN_EXPORT DBFIELD d4field(DBDATA table, const tk_char16* fieldName);
QN_EXPORT DBFIELD d4fieldJ(DBDATA table, int32_t position);

/* ---- Field handles ----------------------------------------------------------------
 * f4name's text stays valid until the next f4name call of the same thread; the other
 * texts point into the engine's field buffers, valid until the next call on the field.
 * A field handle lives until its table is closed with d4close: after a recovery reopened
 * (or failed to reopen) its table it is refused (empty texts, 0, assignments answer 5);
 * ask d4field again for a working one. */
QN_EXPORT const char* f4name(DBFIELD field);
QN_EXPORT int32_t f4type(DBFIELD field);
QN_EXPORT int32_t f4len(DBFIELD field);
QN_EXPORT int32_t f4decimals(DBFIELD field);
QN_EXPORT int32_t f4true(DBFIELD field);
QN_EXPORT const char* f4str(DBFIELD field);
QN_EXPORT char* f4ptr(DBFIELD field);
QN_EXPORT double f4double(DBFIELD field);
QN_EXPORT int32_t f4int(DBFIELD field);
QN_EXPORT uint32_t f4memoLen(DBFIELD field);
QN_EXPORT const char* f4memoStr(DBFIELD field);
QN_EXPORT int32_t f4assignN(DBFIELD field, const char* data, uint32_t length);
QN_EXPORT int32_t f4assignLong(DBFIELD field, int32_t value);
QN_EXPORT int32_t f4assignInt(DBFIELD field, int32_t value);
QN_EXPORT int32_t f4assignDouble(DBFIELD field, double value);
QN_EXPORT int32_t f4assignUnicode(DBFIELD field, const tk_char16* data);
QN_EXPORT int32_t f4memoAssignN(DBFIELD field, const char* data, uint32_t length);

/* ---- Tags and expressions --------------------------------------------------------- */
QN_EXPORT int32_t DbTagInfo(DBDATA table, int32_t index, char* name, char* expression, char* filter);
QN_EXPORT int32_t DbTagInfoEx(DBDATA table, int32_t index, char* name, char* expression, char* filter,
                              int32_t* unique, int32_t* descending);
QN_EXPORT int32_t DbTagAdd(DBDATA table, const TAG4INFO* tagInfo);
QN_EXPORT int32_t DbTagExpr(DBDATA table, tk_char16* buffer);
/* At most 1000 characters and the terminator (1001 units). */
QN_EXPORT int32_t DbParseTagExpr(DBDATA table, tk_char16* buffer);
QN_EXPORT int32_t DbExprTrue(DBDATA table, const tk_char16* expression);

/* ---- Operations of the SQL back end ----------------------------------------------- */
QN_EXPORT int32_t DbStartTransaction(DBDATA table);
QN_EXPORT int32_t DbCommitTransaction(DBDATA table, int32_t rollback);
QN_EXPORT int32_t DbEnableCachedUpdates(DBDATA table, const tk_char16* tagName, const tk_char16* indexFields);
QN_EXPORT int32_t DbDisableCachedUpdates(DBDATA table);
QN_EXPORT int32_t DbCachedUpdatesEnabled(DBDATA table);
QN_EXPORT int32_t DbApplyUpdates(DBDATA table, int32_t rollback);
QN_EXPORT int32_t DbLocate(DBDATA table, const tk_char16* values, const tk_char16* indexFields,
                           int32_t locateNext, int32_t skipDeleted, int32_t caseSensitive);
QN_EXPORT int32_t DbBatchCopy(DBDATA target, DBDATA source);
QN_EXPORT int32_t DbSqlSelect(DBDATA table, const tk_char16* selectFields, const tk_char16* orderFields,
                              const tk_char16* groupByFields, const tk_char16* whereCondition,
                              const tk_char16* joinTable, const tk_char16* joinCondition, int32_t flags);

/* ---- File names (valid until the next file-name call on the table) ---------------- */
QN_EXPORT const char* d4fileName(DBDATA table);
QN_EXPORT const char* i4fileName(DBDATA table);
QN_EXPORT const tk_char16* d4fileNameW(DBDATA table);
QN_EXPORT const tk_char16* i4fileNameW(DBDATA table);

/* ---- Change log ------------------------------------------------------------------- */
QN_EXPORT void d4logChanges(DBDATA table, IDbUndoManager* receiver, int32_t alwaysOpen);

/* ---- Relations -------------------------------------------------------------------- */
QN_EXPORT DBRELATE relate4init(DBDATA table);
QN_EXPORT int32_t relate4free(DBRELATE relation);
QN_EXPORT int32_t relate4querySet(DBRELATE relation, const tk_char16* query);
QN_EXPORT int32_t relate4sortSet(DBRELATE relation, const tk_char16* sort);
QN_EXPORT int32_t relate4top(DBRELATE relation);
QN_EXPORT int32_t relate4bottom(DBRELATE relation);
QN_EXPORT int32_t relate4eof(DBRELATE relation);
QN_EXPORT int32_t relate4doAll(DBRELATE relation);
QN_EXPORT int32_t relate4skip(DBRELATE relation, int32_t count);
QN_EXPORT int32_t relate4retain(DBRELATE relation, int32_t flag);
QN_EXPORT void* relate4createSlave(DBRELATE relation, DBDATA slave, const char* field, const char* tagName,
                                   int32_t relateType);

#endif
