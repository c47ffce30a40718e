// Expressions over a real DBF file written by python3-dbf: the keys and filter results our
// engine computes record by record against the ones Python computes from the same data.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include "platform/xbase/dbf_table.h"
#include "platform/xbase/expr_parser.h"
#include "platform/xbase/xbase_context.h"
#include "qn_test_env.h"

namespace xbase {
namespace {

// Writes people.dbf (FoxPro, with a memo) and prints, per record in file order, the values
// the expressions below must give: keys built with Python's own string formatting.
const char* const kScript = R"PY(
import datetime, json, sys, dbf
path = sys.argv[1]
rows = [
    ("Rossi", 42, 12.5, datetime.date(2024, 2, 29), True, "prima nota", False),
    ("bianchi", -7, -3.24, None, False, "", True),
    ("Verdi Giusep", 123456, 1000.0, datetime.date(1999, 12, 31), None, "x" * 3000, False),
    ("", 0, 0.005, datetime.date(2000, 1, 1), True, "nota", False),
]
t = dbf.Table(path, "NAME C(12); CODE N(6,0); PRICE N(10,2); BORN D; OK L; NOTE M",
              dbf_type="fp", codepage="cp1252")
t.open(dbf.READ_WRITE)
for name, code, price, born, ok, note, deleted in rows:
    t.append((name, code, price, born, ok, note))
    if deleted:
        dbf.delete(t[-1])
t.close()
out = []
for name, code, price, born, ok, note, deleted in rows:
    stored = name[:12].ljust(12)
    out.append({
        "key1": stored.upper() + str(code).rjust(6),
        "key2": (born.strftime("%Y%m%d") if born else " " * 8) + ("%.1f" % price).rjust(8),
        "filter": (not deleted) and price > 10,
        "memo": "nota" in note,
        "trim": stored.rstrip() + "|",
    })
json.dump(out, sys.stdout)
)PY";

TEST(ExprOnDbf, KeysAndFiltersMatchAnOutsideWriter) {
  const std::string path = (qntest::freshDir("expr") + "/people.dbf").toStdString();
  QProcess py;
  py.start("/usr/bin/python3", {"-c", kScript, QString::fromStdString(path)});
  ASSERT_TRUE(py.waitForFinished(60000));
  ASSERT_EQ(py.exitCode(), 0) << py.readAllStandardError().toStdString();
  const QJsonArray expected = QJsonDocument::fromJson(py.readAllStandardOutput()).array();
  ASSERT_EQ(expected.size(), 4);

  Context ctx;
  Table* table = Table::open(ctx, path);
  ASSERT_TRUE(table);
  struct Case {
    const char* key;
    const char* expr;
  };
  const Case cases[] = {
      {"key1", "UPPER(NAME)+STR(CODE,6)"},
      {"key2", "DTOS(BORN)+STR(PRICE,8,1)"},
      {"filter", ".NOT. DELETED() .AND. PRICE > 10"},
      {"memo", "'nota' $ NOTE"},
      {"trim", "TRIM(NAME)+'|'"},
  };
  std::vector<std::unique_ptr<Expression>> exprs;
  for (const Case& c : cases) {
    ExprParseResult r = parseExpression(*table, c.expr);
    ASSERT_TRUE(r.expression) << c.expr << ": " << r.message;
    exprs.push_back(std::move(r.expression));
  }
  EXPECT_EQ(exprs[0]->length(), 18);
  EXPECT_EQ(exprs[1]->length(), 16);

  int rec = 0;
  for (int rc = table->top(); rc == 0 && !table->eof(); rc = table->skip(1), ++rec) {
    ASSERT_LT(rec, expected.size());
    const QJsonObject want = expected[rec].toObject();
    for (std::size_t i = 0; i < std::size(cases); ++i) {
      SCOPED_TRACE(std::string(cases[i].expr) + " on record " + std::to_string(rec + 1));
      const ExprValue& v = exprs[i]->evaluate();
      const QJsonValue w = want.value(cases[i].key);
      if (w.isBool()) EXPECT_EQ(v.logical, w.toBool());
      else EXPECT_EQ(v.text, w.toString().toStdString());
    }
  }
  EXPECT_EQ(rec, 4);
  exprs.clear();
  table->close();
  delete table;
}

}  // namespace
}  // namespace xbase
