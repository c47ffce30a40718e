// The shared part of every table object: construction, field cache, recovery hooks,
// change-log receiver and the base results of the operations a back end may not offer.
#include "tables/kit/db_data.h"

#include "common/collections/handle_registry.h"
#include "platform/win/message_presenter.h"
#include "tables/kit/db_data_manager.h"
#include "tables/kit/db_relate.h"
#include "tables/kit/db_server.h"
#include "tables/kit/table_name.h"

#include <cstring>

namespace tables {

// ---- TDbField -------------------------------------------------------------------------

// A retired field (its table was closed by a recovery) answers like a missing one.
namespace {
// Holds what the back ends' table objects have in common and leaves the engine work to virtual
// calls. A TDbField passes its reads and writes to its table along with the back end's field
// pointer; once that pointer is nil it answers by itself. TDbData makes field objects on first
// request, caches them by upper-cased name and retires them when a recovery closes the table.
// Construction takes two steps, the constructor and then OpenConstruct or CloneConstruct. The
// destructor undoes the links to manager, relations, receiver and server entry.
const char kEmptyText[] = "";
// Room for the widest field, so that a caller still writing the width it learned before
// the recovery stays inside it; zeroed at every hand-out.
char kEmptyBuffer[256] = {0};
}  // namespace

TDbField::TDbField(TDbData* owner, void* field) : FOwner(owner), FField(field) {
  qn::IssueHandle(this, qn::THandleKind::Field);
}
TDbField::~TDbField() { qn::RetireHandle(this); }

QByteArray TDbField::name() const { return FField ? FOwner->GetFieldName(FField) : QByteArray(); }
// GetFieldInfo takes a selector: 0 asks for the type, 1 for the length, 2 for the decimals. A back
// end has to answer to these same numbers.
int TDbField::fieldtype() const { return FField ? FOwner->GetFieldInfo(FField, 0) : 0; }
int TDbField::len() const { return FField ? FOwner->GetFieldInfo(FField, 1) : 0; }
int TDbField::decimals() const { return FField ? FOwner->GetFieldInfo(FField, 2) : 0; }
const char* TDbField::str() const { return FField ? FOwner->GetStr(FField) : kEmptyText; }
char* TDbField::ptr() const {
  if (FField) return FOwner->GetPtr(FField);
  // Retired fields share this one buffer, so bytes written through it vanish as soon as ptr() is
  // called on any retired field.
  std::memset(kEmptyBuffer, 0, sizeof kEmptyBuffer);
  return kEmptyBuffer;
}
long long TDbField::asLong() const { return FField ? FOwner->GetLong(FField) : 0; }
double TDbField::asDouble() const { return FField ? FOwner->GetDouble(FField) : 0.0; }
unsigned TDbField::memoLen() const { return FField ? FOwner->GetMemoLen(FField) : 0; }
const char* TDbField::memoStr() const { return FField ? FOwner->GetMemoStr(FField) : kEmptyText; }
int TDbField::isTrue() const { return FField ? FOwner->GetTrue(FField) : 0; }
// Writes to a retired field report DB_NO_TABLE. The getters have no such code: their zero or empty
// answer looks like an empty field, and only Retired() tells the two apart.
int TDbField::assignN(const char* data, unsigned n) {
  return FField ? FOwner->SetStrN(FField, data, n) : int(DB_NO_TABLE);
}
int TDbField::memoAssignN(const char* data, unsigned n) {
  return FField ? FOwner->SetMemoN(FField, data, n) : int(DB_NO_TABLE);
}
int TDbField::assignUnicode(const char16_t* data) {
  return FField ? FOwner->SetUnicode(FField, data) : int(DB_NO_TABLE);
}
int TDbField::assignLong(long long value) { return FField ? FOwner->SetLong(FField, value) : int(DB_NO_TABLE); }
int TDbField::assignDouble(double value) { return FField ? FOwner->SetDouble(FField, value) : int(DB_NO_TABLE); }

// ---- TDbData --------------------------------------------------------------------------

TDbData::TDbData(const TDbDataClass* cls, TDbServer* server, const QString& name)
    : FClass(cls),
      FDbServer(server),
      FOwner(server ? server->Owner() : nullptr),
      FName(name),
      FParser(std::make_unique<TExpr4ParserCodebaseUtf8>()) {
  // Add files the table under Name(), so FName must be set by now. A table without a server entry
  // has no manager, and both recovery calls then return false.
  if (FOwner) FOwner->Add(this);
  qn::IssueHandle(this, qn::THandleKind::Table);
}

// Separate from the constructor because Open is virtual: called from the base constructor it would
// not reach the back end's version. Names and definitions are set first so that Open can read
// them. A failure shows only in Opened() staying false, which DbOpen checks.
void TDbData::OpenConstruct(const TDbInfo& info, const QString& fileName, const QString& indexFileName, int flag) {
  FFileName = fileName;
  FIndexFileName = indexFileName;
  FFileNameA = ToAnsi(fileName);
  FIndexFileNameA = ToAnsi(indexFileName);
  FFieldInfo = info.FieldInfo;
  FTagInfo = info.TagInfo;
  SetTableNames();
  if (Open(flag) == DB_OK) FOpened = true;
}

// The definitions are copied as pointers, so the caller's arrays must outlive the clone as well.
// FOpened stays false, and the field cache, relations and change-log receiver are not taken over.
void TDbData::CloneConstruct(const TDbData& source) {
  FFileName = source.FFileName;
  FIndexFileName = source.FIndexFileName;
  FFileNameA = source.FFileNameA;
  FIndexFileNameA = source.FIndexFileNameA;
  FFieldInfo = source.FFieldInfo;
  FTagInfo = source.FTagInfo;
  FOpenFlag = source.FOpenFlag;
  FIsUTF8 = source.FIsUTF8;
  SetTableNames();
  if (FDbServer) FDbServer->Connect(FClass);
}

TDbData::~TDbData() {
  qn::RetireHandle(this);
  // Close() is virtual: each back end's destructor closes its own table first; this call
  // only finishes what the base holds.
  TDbData::Close();
  if (FDbUndoManager) {
    FDbUndoManager->vtbl->Release(FDbUndoManager);
    FDbUndoManager = nullptr;
  }
  // FOwner is nil here when the manager was freed first; its destructor clears the link in tables
  // still open.
  if (FOwner) FOwner->Remove(this);
  FFieldNames.clear();
  FFieldList.clear();
  FRetiredFields.clear();
  // Relations not freed by their callers forget this table now, so that freeing them later
  // touches nothing that is gone.
  for (TDbRelate* relate : FRelates) relate->Detach();
  FRelates.clear();
  if (FDbServer) {
    if (FDbServer->IsPrivate()) {
      // A table and its clones can use the same private entry. Only the last one to leave ends the
      // connection handle, and it must do so before the entry that holds the handle is deleted.
      if (FDbServer->ReleaseUse() <= 0) {
        FClass->InitUndo(FDbServer->Handle);
        delete FDbServer;
      }
    } else if (FClass->ServerIsRefCounted(FDbServer)) {
      // A shared entry belongs to the manager's list and is not deleted here.
      FDbServer->Disconnect(false);
    }
  }
}

void TDbData::SetIndex(const QString& indexFileName, const TAG4INFO* tagInfo) {
  FIndexFileName = indexFileName;
  FIndexFileNameA = ToAnsi(indexFileName);
  FTagInfo = tagInfo;
  SetTableNames();
}

void TDbData::SetTableNames() {
  FTableName = FileTitleOf(FFileName);
  FIndexTableName = FileTitleOf(FIndexFileName);
  // Without an index file name the table's own title stands in: "orders.dbf" and an empty index
  // name give "orders" for both.
  if (FIndexTableName.isEmpty()) FIndexTableName = FTableName;
}

void TDbData::SqlOptions(int offset, int limit, int fetchSize, unsigned flags) {
  FSqlOffset = offset;
  FSqlLimit = limit;
  FSqlFetchSize = fetchSize;
  FSqlFlags = flags;
}

void TDbData::Close() {
  // Newest relation first. Counting down keeps the index valid even if the released relation
  // leaves the list during the call.
  for (qsizetype i = FRelates.size() - 1; i >= 0; --i) FRelates[i]->Release();
  FOpened = false;
}

int TDbData::Select(const QString&, const QString&, const QString&, const QString&, const QString&, const QString&,
                    int) {
  return DB_SELECT_END;
}

int TDbData::EnableCachedUpdates(const QByteArray& tag, const QByteArray&) {
  // The tag is selected although -1 then refuses the cached updates, so the call still changes the
  // table's state.
  TagSelect(tag);
  return -1;
}

TDbField* TDbData::NewField(void* field) {
  auto object = std::make_unique<TDbField>(this, field);
  TDbField* result = object.get();
  // The key is the back end's spelling of the name, not the caller's. Storing over an existing
  // entry would free an object that callers may still hold, so look in the cache before calling
  // this.
  FFieldList[GetFieldName(field).toUpper()] = std::move(object);
  return result;
}

TDbField* TDbData::Field(const QByteArray& name) {
  // "City" and "CITY" both look up CITY and share one object. A name the back end does not know
  // gives nil and is not remembered, so it is asked for again next time.
  auto it = FFieldList.find(name.toUpper());
  if (it != FFieldList.end()) return it->second.get();
  void* field = GetField(name);
  return field ? NewField(field) : nullptr;
}

TDbField* TDbData::FieldByText(const char16_t* name) {
  const std::u16string_view text(name ? name : u"");
  // Keys here are case-sensitive: "City" and "CITY" take two entries that point to one field. A
  // hit skips the truncation, the ANSI conversion and the upper-casing below.
  const auto it = FFieldNames.find(text);
  if (it != FFieldNames.end()) return it->second;
  QString value = QString::fromUtf16(text.data(), qsizetype(text.size()));
  value.truncate(WholeUnits(value, DB_MAX_NAME_IN));
  TDbField* field = Field(ToAnsi(value));
  // Only names that found a field; the text is kept whole so a longer one never matches.
  if (field) FFieldNames.emplace(std::u16string(text), field);
  return field;
}

TDbField* TDbData::FieldJ(int j) {
  void* field = GetFieldJ(j);
  if (!field) return nullptr;
  // The cache has no index by number, so it is searched by back-end pointer. Without this search
  // NewField would replace, and thereby free, the object Field already handed out.
  for (const auto& entry : FFieldList) {
    if (entry.second->BackEndField() == field) return entry.second.get();
  }
  return NewField(field);
}

void TDbData::ClearFields() {
  // Callers may still hold these objects: they are refused from now on, not freed.
  for (auto& entry : FFieldList) {
    entry.second->Retire();
    FRetiredFields.push_back(std::move(entry.second));
  }
  // Both maps must be emptied together: after the move this one holds nil pointers, and
  // FFieldNames still points to the retired objects.
  FFieldList.clear();
  FFieldNames.clear();
}

void TDbData::DropField(const QByteArray& name) {
  const auto it = FFieldList.find(name.toUpper());
  if (it == FFieldList.end()) return;
  const TDbField* field = it->second.get();
  // Several spellings may lead to this field, so entries are matched by object and not by name.
  std::erase_if(FFieldNames, [field](const auto& entry) { return entry.second == field; });
  it->second->Retire();
  FRetiredFields.push_back(std::move(it->second));
  FFieldList.erase(it);
}

int TDbData::Reopen() {
  const int flags = FOpenFlag;
  FReopening = true;
  const int result = Open(flags & ~(DB_OPEN_CREATE | DB_OPEN_REINDEX | DB_OPEN_PACK));
  FReopening = false;
  // Open may have stored the reduced flags; the first ones are put back so that they are not lost
  // for later use.
  FOpenFlag = flags;
  return result;
}

TDbRelate* TDbData::InitRelate() { return new TDbRelate(this); }

bool TDbData::FixKeyForUtf8(const QString& key, QByteArray& utf8Key) {
  QString expr;
  if (TagExpr(expr) != DB_OK) return false;
  // The parsed expression is kept between seeks and parsed again only when the selected tag's
  // expression differs or the kept tree has no arguments.
  if (FParser->Expression() != expr.trimmed() || FParser->Root()->Args.isEmpty()) {
    if (!FParser->Parse(expr)) {
      FParser->Clear();
      return false;
    }
  }
  return FitKeyForUtf8(*FParser,
                       [this](const QString& name) {
                         TDbField* field = Field(ToAnsi(name));
                         // A length of -1 marks a name that is no field of this table.
                         return field ? field->len() : -1;
                       },
                       key, utf8Key);
}

bool TDbData::TryRecovery(bool doIt) {
  // Passing no server makes the manager recover the tables open on this same file.
  if (!doIt || !FOwner) return false;
  return FOwner->TryRecovery(this, nullptr);
}

bool TDbData::TryServerRecovery(bool doIt) {
  if (!doIt || !FOwner) return false;
  return FOwner->TryServerRecovery(this);
}

void TDbData::RecordChanging(bool isInsert) {
  if (FDbUndoManager)
    FDbUndoManager->vtbl->RecordChanging(FDbUndoManager, reinterpret_cast<DBDATA>(this), isInsert ? 1 : 0,
                                         FAlwaysOpen ? 1 : 0);
}

void TDbData::TableClosing() {
  // Only a notice: the receiver stays attached and its reference is kept, so it also hears of
  // record changes after a reopen.
  if (FDbUndoManager) FDbUndoManager->vtbl->TableClosing(FDbUndoManager, reinterpret_cast<DBDATA>(this));
}

void TDbData::Error(const QString& msg) {
  win::MessageBox(0, msg, QStringLiteral("Database"), win::MB_ICONWARNING | win::MB_OK);
}

void TDbData::LogChanges(IDbUndoManager* receiver, bool alwaysOpen) {
  // Setting the receiver already held changes nothing, FAlwaysOpen included. It also protects the
  // steps below, where releasing and then referencing the same object could destroy it in between.
  if (receiver == FDbUndoManager) return;
  if (FDbUndoManager) {
    FDbUndoManager->vtbl->TableClosing(FDbUndoManager, reinterpret_cast<DBDATA>(this));
    FDbUndoManager->vtbl->Release(FDbUndoManager);
  }
  FDbUndoManager = receiver;
  FAlwaysOpen = alwaysOpen;
  if (receiver) receiver->vtbl->AddRef(receiver);
  // Logging is switched before the new receiver learns of the table; a nil receiver switches it
  // off.
  SetLogChanges(receiver != nullptr);
  if (receiver) receiver->vtbl->TableAttached(receiver, reinterpret_cast<DBDATA>(this));
}

}  // namespace tables
