// The table object behind every table handle: what all back ends share (names, field and
// tag definitions, the field cache, relations, the change-log receiver, recovery) and the
// virtual operations each back end implements.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <memory>
#include <vector>

#include "tablekit.h"
#include "tables/kit/ansi_text.h"
#include "tables/kit/db_data_class.h"
#include "tables/kit/expr_parser.h"

namespace tables {

class TDbData;
class TDbDataManager;
class TDbRelate;
class TDbServer;

// A field of an open table: forwards to its table's operations with the back end's field
// pointer. Owned by the table's field cache. A recovery that closes the table retires the
// object instead of freeing it: a caller that still holds it is refused (empty texts, zero
// values, code 5) rather than reaching a field of a closed engine table; it lives until
// its table is destroyed.
class TDbField {
 public:
  TDbField(TDbData* owner, void* field);
  ~TDbField();
  TDbField(const TDbField&) = delete;
  TDbField& operator=(const TDbField&) = delete;

  QByteArray name() const;
  int fieldtype() const;
  int len() const;
  int decimals() const;
  const char* str() const;
  char* ptr() const;
  long long asLong() const;
  double asDouble() const;
  unsigned memoLen() const;
  const char* memoStr() const;
  int isTrue() const;
  int assignN(const char* data, unsigned n);
  int memoAssignN(const char* data, unsigned n);
  int assignUnicode(const char16_t* data);
  int assignLong(long long value);
  int assignDouble(double value);

  TDbData* Owner() const { return FOwner; }
  void* BackEndField() const { return FField; }
  bool Retired() const { return FField == nullptr; }
  void Retire() { FField = nullptr; }

 private:
  TDbData* FOwner;  // the table
  void* FField;     // the back end's field pointer
};

class TDbData {
 public:
  virtual ~TDbData();
  TDbData(const TDbData&) = delete;
  TDbData& operator=(const TDbData&) = delete;

  // ---- Construction, as the back ends' classes call it ----
  // The open constructor's steps after the object exists: names, definitions, Open(flag).
  void OpenConstruct(const TDbInfo& info, const QString& fileName, const QString& indexFileName, int flag);
  // The clone constructor's steps: copies names and definitions of `source`, one more user
  // of its server entry. Opens nothing.
  void CloneConstruct(const TDbData& source);

  const TDbDataClass* Class() const { return FClass; }
  TDbServer* Server() const { return FDbServer; }
  TDbDataManager* Owner() const { return FOwner; }
  const QString& Name() const { return FName; }
  const QString& FileName() const { return FFileName; }
  const QString& IndexFileName() const { return FIndexFileName; }
  const QByteArray& FileNameA() const { return FFileNameA; }
  const QByteArray& IndexFileNameA() const { return FIndexFileNameA; }
  const QString& TableName() const { return FTableName; }
  const QString& IndexTableName() const { return FIndexTableName; }
  bool Opened() const { return FOpened; }
  bool IsUTF8() const { return FIsUTF8; }
  int OpenFlag() const { return FOpenFlag; }
  const QByteArray& SelectedTagName() const { return FTag; }
  const QList<TDbRelate*>& Relates() const { return FRelates; }
  TExpr4ParserCodebaseUtf8& Parser() { return *FParser; }

  // Index file name and tag definitions given after the open (DbOpenIndex).
  void SetIndex(const QString& indexFileName, const TAG4INFO* tagInfo);

  // ---- Virtual operations ----
  virtual int Open(int flag) = 0;
  virtual void* InternalRelateInit() = 0;
  virtual int InternalRelateDo(void* relate, int operation) = 0;
  virtual int InternalRelateSkip(void* relate, int count) = 0;
  virtual int InternalRelateRetain(void* relate, int flag) = 0;
  virtual int InternalRelateQuerySet(void* relate, const QString& query) = 0;
  virtual int InternalRelateSortSet(void* relate, const QString& sort) = 0;
  virtual void* GetField(const QByteArray& name) = 0;
  virtual void* GetFieldJ(int j) = 0;
  virtual void SqlOptions(int offset, int limit, int fetchSize, unsigned flags);
  virtual void Close();
  virtual int OpenIndex(int flag) = 0;
  virtual TDbData* Clone() = 0;
  virtual void* InternalRelateCreateSlave(void* relate, TDbData* slave, const QByteArray& field,
                                          const QByteArray& index, int relateType) = 0;

  virtual int SeekN(const char* key, int n) = 0;
  virtual int SeekN(const char16_t* key, int n) = 0;
  virtual int SeekNextN(const QByteArray& key, int n) = 0;
  virtual int SeekDouble(double value) = 0;
  virtual int SeekNextDouble(double value) = 0;
  virtual int Select(const QString& selectFields, const QString& orderFields, const QString& groupByFields,
                     const QString& whereCondition, const QString& joinTable, const QString& joinCondition,
                     int flags);
  virtual int Top() = 0;
  virtual int Bottom() = 0;
  virtual int GoEof() = 0;
  virtual int Skip(int count) = 0;
  virtual int TagSelect(const QByteArray& tag) = 0;
  virtual const char* TagSelected() = 0;
  virtual int Go(int recNo) = 0;
  virtual int RecNo() = 0;
  virtual int RecCount() = 0;
  virtual int Lock(int recNo) = 0;
  virtual int Unlock() = 0;
  virtual int Pack() = 0;
  virtual int MemoCompress() = 0;
  virtual int Zap(int startRec, int endRec) = 0;
  virtual int Eof() = 0;
  virtual int Before() = 0;
  virtual int Flush() = 0;
  virtual int TagSync() = 0;
  virtual int TagExpr(QString& expr) = 0;
  virtual int ParseTagExpr(QString& expr) = 0;
  virtual double GetPosition() = 0;
  virtual int SetPosition(double pos) = 0;
  virtual int ExprTrue(const QByteArray& expr) = 0;
  virtual int TagAdd(const TAG4INFO* tags) = 0;
  virtual int RecWidth() = 0;
  virtual char* GetRecord() = 0;
  virtual int Write(int recNo) = 0;
  virtual int FieldInfo(int index, QByteArray& name, int& type, int& len, int& dec) = 0;
  // Buffers may be nil; filled when given.
  virtual int TagInfo(int index, const QByteArray& name, char* nameOut, char* expr, char* filter, int* unique,
                      int* descending) = 0;
  virtual int TagInfoEx(int index, const QByteArray& name, char* nameOut, char* expr, char* filter, int* unique,
                        int* descending) = 0;
  virtual void* GetHandle() = 0;
  virtual int NumFields() = 0;
  virtual QByteArray GetFieldName(void* field) = 0;
  virtual int GetFieldInfo(void* field, int operation) = 0;
  virtual const void* GetField4Info() = 0;
  virtual const char* GetStr(void* field) = 0;
  virtual char* GetPtr(void* field) = 0;
  virtual long long GetLong(void* field) = 0;
  virtual double GetDouble(void* field) = 0;
  virtual const char* GetMemoStr(void* field) = 0;
  virtual unsigned GetMemoLen(void* field) = 0;
  virtual int GetTrue(void* field) = 0;
  virtual int SetStrN(void* field, const char* data, unsigned n) = 0;
  virtual int SetUnicode(void* field, const char16_t* data) = 0;
  virtual int SetLong(void* field, long long value) = 0;
  virtual int SetDouble(void* field, double value) = 0;
  virtual int SetMemoN(void* field, const char* data, unsigned n) = 0;
  virtual QString Str(const QByteArray& field) = 0;
  virtual QString Wide(const QByteArray& field) = 0;
  virtual double Double(const QByteArray& field) = 0;
  virtual int Int(const QByteArray& field) = 0;
  virtual int Deleted() = 0;
  virtual int Delete(bool undelete) = 0;
  virtual int AppendStart(int flag) = 0;
  virtual int Append() = 0;
  virtual int Blank() = 0;
  virtual int AssignStr(const QByteArray& field, const QString& value) = 0;
  virtual int AssignWide(const QByteArray& field, const QString& value) = 0;
  virtual int AssignInt(const QByteArray& field, int value) = 0;
  virtual int AssignDouble(const QByteArray& field, double value) = 0;
  virtual int ErrorCode() = 0;
  virtual void SetLogChanges(bool enabled) = 0;
  virtual int StartTransaction() { return -1; }
  virtual int CommitTransaction(bool) { return -1; }
  virtual int EnableCachedUpdates(const QByteArray& tag, const QByteArray& indexFields);
  virtual int DisableCachedUpdates() { return -1; }
  virtual bool CachedUpdatesEnabled() { return false; }
  virtual int Locate(const QByteArray&, const QByteArray&, bool, bool, bool) { return -1; }
  virtual int ApplyUpdates(bool) { return -1; }
  virtual int BatchCopy(TDbData*) { return -1; }

  // ---- Non-virtual operations ----
  TDbField* Field(const QByteArray& name);
  // Field() for a caller's UTF-16 name, remembering the exact text it was asked with: the
  // table units ask for the same few names on every record, by name.
  TDbField* FieldByText(const char16_t* name);
  TDbField* FieldJ(int j);
  TDbRelate* InitRelate();
  // The UTF-16 seek key fitted to the selected tag of this UTF-8 table.
  bool FixKeyForUtf8(const QString& key, QByteArray& utf8Key);
  bool TryRecovery(bool doIt);
  // Opens the table again after a recovery closed it, with the flags of its first open
  // less those that would create, rebuild or pack: a file that vanished is reported as
  // lost, never replaced by an empty one.
  int Reopen();
  bool TryServerRecovery(bool doIt);
  void RecordChanging(bool isInsert);
  void TableClosing();
  // Warning message box, caption "Database".
  static void Error(const QString& msg);
  void ClearFields();
  // The same for the one field object of that name, when there is one.
  void DropField(const QByteArray& name);
  void LogChanges(IDbUndoManager* receiver, bool alwaysOpen);

  // Text of the four file-name exports, kept until the next call.
  QByteArray FileNameBufferA;
  QString FileNameBufferW;

  // The relation list is kept by TDbRelate.
  void AddRelate(TDbRelate* relate) { FRelates.append(relate); }
  void RemoveRelate(TDbRelate* relate) { FRelates.removeOne(relate); }

 protected:
  // `Init`: the entry, the name, a new parser; registered with the entry's owner.
  TDbData(const TDbDataClass* cls, TDbServer* server, const QString& name);

  void SetOpenFlag(int flag) { FOpenFlag = flag; }
  void SetTagName(const QByteArray& tag) { FTag = tag; }
  void SetIsUTF8(bool value) { FIsUTF8 = value; }
  void SetOpened(bool value) { FOpened = value; }
  const FIELD4INFO* FieldInfoDefs() const { return FFieldInfo; }
  const TAG4INFO* TagInfoDefs() const { return FTagInfo; }
  // True while Reopen runs: the back end must not create a missing file then.
  bool Reopening() const { return FReopening; }

 private:
  void SetTableNames();
  TDbField* NewField(void* field);

  const TDbDataClass* FClass;   // the back end
  TDbServer* FDbServer;         // server entry the table is connected through
  TDbDataManager* FOwner;       // the manager, from the entry; nil when it has none
  QString FName;                // the open request's name; key in the manager's list
  QString FFileName;            // data file name without server part
  QString FIndexFileName;       // index file name without server part
  QByteArray FFileNameA;        // FFileName in the ANSI code page
  QByteArray FIndexFileNameA;   // FIndexFileName in the ANSI code page
  QString FTableName;           // file part of FFileName without extension
  QString FIndexTableName;      // the same of FIndexFileName, else FTableName
  int FOpenFlag = 0;            // the open flags, reused by recovery
  const FIELD4INFO* FFieldInfo = nullptr;  // the caller's definitions
  const TAG4INFO* FTagInfo = nullptr;      // the caller's definitions
  QByteArray FTag;              // selected tag name, selected again after a recovery
  bool FOpened = false;
  // Field cache: upper-cased name to field (the names compare case-insensitively).
  std::map<QByteArray, std::unique_ptr<TDbField>> FFieldList;
  // Names exactly as callers asked for them, to their field in FFieldList (emptied with it).
  struct TextHash {
    using is_transparent = void;
    size_t operator()(std::u16string_view text) const noexcept { return std::hash<std::u16string_view>()(text); }
  };
  std::unordered_map<std::u16string, TDbField*, TextHash, std::equal_to<>> FFieldNames;
  // Field objects a recovery took out of the cache; callers may still hold them.
  std::vector<std::unique_ptr<TDbField>> FRetiredFields;
  bool FReopening = false;
  QList<TDbRelate*> FRelates;   // relations made on this table, in creation order
  bool FIsUTF8 = false;         // texts are stored as UTF-8
  std::unique_ptr<TExpr4ParserCodebaseUtf8> FParser;
  IDbUndoManager* FDbUndoManager = nullptr;  // change-log receiver (one reference held)
  bool FAlwaysOpen = false;
  int FSqlOffset = 0, FSqlLimit = 0, FSqlFetchSize = 0;
  unsigned FSqlFlags = 0;
  bool FServerReleased = false;  // the destructor gave back this table's use of the entry

  friend class TDbDataManager;
};

}  // namespace tables
