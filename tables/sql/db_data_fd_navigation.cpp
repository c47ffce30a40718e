// Navigation of an SQL table: tags become ORDER BY and GROUP BY lists, seek keys become
// conditions with bound values, one SELECT per positioning request; the cursor then moves
// inside the result set. Record numbers are RECNO of a converted table, else positions.
#include "tables/sql/db_data_fd.h"

#include "tables/kit/ansi_text.h"
#include "tables/kit/db_server.h"
#include "tables/sql/fd_errors.h"

#include <QLocale>

#include <algorithm>
#include <cstring>

namespace tables::sql {

namespace {

using qn::TSqlStatement;

// With no tag selected both tests answer false, so SeekN can ask about FCurTag without checking it
// for null first.
bool IsUnique(const qn::TTagInfoCopy* tag) { return tag && tag->Info().unique == kFDUniqueTag; }
bool IsDescending(const qn::TTagInfoCopy* tag) { return tag && tag->Info().descending == kFDDescendingTag; }

// Items of a Select list: split at commas and line breaks outside quotes; blank items dropped.
QStringList SplitItems(const QString& text) {
  QStringList items;
  QString current;
  QChar quote;
  for (const QChar c : text) {
    if (!quote.isNull()) {
      // A doubled quote closes the literal and at once reopens it, so 'it''s' comes through whole.
      // The quotes stay in the item for the parser.
      if (c == quote) quote = QChar();
      current += c;
      continue;
    }
    if (c == u'\'' || c == u'"') {
      quote = c;
      current += c;
      continue;
    }
    if (c == u',' || c == u'\n' || c == u'\r') {
      if (!current.trimmed().isEmpty()) items << current.trimmed();
      current.clear();
      continue;
    }
    current += c;
  }
  // The last item has no separator behind it. A quote left open also ends here, with the rest of
  // the text as one item.
  if (!current.trimmed().isEmpty()) items << current.trimmed();
  return items;
}

// The suffix goes on each item, because ASC or DESC binds to a single ORDER BY item: A and B with
// " DESC" become A DESC,B DESC.
TSqlStatement JoinList(const QList<TSqlStatement>& items, const QString& suffix = {}) {
  TSqlStatement joined;
  for (const TSqlStatement& item : items) qn::AppendDelimited(joined, item + suffix, QStringLiteral(","));
  return joined;
}

// Copies `text` with its terminator into a caller's buffer of `maxChars` characters.
void CopyAnsi(const QByteArray& text, char* buffer, int maxChars) {
  if (!buffer) return;
  // Up to maxChars bytes are copied and the zero goes behind them, so the buffer needs room for
  // maxChars + 1.
  const QByteArray bytes = text.left(maxChars);
  std::memcpy(buffer, bytes.constData(), static_cast<size_t>(bytes.size()));
  buffer[bytes.size()] = 0;
}

}  // namespace

// ---- Composing and opening queries ------------------------------------------------------

int TDbDataFD::OpenSelect(const TSqlStatement& where, const QString& joinTable, const TSqlStatement& joinCondition,
                          const QList<TSqlStatement>& fields, const QList<TSqlStatement>& order,
                          const QList<TSqlStatement>& groupBy, unsigned flags) {
  SyncConnection();
  TSqlStatement statement;
  // A statement that cannot be composed looks like an empty result to the caller. ComposeSelect
  // takes flags by reference and adds FSqlFlags, so the next line passes the merged set.
  if (!ComposeSelect(where, joinTable, joinCondition, fields, order, groupBy, flags, statement)) return DB_SELECT_END;
  // The last argument tells that the rows are plain "SELECT *" rows of this table. PostEdit relies
  // on it before it lets the cursor drop its copy of an appended row.
  return OpenStatement(statement, flags, fields.isEmpty() && joinTable.isEmpty() && groupBy.isEmpty());
}

// Returns false, with the error already shown, when a table name cannot be quoted. The statement
// is then only half built and must not be opened or kept.
bool TDbDataFD::ComposeSelect(const TSqlStatement& where, const QString& joinTable,
                              const TSqlStatement& joinCondition, const QList<TSqlStatement>& fields,
                              const QList<TSqlStatement>& order, const QList<TSqlStatement>& groupBy, unsigned& flags,
                              TSqlStatement& statement) {
  statement = TSqlStatement(QStringLiteral("SELECT "));
  statement += fields.isEmpty() ? TSqlStatement(QStringLiteral("*")) : JoinList(fields);
  try {
    statement += QStringLiteral(" FROM ") + qn::QuoteName(DialectKind(), TableName());
    // A join needs both its table and its condition; with either one empty the table is read
    // alone.
    if (!joinTable.isEmpty() && !joinCondition.IsEmpty())
      statement += QStringLiteral(" LEFT JOIN ") + qn::QuoteName(DialectKind(), joinTable) + QStringLiteral(" ON ") +
                   joinCondition;
  } catch (const qn::ESqlNameError& error) {
    ShowFDException(error);
    return false;
  }
  if (!where.IsEmpty()) statement += QStringLiteral(" WHERE ") + where;
  if (!groupBy.isEmpty()) statement += QStringLiteral(" GROUP BY ") + JoinList(groupBy);
  if (!order.isEmpty())
    statement += QStringLiteral(" ORDER BY ") +
                 JoinList(order, (flags & kFDOrderDescending) ? QStringLiteral(" DESC") : QStringLiteral(" ASC"));
  // Merged after the direction was read: a descending bit in FSqlFlags turns the order only if the
  // caller already had it in flags, as SeekN does and Select does not.
  flags |= FSqlFlags;
  // Without a positive limit the offset is ignored too, and a negative offset counts as 0. The
  // last argument tells the composer whether an ORDER BY is there, since SQL Server accepts OFFSET
  // only behind one.
  if (FSqlLimit > 0)
    statement += QStringLiteral(" ") + FParser->ComposeLimitOffsetStr(FSqlLimit, std::max(FSqlOffset, 0), !order.isEmpty());
  statement += QStringLiteral(";");
  return true;
}

int TDbDataFD::OpenStatement(const TSqlStatement& statement, unsigned flags, bool whole) {
  // Temporary fields made by GetField hold column positions of the old result set, so they must go
  // before another one opens.
  ClearTemporaryFields();
  // Kept before the open is tried: RefreshMainQuery runs this text, these values and these flags
  // again.
  FLastSelect = statement;
  FLastSelectWhole = whole;
  FLastSelectFlags = flags;
  FFDQuery->ForwardOnly = (flags & kFDForwardOnly) != 0;
  FFDQuery->SQL = statement.Text;
  FFDQuery->Params = statement.Values;
  try {
    FFDQuery->Open();
  } catch (const std::exception& error) {
    // The program's own errors carry their text as a QString; what() of other exceptions is read
    // in the local 8-bit encoding.
    const auto* own = dynamic_cast<const qn::EQnError*>(&error);
    const QString message = own ? own->message() : QString::fromLocal8Bit(error.what());
    ShowFDException(qn::EQnError(message + QStringLiteral(" [") + qn::InlineStatement(DialectKind(), statement) +
                                 QStringLiteral("]")));
    // A failed open returns the same code as an empty result. A caller that must tell them apart
    // looks at Active(), as AppendStart does.
    return DB_SELECT_END;
  }
  return GoFirst();
}

int TDbDataFD::GoFirst() {
  if (!FFDQuery->Active()) return DB_SELECT_END;
  FFDQuery->First();
  if (FFDQuery->Eof()) return DB_SELECT_END;
  // The first row is a record, not a position before it.
  FFDQuery->Locate(FFDQuery->RecNo());
  return DB_OK;
}

void TDbDataFD::RefreshMainQuery() {
  if (FLastSelect.IsEmpty()) return;
  SyncConnection();
  // Taken before the query is replaced. A converted table is found again by its RECNO, because its
  // row may move when others come or go; a plain table has only the position. 0 means there is
  // nothing to return to.
  const int recNo = FFDQuery->Active() ? (FIsDbfConverted ? CurrentRecNo() : FFDQuery->RecNo()) : 0;
  ClearTemporaryFields();
  FFDQuery->ForwardOnly = (FLastSelectFlags & kFDForwardOnly) != 0;
  FFDQuery->SQL = FLastSelect.Text;
  FFDQuery->Params = FLastSelect.Values;
  // Errors are not caught here, unlike in OpenStatement: they reach the caller, and Pack and Zap
  // have their own handlers.
  FFDQuery->Open();
  if (FFDQuery->Eof() || recNo <= 0) return;
  if (!FIsDbfConverted) {
    FFDQuery->Locate(recNo);
    return;
  }
  const int column = RecNoColumn();
  const int rows = FFDQuery->RecordCount();
  for (int i = 1; i <= rows; ++i) {
    if (FFDQuery->ValueAt(i, column).toInt() == recNo) {
      FFDQuery->Locate(i);
      return;
    }
  }
  // The record is no longer in the result, for instance after Pack removed it, so the cursor falls
  // back to the first row.
  GoFirst();
}

int TDbDataFD::RecNoColumn() const {
  if (!FIsDbfConverted || !FFDQuery->Active()) return -1;
  return FFDQuery->RecNoIndex();
}

// 0 stands for no number: the table is not converted, the query is closed or the result has no
// RECNO column.
int TDbDataFD::CurrentRecNo() const {
  const int column = RecNoColumn();
  return column < 0 ? 0 : FFDQuery->Value(column).toInt();
}

// Reads through a query of its own, so the main cursor and its rows stay as they are.
bool TDbDataFD::ReadWrittenRow(qint64 recNo, QVariantList& row) {
  // The same columns in the same order as the main query's "SELECT *" of this table.
  TFDQuery query(Connection());
  query.SQL = QStringLiteral("SELECT * FROM %1 WHERE %2=?")
                  .arg(qn::QuoteName(DialectKind(), TableName()), qn::QuoteName(DialectKind(), QStringLiteral("RECNO")));
  query.Params = {recNo};
  query.Open();
  // False when the record is gone or the columns no longer match those of the main query, since
  // callers use the values by column position. `row` is then left untouched.
  if (query.Eof() || query.FieldNames() != FFDQuery->FieldNames()) return false;
  row.clear();
  row.reserve(query.FieldCount());
  for (int i = 0; i < query.FieldCount(); ++i) row.append(query.Value(i));
  return true;
}

// ---- Seeks ----------------------------------------------------------------------------------

int TDbDataFD::SeekN(const char* key, int n) {
  // The converted text needs a name: the pointer passed on must stay valid for the whole call.
  const QString text = FromAnsi(key);
  return SeekN(reinterpret_cast<const char16_t*>(text.utf16()), n);
}

int TDbDataFD::SeekN(const char16_t* key16, int n) {
  // A pending edit is posted first, while the cursor still stands on the row it belongs to.
  Flush();
  QString key = FromUtf16(key16);
  // n counts UTF-16 units, and n below 1 means the whole key: "SMITH" with n = 3 seeks "SMI", with
  // n = 0 "SMITH".
  if (n >= 1) key = key.left(n);
  // A key needs a tag to be read against, so the first one is taken and stays selected after the
  // seek. An empty key, as Top passes, selects nothing and leaves the table without a tag order.
  if (!FCurTag && !key.isEmpty() && !FTagList.empty()) {
    FCurTag = FTagList.front().get();
    FCurTagNameA = ToAnsi(FCurTag->Name());
    SetTagName(FCurTagNameA);
  }
  const bool join = !FQueryJoinTable.isEmpty();
  TSqlStatement where;
  QList<TSqlStatement> order, group, fields;
  QStringList uniqueColumns;
  if (FCurTag) {
    const TSeekPlan& plan = SeekPlan(join);
    QString rest = key;
    // A shorter key matches on the leading fields only.
    for (const qn::TExpr4Atom* operand : plan.Operands) {
      // Operands behind the end of the key add no condition. An empty key adds none at all, which
      // is how Top reads a tag from its start.
      if (rest.isEmpty()) break;
      TSqlStatement condition;
      if (!plan.Parser->KeyCondition(operand, rest, condition))
        throw EDbDataFDParseError(QStringLiteral("TDbDataFD Tag Parse Error: [%1]").arg(rest));
      where = qn::JoinConditions(where, condition);
    }
    order = plan.Order;
    group = plan.Group;
    uniqueColumns = plan.UniqueColumns;
    // A filter that could not be translated gives no rows, so that records it should hide are not
    // shown.
    if (plan.FilterFailed) return DB_SELECT_END;
    where = qn::JoinConditions(where, plan.Filter);
  }
  if (FQuerySet) {
    // A separate parser, because plan.Operands points into the tree that plan.Parser holds.
    std::unique_ptr<qn::TExpr4Parser> parser = FParser->NewSibling();
    if (!FQueryStr.trimmed().isEmpty()) {
      TSqlStatement condition;
      if (!parser->Parse(FQueryStr) || !parser->Translate(join, condition)) return DB_SELECT_END;
      where = qn::JoinConditions(where, condition);
    }
    if (!FQueryOrderStr.trimmed().isEmpty()) {
      // The relation's sort replaces the tag's order only. The tag's key conditions, filter,
      // grouping and descending flag still apply.
      order.clear();
      if (!parser->Parse(FQueryOrderStr)) return DB_SELECT_END;
      for (const qn::TExpr4Atom* operand : parser->Root()->Args) {
        QString column;
        // Operands that name no column are passed over silently, while SeekPlan throws for the
        // same case in a tag.
        if (operand->IsOperator || !parser->GetFieldNameForOrder(operand, column)) continue;
        // With a join the column is this table's: its name qualified where it stands in
        // the order item (which may wrap it, as SQLite's cast of numbers does).
        QString field;
        if (join && parser->GetFieldNameForOrderNoTranslated(operand, field)) {
          const QString plain = FParser->ColumnName(field);
          // The name is looked up inside the item because it need not stand at its start. For
          // table ORDERS a cast around QTY becomes a cast around ORDERS.QTY; a prefix on the whole
          // item would land in front of the cast.
          const qsizetype at = column.indexOf(plain);
          if (at >= 0) column.insert(at, qn::QuoteName(DialectKind(), TableName()) + u'.');
        }
        order << TSqlStatement(column);
      }
    }
  }
  // Firebird and SQL Server group only what the select list aggregates.
  if (!uniqueColumns.isEmpty() &&
      (DialectKind() == qn::TSqlDialect::FireBird || DialectKind() == qn::TSqlDialect::MSSQLServer)) {
    // The alias keeps the column's own name, so lookups by name still work. Records 4 and 9 with
    // the same key become one row whose RECNO is 4.
    auto minOf = [](const QString& column) { return TSqlStatement(QStringLiteral("MIN(%1) AS %1").arg(column)); };
    // These take columns 0 to 2, ahead of the data. Blank counts on that when it leaves columns
    // below 3 alone.
    if (FIsDbfConverted) {
      for (const char* name : {"RECNO", "DELETED", "LOCKED"}) fields << minOf(qn::QuoteName(DialectKind(), QLatin1String(name)));
    }
    // Temporary fields name computed or joined columns of the previous result, which the list
    // built from FFieldFDList must not ask for.
    ClearTemporaryFields();
    for (const auto& field : FFieldFDList) {
      QString column;
      try {
        column = FParser->ColumnName(field->Name());
      } catch (const qn::ESqlNameError&) {
        // A field whose name cannot be an SQL column is left out; the seek goes on without it.
        continue;
      }
      fields << (uniqueColumns.contains(column) ? TSqlStatement(column) : minOf(column));
    }
  }
  TSqlStatement joinCondition;
  if (!FQueryJoinTable.isEmpty() && !FQueryJoinField.isEmpty()) {
    try {
      // The field has the same name on both sides: ORDERS joined to CUSTOMER on CODE gives
      // ORDERS.CODE=CUSTOMER.CODE, each name quoted.
      const QString field = FParser->ColumnName(FQueryJoinField);
      joinCondition = QStringLiteral("%1.%2=%3.%2")
                          .arg(qn::QuoteName(DialectKind(), TableName()), field,
                               qn::QuoteName(DialectKind(), FQueryJoinTable));
    } catch (const qn::ESqlNameError& error) {
      ShowFDException(error);
      return DB_SELECT_END;
    }
  }
  unsigned flags = FSqlFlags;
  if (IsDescending(FCurTag)) flags |= kFDOrderDescending;
  // A relation's query, a join or an aggregate list is not covered by the comparison below, so
  // these statements are composed anew each time.
  if (!FCurTag || FQuerySet || join || !fields.isEmpty())
    return OpenSelect(where, FQueryJoinTable, joinCondition, fields, order, group, flags);
  // Seeks on the same tag whose conditions read alike differ only by their values: the
  // statement composed for the first runs again with the values of the next.
  SyncConnection();
  TSeekPlan& plan = *FSeekPlan;
  // Everything that shapes the text is compared. Seeks for "A1" and then "B2" give the same
  // condition text with other values, so the second skips ComposeSelect.
  const bool same = !plan.Last.Text.isEmpty() && plan.LastWhere == where.Text && plan.LastFlags == flags &&
                    plan.LastLimit == FSqlLimit && plan.LastOffset == FSqlOffset;
  if (!same) {
    // Cleared first, so that a failed compose leaves no older statement for the next seek to
    // match.
    plan.Last = {};
    // ComposeSelect may add to flags, while the next seek compares the flags it has before
    // composing.
    const unsigned asked = flags;
    TSqlStatement statement;
    if (!ComposeSelect(where, {}, {}, {}, order, group, flags, statement)) return DB_SELECT_END;
    // Only a statement whose values are all the condition's can take another's.
    if (statement.Values.size() == where.Values.size()) {
      plan.Last = statement;
      plan.LastWhere = where.Text;
      plan.LastFlags = asked;
      plan.LastLimit = FSqlLimit;
      plan.LastOffset = FSqlOffset;
    }
    return OpenStatement(statement, flags, group.isEmpty());
  }
  plan.Last.Values = std::move(where.Values);
  // Adds FSqlFlags as ComposeSelect would have done, so both paths open with the same flags.
  return OpenStatement(plan.Last, flags | FSqlFlags, group.isEmpty());
}

// Parses and translates a tag once and keeps the result until another tag or join mode is asked
// for; the reference is good until then. The tag is compared by address, so code that replaces the
// tags must also drop FSeekPlan.
const TDbDataFD::TSeekPlan& TDbDataFD::SeekPlan(bool join) {
  if (FSeekPlan && FSeekPlan->Tag == FCurTag && FSeekPlan->Join == join) return *FSeekPlan;
  FSeekPlan.reset();
  // Built aside and stored only when complete: an expression that throws below leaves no plan
  // behind.
  auto plan = std::make_unique<TSeekPlan>();
  plan->Tag = FCurTag;
  plan->Join = join;
  plan->Parser = FParser->NewSibling();
  if (!plan->Parser->Parse(FCurTag->Expression()))
    throw EDbDataFDParseError(QStringLiteral("TDbDataFD Tag Parse Error: [%1]").arg(FCurTag->Expression()));
  for (const qn::TExpr4Atom* operand : plan->Parser->Root()->Args) {
    // The root lists operators among the operands: CODE+NAME gives CODE, + and NAME, and only the
    // names yield columns.
    if (operand->IsOperator) continue;
    plan->Operands << operand;
    QString column;
    if (!plan->Parser->GetFieldNameForOrder(operand, column))
      throw EDbDataFDParseError(QStringLiteral("TDbDataFD Order Parse Error: [%1]").arg(operand->Name));
    plan->Order << TSqlStatement(column);
    // Grouping by all columns of a unique tag leaves one row for each distinct key.
    if (IsUnique(FCurTag)) {
      plan->Group << TSqlStatement(column);
      plan->UniqueColumns << column;
    }
  }
  const QString filter = FCurTag->Filter();
  if (!filter.trimmed().isEmpty()) {
    std::unique_ptr<qn::TExpr4Parser> filterParser = FParser->NewSibling();
    // The failure is remembered, not thrown; SeekN then answers each seek on this tag with
    // DB_SELECT_END.
    plan->FilterFailed = !filterParser->Parse(filter) || !filterParser->Translate(join, plan->Filter);
  }
  FSeekPlan = std::move(plan);
  return *FSeekPlan;
}

// Key and length are ignored: the seek's result set already holds only matching rows, so the next
// match is the next row. An exception, even from posting the pending edit, ends the search.
int TDbDataFD::SeekNextN(const QByteArray&, int) {
  try {
    Flush();
    if (!FFDQuery->Active() || FFDQuery->Eof()) return DB_SELECT_END;
    FFDQuery->Next();
    return FFDQuery->Eof() ? DB_SELECT_END : DB_OK;
  } catch (const std::exception&) {
    return DB_SELECT_END;
  }
}

int TDbDataFD::SeekDouble(double value) {
  // The C locale gives a decimal point on every system, and 15 digits keep 0.1 as "0.1" where 17
  // would add rounding noise.
  const QString key = QLocale::c().toString(value, 'g', 15);
  return SeekN(reinterpret_cast<const char16_t*>(key.utf16()), 0);
}

int TDbDataFD::SeekNextDouble(double) { return SeekNextN({}, 0); }

int TDbDataFD::Select(const QString& selectFields, const QString& orderFields, const QString& groupByFields,
                      const QString& whereCondition, const QString& joinTable, const QString& joinCondition,
                      int flags) {
  // Posted before the arguments are parsed. If a parse below throws, the edit is already written,
  // but the previous result set is still open.
  Flush();
  std::unique_ptr<qn::TExpr4Parser> parser = FParser->NewSibling();
  TSqlStatement where, join;
  if (!parser->Parse(whereCondition) || !parser->Translate(!joinTable.isEmpty(), where))
    throw EDbDataFDParseError(QStringLiteral("TDbDataFD Select, Where condition parse error: [%1]").arg(whereCondition));
  if (!parser->Parse(joinCondition) || !parser->Translate(false, join))
    throw EDbDataFDParseError(QStringLiteral("TDbDataFD Select, Join condition parse error: [%1]").arg(joinCondition));
  auto translateList = [&](const QString& text) {
    QList<TSqlStatement> items;
    for (const QString& item : SplitItems(text)) {
      TSqlStatement translated;
      if (!parser->Parse(item) || !parser->Translate(false, translated) || translated.IsEmpty())
        throw EDbDataFDParseError(QStringLiteral("TDbDataFD Select, Field name parse error: [%1]").arg(item));
      items << translated;
    }
    return items;
  };
  const QList<TSqlStatement> fields = translateList(selectFields);
  const QList<TSqlStatement> order = translateList(orderFields);
  const QList<TSqlStatement> group = translateList(groupByFields);
  return OpenSelect(where, joinTable, join, fields, order, group, static_cast<unsigned>(flags));
}

// ---- Cursor moves -----------------------------------------------------------------------------

int TDbDataFD::Top() {
  // With cached updates the unsaved changes live in the rows in memory, so the cursor only goes
  // back to the first row; running the query again would lose sight of them.
  if (FCachedUpdates) {
    Flush();
    return GoFirst();
  }
  return SeekN(u"", 0);
}

// Top runs the query again unless updates are cached, and only a non-empty result has a last row
// to go to.
int TDbDataFD::Bottom() {
  const int result = Top();
  if (result == DB_OK) {
    FFDQuery->Last();
    // The last row is a record, not the end of file.
    FFDQuery->Locate(FFDQuery->RecNo());
  }
  return result;
}

int TDbDataFD::GoEof() {
  Flush();
  if (FFDQuery->Active()) {
    FFDQuery->Last();
    FFDQuery->Next();
  }
  return DB_SELECT_END;
}

int TDbDataFD::Skip(int count) {
  // Answered before Flush, so Skip(0) leaves a pending edit pending.
  if (count == 0) return DB_NO_TABLE;
  Flush();
  if (!FFDQuery->Active()) return count > 0 ? DB_SELECT_END : DB_SQL_BEFORE_FIRST;
  const bool forward = count > 0;
  // Counted in long long because the lowest int, -2147483648, has no positive counterpart in int.
  for (long long i = 0, n = count > 0 ? count : -static_cast<long long>(count); i < n; ++i) {
    if (forward) {
      // From before the first row one step reaches the first row.
      if (FFDQuery->Bof() && !FFDQuery->Eof() && FFDQuery->RecNo() == 1) {
        // After stepping back off the first row, Skip(2) spends one step on row 1 and ends on row
        // 2.
        FFDQuery->Locate(1);
        continue;
      }
      FFDQuery->Next();
      if (FFDQuery->Eof()) return DB_SELECT_END;
    } else {
      // From the end of file one step back reaches the last row.
      if (FFDQuery->Eof() && FFDQuery->RecNo() > 0) {
        // With five rows, Skip(-1) from the end lands on row 5 and Skip(-2) on row 4.
        if (FFDQuery->Locate(FFDQuery->RecNo())) continue;
        return DB_SQL_BEFORE_FIRST;
      }
      FFDQuery->Prior();
      if (FFDQuery->Bof()) return DB_SQL_BEFORE_FIRST;
    }
  }
  return DB_OK;
}

int TDbDataFD::Go(int recNo) {
  Flush();
  auto attempt = [&]() -> int {
    if (!FIsDbfConverted) {
      if (!FFDQuery->Active()) return DB_NOT_OFFERED;
      return FFDQuery->Locate(recNo) ? DB_OK : DB_NO_TABLE;
    }
    if (!FFDQuery->Active()) return DB_NO_TABLE;
    // Numbers start at 1; a smaller one is accepted without moving the cursor.
    if (recNo < 1) return DB_OK;
    if (FFDQuery->RecNo() > 0 && CurrentRecNo() == recNo) {
      // Same row, but Locate makes it a current record again if the cursor stood before the first
      // or behind the last row.
      FFDQuery->Locate(FFDQuery->RecNo());
      return DB_OK;
    }
    const int column = RecNoColumn();
    if (column < 0) return DB_NO_TABLE;
    const int rows = FFDQuery->RecordCount();
    for (int i = 1; i <= rows; ++i) {
      if (FFDQuery->ValueAt(i, column).toInt() == recNo) return FFDQuery->Locate(i) ? DB_OK : DB_NO_TABLE;
    }
    return DB_NO_TABLE;
  };
  int result = attempt();
  // The record may lie outside the conditions of the last seek. Top selects without a key and the
  // search runs once more; a second miss is the answer.
  if (result > 0 && Top() == DB_OK) result = attempt();
  return result;
}

int TDbDataFD::RecNo() {
  // A record being inserted has no number until it is written.
  if (FIsDbfConverted) return FEditState == TFDEditState::Insert ? 0 : CurrentRecNo();
  return FFDQuery->RecNo();
}

int TDbDataFD::RecCount() {
  // The count is kept until Append, Pack or Zap sets it to -1. A failed query leaves it negative,
  // so the next call asks again.
  if (FRecCount >= 0) return FRecCount;
  SyncConnection();
  try {
    TFDConnection* connection = Connection();
    if (!connection) return DB_NOT_OFFERED;
    FRecCount = connection->ExecSQLScalar(qn::ComposeRecCount(*FParser, TableName())).toInt();
  } catch (const std::exception& error) {
    ShowFDException(error);
    return DB_NOT_OFFERED;
  }
  return FRecCount;
}

// A closed query counts as both at the end and before the start, so loops in either direction
// stop.
int TDbDataFD::Eof() { return !FFDQuery->Active() || FFDQuery->Eof() ? 1 : 0; }

int TDbDataFD::Before() { return !FFDQuery->Active() || FFDQuery->Bof() ? 1 : 0; }

double TDbDataFD::GetPosition() { return 0.0; }

int TDbDataFD::SetPosition(double) { return DB_NOT_OFFERED; }

// ---- Tags ---------------------------------------------------------------------------------------

int TDbDataFD::TagSelect(const QByteArray& tag) {
  // Cleared before the lookup: an unknown name leaves no tag selected, not the previous one. The
  // cursor stays where it is until the next positioning call.
  FCurTag = nullptr;
  FCurTagNameA.clear();
  SetTagName({});
  if (tag.isEmpty()) return DB_OK;
  qn::TTagInfoCopy* found = FindTag(FromAnsi(tag));
  if (!found) return DB_TAG_NOT_FOUND;
  FCurTag = found;
  FCurTagNameA = ToAnsi(found->Name());
  SetTagName(FCurTagNameA);
  return DB_OK;
}

// The pointer leads into FCurTagNameA and holds until the selection changes, which SeekN may also
// do.
const char* TDbDataFD::TagSelected() { return FCurTag ? FCurTagNameA.constData() : nullptr; }

int TDbDataFD::TagSync() { return DB_OK; }

int TDbDataFD::TagExpr(QString& expr) {
  if (!FCurTag) return DB_NO_TABLE;
  expr = FCurTag->Expression();
  return DB_OK;
}

int TDbDataFD::TagInfo(int index, const QByteArray& name, char* nameOut, char* expr, char* filter, int* unique,
                       int* descending) {
  return TagInfoEx(index, name, nameOut, expr, filter, unique, descending);
}

int TDbDataFD::TagInfoEx(int index, const QByteArray& name, char* nameOut, char* expr, char* filter, int* unique,
                         int* descending) {
  const qn::TTagInfoCopy* tag = nullptr;
  if (index >= 1) {
    // An index past the last tag finds nothing; the name is not tried in its place.
    if (static_cast<size_t>(index) <= FTagList.size()) tag = FTagList[static_cast<size_t>(index - 1)].get();
  } else {
    tag = FindTag(FromAnsi(name));
  }
  if (!tag) return DB_NOT_OFFERED;
  // The side table holds names of 64 and expressions of 255 characters: no more is copied,
  // within the limits the flat interface states for these buffers.
  static_assert(DB_MAX_TAG_NAME >= 64 && DB_MAX_EXPRESSION >= 255);
  CopyAnsi(tag->NameA(), nameOut, 64);
  CopyAnsi(tag->ExpressionA(), expr, 255);
  CopyAnsi(tag->FilterA(), filter, 255);
  if (unique) *unique = tag->Info().unique;
  if (descending) *descending = tag->Info().descending;
  return DB_OK;
}

// Builds the current row's key from CurrentValue, so values not yet posted count. Any operand
// other than a plain field or STR gives DB_NOT_OFFERED, and expr is set only on success.
int TDbDataFD::ParseTagExpr(QString& expr) {
  if (!FFDQuery->Active() || !FIsDbfConverted || !FCurTag || FFDQuery->RecNo() < 1) return DB_NOT_OFFERED;
  std::unique_ptr<qn::TExpr4Parser> parser = FParser->NewSibling();
  if (!parser->Parse(FCurTag->Expression())) return DB_NOT_OFFERED;
  auto columnOf = [&](const QString& name) {
    return qn::IsValidSqlName(FParser->TranslateName(name)) ? FFDQuery->FieldIndex(FParser->TranslateName(name)) : -1;
  };
  QString key;
  for (const qn::TExpr4Atom* operand : parser->Root()->Args) {
    if (operand->IsOperator) continue;
    if (operand->Args.isEmpty() && !operand->IsFunction) {
      const qn::TFieldFD* field = FindField(operand->Name);
      const int column = field ? columnOf(field->Name()) : -1;
      if (column < 0) return DB_NOT_OFFERED;
      const int width = field->FieldInfo.len;
      // Each text part takes its full field width so that the next begins at a fixed place: "AB"
      // in a field of 5 gives "AB" and three blanks.
      key += CurrentValue(column).toString().left(width).leftJustified(width, u' ');
      continue;
    }
    if (operand->IsFunction && operand->Name.compare(u"STR", Qt::CaseInsensitive) == 0 && operand->Args.size() >= 3) {
      const qn::TFieldFD* field = FindField(operand->Args[0]->Name);
      const int column = field && field->FieldInfo.atype == 'N' ? columnOf(field->Name()) : -1;
      if (column < 0) return DB_NOT_OFFERED;
      bool ok = false;
      // The commas are operands too: STR(QTY,10,2) has the width at index 2 and the decimals at
      // index 4. A value of 3.5 becomes "3.50" behind six blanks.
      int width = operand->Args[2]->Name.toInt(&ok);
      if (!ok || width < 0) width = 0;
      int decimals = operand->Args.size() > 4 ? operand->Args[4]->Name.toInt(&ok) : 0;
      if (!ok || decimals < 0) decimals = 0;
      key += QLocale::c().toString(CurrentValue(column).toDouble(), 'f', decimals).rightJustified(width, u' ');
      continue;
    }
    return DB_NOT_OFFERED;
  }
  expr = key;
  return DB_OK;
}

// ---- Relations ----------------------------------------------------------------------------------

void* TDbDataFD::InternalRelateInit() {
  // The relation lives in the FQuery members, not in the returned handle, which the other relation
  // calls ignore. One table object therefore holds one relation at a time.
  FQueryStr.clear();
  FQueryOrderStr.clear();
  FQuerySet = false;
  return FFDQuery.get();
}

int TDbDataFD::InternalRelateDo(void*, int operation) {
  if (!FQuerySet) return DB_NOT_OFFERED;
  switch (operation) {
    case 0:
      // Lowering the flag is enough: SeekN then skips the query and sort texts, though they are
      // still stored.
      FQuerySet = false;
      return DB_OK;
    case 1:
      return Top();
    case 2:
      return Bottom();
    case 3:
      return Eof();
    default:
      return DB_OK;
  }
}

int TDbDataFD::InternalRelateSkip(void*, int count) { return FQuerySet ? Skip(count) : DB_NOT_OFFERED; }

int TDbDataFD::InternalRelateRetain(void*, int) { RaiseNotImplemented(QStringLiteral("InternalRelateRetain")); }

int TDbDataFD::InternalRelateQuerySet(void*, const QString& query) {
  // Nothing is read yet; the query takes effect at the next seek or Top.
  FQuerySet = true;
  FQueryStr = query;
  return DB_OK;
}

int TDbDataFD::InternalRelateSortSet(void*, const QString& sort) {
  FQuerySet = true;
  FQueryOrderStr = sort;
  return DB_OK;
}

void* TDbDataFD::InternalRelateCreateSlave(void*, TDbData* slave, const QByteArray& field, const QByteArray& index,
                                           int) {
  // Both tables are read by one SELECT, which is possible only on the same server. The slave just
  // gives its name, and its own cursor does not move.
  if (!slave || slave->Server() != Server()) return nullptr;
  FQueryJoinTable = slave->TableName();
  FQueryJoinField = FromAnsi(field);
  FQueryOrderStr = FromAnsi(index);
  FQuerySet = true;
  return FFDQuery.get();
}

}  // namespace tables::sql
