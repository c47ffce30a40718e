/*
 * Makes a library macro out of each symbol and then has the engine turn those macros into drawings
 * that can be placed. The first half fills three tables and writes one variant drawing per symbol;
 * the second returns a function that inserts one macro into a scratch drawing, sets its variables
 * and reads the result back. The two halves share only the block name and the identifier derived
 * from it, so the tables must be filled before the returned function is called. Failures leave as
 * exceptions through FailStep.
 */
#include "hosts/project_demo/macro_steps.h"

#include "hosts/project_demo/step_support.h"

#include "platform/drawkit/dk_database.h"
#include "platform/drawkit/dwg/dk_dwg.h"
#include "tables/project/archive_tables.h"
#include "tables/project/db_fields.h"
#include "tables/project/db_open.h"

#include "drawcore.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>


namespace project_demo {

namespace {


// A macro library table of `folder`, made anew from its definitions.
struct TMacroTable {
  DBDATA Table = nullptr;
  void* Companion = nullptr;
  TMacroTable(const QString& name, bool (*open)(DBDATA&, void*&, const QString&, int), const QString& folder) {
    // FailStep throws out of the constructor, so this object's destructor does not run, while
    // tables constructed earlier in the same scope are still closed by unwinding.
    if (!open(Table, Companion, folder, DB_OPEN_CREATE)) FailStep(QStringLiteral("the macro table %1 cannot be made in %2").arg(name, folder));
  }
  // Runs on normal exit and when a later symbol fails, so the rows appended so far are flushed
  // before the handle and its companion are given up.
  ~TMacroTable() {
    if (!Table) return;
    d4flush(Table);
    qn::DbfClose(Table, Companion);
  }
  // A copy would hold the same handle, and both destructors would close it.
  TMacroTable(const TMacroTable&) = delete;
  TMacroTable& operator=(const TMacroTable&) = delete;
};

// Has the signature TMacroTable expects of an opener, so Def039 is made the same way as the two
// tables whose openers come from the table library. Data and index files share one base path:
// folder "/p/Database" gives "/p/Database/Def039.dbf" and "/p/Database/Def039.cdx".
bool OpenDef039In(DBDATA& table, void*& companion, const QString& folder, int flags) {
  const QString base = QDir(folder).filePath(QStringLiteral("Def039"));
  return qn::OpenTableChecked(table, companion, qn::Def039FieldInfo, qn::Def039TagInfo, base + QStringLiteral(".dbf"),
                              base + QStringLiteral(".cdx"), flags);
}

// One row of a macro's lists (the macro's name and identifier first).
void AddDataRow(DBDATA table, const QString& name, const QString& id, int type, const QString& item, const QString& description) {
  qn::DbfAppendBlank(table);
  qn::DbfSetStr(table, QStringLiteral("NOM_MAC"), name);
  qn::DbfSetStr(table, QStringLiteral("CID_MAC"), id);
  qn::DbfSetInt(table, QStringLiteral("TIP_REC"), type);
  qn::DbfSetStr(table, QStringLiteral("NOM_VAR"), item);
  qn::DbfSetStr(table, QStringLiteral("DES_VAR"), description);
  d4append(table);
}

}  // namespace

// MD5 of the UTF-8 name as 32 lowercase hex digits. It depends on the name alone, so the insertion
// can recompute it without reading the tables; a name that differs only in case gives another
// identifier.
QString SymbolMacroId(const QString& block) {
  return QString::fromLatin1(QCryptographicHash::hash(block.toUtf8(), QCryptographicHash::Md5).toHex());
}

void MakeSymbolMacros(const QString& databaseFolder, const QString& variantFolder) {
  for (const QString& folder : {databaseFolder, variantFolder})
    if (!QDir().mkpath(folder)) FailStep(QStringLiteral("cannot make %1").arg(folder));
  // The three tables stay open for the whole loop: each symbol adds one row to the headers, one to
  // the profiles, and one plus its number of variables to the data.
  TMacroTable headers(QStringLiteral("Def039"), OpenDef039In, databaseFolder);
  TMacroTable data(QStringLiteral("Def040"), qn::OpenDef040In, databaseFolder);
  TMacroTable profiles(QStringLiteral("Def044"), qn::OpenDef044In, databaseFolder);
  // The devices of the symbol library and the potential references, which the numbering
  // does not mark.
  std::vector<std::pair<QString, QString>> symbols;
  for (const TSymbolKind& kind : SymbolKinds()) symbols.emplace_back(QString::fromLatin1(kind.Block), QString::fromLatin1(kind.Description));
  symbols.emplace_back(QStringLiteral("NPRIF1"), QStringLiteral("Rimando di potenziale in partenza"));
  symbols.emplace_back(QStringLiteral("NARIF2"), QStringLiteral("Rimando di potenziale in arrivo"));
  for (const auto& [block, description] : symbols) {
    const QString id = SymbolMacroId(block);
    QStringList variables;
    QString error;
    // Comes before the rows because it fills `variables`, which become data rows below; when it
    // fails, this symbol has no row in any table yet.
    if (!WriteSymbolVariant(QDir(variantFolder).filePath(block + QStringLiteral(".dwg")), block, variables, error)) FailStep(error);
    qn::DbfAppendBlank(headers.Table);
    qn::DbfSetStr(headers.Table, QStringLiteral("NOM_MAC"), block);
    qn::DbfSetStr(headers.Table, QStringLiteral("CID_MAC"), id);
    qn::DbfSetInt(headers.Table, QStringLiteral("TIP_MAC"), 0);
    qn::DbfSetStr(headers.Table, QStringLiteral("DES_MAC"), description);
    qn::DbfSetStr(headers.Table, QStringLiteral("NOM_CAT"), QStringLiteral("Simboli IEC"));
    qn::DbfSetInt(headers.Table, QStringLiteral("POS_ABS"), 1);  // placed where asked, no dragging
    qn::DbfSetDate(headers.Table, QStringLiteral("DAT_MOD"), qn::NowDateTime());
    d4append(headers.Table);
    // Type 0 is the symbol's own row, type 1 a variable's. A variant with two variables gives
    // three data rows, all under the same name and identifier.
    AddDataRow(data.Table, block, id, 0, block, description);
    for (const QString& variable : variables) AddDataRow(data.Table, block, id, 1, variable, variable);
    // No profile: the macro's profile values are only their end marker.
    qn::DbfAppendBlank(profiles.Table);
    qn::DbfSetStr(profiles.Table, QStringLiteral("NOM_MAC"), block);
    qn::DbfSetStr(profiles.Table, QStringLiteral("CID_MAC"), id);
    qn::DbfSetInt(profiles.Table, QStringLiteral("REC_IDX"), 0);
    d4append(profiles.Table);
  }
}

// The returned function outlives this call, so it captures the paths and the bound exports by
// value. Its calls share one scratch file and must not overlap.
TMacroInstance EngineMacroInstances(const QString& scratch) {
  auto create = Bind<decltype(&DrxCreateDb)>(kDrawcore, "DrxCreateDb");
  auto operation = Bind<decltype(&DrxOperation)>(kDrawcore, "DrxOperation");
  // Runs the operations on the drawing at `path` and saves it there.
  auto onDrawing = [create, operation](const QString& path, const std::vector<std::pair<int32_t, QString>>& operations) {
    const std::u16string file = path.toStdU16String();
    void* db = create(nullptr, file.c_str());
    if (!db) FailStep(QStringLiteral("the engine cannot open %1").arg(path));
    for (const auto& [code, text] : operations) {
      // The operation takes a writable buffer, hence a local copy of each text.
      std::u16string argument = text.toStdU16String();
      operation(db, code, argument.data());
    }
    std::u16string target = file;
    operation(db, drxSave, target.data());
    // Release comes after the save and ends the use of `db`.
    operation(db, drxRelease, nullptr);
  };
  // One empty drawing set up by the engine, copied for every instance.
  const QString empty = scratch + QStringLiteral(".empty.dwg");
  // A leftover from an earlier run must not be opened in place of a new drawing.
  QFile::remove(empty);
  onDrawing(empty, {{drxSetUp, empty}});
  return [scratch, empty, onDrawing](const QString& block, const std::vector<std::pair<QString, QString>>& texts) {
    // QFile::copy refuses to overwrite, so the previous instance has to go first.
    QFile::remove(scratch);
    if (!QFile::copy(empty, scratch)) FailStep(QStringLiteral("cannot copy %1 to %2").arg(empty, scratch));
    // The symbol's macro, its only variant, the number the engine does not read.
    std::vector<std::pair<int32_t, QString>> operations{
        {drxInsertMacro, SymbolMacroId(block) + kSeparator + block + kSeparator + QStringLiteral("0")}};
    // Queued behind the insertion and run in that order, so the instance exists when its variables
    // are set.
    for (const auto& [tag, text] : texts) {
      if (text.isEmpty()) continue;  // every variable starts empty
      // The fields are joined by the separator; one inside the value would split it and shift the
      // fields after it.
      if (text.contains(kSeparator)) FailStep(QStringLiteral("the value \"%1\" of %2 holds the field separator").arg(text, tag));
      // A leading "$" would name a parameter: "$$" keeps it a text.
      operations.emplace_back(drxSetMacroVariable, tag + kSeparator + (text.startsWith(u'$') ? QStringLiteral("$") : QString()) +
                                                       text + kSeparator + QStringLiteral("0"));
    }
    onDrawing(scratch, operations);
    return dk::readDrawingFile(scratch);
  };
}

}  // namespace project_demo
