// The structures cache of the SQL back end.
#include "tables/sql/sql_schema_cache.h"

#include <QMutexLocker>

namespace qn {

namespace {

// The process's cache, nil outside the back end's life. A plain pointer: the back end's class
// object, which frees it, may be destroyed after this file's objects at exit, and a smart
// pointer already destroyed would free it twice.
TDbDataFDStructuresCache* gCache = nullptr;

std::unique_ptr<TFieldFD> CopyOf(const TFieldFD& source) {
  auto copy = std::make_unique<TFieldFD>();
  copy->Assign(source);
  return copy;
}

std::unique_ptr<TTagInfoCopy> CopyOf(const TTagInfoCopy& source) { return TTagInfoCopy::CopyTagInfo(source.Info()); }

}  // namespace

TDbDataFDStructuresCache* TDbDataFDStructuresCache::Instance() { return gCache; }

void TDbDataFDStructuresCache::Create() {
  if (!gCache) gCache = new TDbDataFDStructuresCache();
}

void TDbDataFDStructuresCache::Free() {
  delete gCache;
  gCache = nullptr;
}

bool TDbDataFDStructuresCache::FindFields(const QString& key, TFieldFDList& fields, bool& isDbfConverted) const {
  QMutexLocker locker(&FLock);
  auto it = FDbFieldsCache.find(key);
  if (key.isEmpty() || it == FDbFieldsCache.end()) return false;
  for (const auto& field : it->second.Fields) {
    fields.push_back(CopyOf(*field));
    fields.back()->Index = int(fields.size()) - 1;
  }
  isDbfConverted = it->second.IsDbfConverted;
  return true;
}

void TDbDataFDStructuresCache::StoreFields(const QString& key, const TFieldFDList& fields, bool isDbfConverted) {
  QMutexLocker locker(&FLock);
  if (key.isEmpty() || FDbFieldsCache.count(key)) return;
  TFieldCache& entry = FDbFieldsCache[key];
  for (const auto& field : fields) entry.Fields.push_back(CopyOf(*field));
  entry.IsDbfConverted = isDbfConverted;
}

bool TDbDataFDStructuresCache::FindTags(const QString& key, TTagInfoList& tags) const {
  QMutexLocker locker(&FLock);
  auto it = FDbTagsCache.find(key);
  if (key.isEmpty() || it == FDbTagsCache.end()) return false;
  for (const auto& tag : it->second) tags.push_back(CopyOf(*tag));
  return true;
}

void TDbDataFDStructuresCache::StoreTags(const QString& key, const TTagInfoList& tags) {
  QMutexLocker locker(&FLock);
  if (key.isEmpty() || FDbTagsCache.count(key)) return;
  TTagInfoList& entry = FDbTagsCache[key];
  for (const auto& tag : tags) entry.push_back(CopyOf(*tag));
}

void TDbDataFDStructuresCache::Forget(const QString& fieldKey, const QString& tagKey) {
  QMutexLocker locker(&FLock);
  FDbFieldsCache.erase(fieldKey);
  FDbTagsCache.erase(tagKey);
}

}  // namespace qn
