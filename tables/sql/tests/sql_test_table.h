// A table as the SQL translators see it, for the tests: a name and a few fields.
#pragma once

#include <QMap>
#include <QString>

#include "tables/sql/sql_expr.h"

namespace qn::sqltest {

struct FieldDef {
  int type;
  int len;
  int dec;
};

class FakeTable : public TExpr4ParserOwner {
 public:
  QString Name = QStringLiteral("ARTICOLI");
  QMap<QString, FieldDef> Fields{
      {QStringLiteral("CODICE"), {'C', 10, 0}}, {QStringLiteral("VARIANTE"), {'C', 5, 0}},
      {QStringLiteral("DESCR"), {'C', 40, 0}},  {QStringLiteral("NUM"), {'N', 5, 0}},
      {QStringLiteral("PREZZO"), {'N', 10, 2}}, {QStringLiteral("DATA"), {'D', 8, 0}},
      {QStringLiteral("NOTE"), {'M', 10, 0}},   {QStringLiteral("FLAG"), {'L', 1, 0}},
  };

  QString SqlTableName() const override { return Name; }
  bool SqlFieldInfo(const QString& name, int& type, int& len, int& dec) const override {
    auto it = Fields.find(name.toUpper());
    if (it == Fields.end()) return false;
    type = it->type;
    len = it->len;
    dec = it->dec;
    return true;
  }
};

inline const char* DialectName(TSqlDialect d) {
  switch (d) {
    case TSqlDialect::SQLite: return "SQLite";
    case TSqlDialect::MySQL: return "MySQL";
    case TSqlDialect::FireBird: return "Firebird";
    case TSqlDialect::MSSQLServer: return "MSSQLServer";
  }
  return "?";
}

constexpr TSqlDialect AllDialects[] = {TSqlDialect::SQLite, TSqlDialect::MySQL, TSqlDialect::FireBird,
                                       TSqlDialect::MSSQLServer};

}  // namespace qn::sqltest
