// Splitting statement texts.
#include "tables/sql/fd_sql_text.h"

#include <QtSql/QSqlQuery>

namespace tables::sql {

QStringList SplitSqlStatements(const QString& text) {
  QStringList statements;
  QString current;
  const qsizetype n = text.size();
  auto flush = [&] {
    const QString statement = current.trimmed();
    if (!statement.isEmpty()) statements.append(statement);
    current.clear();
  };
  for (qsizetype i = 0; i < n; ++i) {
    const QChar c = text[i];
    if (c == u';') {
      flush();
      continue;
    }
    if (c == u'\'' || c == u'"' || c == u'`' || c == u'[') {
      // A quoted text up to its closing quote; a doubled quote stays inside.
      const QChar close = c == u'[' ? QChar(u']') : c;
      current += c;
      for (++i; i < n; ++i) {
        current += text[i];
        if (text[i] == close) {
          if (close != u']' && i + 1 < n && text[i + 1] == close) {
            current += text[++i];
            continue;
          }
          break;
        }
      }
      continue;
    }
    if (c == u'-' && i + 1 < n && text[i + 1] == u'-') {
      while (i < n && text[i] != u'\n') current += text[i++];
      if (i < n) current += text[i];
      continue;
    }
    if (c == u'/' && i + 1 < n && text[i + 1] == u'*') {
      const qsizetype end = text.indexOf(QStringLiteral("*/"), i + 2);
      const qsizetype stop = end < 0 ? n : end + 2;
      current += text.mid(i, stop - i);
      i = stop - 1;
      continue;
    }
    current += c;
  }
  flush();
  return statements;
}

bool Exec(QSqlQuery& query, const QString& text, const QVariantList& values) {
  if (values.isEmpty()) return query.exec(text);
  if (!query.prepare(text)) return false;
  for (const QVariant& value : values) query.addBindValue(value);
  return query.exec();
}

}  // namespace tables::sql
