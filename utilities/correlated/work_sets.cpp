// Work sets: saving and restoring a schema package with its drawings and project files.
#include "utilities/correlated/work_sets.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <memory>

#include "common/forms/gui_host.h"
#include "common/files/file_routines.h"
#include "common/files/path_routines.h"
#include "common/files/program_routines.h"
#include "common/forms/modal_script.h"
#include "common/forms/owner_window.h"
#include "common/messages/app_message_box.h"
#include "common/modules/common_dialogs.h"
#include "common/paths/path_table.h"
#include "common/settings/ini_routines.h"
#include "common/text/text_routines.h"
#include "platform/win/file_names.h"
#include "common/startup/runtime_init.h"
#include "office/qn_zip.h"
#include "platform/win/ini_file.h"
#include "tables/project/db_fields.h"
#include "tables/project/db_open.h"
#include "tables/project/upe_project.h"
#include "utilities/correlated/correlated_forms.h"

#include <QLineEdit>

namespace qn {

namespace {

// The section shared by WriteSettings and both readers of the settings, which must agree on it.
const QString kGeneral = QStringLiteral("General");

// A private scratch folder below the suite's temporary folder, removed with the object.
std::unique_ptr<QTemporaryDir> ScratchDir() {
  const QString base = AppTempDir();
  if (base.isEmpty()) return nullptr;
  auto dir = std::make_unique<QTemporaryDir>(base + QStringLiteral("/ws-XXXXXX"));
  // The move is required: a unique_ptr cannot be copied, and the conditional expression would
  // otherwise try to.
  return dir->isValid() ? std::move(dir) : nullptr;
}

// Extracts the first entry whose extension is `ext` into a scratch folder; its path there.
QString ExtractFirst(TQnZip& zip, const QString& ext, const QTemporaryDir& scratch) {
  // The first match wins, and an extraction failure gives an empty path without trying later
  // entries. The path is good only while `scratch` lives.
  for (int i = 0; i < zip.GetTotalFiles(); ++i)
    if (zip.GetFileExt(i).compare(ext, Qt::CaseInsensitive) == 0) {
      if (zip.ExtractOne(i, scratch.path(), true, false, false) != 0) return QString();
      return scratch.path() + u'/' + zip.GetFileName(i);
    }
  return QString();
}

// Sets both paths together. It runs after a name is chosen, before an archive is built, and after
// a restore, when the package has moved.
void WriteSettings(const QString& package, const QString& archive) {
  win::TMemIniFile ini(WorkSetSettingsFile(package));
  ini.WriteString(kGeneral, QStringLiteral("WorkSet"), archive);
  ini.WriteString(kGeneral, QStringLiteral("Schx"), package);
  ini.UpdateFile();
}

QString SkipList(const QStringList& skipped) { return skipped.join(u'\n'); }

}  // namespace

// Takes the first launcher found in the modules folder. Without one, the types are still
// registered, with an empty program.
void RegisterWorkSetFileTypes() {
  QString program;
  for (const QString& name : {QStringLiteral("Launcher.exe"), QStringLiteral("Launcher")}) {
    const QString candidate = Paths().ModulesDir.isEmpty() ? QString() : Paths().ModulesDir + u'/' + name;
    if (!candidate.isEmpty() && QFileInfo::exists(candidate)) {
      program = candidate;
      break;
    }
  }
  RegisterFileType(QStringLiteral(".qnworkset"), QStringLiteral("qn.workset"), program, false);
  RegisterFileType(QStringLiteral(".schx"), QStringLiteral("qn.schx"), program, false);
  RegisterFileType(QStringLiteral(".sch"), QStringLiteral("qn.sch"), program, false);
}

// "/a/Impianto.schx" gives "/a/Impianto.workset", beside the package.
QString WorkSetSettingsFile(const QString& package) { return ProjectBase(package) + QStringLiteral(".workset"); }

// A name stored in the settings is returned without a dialog unless WorkSetAlwaysAsk is set.
// WorkSetNeverAskNew counts only when there is no settings file. If the file exists but holds no
// name, the dialog opens with the package's name and ".qnworkset", even under that flag.
QString SelectWorkSetFile(const QString& package, int flags) {
  const QString settings = WorkSetSettingsFile(package);
  QString proposed;
  if (QFileInfo::exists(settings)) {
    win::TMemIniFile ini(settings);
    proposed = ini.ReadString(kGeneral, QStringLiteral("WorkSet"), QString());
    if (!proposed.isEmpty() && !(flags & WorkSetAlwaysAsk)) return proposed;
  } else {
    if (flags & WorkSetNeverAskNew) return QString();
    proposed = ProjectBase(package) + QStringLiteral(".qnworkset");
  }
  if (proposed.isEmpty()) proposed = ProjectBase(package) + QStringLiteral(".qnworkset");
  QString name = proposed;
  // A cancelled dialog returns before WriteSettings, so the settings keep the earlier name.
  if (!SaveFileDialog(HandleDll(), QStringLiteral("WorkSet (*.qnworkset)|*.qnworkset"), QStringLiteral(".qnworkset"), name) ||
      name.isEmpty())
    return QString();
  WriteSettings(package, name);
  return name;
}

void ListZipSheetFiles(const QString& package, QStringList& list) {
  list.clear();
  TQnZip zip;
  if (zip.OpenZipFile(package) != 0) return;
  // Declared in the function's scope so that the extracted table stays on disk until after
  // DbfClose.
  auto scratch = ScratchDir();
  const QString sch = scratch ? ExtractFirst(zip, QStringLiteral(".sch"), *scratch) : QString();
  zip.CloseZipFile();
  if (sch.isEmpty()) return;
  DBDATA table = nullptr;
  if (!DbfOpenPlain(sch, table)) return;
  for (int rc = d4top(table); rc == 0; rc = d4skip(table, 1)) {
    if (d4deleted(table)) continue;
    const QString file = DbfGetStr(table, QStringLiteral("FILE"));
    // Sheets may share a drawing: D1, D1, D2 gives D1, D2.
    if (!file.isEmpty() && !list.contains(file)) list << file;
  }
  DbfClose(table);
  std::sort(list.begin(), list.end());
}

// Returns the path as it stood when the archive was saved, so it may belong to another system. An
// empty result covers an archive that does not open, one without settings and one without the
// value.
QString ReadZipWorkSetSchema(const QString& archive) {
  TQnZip zip;
  if (zip.OpenZipFile(archive) != 0) return QString();
  auto scratch = ScratchDir();
  const QString settings = scratch ? ExtractFirst(zip, QStringLiteral(".workset"), *scratch) : QString();
  zip.CloseZipFile();
  if (settings.isEmpty()) return QString();
  win::TMemIniFile ini(settings);
  return ini.ReadString(kGeneral, QStringLiteral("Schx"), QString());
}

bool SaveWorkSet(const QString& package, int flags, QString& archive) {
  if (!QFileInfo::exists(package)) {
    AppMessageBox(QStringLiteral("Il file \"%1\" non esiste.").arg(package), win::MB_ICONWARNING | win::MB_SYSTEMMODAL);
    return false;
  }
  // A name given by the caller is used as it is; an empty one is filled in here and handed back
  // through the parameter.
  if (archive.isEmpty()) archive = SelectWorkSetFile(package, flags);
  if (archive.isEmpty()) return false;
  // The archive carries its settings file, also when the caller named the archive.
  WriteSettings(package, archive);
  if (QFileInfo::exists(archive)) {
    const QString bak = archive + QStringLiteral(".bak");
    // QFile::rename does not replace an existing file, so the older ".bak" has to go first. One
    // previous archive is kept.
    QFile::remove(bak);
    QFile::rename(archive, bak);
  }
  QStringList drawings;
  ListZipSheetFiles(package, drawings);
  const QString folder = QFileInfo(package).absolutePath();
  const QString base = ProjectBase(package);
  // These files are expected, and one that cannot be added is reported. The optional files below
  // are added if present and otherwise passed over silently.
  QStringList files{package, WorkSetSettingsFile(package)};
  for (const QString& drawing : drawings) files << folder + u'/' + drawing + QStringLiteral(".dwg");
  QStringList optional;
  for (const char* ext : {".tab", ".plc", ".plx", ".upex", ".upe", ".upx", ".ini", ".uqu", ".uqx"})
    optional << base + QLatin1String(ext);

  TQnZip zip;
  zip.SetKeepOrder(true);
  QStringList skipped;
  bool written = zip.CreateNewZip(archive) == 0;
  if (written) {
    for (const QString& file : files) {
      // A drawing saved under another case on disk is still the drawing the table names.
      const QString onDisk = win::resolveExistingPath(file);
      // The entry is stored under the table's spelling, whatever the case on disk: D1 in the table
      // and "d1.DWG" on disk are stored as "D1.dwg".
      if (zip.OrderFile(onDisk, QFileInfo(file).fileName()) != 0) skipped << QFileInfo(file).fileName();
    }
    for (const QString& file : optional)
      if (QFileInfo(file).isFile()) zip.OrderFile(file, QString());
    zip.CompressFiles();
    // Read after CompressFiles, so that files dropped during compression join those OrderFile
    // turned down.
    for (const QString& file : zip.SkippedFiles()) skipped << QFileInfo(file).fileName();
    written = zip.CloseZipFile() == 0;
  }
  if (!written) {
    AppMessageBox(QStringLiteral("Impossibile scrivere il file \"%1\".").arg(archive), win::MB_ICONWARNING | win::MB_SYSTEMMODAL);
    return false;
  }
  // Skipped files are reported even under WorkSetNoConfirmation, which silences only the plain
  // success message. The save still counts as done and returns true.
  if (!skipped.isEmpty())
    AppMessageBox(QStringLiteral("\"%1\" salvato senza i file seguenti:\n%2").arg(archive, SkipList(skipped)),
                  win::MB_ICONWARNING | win::MB_SYSTEMMODAL);
  else if (!(flags & WorkSetNoConfirmation))
    AppMessageBox(QStringLiteral("\"%1\" salvato.").arg(archive), win::MB_ICONINFORMATION | win::MB_SYSTEMMODAL);
  return true;
}

// Works in two passes: the settings are read first, to propose a folder, and the archive is opened
// again for extraction once the question is answered. `package` changes only on success, but
// `drawings` may be filled and files extracted even when the result is false.
bool RestoreWorkSet(const QString& archive, const std::function<bool(QString&)>& askFolder, QString& package,
                    QStringList& drawings) {
  drawings.clear();
  const QString stored = ReadZipWorkSetSchema(archive);
  if (stored.isEmpty()) return false;
  // The stored path was written on any system: both separators, no drive letter.
  QString folder = QFileInfo(win::nativePath(stored)).absolutePath();
  // `folder` goes in as the package's old folder and comes back as the chosen one. A missing
  // question counts as a cancel.
  if (!askFolder || !askFolder(folder)) return false;
  TQnZip zip;
  if (zip.OpenZipFile(archive) != 0) return false;
  QString newPackage;
  QStringList refused;
  for (int i = 0; i < zip.GetTotalFiles(); ++i) {
    const QString name = zip.GetStoredName(i);
    // A refused entry does not stop the others; it is noted for the warning after the loop.
    if (zip.ExtractOne(i, folder, true, true, false) != 0) {
      refused << name;
      continue;
    }
    // The chosen folder may end with "/", so "/t/" and "D1.dwg" would give "/t//D1.dwg" without
    // the cleaning.
    const QString target = QDir::cleanPath(folder + u'/' + name);
    if (zip.GetFileExt(i).compare(QLatin1String(".dwg"), Qt::CaseInsensitive) == 0) drawings << target;
    if (zip.GetFileExt(i).compare(QLatin1String(".schx"), Qt::CaseInsensitive) == 0) newPackage = target;
  }
  zip.CloseZipFile();
  if (!refused.isEmpty())
    AppMessageBox(QStringLiteral("I file seguenti non sono stati estratti:\n%1").arg(SkipList(refused)),
                  win::MB_ICONWARNING | win::MB_SYSTEMMODAL);
  if (newPackage.isEmpty()) return false;
  package = newPackage;
  // The settings file just extracted still holds the paths of the save, so it is rewritten for the
  // new place.
  WriteSettings(package, archive);
  return true;
}

// `folder` is both the proposal shown and the result, and it stays unchanged unless the form is
// accepted.
bool SelectWorkFolder(QString& folder) {
  if (!EnsureGuiHost(TGuiNeed::ModalDialog)) return false;
  std::unique_ptr<TFormSelectPath> form(NewForm<TFormSelectPath>());
  form->EditPath->setText(folder);
  if (qn::ExecModal(*form) != QDialog::Accepted) return false;
  folder = AddSlash(TrimTrailingSpaces(form->EditPath->text()));
  return true;
}

// A missing table returns false silently, while one that exists but cannot be opened is reported
// through FileLockedError. On success the table is handed over unlocked and the caller must close
// it.
bool OpenSchTable(const QString& fileName, DBDATA& table) {
  table = nullptr;
  // The lookup finds the table under another case too, such as "Impianto.sch" for ".SCH".
  const QString sch = win::resolveExistingPath(ProjectBase(fileName) + QStringLiteral(".SCH"));
  if (!QFileInfo::exists(sch)) return false;
  if (DbfOpenPlain(sch, table)) {
    d4unlock(table);
    return true;
  }
  FileLockedError(sch);
  return false;
}

void ListSchemaSheets(const QString& fileName, const QString& fieldName, TStringList& list) {
  // Cleared before the open, so a schema without a table leaves an empty list, not the previous
  // sheets.
  list.Clear();
  DBDATA table = nullptr;
  if (!OpenSchTable(fileName, table)) return;
  for (int rc = d4top(table); rc == 0; rc = d4skip(table, 1)) {
    if (d4deleted(table)) continue;
    const QString value = DbfGetStr(table, fieldName);
    // Unlike ListZipSheetFiles, this keeps record order and repeats: D1, D2, D1 stays three
    // sheets.
    if (!value.isEmpty()) list.AddObject(value, new TSelected{true});
  }
  DbfClose(table);
}

// Moves the table's current record through to the end and does not put it back.
void ListSheetFiles(DBDATA table, const QString& fieldName, const QString& value, QStringList& list) {
  for (int rc = d4top(table); rc == 0; rc = d4skip(table, 1))
    if (!d4deleted(table) && DbfGetStr(table, fieldName) == value)
      list << DbfGetStr(table, QStringLiteral("FOGLIO")) + QChar(0x00A6) + DbfGetStr(table, QStringLiteral("FILE"));
}

// Returns 1 on success and 0 for a failure, a cancel or an unknown operation. For operation 1 both
// buffers are read and the archive's name is written back; for operation 2 the archive is read and
// the package's new path goes into `workSetFile`.
int WorkSetOperationImpl(uintptr_t owner, int op, char16_t* workSetFile, char16_t* archiveFile, int flags,
                         int bufferChars) {
  SetHandleDll(static_cast<win::WindowId>(owner));
  // The owner and the runtime are set up before any dialog or message can appear; the runtime is
  // started only if it is not running yet.
  if (!RuntimeStarted()) InitRuntime(static_cast<win::HWND>(owner));
  RegisterWorkSetFileTypes();
  // A null buffer reads as an empty name, which for a save means that the archive's name must be
  // selected.
  auto text = [&](const char16_t* buffer) { return buffer ? BufferText(buffer, bufferChars) : QString(); };
  if (op == 1) {
    QString archive = text(archiveFile);
    if (!SaveWorkSet(text(workSetFile), flags, archive)) return 0;
    if (archiveFile) CopyToBuffer(archiveFile, bufferChars, archive);
    return 1;
  }
  if (op == 2) {
    const QString archive = text(archiveFile);
    if (archive.isEmpty() || !QFileInfo::exists(archive)) return 0;
    QString package;
    QStringList drawings;
    if (!RestoreWorkSet(archive, &SelectWorkFolder, package, drawings)) return 0;
    if (workSetFile) CopyToBuffer(workSetFile, bufferChars, package);
    return 1;
  }
  return 0;
}

}  // namespace qn
