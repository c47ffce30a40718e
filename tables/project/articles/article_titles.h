// The columns of article lists and bills of materials (field, default and user title, number
// format, position) and the article item that reads a column's value for one article from
// d_070, d_071, the families and the user-defined fields, formatted for display.
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include "common/text/string_list.h"

#include <map>
#include <memory>
#include <vector>

#include "tables/project/articles/article_details.h"
#include "tablekit.h"

namespace qn {

class TTitle {
 public:
  int Idx() const { return FIdx; }
  void SetIdx(int value) { FIdx = value; }
  const QString& DefaultTitle() const { return FDefaultTitle; }
  void SetDefaultTitle(const QString& value) { FDefaultTitle = value; }
  // UserTitle, or DefaultTitle when that is empty.
  QString Shown() const { return UserTitle.isEmpty() ? FDefaultTitle : UserTitle; }

  int FIdx = -1;
  QString FDefaultTitle;
  QString FDisplayFormat;  // number format; empty for none
  QString Field;           // field name or user-field class id
  QString UserTitle;
};

class TTitleManager {
 public:
  explicit TTitleManager(bool isBOM);
  TTitle* Add(const QString& field, const QString& defaultTitle, const QString& displayFormat);
  TTitle* GetTTitle(const QString& field) const;
  // Raises EQnError "TitleManager: %s not found" for a field without column.
  QString GetTitle(const QString& field) const;
  QString GetField(const QString& title) const;
  // Columns with a position above 0 in ascending order among their places; the others stay.
  void Sort();
  int Count() const { return int(FItems.size()); }
  TTitle* Items(int index) const { return FItems[size_t(index)].get(); }
  bool IsBOM() const { return FIsBOM; }

  QStringList Titles;       // for the callers
  TStringList WrongTitles;  // for the callers (sorted, no duplicates)

 private:
  bool FIsBOM;
  std::vector<std::unique_ptr<TTitle>> FItems;
  std::map<QString, TTitle*> FIndexList;  // by field name, ordinal; the first column of a name
};

class TDbItem070 {
 public:
  TDbItem070();
  ~TDbItem070();
  TDbItem070(const TDbItem070&) = delete;
  TDbItem070& operator=(const TDbItem070&) = delete;

  void Reset();
  bool Init(const QString& codice2);
  bool FoundIn071();
  bool FoundIn080();
  QString GetValues(const TTitle& title);

  DBDATA Db070 = nullptr, Db071 = nullptr, Db080 = nullptr;
  TDb070Details Details;

 private:
  // A field's handle and type in one table, looked up once.
  struct TFieldRef {
    DBFIELD Field = nullptr;
    int Type = 0;
  };
  const TFieldRef& FieldRef(DBDATA table, QHash<QString, TFieldRef>& cache, const QString& name);
  QString Formatted(DBDATA table, const TFieldRef& ref, const QString& name, const TTitle& title) const;

  QString FKey;
  bool FSeeked080 = false, FSeeked071 = false, FFound080 = false, FFound071 = false, FDetailsLoaded = false;
  QHash<QString, TFieldRef> F070Fields, F071Fields;
  void* FCompanions[3] = {};
};

}  // namespace qn
