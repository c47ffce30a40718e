// The shared dictionaries of an installation: the list table D_055, the dictionary files
// D_054_nn of the database folder, the selected dictionary in the registry and the list of
// loaded dictionaries every module keeps.
#pragma once

#include "tables/project/dictionary.h"

#include <QString>

#include <memory>
#include <vector>

namespace qn {

class TStringList;

// The key of the shared dictionaries in the change-token table.
inline const QString kDictionaryTokenKey = QStringLiteral("D_055.dbf");

extern const FIELD4INFO D054Fields[];
extern const TAG4INFO D054Tags[];
extern const FIELD4INFO D055Fields[];
extern const TAG4INFO D055Tags[];

// "SelectedIndex" under Software\Norvane\R12.2\Database\Db050 (created with 0 when
// missing); an index outside the dictionaries gives 0, and is written as 0.
qint32 GetSelectedDictionaryIndex();
void SetSelectedDictionaryIndex(qint32 index);
// The records of D_055; an empty list gets the record of dictionary 0. 0 when the table
// does not open.
qint32 GetDictionaryCount();
// Names with their TRec055 (owned by the list), in index order; never empty.
void LoadDictionaryNames(TStringList& names);
// "D_054_%.2d.dbf"; a negative index stands for the selected one.
QString DictionaryFileName(qint32 index);
void DictionaryFilePaths(qint32 index, const QString& folder, QString& dataPath, QString& indexPath);
bool OpenDictionaryTable(DBDATA& table, qint32 index, const QString& folder, int flags);
bool OpenDictionaryFile(const QString& path, DBDATA& table);
bool OpenDictionaryIndexTable(DBDATA& table, int flags);

class TDbDictionaryList {
 public:
  qsizetype Count() const { return static_cast<qsizetype>(items_.size()); }
  TDbDictionary* Items(qsizetype index) const { return items_.at(static_cast<size_t>(index)).get(); }
  void Add(std::unique_ptr<TDbDictionary> dictionary) { items_.push_back(std::move(dictionary)); }
  void Clear() { items_.clear(); }

  TDbDictionary* GetDictionary(const QString& AFileName) const;
  TDbDictionary* GetDictionary(qint32 ADictIndex) const;
  TDbDictionary* LoadDictionary(const QString& AFileName, bool ADoLoad, bool ALoadOnce);
  TDbDictionary* LoadDictionary(qint32 ADictIndex, bool ADoLoad, bool ALoadOnce);
  // Saves every dictionary into its own file; false when any of them was not saved, so that a
  // failed save is not taken for a done one.
  bool Save(const QString& AFileName = QString(), int Flag = 0);
  // False when another dictionary, not marked deleted, has exactly that name.
  bool CheckDictName(qint32 ACurrentId, const QString& AName) const;
  qsizetype RestrictedCount() const;

 private:
  std::vector<std::unique_ptr<TDbDictionary>> items_;
};

// The module's loaded dictionaries.
TDbDictionaryList& GlobalDictionaries();

}  // namespace qn
