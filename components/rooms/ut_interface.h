// The proxy of the network-calculation module's loads projects (.upe, .upex): one interface
// that binds RvtOperation of Sidetools122 and exchanges a fixed record with it by operation
// codes, and cursors that walk the tree of loads and read their properties by tag.
#pragma once

#include <QString>

#include <cstdint>
#include <vector>

namespace qn::partkit {

constexpr int kRvtLoadCodeChars = 21;  // RAG_UTE and PAD_UTE, terminator included
constexpr int kRvtValueChars = 260;    // ValueStr, terminator included

// The record handed to RvtOperation, byte for byte; zero-filled at creation. The reserved
// pointers belong to the sibling between operations.
#pragma pack(push, 1)
struct TRvtStruct {
  uint64_t Wnd;            // 0   the owner window at creation
  void* _RvtFramework;     // 8
  void* _UtCmds;           // 16
  void* _UtMB;             // 24
  void* _Utenza;           // 32  in/out: the current load, a database handle or another pointer
  int32_t Tag;             // 40  the property tag or sub-operation
  int32_t ValueInt;        // 44
  double ValueDbl;         // 48  out: a floating-point property
  char16_t RAG_UTE[kRvtLoadCodeChars];  // 56  in/out: load code
  char16_t PAD_UTE[kRvtLoadCodeChars];  // 98
  char16_t ValueStr[kRvtValueChars];    // 140 in/out: file name or text property
};
#pragma pack(pop)
static_assert(sizeof(TRvtStruct) == 660, "TRvtStruct is 660 bytes");
static_assert(offsetof(TRvtStruct, _Utenza) == 32 && offsetof(TRvtStruct, Tag) == 40);
static_assert(offsetof(TRvtStruct, ValueDbl) == 48 && offsetof(TRvtStruct, RAG_UTE) == 56);
static_assert(offsetof(TRvtStruct, PAD_UTE) == 98 && offsetof(TRvtStruct, ValueStr) == 140);
using PRvtStruct = TRvtStruct*;

// Non-zero for success, or the value of an integer property.
using RvtOperationFn = int64_t (*)(int32_t operation, PRvtStruct data);

// Operation codes of RvtOperation.
enum TRvtOperation : int32_t {
  kRvtOpen = 1,
  kRvtClose = 2,
  kRvtGetPropStr = 7,
  kRvtLoadFile = 8,
  kRvtFindLoad = 9,
  kRvtFirst = 10,
  kRvtNext = 11,
  kRvtFirstChild = 12,
  kRvtNextSibling = 13,
  kRvtGetPropInt = 39,
  kRvtGetPropDbl = 42,
  kRvtLoadDb = 53,
  kRvtSaveDb = 54,
  kRvtTagDesc = 56,
};

class TUtItem;

// One open project. Without the module (its message shown at creation) every operation
// answers 0: failure, an empty text, 0.0.
class TUtInterface {
 public:
  TUtInterface();
  // Frees the items still alive, then closes the sibling's side.
  ~TUtInterface();
  TUtInterface(const TUtInterface&) = delete;
  TUtInterface& operator=(const TUtInterface&) = delete;

  int64_t DoOperation(int32_t op);
  int64_t DoSubOperation(int32_t op, int32_t sub);
  int64_t SetPointer(int32_t op, void* data);
  // The name goes into the record cut to 259 characters.
  bool LoadFromFile(const QString& name);
  bool LoadFromDb(const QString& name, void* database);
  bool SaveToDb(void* database);
  QString GetTagOp(int32_t op, int32_t tag);
  QString TagDesc(int32_t tag) { return GetTagOp(kRvtTagDesc, tag); }

  bool Bound() const { return FRvtOperation != nullptr; }
  int ItemCount() const { return int(FItems.size()); }
  const QString& FileUpe() const { return FFileUpe; }
  TRvtStruct Data{};

 private:
  friend class TUtItem;
  RvtOperationFn FRvtOperation = nullptr;
  std::vector<TUtItem*> FItems;  // the live items, freed with the interface
  QString FFileUpe;              // the project loaded
};

// A cursor on one load. Create it with new; delete it, or leave it to its interface, which
// frees it and after whose end it must not be used.
class TUtItem {
 public:
  explicit TUtItem(TUtInterface* utInterface);
  ~TUtItem();
  TUtItem(const TUtItem&) = delete;
  TUtItem& operator=(const TUtItem&) = delete;

  void Assign(const TUtItem& other);
  // Each moves the cursor on success and leaves it unchanged on failure.
  bool FindRagUte(const QString& code);
  bool First() { return Navigate(kRvtFirst); }
  bool Next() { return Navigate(kRvtNext); }
  bool FirstChild() { return Navigate(kRvtFirstChild); }
  bool NextSibling() { return Navigate(kRvtNextSibling); }

  int64_t GetPropInt(int32_t tag);
  double GetPropDbl(int32_t tag);  // 0 on failure
  QString GetPropStr(int32_t tag);  // empty on failure

  const QString& RagUte() const { return FRagUte; }

 private:
  bool Navigate(int32_t op);
  void PutIntoRecord();
  void TakeFromRecord();

  TUtInterface* FUtInterface;
  void* FUtenza = nullptr;  // the sibling's handle of the load
  QString FRagUte;          // the load code
};

}  // namespace qn::partkit
