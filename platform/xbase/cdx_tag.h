// One tag of a compound index: a B-tree of (key, record number) entries kept in compact
// pages of its file, with a cursor that walks it in tag order.
//
// Invariants kept by every change (and checked by check()): nodes of one level are
// linked left to right in ascending order; each interior entry carries the key and
// record number of the last entry under its child; all leaves are at one depth; a node
// other than the root is never empty. Underfull nodes are left as they are (no merge):
// only emptied nodes are freed.
//
// Every call re-reads what it needs through the file's page cache, which is dropped
// whenever the file's change counter moved; the cursor remembers its (key, record) and
// finds its place again when the file changed since it was set.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/xbase/cdx_file.h"

namespace xbase {

struct CdxKeyEntry {
  std::string key;
  uint32_t recno = 0;
};

class CdxTag {
 public:
  // A tag whose header is at headerOffset of file; call load() before use.
  CdxTag(CdxFile& file, uint32_t headerOffset, CdxKeyType keyType);
  CdxTag(const CdxTag&) = delete;
  CdxTag& operator=(const CdxTag&) = delete;

  // Reads the header; kCdxErrIndex when it is not a usable tag header.
  int load();

  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }
  const std::string& expression() const { return header_.expression; }
  const std::string& filter() const { return header_.filter; }
  int keyLength() const { return header_.keyLength; }
  bool unique() const { return (header_.options & kCdxOptUnique) != 0; }
  bool descending() const { return header_.descending; }
  int uniqueCode() const { return header_.uniqueCode; }
  CdxKeyType keyType() const { return keyType_; }
  uint32_t headerOffset() const { return headerOffset_; }

  // Every call below may also answer an error: kCdxErrRead, kCdxErrWrite, or
  // kCdxErrIndex when it meets a damaged tree. A failed change can leave the tree damaged
  // (check() tells, build() repairs).

  // Changes. REQUIRES the caller to hold the lock that keeps other processes from
  // changing the file meanwhile. A key shorter than the key length is padded with the
  // trail byte; a longer one gives kCdxErrLength.
  // insert: kCdxOk; kCdxUnique (nothing added) when the tag is unique and holds the key;
  // an entry already present is left as it is (kCdxOk).
  int insert(std::string_view key, uint32_t recno);
  // remove: kCdxOk, or kCdxErrEntry when the entry is not there.
  int remove(std::string_view key, uint32_t recno);
  // The record's key changed from oldKey to newKey. kCdxUnique leaves the old entry.
  int replace(std::string_view oldKey, std::string_view newKey, uint32_t recno);
  // Replaces the whole tree by the given entries (sorted here). In a unique tag only the
  // first record of each key is kept; *leftOut (when given) counts the others. freeOld
  // false leaves the old tree's pages alone (a repair has put them on the free list).
  int build(std::vector<CdxKeyEntry> entries, size_t* leftOut = nullptr, bool freeOld = true);

  // Cursor, in tag order (backwards through the tree for a descending tag).
  // top/bottom: kCdxOk, or kCdxEof for an empty tag. next: kCdxOk or kCdxEof.
  // prev: kCdxOk or kCdxBof.
  int top();
  int bottom();
  int next();
  int prev();
  // The first entry in tag order whose key starts with prefix: kCdxOk when found,
  // kCdxAfter when positioned on the entry that follows where it would be, kCdxEof when
  // none follows. A prefix longer than the key length is cut.
  int seek(std::string_view prefix);
  // Positions on exactly this (key, record): kCdxOk, or kCdxAfter/kCdxEof as seek.
  int seekEntry(std::string_view key, uint32_t recno);
  // The cursor's place as a fraction of the tag, 0 at the top and 1 at the bottom
  // (approximate in a tree that is not full); -1 when the cursor is on no entry.
  double position();
  // Moves to about that fraction of the tag: kCdxOk, or kCdxEof when empty.
  int positionSet(double fraction);

  bool onEntry() const { return state_ == State::OnEntry; }
  const std::string& key() const { return current_.key; }
  uint32_t recno() const { return current_.recno; }

  // Walks the whole tree: kCdxOk with the entry count in *count, or kCdxErrIndex with
  // what is wrong in *report.
  int check(std::string* report, uint64_t* count = nullptr);
  // Every page of the tree (for freeing it); kCdxErrIndex on a damaged tree.
  int collectPages(std::vector<uint32_t>* pages);
  // Creates an empty tag: header and root leaf.
  static int createEmpty(CdxFile& file, const CdxTagHeader& header, uint32_t* headerOffset);

 private:
  enum class State { None, OnEntry, Eof, Bof };
  struct Level {
    uint32_t page = 0;
    CdxNode node;
    size_t index = 0;
  };
  using Before = bool (*)(const CdxEntry& entry, const CdxKeyEntry& target, size_t n);

  int refresh();
  int readNode(uint32_t page, CdxNode* node);
  int writeNode(uint32_t page, const CdxNode& node);
  int allocPage(uint32_t* page);
  int freePage(uint32_t page);
  int writeRoot(uint32_t root);
  int normalize(std::string_view key, std::string* out) const;
  // keepInterior false: only the leaf of the path is filled in (read-only callers).
  int descend(Before before, const CdxKeyEntry& target, size_t n, std::vector<Level>* path,
              bool keepInterior = true);
  int descendEdge(bool last, std::vector<Level>* path);
  // kCdxOk with the first record holding exactly this (full length) key, else kCdxEof.
  int findKey(const std::string& key, uint32_t* recno);
  int storeUp(std::vector<Level>& path, size_t level);
  int removeAt(std::vector<Level>& path);
  int collapseRoot();
  int setFromLeaf(const Level& leaf);
  int takeLeaf(Level& leaf);
  int stepForward();
  int stepBackward();
  int relocate();

  CdxFile& file_;
  uint32_t headerOffset_;
  CdxKeyType keyType_;
  CdxNodeFormat format_;
  CdxTagHeader header_;
  std::string name_;
  State state_ = State::None;
  CdxKeyEntry current_;         // entry under the cursor
  Level leaf_;                  // leaf holding it and its index, read at leafCounter_
  uint32_t leafCounter_ = 0;    // file change counter when leaf_ was read
  CdxNode hopNode_;             // scratch of the steps across leaf ends, its buffers reused
  // Decoded interior nodes by page, with their keys laid end to end for a search that
  // stays in one place.
  struct Decoded {
    CdxNode node;
    std::string keys;
  };
  CdxPageTable<Decoded> interior_;
  std::vector<Level> seekPath_;  // kept between seeks: its leaf's keys keep their buffers
  uint64_t interiorEpoch_ = 0;  // the file's epoch they were read at
  uint64_t rootEpoch_ = 0;      // the file's epoch header_.root was read at
};

}  // namespace xbase
