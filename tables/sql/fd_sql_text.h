// Statement texts as the connection sends them.
#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>

class QSqlQuery;

namespace tables::sql {

// The statements of a text, split at the semicolons outside quotes ('...', "...", `...`,
// [...]) and comments (-- and /* */); each without its semicolon and surrounding blanks,
// empty ones left out.
QStringList SplitSqlStatements(const QString& text);

// Runs one statement on the query; with values it is prepared and they are bound to its
// "?" placeholders in order. False on failure (the query holds the error).
bool Exec(QSqlQuery& query, const QString& text, const QVariantList& values);

}  // namespace tables::sql
