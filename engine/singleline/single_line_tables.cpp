// Tables of a single-line run.
#include "engine/singleline/single_line_tables.h"

#include "engine/util/engine_messages.h"

#include <cstdint>

namespace engine {
namespace {

// Wraps functions that two libraries export by name: one opens a table, the other closes,
// positions and edits it through the returned handle. Each call looks its function up and does
// nothing when it is not found; the void calls do not report that. Texts are passed as pointers
// into the QString's own buffer, so the string must outlive the call.
const char16_t* U(const QString& text) { return reinterpret_cast<const char16_t*>(text.utf16()); }

template <typename Proc>
Proc Tablekit(const char* name) {
  return GetLibraryProc<Proc>(kTablekitLibrary, QString::fromLatin1(name));
}

}  // namespace

void* OpenSingleLineTable(const QString& name, const QString& file) {
  using TOpen = int32_t (*)(const char16_t*, void**, const char16_t*, int32_t);
  auto open = GetLibraryProc<TOpen>(kToolbenchLibrary, QStringLiteral("QnDbOpen"));
  if (!open) return nullptr;
  void* table = nullptr;
  const QString path = file.left(259);
  // Any result other than 0 counts as a failed open, and an empty path is passed as null.
  if (open(U(name), &table, path.isEmpty() ? nullptr : U(path), 0) != 0) return nullptr;
  return table;
}

void CloseSingleLineTable(void*& table) {
  if (!table) return;
  if (auto close = Tablekit<int32_t (*)(void**)>("d4close")) close(&table);
  // Cleared even when d4close is not found, so a second close does nothing.
  table = nullptr;
}

void SelectSingleLineTag(void* table, const QString& tag) {
  if (!table) return;
  if (auto select = Tablekit<int32_t (*)(void*, const char16_t*)>("d4tagSelect")) select(table, U(tag));
}

bool GoSingleLineRecord(void* table, int record) {
  // Record numbers start at 1; zero and below are refused before the library is asked.
  if (!table || record <= 0) return false;
  auto go = Tablekit<int32_t (*)(void*, int32_t)>("d4go");
  return go && go(table, record) == 0;
}

int CurrentSingleLineRecord(void* table) {
  if (!table) return 0;
  auto recNo = Tablekit<int32_t (*)(void*)>("d4recNo");
  return recNo ? recNo(table) : 0;
}

void ApplySingleLineUpdates(void* table) {
  if (!table) return;
  if (auto apply = Tablekit<int32_t (*)(void*, int32_t)>("DbApplyUpdates")) apply(table, 0);
}

void AssignSingleLineField(void* table, const QString& field, const QString& text) {
  if (!table) return;
  if (auto assign = Tablekit<int32_t (*)(void*, const char16_t*, const char16_t*)>("DbAssign")) assign(table, U(field), U(text));
}

}  // namespace engine
