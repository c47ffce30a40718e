// Opening the tables of a project set by logical name.
#include "tables/project/schema/project_opener.h"

#include <QFileInfo>

#include <exception>

#include "common/debug/debug_log.h"
#include "common/files/path_routines.h"
#include "common/messages/app_message_box.h"
#include "common/startup/runtime_init.h"
#include "platform/win/file_names.h"
#include "tables/project/db_open.h"
#include "tables/project/db_version.h"
#include "tables/project/archive_tables.h"
#include "tables/project/dictionary_list.h"
#include "tables/project/schema/dst_tables.h"
#include "tables/project/schema/project_layouts.h"
#include "tables/project/upe_project.h"

namespace qn {

namespace {

QString g_tblData, g_tblIndex;                    // names of the last "PROJECT.TBL" open

bool Exists(const QString& name) { return !name.isEmpty() && QFileInfo::exists(win::resolveExistingPath(name)); }

// The versioned open of one project table with its definitions; `created` tells whether the
// data file did not exist before.
bool OpenProjectFile(const QString& dataExt, const QString& fileName, DBDATA& table, void*& index,
                     const TDbfConvertRecordProc& convert = {}, const TDbfAfterConvertProc& after = {},
                     bool* created = nullptr) {
  table = nullptr;
  index = nullptr;
  const TProjectTableDefinition* d = FindProjectTableDefinition(dataExt);
  if (!d || fileName.isEmpty()) return false;
  const QString data = ProjectFileName(fileName, QLatin1String(d->DataExt));
  const QString idx = ProjectFileName(fileName, QLatin1String(d->IndexExt));
  if (created) *created = !Exists(data);
  int status = 0;
  void* companion = nullptr;
  const bool ok = DbfOpenVersioned(table, companion, d->Fields, d->Tags, data, idx, QLatin1String(d->Version),
                                   convert, status, after);
  // An empty table is deleted and made anew by the open: it counts as created.
  if (ok && created && status == DbfVersionEmpty) *created = true;
  index = nullptr;
  if (!ok) table = nullptr;
  return ok;
}

// The name check of the tables that may be created where the project lies.
bool NameAccepted(const QString& dataFile) { return CheckTargetFileName(dataFile, false, false); }

// The cable list is filled from the project's terminal table when this open created it: an
// existing list is the user's and is left as it is.
bool FillsNewCableList(const QString& cpjFile) {
  if (g_tblData.isEmpty()) return false;
  const QFileInfo cpj(win::nativePath(cpjFile)), tbl(win::nativePath(g_tblData));
  return cpj.absolutePath() == tbl.absolutePath() && cpj.completeBaseName() == tbl.completeBaseName();
}

int Dispatch(const QString& name, DBDATA& table, const QString& fileName) {
  void* index = nullptr;
  // The project profile, a profile file of its structure, and the profile's queries.
  if (name == u"PROJECT.UPE") return OpenUpeSimple(fileName, table, false);
  if (name == u"PROJECT.PRF")
    return OpenUpeSimple(fileName, table, false, ProjectFileName(fileName, QStringLiteral(".prx")), true);
  if (name == u"PROJECT.UQU") return OpenUqu(fileName, table, index);
  if (name == u"PROJECT.PLC") return OpenPlcTable(fileName, table, index);
  if (name == u"PROJECT.CNS") return OpenCnsTable(fileName, table, index);
  if (name == u"PROJECT.TBL") return OpenTblTable(fileName, table, index);
  if (name == u"PROJECT.CPJ") return OpenCpjTable(fileName, table, index);
  if (name == u"PROJECT.CLM") return OpenClmTable(fileName, table, index);
  if (name == u"Dictionary.dct") {
    table = nullptr;
    return OpenDictionaryFile(fileName, table);
  }
  // The project's bill of materials lies beside the project file, never in it.
  if (name == u"PROJECT.DST")
    return OpenDstTable(ProjectFileName(fileName, QStringLiteral(".dst")), QString(), table, index, true, QString());
  if (name == u"PROJECT.ICC") return OpenIccTable(fileName, table, index);
  if (name == u"PROJECT.LTB") return OpenLtbTable(table, fileName, index);
  WriteLogLine(QStringLiteral("DbOpenProject: %1").arg(name), DebugLogFileName());
  AppMessageBox(QStringLiteral("Benvenuti nella gestione centralizzata di apertura progetti. Apertura tabella \"%1\" "
                               "non implementata. Richiedere assistenza al supporto tecnico.")
                    .arg(name),
                0);
  return false;
}

}  // namespace

QString ProjectFileName(const QString& fileName, const QString& extension) {
  const QString native = win::nativePath(fileName);
  const QFileInfo info(native);
  const QString stem = info.suffix().isEmpty() && !native.endsWith(u'.')
                           ? native
                           : native.left(native.size() - info.suffix().size() - 1);
  const QString wanted = stem + extension;
  if (QFileInfo::exists(wanted)) return wanted;
  // Found under another case, else created with the spelling asked for.
  return win::resolveExistingPath(wanted);
}

int OpenProjectTable(const QString& logicalName, DBDATA& table, const QString& fileName, int /*flags*/) {
  table = nullptr;
  try {
    InitRuntime(0);
    if (Dispatch(logicalName, table, fileName)) return 0;
  } catch (const std::exception&) {
    // Nothing leaves the opener but its result.
  }
  if (table) d4close(&table);
  table = nullptr;
  return ProjectTableNotOpened;
}

bool OpenPlcTable(const QString& fileName, DBDATA& table, void*& index) {
  return OpenProjectFile(QStringLiteral(".plc"), fileName, table, index, ConvertPlcGroup);
}

bool OpenCnsTable(const QString& fileName, DBDATA& table, void*& index) {
  table = nullptr;
  index = nullptr;
  if (fileName.isEmpty() || !NameAccepted(ProjectFileName(fileName, QStringLiteral(".cns")))) return false;
  return OpenProjectFile(QStringLiteral(".cns"), fileName, table, index);
}

bool OpenTblTable(const QString& fileName, DBDATA& table, void*& index) {
  table = nullptr;
  index = nullptr;
  if (fileName.isEmpty()) return false;
  g_tblData = ProjectFileName(fileName, QStringLiteral(".TBL"));
  g_tblIndex = ProjectFileName(fileName, QStringLiteral(".TBX"));
  return ReopenTblTable(table);
}

bool ReopenTblTable(DBDATA& table) {
  table = nullptr;
  if (g_tblData.isEmpty()) return false;
  // The names are used whole: a path that could not be kept whole is refused, never cut.
  if (!CheckKeptPathLength(g_tblData, g_tblIndex)) return false;
  const TProjectTableDefinition* d = FindProjectTableDefinition(QStringLiteral(".TBL"));
  int status = 0;
  void* companion = nullptr;
  if (!DbfOpenVersioned(table, companion, d->Fields, d->Tags, g_tblData, g_tblIndex, QLatin1String(d->Version),
                        ConvertTblGroup, status, {})) {
    table = nullptr;
    return false;
  }
  return true;
}

QString RememberedTblDataFile() { return g_tblData; }
QString RememberedTblIndexFile() { return g_tblIndex; }

bool OpenCpjTable(const QString& fileName, DBDATA& table, void*& index) {
  table = nullptr;
  index = nullptr;
  if (fileName.isEmpty()) return false;
  const QString data = ProjectFileName(fileName, QStringLiteral(".cpj"));
  if (!NameAccepted(data)) return false;
  bool created = false;
  if (!OpenProjectFile(QStringLiteral(".cpj"), fileName, table, index, {}, {}, &created)) return false;
  d4unlock(table);
  if (created && FillsNewCableList(data)) {
    FillCableList(table);
    d4unlock(table);
  }
  return true;
}

bool OpenClmTable(const QString& fileName, DBDATA& table, void*& index) {
  return OpenProjectFile(QStringLiteral(".clm"), fileName, table, index, {}, AfterClmConversion);
}

bool OpenIccTable(const QString& fileName, DBDATA& table, void*& index) {
  return OpenProjectFile(QStringLiteral(".icc"), fileName, table, index);
}

bool OpenLtbTable(DBDATA& table, const QString& fileName, void*& index) {
  table = nullptr;
  index = nullptr;
  if (fileName.isEmpty()) return false;
  return OpenProjectFile(QStringLiteral(".LTB"), fileName, table, index);
}

}  // namespace qn
