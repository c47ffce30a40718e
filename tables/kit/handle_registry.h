// The handles the table library has given out and not yet freed. A table, field or
// relation object enters on construction and leaves on destruction, so an export can tell
// a live handle from a nil, made-up or freed one (or one of another kind) before it reads
// anything through it.
#pragma once

#include <cstdint>

namespace tables {

enum class THandleKind : std::uint8_t { Table, Field, Relation };

// REQUIRES: `object` is not registered yet. Called by the object's constructor.
void IssueHandle(const void* object, THandleKind kind);
// Called by the object's destructor; the handle is refused from then on.
void RetireHandle(const void* object);
// True when `handle` is a live object of `kind` (nil never is).
bool IsIssuedHandle(const void* handle, THandleKind kind);

}  // namespace tables
