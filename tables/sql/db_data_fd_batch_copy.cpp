// BatchCopy: fills an SQL table from any open table at speed, in batches of one INSERT run
// for many rows, memos in a second pass, all of it in one transaction.
#include "tables/sql/db_data_fd.h"

#include "common/text/text_routines.h"

#include <QtSql/QSqlError>
#include <QtSql/QSqlQuery>

#include <algorithm>
#include <memory>
#include <vector>

#include "tables/kit/ansi_text.h"
#include "tables/sql/fd_errors.h"

namespace tables::sql {

using qn::TFieldFD;
using qn::TSqlDialect;

namespace {

// A batch is sent once its parameter data reach this size.
constexpr qsizetype kBatchBytes = 2000000;
// What a MySQL server must accept before the copy starts.
constexpr int kBatchMaxPacket = 4000000;

void (*gBatchCopyFaultHook)(int) = nullptr;

// A memo of the source written in the second pass.
struct TMemoBuffer {
  QByteArray fName;  // field name
  int rnD = 0;       // RECNO given to the copied record
  int rnS = 0;       // record number of the source record
};


qsizetype DataSize(const QVariant& value) {
  switch (value.typeId()) {
    case QMetaType::QString: return value.toString().size() * 2;
    case QMetaType::QByteArray: return value.toByteArray().size();
    default: return value.isNull() ? 0 : 8;
  }
}

// The value of the target field `type` when the source has nothing for it.
QVariant DefaultValue(int type) {
  switch (type) {
    case '8': case 'C': case 'D': case 'L': case 'W': return QStringLiteral("");
    case 'M': return QByteArray("");
    default: return qn::IsNumberFieldType(type) ? QVariant(0.0) : QVariant();
  }
}

// The value of the source's field for the current source record, by the source's type.
QVariant SourceValue(TDbData& source, void* field, int targetType, bool& isMemo) {
  isMemo = false;
  if (!field) return DefaultValue(targetType);
  const int type = source.GetFieldInfo(field, 0);
  switch (type) {
    case '8': return qn::TrimTrailingSpaces(QString::fromUtf8(source.GetStr(field)));
    case 'C': case 'D': case 'L': {
      const char* text = source.GetStr(field);
      return qn::TrimTrailingSpaces(source.IsUTF8() ? QString::fromUtf8(text) : FromAnsi(text));
    }
    case 'M':
      isMemo = source.GetMemoLen(field) > 0;
      return QByteArray("");
    case 'N': case 'F': case 'I':
      if (source.GetFieldInfo(field, 2) > 0) return source.GetDouble(field);
      return QVariant(static_cast<qlonglong>(source.GetLong(field)));
    case 'W': return qn::TrimTrailingSpaces(source.Wide(source.GetFieldName(field)));
    default: return DefaultValue(targetType);
  }
}

}  // namespace

void SetBatchCopyFaultHook(void (*hook)(int)) { gBatchCopyFaultHook = hook; }

int TDbDataFD::BatchCopy(TDbData* source) {
  if (!source || source == this) return -1;
  TFDConnection* connection = Connection();
  if (!connection) return -1;
  try {
    Flush();
  } catch (const std::exception& error) {
    ShowFDException(error);
    return -1;
  }
  FFDQuery->Close();
  EnsureMaxPacket(kBatchMaxPacket);
  // Inside a transaction of the caller the copy joins it and the caller ends it; a failed
  // copy takes back only what it wrote (a savepoint), not the caller's work.
  const bool joined = connection->InTransaction();
  const QString savepoint = QStringLiteral("QN_BATCH_COPY");
  try {
    if (joined)
      connection->ExecSQL(QStringLiteral("SAVEPOINT %1").arg(savepoint));
  } catch (const std::exception& error) {
    ShowFDException(error);
    return -1;
  }
  if (!joined && StartTransaction() != 0) return -1;

  const TSqlDialect dialect = DialectKind();
  const bool numbered = FIsDbfConverted && dialect != TSqlDialect::MSSQLServer;
  std::vector<TFieldFD*> fields;
  for (const auto& entry : FFieldFDList)
    if (!entry->Temporary) fields.push_back(entry.get());

  QStringList columns;
  if (FIsDbfConverted) {
    if (numbered) columns.append(qn::QuoteName(dialect, QStringLiteral("RECNO")));
    columns.append(qn::QuoteName(dialect, QStringLiteral("DELETED")));
    columns.append(qn::QuoteName(dialect, QStringLiteral("LOCKED")));
  }
  const qsizetype firstField = columns.size();
  for (TFieldFD* field : fields) columns.append(FParser->ColumnName(field->Name()));
  QStringList marks;
  for (qsizetype i = 0; i < columns.size(); ++i) marks.append(QStringLiteral("?"));
  const QString table = qn::QuoteName(dialect, TableName());
  const QString insertText =
      QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, columns.join(u','), marks.join(u','));

  int result = 0;
  int counter = 0;
  int batchNumber = 0;
  std::vector<TMemoBuffer> memos;
  std::vector<QVariantList> batch(static_cast<size_t>(columns.size()));
  qsizetype pending = 0;
  int rows = 0;

  auto sendBatch = [&]() -> bool {
    bool ok = true;
    if (rows > 0) {
      try {
        QSqlQuery query(connection->EnsureConnected());
        if (!query.prepare(insertText)) connection->RaiseError(query.lastError(), insertText);
        for (QVariantList& values : batch) query.addBindValue(values);
        connection->TraceText(insertText);
        if (!query.execBatch()) connection->RaiseError(query.lastError(), insertText);
        ++batchNumber;
        if (gBatchCopyFaultHook) gBatchCopyFaultHook(batchNumber);
      } catch (const std::exception& error) {
        ShowFDException(error);
        ok = false;
      }
    }
    for (QVariantList& values : batch) values.clear();
    rows = 0;
    pending = 0;
    return ok;
  };

  try {
    source->TagSelect(QByteArray());
    std::vector<void*> sourceFields;
    for (TFieldFD* field : fields) sourceFields.push_back(source->GetField(field->NameA()));
    for (int step = source->Top(); step == 0; step = source->Skip(1)) {
      if (rows > 0 && pending >= kBatchBytes && !sendBatch()) {
        result = -1;
        break;
      }
      if (source->Deleted()) continue;
      qsizetype column = 0;
      if (FIsDbfConverted) {
        ++counter;
        if (numbered) batch[static_cast<size_t>(column++)].append(counter);
        batch[static_cast<size_t>(column++)].append(0);
        batch[static_cast<size_t>(column++)].append(0);
        pending += 8 * column;
      }
      for (size_t i = 0; i < fields.size(); ++i) {
        bool isMemo = false;
        QVariant value = SourceValue(*source, sourceFields[i], fields[i]->FieldInfo.atype, isMemo);
        const int width = std::min<int>(fields[i]->FieldInfo.len, 254);
        if (value.typeId() == QMetaType::QString && qn::IsCharacterFieldType(fields[i]->FieldInfo.atype) && width > 0 &&
            value.toString().size() > width)
          value = qn::TrimTrailingSpaces(value.toString().left(width));
        if (isMemo && FIsDbfConverted) memos.push_back({fields[i]->NameA(), counter, source->RecNo()});
        batch[static_cast<size_t>(firstField) + i].append(value);
        pending += DataSize(value);
      }
      ++rows;
    }
    if (result == 0 && rows > 0 && !sendBatch()) result = -1;

    // Memos go one by one, in the same transaction: a copy is whole or not there at all.
    if (result == 0 && !memos.empty()) {
      const QString recNo = qn::QuoteName(dialect, QStringLiteral("RECNO"));
      for (const TMemoBuffer& memo : memos) {
        if (source->Go(memo.rnS) != 0) continue;
        void* field = source->GetField(memo.fName);
        const unsigned length = field ? source->GetMemoLen(field) : 0;
        const char* bytes = field ? source->GetMemoStr(field) : nullptr;
        if (!bytes || length == 0) continue;
        qn::TSqlStatement update(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = ?")
                                     .arg(table, FParser->ColumnName(FromAnsi(memo.fName)), recNo));
        update.Values = {QByteArray(bytes, static_cast<qsizetype>(length)), memo.rnD};
        connection->ExecSQL(update);
      }
    }
  } catch (const std::exception& error) {
    ShowFDException(error);
    result = -1;
  }

  if (joined) {
    try {
      connection->ExecSQL(result == 0 ? QStringLiteral("RELEASE SAVEPOINT %1").arg(savepoint)
                                      : QStringLiteral("ROLLBACK TO SAVEPOINT %1").arg(savepoint));
    } catch (const std::exception& error) {
      ShowFDException(error);
      result = -1;
    }
  } else if (CommitTransaction(result != 0) != 0) {
    result = -1;
  }
  // The copy added records: a count kept from before would be stale, so the next asks again.
  FRecCount = -1;

  // Firebird numbers new records from its own sequence: it goes on after the copied ones.
  if (result == 0 && FIsDbfConverted && dialect == TSqlDialect::FireBird) {
    try {
      const QVariant generator = connection->ExecSQLScalar(
          QStringLiteral("SELECT RDB$GENERATOR_NAME FROM RDB$RELATION_FIELDS WHERE UPPER(RDB$FIELD_NAME)=UPPER(?) "
                         "AND UPPER(RDB$RELATION_NAME)=UPPER(?)"),
          {QStringLiteral("RECNO"), TableName()});
      const QString name = generator.toString().trimmed();
      if (!name.isEmpty()) {
        const int last = connection->ExecSQLScalar(QStringLiteral("SELECT MAX(%1) FROM %2")
                                                       .arg(qn::QuoteName(dialect, QStringLiteral("RECNO")), table))
                             .toInt();
        // RECNO is an identity column, whose generator is the system's: ALTER SEQUENCE may
        // not change it, the column's own RESTART does. Never below a copied number.
        connection->ExecSchema({QStringLiteral("ALTER TABLE %1 ALTER COLUMN %2 RESTART WITH %3")
                                    .arg(table, qn::QuoteName(dialect, QStringLiteral("RECNO")))
                                    .arg(std::max(last, counter))});
      }
    } catch (const std::exception& error) {
      ShowFDException(error);
    }
  }
  return result;
}

}  // namespace tables::sql
