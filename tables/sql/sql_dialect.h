// The four SQL database types of the SQL back end and what differs between them outside
// expressions: quoting of names, statements with bound values, literals shown in messages
// and the ODBC connection text of SQL Server.
#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <optional>

#include "common/qn_error.h"

namespace qn {

enum class TSqlDialect { SQLite, MySQL, FireBird, MSSQLServer };

// The dialect of a server type: "SQLITE", "MYSQL", "FIREBIRD", "MSSQLSERVER" in exact case;
// nothing for any other text.
std::optional<TSqlDialect> DialectClassFor(const QString& serverType);
QString ServerTypeOf(TSqlDialect dialect);

// One statement as it goes to the database: its text with one "?" per bound value, and the
// values in the order of their placeholders. Nothing a caller passes as a value (a key, a
// literal of a filter, a record's contents) is ever pasted into Text.
struct TSqlStatement {
  QString Text;
  QVariantList Values;

  TSqlStatement() = default;
  // A fixed text without values. Implicit so that fixed pieces read naturally.
  TSqlStatement(const QString& text) : Text(text) {}  // NOLINT(google-explicit-constructor)
  TSqlStatement(const char16_t* text) : Text(QString::fromUtf16(text)) {}  // NOLINT

  static TSqlStatement Bound(const QVariant& value) {
    TSqlStatement s(QStringLiteral("?"));
    s.Values.append(value);
    return s;
  }
  bool IsEmpty() const { return Text.isEmpty(); }
  TSqlStatement& operator+=(const TSqlStatement& other) {
    Text += other.Text;
    Values += other.Values;
    return *this;
  }
  friend TSqlStatement operator+(TSqlStatement a, const TSqlStatement& b) { return a += b; }
  friend bool operator==(const TSqlStatement& a, const TSqlStatement& b) {
    return a.Text == b.Text && a.Values == b.Values;
  }
};

// Appends `text` to `target`, preceded by `separator` when `target` is not empty.
void AppendDelimited(TSqlStatement& target, const TSqlStatement& text, const QString& separator);

// Two WHERE conditions joined: "(a)AND(b)" when both are set, else the one that is.
TSqlStatement JoinConditions(const TSqlStatement& a, const TSqlStatement& b);

// A table, column, index or database name that cannot be put into a statement.
class ESqlNameError : public EQnError {
 public:
  using EQnError::EQnError;
};

// A name may go into a statement (quoted) when it is not empty, at most 128 characters long,
// has no control characters and no blank at either end.
bool IsValidSqlName(const QString& name);

// `name` quoted as the dialect quotes identifiers, embedded quote characters doubled:
// "NAME" in SQLite, `NAME` in MySQL, "NAME" upper-cased in Firebird (so that it means what
// the unquoted name means there) and [NAME] in SQL Server. Raises ESqlNameError for a name
// that IsValidSqlName refuses.
QString QuoteName(TSqlDialect dialect, const QString& name);

// The quote character of SQL text literals as the dialect's translator writes them:
// the double quote for SQLite and MySQL, the apostrophe for Firebird and SQL Server.
QChar LiteralDelimiter(TSqlDialect dialect);

// A statement with its values written in place, for messages and the trace only (never
// executed): texts between the dialect's delimiters with the delimiter doubled, numbers as
// they are, a null value as NULL, bytes as X'..'.
QString InlineStatement(TSqlDialect dialect, const TSqlStatement& statement);
QString InlineValue(TSqlDialect dialect, const QVariant& value);

// What the SQL Server connection is made of. SQL Server is reached through ODBC.
struct TSqlServerLogin {
  QString Server;    // host; empty for the local default instance
  QString Port;      // the server record's port text; empty for the default
  QString UserName;  // empty: the operating system's login
  QString Password;
  QString DatabaseName;  // "?" or empty: the server itself
  QString OdbcDriver = QStringLiteral("ODBC Driver 18 for SQL Server");
};

// The ODBC connection text for SQL Server: every value in braces with "}" doubled, so that
// no value (a password with ";" in it) adds an attribute. Raises ESqlNameError for a port
// that is not a number. With `maskPassword` the password reads "***" (for the trace).
QString OdbcConnectionString(const TSqlServerLogin& login, bool maskPassword = false);
// The connection options set beside it (Qt's connect options of the ODBC driver).
QString OdbcConnectOptions();

}  // namespace qn
