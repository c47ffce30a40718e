// The SQL back end's class object and the life of its tables: construction, open (create,
// drop, check and adapt the structure), the structure read from the side tables, close.
#include "tables/sql/db_data_fd.h"

#include "tables/kit/ansi_text.h"
#include "tables/kit/db_data_class.h"
#include "tables/kit/db_server.h"
#include "tables/kit/table_name.h"
#include "tables/sql/fd_errors.h"
#include "tables/sql/fd_server.h"
#include "tables/sql/sql_trace.h"

#include <QSqlDatabase>

namespace tables::sql {

namespace {

class TDbDataFDClass final : public TDbDataClass {
 public:
  // Qt SQL's registry of connections is created here, while the library starts, so that it
  // is destroyed after the library's manager, whose server entries close their connections
  // when the library unloads. The trace switch is read once here; the trace and the
  // structures cache live as long as the back end.
  TDbDataFDClass() {
    QSqlDatabase::connectionNames();
    qn::TSqlTraceMonitor::InitTrace();
    qn::TDbDataFDStructuresCache::Create();
  }
  ~TDbDataFDClass() override {
    qn::TDbDataFDStructuresCache::Free();
    qn::TSqlTraceMonitor::FreeTrace();
  }

  const char* ClassName() const override { return "TDbDataFD"; }
  int DbType() const override { return 2; }
  // The connection type is compared exactly: "fd" is not the SQL back end.
  bool IsMyServer(const QByteArray& serverName) const override {
    QString type, server, database;
    ParseServerName(FromAnsi(serverName), type, server, database);
    return type == u"FD";
  }
  bool Connect(TDbServer* server, void*& serverHandle) const override {
    return FDConnect(server, serverHandle);
  }
  void RestoreConnection(TDbServer* server) const override { FDRestoreConnection(server); }
  void Disconnect(void*& serverHandle) const override { FDDisconnect(serverHandle); }
  // The connection ends with its server entry.
  void InitUndo(void*&) const override {}
  bool GetTableList(TDbServer* server, QStringList& tables) const override {
    return FDGetTableList(server, tables);
  }
  bool ServerIsRefCounted(TDbServer* server) const override { return FDServerIsRefCounted(server); }
  // Only the four database types have tables (Connect refuses the others).
  TDbData* NewTable(TDbServer* server, const TDbInfo& info, const QString&, const QString&) const override {
    if (!server || !qn::DialectClassFor(server->ServerType)) return nullptr;
    return new TDbDataFD(this, server, info.name);
  }
};

QString Text(const char* text) { return FromAnsi(text); }

// Texts read from CHAR columns come back padded on some databases.
QString TrimmedText(const QVariant& value) {
  QString text = value.toString();
  while (!text.isEmpty() && text.back() == u' ') text.chop(1);
  return text;
}

}  // namespace

const TDbDataClass* DbDataClass() {
  static const TDbDataFDClass instance;
  return &instance;
}

// ---- Life -----------------------------------------------------------------------------

TDbDataFD::TDbDataFD(const TDbDataClass* cls, TDbServer* server, const QString& name)
    : TDbData(cls, server, name),
      FParser(qn::NewExpr4Parser(*qn::DialectClassFor(server->ServerType), this)),
      FDbDataFDClass(server->DbDataClass() ? server->DbDataClass() : cls) {
  FFDQuery = std::make_unique<TFDQuery>(Connection());
  FFDQuery->RowReader = [this](qint64 recNo, QVariantList& row) { return ReadWrittenRow(recNo, row); };
  FFDServiceQuery = std::make_unique<TFDQuery>(Connection());
}

TDbDataFD::~TDbDataFD() {
  Close();
  FFDQuery.reset();
  FFDServiceQuery.reset();
  ClearFieldList();
  ClearTagList();
}

TFDConnection* TDbDataFD::Connection() const { return Server() ? FDConnectionOf(Server()->Handle) : nullptr; }

QString TDbDataFD::DatabaseName() const { return Server() ? Server()->DatabaseName : QString(); }

void TDbDataFD::SyncConnection() {
  TFDConnection* connection = Connection();
  if (FFDQuery->Connection() != connection) FFDQuery->SetConnection(connection);
  if (FFDServiceQuery->Connection() != connection) FFDServiceQuery->SetConnection(connection);
}

void TDbDataFD::SqlOptions(int offset, int limit, int fetchSize, unsigned flags) {
  TDbData::SqlOptions(offset, limit, fetchSize, flags);
  FSqlOffset = offset;
  FSqlLimit = limit;
  FSqlFetchSize = fetchSize;
  FSqlFlags = flags;
}

int TDbDataFD::OpenIndex(int) { return 0; }

TDbData* TDbDataFD::Clone() {
  auto* clone = new TDbDataFD(FDbDataFDClass, Server(), Name());
  clone->CloneConstruct(*this);
  clone->Assign(*this);
  return clone;
}

void TDbDataFD::Assign(const TDbDataFD& source) {
  FFDQuery->SetConnection(source.FFDQuery->Connection());
  FFDServiceQuery->SetConnection(source.FFDQuery->Connection());
  SetOpened(source.Opened());
  FIsDbfConverted = source.FIsDbfConverted;
  FCurTag = nullptr;
  SetTagName({});
  ClearFieldList();
  for (const auto& field : source.FFieldFDList) {
    // A column of the source's current result only is not part of the structure.
    if (field->Temporary) continue;
    auto copy = std::make_unique<qn::TFieldFD>();
    copy->Assign(*field);
    AddField(std::move(copy));
  }
  ClearTagList();
  for (const auto& tag : source.FTagList) {
    auto copy = qn::TTagInfoCopy::CopyTagInfo(tag->Info());
    qn::TTagInfoCopy* added = copy.get();
    AddTag(std::move(copy));
    if (tag.get() == source.FCurTag) {
      FCurTag = added;
      FCurTagNameA = ToAnsi(added->Name());
      SetTagName(FCurTagNameA);
    }
  }
}

void TDbDataFD::Close() {
  // After a server recovery the entry holds a new connection: what is pending goes there.
  if (FFDQuery) SyncConnection();
  if (FFDQuery && FFDQuery->Active()) {
    // What is pending is written now; a failure is shown and the table still closes.
    try {
      Flush();
    } catch (const std::exception& error) {
      ShowFDException(error);
    }
    try {
      if (CachedUpdatesEnabled()) ApplyUpdates(false);
    } catch (const std::exception& error) {
      ShowFDException(error);
    }
    FFDQuery->Close();
  }
  // The connection's prepared statements are given back with each table that closes (the
  // tables still open prepare theirs again at their next use): none outlives the tables,
  // to be freed only after the client library ended.
  if (FFDQuery && FFDQuery->Connection()) FFDQuery->Connection()->ClearPrepared();
  FEditState = TFDEditState::Browse;
  FEditValues.Clear();
  FPostChange = TFDCachedChange();  // the last post's values (a memo) are not kept past the close
  TDbData::Close();
}

// ---- What the translator asks -----------------------------------------------------------

QString TDbDataFD::SqlTableName() const { return TableName(); }

bool TDbDataFD::SqlFieldInfo(const QString& name, int& type, int& len, int& dec) const {
  if (const qn::TFieldFD* field = FindField(name)) {
    type = field->FieldInfo.atype;
    len = field->FieldInfo.len;
    dec = field->FieldInfo.dec;
    return true;
  }
  // While a table is created its structure is not read yet: the definitions tell what its
  // fields are (so that no index is asked for on a memo column).
  if (FFieldFDList.empty()) {
    for (const FIELD4INFO* field = FieldInfoDefs(); field && field->name; ++field) {
      if (Text(field->name).compare(name, Qt::CaseInsensitive) != 0) continue;
      type = field->atype;
      len = field->len;
      dec = field->dec;
      return true;
    }
  }
  return false;
}

// ---- Field and tag lists ----------------------------------------------------------------

void TDbDataFD::ClearFieldList() {
  FSeekPlan.reset();
  FFieldFDDict.clear();
  FFieldFDList.clear();
  FFieldArray.clear();
  FFieldArrayCopy.clear();
}

void TDbDataFD::ClearTagList() {
  FSeekPlan.reset();
  FCurTag = nullptr;
  FCurTagNameA.clear();
  SetTagName({});
  FTagDict.clear();
  FTagList.clear();
}

void TDbDataFD::ClearTemporaryFields() {
  for (auto i = static_cast<qsizetype>(FFieldFDList.size()) - 1; i >= 0; --i) {
    qn::TFieldFD& field = *FFieldFDList[static_cast<size_t>(i)];
    if (field.Temporary) {
      // The handle's field object points at this position, which the next query's columns
      // may take: it is refused from now on.
      DropField(field.NameA());
      FFieldFDDict.remove(field.Name().toUpper());
      FFieldFDList.erase(FFieldFDList.begin() + i);
    } else {
      field.Field = -1;
    }
  }
}

void TDbDataFD::AddField(std::unique_ptr<qn::TFieldFD> field) {
  FSeekPlan.reset();
  field->Index = static_cast<int>(FFieldFDList.size());
  const QString key = field->Name().toUpper();
  if (!FFieldFDDict.contains(key)) FFieldFDDict.insert(key, field.get());
  FFieldFDList.push_back(std::move(field));
}

void TDbDataFD::AddTag(std::unique_ptr<qn::TTagInfoCopy> tag) {
  FSeekPlan.reset();
  const QString key = tag->Name().toUpper();
  if (!FTagDict.contains(key)) FTagDict.insert(key, tag.get());
  FTagList.push_back(std::move(tag));
}

qn::TFieldFD* TDbDataFD::FindField(const QString& name) const { return FFieldFDDict.value(name.toUpper(), nullptr); }

qn::TTagInfoCopy* TDbDataFD::FindTag(const QString& name) const { return FTagDict.value(name.toUpper(), nullptr); }

// ---- Shared routines ----------------------------------------------------------------------

bool TDbDataFD::TableExists(const QString& name) {
  SyncConnection();
  TFDConnection* connection = Connection();
  if (!connection) return false;
  try {
    return connection->ExecSQLScalar(FParser->ComposeTableExistsStr(DatabaseName(), name)).toLongLong() > 0;
  } catch (const std::exception&) {
    return false;
  }
}

bool TDbDataFD::ExecScript(TFDQuery& query, const QStringList& statements) {
  if (statements.isEmpty()) return false;
  query.Close();
  TFDConnection* connection = query.Connection();
  if (!connection) return false;
  try {
    connection->ExecSchema(statements);
    return true;
  } catch (const std::exception& error) {
    ShowFDException(error);
    return false;
  }
}

void TDbDataFD::DropTable(const QString& name) {
  TFDConnection* connection = FFDServiceQuery->Connection();
  if (!connection) throw EFDDBEngineException(TFDErrorKind::Other, QStringLiteral("Connection not set"));
  FFDServiceQuery->Close();
  connection->ExecSchema({qn::ComposeDropTable(*FParser, name)});
}

bool TDbDataFD::EnsureMaxPacket(int size) {
  if (size == 0 || DialectKind() != qn::TSqlDialect::MySQL) return true;
  SyncConnection();
  if (!FMaxPacketChecked) {
    FMaxPacketChecked = true;
    try {
      FFDServiceQuery->Open(QStringLiteral("SHOW SESSION VARIABLES LIKE \"max_allowed_packet\""));
      if (!FFDServiceQuery->Eof()) FMaxPacketSize = FFDServiceQuery->Value(QStringLiteral("VALUE")).toInt();
      FFDServiceQuery->Close();
    } catch (const std::exception&) {
      FMaxPacketSize = 0;
    }
  }
  if (FMaxPacketSize <= 0 || size < FMaxPacketSize) return true;
  const qint64 wanted = std::min<qint64>(qint64(size) * 10, 500000000);
  if (wanted < FMaxPacketSize) return false;
  try {
    FFDServiceQuery->ExecSQL(QStringLiteral("SET GLOBAL MAX_ALLOWED_PACKET = %1;").arg(wanted));
    FMaxPacketSize = static_cast<int>(wanted);
    // The new limit holds for new sessions only. The new session is set up as a connect
    // sets it up: the server's own mode would refuse the back end's grouped queries.
    if (!FDReconnect(*Connection())) return false;
    if (FFDQuery->Active()) RefreshMainQuery();
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

// ---- Open -------------------------------------------------------------------------------

int TDbDataFD::Open(int flag) {
  SetOpenFlag(flag);
  SyncConnection();
  // A reopen (recovery) selects the tag it had again once the structure is read.
  const QByteArray selectedTag = SelectedTagName();
  FFDQuery->Close();
  FRecCount = -1;
  FEditState = TFDEditState::Browse;
  FEditValues.Clear();
  ClearFieldList();
  ClearTagList();
  const QString table = TableName();
  const QString dbfTable = qn::DbfSideTableName(table);
  const QString cdxTable = qn::CdxSideTableName(IndexTableName());
  const FIELD4INFO* fields = FieldInfoDefs();
  auto* cache = UsesStructuresCache() ? qn::TDbDataFDStructuresCache::Instance() : nullptr;

  bool exists = TableExists(table);
  if (!exists && (flag & DB_OPEN_NO_CREATE)) return DB_OPEN_FAILED;
  if (exists && fields && (flag & (DB_OPEN_CREATE | DB_OPEN_REINDEX))) {
    try {
      if (flag & DB_OPEN_CREATE) {
        DropTable(table);
        if (TableExists(dbfTable)) DropTable(dbfTable);
        exists = false;
      }
      if (TableExists(cdxTable)) DropTable(cdxTable);
    } catch (const std::exception& error) {
      ShowFDException(error);
      return DB_FIX_KEY_FAILED;
    }
    // What this process read of the old table is no longer true.
    if (cache) cache->Forget(FieldCacheKey(), TagCacheKey());
  }
  bool created = false;
  if (!exists) {
    QStringList statements;
    if (!qn::ComposeCreateTable(*FParser, DatabaseName(), table, fields, TagInfoDefs(), statements))
      return DB_FIX_KEY_FAILED;
    if (!ExecScript(*FFDQuery, statements)) return DB_FIX_KEY_FAILED;
    // Side tables left from a table that was dropped elsewhere describe that table, not
    // this one: they are written anew from the definitions.
    try {
      if (TableExists(dbfTable)) DropTable(dbfTable);
      if (IndexTableName() == table && TableExists(cdxTable)) DropTable(cdxTable);
    } catch (const std::exception& error) {
      ShowFDException(error);
      return DB_FIX_KEY_FAILED;
    }
    if (cache) cache->Forget(FieldCacheKey(), TagCacheKey());
    created = true;
  }
  try {
    if (!LoadStructure()) return DB_OPEN_FAILED;
    if (!created && (flag & DB_OPEN_CHECK_COLUMNS) && !AlterStructure()) return DB_COLUMNS_DIFFER;
  } catch (const std::exception& error) {
    // A side table that cannot be read leaves the table unusable: reported, not thrown.
    ShowFDException(error);
    return DB_OPEN_FAILED;
  }
  // Pack works on an open cursor: the table's rows in natural order.
  if (FIsDbfConverted && (flag & DB_OPEN_PACK)) {
    const int top = Top();
    if (top == DB_OK || top == DB_SELECT_END) Pack();
  }
  if (!selectedTag.isEmpty()) TagSelect(selectedTag);
  return DB_OK;
}

bool TDbDataFD::UsesStructuresCache() const {
  return DialectKind() != qn::TSqlDialect::SQLite && qn::TDbDataFDStructuresCache::Instance() != nullptr;
}

QString TDbDataFD::FieldCacheKey() const {
  const QString server = Server() ? Server()->Name() : QString();
  return server + FileName();
}

QString TDbDataFD::TagCacheKey() const {
  const QString server = Server() ? Server()->Name() : QString();
  // Without an index file name the tags are the table's own: keyed by its file name, so that
  // two such tables of one server do not share their tags.
  return server + (IndexFileName().isEmpty() ? FileName() : IndexFileName());
}

bool TDbDataFD::LoadStructure() {
  SyncConnection();
  try {
    FFDQuery->ForwardOnly = false;
    FFDQuery->Params.clear();
    FFDQuery->Open(qn::ComposeStructureProbe(*FParser, TableName()));
  } catch (const std::exception& error) {
    ShowFDException(error);
    return false;
  }
  ClearFieldList();
  ClearTagList();
  auto* cache = UsesStructuresCache() ? qn::TDbDataFDStructuresCache::Instance() : nullptr;

  // Fields.
  bool cached = false;
  if (cache) {
    qn::TFieldFDList copies;
    bool converted = false;
    if (cache->FindFields(FieldCacheKey(), copies, converted)) {
      for (auto& copy : copies) AddField(std::move(copy));
      FIsDbfConverted = converted;
      cached = true;
    }
  }
  if (!cached) {
    auto columnIs = [this](int i, const char* name) {
      return FFDQuery->FieldName(i).compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
    };
    FIsDbfConverted = FFDQuery->FieldCount() >= 3 && columnIs(0, "RECNO") && columnIs(1, "DELETED") &&
                      columnIs(2, "LOCKED");
    const bool described = EnsureDbfTable(FieldInfoDefs());
    // Definitions that could not be written leave the structure unknown: guessing it from the
    // columns would open the table with other widths and types than the caller's.
    if (!described && FieldInfoDefs()) return false;
    if (described) {
      FFDServiceQuery->ForwardOnly = false;
      FFDServiceQuery->Params.clear();
      FFDServiceQuery->Open(qn::ComposeSelectAll(*FParser, qn::DbfSideTableName(TableName())));
      for (; !FFDServiceQuery->Eof(); FFDServiceQuery->Next()) {
        const QString name = TrimmedText(FFDServiceQuery->Value(QStringLiteral("Fname")));
        if (name.isEmpty()) continue;
        auto field = std::make_unique<qn::TFieldFD>();
        field->SetFieldName(name);
        field->FieldInfo.atype = static_cast<int16_t>(FFDServiceQuery->Value(QStringLiteral("Fatype")).toInt());
        field->FieldInfo.len = static_cast<uint16_t>(FFDServiceQuery->Value(QStringLiteral("Flen")).toInt());
        field->FieldInfo.dec = static_cast<uint16_t>(FFDServiceQuery->Value(QStringLiteral("Fdec")).toInt());
        AddField(std::move(field));
      }
      FFDServiceQuery->Close();
    } else {
      for (int i = FIsDbfConverted ? 3 : 0; i < FFDQuery->FieldCount(); ++i) {
        auto field = std::make_unique<qn::TFieldFD>();
        field->SetFieldName(FFDQuery->FieldName(i));
        int16_t type = 'C';
        uint16_t len = 64, dec = 0;
        switch (FFDQuery->FieldType(i)) {
          case TFDFieldType::Smallint: case TFDFieldType::Integer: case TFDFieldType::Word:
          case TFDFieldType::Boolean: case TFDFieldType::AutoInc: case TFDFieldType::LongWord:
          case TFDFieldType::Shortint: case TFDFieldType::Byte:
            type = 'N';
            len = 8;
            break;
          case TFDFieldType::Float: case TFDFieldType::Single:
            type = 'N';
            len = 8;
            dec = 4;
            break;
          case TFDFieldType::Blob: case TFDFieldType::Memo:
            type = 'M';
            len = 8;
            break;
          default:
            break;
        }
        field->FieldInfo.atype = type;
        field->FieldInfo.len = len;
        field->FieldInfo.dec = dec;
        AddField(std::move(field));
      }
    }
    if (cache) cache->StoreFields(FieldCacheKey(), FFieldFDList, FIsDbfConverted);
  }

  // Tags.
  cached = false;
  if (cache) {
    qn::TTagInfoList copies;
    if (cache->FindTags(TagCacheKey(), copies)) {
      for (auto& copy : copies) AddTag(std::move(copy));
      cached = true;
    }
  }
  if (!cached) {
    const bool described = EnsureCdxTable(TagInfoDefs());
    if (!described && TagInfoDefs()) return false;
    if (described) {
      FFDServiceQuery->ForwardOnly = false;
      FFDServiceQuery->Params.clear();
      FFDServiceQuery->Open(qn::ComposeSelectAll(*FParser, qn::CdxSideTableName(IndexTableName())));
      for (; !FFDServiceQuery->Eof(); FFDServiceQuery->Next()) {
        const QString name = TrimmedText(FFDServiceQuery->Value(QStringLiteral("Fname")));
        if (name.isEmpty()) continue;
        AddTag(std::make_unique<qn::TTagInfoCopy>(
            name, TrimmedText(FFDServiceQuery->Value(QStringLiteral("Fexpression"))),
            TrimmedText(FFDServiceQuery->Value(QStringLiteral("Ffilter"))),
            FFDServiceQuery->Value(QStringLiteral("Funique")).toInt(),
            FFDServiceQuery->Value(QStringLiteral("Fdescending")).toInt()));
      }
      FFDServiceQuery->Close();
    }
    if (cache) cache->StoreTags(TagCacheKey(), FTagList);
  }
  // The probe row is no cursor: the first positioning request composes the table's query.
  FFDQuery->Close();
  FLastSelect = {};
  FLastSelectWhole = false;
  return true;
}

bool TDbDataFD::EnsureDbfTable(const FIELD4INFO* fields) {
  const QString table = TableName();
  if (table.isEmpty()) return false;
  const QString side = qn::DbfSideTableName(table);
  if (TableExists(side)) return true;
  if (!fields) return false;
  return CreateSideTable(side, qn::DbfSideTableFields, qn::ComposeDbfSideRows(*FParser, table, fields));
}

bool TDbDataFD::EnsureCdxTable(const TAG4INFO* tags) {
  const QString indexTable = IndexTableName();
  if (indexTable.isEmpty()) return false;
  const QString side = qn::CdxSideTableName(indexTable);
  if (TableExists(side)) return true;
  if (!tags) return false;
  return CreateSideTable(side, qn::CdxSideTableFields, qn::ComposeCdxSideRows(*FParser, indexTable, tags));
}

bool TDbDataFD::CreateSideTable(const QString& side, const FIELD4INFO* columns,
                                const QList<qn::TSqlStatement>& rows) {
  QStringList statements;
  if (!qn::ComposeCreateTable(*FParser, DatabaseName(), side, columns, nullptr, statements)) return false;
  if (!ExecScript(*FFDServiceQuery, statements)) return false;
  if (rows.isEmpty()) return true;
  try {
    Connection()->RunAsUnit([&] {
      for (const qn::TSqlStatement& row : rows) Connection()->ExecSQL(row);
    });
  } catch (const std::exception& error) {
    ShowFDException(error);
    return false;
  }
  return true;
}

bool TDbDataFD::AlterStructure() {
  const FIELD4INFO* fields = FieldInfoDefs();
  if (!fields) return false;
  size_t matched = 0;
  QList<const FIELD4INFO*> missing;
  for (const FIELD4INFO* def = fields; def->name; ++def) {
    const qn::TFieldFD* field = FindField(Text(def->name));
    if (!field) {
      missing.append(def);
      continue;
    }
    if (field->FieldInfo.atype != def->atype || field->FieldInfo.len != def->len || field->FieldInfo.dec != def->dec)
      return false;
    ++matched;
  }
  // A column the definitions lack is never dropped: the table is not what was asked for.
  if (FFieldFDList.size() > matched) return false;
  if (missing.isEmpty()) return true;
  QStringList sideTables;
  for (const QString& side : {qn::DbfSideTableName(TableName()), qn::CdxSideTableName(IndexTableName())})
    if (TableExists(side)) sideTables << side;
  QStringList statements;
  if (!qn::ComposeAddColumns(*FParser, TableName(), missing, sideTables, statements)) return false;
  FFDQuery->Close();
  if (!ExecScript(*FFDQuery, statements)) return false;
  if (auto* cache = UsesStructuresCache() ? qn::TDbDataFDStructuresCache::Instance() : nullptr)
    cache->Forget(FieldCacheKey(), TagCacheKey());
  return LoadStructure();
}

}  // namespace tables::sql
