// The handles a module has given out through its exports and not yet freed: an object enters
// when it is made and leaves when it is destroyed, so an export can tell a live handle from
// a nil, made-up or freed one (or one of another kind) before it reads anything through it.
// Each module keeps its own (the shared units are linked into each).
#pragma once

#include <cstdint>

namespace qn {

enum class THandleKind : std::uint8_t {
  Table,     // the table library's tables, fields and relations
  Field,
  Relation,
  MemoIni,   // the utilities library's in-memory ini objects
  FileIni,
};

// REQUIRES: `object` is not registered yet.
void IssueHandle(const void* object, THandleKind kind);
// The handle is refused from then on.
void RetireHandle(const void* object);
// True when `handle` is a live object of `kind` (nil never is).
bool IsIssuedHandle(const void* handle, THandleKind kind);

}  // namespace qn
