// A table options record as the CAD host fills one for the tests of the table dialogs: its
// columns, text styles and rows live as long as the record.
#pragma once

#include "partkit.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <string>
#include <vector>

namespace parttest {

struct TTableRecord {
  // Columns as "field|position|title" ('¦' and a width may follow the title).
  explicit TTableRecord(const QStringList& columns = {}, int tableId = 12);
  ~TTableRecord();
  TTableRecord(const TTableRecord&) = delete;
  TTableRecord& operator=(const TTableRecord&) = delete;

  void AddStyle(const QString& name, const QString& value);
  // One row of cells, each followed by '¦'.
  RTableRow* AddRow(const QStringList& cells);
  TAttr* Column(const QString& field) const;
  QString Tag(const QString& field) const;
  QString Prompt(const QString& field) const;

  RTableOptions o{};
  std::vector<std::unique_ptr<std::u16string>> rowTexts;
  std::vector<std::unique_ptr<RTableRow>> rows;
};

// Points the main settings file at a fresh Dalvoro.ini; its path.
QString FreshMainIni(const QString& name);

}  // namespace parttest
