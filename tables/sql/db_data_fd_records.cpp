// The SQL back end's fields and records: field handles, reading and writing the current
// row, posting edits and inserts, deletion marks, Pack and Zap on the emulation columns.
#include "tables/sql/db_data_fd.h"

#include "common/text/text_routines.h"
#include "platform/win/code_page.h"

#include <QSet>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "tables/kit/ansi_text.h"
#include "tables/sql/fd_errors.h"

namespace tables::sql {

using qn::TFieldFD;
using qn::TSqlStatement;

namespace {

const QString kRecNo = QStringLiteral("RECNO");
const QString kDeleted = QStringLiteral("DELETED");


// The value a field of a new or blanked record holds: empty text, 0 or an empty blob.
QVariant BlankValue(int type) {
  if (qn::IsNumberFieldType(type)) return QVariant(0);
  if (qn::IsBlobFieldType(type)) return QVariant(QByteArray(""));
  return QVariant(QStringLiteral(""));
}

// A text as a character field of `field` holds it: without trailing blanks, at most as long
// as the field (a column of 254 characters for wider fields), as an xBase field cuts it.
QString FitText(const TFieldFD& field, const QString& text) {
  QString fitted = qn::TrimTrailingSpaces(text);
  const int type = field.FieldInfo.atype;
  const bool character = qn::IsCharacterFieldType(type);
  const int width = std::min<int>(field.FieldInfo.len, 254);
  if (character && width > 0 && fitted.size() > width) fitted = qn::TrimTrailingSpaces(fitted.left(width));
  return fitted;
}

// Numbers keep 5 decimals, the precision xBase callers expect of a stored number.
double RoundTo5Decimals(double value) {
  if (value == std::trunc(value)) return value;
  double scaled = value / 1e-5;
  scaled += value < 0 ? -0.5 : 0.5;
  return std::trunc(scaled) * 1e-5;
}

}  // namespace

// ---- Field handles and definitions ----

TFieldFD* TDbDataFD::FieldOfHandle(void* field) const {
  const auto position = reinterpret_cast<std::intptr_t>(field);
  if (position < 1 || position > static_cast<std::intptr_t>(FFieldFDList.size())) return nullptr;
  return FFieldFDList[static_cast<size_t>(position - 1)].get();
}

int TDbDataFD::BindField(TFieldFD& field) {
  if (field.Field >= 0 || !FFDQuery || !FFDQuery->Active()) return field.Field;
  field.Field = FFDQuery->FieldIndex(FParser->TranslateName(field.Name()));
  return field.Field;
}

void* TDbDataFD::GetField(const QByteArray& name) {
  const QString fieldName = FromAnsi(name);
  if (TFieldFD* entry = FindField(fieldName)) {
    for (size_t i = 0; i < FFieldFDList.size(); ++i)
      if (FFieldFDList[i].get() == entry) return reinterpret_cast<void*>(static_cast<std::intptr_t>(i + 1));
  }
  if (fieldName.isEmpty() || !FFDQuery || !FFDQuery->Active()) return nullptr;
  // A computed or joined column of the current result set: known until the next query.
  const int column = FFDQuery->FieldIndex(FParser->TranslateName(fieldName));
  if (column < 0) return nullptr;
  auto entry = std::make_unique<TFieldFD>();
  entry->SetFieldName(fieldName);
  switch (FFDQuery->FieldType(column)) {
    case TFDFieldType::Smallint: case TFDFieldType::Integer: case TFDFieldType::Word: case TFDFieldType::Boolean:
    case TFDFieldType::AutoInc: case TFDFieldType::LongWord: case TFDFieldType::Shortint: case TFDFieldType::Byte:
    case TFDFieldType::Largeint:
      entry->FieldInfo.atype = 'N';
      entry->FieldInfo.len = 8;
      break;
    case TFDFieldType::Float: case TFDFieldType::Single: case TFDFieldType::BCD:
      entry->FieldInfo.atype = 'N';
      entry->FieldInfo.len = 8;
      entry->FieldInfo.dec = 4;
      break;
    case TFDFieldType::Blob: case TFDFieldType::Memo:
      entry->FieldInfo.atype = 'M';
      entry->FieldInfo.len = 8;
      break;
    default:
      entry->FieldInfo.atype = 'C';
      entry->FieldInfo.len = 64;
      break;
  }
  entry->Field = column;
  entry->Temporary = true;
  entry->Index = static_cast<int>(FFieldFDList.size());
  AddField(std::move(entry));
  return reinterpret_cast<void*>(static_cast<std::intptr_t>(FFieldFDList.size()));
}

void* TDbDataFD::GetFieldJ(int j) {
  if (j < 1 || j > static_cast<int>(FFieldFDList.size())) return nullptr;
  return reinterpret_cast<void*>(static_cast<std::intptr_t>(j));
}

QByteArray TDbDataFD::GetFieldName(void* field) {
  const TFieldFD* entry = FieldOfHandle(field);
  return entry ? entry->NameA() : QByteArray();
}

int TDbDataFD::NumFields() { return static_cast<int>(FFieldFDList.size()); }

int TDbDataFD::FieldInfo(int index, QByteArray& name, int& type, int& len, int& dec) {
  const TFieldFD* entry = nullptr;
  if (index >= 1) {
    if (index <= static_cast<int>(FFieldFDList.size())) entry = FFieldFDList[static_cast<size_t>(index - 1)].get();
  } else {
    entry = FindField(FromAnsi(name));
  }
  if (!entry) return -1;
  name = entry->NameA();
  type = entry->FieldInfo.atype;
  // Character columns hold Unicode text: the interface reports them as UTF-16 fields.
  if (type == 'C' || type == '8') type = 'W';
  len = entry->FieldInfo.len;
  dec = entry->FieldInfo.dec;
  return 0;
}

int TDbDataFD::GetFieldInfo(void* field, int operation) {
  const TFieldFD* entry = FieldOfHandle(field);
  if (!entry) return 0;
  switch (operation) {
    case 0: {
      const int type = entry->FieldInfo.atype;
      return type == 'C' || type == '8' ? 'W' : type;
    }
    case 1: return entry->FieldInfo.len;
    case 2: return entry->FieldInfo.dec;
    default: return 0;
  }
}

const void* TDbDataFD::GetField4Info() {
  FFieldArray.clear();
  FFieldArrayCopy.clear();
  if (FFieldFDList.empty()) return nullptr;
  for (const auto& entry : FFieldFDList) {
    FFieldArray.push_back(&entry->FieldInfo);
    FFieldArrayCopy.push_back(entry->FieldInfo);
  }
  FFieldArrayCopy.push_back(FIELD4INFO{});
  return FFieldArrayCopy.data();
}

void* TDbDataFD::GetHandle() { return FFDQuery.get(); }
int TDbDataFD::RecWidth() { return 4; }

char* TDbDataFD::GetRecord() {
  FRecBuffer = RecNo();
  return reinterpret_cast<char*>(&FRecBuffer);
}

// ---- Reading the current record ----

QVariant TDbDataFD::CurrentValue(int column) const {
  if (column < 0) return {};
  if (FEditState == TFDEditState::Insert) return FEditValues.Value(column);
  if (FEditState == TFDEditState::Edit) {
    if (const QVariant* value = FEditValues.Find(column)) return *value;
  }
  if (!FFDQuery || !FFDQuery->Active()) return {};
  if (FCachedUpdates && !FCachedChanges.empty()) {
    const int key = FIsDbfConverted ? CurrentRecNo() : FFDQuery->RecNo();
    for (const TFDCachedChange& change : FCachedChanges) {
      if (change.Kind != TFDEditState::Edit || change.RecNo != key) continue;
      if (const QVariant* value = change.Values.Find(column)) return *value;
    }
  }
  return FFDQuery->Value(column);
}

const char* TDbDataFD::GetStr(void* field) {
  TFieldFD* entry = FieldOfHandle(field);
  const QVariant value = entry ? CurrentValue(BindField(*entry)) : QVariant();
  const int type = entry ? entry->FieldInfo.atype : 'C';
  if (qn::IsTextFieldType(type)) {
    FStringBuffer = qn::TrimTrailingSpaces(value.toString()).toStdU16String();
    return reinterpret_cast<const char*>(FStringBuffer.c_str());
  }
  if (value.typeId() == QMetaType::QByteArray) {
    FAnsiStringBuffer = value.toByteArray();
  } else if (qn::IsNumberFieldType(type) && !value.isNull()) {
    FAnsiStringBuffer = entry->FieldInfo.dec > 0 ? QByteArray::number(value.toDouble(), 'f', entry->FieldInfo.dec)
                                                 : QByteArray::number(value.toLongLong());
  } else {
    FAnsiStringBuffer = ToAnsi(qn::TrimTrailingSpaces(value.toString()));
  }
  return FAnsiStringBuffer.constData();
}

char* TDbDataFD::GetPtr(void*) { RaiseNotImplemented(QStringLiteral("GetPtr")); }

long long TDbDataFD::GetLong(void* field) {
  TFieldFD* entry = FieldOfHandle(field);
  return entry ? CurrentValue(BindField(*entry)).toLongLong() : 0;
}

double TDbDataFD::GetDouble(void* field) {
  TFieldFD* entry = FieldOfHandle(field);
  return entry ? RoundTo5Decimals(CurrentValue(BindField(*entry)).toDouble()) : 0.0;
}

const char* TDbDataFD::GetMemoStr(void* field) {
  TFieldFD* entry = FieldOfHandle(field);
  if (!entry || !qn::IsBlobFieldType(entry->FieldInfo.atype)) return GetStr(field);
  FBytes = CurrentValue(BindField(*entry)).toByteArray();
  if (FBytes.isEmpty()) return nullptr;
  return FBytes.constData();  // QByteArray keeps a zero byte behind its data
}

unsigned TDbDataFD::GetMemoLen(void* field) {
  TFieldFD* entry = FieldOfHandle(field);
  if (!entry) return 0;
  if (!qn::IsBlobFieldType(entry->FieldInfo.atype)) return entry->FieldInfo.len;
  return static_cast<unsigned>(CurrentValue(BindField(*entry)).toByteArray().size());
}

int TDbDataFD::GetTrue(void* field) {
  TFieldFD* entry = FieldOfHandle(field);
  if (!entry) return 0;
  return CurrentValue(BindField(*entry)).toString().trimmed().compare(u"T", Qt::CaseInsensitive) == 0 ? 1 : 0;
}

QString TDbDataFD::Str(const QByteArray& field) {
  TFieldFD* entry = FindField(FromAnsi(field));
  if (!entry) return {};
  const QVariant value = CurrentValue(BindField(*entry));
  if (qn::IsNumberFieldType(entry->FieldInfo.atype) && !value.isNull())
    return entry->FieldInfo.dec > 0 ? QString::number(value.toDouble(), 'f', entry->FieldInfo.dec)
                                    : QString::number(value.toLongLong());
  return qn::TrimTrailingSpaces(value.toString());
}

QString TDbDataFD::Wide(const QByteArray& field) { return Str(field); }

double TDbDataFD::Double(const QByteArray& field) {
  TFieldFD* entry = FindField(FromAnsi(field));
  return entry ? CurrentValue(BindField(*entry)).toDouble() : 0.0;
}

int TDbDataFD::Int(const QByteArray& field) {
  TFieldFD* entry = FindField(FromAnsi(field));
  return entry ? CurrentValue(BindField(*entry)).toInt() : 0;
}

int TDbDataFD::Deleted() {
  if (!FIsDbfConverted || !FFDQuery || !FFDQuery->Active()) return 0;
  return CurrentValue(FFDQuery->DeletedIndex()).toInt() != 0 ? 1 : 0;
}

// ---- Writing the current record ----

void TDbDataFD::EnsureEdit() {
  if (FEditState != TFDEditState::Browse) return;
  if (!FFDQuery || !FFDQuery->Active())
    throw EFDDBEngineException(TFDErrorKind::Other, QStringLiteral("Dataset not in active state"));
  FEditValues.Clear();
  // An empty result has no row to edit: the change makes a new record, as a data set does.
  if (FFDQuery->RecNo() < 1) {
    FEditState = TFDEditState::Insert;
    FEditRecNo = 0;
    return;
  }
  FEditState = TFDEditState::Edit;
  FEditRecNo = FIsDbfConverted ? CurrentRecNo() : FFDQuery->RecNo();
}

int TDbDataFD::SetStrN(void* field, const char* data, unsigned n) {
  TFieldFD* entry = FieldOfHandle(field);
  if (!entry) return -1;
  EnsureEdit();
  const int column = BindField(*entry);
  if (column < 0) return -1;
  FEditValues[column] = FitText(*entry, data ? win::ansiToString(data, static_cast<qsizetype>(strnlen(data, n))) : QString());
  return 0;
}

int TDbDataFD::SetUnicode(void* field, const char16_t* data) {
  TFieldFD* entry = FieldOfHandle(field);
  if (!entry) return -1;
  EnsureEdit();
  const int column = BindField(*entry);
  if (column < 0) return -1;
  FEditValues[column] = FitText(*entry, FromUtf16(data));
  return 0;
}

int TDbDataFD::SetLong(void* field, long long value) {
  TFieldFD* entry = FieldOfHandle(field);
  if (!entry) return -1;
  EnsureEdit();
  const int column = BindField(*entry);
  if (column < 0) return -1;
  FEditValues[column] = QVariant(static_cast<qlonglong>(value));
  return 0;
}

int TDbDataFD::SetDouble(void* field, double value) {
  TFieldFD* entry = FieldOfHandle(field);
  if (!entry) return -1;
  EnsureEdit();
  const int column = BindField(*entry);
  if (column < 0) return -1;
  FEditValues[column] = QVariant(value);
  return 0;
}

int TDbDataFD::SetMemoN(void* field, const char* data, unsigned n) {
  TFieldFD* entry = FieldOfHandle(field);
  if (!entry) return -1;
  if (!EnsureMaxPacket(static_cast<int>(std::min<unsigned>(n, INT32_MAX)))) return -1;
  if (!qn::IsBlobFieldType(entry->FieldInfo.atype)) return SetStrN(field, data, n);
  EnsureEdit();
  const int column = BindField(*entry);
  if (column < 0) return -1;
  FEditValues[column] = data && n > 0 ? QByteArray(data, static_cast<qsizetype>(n)) : QByteArray("");
  return 0;
}

int TDbDataFD::AssignStr(const QByteArray& field, const QString& value) {
  TFieldFD* entry = nullptr;
  QVariant* slot = EditSlot(field, &entry);
  if (!slot) return -1;
  *slot = qn::IsNumberFieldType(entry->FieldInfo.atype) ? QVariant(value.trimmed().toDouble())
                                                        : QVariant(FitText(*entry, value));
  return 0;
}

int TDbDataFD::AssignWide(const QByteArray& field, const QString& value) {
  TFieldFD* entry = nullptr;
  QVariant* slot = EditSlot(field, &entry);
  if (!slot) return -1;
  *slot = FitText(*entry, value);
  return 0;
}

int TDbDataFD::AssignInt(const QByteArray& field, int value) {
  QVariant* slot = EditSlot(field);
  if (!slot) return -1;
  *slot = QVariant(value);
  return 0;
}

int TDbDataFD::AssignDouble(const QByteArray& field, double value) {
  QVariant* slot = EditSlot(field);
  if (!slot) return -1;
  *slot = QVariant(value);
  return 0;
}

QVariant* TDbDataFD::EditSlot(const QByteArray& field, TFieldFD** entryOut) {
  TFieldFD* entry = FindField(FromAnsi(field));
  if (!entry) return nullptr;
  EnsureEdit();
  const int column = BindField(*entry);
  if (column < 0) return nullptr;
  if (entryOut) *entryOut = entry;
  return &FEditValues[column];
}

// ---- Posting ----

QStringList TDbDataFD::ResultColumnNames() const {
  if (!FFDQuery || !FFDQuery->Active()) return {};
  return FFDQuery->FieldNames();
}

void TDbDataFD::PostEdit() {
  if (FEditState == TFDEditState::Browse) return;
  const TFDEditState kind = FEditState;
  // The pending values go into the change to post; the edit buffer takes the change's
  // cleared slots, so that neither is allocated again for the next record.
  TFDCachedChange& change = FPostChange;
  change.Values.Clear();
  change.Original.Clear();
  std::swap(change.Values, FEditValues);
  TFDColumnValues& values = change.Values;
  const int recNo = FEditRecNo;
  // Whatever happens below, the row is no longer being edited: a failed post is reported
  // to the caller and leaves nothing pending that a later move would post by surprise.
  FEditState = TFDEditState::Browse;
  FEditRecNo = 0;

  const QStringList columns = ResultColumnNames();
  const int recNoColumn = FIsDbfConverted ? RecNoColumn() : -1;
  if (kind == TFDEditState::Insert) {
    // Fields the caller left alone hold blank values, as in a new xBase record.
    for (const auto& entry : FFieldFDList) {
      if (entry->Temporary) continue;
      const int column = BindField(*entry);
      if (column >= 0 && !values.Contains(column)) values[column] = BlankValue(entry->FieldInfo.atype);
    }
    if (FIsDbfConverted) {
      for (const int column : {FFDQuery->DeletedIndex(), FFDQuery->LockedIndex()}) {
        if (column >= 0 && !values.Contains(column)) values[column] = QVariant(0);
      }
    }
    values.Remove(recNoColumn);
  }

  change.Kind = kind;
  change.RecNo = recNo;
  change.Columns = columns;
  change.Row = 0;
  if (!FIsDbfConverted && kind == TFDEditState::Edit && FFDQuery->Active()) {
    for (int i = 0; i < columns.size(); ++i)
      if (FFDQuery->FieldType(i) != TFDFieldType::Blob) change.Original[i] = FFDQuery->Value(i);
  }

  if (FCachedUpdates) {
    if (kind == TFDEditState::Edit) {
      // The row in memory shows the change until it is written or discarded.
      values.ForEach([&](int column, const QVariant& value) { FFDQuery->SetValue(column, value); });
      // A record inserted in this mode has no number yet (0): it is found by its row.
      const bool inserted = FIsDbfConverted && recNo == 0;
      const int row = FFDQuery->RecNo();
      for (TFDCachedChange& kept : FCachedChanges) {
        const bool same = inserted ? kept.Kind == TFDEditState::Insert && kept.Row == row
                                   : kept.Kind == TFDEditState::Edit && kept.RecNo == recNo;
        if (!same) continue;
        values.ForEach([&](int column, const QVariant& value) { kept.Values[column] = value; });
        return;
      }
    }
    if (kind == TFDEditState::Insert && !FFDQuery->ForwardOnly) {
      // The new record joins the rows in memory, without a number until it is written.
      QVariantList row;
      for (int column = 0; column < columns.size(); ++column) row.append(values.Value(column));
      if (recNoColumn >= 0) row[recNoColumn] = 0;
      FFDQuery->AppendRow(row);
      change.Row = FFDQuery->RecNo();
    }
    // The kept change owns its values; the next post starts from empty slots.
    FCachedChanges.push_back(std::move(change));
    change = TFDCachedChange();
    return;
  }

  const int newRecNo = WriteChange(change);
  // The rows in memory take the change, as a data set keeps them after a post; running the
  // query again for every written record would read the whole table each time.
  if (FFDQuery->ForwardOnly) {
    RefreshMainQuery();
    if (newRecNo > 0 && CurrentRecNo() != newRecNo) Go(newRecNo);
    return;
  }
  if (kind == TFDEditState::Edit) {
    values.ForEach([&](int column, const QVariant& value) { FFDQuery->SetValue(column, value); });
    return;
  }
  // A row of the table's own columns can be read again by its number: the cursor need not
  // keep a copy of every record appended. Only where that read stays in this process
  // (SQLite): a server would take a round trip for each record visited again.
  bool whole = DialectKind() == qn::TSqlDialect::SQLite && FLastSelectWhole && newRecNo > 0 && recNoColumn >= 0 &&
               FFDQuery->SQL == FLastSelect.Text;
  for (int column = 0; whole && column < columns.size(); ++column)
    whole = column == recNoColumn || values.Contains(column);
  // The new record is the current one, as after an xBase append. Its values move from the
  // change, written now, into the room of a row let go before.
  QVariantList row = FFDQuery->SpareRow();
  row.reserve(columns.size());
  for (int column = 0; column < columns.size(); ++column) row.append(values.Take(column));
  if (recNoColumn >= 0) row[recNoColumn] = newRecNo;
  if (whole)
    FFDQuery->AppendWrittenRow(std::move(row), recNoColumn);
  else
    FFDQuery->AppendRow(std::move(row));
}

int TDbDataFD::WriteChange(const TFDCachedChange& change) {
  // Outside the transaction it belongs to, a change would be written on its own.
  if (FTransactionActive && !Connection()->InTransaction())
    throw EFDDBEngineException(TFDErrorKind::ServerGone, QString::fromLatin1(kTransactionLost));
  const qn::TSqlDialect dialect = DialectKind();
  auto table = [&] { return qn::QuoteName(dialect, TableName()); };
  TSqlStatement statement;
  if (change.Kind == TFDEditState::Edit) {
    if (change.Values.IsEmpty()) return 0;
    statement.Text = QStringLiteral("UPDATE %1 SET ").arg(table());
    bool first = true;
    change.Values.ForEach([&](int column, const QVariant& value) {
      if (!first) statement.Text += u',';
      first = false;
      statement.Text += qn::QuoteName(dialect, change.Columns.value(column)) + QStringLiteral("=?");
      statement.Values.append(value);
    });
    if (FIsDbfConverted) {
      statement.Text += QStringLiteral(" WHERE %1=?").arg(qn::QuoteName(dialect, kRecNo));
      statement.Values.append(change.RecNo);
    } else {
      // A plain table has no key of its own: the row is the one that holds the values read.
      QStringList conditions;
      change.Original.ForEach([&](int key, const QVariant& value) {
        const QString column = qn::QuoteName(dialect, change.Columns.value(key));
        if (value.isNull()) {
          conditions.append(column + QStringLiteral(" IS NULL"));
        } else {
          conditions.append(column + QStringLiteral("=?"));
          statement.Values.append(value);
        }
      });
      if (!conditions.isEmpty()) statement.Text += QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
    }
    Connection()->ExecSQL(statement);
    return 0;
  }

  // Every append of a table names the same columns: its text is composed once (and its
  // statement prepared once, by the connection), its columns and values gathered in lists
  // kept from one append to the next.
  QList<int>& keys = FAppendKeys;
  keys.clear();
  QVariantList& values = FAppendValues;
  values.clear();
  change.Values.ForEach([&](int column, const QVariant& value) {
    keys.append(column);
    values.append(value);
  });
  if (keys != FInsertKeys || change.Columns != FInsertColumns || FInsertText.isEmpty()) {
    QStringList names, marks;
    for (int key : keys) {
      names.append(qn::QuoteName(dialect, change.Columns.value(key)));
      marks.append(QStringLiteral("?"));
    }
    if (names.isEmpty() && !change.Columns.isEmpty()) {
      names.append(qn::QuoteName(dialect, change.Columns.first()));
      marks.append(QStringLiteral("NULL"));
    }
    FInsertText = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table(), names.join(u','), marks.join(u','));
    FInsertKeys = keys;
    FInsertColumns = change.Columns;
  }
  if (FIsDbfConverted && dialect == qn::TSqlDialect::FireBird) {
    const QString text = FInsertText + QStringLiteral(" RETURNING %1").arg(qn::QuoteName(dialect, kRecNo));
    return Connection()->ExecSQLScalar(text, values).toInt();
  }
  if (!FIsDbfConverted) {
    if (values.isEmpty())
      Connection()->ExecSQL(FInsertText);
    else
      Connection()->ExecSQL(FInsertText, values);
    return 0;
  }
  // The number of the new record as the insert itself reports it, without a second round
  // trip; a driver that does not report it is asked.
  QVariant insertedId;
  Connection()->RunPrepared(FInsertText, values, false, &insertedId);
  if (insertedId.isValid() && !insertedId.isNull()) return static_cast<int>(WholeNumberOf(insertedId));
  QString last;
  switch (dialect) {
    case qn::TSqlDialect::SQLite: last = QStringLiteral("SELECT last_insert_rowid()"); break;
    case qn::TSqlDialect::MySQL: last = QStringLiteral("SELECT LAST_INSERT_ID()"); break;
    case qn::TSqlDialect::MSSQLServer: last = QStringLiteral("SELECT SCOPE_IDENTITY()"); break;
    case qn::TSqlDialect::FireBird: break;
  }
  return Connection()->ExecSQLScalar(last).toInt();
}

int TDbDataFD::Write(int recNo) {
  if (!FFDQuery || !FFDQuery->Active()) return -1;
  if (recNo >= 0 && recNo != RecNo()) throw EDbDataFDWriteError(QStringLiteral("TDbDataFD Write Wrong RecNo"));
  PostEdit();
  return 0;
}

int TDbDataFD::Flush() { return Write(-1); }

// ---- Records ----

int TDbDataFD::AppendStart(int /*flag*/) {
  if (FEditState == TFDEditState::Insert) return -1;
  try {
    const bool unique = FCurTag && FCurTag->Info().unique == kFDUniqueTag;
    // A grouped result has no rows of its own to add to.
    if (unique) TagSelect(QByteArray());
    if (!FFDQuery->Active() || unique) {
      const int top = Top();
      if (top != 0 && top != 3) return -1;
      // A query that could not be opened (its error was shown) has no rows to add to.
      if (!FFDQuery->Active()) return -1;
    }
    if (FEditState == TFDEditState::Edit) Flush();
    FEditValues.Clear();
    FEditRecNo = 0;
    FEditState = TFDEditState::Insert;
  } catch (const std::exception& error) {
    ShowFDException(error);
    return -1;
  }
  return 0;
}

int TDbDataFD::Append() {
  FRecCount = -1;
  return Flush();
}

int TDbDataFD::Blank() {
  if (!FIsDbfConverted) return -1;
  EnsureEdit();
  QSet<int> done;
  for (const auto& entry : FFieldFDList) {
    const int column = BindField(*entry);
    if (column < 3) continue;
    FEditValues[column] = BlankValue(entry->FieldInfo.atype);
    done.insert(column);
  }
  for (int column = 3; column < FFDQuery->FieldCount(); ++column)
    if (!done.contains(column)) FEditValues[column] = QStringLiteral("");
  return 0;
}

int TDbDataFD::Delete(bool undelete) {
  if (!FIsDbfConverted) return -1;
  EnsureEdit();
  const int column = FFDQuery->DeletedIndex();
  if (column < 0) return -1;
  FEditValues[column] = QVariant(undelete ? 0 : 1);
  const int result = Flush();
  // What the table shows may hang on the mark (a filter on deleted records): read it again.
  if (result == 0 && !FCachedUpdates) RefreshMainQuery();
  return result;
}

int TDbDataFD::Pack() {
  if (!FIsDbfConverted || !FFDQuery || !FFDQuery->Active()) return -1;
  try {
    if (FCachedUpdates) ApplyUpdates(false);
    Flush();
    const QString table = qn::QuoteName(DialectKind(), TableName());
    // One statement: a pack that fails half-way removes nothing.
    Connection()->ExecSQL(QStringLiteral("DELETE FROM %1 WHERE %2<>0").arg(table, qn::QuoteName(DialectKind(), kDeleted)));
  } catch (const std::exception& error) {
    ShowFDException(error);
    return -1;
  }
  const QString optimize = FParser->GetOptimizeTableStr(DatabaseName(), TableName());
  // Compacting cannot run inside a transaction (SQLite's VACUUM); it waits for the next pack.
  if (!optimize.isEmpty() && !Connection()->InTransaction()) {
    try {
      Connection()->ExecSQL(optimize);
    } catch (const std::exception& error) {
      ShowFDException(error);
    }
  }
  FRecCount = -1;
  try {
    RefreshMainQuery();
  } catch (const std::exception&) {
    return -1;
  }
  return 0;
}

int TDbDataFD::Zap(int startRec, int endRec) {
  if (!FIsDbfConverted) return -1;
  try {
    Flush();
    const QString recNo = qn::QuoteName(DialectKind(), kRecNo);
    TSqlStatement statement(QStringLiteral("DELETE FROM %1 WHERE (%2>=?) AND (%2<=?)")
                                .arg(qn::QuoteName(DialectKind(), TableName()), recNo));
    statement.Values = {startRec, endRec};
    Connection()->ExecSQL(statement);
  } catch (const std::exception& error) {
    ShowFDException(error);
    return -1;
  }
  FRecCount = -1;
  if (FFDQuery->Active()) {
    try {
      RefreshMainQuery();
    } catch (const std::exception& error) {
      ShowFDException(error);
    }
  }
  return 0;
}

int TDbDataFD::Lock(int) { return 0; }
int TDbDataFD::Unlock() { return 0; }
int TDbDataFD::MemoCompress() { return -1; }
int TDbDataFD::ErrorCode() { return 0; }
void TDbDataFD::SetLogChanges(bool) {}

int TDbDataFD::ExprTrue(const QByteArray&) { RaiseNotImplemented(QStringLiteral("ExprTrue")); }
int TDbDataFD::TagAdd(const TAG4INFO*) { RaiseNotImplemented(QStringLiteral("TagAdd")); }

}  // namespace tables::sql
