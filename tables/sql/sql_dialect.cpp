// Quoting of names, bound values and the SQL Server ODBC text of the four database types.
#include "tables/sql/sql_dialect.h"

#include <QByteArray>

namespace qn {

std::optional<TSqlDialect> DialectClassFor(const QString& serverType) {
  if (serverType == u"SQLITE") return TSqlDialect::SQLite;
  if (serverType == u"MYSQL") return TSqlDialect::MySQL;
  if (serverType == u"FIREBIRD") return TSqlDialect::FireBird;
  if (serverType == u"MSSQLSERVER") return TSqlDialect::MSSQLServer;
  return std::nullopt;
}

QString ServerTypeOf(TSqlDialect dialect) {
  switch (dialect) {
    case TSqlDialect::SQLite: return QStringLiteral("SQLITE");
    case TSqlDialect::MySQL: return QStringLiteral("MYSQL");
    case TSqlDialect::FireBird: return QStringLiteral("FIREBIRD");
    case TSqlDialect::MSSQLServer: return QStringLiteral("MSSQLSERVER");
  }
  return {};
}

void AppendDelimited(TSqlStatement& target, const TSqlStatement& text, const QString& separator) {
  if (!target.IsEmpty()) target.Text += separator;
  target += text;
}

TSqlStatement JoinConditions(const TSqlStatement& a, const TSqlStatement& b) {
  if (!a.IsEmpty() && !b.IsEmpty()) return TSqlStatement(u"(") + a + u")AND(" + b + u")";
  return a + b;
}

bool IsValidSqlName(const QString& name) {
  if (name.isEmpty() || name.size() > 128) return false;
  if (name.front().isSpace() || name.back().isSpace()) return false;
  for (QChar ch : name) {
    if (ch.unicode() < 0x20 || ch.unicode() == 0x7F || ch.category() == QChar::Other_Control) return false;
  }
  return true;
}

QString QuoteName(TSqlDialect dialect, const QString& name) {
  if (!IsValidSqlName(name)) throw ESqlNameError(QStringLiteral("TDbDataFD Invalid Name: [%1]").arg(name));
  QString text = name;
  switch (dialect) {
    case TSqlDialect::SQLite: return u'"' + text.replace(u'"', QStringLiteral("\"\"")) + u'"';
    case TSqlDialect::MySQL: return u'`' + text.replace(u'`', QStringLiteral("``")) + u'`';
    case TSqlDialect::FireBird:
      // Unquoted names are upper-cased by Firebird; the quoted form must name the same object.
      return u'"' + text.toUpper().replace(u'"', QStringLiteral("\"\"")) + u'"';
    case TSqlDialect::MSSQLServer: return u'[' + text.replace(u']', QStringLiteral("]]")) + u']';
  }
  return {};
}

QChar LiteralDelimiter(TSqlDialect dialect) {
  return dialect == TSqlDialect::FireBird || dialect == TSqlDialect::MSSQLServer ? QChar(u'\'') : QChar(u'"');
}

QString InlineValue(TSqlDialect dialect, const QVariant& value) {
  if (value.isNull()) return QStringLiteral("NULL");
  switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
      return value.toString();
    case QMetaType::Double:
    case QMetaType::Float:
      return QString::number(value.toDouble(), 'g', 15);
    case QMetaType::QByteArray:
      return QStringLiteral("X'") + QString::fromLatin1(value.toByteArray().toHex().toUpper()) + u'\'';
    default: {
      const QChar quote = LiteralDelimiter(dialect);
      QString text = value.toString();
      text.replace(quote, QString(2, quote));
      return quote + text + quote;
    }
  }
}

QString InlineStatement(TSqlDialect dialect, const TSqlStatement& statement) {
  // Names are quoted and fixed texts hold no "?", so every "?" outside a quoted name is a
  // placeholder; quoted names are skipped so that a "?" inside one stays as it is.
  QString out;
  qsizetype next = 0;
  QChar closing;
  for (QChar ch : statement.Text) {
    if (!closing.isNull()) {
      out += ch;
      if (ch == closing) closing = QChar();
      continue;
    }
    if (ch == u'"' || ch == u'`' || ch == u'\'') closing = ch;
    else if (ch == u'[' && dialect == TSqlDialect::MSSQLServer) closing = u']';
    if (ch == u'?' && next < statement.Values.size()) {
      out += InlineValue(dialect, statement.Values[next++]);
      continue;
    }
    out += ch;
  }
  return out;
}

namespace {

// An ODBC attribute value in braces, "}" doubled: the driver reads it whole, whatever it holds.
QString Braced(const QString& value) {
  QString text = value;
  return u'{' + text.replace(u'}', QStringLiteral("}}")) + u'}';
}

}  // namespace

QString OdbcConnectionString(const TSqlServerLogin& login, bool maskPassword) {
  QStringList parts;
  parts << QStringLiteral("DRIVER=") + Braced(login.OdbcDriver);
  if (!login.Server.isEmpty()) {
    QString server = login.Server;
    if (!login.Port.isEmpty()) {
      bool ok = false;
      const int port = login.Port.toInt(&ok);
      if (!ok || port <= 0 || port > 65535)
        throw ESqlNameError(QStringLiteral("TDbDataFD Invalid Port: [%1]").arg(login.Port));
      server += u',' + QString::number(port);
    }
    parts << QStringLiteral("SERVER=") + Braced(server);
  }
  if (!login.DatabaseName.isEmpty() && login.DatabaseName != u"?")
    parts << QStringLiteral("DATABASE=") + Braced(login.DatabaseName);
  if (login.UserName.isEmpty()) {
    parts << QStringLiteral("Trusted_Connection=Yes");
  } else {
    parts << QStringLiteral("UID=") + Braced(login.UserName);
    if (!login.Password.isEmpty())
      parts << QStringLiteral("PWD=") + (maskPassword ? QStringLiteral("***") : Braced(login.Password));
  }
  parts << QStringLiteral("Encrypt=No") << QStringLiteral("MARS_Connection=Yes")
        << QStringLiteral("TrustServerCertificate=No");
  return parts.join(u';') + u';';
}

QString OdbcConnectOptions() { return QStringLiteral("SQL_ATTR_LOGIN_TIMEOUT=10"); }

}  // namespace qn
