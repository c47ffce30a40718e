// The project tables the engine reads (see project_tables.h).
#include "engine/env/project_tables.h"

#include "engine/env/engine_settings.h"
#include "engine/util/engine_messages.h"
#include "engine/util/file_paths.h"
#include "engine/util/library_blocks.h"
#include "engine/vars/project_binding.h"
#include "platform/win/file_names.h"

#include <QFileInfo>

#include <algorithm>

namespace engine {

namespace {

constexpr qsizetype kFieldChars = 255;
constexpr int32_t kNoQnDbOpen = 70;  // the code of an open without QnDbOpen

const char16_t* U(const QString& text) { return reinterpret_cast<const char16_t*>(text.utf16()); }

// The table library's functions the engine reads these tables with, bound by name; binding
// stops at the first one missing (its message shown once).
struct TProjectTableAccess {
  using TOpen = int32_t (*)(const char16_t* tableName, void** table, const char16_t* file, int32_t flags);
  using TClose = int32_t (*)(void** table);
  using TText = int32_t (*)(void* table, const char16_t* text);
  using TSeek = int32_t (*)(void* table, const char16_t* key, int32_t length);
  using TStr = int32_t (*)(void* table, const char16_t* field, char16_t* buffer);
  using TInt = int32_t (*)(void* table, const char16_t* field);
  using TDouble = double (*)(void* table, const char16_t* field);
  using TTable = int32_t (*)(void* table);
  using TEnableCached = int32_t (*)(void* table, const char16_t* tag, const char16_t* fields);
  using TLocate = int32_t (*)(void* table, const char16_t* values, const char16_t* fields, int32_t next,
                              int32_t skipDeleted, int32_t caseSensitive);
  TClose close = nullptr;
  TText tagSelect = nullptr;
  TSeek seek = nullptr;
  TStr str = nullptr;
  TInt integer = nullptr;
  TDouble real = nullptr;
  TTable cachedEnabled = nullptr;
  TEnableCached enableCached = nullptr;
  TLocate locate = nullptr;

  bool Bind() {
    const auto bind = [](auto& proc, const char* name) { return BindLibraryProc(proc, kTablekitLibrary, name); };
    return bind(close, "d4close") && bind(tagSelect, "d4tagSelect") && bind(seek, "d4seekN") && bind(str, "DbStr") &&
           bind(integer, "DbInt") && bind(real, "DbDouble") && bind(cachedEnabled, "DbCachedUpdatesEnabled") &&
           bind(enableCached, "DbEnableCachedUpdates") && bind(locate, "DbLocate");
  }
  QString Text(void* table, const QString& field) const {
    char16_t buffer[kFieldChars + 1] = {};
    str(table, U(field), buffer);
    buffer[kFieldChars] = 0;
    return QString::fromUtf16(buffer);
  }
};

// The utilities library's QnDbOpen: 0 with the table open, else its code (70 without it).
int OpenTable(const QString& name, void*& table, const QString& file) {
  table = nullptr;
  auto open = GetLibraryProc<TProjectTableAccess::TOpen>(kToolbenchLibrary, QStringLiteral("QnDbOpen"));
  if (!open) return kNoQnDbOpen;
  return open(U(name), &table, file.isEmpty() ? nullptr : U(file), 0);
}

void* g_symbolTable = nullptr;  // LIB001.ITA while ReadLibrarySymbol runs

// The key padded with blanks to `width` characters, cut at `width`.
QString PaddedKey(const QString& key, int width) { return key.left(width).leftJustified(width, u' '); }

void ReadFoundSymbol(const TProjectTableAccess& db, void* table, TQnSymbolRecord& r) {
  const std::pair<const char*, std::pair<QString*, int>> texts[] = {
      {"SLIDE", {&r.SLIDE, 30}},         {"FIL_SLB", {&r.FIL_SLB, 18}},     {"PERCORSO", {&r.PERCORSO, 10}},
      {"FUNZIONE", {&r.FUNZIONE, 128}},  {"SETUP", {&r.SETUP, 2}},          {"MESSAGGIO", {&r.MESSAGGIO, 81}},
      {"LEGENDA", {&r.LEGENDA, 2}},      {"LEGENDA1", {&r.LEGENDA1, 81}},   {"LEGENDA2", {&r.LEGENDA2, 84}},
      {"OSNAP", {&r.OSNAP, 3}},          {"FAMIGLIA", {&r.FAMIGLIA, 11}},   {"LETTERA", {&r.LETTERA, 11}},
      {"CONTRASS", {&r.CONTRASS, 11}},   {"FAM_346", {&r.FAM_346, 11}},     {"LET_346", {&r.LET_346, 11}},
      {"SIMMETRICO", {&r.SIMMETRICO, 2}}, {"ATTRIBUTI", {&r.ATTRIBUTI, 2}}, {"DIREZIONE", {&r.DIREZIONE, 2}},
      {"NMAXC", {&r.NMAXC, 21}},         {"UBICAZIONE", {&r.UBICAZIONE, 255}}, {"CODICE1", {&r.CODICE1, 64}},
      {"CODICE2", {&r.CODICE2, 64}},     {"PIN_DWG", {&r.PIN_DWG, 255}},    {"TIP_BLO", {&r.TIP_BLO, 17}},
      {"LAYER", {&r.LAYER, 256}}};
  // Each slot holds the field's width and a terminator.
  for (const auto& [field, slot] : texts) *slot.first = db.Text(table, QString::fromLatin1(field)).left(slot.second - 1);
  const auto integer = [&](const char* field) { return db.integer(table, U(QString::fromLatin1(field))); };
  const auto real = [&](const char* field) { return db.real(table, U(QString::fromLatin1(field))); };
  const auto textNumber = [&](const char* field) { return db.Text(table, QString::fromLatin1(field)).trimmed().toInt(); };
  r.SCALA = real("SCALA");
  r.POSIZIONE = integer("POSIZIONE");
  r.ROTAZIONE = integer("ROTAZIONE");
  r.TAGLI = integer("TAGLI");
  r.PASSO = real("PASSO");
  r.LUNGHEZZA = real("LUNGHEZZA");
  r.TAG_AUT = textNumber("TAG_AUT");
  r.TIP_SIM = int32_t(real("TIP_SIM"));
  if (r.SETUP.trimmed().toInt() == 2) {
    r.ELV_CHK = integer("ELV_CHK");
    r.ELV_INS = real("ELV_INS");
  }
  r.ESP_SIM = textNumber("ESP_SIM");
  r.INS_UNI = integer("INS_UNI");
  r.ALT_UNI = real("ALT_UNI");
  r.NUM_MOD = integer("NUM_MOD");
}

}  // namespace

TQnSymbolRecord& SymbolRecord() {
  static TQnSymbolRecord record;
  return record;
}

int32_t& SymbolMissingFlag() {
  static int32_t missing = 1;
  return missing;
}

QString GetCodeDescription(const QString& code) {
  if (code.isEmpty()) return code;
  TProjectTableAccess db;
  void* table = nullptr;
  if (OpenTable(QStringLiteral("D_020.DBF"), table, QString()) != 0 || !table) return code;
  if (!db.Bind()) return code;  // not reached: the table library opened the table
  db.tagSelect(table, u"TAG01");
  QString description = PaddedKey(code, 3);
  if (db.seek(table, U(description), 0) == 0) description = db.Text(table, QStringLiteral("DES_COS"));
  db.close(&table);
  return description;
}

QString GetFieldString(void* table, const QString& fieldName) {
  TProjectTableAccess db;
  if (!table || !db.Bind()) return QString();
  return db.Text(table, fieldName);
}

int ReadSymbolRecord(const QString& code) {
  TQnSymbolRecord& record = SymbolRecord();
  record = TQnSymbolRecord();
  TProjectTableAccess db;
  if (!g_symbolTable || !db.Bind()) return 1;
  db.tagSelect(g_symbolTable, u"TAG02");
  QString key = PaddedKey(code, 32);
  bool found = db.seek(g_symbolTable, U(key), 0) == 0;
  if (!found) {
    key = key.toUpper();
    found = db.seek(g_symbolTable, U(key), 0) == 0;
  }
  if (found) {
    ReadFoundSymbol(db, g_symbolTable, record);
    SymbolMissingFlag() = 0;
    return 0;
  }
  int result = 0;
  QString blockFile;
  // Found in the library, the block's folder goes into PERCORSO.
  if (FindLibraryBlockFile(code, blockFile) != 0) {
    record.PERCORSO = QStringLiteral("LIB\\");
    result = 1;
  } else {
    SymbolMissingFlag() = 0;
  }
  record.FUNZIONE = code.left(127);
  record.ATTRIBUTI = QStringLiteral("1");
  record.SETUP = QStringLiteral("9");
  record.SCALA = 1.0;
  record.ROTAZIONE = 0;
  if (code == QLatin1String("010101")) {
    record.TAGLI = 1;
    record.DIREZIONE = QStringLiteral("0");
    record.LUNGHEZZA = 3.0;
    record.SETUP = QStringLiteral("1");
  }
  return result;
}

int ReadLibrarySymbol(const QString& code) {
  if (OpenTable(QStringLiteral("LIB001.ITA"), g_symbolTable, QString()) != 0 || !g_symbolTable) {
    g_symbolTable = nullptr;
    SymbolRecord() = TQnSymbolRecord();
    return 1;
  }
  const int result = ReadSymbolRecord(code);
  TProjectTableAccess db;
  if (db.Bind()) db.close(&g_symbolTable);
  g_symbolTable = nullptr;
  return result;
}

bool ProjectProfileExists(const QString& path) {
  for (const char* extension : {".upex", ".upe"})
    if (QFileInfo(win::resolveExistingPath(ReplaceFileExt(path, QString::fromLatin1(extension)))).isFile()) return true;
  return false;
}

bool OpenProjectUpeTable(void*& table, const QString& upeFile, bool cached) {
  table = nullptr;
  QString file = upeFile.left(259);
  if (file.isEmpty() && !SelectUpeFile(file, true)) return false;
  if (file.isEmpty()) return false;
  if (OpenTable(QStringLiteral("PROJECT.UPE"), table, file) != 0 || !table) {
    table = nullptr;
    return false;
  }
  TProjectTableAccess db;
  if (!db.Bind()) return true;
  if (cached)
    db.enableCached(table, u"TAG01", u"RAG_UTE");
  else
    db.tagSelect(table, u"TAG01");
  return true;
}

bool SeekTableKey(void* table, const QString& key) {
  TProjectTableAccess db;
  if (!table || !db.Bind()) return false;
  QString k = key.startsWith(QLatin1String("D_")) ? key.mid(2) : key;
  k = k.left(kFieldChars);
  if (db.cachedEnabled(table) != 0) return !k.isEmpty() && db.locate(table, U(k), nullptr, 0, 1, 1) == 0;
  db.tagSelect(table, u"TAG01");
  return db.seek(table, U(PaddedKey(k, 20)), 0) == 0;
}

void SubstituteExportCode(void* table, QString& code) {
  TProjectTableAccess db;
  if (!table || !db.Bind()) return;
  db.tagSelect(table, u"TAG02");
  if (db.seek(table, U(PaddedKey(code, 32)), 0) != 0 || db.integer(table, u"OUT_DAT") == 0) return;
  // The field is blank-filled: a blank substitute is none.
  const QString substitute = db.Text(table, QStringLiteral("COD_RIC"));
  if (!substitute.trimmed().isEmpty()) code = substitute.trimmed();
}

bool OpenProjectTable(const QString& name, void*& table) {
  if (OpenTable(name, table, QString()) == 0 && table) return true;
  table = nullptr;
  return false;
}

void CloseProjectTable(void*& table) {
  TProjectTableAccess db;
  if (table && db.Bind()) db.close(&table);
  table = nullptr;
}

bool SelectTableTag(void* table, const QString& tag) {
  TProjectTableAccess db;
  return table && db.Bind() && db.tagSelect(table, U(tag)) == 0;
}

bool SeekPaddedKey(void* table, const QString& key, int width) {
  TProjectTableAccess db;
  return table && db.Bind() && db.seek(table, U(PaddedKey(key, width)), 0) == 0;
}

double GetFieldDouble(void* table, const QString& fieldName) {
  TProjectTableAccess db;
  return table && db.Bind() ? db.real(table, U(fieldName)) : 0;
}

void*& RegionMessageTable() {
  static void* table = nullptr;
  return table;
}

bool ReadRegionMessage(int32_t record, QString& text) {
  text.clear();
  using TOpenFile = int32_t (*)(void** table, const char16_t* dataFile, const void* fields, const char16_t* indexFile,
                                const void* tags, int32_t flags);
  using TRecords = int32_t (*)(void* table);
  using TGo = int32_t (*)(void* table, int32_t record);
  TOpenFile openFile = nullptr;
  TRecords count = nullptr;
  TGo go = nullptr;
  void* table = RegionMessageTable();
  const bool held = table != nullptr;
  const QString file = EngineSettings().UserDataDir + QStringLiteral("Region.msg");
  if (!held && !QFileInfo(file).isFile()) return false;
  TProjectTableAccess db;
  if (!BindLibraryProc(openFile, kTablekitLibrary, "DbOpenFile") || !BindLibraryProc(count, kTablekitLibrary, "d4recCount") ||
      !BindLibraryProc(go, kTablekitLibrary, "d4go") || !db.Bind())
    return false;
  if (!held) {
    if (openFile(&table, U(file), nullptr, nullptr, nullptr, 0) != 0 || !table) {
      db.close(&table);  // a table the library made but could not open
      return false;
    }
  }
  if (record >= 1 && record <= count(table) && go(table, record) == 0) text = db.Text(table, QStringLiteral("ITA"));
  if (!held) db.close(&table);
  return true;
}

bool SkipTableRecord(void* table) {
  using TSkip = int32_t (*)(void* table, int32_t count);
  using TEof = int32_t (*)(void* table);
  TSkip skip = nullptr;
  TEof eof = nullptr;
  if (!table || !BindLibraryProc(skip, kTablekitLibrary, "d4skip") || !BindLibraryProc(eof, kTablekitLibrary, "d4eof"))
    return false;
  return skip(table, 1) == 0 && eof(table) == 0;
}

}  // namespace engine
