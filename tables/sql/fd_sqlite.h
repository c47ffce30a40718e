// The statements a SQLite connection runs most (seeks, walks, appends) through SQLite's own
// interface, on the very connection Qt's driver opened: each prepared once and kept, its
// values bound, its rows read into the same QVariants Qt's driver gives. Qt's per-run
// description of the result and per-value binding cost more than SQLite's own work.
#pragma once

#include <QHash>
#include <QString>
#include <QStringEncoder>
#include <QStringView>
#include <QVariant>
#include <QVariantList>
#include <QtSql/QSqlError>
#include <QtSql/QSqlRecord>

#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace tables::sql {

class TFDSqliteStatements {
 public:
  TFDSqliteStatements() = default;
  ~TFDSqliteStatements() { Clear(); }
  TFDSqliteStatements(const TFDSqliteStatements&) = delete;
  TFDSqliteStatements& operator=(const TFDSqliteStatements&) = delete;

  // The connection of Qt's driver (its handle), or nil; clears what was prepared first.
  void Attach(sqlite3* db);
  bool Attached() const { return FDb != nullptr; }
  // Finalizes every kept statement (before the connection closes or the schema changes).
  void Clear();

  // Runs `text` with `values` bound in order. `rows` (when given) receives every row;
  // `record` (when given) the result's columns as Qt's driver describes them; `insertedId`
  // (when given) the key of the row an insert made. False on an error, described in `error`.
  bool Run(const QString& text, const QVariantList& values, std::vector<QVariantList>* rows, QSqlRecord* record,
           QVariant* insertedId, QSqlError& error);

 private:
  struct TStatement {
    sqlite3_stmt* Handle = nullptr;
    QSqlRecord Record;     // described at its first run
    bool Described = false;
  };
  TStatement* Prepared(const QString& text, QSqlError& error);
  QSqlError Error(const QString& context, int code) const;
  int Bind(sqlite3_stmt* statement, int index, const QVariant& value);
  int BindText(sqlite3_stmt* statement, int index, QStringView text);

  sqlite3* FDb = nullptr;                  // not owned: Qt's driver closes it
  QHash<QString, TStatement> FStatements;  // by their text
  TStatement* FLast = nullptr;             // the one run last, and its text (kept: a text
  QString FLastText;                       //   of the same data is the same text)
  QStringEncoder FEncoder{QStringEncoder::Utf8, QStringConverter::Flag::Stateless};
  std::vector<QByteArray> FTexts;          // the texts being bound, as UTF-8, one per parameter
};

}  // namespace tables::sql
