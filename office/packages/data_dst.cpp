#include "office/packages/data_dst.h"

#include "common/files/file_routines.h"
#include "common/files/locked_file.h"
#include "common/forms/progress_form.h"
#include "common/messages/app_message_box.h"
#include "common/paths/path_table.h"
#include "common/settings/ini_routines.h"
#include "common/text/string_list.h"
#include "common/text/string_lists.h"
#include "common/text/text_routines.h"
#include "office/qn_zip.h"
#include "office/qn_zip_flat.h"
#include "tables/project/articles/article_tables.h"
#include "tables/project/db_fields.h"
#include "tables/project/db_open.h"
#include "tables/project/db_version.h"
#include "tables/project/schema/dst_tables.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <set>

namespace qn {

namespace {

const char16_t* U16(const QString& text) { return reinterpret_cast<const char16_t*>(text.utf16()); }

QString Key(const QString& code) { return PadRight(code, kCodiceWidth); }

bool Seek(DBDATA table, const QString& tag, const QString& key) {
  d4tagSelect(table, U16(tag));
  return d4seekN(table, U16(key), int32_t(key.size())) == 0;
}

QString WithExtension(const QString& file, const QString& extension) {
  const QFileInfo info(file);
  return info.path() + u'/' + info.completeBaseName() + extension;
}

bool Rename(const QString& from, const QString& to) {
  return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

void Error(const QString& message) { AppMessageBox(message, win::MB_ICONERROR, 0); }
int ErrorRetry(const QString& message) { return AppMessageBox(message, win::MB_RETRYCANCEL | win::MB_ICONERROR, 0); }

// The copy of an article record in the package: the found record overwritten, else a new one.
void CopyInto(DBDATA target, DBDATA source, const QString& tag, const QString& key) {
  if (Seek(target, tag, key)) {
    DbfCopyRecord(target, source);
    d4write(target, d4recNo(target));
  } else if (DbfAppendBlank(target) == 0) {
    DbfCopyRecord(target, source);
    d4append(target);
  }
}

using TArticleOpener = bool (*)(DBDATA&, void*&, int, const QString&);

struct TTable {
  DBDATA handle = nullptr;
  void* companion = nullptr;
  TTable(TArticleOpener open, const QString& folder) { open(handle, companion, 0, folder); }
  ~TTable() { DbfClose(handle, companion); }
  TTable(const TTable&) = delete;
  TTable& operator=(const TTable&) = delete;
  explicit operator bool() const { return handle != nullptr; }
};

}  // namespace

bool TableMatchesDefinition(DBDATA table, const FIELD4INFO* definitions) {
  int count = 0;
  while (definitions[count].name) ++count;
  if (!table || d4numFields(table) != count) return false;
  for (int i = 0; i < count; ++i) {
    DBFIELD field = d4fieldJ(table, i + 1);
    const FIELD4INFO& d = definitions[i];
    const int type = f4type(field) == '8' ? 'C' : f4type(field);
    const int wanted = d.atype == '8' ? 'C' : d.atype;
    if (QString::fromLatin1(f4name(field)).compare(QLatin1String(d.name), Qt::CaseInsensitive) != 0 ||
        type != wanted || f4len(field) != d.len || f4decimals(field) != d.dec)
      return false;
  }
  return true;
}

bool UpgradeTableStructure(const QString& file, const FIELD4INFO* definitions, const QString& indexFile) {
  DBDATA old = nullptr;
  if (!DbfOpenPlain(file, old)) return true;  // a table that cannot be opened is left alone
  if (TableMatchesDefinition(old, definitions)) {
    DbfClose(old);
    return true;
  }
  const QString folder = QFileInfo(file).path();
  const QString tmp = folder + QStringLiteral("/DbfTmp.dbf");
  const QString tmpMemo = folder + QStringLiteral("/DbfTmp.fpt");
  QFile::remove(tmp);
  QFile::remove(tmpMemo);
  DBDATA fresh = nullptr;
  void* companion = nullptr;
  bool ok = DbfOpenFile(fresh, companion, definitions, nullptr, tmp, QString(), DB_OPEN_CREATE) &&
            CopyLiveRecords(old, fresh);
  DbfClose(fresh, companion);
  DbfClose(old);
  const QString memo = WithExtension(file, QStringLiteral(".fpt"));
  const QString oldData = file + QStringLiteral(".old");
  const QString oldMemo = memo + QStringLiteral(".old");
  // The old files step aside first and go only once the new ones stand in their place.
  ok = ok && Rename(file, oldData);
  const bool memoAside = ok && QFile::exists(memo) && Rename(memo, oldMemo);
  ok = ok && (!QFile::exists(memo) || memoAside);
  if (ok && Rename(tmp, file) && (!QFile::exists(tmpMemo) || Rename(tmpMemo, memo))) {
    QFile::remove(oldData);
    QFile::remove(oldMemo);
    QFile::remove(indexFile);  // rebuilt from the tags by the caller
    return true;
  }
  if (QFile::exists(oldData)) {
    QFile::remove(file);
    Rename(oldData, file);
  }
  if (memoAside) {
    QFile::remove(memo);
    Rename(oldMemo, memo);
  }
  QFile::remove(tmp);
  QFile::remove(tmpMemo);
  return false;
}

void OpenTableUpgraded(const QString& file, const FIELD4INFO* definitions, const TAG4INFO* tags, int mode,
                       bool upgrade) {
  const QString index = WithExtension(file, QStringLiteral(".cdx"));
  ProgressStep(false, QString());  // a step of the caller's progress form, when one is shown
  if (upgrade) UpgradeTableStructure(file, definitions, index);
  while (!DbfReindexFile(file, index, tags)) {
    const QString question =
        QStringLiteral("Il file potrebbe essere in sola lettura o bloccato da un altro operatore.\r%1\rAccesso negato.")
            .arg(QDir::toNativeSeparators(file));
    if (AppMessageBox(question, win::MB_RETRYCANCEL | win::MB_ICONEXCLAMATION, 0) != win::IDRETRY) return;
  }
  if (mode == 1) DbfPackFile(file, index, tags);
}

TDataDst::~TDataDst() { CloseDb(); }

int TDataDst::InitProject(const QString& prjName, int prjType, int flag) {
  DbDataExt = nullptr;
  ProjectName = prjName;
  Titled = !prjName.isEmpty();
  if (!Titled) ProjectName = QStringLiteral("Nuova distinta");
  LockHandle = win::FileHandle();
  ProjectType = prjType;
  Modified = false;
  if (prjType != 0) {
    Path = WithExtension(NewTempFileName(), QString());
    if (!QDir().mkpath(Path)) return -1;
    FileNameDst = Path + QStringLiteral("/~WORK.DST");
    FileNameDsx = WithExtension(FileNameDst, QStringLiteral(".dsx"));
    if (prjName.endsWith(QStringLiteral(".tab"), Qt::CaseInsensitive) && QFileInfo::exists(prjName) && !(flag & 2)) {
      if (!(flag & 4)) {
        for (;;) {
          LockHandle = OpenOwnerLockFile(prjName, nullptr);
          if (LockHandle.valid()) break;
          const QString message =
              QStringLiteral("Il file \"%1\"\rè in sola lettura o bloccato da un altro operatore.\rChiudere Grelmo e "
                             "comandi CAD relativi alla lista preliminare (sinottici).")
                  .arg(QDir::toNativeSeparators(prjName));
          if (ErrorRetry(message) != win::IDRETRY) {
            DeleteAll();
            return -1;
          }
        }
      }
      if (!ZipExtractAllTo(U16(prjName), U16(Path))) {
        Error(QStringLiteral("Verificare il file \"%1\". Si sono verificati errori nell'estrazione del pacchetto.")
                  .arg(QDir::toNativeSeparators(prjName)));
        DeleteAll();
        return -1;
      }
      CheckDb();
    }
  } else {
    Path = QFileInfo(prjName).path();
    FileNameDst = WithExtension(prjName, QStringLiteral(".dst"));
    FileNameDsx = WithExtension(FileNameDst, QStringLiteral(".dsx"));
  }
  // Flag 1 asks to leave the table unit's current files alone; this system's table openers
  // keep no current files (every caller names its package), so there is nothing to hand over.
  return 0;
}

bool TDataDst::OpenDb() {
  if (!DbDataExt && !OpenDstExtTable(Path, DbDataExt, DbIndexExt)) return false;
  d4tagSelect(DbDataExt, u"TAG01");
  return true;
}

void TDataDst::CloseDb() { DbfClose(DbDataExt, DbIndexExt); }

bool TDataDst::SeekDataExt(const QString& codice2) {
  return DbDataExt && Seek(DbDataExt, QStringLiteral("TAG01"), Key(codice2));
}

void TDataDst::CheckDb() {
  OpenTableUpgraded(Path + QStringLiteral("/d_070.dbf"), D070FieldInfo, D070TagInfo, 0, true);
  OpenTableUpgraded(Path + QStringLiteral("/d_071.dbf"), D071FieldInfo, D071TagInfo, 0, true);
  OpenTableUpgraded(Path + QStringLiteral("/d_080.dbf"), D080FieldInfo, D080TagInfo, 0, true);
}

void TDataDst::CheckCodice2(const QString& codice2, bool forceAll, const QString& dbfPath) {
  TStringList list;
  if (!codice2.isEmpty()) {
    SplitCountedList(codice2, list, false, true, true);
  } else {
    DBDATA dst = nullptr;
    void* companion = nullptr;
    if (OpenDstTable(FileNameDst, FileNameDsx, dst, companion, false, QString())) {
      for (int rc = d4top(dst); rc == 0; rc = d4skip(dst, 1))
        if (!d4deleted(dst)) SplitCountedList(DbfGetStr(dst, QStringLiteral("CODICE2")), list, false, false, true);
      DbfClose(dst, companion);
    }
  }
  CheckCodice2(list.ToStringList(), forceAll, dbfPath);
}

void TDataDst::CheckCodice2(const QStringList& fullList, bool forceAll, const QString& dbfPath) {
  const bool openedHere = !DbDataExt;
  if (openedHere && !OpenDb()) return;
  std::set<QString> work;  // sorted, case-sensitive, no repeats
  QStringList all;
  for (const QString& code : fullList) {
    const QString bare = StripCount(code).trimmed();
    if (bare.isEmpty()) continue;
    work.insert(bare);
    all << bare;
  }
  const QString tag1 = QStringLiteral("TAG01");
  const QString tag2 = QStringLiteral("TAG02");
  if (forceAll) {
    TTable mine(OpenD080, Path);
    TTable main(OpenD080, dbfPath);
    std::set<QString> components;
    if (mine && main) {
      for (int rc = d4top(mine.handle); rc == 0; rc = d4skip(mine.handle, 1))
        if (work.count(DbfGetStr(mine.handle, QStringLiteral("CODICE2")).trimmed())) d4delete(mine.handle);
      for (const QString& code : work) {
        d4tagSelect(main.handle, U16(tag1));
        const QString key = Key(code);
        for (int rc = d4seekN(main.handle, U16(key), int32_t(key.size())); rc == 0;
             rc = d4seekNextN(main.handle, U16(key), int32_t(key.size()))) {
          const QString component = DbfGetStr(main.handle, QStringLiteral("DSB_COD")).trimmed();
          if (!component.isEmpty()) components.insert(component);
          // A record marked deleted above is found again and brought back with the main values.
          const QString pair = key + Key(component);
          if (Seek(mine.handle, tag1, pair)) {
            DbfCopyRecord(mine.handle, main.handle);
            d4recall(mine.handle);
            d4write(mine.handle, d4recNo(mine.handle));
          } else if (DbfAppendBlank(mine.handle) == 0) {
            DbfCopyRecord(mine.handle, main.handle);
            d4append(mine.handle);
          }
          d4tagSelect(main.handle, U16(tag1));
        }
      }
    }
    work.insert(components.begin(), components.end());
  }

  TTable mine070(OpenD070, Path);
  if (!mine070) {
    if (openedHere) CloseDb();
    return;
  }
  if (!forceAll)
    std::erase_if(work, [&](const QString& code) { return Seek(mine070.handle, tag2, Key(code)); });
  if (!work.empty()) {
    TTable main070(OpenD070, dbfPath);
    if (main070) {
      for (const QString& code : work)
        if (Seek(main070.handle, tag2, Key(code))) CopyInto(mine070.handle, main070.handle, tag2, Key(code));
      for (const QString& code : all) {
        if (SeekDataExt(code) || !Seek(main070.handle, tag2, Key(code))) continue;
        if (DbfAppendBlank(DbDataExt) != 0) continue;
        DbfSetStr(DbDataExt, QStringLiteral("CODICE2"), code);
        DbfSetDouble(DbDataExt, QStringLiteral("QTA_RCM"), DbfGetDouble(main070.handle, QStringLiteral("QTA_RCM")));
        DbfSetInt(DbDataExt, QStringLiteral("FLG_RCM"), DbfGetInt(main070.handle, QStringLiteral("FLG_RCM")));
        d4append(DbDataExt);
      }
    }
    TTable mine071(OpenD071, Path);
    TTable main071(OpenD071, dbfPath);
    if (mine071 && main071)
      for (const QString& code : work)
        if (Seek(main071.handle, tag1, Key(code))) CopyInto(mine071.handle, main071.handle, tag1, Key(code));
  }
  if (openedHere) CloseDb();
}

QStringList TDataDst::PackageFiles() const {
  QStringList files;
  for (const char* name : {"DstExt.dbf", "DstExt.cdx"}) files << Path + u'/' + QLatin1String(name);
  files << WithExtension(FileNameDst, QStringLiteral(".ini")) << FileNameDst << FileNameDsx;
  for (const char* name : {"d_070.dbf", "d_070.cdx", "d_071.dbf", "d_071.cdx", "d_080.dbf", "d_080.cdx"})
    files << Path + u'/' + QLatin1String(name);
  return files;
}

void TDataDst::ConvertToAnsiDbf() const {
  if (IniReadStr(Paths().MainIniFile, QStringLiteral("Code"), QStringLiteral("CreateDbf"), QString()).trimmed().toInt() == 0)
    return;
  DbfRebuildFile(FileNameDst, ProjectName + QStringLiteral(".dbf"));
}

bool TDataDst::SaveAs(const QString& fileName) {
  if (ProjectType != 1) return false;
  CloseDb();  // the extension table is packed as it stands on disk
  const QString backup = fileName + QStringLiteral(".bak");
  if (QFileInfo::exists(fileName)) {
    QFile::remove(backup);
    if (!Rename(fileName, backup)) {
      Error(QStringLiteral("Impossibile creare file di backup."));
      return false;
    }
  }
  TQnZip zip;
  if (zip.CreateNewZip(fileName) != 0) {
    Error(zip.GetLastErrorAsText());
    return false;
  }
  for (const QString& file : PackageFiles()) {
    if (!QFileInfo::exists(file)) continue;
    if (zip.OrderFile(file, QFileInfo(file).fileName()) != 0) {
      Error(QStringLiteral("Impossibile salvare. Probabili file bloccati."));
      zip.CloseZipFile();
      return false;
    }
  }
  // A skipped file or an archive not written at close is a package not saved, not a partial
  // one reported as saved.
  const bool compressed = zip.CompressFiles() == 0 && zip.SkippedFiles().isEmpty();
  const QString compressError = zip.GetLastErrorAsText();
  const bool written = zip.CloseZipFile() == 0;
  if (!compressed || !written) {
    Error(written ? compressError : zip.GetLastErrorAsText());
    return false;
  }
  ProjectName = fileName;
  Modified = false;
  Titled = true;
  return true;
}

void TDataDst::DeleteAll() {
  if (ProjectType == 0 || Path.isEmpty()) return;
  CloseDb();
  for (const QString& file : PackageFiles()) QFile::remove(file);
  QDir().rmdir(Path);
  Path.clear();
  if (LockHandle.valid()) CloseOwnerLockFile(ProjectName, LockHandle);
  LockHandle = win::FileHandle();
}

QString TDataDst::Title() const { return QFileInfo(ProjectName).fileName(); }

TDataDst& ModuleDataDst() {
  static TDataDst dst;
  return dst;
}

}  // namespace qn
