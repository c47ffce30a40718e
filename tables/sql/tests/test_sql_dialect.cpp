// Database types, quoting of names, statements shown with their values, and the SQL Server
// ODBC connection text.
#include "tables/sql/sql_dialect.h"

#include <gtest/gtest.h>

namespace qn {
namespace {

TEST(SqlDialect, ServerTypesInExactCase) {
  EXPECT_EQ(DialectClassFor(QStringLiteral("SQLITE")), TSqlDialect::SQLite);
  EXPECT_EQ(DialectClassFor(QStringLiteral("MYSQL")), TSqlDialect::MySQL);
  EXPECT_EQ(DialectClassFor(QStringLiteral("FIREBIRD")), TSqlDialect::FireBird);
  EXPECT_EQ(DialectClassFor(QStringLiteral("MSSQLSERVER")), TSqlDialect::MSSQLServer);
  EXPECT_FALSE(DialectClassFor(QStringLiteral("sqlite")).has_value());
  EXPECT_FALSE(DialectClassFor(QStringLiteral("POSTGRES")).has_value());
  EXPECT_FALSE(DialectClassFor(QString()).has_value());
  for (TSqlDialect d : {TSqlDialect::SQLite, TSqlDialect::MySQL, TSqlDialect::FireBird, TSqlDialect::MSSQLServer})
    EXPECT_EQ(DialectClassFor(ServerTypeOf(d)), d);
}

TEST(SqlDialect, NamesAreQuotedWithTheirQuotesDoubled) {
  struct Row {
    const char16_t* name;
    const char16_t* quoted[4];  // SQLite, MySQL, Firebird, SQL Server
  } rows[] = {
      {u"d_052", {u"\"d_052\"", u"`d_052`", u"\"D_052\"", u"[d_052]"}},
      {u"DESC", {u"\"DESC\"", u"`DESC`", u"\"DESC\"", u"[DESC]"}},
      {u"a\"b", {u"\"a\"\"b\"", u"`a\"b`", u"\"A\"\"B\"", u"[a\"b]"}},
      {u"a`b", {u"\"a`b\"", u"`a``b`", u"\"A`B\"", u"[a`b]"}},
      {u"a]b; DROP TABLE x; --", {u"\"a]b; DROP TABLE x; --\"", u"`a]b; DROP TABLE x; --`", u"\"A]B; DROP TABLE X; --\"",
                                  u"[a]]b; DROP TABLE x; --]"}},
      {u"Lib001 ita", {u"\"Lib001 ita\"", u"`Lib001 ita`", u"\"LIB001 ITA\"", u"[Lib001 ita]"}},
  };
  const TSqlDialect dialects[] = {TSqlDialect::SQLite, TSqlDialect::MySQL, TSqlDialect::FireBird, TSqlDialect::MSSQLServer};
  for (const Row& row : rows) {
    for (int d = 0; d < 4; ++d)
      EXPECT_EQ(QuoteName(dialects[d], QString::fromUtf16(row.name)), QString::fromUtf16(row.quoted[d]));
  }
  for (const QString& bad : {QString(), QStringLiteral("a\nb"), QString::fromUtf16(u"a\0b", 3), QStringLiteral(" a"),
                             QStringLiteral("a "), QString(129, u'x'), QStringLiteral("a\x7f")}) {
    EXPECT_FALSE(IsValidSqlName(bad));
    EXPECT_THROW(QuoteName(TSqlDialect::SQLite, bad), ESqlNameError);
  }
  EXPECT_TRUE(IsValidSqlName(QString(128, u'x')));
}

TEST(SqlDialect, InlineFormWritesValuesForMessages) {
  TSqlStatement s(QStringLiteral("SELECT * FROM \"a?b\" WHERE (X=?) AND (Y=?) AND (Z=?) AND (W=?) AND (V=?)"));
  s.Values << QStringLiteral("it's \"ok\"") << 12 << 2.5 << QVariant() << QByteArray("\x01\xff", 2);
  EXPECT_EQ(InlineStatement(TSqlDialect::FireBird, s),
            QStringLiteral("SELECT * FROM \"a?b\" WHERE (X='it''s \"ok\"') AND (Y=12) AND (Z=2.5) AND (W=NULL) AND (V=X'01FF')"));
  EXPECT_EQ(InlineStatement(TSqlDialect::SQLite, s),
            QStringLiteral("SELECT * FROM \"a?b\" WHERE (X=\"it's \"\"ok\"\"\") AND (Y=12) AND (Z=2.5) AND (W=NULL) AND (V=X'01FF')"));
  // A placeholder without value stays as it is.
  EXPECT_EQ(InlineStatement(TSqlDialect::MSSQLServer, TSqlStatement(QStringLiteral("[x?]=?"))), QStringLiteral("[x?]=?"));
}

TEST(SqlDialect, JoinedConditions) {
  const TSqlStatement a = TSqlStatement(QStringLiteral("A=")) + TSqlStatement::Bound(1);
  const TSqlStatement b = TSqlStatement(QStringLiteral("B=")) + TSqlStatement::Bound(2);
  EXPECT_EQ(JoinConditions(a, b).Text, QStringLiteral("(A=?)AND(B=?)"));
  EXPECT_EQ(JoinConditions(a, b).Values, (QVariantList{1, 2}));
  EXPECT_EQ(JoinConditions(TSqlStatement(), b), b);
  EXPECT_EQ(JoinConditions(a, TSqlStatement()), a);
}

TEST(SqlDialect, OdbcConnectionTextForSqlServer) {
  TSqlServerLogin login;
  login.Server = QStringLiteral("sqlhost");
  login.Port = QStringLiteral("1433");
  login.UserName = QStringLiteral("qn");
  login.Password = QStringLiteral("p;w}d=x");
  login.DatabaseName = QStringLiteral("Progetti");
  EXPECT_EQ(OdbcConnectionString(login),
            QStringLiteral("DRIVER={ODBC Driver 18 for SQL Server};SERVER={sqlhost,1433};DATABASE={Progetti};UID={qn};"
                           "PWD={p;w}}d=x};Encrypt=No;MARS_Connection=Yes;TrustServerCertificate=No;"));
  EXPECT_EQ(OdbcConnectionString(login, true),
            QStringLiteral("DRIVER={ODBC Driver 18 for SQL Server};SERVER={sqlhost,1433};DATABASE={Progetti};UID={qn};"
                           "PWD=***;Encrypt=No;MARS_Connection=Yes;TrustServerCertificate=No;"));
  // No user: the operating system's login; "?" or no database: the server itself.
  TSqlServerLogin os;
  os.DatabaseName = QStringLiteral("?");
  EXPECT_EQ(OdbcConnectionString(os),
            QStringLiteral("DRIVER={ODBC Driver 18 for SQL Server};Trusted_Connection=Yes;Encrypt=No;MARS_Connection=Yes;"
                           "TrustServerCertificate=No;"));
  login.Port = QStringLiteral("1433;UID=sa");
  EXPECT_THROW(OdbcConnectionString(login), ESqlNameError);
  EXPECT_EQ(OdbcConnectOptions(), QStringLiteral("SQL_ATTR_LOGIN_TIMEOUT=10"));
}

}  // namespace
}  // namespace qn
