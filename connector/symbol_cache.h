// Symbol caches: library data of each block, read once from the symbol library table
// (global cache) or exchanged with the host through its callback (a connector's local
// cache), and applied to every entity record the connector keeps.
#pragma once

#include <QString>

#include <map>
#include <memory>

#include "common/collections/text_view_table.h"
#include "linkbase.h"
#include "tablekit.h"

namespace qn {

// Status: 0 no data, 1 from the host, 2 from the table, 3 completed and waiting to be stored.
class TQnSymbol {
 public:
  TQnSymbol() { Clear(); }
  void Clear();
  void Assign(const TQnSymbol& source);
  // Nothing without a table; Status 2 when the block is found on the table's current tag.
  void Load(DBDATA table, const QString& blockName);
  // The family letters of the five standards (each cut to 10 characters); the symbol counts
  // as changed (Status 3).
  void SetMarkDataChange(const QString& famCei446, const QString& famIec750, const QString& famCei61346,
                         const QString& famCei81346, const QString& famIec81346);
  int Status = 0;
  alignas(8) RSymbolData FData;
};

class TQnCacheLib {
 public:
  explicit TQnCacheLib(TLocalCacheLibCallBack callBack) : FCallBack(callBack) {}
  ~TQnCacheLib();
  TQnCacheLib(const TQnCacheLib&) = delete;
  TQnCacheLib& operator=(const TQnCacheLib&) = delete;

  void Clear();
  // Whatever the letter case of the name.
  TQnSymbol* Find(QStringView blockName) const;
  TQnSymbol* Find(const QString& blockName) const { return Find(QStringView(blockName)); }
  // The data of a cached symbol with data; nil otherwise (never loads).
  RSymbolData* GetSymbolData(QStringView blockName) const;
  RSymbolData* GetSymbolData(const QString& blockName) const { return GetSymbolData(QStringView(blockName)); }
  bool OpenDb();
  void CloseDb();
  bool IsOpen() const { return FDbDataLib != nullptr; }
  TQnSymbol* UpdateSymbol(QStringView blockName, const TQnSymbol* source);
  // On the global cache: the library's data applied to the record.
  void SetEnt(REntData& ent, TQnCacheLib* localCache);
  void SaveAllSymbols();
  void SaveSymbol(const QString& blockName);
  // How many times a block was sought in the table.
  int TableReads() const { return FTableReads; }

 private:
  // With the name's upper-case key and its TTextHash, made once for both caches.
  TQnSymbol* FindOrLoad(QStringView blockName, QStringView key, size_t hash);
  TQnSymbol* UpdateSymbol(QStringView blockName, QStringView key, size_t hash, const TQnSymbol* source);
  void HostMerge(TQnSymbol* symbol);
  void Save(TQnSymbol& symbol);
  TQnSymbol* Insert(QStringView key, size_t hash, std::unique_ptr<TQnSymbol> symbol);

  std::map<QString, std::unique_ptr<TQnSymbol>> FSortList;  // by upper-case block name
  // FSortList by its keys, for look-ups: every record stored asks for its block twice, and a
  // walk down the tree compares texts at each step.
  TTextViewTable<TQnSymbol> FIndex;
  DBDATA FDbDataLib = nullptr;       // the symbol library (global cache only)
  void* FCompanion = nullptr;        // its open companion
  TLocalCacheLibCallBack FCallBack;  // the host's (local caches only)
  int FSetup = 1;                    // the host's last set-up answer
  int FTableReads = 0;
};

}  // namespace qn
