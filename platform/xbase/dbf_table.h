// An open DBF table (DATA4) and its fields (FIELD4): the current record, navigation in
// record-number order, record writes, appends, locks, pack and zap.
#pragma once

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "dbfcore.h"
#include "platform/xbase/dbf_header.h"
#include "platform/xbase/expr_source.h"
#include "platform/xbase/fpt_memo.h"
#include "platform/xbase/lock_manager.h"
#include "platform/xbase/xbase_file.h"

namespace xbase {

class Context;
class Table;

// One field of an open table. Text pointers it returns stay valid until the next call
// on the same field or a record move.
class Field {
 public:
  Field(Table& table, const DbfField& def) : table_(table), def_(def) {}
  Field(const Field&) = delete;
  Field& operator=(const Field&) = delete;

  const DbfField& def() const { return def_; }
  Table& table() { return table_; }
  char* ptr();
  const char* str();
  long asLong();
  double asDouble();
  bool asTrue();
  void assignBytes(const char* data, size_t len);  // by type: text, number text, memo
  void assignDouble(double value);
  void assignLong(long value);
  void assignUnicode(const char16_t* text);
  int memoAssign(const char* data, size_t len);
  const std::string& memoText();  // loaded on first use for the current record
  bool isMemo() const { return isMemoType(def_.type); }

 private:
  friend class Table;
  void setRaw(const std::string& bytes);
  uint32_t memoBlock() const;
  void setMemoBlock(uint32_t block);

  Table& table_;
  DbfField def_;
  std::string strBuf_;        // what str() returned last
  std::string memo_;          // memo text of the current record, when loaded
  bool memoLoaded_ = false;   // memo_ holds the current record's memo
  bool memoDirty_ = false;    // memo_ was assigned and waits for the record write
};

class Table : public ExprSource {
 public:
  ~Table() override;
  Table(const Table&) = delete;
  Table& operator=(const Table&) = delete;

  // Open and create report their failure to the context and return null.
  static Table* open(Context& ctx, const std::string& path);
  static Table* create(Context& ctx, const std::string& path, const FIELD4INFO* fields);
  Table* clone();
  // Writes a pending change, releases the locks and closes the files; the object stays
  // until deleted.
  int close();

  Context& context() { return ctx_; }
  const DbfHeader& header() const { return header_; }

  int top();
  int bottom();
  int goEof();
  int go(long recNo);
  int skip(long count);
  bool eof() const { return eof_; }
  bool bof() const { return bof_; }
  long recNo() const { return recNo_; }
  long recCount();  // from the file header
  char* record() { return record_.data(); }

  int appendStart(bool useMemoEntries);
  int append();
  void blank();
  void setDeleted(bool deleted);
  bool deleted() const { return record_[0] == '*'; }
  void markChanged() { changed_ = true; }
  int write(long recNo, bool unlockAfter, bool doLock);
  int flush();

  int lockRecord(long recNo);
  int lockAll();
  int unlock();

  int pack();
  int zap(long startRec, long endRec);
  int memoCompress();

  double position();
  int positionSet(double position);

  int numFields() const { return static_cast<int>(fields_.size()); }
  Field* field(const char* name);
  Field* fieldJ(int j);
  FIELD4INFO* fieldInfo();
  void logChanges(LOG4CALLBACK cb, void* user) { logCallback_ = cb; logUser_ = user; }

  // The memo file, or null when the table has no memo fields.
  FptMemo* memo() { return memo_.isOpen() ? &memo_ : nullptr; }
  LockManager& locks() { return *locks_; }

  // ExprSource
  std::string alias() const override;
  int fieldIndex(std::string_view name) const override;
  ExprFieldInfo fieldInfo(int index) const override;
  const char* fieldData(int index) const override;
  bool recordDeleted() const override { return deleted(); }
  long recordNumber() const override { return recNo_; }
  std::string memoText(int index) const override;

 private:
  Table(Context& ctx, int accessMode, bool readOnly);
  int openFiles(const std::string& path, const Table* shareWith);
  int readRecord(long recNo);
  int flushPending();
  void clearRecord();
  void resetMemos();
  int writeMemos();
  int requireWritable(const char* what);
  int rewriteRecords(long firstRemoved, long lastRemoved, bool dropDeleted);
  int compactRecords(long firstRemoved, long lastRemoved, bool dropDeleted);
  int compactMemos();
  int error(int code, const std::string& text);

  Context& ctx_;
  int accessMode_;                // OPEN4DENY_* as opened
  bool readOnly_;                 // opened without write access
  std::string path_;              // data file as given
  XFile file_;                    // the data file
  FptMemo memo_;                  // the memo file, when the table has memo fields
  std::unique_ptr<LockManager> locks_;
  DbfHeader header_;              // layout; recCount as last read
  std::vector<std::unique_ptr<Field>> fields_;
  std::vector<FIELD4INFO> fieldInfo_;  // d4fieldInfo's array, built on first use
  std::vector<char> record_;      // the record buffer (recordLen bytes and a NUL)
  long recNo_ = 0;                // current record; 0 before the first move
  bool eof_ = false;
  bool bof_ = false;
  bool changed_ = false;          // the buffer differs from the record on disk
  bool appending_ = false;        // between d4appendStart and d4append
  std::set<long> lockedRecords_;  // record locks this handle holds
  bool fileLocked_ = false;       // this handle holds the whole-file lock
  LOG4CALLBACK logCallback_ = nullptr;
  void* logUser_ = nullptr;
};

}  // namespace xbase
