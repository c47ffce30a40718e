// Versioned opening and conversion of table files, rebuild, reindex and pack.
#include "tables/project/db_version.h"

#include <QFile>
#include <QFileInfo>

#include <string>
#include <vector>

#include "common/files/file_routines.h"
#include "common/forms/progress_form.h"
#include "common/messages/app_message_box.h"
#include "common/text/text_routines.h"
#include "platform/win/code_page.h"
#include "platform/win/file_names.h"
#include "platform/win/message_presenter.h"
#include "tables/project/db_convert.h"
#include "tables/project/db_defs.h"
#include "tables/project/db_fields.h"
#include "tables/project/db_info.h"
#include "tables/project/db_open.h"

namespace qn {

namespace {

const char16_t* W(const QString& text) { return reinterpret_cast<const char16_t*>(text.utf16()); }

// End of file: the code a walk over a table ends with when it read every record.
constexpr int kEof = 3;

QString Native(const QString& name) { return win::resolveExistingPath(name); }
bool Exists(const QString& name) { return !name.isEmpty() && QFileInfo::exists(Native(name)); }
bool Remove(const QString& name) { return !Exists(name) || QFile::remove(Native(name)); }

void Warn(const QString& text) { AppMessageBox(text, win::MB_OK | win::MB_ICONWARNING); }

QString LockedText(const QString& dataFile) {
  return QStringLiteral("Impossibile convertire il file \"%1\" nella versione corrente. Il file potrebbe essere bloccato.")
      .arg(dataFile);
}

// Moves the data file to a free backup name built with the stored version; empty (after the
// warning) when it cannot be moved.
QString MoveToBackup(const QString& dataFile, const QString& storedVersion) {
  const QString backup = FreeBackupName(BackupFileName(Native(dataFile), storedVersion));
  if (!QFile::rename(Native(dataFile), backup)) {
    Warn(LockedText(dataFile));
    return {};
  }
  return backup;
}

// Copies every live record of `source` into `dest` with DBF_VER := version; `perRecord` runs
// after the fields were copied. The walk's last code: 3 when every record was read.
int CopyLiveRecords(DBDATA source, DBDATA dest, const QString& version,
                    const std::function<void()>& perRecord) {
  int rc = d4top(source);
  while (rc == 0) {
    if (!d4deleted(source)) {
      d4appendStart(dest, 0);
      d4blank(dest);
      DbfCopyRecord(dest, source);
      if (perRecord) perRecord();
      DbfSetStr(dest, QStringLiteral("DBF_VER"), version);
      d4append(dest);
    }
    rc = d4skip(source, 1);
  }
  return rc;
}

// A field name in the records' character type.
template <class C = TDefChar>
std::basic_string<C> DefString(const QString& text) {
  if constexpr (sizeof(C) == 1) {
    const QByteArray bytes = win::stringToAnsi(text);
    return std::basic_string<C>(reinterpret_cast<const C*>(bytes.constData()), size_t(bytes.size()));
  } else {
    return std::basic_string<C>(reinterpret_cast<const C*>(text.utf16()), size_t(text.size()));
  }
}

}  // namespace

QString FreeBackupName(const QString& name) {
  if (!QFileInfo::exists(name)) return name;
  const QFileInfo info(name);
  const QString stem = info.path() + u'/' + info.completeBaseName();
  const QString extension = info.suffix().isEmpty() ? QString() : u'.' + info.suffix();
  for (int n = 1;; ++n) {
    const QString candidate = QStringLiteral("%1_%2%3").arg(stem, QString::number(n), extension);
    if (!QFileInfo::exists(candidate)) return candidate;
  }
}

// ---- The default converter's copy operations ----

bool TDbfConvert::Backup(const QString& sourceDbfVer, QString& dataFileName, QString& indexFileName) const {
  const QString backup = MoveToBackup(dataFileName, sourceDbfVer);
  if (backup.isEmpty()) return false;
  dataFileName = backup;
  Remove(indexFileName);
  indexFileName.clear();
  return true;
}

bool TDbfConvert::Convert(const QString& sourceDbfVer, const QString& destDbfVer, DBDATA source, DBDATA dest) const {
  ScreenCursor().SetHourGlass();
  CopyLiveRecords(source, dest, destDbfVer, [&] { ConvertRecord(sourceDbfVer, dest, source); });
  d4unlock(source);
  ScreenCursor().SetDefault();
  return true;
}

// ---- Versions ----

int DbfCheckVersion(const QString& fileName, QString& version, bool askUser) {
  if (!Exists(fileName)) return DbfVersionNoFile;
  DBDATA table = nullptr;
  if (!DbfOpenPlain(fileName, table)) {
    Warn(QStringLiteral("Impossibile aprire il file \"%1\": il file potrebbe essere bloccato o danneggiato.").arg(fileName));
    return DbfVersionNoFile;
  }
  int code = DbfVersionSame;
  if (d4top(table) != 0) {
    // Only a table that holds no record is empty; one that cannot be read is left alone.
    if (d4recCount(table) == 0) {
      code = DbfVersionEmpty;
    } else {
      Warn(QStringLiteral("Impossibile leggere il file \"%1\": il file potrebbe essere bloccato o danneggiato.").arg(fileName));
      code = DbfVersionNoFile;
    }
  } else {
    const QString stored = TrimTrailingSpaces(DbfGetStr(table, QStringLiteral("DBF_VER")));
    if (stored != version) {
      const bool older = stored < version;
      version = stored;
      if (older) {
        code = DbfVersionOlder;
      } else {
        const QString name = QFileInfo(win::nativePath(fileName)).fileName();
        if (askUser) {
          const QString text =
              QStringLiteral("Il file \"%1\" è stato salvato con una versione più recente del programma.\n"
                             "Convertire il file alla versione corrente?")
                  .arg(name) +
              QStringLiteral("\nATTENZIONE: l'operazione potrebbe provocare una perdita di dati.");
          code = AppMessageBox(text, win::MB_YESNO | win::MB_ICONWARNING) == win::IDYES ? DbfVersionAccepted
                                                                                       : DbfVersionRefused;
        } else {
          AppMessageBox(QStringLiteral("Il file \"%1\" è stato salvato con una versione più recente del programma. "
                                       "Impossibile aprire il file.")
                            .arg(name),
                        win::MB_OK | win::MB_ICONERROR);
          code = DbfVersionRefused;
        }
      }
    }
  }
  DbfClose(table);
  return code;
}

int DbfFileVersionCompare(const QString& fileName, const QString& version) {
  QString copy = version;
  return DbfCheckVersion(fileName, copy, true);
}

bool DbfUpgradeFile(const FIELD4INFO* fieldInfo, const TAG4INFO* tagInfo, const QString& dataFile,
                    const QString& indexFile, const QString& currentVersion,
                    const TDbfConvertRecordProc& convertRecord, int& code,
                    const TDbfAfterConvertProc& afterConvert) {
  code = DbfVersionSame;
  if (!Exists(dataFile) || currentVersion.isEmpty()) return true;
  QString stored = currentVersion;
  code = DbfCheckVersion(dataFile, stored, true);
  switch (code) {
    case DbfVersionSame:
      return true;
    case DbfVersionNoFile:
      // The file exists but could not be read (held by another process, an I/O error): it
      // was reported and is left alone, and the table is not opened unconverted.
      return false;
    case DbfVersionRefused:
      return false;
    case DbfVersionEmpty:
      Remove(dataFile);
      Remove(indexFile);
      return true;
    default:
      break;
  }
  if (!fieldInfo) return false;

  const QString backupName = MoveToBackup(dataFile, stored);
  if (backupName.isEmpty()) return false;
  // Every failure from here on puts the original back where it was.
  auto restore = [&] { QFile::rename(backupName, Native(dataFile)); };
  DBDATA backup = nullptr;
  if (!DbfOpenPlain(backupName, backup)) {
    restore();
    return false;
  }
  if (!Remove(indexFile)) {
    DbfClose(backup);
    restore();
    return false;
  }
  DBDATA fresh = nullptr;
  if (!OpenTableChecked(fresh, fieldInfo, tagInfo, dataFile, indexFile, 0)) {
    DbfClose(backup);
    Remove(dataFile);
    restore();
    return false;
  }
  const bool older = code == DbfVersionOlder;
  const int rc = CopyLiveRecords(backup, fresh, currentVersion, [&] {
    if (older && convertRecord) convertRecord(stored, backup, fresh);
  });
  if (rc != kEof) {
    // A read error part-way: no half-converted table stays current. The warning names the
    // table's own file, which is back in place; the backup name is gone.
    DbfClose(fresh);
    DbfClose(backup);
    Remove(dataFile);
    Remove(indexFile);
    restore();
    Warn(QStringLiteral("Si è verificato un errore di lettura durante la conversione del file \"%1\".\r\n[ErrorCode = %2]")
             .arg(dataFile, QString::number(rc)));
    return false;
  }
  if (older && afterConvert) afterConvert(stored, fresh);
  DbfClose(fresh);
  DbfClose(backup);
  return true;
}

bool DbfOpenVersioned(DBDATA& handle, void*& companion, const FIELD4INFO* fieldInfo, const TAG4INFO* tagInfo,
                      const QString& dataFile, const QString& indexFile, const QString& currentVersion,
                      const TDbfConvertRecordProc& convertRecord, int& code,
                      const TDbfAfterConvertProc& afterConvert) {
  handle = nullptr;
  companion = nullptr;
  code = DbfVersionSame;
  if (dataFile.isEmpty() || !fieldInfo) return false;
  if (!DbfUpgradeFile(fieldInfo, tagInfo, dataFile, indexFile, currentVersion, convertRecord, code, afterConvert))
    return false;
  return OpenTableChecked(handle, companion, fieldInfo, tagInfo, dataFile, indexFile, 0);
}

// ---- Rebuild, reindex, pack ----

bool DbfRebuildFile(const QString& source, const QString& target) {
  DBDATA from = nullptr;
  if (!DbfOpenPlain(source, from)) return false;
  std::vector<std::basic_string<TDefChar>> names;
  std::vector<FIELD4INFO> fields;
  char16_t name[DB_MAX_FIELD_NAME + 1];
  for (int i = 1;; ++i) {
    int type = 0, width = 0, decimals = 0;
    if (DbFieldInfo(from, i, name, &type, &width, &decimals) != 0) break;
    names.push_back(DefString(QString::fromUtf16(name)));
    FIELD4INFO field{};
    field.atype = int16_t(type == 'W' ? 'C' : type);
    field.len = uint16_t(width);
    field.dec = uint16_t(decimals);
    fields.push_back(field);
  }
  for (size_t i = 0; i < fields.size(); ++i) fields[i].name = names[i].c_str();
  fields.push_back(FIELD4INFO{});
  if (!Remove(target)) {
    DbfClose(from);
    return false;
  }
  DBDATA to = nullptr;
  if (!OpenTableChecked(to, fields.data(), nullptr, target, QString(), 0)) {
    DbfClose(from);
    return false;
  }
  for (int rc = d4top(from); rc == 0; rc = d4skip(from, 1)) {
    if (d4deleted(from)) continue;
    d4appendStart(to, 0);
    DbfCopyRecord(to, from);
    d4append(to);
  }
  DbfClose(to);
  DbfClose(from);
  return true;
}

bool DbfReindexFile(const QString& dataFile, const QString& indexFile, const TAG4INFO* tagInfo) {
  InitDbLargeFiles();
  DBDATA table = nullptr;
  bool reindexed = false, plain = false;
  {
    TDbProgressEvents events(ModuleReindexEvent(), nullptr);
    reindexed = DbOpenFile(&table, W(dataFile), nullptr, indexFile.isEmpty() ? nullptr : W(indexFile), tagInfo,
                           DB_OPEN_DENY_WRITE | DB_OPEN_REINDEX) == 0;
    if (!reindexed) {
      table = nullptr;
      plain = DbOpenFile(&table, W(dataFile), nullptr, nullptr, nullptr, 0) == 0;
      if (!plain) table = nullptr;
    }
    DbfClose(table);
  }
  if (reindexed) return true;
  // The file can be opened but not reindexed, or exists and cannot be opened at all.
  return !plain && !Exists(dataFile);
}

bool DbfPackFile(const QString& dataFile, const QString& indexFile, const TAG4INFO* tagInfo) {
  InitDbLargeFiles();
  DBDATA table = nullptr;
  bool opened = false;
  {
    TDbProgressEvents events(ModuleReindexEvent(), ModulePackEvent());
    opened = DbOpenFile(&table, W(dataFile), nullptr, indexFile.isEmpty() ? nullptr : W(indexFile), tagInfo,
                        DB_OPEN_DENY_WRITE | DB_OPEN_PACK) == 0;
  }
  if (!opened) return false;
  DbfClose(table);
  return true;
}

}  // namespace qn
