// The local engine back end.
#include "tables/local/db_data_local.h"

#include "common/qn_error.h"
#include "platform/win/file_names.h"
#include "platform/win/message_presenter.h"
#include "tables/kit/ansi_text.h"
#include "tables/kit/db_data_manager.h"
#include "tables/kit/db_server.h"
#include "tables/local/code_base_local.h"

#include <QFile>

#include <cstring>
#include <mutex>
#include <vector>

namespace tables::local {

namespace {

bool gLargeFiles = false;  // DbLargeFilesOn was called
std::mutex EngineLock;     // serialises closing and the relation walks of all local tables

// Contexts a disconnection forgot: tables may still use them, so they are never freed,
// only kept reachable (also while the process exits).
std::vector<CODE4*>& RetiredContexts() {
  static auto* contexts = new std::vector<CODE4*>;
  return *contexts;
}

constexpr int kRetries = 3;  // repetitions of an operation after a successful recovery

bool IsServerLost(int code) { return code == -1310 || code == -1330; }

// A stored file name as the engine opens it on this system: native, found ignoring case.
QByteArray EnginePath(const QString& fileName) {
  return QFile::encodeName(win::resolveExistingPath(fileName));
}

// The files an open may bring into being: the data file, its memo file (either case of
// the extension) and the index file.
QStringList FilesOfOpen(const QString& data, const QString& index) {
  QStringList files{data};
  const qsizetype dot = data.lastIndexOf(u'.');
  const QString stem = dot > data.lastIndexOf(u'/') ? data.left(dot) : data;
  files << stem + QStringLiteral(".fpt") << stem + QStringLiteral(".FPT");
  if (!index.isEmpty()) files << index;
  return files;
}

QList<cb::EngineField> EngineFieldsOf(const FIELD4INFO* fields) {
  QList<cb::EngineField> list;
  for (const FIELD4INFO* field = fields; field && field->name; ++field) {
    // UTF-8 text fields are character fields to the engine. The caller's definitions are
    // not rewritten: a host may pass them from constant storage.
    const int16_t type = field->atype == '8' ? int16_t('C') : field->atype;
    list.append({QByteArray(field->name), type, field->len, field->dec, field->nulls});
  }
  return list;
}

QList<cb::EngineTag> EngineTagsOf(const TAG4INFO* tags) {
  QList<cb::EngineTag> list;
  for (const TAG4INFO* tag = tags; tag && tag->name && *tag->name; ++tag)
    list.append({QByteArray(tag->name), QByteArray(tag->expression ? tag->expression : ""),
                 QByteArray(tag->filter ? tag->filter : ""), tag->unique, tag->descending});
  return list;
}

// Copies into a caller's buffer: at most `maxBytes` bytes and the NUL (the flat interface
// documents the limits).
void CopyText(char* buffer, const char* text, size_t maxBytes) {
  if (!buffer) return;
  const char* source = text ? text : "";
  const size_t n = strnlen(source, maxBytes);
  std::memcpy(buffer, source, n);
  buffer[n] = 0;
}

// The longest seek key handed to the engine: DB_MAX_KEY characters of four UTF-8 bytes.
constexpr qsizetype kMaxKeyBytes = 4 * DB_MAX_KEY;

// A caller's 8-bit key, read up to its terminator or kMaxKeyBytes; in a UTF-8 table a cut
// steps back to the start of the character it would split.
QByteArray KeyCopy(const char* key, bool utf8) {
  if (!key) return {};
  QByteArray copy(key, qsizetype(strnlen(key, size_t(kMaxKeyBytes) + 1)));
  if (copy.size() > kMaxKeyBytes) {
    qsizetype cut = kMaxKeyBytes;
    while (utf8 && cut > 0 && (uchar(copy[cut]) & 0xC0) == 0x80) --cut;
    copy.truncate(cut);
  }
  return copy;
}

// The engine reads `n` bytes of the key: never more than it holds, 0 for the whole key.
int KeyLength(const QByteArray& key, int n) { return (n <= 0 || n > key.size()) ? 0 : n; }

class TDbDataLocalClass final : public TDbDataClass {
  const cb::CodeBase& E = cb::LocalBuild();

 public:
  const char* ClassName() const override { return "TDbDataLocal"; }
  int DbType() const override { return 0; }
  bool IsMyServer(const QByteArray& serverName) const override { return serverName.isEmpty(); }

  bool Connect(TDbServer*, void*& serverHandle) const override {
    if (serverHandle) return true;
    CODE4* c = E.code4initP();
    if (!c) return false;
    serverHandle = c;
    ApplySettings(E, c);
    if (gLargeFiles) E.code4largeOn(c);
    return true;
  }

  void Disconnect(void*& serverHandle) const override {
    RetireContext(static_cast<CODE4*>(serverHandle));
    serverHandle = nullptr;
  }

  void InitUndo(void*& serverHandle) const override {
    if (serverHandle) E.code4initUndo(static_cast<CODE4*>(serverHandle));
    serverHandle = nullptr;
  }

  TDbData* NewTable(TDbServer* server, const TDbInfo& info, const QString&, const QString&) const override {
    return new TDbDataLocal(this, server, info.name, E);
  }
};

}  // namespace

const TDbDataClass* DbDataClass() {
  static const TDbDataLocalClass instance;
  return &instance;
}

void SetLargeFilesOn() { gLargeFiles = true; }

void ApplySettings(const cb::CodeBase& E, CODE4* c) {
  E.code4accessMode(c, 0);
  E.code4autoOpen(c, 0);
  E.code4codePage(c, 0);
  E.code4collatingSequence(c, 0);
  E.code4errFieldName(c, 0);
  E.code4errGo(c, 0);
  E.code4errCreate(c, 0);
  E.code4errOff(c, 0);
  E.code4errOpen(c, 0);
  E.code4errSkip(c, 0);
  E.code4errTagName(c, 0);
  E.code4lockAttempts(c, 2);
  E.code4memSizeBlock(c, 1024);
  E.code4optimize(c, 0);
  E.code4optimizeWrite(c, 0);
  E.code4readLock(c, 0);
  E.code4readOnly(c, 0);
  E.code4safety(c, 0);
  E.code4singleOpen(c, 0);
  E.code4timeoutSet(c, 60);
}

void RetireContext(CODE4* c) {
  if (c) RetiredContexts().push_back(c);
}

TDbDataLocal::TDbDataLocal(const TDbDataClass* cls, TDbServer* server, const QString& name,
                           const cb::CodeBase& engine)
    : TDbData(cls, server, name), E(engine) {}

TDbDataLocal::~TDbDataLocal() { Close(); }

CODE4* TDbDataLocal::Context() const { return Server() ? static_cast<CODE4*>(Server()->Handle) : nullptr; }

template <class Call>
int TDbDataLocal::WithRecovery(Call call, bool fileCodes5) {
  int code = call();
  for (int attempt = 0; attempt < kRetries; ++attempt) {
    const bool fileLost = code == -70 || (fileCodes5 && code == DB_NO_TABLE);
    if (fileLost && TryRecovery(true)) {
      code = call();
    } else if (IsServerLost(code) && TryServerRecovery(true)) {
      code = call();
    } else {
      break;
    }
  }
  return code;
}

// ---- Open and close -------------------------------------------------------------------

int TDbDataLocal::Open(int flag) {
  Handle = nullptr;
  Index = nullptr;
  SetOpenFlag(flag);
  CODE4* c = Context();
  if (!c) return DB_OPEN_FAILED;
  E.code4accessMode(c, (flag & DB_OPEN_DENY_WRITE) ? 1 : (flag & DB_OPEN_EXCLUSIVE) ? 2 : 0);
  E.code4readOnly(c, (flag & DB_OPEN_READ_ONLY) ? 1 : 0);
  // The server finds the file in its own folder.
  const QByteArray file = E.ServerBuild() ? ToAnsi(FileName()) : EnginePath(FileName());
  FContext = c;
  // What did not exist before this open is removed again when the open fails half-way
  // (a data file made but its index refused): a failed open leaves nothing behind.
  QStringList fresh;
  if (!E.ServerBuild())
    for (const QString& path :
         FilesOfOpen(QFile::decodeName(file), IndexFileName().isEmpty() ? QString() : QFile::decodeName(EnginePath(IndexFileName()))))
      if (!QFile::exists(path)) fresh << path;
  if (!(flag & DB_OPEN_CREATE)) {
    E.code4errOff(c, 1);
    Handle = E.d4open(c, file);
    // The server build keeps the engine's own messages off.
    E.code4errOff(c, E.ServerBuild() ? 1 : 0);
  }
  if (!Handle) {
    E.code4errorCode(c, 0);
    // A recovery reopens what exists; a file that vanished meanwhile stays lost.
    if (!FieldInfoDefs() || Reopening()) return DB_OPEN_FAILED;
    // Without "create anew" an existing file that merely did not open is not overwritten.
    if (!(flag & DB_OPEN_CREATE)) E.code4safety(c, 1);
    Handle = E.d4create(c, file, EngineFieldsOf(FieldInfoDefs()));
    if (!Handle) E.code4errorCode(c, 0);
    if (!(flag & DB_OPEN_CREATE)) E.code4safety(c, 0);
    if (!Handle) return DB_OPEN_FAILED;
    flag |= DB_OPEN_REINDEX;
  }
  const int result = OpenIndex(flag);
  if (result == DB_OK) {
    E.d4unlock(Handle);
    if (flag & DB_OPEN_PACK) Pack();
    SetIsUTF8(GetField("UTF8") != nullptr);
  } else {
    {
      std::unique_lock<std::mutex> lock = EngineGuard();
      E.d4close(Handle);
    }
    Handle = nullptr;
    Index = nullptr;
    for (const QString& path : fresh) QFile::remove(path);
  }
  FAppending = false;
  return result;
}

int TDbDataLocal::OpenIndex(int flag) {
  if (Index || IndexFileName().isEmpty()) return DB_OK;
  if (!Handle) return DB_NO_TABLE;
  CODE4* c = Context();
  const QByteArray file = E.ServerBuild() ? ToAnsi(IndexFileName()) : EnginePath(IndexFileName());
  if (!(flag & (DB_OPEN_CREATE | DB_OPEN_REINDEX))) {
    Index = E.i4open(Handle, file);
    if (c) E.code4errorCode(c, 0);
  }
  if (!Index && TagInfoDefs()) {
    TDbDataManager* manager = Owner();
    if (manager) manager->ReindexAnimationOn(IndexFileName(), int(E.d4recCountDo(Handle)));
    Index = E.i4create(Handle, file, EngineTagsOf(TagInfoDefs()));
    if (manager) manager->ReindexAnimationOff();
    if (!Index) {
      if (c) E.code4errorCode(c, 0);
      return DB_NOT_OPENED;
    }
  }
  return DB_OK;
}

void TDbDataLocal::Close() {
  TDbData::Close();
  if (!Handle) return;
  // A table whose server connection was dropped is only forgotten: its context answers
  // nothing any more, and the server freed the table when the connection ended.
  const bool live = !E.ServerBuild() || (Context() && Context() == FContext);
  // A record still pending is written first, so the change log hears of it before it is
  // told that the table closes.
  if (live) E.d4flush(Handle);
  TableClosing();
  if (live) {
    std::unique_lock<std::mutex> lock = EngineGuard();
    E.d4close(Handle);
  }
  Handle = nullptr;
  Index = nullptr;
}

std::unique_lock<std::mutex> TDbDataLocal::EngineGuard() const {
  // Only the local build serialises; the server orders its clients' calls itself.
  return E.ServerBuild() ? std::unique_lock<std::mutex>() : std::unique_lock<std::mutex>(EngineLock);
}

TDbData* TDbDataLocal::Clone() {
  if (!Opened() || !Handle) return nullptr;
  DATA4* handle = E.d4openClone(Handle);
  if (!handle) return nullptr;
  auto* clone = new TDbDataLocal(Class(), Server(), Name(), E);
  clone->CloneConstruct(*this);
  clone->Handle = handle;
  clone->FContext = FContext;
  clone->SetOpened(true);
  return clone;
}

// ---- Navigation -----------------------------------------------------------------------

int TDbDataLocal::Top() {
  if (!Handle) return DB_NO_TABLE;
  return WithRecovery([this] { return Handle ? E.d4top(Handle) : DB_NO_TABLE; }, true);
}

int TDbDataLocal::Bottom() {
  if (!Handle) return DB_NO_TABLE;
  return WithRecovery([this] { return Handle ? E.d4bottom(Handle) : DB_NO_TABLE; }, true);
}

int TDbDataLocal::GoEof() { return Handle ? E.d4goEof(Handle) : DB_NO_TABLE; }

int TDbDataLocal::Skip(int count) {
  if (!Handle) return DB_NO_TABLE;
  const long recNo = E.d4recNoLow(Handle);
  int code = DB_NO_TABLE;
  for (int call = 0; call <= kRetries; ++call) {
    if (!Handle) return DB_NO_TABLE;
    code = E.d4skip(Handle, count);
    if (call == kRetries) break;
    if (code == DB_NO_TABLE || code < 0) {
      if (IsServerLost(code)) {
        if (TryServerRecovery(true) && Handle && E.d4go(Handle, recNo) == 0) continue;
        break;
      }
      // Only a cursor that lost its place asks for the table to be reopened.
      if (E.d4recNoLow(Handle) == -1 && TryRecovery(true) && Handle && E.d4go(Handle, recNo) == 0) continue;
    }
    break;
  }
  return code;
}

int TDbDataLocal::Go(int recNo) {
  if (!Handle || recNo <= 0) return DB_NO_TABLE;
  int code = E.d4go(Handle, recNo);
  for (int attempt = 0; attempt < kRetries; ++attempt) {
    // A failed read (-70) means a lost file here as it does for the other moves.
    const bool lost = code == DB_NO_TABLE || code == -70;
    if (lost && Handle && recNo <= E.d4recCountDo(Handle) && TryRecovery(true)) {
      code = Handle ? E.d4go(Handle, recNo) : DB_NO_TABLE;
    } else if (IsServerLost(code) && TryServerRecovery(true)) {
      code = Handle ? E.d4go(Handle, recNo) : DB_NO_TABLE;
    } else {
      break;
    }
  }
  return code;
}

int TDbDataLocal::RecNo() { return Handle ? int(E.d4recNoLow(Handle)) : 0; }
int TDbDataLocal::RecCount() { return Handle ? int(E.d4recCountDo(Handle)) : 0; }
int TDbDataLocal::Eof() { return Handle ? E.d4eof(Handle) : DB_NO_TABLE; }
int TDbDataLocal::Before() { return Handle ? E.d4bof(Handle) : DB_NO_TABLE; }
int TDbDataLocal::Deleted() { return Handle ? E.d4deleted(Handle) : DB_NO_TABLE; }
int TDbDataLocal::Flush() { return Handle ? E.d4flush(Handle) : DB_NO_TABLE; }
int TDbDataLocal::Unlock() { return Handle ? E.d4unlock(Handle) : DB_NO_TABLE; }
int TDbDataLocal::MemoCompress() { return Handle ? E.d4memoCompress(Handle) : DB_NO_TABLE; }

int TDbDataLocal::Lock(int recNo) {
  if (!Handle) return DB_NO_TABLE;
  return recNo == -1 ? E.d4lockAll(Handle) : E.d4lock(Handle, recNo);
}

int TDbDataLocal::Write(int recNo) { return Handle ? E.d4write(Handle, recNo) : DB_NO_TABLE; }
int TDbDataLocal::Zap(int startRec, int endRec) { return Handle ? E.d4zap(Handle, startRec, endRec) : DB_NO_TABLE; }

int TDbDataLocal::Pack() {
  if (!Handle) return DB_NO_TABLE;
  TDbDataManager* manager = Owner();
  if (manager) manager->PackAnimationOn(FileName(), int(E.d4recCountDo(Handle)));
  const int code = E.d4pack(Handle);
  E.d4memoCompress(Handle);
  if (manager) manager->PackAnimationOff();
  return code;
}

double TDbDataLocal::GetPosition() { return Handle ? E.d4position(Handle) : 5.0; }
int TDbDataLocal::SetPosition(double pos) { return Handle ? E.d4positionSet(Handle, pos) : DB_NO_TABLE; }

// ---- Seeks and tags -------------------------------------------------------------------

int TDbDataLocal::SeekN(const char* key, int n) {
  if (!Handle) return DB_NO_TABLE;
  const QByteArray copy = KeyCopy(key, IsUTF8());
  n = KeyLength(copy, n);
  return WithRecovery(
      [&] {
        if (!Handle) return int(DB_NO_TABLE);
        return n == 0 ? E.d4seek(Handle, copy.constData()) : E.d4seekN(Handle, copy.constData(), n);
      },
      false);
}

int TDbDataLocal::SeekN(const char16_t* key, int n) {
  if (!Handle) return DB_NO_TABLE;
  // The key goes to the engine as raw UTF-16 bytes, its terminator included for a whole key;
  // never more units than the key holds.
  QString copy = FromUtf16(key);
  copy.truncate(WholeUnits(copy, DB_MAX_KEY));
  const int available = int(copy.size()) + 1;
  const int units = (n <= 0 || n > available) ? available : n;
  return WithRecovery(
      [&] {
        if (!Handle) return int(DB_NO_TABLE);
        return E.d4seekN(Handle, reinterpret_cast<const char*>(copy.utf16()), 2 * units);
      },
      false);
}

int TDbDataLocal::SeekNextN(const QByteArray& whole, int n) {
  if (!Handle) return DB_NO_TABLE;
  const QByteArray key = KeyCopy(whole.constData(), IsUTF8());
  n = KeyLength(key, n);
  return n == 0 ? E.d4seekNext(Handle, key.constData()) : E.d4seekNextN(Handle, key.constData(), n);
}

int TDbDataLocal::SeekDouble(double value) { return Handle ? E.d4seekDouble(Handle, value) : DB_NO_TABLE; }
int TDbDataLocal::SeekNextDouble(double value) { return Handle ? E.d4seekNextDouble(Handle, value) : DB_NO_TABLE; }

int TDbDataLocal::TagSelect(const QByteArray& tag) {
  SetTagName(tag);
  if (!Handle) return DB_NO_TABLE;
  if (tag.isEmpty()) {
    E.d4tagSelectP(Handle, nullptr);
    return DB_OK;
  }
  TAG4* found = E.d4tag(Handle, tag);
  if (!found) {
    Error(QStringLiteral("Tag \"%1\" not exists on index \"%2\".").arg(FromAnsi(tag), IndexFileName()));
    return DB_TAG_NOT_FOUND;
  }
  E.d4tagSelectP(Handle, found);
  return DB_OK;
}

const char* TDbDataLocal::TagSelected() {
  if (!Handle) return nullptr;
  TAG4* tag = E.d4tagSelected(Handle);
  return tag ? E.t4alias(tag) : nullptr;
}

int TDbDataLocal::TagSync() {
  if (!Handle) return DB_NO_TABLE;
  return WithRecovery([this] { return Handle ? E.d4tagSync(Handle, E.d4tagSelected(Handle)) : int(DB_NO_TABLE); },
                      false);
}

int TDbDataLocal::TagExpr(QString& expr) {
  if (!Handle) return DB_NO_TABLE;
  TAG4* tag = E.d4tagSelected(Handle);
  if (!tag) tag = E.d4tagDefault(Handle);
  if (!tag) {
    if (SelectedTagName().isEmpty())
      throw qn::EQnError(QStringLiteral("Tag not selected on index \"%1\".").arg(IndexFileName()));
    throw qn::EQnError(
        QStringLiteral("Tag \"%1\" not exists on index \"%2\".").arg(FromAnsi(SelectedTagName()), IndexFileName()));
  }
  expr = FromAnsi(E.t4exprCB(tag));
  return DB_OK;
}

int TDbDataLocal::ParseTagExpr(QString& expr) {
  if (!Handle) return -1;
  TAG4* tag = E.d4tagSelected(Handle);
  if (!tag) return -1;
  EXPR4* parsed = E.expr4parse(Handle, QByteArray(E.t4exprCB(tag)));
  if (!parsed) return -1;
  const signed char type = E.expr4type(parsed);
  char* value = nullptr;
  const int length = (type == 'C' || type == 'W') ? E.expr4vary(parsed, &value) : 0;
  if (type == 'C' && value && length > 0) {
    const QByteArray bytes(value, length);
    expr = IsUTF8() ? QString::fromUtf8(bytes) : FromAnsi(bytes);
  } else if (type == 'W' && value && length > 0) {
    expr = QString(reinterpret_cast<const QChar*>(value), length / 2);
  } else {
    expr.clear();
  }
  E.expr4free(parsed);
  return DB_OK;
}

int TDbDataLocal::ExprTrue(const QByteArray& expr) {
  if (!Handle) return -1;
  EXPR4* parsed = E.expr4parse(Handle, expr);
  if (!parsed) return -1;
  const int result = E.expr4true(parsed);
  E.expr4free(parsed);
  return result;
}

int TDbDataLocal::TagAdd(const TAG4INFO* tags) {
  if (!Handle || !Index || !tags) return DB_TAG_ADD_FAILED;
  const QList<cb::EngineTag> list = EngineTagsOf(tags);
  for (const cb::EngineTag& tag : list) {
    if (E.d4tag(Handle, tag.name)) return DB_TAG_ADD_FAILED;
  }
  return E.i4tagAdd(Index, list);
}

int TDbDataLocal::TagInfo(int index, const QByteArray& name, char* nameOut, char* expr, char* filter, int* unique,
                          int*) {
  if (!Handle) return -1;
  if (index >= 0) throw qn::EQnError(QStringLiteral("TagInfo da implementare, usare TagInfoEx"));
  TAG4* tag = E.d4tag(Handle, name);
  if (!tag) return -1;
  (void)nameOut;
  CopyText(expr, E.t4exprCB(tag), DB_MAX_EXPRESSION);
  CopyText(filter, E.t4filterCB(tag), DB_MAX_EXPRESSION);
  if (unique) *unique = E.t4unique(tag);
  return DB_OK;
}

int TDbDataLocal::TagInfoEx(int index, const QByteArray& name, char* nameOut, char* expr, char* filter, int* unique,
                            int* descending) {
  if (!Index) return -1;
  QList<cb::EngineTag> tags;
  if (!E.i4tagInfo(Index, tags)) return -1;
  for (qsizetype i = 0; i < tags.size(); ++i) {
    const cb::EngineTag& tag = tags[i];
    if (index > 0 ? index == i + 1 : tag.name == name) {
      CopyText(nameOut, tag.name.constData(), DB_MAX_TAG_NAME);
      CopyText(expr, tag.expression.constData(), DB_MAX_EXPRESSION);
      CopyText(filter, tag.filter.constData(), DB_MAX_EXPRESSION);
      if (unique) *unique = tag.unique;
      if (descending) *descending = tag.descending;
      return DB_OK;
    }
  }
  return -1;
}

// ---- Fields ---------------------------------------------------------------------------

void* TDbDataLocal::GetField(const QByteArray& name) { return Handle ? E.d4field(Handle, name) : nullptr; }
void* TDbDataLocal::GetFieldJ(int j) { return Handle ? E.d4fieldJ(Handle, j) : nullptr; }
int TDbDataLocal::NumFields() { return Handle ? E.d4numFields(Handle) : 0; }
void* TDbDataLocal::GetHandle() { return Handle; }
const void* TDbDataLocal::GetField4Info() { return Handle ? E.d4fieldInfo(Handle) : nullptr; }

QByteArray TDbDataLocal::GetFieldName(void* field) { return QByteArray(E.f4name(static_cast<FIELD4*>(field))); }

int TDbDataLocal::GetFieldInfo(void* field, int operation) {
  auto* f = static_cast<FIELD4*>(field);
  switch (operation) {
    case 0: {
      const int type = E.f4type(f);
      return (type == 'C' && IsUTF8()) ? int('8') : type;
    }
    case 1:
      return int(E.f4len(f));
    case 2:
      return E.f4decimals(f);
    default:
      return 0;
  }
}

int TDbDataLocal::FieldInfo(int index, QByteArray& name, int& type, int& len, int& dec) {
  if (!Handle) return -1;
  FIELD4* field = nullptr;
  if (index < 0) {
    field = E.d4field(Handle, name);
  } else if (index >= 1 && index <= E.d4numFields(Handle)) {
    field = E.d4fieldJ(Handle, index);
  }
  if (!field) return -1;
  if (index >= 0) name = QByteArray(E.f4name(field));
  type = GetFieldInfo(field, 0);
  len = GetFieldInfo(field, 1);
  dec = GetFieldInfo(field, 2);
  return DB_OK;
}

const char* TDbDataLocal::GetStr(void* field) { return E.f4str(static_cast<FIELD4*>(field)); }
char* TDbDataLocal::GetPtr(void* field) { return E.f4ptr(static_cast<FIELD4*>(field)); }
long long TDbDataLocal::GetLong(void* field) { return E.f4long(static_cast<FIELD4*>(field)); }
double TDbDataLocal::GetDouble(void* field) { return E.f4double(static_cast<FIELD4*>(field)); }
const char* TDbDataLocal::GetMemoStr(void* field) { return E.f4memoStr(static_cast<FIELD4*>(field)); }
unsigned TDbDataLocal::GetMemoLen(void* field) { return E.f4memoLen(static_cast<FIELD4*>(field)); }
int TDbDataLocal::GetTrue(void* field) { return E.f4true(static_cast<FIELD4*>(field)); }

int TDbDataLocal::SetStrN(void* field, const char* data, unsigned n) {
  E.f4assignN(static_cast<FIELD4*>(field), data, n);
  return DB_OK;
}
int TDbDataLocal::SetUnicode(void* field, const char16_t* data) {
  E.f4assignUnicode(static_cast<FIELD4*>(field), data ? data : u"");
  return DB_OK;
}
int TDbDataLocal::SetLong(void* field, long long value) {
  E.f4assignLong(static_cast<FIELD4*>(field), long(value));
  return DB_OK;
}
int TDbDataLocal::SetDouble(void* field, double value) {
  E.f4assignDouble(static_cast<FIELD4*>(field), value);
  return DB_OK;
}
int TDbDataLocal::SetMemoN(void* field, const char* data, unsigned n) {
  return E.f4memoAssignN(static_cast<FIELD4*>(field), data, n);
}

QString TDbDataLocal::Str(const QByteArray& field) {
  if (!Handle) return {};
  FIELD4* f = E.d4field(Handle, field);
  if (!f) return {};
  const char* text = E.f4str(f);
  QString value = IsUTF8() ? QString::fromUtf8(text ? text : "") : FromAnsi(text);
  qsizetype end = value.size();
  while (end > 0 && value[end - 1].unicode() <= u' ') --end;
  value.truncate(end);
  return value;
}

QString TDbDataLocal::Wide(const QByteArray& field) {
  if (!Handle) return {};
  FIELD4* f = E.d4field(Handle, field);
  if (!f) return {};
  const char* bytes = E.f4ptr(f);
  if (!bytes) return {};
  const qsizetype units = qsizetype(E.f4len(f)) / 2;
  std::vector<char16_t> text(size_t(units) + 1, 0);
  std::memcpy(text.data(), bytes, size_t(units) * 2);
  // Two blank bytes (U+2020) at the end are the field's padding.
  qsizetype end = units;
  while (end > 0 && text[size_t(end - 1)] == 0x2020) text[size_t(--end)] = 0;
  return QString::fromUtf16(text.data());
}

double TDbDataLocal::Double(const QByteArray& field) {
  if (!Handle) return 0;
  FIELD4* f = E.d4field(Handle, field);
  return f ? E.f4double(f) : 0;
}

int TDbDataLocal::Int(const QByteArray& field) {
  if (!Handle) return 0;
  FIELD4* f = E.d4field(Handle, field);
  return f ? int(E.f4long(f)) : 0;
}

int TDbDataLocal::AssignStr(const QByteArray& field, const QString& value) {
  if (!Handle) return DB_OK;
  FIELD4* f = E.d4field(Handle, field);
  if (!f) return DB_OK;
  if (IsUTF8()) {
    // A UTF-8 text wider than its field ends on a whole character, never on half of one.
    const int width = E.f4type(f) == 'C' ? int(E.f4len(f)) : int(value.toUtf8().size());
    E.f4assign(f, Utf8CutToWidth(value, width).constData());
  } else {
    E.f4assign(f, ToAnsi(value).constData());
  }
  return DB_OK;
}

int TDbDataLocal::AssignWide(const QByteArray& field, const QString& value) {
  if (!Handle) return DB_NO_TABLE;
  if (FIELD4* f = E.d4field(Handle, field))
    E.f4assignUnicode(f, reinterpret_cast<const char16_t*>(value.utf16()));
  return DB_OK;
}

int TDbDataLocal::AssignInt(const QByteArray& field, int value) {
  if (!Handle) return DB_OK;
  if (FIELD4* f = E.d4field(Handle, field)) E.f4assignInt(f, value);
  return DB_OK;
}

int TDbDataLocal::AssignDouble(const QByteArray& field, double value) {
  if (!Handle) return DB_NO_TABLE;
  if (FIELD4* f = E.d4field(Handle, field)) E.f4assignDouble(f, value);
  return DB_OK;
}

// ---- Records --------------------------------------------------------------------------

int TDbDataLocal::RecWidth() { return Handle ? int(E.d4recWidthLow(Handle)) : 0; }
char* TDbDataLocal::GetRecord() { return Handle ? E.d4recordLow(Handle) : nullptr; }

int TDbDataLocal::Blank() {
  if (!Handle) return DB_NO_TABLE;
  E.d4blank(Handle);
  return DB_OK;
}

int TDbDataLocal::Delete(bool undelete) {
  if (!Handle) return DB_NO_TABLE;
  RecordChanging(false);
  if (undelete) {
    E.d4recall(Handle);
  } else {
    E.d4delete(Handle);
  }
  return DB_OK;
}

int TDbDataLocal::AppendStart(int flag) {
  if (!Handle) return DB_NO_TABLE;
  FAppending = true;
  const int code = E.d4appendStart(Handle, flag);
  if (code != 0) FAppending = false;
  return code;
}

int TDbDataLocal::Append() {
  if (!Handle) {
    FAppending = false;
    return DB_NO_TABLE;
  }
  const int code = E.d4append(Handle);
  if (code == 0) RecordChanging(true);
  FAppending = false;
  return code;
}

int TDbDataLocal::ErrorCode() {
  CODE4* c = Context();
  return c ? E.code4errorCode(c, 0) : 0;
}

void TDbDataLocal::ChangeCallback(void* user) {
  auto* table = static_cast<TDbDataLocal*>(user);
  if (!table->FAppending) table->RecordChanging(false);
}

void TDbDataLocal::SetLogChanges(bool) {
  if (!E.Loaded() || !Handle) return;
  int result = 0;
  if (!E.d4logChanges(Handle, &TDbDataLocal::ChangeCallback, this, &result))
    win::MessageBox(0, QStringLiteral("%1 minimum required version: 2.0.3").arg(QLatin1String(E.DisplayName())), QString(),
                    win::MB_ICONERROR | win::MB_OK);
}

int TDbDataLocal::BatchCopy(TDbData* source) {
  // The server build offers no batch copy.
  if (E.ServerBuild()) return TDbData::BatchCopy(source);
  if (source->Top() != 0) return DB_OK;
  do {
    if (source->Deleted() != 0) continue;
    AppendStart(0);
    const int count = NumFields();
    for (int j = 1; j <= count; ++j) {
      QByteArray name;
      int type = 0, len = 0, dec = 0;
      if (FieldInfo(j, name, type, len, dec) != DB_OK) continue;
      switch (type) {
        case 'C':
        case 'D':
        case 'L':
        case '8':
          AssignStr(name, source->Str(name));
          break;
        case 'N':
          AssignDouble(name, source->Double(name));
          break;
        case 'M':
          if (TDbField* from = source->Field(name)) {
            if (TDbField* to = Field(name)) to->memoAssignN(from->memoStr(), from->memoLen());
          }
          break;
        default:
          break;
      }
    }
    Append();
  } while (source->Skip(1) == 0);
  return DB_OK;
}

// ---- Relations ------------------------------------------------------------------------

void* TDbDataLocal::InternalRelateInit() { return Handle ? E.relate4init(Handle) : nullptr; }

int TDbDataLocal::InternalRelateDo(void* relate, int operation) {
  auto* r = static_cast<RELATE4*>(relate);
  std::unique_lock<std::mutex> lock = EngineGuard();
  switch (operation) {
    case 0:
      return E.relate4free(r, 0);
    case 1:
      return E.relate4top(r);
    case 2:
      return E.relate4bottom(r);
    case 3:
      return E.relate4eof(r);
    case 4:
      return E.relate4doAll(r);
    default:
      return 0;
  }
}

int TDbDataLocal::InternalRelateSkip(void* relate, int count) {
  return E.relate4skip(static_cast<RELATE4*>(relate), count);
}

int TDbDataLocal::InternalRelateRetain(void* relate, int flag) {
  return E.relate4retain(static_cast<RELATE4*>(relate), flag);
}

bool TDbDataLocal::TranslateUtf8Query(const QString& query, QByteArray& text) {
  if (Parser().Expression() != query.trimmed() || Parser().Root()->Args.isEmpty()) {
    if (!Parser().Parse(query)) {
      Parser().Clear();
      return false;
    }
  }
  text = Parser().Translate(this);
  return true;
}

int TDbDataLocal::InternalRelateQuerySet(void* relate, const QString& query) {
  auto* r = static_cast<RELATE4*>(relate);
  QByteArray text;
  if (IsUTF8()) {
    if (!TranslateUtf8Query(query, text)) text = query.toUtf8();
  } else {
    text = ToAnsi(query);
  }
  const int code = E.relate4querySet(r, text);
  if (code == 0) E.relate4skipEnable(r, 1);
  return code;
}

int TDbDataLocal::InternalRelateSortSet(void* relate, const QString& sort) {
  auto* r = static_cast<RELATE4*>(relate);
  std::unique_lock<std::mutex> lock = EngineGuard();
  const int code = E.relate4sortSet(r, ToAnsi(sort));
  if (code == 0) E.relate4skipEnable(r, 1);
  return code;
}

void* TDbDataLocal::InternalRelateCreateSlave(void* relate, TDbData* slave, const QByteArray& field,
                                              const QByteArray& index, int relateType) {
  auto* slaveLocal = dynamic_cast<TDbDataLocal*>(slave);
  if (!slaveLocal || !slaveLocal->Handle) return nullptr;
  TAG4* tag = E.d4tag(slaveLocal->Handle, index);
  RELATE4* created = E.relate4createSlave(static_cast<RELATE4*>(relate), slaveLocal->Handle, field, tag);
  if (created) E.relate4type(created, relateType);
  return created;
}

}  // namespace tables::local
