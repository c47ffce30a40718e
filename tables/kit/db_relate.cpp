// Relations over tables, rebuilt after a recovery.
#include "tables/kit/db_relate.h"

#include "common/collections/handle_registry.h"
#include "tablekit.h"
#include "tables/kit/ansi_text.h"
#include "tables/kit/db_data.h"

namespace tables {

namespace {
constexpr int kRelateRetries = 3;  // repetitions after a successful recovery
}  // namespace

TDbRelate::TDbRelate(TDbData* owner) : FOwner(owner), FRelate(owner->InternalRelateInit()) {
  owner->AddRelate(this);
  qn::IssueHandle(this, qn::THandleKind::Relation);
}

TDbRelate::~TDbRelate() {
  qn::RetireHandle(this);
  Release();
  if (FOwner) FOwner->RemoveRelate(this);
}

void TDbRelate::Detach() {
  Release();
  FOwner = nullptr;
}

int TDbRelate::QuerySet(const QString& query) {
  FQuery = query;
  // A relation whose object is gone has nothing to set the query on.
  if (!FRelate || !FOwner) return DB_NO_TABLE;
  return FOwner->InternalRelateQuerySet(FRelate, query);
}

int TDbRelate::SortSet(const QString& fieldName) {
  FSortSet = ToAnsi(fieldName);
  if (!FRelate || !FOwner) return DB_NO_TABLE;
  return FOwner->InternalRelateSortSet(FRelate, fieldName);
}

int TDbRelate::Top() {
  // A recovery that reopens the table while the code stays 5 is not asked for forever.
  for (int attempt = 0; FRelate && FOwner; ++attempt) {
    const int code = FOwner->InternalRelateDo(FRelate, 1);
    if (code != DB_NO_TABLE || attempt >= kRelateRetries) return code;
    if (!FOwner->TryRecovery(true)) return DB_NO_TABLE;
  }
  return DB_NO_TABLE;
}

int TDbRelate::Skip(int count) {
  // A recovery that reopens the table while the code stays 5 is not asked for forever.
  for (int attempt = 0; FRelate && FOwner; ++attempt) {
    const int code = FOwner->InternalRelateSkip(FRelate, count);
    if (code != DB_NO_TABLE || attempt >= kRelateRetries) return code;
    if (!FOwner->TryRecovery(true)) return DB_NO_TABLE;
  }
  return DB_NO_TABLE;
}

int TDbRelate::Bottom() { return FRelate ? FOwner->InternalRelateDo(FRelate, 2) : DB_NO_TABLE; }
int TDbRelate::Eof() { return FRelate ? FOwner->InternalRelateDo(FRelate, 3) : DB_NO_TABLE; }
int TDbRelate::DoAll() { return FRelate ? FOwner->InternalRelateDo(FRelate, 4) : DB_NO_TABLE; }
int TDbRelate::Retain(int flag) { return FRelate ? FOwner->InternalRelateRetain(FRelate, flag) : DB_NO_TABLE; }

void* TDbRelate::createSlave(TDbData* slave, const QByteArray& field, const QByteArray& index, int relateType) {
  if (!FRelate) return nullptr;
  return FOwner->InternalRelateCreateSlave(FRelate, slave, field, index, relateType);
}

void TDbRelate::Release() {
  if (!FRelate || !FOwner) return;
  FOwner->InternalRelateDo(FRelate, 0);
  FRelate = nullptr;
}

bool TDbRelate::Restore() {
  if (FRelate || !FOwner) return false;
  FRelate = FOwner->InternalRelateInit();
  if (!FRelate) return false;
  if (!FSortSet.isEmpty()) SortSet(FromAnsi(FSortSet));
  return QuerySet(FQuery) == DB_OK && Top() == DB_OK;
}

}  // namespace tables
