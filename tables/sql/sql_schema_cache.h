// The process-wide cache of table structures of the networked SQL databases (MySQL,
// Firebird, SQL Server): a table's fields and tags are read from the database once per
// process and file name, later opens copy them from here. SQLite tables never use it.
#pragma once

#include <QMutex>
#include <QString>

#include <map>
#include <memory>
#include <vector>

#include "tables/sql/sql_field.h"
#include "tables/sql/sql_schema.h"

namespace qn {

using TFieldFDList = std::vector<std::unique_ptr<TFieldFD>>;
using TTagInfoList = std::vector<std::unique_ptr<TTagInfoCopy>>;

class TDbDataFDStructuresCache {
 public:
  // The cache of the process: made by the back end's start-up, freed by its unload; nil
  // outside that time.
  static TDbDataFDStructuresCache* Instance();
  static void Create();
  static void Free();

  // Fields under `key` (the table's file name as d4fileName reports it): copies appended to
  // `fields` (positions = their place in the list) and the converted flag; false on a miss.
  bool FindFields(const QString& key, TFieldFDList& fields, bool& isDbfConverted) const;
  // Keeps copies under `key`; an entry that exists stays as it is.
  void StoreFields(const QString& key, const TFieldFDList& fields, bool isDbfConverted);
  // Tags under `key` (the index file name as i4fileName reports it), as deep copies.
  bool FindTags(const QString& key, TTagInfoList& tags) const;
  void StoreTags(const QString& key, const TTagInfoList& tags);
  // Drops both entries: a table re-created or adapted in this process is read anew.
  void Forget(const QString& fieldKey, const QString& tagKey);

 private:
  struct TFieldCache {
    TFieldFDList Fields;
    bool IsDbfConverted = false;
  };
  mutable QMutex FLock;                          // tables of several threads share the cache
  std::map<QString, TFieldCache> FDbFieldsCache;  // file name -> fields
  std::map<QString, TTagInfoList> FDbTagsCache;   // index file name -> tags
};

}  // namespace qn
