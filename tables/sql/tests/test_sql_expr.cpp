// xBase keys and filters translated for the four SQL dialects: the exact texts, the bound
// values, and the expressions that must not get into a statement.
#include "tables/sql/sql_expr.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <random>

#include "tables/sql/tests/sql_test_table.h"

namespace qn {
namespace {

using sqltest::AllDialects;
using sqltest::DialectName;
using sqltest::FakeTable;

struct Case {
  const char* expr;
  const char16_t* sql[4];        // SQLite, MySQL, Firebird, SQL Server
  std::vector<QVariant> values;  // the same in every dialect
};

// One row per rule of the translation; the texts are the SQL each dialect gets.
const Case kCases[] = {
    {"UPPER(CODICE)", {uR"(UPPER("CODICE"))", uR"(UPPER(`CODICE`))", uR"(UPPER("CODICE"))", uR"(UPPER([CODICE]))"}, {}},
    {"TRIM(CODICE)", {uR"(RTRIM("CODICE"))", uR"(RTRIM(`CODICE`))", uR"(TRIM("CODICE"))", uR"(RTRIM([CODICE]))"}, {}},
    {"ALLTRIM(CODICE)", {uR"(TRIM("CODICE"))", uR"(TRIM(`CODICE`))", uR"(TRIM("CODICE"))", uR"(TRIM([CODICE]))"}, {}},
    {"LTRIM(CODICE)",
     {uR"(LTRIM("CODICE"))", uR"(LTRIM(`CODICE`))", uR"(TRIM(LEADING FROM "CODICE"))", uR"(LTRIM([CODICE]))"},
     {}},
    {"RTRIM(CODICE)",
     {uR"(RTRIM("CODICE"))", uR"(RTRIM(`CODICE`))", uR"(TRIM(TRAILING FROM "CODICE"))", uR"(RTRIM([CODICE]))"},
     {}},
    {"SUBSTR(CODICE,2,3)",
     {uR"(SUBSTR("CODICE",2,3))", uR"(SUBSTR(`CODICE`,2,3))", uR"(SUBSTRING("CODICE" FROM 2 FOR 3))",
      uR"(SUBSTRING([CODICE],2,3))"},
     {}},
    {"LEFT(CODICE,3)",
     {uR"(SUBSTR("CODICE", 1, 3))", uR"(LEFT(`CODICE`,3))", uR"(LEFT("CODICE",3))", uR"(LEFT([CODICE],3))"},
     {}},
    // CODICE is 10 wide: its last 3 characters start at 8.
    {"RIGHT(CODICE,3)",
     {uR"(SUBSTR("CODICE", 8, 3))", uR"(RIGHT(`CODICE`,3))", uR"(RIGHT("CODICE",3))", uR"(RIGHT([CODICE],3))"},
     {}},
    {"RIGHT(TRIM(CODICE),2)",
     {uR"(SUBSTR(RTRIM("CODICE"), -2, 2))", uR"(RIGHT(RTRIM(`CODICE`),2))", uR"(RIGHT(TRIM("CODICE"),2))",
      uR"(RIGHT(RTRIM([CODICE]),2))"},
     {}},
    {"STR(NUM,5)", {uR"(("NUM",5))", uR"((`NUM`,5))", uR"(("NUM",5))", uR"(([NUM],5))"}, {}},
    {"STR(PREZZO,10,2)", {uR"(("PREZZO",10,2))", uR"((`PREZZO`,10,2))", uR"(("PREZZO",10,2))", uR"(([PREZZO],10,2))"}, {}},
    {"DTOS(DATA)", {uR"(("DATA"))", uR"((`DATA`))", uR"(("DATA"))", uR"(([DATA]))"}, {}},
    {"DELETED()", {uR"(("DELETED"<>0))", uR"((`DELETED`<>0))", uR"(("DELETED"<>0))", uR"(([DELETED]<>0))"}, {}},
    {"A = 1 .AND. .NOT. DELETED()",
     {uR"(("A"=1) AND NOT ("DELETED"<>0))", uR"((`A`=1) AND NOT (`DELETED`<>0))", uR"(("A"=1) AND NOT ("DELETED"<>0))",
      uR"(([A]=1) AND NOT ([DELETED]<>0))"},
     {}},
    {"A = 1 .OR. B >= 2",
     {uR"(("A"=1) OR ("B">=2))", uR"((`A`=1) OR (`B`>=2))", uR"(("A"=1) OR ("B">=2))", uR"(([A]=1) OR ([B]>=2))"},
     {}},
    {"ART->CODICE",
     {uR"("ART"."CODICE")", uR"(`ART`.`CODICE`)", uR"("ART"."CODICE")", uR"([ART].[CODICE])"},
     {}},
    {"LOWER(CODICE)", {uR"(LOWER("CODICE"))", uR"(LOWER(`CODICE`))", uR"(LOWER("CODICE"))", uR"(LOWER([CODICE]))"}, {}},
    {"'AB' $ DESCR",
     {uR"("DESCR" LIKE "%"||?||"%")", uR"(`DESCR` LIKE CONCAT("%",?,"%"))", uR"("DESCR" LIKE '%'||CAST(? AS VARCHAR(2))||'%')",
      uR"([DESCR] LIKE CONCAT('%',?,'%'))"},
     {QStringLiteral("AB")}},
    {"CODICE + '-' + VARIANTE",
     {uR"("CODICE"||?||"VARIANTE")", uR"(CONCAT(`CODICE`,?,`VARIANTE`))", uR"("CODICE"||CAST(? AS VARCHAR(1))||"VARIANTE")",
      uR"(CONCAT([CODICE],?,[VARIANTE]))"},
     {QStringLiteral("-")}},
    {"NUM + 1", {uR"("NUM"+1)", uR"(`NUM`+1)", uR"("NUM"+1)", uR"([NUM]+1)"}, {}},
    {"FLAG = .T.", {uR"("FLAG"=?)", uR"(`FLAG`=?)", uR"("FLAG"=?)", uR"([FLAG]=?)"}, {QStringLiteral("T")}},
    {"FLAG = .f.", {uR"("FLAG"=?)", uR"(`FLAG`=?)", uR"("FLAG"=?)", uR"([FLAG]=?)"}, {QStringLiteral("F")}},
    // A literal narrower than the field compares the leading characters.
    {"CODICE = 'AB'",
     {uR"(SUBSTR("CODICE",1,2)=?)", uR"(SUBSTR(`CODICE`,1,2)=?)", uR"(SUBSTRING("CODICE" FROM 1 FOR 2)=?)",
      uR"(SUBSTRING([CODICE],1,2)=?)"},
     {QStringLiteral("AB")}},
    {"'AB' = CODICE",
     {uR"(SUBSTR("CODICE",1,2)=?)", uR"(SUBSTR(`CODICE`,1,2)=?)", uR"(SUBSTRING("CODICE" FROM 1 FOR 2)=?)",
      uR"(SUBSTRING([CODICE],1,2)=?)"},
     {QStringLiteral("AB")}},
    // As wide as the field: the whole value, without the trailing blanks.
    {"CODICE = 'ABCDEFG   '",
     {uR"("CODICE"=?)", uR"(`CODICE`=?)", uR"("CODICE"=?)", uR"([CODICE]=?)"},
     {QStringLiteral("ABCDEFG")}},
    {"UPPER(CODICE) <> 'AB'",
     {uR"(SUBSTR(UPPER("CODICE"),1,2)<>?)", uR"(SUBSTR(UPPER(`CODICE`),1,2)<>?)",
      uR"(SUBSTRING(UPPER("CODICE") FROM 1 FOR 2)<>?)", uR"(SUBSTRING(UPPER([CODICE]),1,2)<>?)"},
     {QStringLiteral("AB")}},
    {"CODICE = [AB]",
     {uR"(SUBSTR("CODICE",1,2)=?)", uR"(SUBSTR(`CODICE`,1,2)=?)", uR"(SUBSTRING("CODICE" FROM 1 FOR 2)=?)",
      uR"(SUBSTRING([CODICE],1,2)=?)"},
     {QStringLiteral("AB")}},
    // Renamed names: DESC is reserved except in Firebird, SQLite names cannot start with a digit.
    {"DESC", {uR"("_DESC")", uR"(`_DESC`)", uR"("DESC")", uR"([_DESC])"}, {}},
    {"1FASE", {uR"("_1FASE")", uR"(`1FASE`)", uR"("1FASE")", uR"([1FASE])"}, {}},
    {"123", {u"123", u"123", u"123", u"123"}, {}},
    {"1.5", {u"1.5", u"1.5", u"1.5", u"1.5"}, {}},
    // Firebird reads quoted names exactly: they are written in upper case as unquoted ones mean.
    {"codice", {uR"("codice")", uR"(`codice`)", uR"("CODICE")", uR"([codice])"}, {}},
    // Two "-" in a row never become a comment.
    {"NUM - -1", {uR"("NUM"- -1)", uR"(`NUM`- -1)", uR"("NUM"- -1)", uR"([NUM]- -1)"}, {}},
    {"", {u"", u"", u"", u""}, {}},
};

TEST(SqlExpr, TranslatesEveryRuleForEachDialect) {
  FakeTable table;
  for (const Case& c : kCases) {
    for (int d = 0; d < 4; ++d) {
      auto parser = NewExpr4Parser(AllDialects[d], &table);
      ASSERT_TRUE(parser->Parse(QString::fromUtf8(c.expr))) << c.expr;
      TSqlStatement sql;
      ASSERT_TRUE(parser->Translate(false, sql)) << c.expr << " " << DialectName(AllDialects[d]) << ": "
                                                 << parser->LastError().toStdString();
      EXPECT_EQ(sql.Text, QString::fromUtf16(c.sql[d])) << c.expr << " in " << DialectName(AllDialects[d]);
      EXPECT_EQ(sql.Values, QVariantList(c.values.begin(), c.values.end())) << c.expr;
    }
  }
}

// The texts with the values in place read as the dialects' own SQL.
TEST(SqlExpr, InlineFormShowsTheDialectsLiterals) {
  FakeTable table;
  struct Inline {
    TSqlDialect dialect;
    const char* expr;
    const char16_t* text;
  } cases[] = {
      {TSqlDialect::FireBird, "CODICE = 'AB'", u"SUBSTRING(\"CODICE\" FROM 1 FOR 2)='AB'"},
      {TSqlDialect::MSSQLServer, "CODICE = 'AB'", u"SUBSTRING([CODICE],1,2)='AB'"},
      {TSqlDialect::SQLite, "CODICE = 'AB'", u"SUBSTR(\"CODICE\",1,2)=\"AB\""},
      {TSqlDialect::FireBird, "CODICE = 'ABCDEFG   '", u"\"CODICE\"='ABCDEFG'"},
      {TSqlDialect::SQLite, "CODICE = 'A\"B'", u"SUBSTR(\"CODICE\",1,3)=\"A\"\"B\""},
      {TSqlDialect::MySQL, "CODICE = 'A\"B'", u"SUBSTR(`CODICE`,1,3)=\"A\"\"B\""},
      {TSqlDialect::FireBird, "CODICE = \"O'K\"", u"SUBSTRING(\"CODICE\" FROM 1 FOR 3)='O''K'"},
      {TSqlDialect::FireBird, "CODICE + '-' + VARIANTE", u"\"CODICE\"||CAST('-' AS VARCHAR(1))||\"VARIANTE\""},
      {TSqlDialect::MSSQLServer, "CODICE + '-' + VARIANTE", u"CONCAT([CODICE],'-',[VARIANTE])"},
      {TSqlDialect::SQLite, "FLAG = .T.", u"\"FLAG\"=\"T\""},
      {TSqlDialect::FireBird, "'AB' $ DESCR", u"\"DESCR\" LIKE '%'||CAST('AB' AS VARCHAR(2))||'%'"},
  };
  for (const Inline& c : cases) {
    auto parser = NewExpr4Parser(c.dialect, &table);
    ASSERT_TRUE(parser->Parse(QString::fromUtf8(c.expr)));
    TSqlStatement sql;
    ASSERT_TRUE(parser->Translate(false, sql)) << c.expr;
    EXPECT_EQ(InlineStatement(c.dialect, sql), QString::fromUtf16(c.text)) << c.expr;
  }
}

TEST(SqlExpr, DeletedTestNamesTheTableWhenAskedTo) {
  FakeTable table;
  auto parser = NewExpr4Parser(TSqlDialect::SQLite, &table);
  ASSERT_TRUE(parser->Parse(QStringLiteral("A = 1 .AND. .NOT. DELETED()")));
  TSqlStatement sql;
  ASSERT_TRUE(parser->Translate(true, sql));
  EXPECT_EQ(sql.Text, QStringLiteral(R"(("A"=1) AND NOT ("ARTICOLI"."DELETED"<>0))"));
  // The flag holds for one translation only.
  ASSERT_TRUE(parser->Translate(false, sql));
  EXPECT_EQ(sql.Text, QStringLiteral(R"(("A"=1) AND NOT ("DELETED"<>0))"));
}

// Whatever an expression holds beyond names, numbers, literals, operators and the xBase
// functions is refused: it cannot reach the database as SQL.
TEST(SqlExpr, RefusesTextThatWouldChangeTheStatement) {
  const char* refused[] = {
      "CODICE = 'A' ; DROP TABLE X",
      "X; DROP TABLE ARTICOLI",
      "LOAD_FILE('/etc/passwd') = 'x'",
      "SLEEP(10)",
      "CODICE = 'x'' OR 1=1'",
      "A = 1 .XOR. B = 2",
      "A = 1 OR 1",
      "\"CODICE\" \"X\" = 1",
      "CODICE = X'41'",
      "A = 1 .AND. .NOT. DELETED()",  // with a table name that cannot be quoted (below)
  };
  FakeTable badTable;
  badTable.Name = QStringLiteral("bad\nname");
  for (const char* expr : refused) {
    for (TSqlDialect d : AllDialects) {
      auto parser = NewExpr4Parser(d, &badTable);
      if (!parser->Parse(QString::fromUtf8(expr))) continue;  // refused by the parser already
      TSqlStatement sql;
      EXPECT_FALSE(parser->Translate(true, sql)) << expr << " gave " << sql.Text.toStdString();
      EXPECT_TRUE(sql.Text.isEmpty());
      EXPECT_FALSE(parser->LastError().isEmpty());
    }
  }
}

// A literal is a value, whatever it holds.
TEST(SqlExpr, LiteralsWithSqlInsideStayValues) {
  FakeTable table;
  const QString literal = QStringLiteral("x' OR '1'='1; DROP TABLE t; --");
  auto parser = NewExpr4Parser(TSqlDialect::MySQL, &table);
  ASSERT_TRUE(parser->Parse(QStringLiteral("DESCR = \"%1\"").arg(literal)));
  TSqlStatement sql;
  ASSERT_TRUE(parser->Translate(false, sql));
  EXPECT_EQ(sql.Text, QStringLiteral("SUBSTR(`DESCR`,1,%1)=?").arg(literal.size()));
  EXPECT_EQ(sql.Values, QVariantList{literal});
}

// Random expressions built from names, literals with SQL inside, operators, dot-words,
// functions and stray characters: whatever translates holds no SQL of its own beyond
// quoted names, the fixed wildcard and one placeholder per bound value.
TEST(SqlExpr, NothingOutsideNamesAndPlaceholdersReachesTheStatement) {
  FakeTable table;
  const QStringList tokens = {
      QStringLiteral("CODICE"), QStringLiteral("NUM"), QStringLiteral("DESC"), QStringLiteral("1FASE"),
      QStringLiteral("12"), QStringLiteral("1.5"), QStringLiteral("'AB'"), QStringLiteral("\"x' OR 1=1; --\""),
      QStringLiteral("[a]]b]"), QStringLiteral("'\"; DROP TABLE t; /*'"), QStringLiteral("+"), QStringLiteral("-"),
      QStringLiteral("*"), QStringLiteral("/"), QStringLiteral("="), QStringLiteral("<>"), QStringLiteral("$"),
      QStringLiteral("->"), QStringLiteral(","), QStringLiteral("("), QStringLiteral(")"), QStringLiteral(".AND."),
      QStringLiteral(".OR."), QStringLiteral(".NOT."), QStringLiteral(".T."), QStringLiteral("UPPER("),
      QStringLiteral("SUBSTR("), QStringLiteral("LEFT("), QStringLiteral("RIGHT("), QStringLiteral("STR("),
      QStringLiteral("DELETED()"), QStringLiteral("SLEEP("), QStringLiteral(";"), QStringLiteral("`"),
      QStringLiteral("#"), QStringLiteral("\\"), QStringLiteral("--"), QStringLiteral(" ")};
  const QRegularExpression quoted[4] = {
      QRegularExpression(QStringLiteral(R"("(?:[^"]|"")*")")),
      QRegularExpression(QStringLiteral(R"(`(?:[^`]|``)*`|"%")")),
      QRegularExpression(QStringLiteral(R"("(?:[^"]|"")*"|'%')")),
      QRegularExpression(QStringLiteral(R"(\[(?:[^\]]|\]\])*\]|'%')")),
  };
  std::mt19937 random(12345);
  int translated = 0;
  for (int round = 0; round < 4000; ++round) {
    QString expr;
    const int length = 1 + int(random() % 9);
    for (int i = 0; i < length; ++i) expr += tokens[int(random() % tokens.size())];
    for (int d = 0; d < 4; ++d) {
      auto parser = NewExpr4Parser(AllDialects[d], &table);
      if (!parser->Parse(expr)) continue;
      TSqlStatement sql;
      if (!parser->Translate(round % 2 == 0, sql)) continue;
      ++translated;
      QString rest = sql.Text;
      rest.replace(quoted[d], QStringLiteral("N"));
      EXPECT_FALSE(rest.contains(QRegularExpression(QStringLiteral(R"([;'"`\[\]\\#]|--|/\*)")))) << expr.toStdString() << " -> " << sql.Text.toStdString();
      EXPECT_EQ(rest.count(u'?'), sql.Values.size()) << expr.toStdString() << " -> " << sql.Text.toStdString();
    }
  }
  EXPECT_GT(translated, 1000);
}

TEST(SqlExpr, OrderColumnsOfKeyParts) {
  FakeTable table;
  struct Order {
    TSqlDialect dialect;
    const char* part;
    const char16_t* column;  // nullptr: no column
  } cases[] = {
      {TSqlDialect::SQLite, "NUM", u"CAST(\"NUM\" AS REAL)"},
      {TSqlDialect::SQLite, "STR(PREZZO,10,2)", u"CAST(\"PREZZO\" AS REAL)"},
      {TSqlDialect::SQLite, "UPPER(CODICE)", u"\"CODICE\""},
      {TSqlDialect::SQLite, "DESC", u"\"_DESC\""},
      {TSqlDialect::MySQL, "NUM", u"`NUM`"},
      {TSqlDialect::MySQL, "LEFT(CODICE,3)", u"`CODICE`"},
      {TSqlDialect::FireBird, "RIGHT(CODICE,3)", u"\"CODICE\""},
      {TSqlDialect::MSSQLServer, "STR(NUM,5)", u"[NUM]"},
      {TSqlDialect::SQLite, "DTOS(DATA)", nullptr},
      {TSqlDialect::SQLite, "'X'", nullptr},
  };
  for (const Order& c : cases) {
    auto parser = NewExpr4Parser(c.dialect, &table);
    ASSERT_TRUE(parser->Parse(QString::fromUtf8(c.part)));
    QString column;
    const bool found = parser->GetFieldNameForOrder(parser->Root()->Args.front(), column);
    if (!c.column) {
      EXPECT_FALSE(found) << c.part;
      continue;
    }
    EXPECT_TRUE(found) << c.part;
    EXPECT_EQ(column, QString::fromUtf16(c.column)) << c.part;
  }
}

// A seek key is cut into the parts of the tag's key expression; every part is a value.
TEST(SqlExpr, SeekKeyBecomesBoundConditions) {
  FakeTable table;
  auto parser = NewExpr4Parser(TSqlDialect::FireBird, &table);
  ASSERT_TRUE(parser->Parse(QStringLiteral("UPPER(CODICE)+STR(NUM,5)+DTOS(DATA)+VARIANTE")));
  QString key = QStringLiteral("ab'--     ") + QStringLiteral("   12") + QStringLiteral("20240131") + QStringLiteral("V1");
  TSqlStatement where;
  QStringList texts;
  for (const TExpr4Atom* operand : parser->Root()->Args) {
    if (operand->IsOperator) continue;
    TSqlStatement condition;
    ASSERT_TRUE(parser->KeyCondition(operand, key, condition));
    where = JoinConditions(where, condition);
  }
  EXPECT_EQ(where.Text, QStringLiteral(R"((((UPPER("CODICE")=?)AND("NUM"=?))AND("DATA"=?))AND("VARIANTE"=?))"));
  EXPECT_EQ(where.Values, (QVariantList{QStringLiteral("AB'--"), qlonglong(12), QStringLiteral("20240131"),
                                         QStringLiteral("V1")}));
  EXPECT_TRUE(key.isEmpty());

  // A key shorter than the first field compares it with the shortened text.
  QString shortKey = QStringLiteral("AB");
  TSqlStatement condition;
  ASSERT_TRUE(parser->KeyCondition(parser->Root()->Args.front(), shortKey, condition));
  EXPECT_EQ(condition.Values, QVariantList{QStringLiteral("AB")});

  // Something other than a field, UPPER, DTOS or STR cannot be sought.
  ASSERT_TRUE(parser->Parse(QStringLiteral("LEFT(CODICE,3)")));
  QString any = QStringLiteral("ABC");
  EXPECT_FALSE(parser->KeyCondition(parser->Root()->Args.front(), any, condition));
}

TEST(SqlExpr, StatementsOfEachDialect) {
  FakeTable table;
  struct Stmt {
    TSqlDialect dialect;
    const char16_t* createDatabase;
    const char16_t* tableExists;
    std::vector<QVariant> existsValues;
    const char16_t* limitNoOrder;    // limit 10, offset 20, no order
    const char16_t* limitOrder;      // limit 10, offset 0, ordered
  } cases[] = {
      {TSqlDialect::SQLite, u"",
       uR"(SELECT COUNT(*) FROM sqlite_master WHERE (type="table") AND (name=?);)",
       {QStringLiteral("d_052")}, u"LIMIT 10 OFFSET 20", u"LIMIT 10 OFFSET 0"},
      {TSqlDialect::MySQL, u"CREATE DATABASE IF NOT EXISTS `progetto`;",
       uR"(SELECT COUNT(*) FROM information_schema.tables WHERE (TABLE_SCHEMA=?) AND (TABLE_NAME=?);)",
       {QStringLiteral("progetto"), QStringLiteral("d_052")}, u"LIMIT 10 OFFSET 20", u"LIMIT 10 OFFSET 0"},
      {TSqlDialect::FireBird, u"",
       uR"(SELECT COUNT(*) FROM RDB$RELATIONS WHERE UPPER(RDB$RELATION_NAME)=?;)",
       {QStringLiteral("D_052")}, u"ROWS 21 TO 30", u"ROWS 10"},
      {TSqlDialect::MSSQLServer,
       u"IF NOT (EXISTS (SELECT 1 FROM sys.databases WHERE name = ?)) BEGIN CREATE DATABASE [progetto] COLLATE "
       u"Latin1_General_100_CS_AS_SC; END;",
       uR"(SELECT COUNT(*) FROM [progetto].sys.tables WHERE name = ?;)",
       {QStringLiteral("d_052")}, u"ORDER BY(SELECT NULL) OFFSET 20 ROWS FETCH NEXT 10 ROWS ONLY",
       u"OFFSET 0 ROWS FETCH NEXT 10 ROWS ONLY"},
  };
  for (const Stmt& c : cases) {
    auto parser = NewExpr4Parser(c.dialect, &table);
    SCOPED_TRACE(DialectName(c.dialect));
    EXPECT_EQ(parser->ComposeCreateDatabaseStr(QStringLiteral("progetto")).Text, QString::fromUtf16(c.createDatabase));
    const TSqlStatement exists = parser->ComposeTableExistsStr(QStringLiteral("progetto"), QStringLiteral("d_052"));
    EXPECT_EQ(exists.Text, QString::fromUtf16(c.tableExists));
    EXPECT_EQ(exists.Values, QVariantList(c.existsValues.begin(), c.existsValues.end()));
    EXPECT_EQ(parser->ComposeLimitOffsetStr(10, 20, false), QString::fromUtf16(c.limitNoOrder));
    EXPECT_EQ(parser->ComposeLimitOffsetStr(10, 0, true), QString::fromUtf16(c.limitOrder));
  }
  auto sqlite = NewExpr4Parser(TSqlDialect::SQLite, &table);
  EXPECT_EQ(sqlite->GetOptimizeTableStr({}, {}), QStringLiteral("VACUUM"));
  EXPECT_EQ(sqlite->ComposeTableListStr(), QStringLiteral(R"(SELECT * FROM sqlite_master WHERE TYPE="table")"));
  EXPECT_TRUE(NewExpr4Parser(TSqlDialect::MySQL, &table)->GetOptimizeTableStr({}, {}).isEmpty());
  // A database name is a name: quoted, never pasted.
  EXPECT_EQ(NewExpr4Parser(TSqlDialect::MySQL, &table)->ComposeCreateDatabaseStr(QStringLiteral("x`; DROP")).Text,
            QStringLiteral("CREATE DATABASE IF NOT EXISTS `x``; DROP`;"));
  EXPECT_THROW(sqlite->ComposeSQLCreateTableOpenStr({}, QStringLiteral("bad\nname")), ESqlNameError);
}

TEST(SqlExpr, DebugTextShowsExpressionTreeAndTranslation) {
  FakeTable table;
  auto parser = NewExpr4Parser(TSqlDialect::FireBird, &table);
  ASSERT_TRUE(parser->Parse(QStringLiteral("UPPER(CODICE) = 'AB'")));
  EXPECT_EQ(parser->GetDebugStr(),
            QStringLiteral("UPPER(CODICE) = 'AB'\r\n\r\n(*)\r\nUPPER(*)|=|'AB'|\r\n\tCODICE|\r\n\r\n"
                           "SUBSTRING(UPPER(\"CODICE\") FROM 1 FOR 2)='AB'\r\n"));
}

}  // namespace
}  // namespace qn
