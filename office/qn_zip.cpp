// The zip archive object on libzip. Stored names use "/" between folders, as the zip format
// asks; names read from the suite with "\" are turned into "/" when queued.
#include "office/qn_zip.h"

#include "platform/win/file_attributes.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <sys/stat.h>
#include <zip.h>

#include <algorithm>
#include <ctime>

namespace qn {

struct TQnZip::Archive {
  zip_t* handle = nullptr;
  QString fileName;
  bool readOnly = false;
};

namespace {

int CompareNames(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive); }

QString Slashed(const QString& path) {
  QString s = path;
  s.replace(u'\\', u'/');
  return s;
}

QString WithSlash(const QString& folder) { return folder.endsWith(u'/') ? folder : folder + u'/'; }

// A Windows file mask: "*" any text (folder separators included), "?" one character, case
// ignored; everything else stands for itself.
QRegularExpression WildcardPattern(const QString& mask) {
  QString pattern;
  for (const QChar c : mask) {
    if (c == u'*')
      pattern += QLatin1String(".*");
    else if (c == u'?')
      pattern += u'.';
    else
      pattern += QRegularExpression::escape(QString(c));
  }
  return QRegularExpression(QRegularExpression::anchoredPattern(pattern),
                            QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
}

}  // namespace

// The end-of-central-directory record alone.
bool WriteEmptyArchive(const QString& fileName) {
  static const char kEmpty[22] = {'P', 'K', 5, 6};
  QFile file(fileName);
  if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) return false;
  return file.write(kEmpty, sizeof kEmpty) == sizeof kEmpty && file.flush();
}

bool IsSafeEntryName(const QString& name) {
  const QString s = Slashed(name);
  if (s.isEmpty() || s.startsWith(u'/')) return false;
  if (s.size() >= 2 && s.at(1) == u':') return false;
  for (const QString& part : s.split(u'/', Qt::SkipEmptyParts))
    if (part == QLatin1String(".") || part == QLatin1String("..")) return false;
  return !s.contains(QChar(0));
}

TQnZip::TQnZip() = default;

TQnZip::~TQnZip() {
  while (!archives_.empty()) CloseZipFile();
}

int TQnZip::OpenZipFile(const QString& zipFileName) {
  auto archive = std::make_unique<Archive>();
  archive->fileName = zipFileName;
  const QByteArray path = QFile::encodeName(zipFileName);
  int error = 0;
  const QFileInfo info(zipFileName);
  if (!info.exists() || info.size() == 0) {
    // A missing or empty file is a new archive.
    archive->handle = zip_open(path.constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  } else {
    // The read-only attribute, not this user's rights: root may write anything.
    archive->readOnly = !info.isWritable() || (win::GetFileAttributes(zipFileName) & win::FILE_ATTRIBUTE_READONLY) != 0;
    archive->handle = zip_open(path.constData(), archive->readOnly ? ZIP_RDONLY : 0, &error);
  }
  if (!archive->handle) {
    zip_error_t e;
    zip_error_init_with_code(&e, error);
    lastError_ = QString::fromUtf8(zip_error_strerror(&e));
    zip_error_fini(&e);
    return -1;
  }
  archives_.push_back(std::move(archive));
  selected_.clear();
  return 0;
}

int TQnZip::CloseZipFile() {
  if (archives_.empty()) return 0;
  std::unique_ptr<Archive> archive = std::move(archives_.back());
  archives_.pop_back();
  selected_.clear();
  if (zip_close(archive->handle) != 0) {
    lastError_ = QString::fromUtf8(zip_strerror(archive->handle));
    zip_discard(archive->handle);
    return -1;
  }
  return 0;
}

int TQnZip::CreateNewZip(const QString& zipFileName) {
  if (OpenZipFile(zipFileName) != 0) return -1;
  if (CloseZipFile() != 0) return -1;
  if (!QFileInfo::exists(zipFileName) && !WriteEmptyArchive(zipFileName)) return -1;
  return OpenZipFile(zipFileName);
}

int TQnZip::GetTotalFiles() const {
  const Archive* a = current();
  return a ? static_cast<int>(zip_get_num_entries(a->handle, 0)) : 0;
}

QString TQnZip::GetStoredName(int i) const {
  const Archive* a = current();
  if (!a || i < 0 || i >= GetTotalFiles()) return QString();
  const char* name = zip_get_name(a->handle, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_GUESS);
  return name ? QString::fromUtf8(name) : QString();
}

QString TQnZip::GetFileName(int i) const {
  const QString s = Slashed(GetStoredName(i));
  return s.mid(s.lastIndexOf(u'/') + 1);
}

QString TQnZip::GetFileExt(int i) const {
  const QString name = GetFileName(i);
  const qsizetype dot = name.lastIndexOf(u'.');
  return dot < 0 ? QString() : name.mid(dot);
}

QString TQnZip::GetFilePath(int i) const {
  const QString s = Slashed(GetStoredName(i));
  return s.left(s.lastIndexOf(u'/') + 1);
}

qint64 TQnZip::GetFileSize(int i) const {
  const Archive* a = current();
  zip_stat_t st;
  if (!a || zip_stat_index(a->handle, static_cast<zip_uint64_t>(i), 0, &st) != 0) return 0;
  return static_cast<qint64>(st.size);
}

qint64 TQnZip::GetCompressedFileSize(int i) const {
  const Archive* a = current();
  zip_stat_t st;
  if (!a || zip_stat_index(a->handle, static_cast<zip_uint64_t>(i), 0, &st) != 0) return 0;
  return static_cast<qint64>(st.comp_size);
}

qint64 TQnZip::GetTotalBytes() const {
  qint64 total = 0;
  const int n = GetTotalFiles();
  for (int i = 0; i < n; ++i) total += GetFileSize(i);
  return total;
}

qint64 TQnZip::GetSelectedBytes() const {
  qint64 total = 0;
  for (int i : selected_) total += GetFileSize(i);
  return total;
}

uint32_t TQnZip::GetFileDate(int i) const {
  const Archive* a = current();
  zip_stat_t st;
  if (!a || zip_stat_index(a->handle, static_cast<zip_uint64_t>(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_MTIME))
    return 0;
  std::tm t{};
  if (!localtime_r(&st.mtime, &t) || t.tm_year < 80) return 0;
  const uint32_t date = static_cast<uint32_t>(((t.tm_year - 80) << 9) | ((t.tm_mon + 1) << 5) | t.tm_mday);
  const uint32_t time = static_cast<uint32_t>((t.tm_hour << 11) | (t.tm_min << 5) | (t.tm_sec / 2));
  return (date << 16) | time;
}

QString TQnZip::GetComment() const {
  const Archive* a = current();
  if (!a) return QString();
  int length = 0;
  const char* comment = zip_get_archive_comment(a->handle, &length, ZIP_FL_ENC_GUESS);
  return comment ? QString::fromUtf8(comment, length) : QString();
}

bool TQnZip::FileIsSelected(int i) const { return std::find(selected_.begin(), selected_.end(), i) != selected_.end(); }

void TQnZip::SelectFile(int i, bool select) {
  if (!select) {
    std::erase(selected_, i);
  } else if (i >= 0 && i < GetTotalFiles() && !FileIsSelected(i)) {
    selected_.push_back(i);
  }
}

int TQnZip::SelectByWildcards(const QString& mask, bool includeSubfolders) {
  selected_.clear();
  const QString m = Slashed(mask);
  const qsizetype slash = m.lastIndexOf(u'/');
  const QString folder = m.left(std::max<qsizetype>(slash, 0));
  const QRegularExpression re = WildcardPattern(m.mid(slash + 1));
  const int n = GetTotalFiles();
  for (int i = 0; i < n; ++i) {
    const QString stored = Slashed(GetStoredName(i));
    if (!includeSubfolders) {
      const QString path = GetFilePath(i);
      if (CompareNames(path.left(std::max<qsizetype>(path.size() - 1, 0)), folder) != 0) continue;
    }
    // The whole stored name is matched, so that "*" also reaches names in folders; with a
    // folder in the mask, the entry's own name is what must match.
    const QString subject = (!includeSubfolders && !folder.isEmpty()) ? GetFileName(i) : stored;
    if (re.match(subject).hasMatch()) selected_.push_back(i);
  }
  return 0;
}

bool TQnZip::EntryExists(const QString& storedName) const {
  const int n = GetTotalFiles();
  for (int i = 0; i < n; ++i)
    if (CompareNames(Slashed(GetStoredName(i)), storedName) == 0) return true;
  return false;
}

bool TQnZip::IsOrdered(const QString& storedName) const {
  const QString s = Slashed(storedName);
  return std::any_of(ordered_.begin(), ordered_.end(),
                     [&](const Ordered& o) { return CompareNames(o.storedName, s) == 0; });
}

void TQnZip::UnorderFile(const QString& fileName) {
  const QString target = QFileInfo(fileName).absoluteFilePath();
  std::erase_if(ordered_, [&](const Ordered& o) { return QFileInfo(o.fileName).absoluteFilePath() == target; });
}

int TQnZip::OrderFile(const QString& fileName, const QString& storedName) {
  const QFileInfo info(fileName);
  if (!info.exists() || !info.isFile()) return -1;
  const QString stored = storedName.isEmpty() ? info.fileName() : Slashed(storedName);
  if (!IsSafeEntryName(stored) || IsOrdered(stored) || EntryExists(stored)) return -1;
  if (keepOrder_) {
    ordered_.push_back(Ordered{stored, fileName});
    return 0;
  }
  const auto at = std::lower_bound(ordered_.begin(), ordered_.end(), stored,
                                   [](const Ordered& o, const QString& s) { return CompareNames(o.storedName, s) < 0; });
  ordered_.insert(at, Ordered{stored, fileName});
  return 0;
}

void TQnZip::OrderFolder(const QString& folder, const QString& pattern, bool includeSubfolders) {
  const QRegularExpression re = WildcardPattern(pattern);
  const QDir dir(folder);
  for (const QFileInfo& entry : dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks, QDir::Name)) {
    if (!re.match(entry.fileName()).hasMatch()) continue;
    const QString full = WithSlash(Slashed(folder)) + entry.fileName();
    const QString relative = full.startsWith(basePath_, Qt::CaseInsensitive) ? full.mid(basePath_.size()) : entry.fileName();
    OrderFile(entry.filePath(), relative);
  }
  if (!includeSubfolders) return;
  for (const QFileInfo& sub : dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::NoSymLinks, QDir::Name))
    OrderFolder(sub.filePath(), pattern, true);
}

int TQnZip::OrderByWildcards(const QString& mask, const QString& basePath, bool includeSubfolders) {
  basePath_ = WithSlash(Slashed(basePath));
  QString m = Slashed(mask);
  if (!m.contains(u'/')) m = basePath_ + m;
  const qsizetype slash = m.lastIndexOf(u'/');
  OrderFolder(m.left(slash + 1), m.mid(slash + 1), includeSubfolders);
  return 0;
}

qint64 TQnZip::GetOrderedBytes() const {
  qint64 total = 0;
  for (const Ordered& file : ordered_) {
    const QFileInfo info(file.fileName);
    total += info.isFile() ? info.size() : -1;
  }
  return total;
}

int TQnZip::CompressFiles(const QString& comment, const TRTInfoFunc& rtInfo) {
  Archive* a = current();
  if (CompressFiles(rtInfo) != 0) return -1;
  if (a->readOnly) return 0;
  const QByteArray text = comment.toUtf8();
  if (zip_set_archive_comment(a->handle, text.isEmpty() ? nullptr : text.constData(),
                              static_cast<zip_uint16_t>(std::min<qsizetype>(text.size(), 0xFFFF))) != 0)
    lastError_ = QString::fromUtf8(zip_strerror(a->handle));
  return 0;
}

int TQnZip::CompressFiles(const TRTInfoFunc& rtInfo) {
  skipped_.clear();
  Archive* a = current();
  if (!a) return -1;
  for (const Ordered& o : ordered_) {
    bool added = false;
    QFile probe(o.fileName);
    if (!a->readOnly && probe.open(QIODevice::ReadOnly)) {
      probe.close();
      const QByteArray path = QFile::encodeName(o.fileName);
      zip_source_t* source = zip_source_file(a->handle, path.constData(), 0, -1);
      if (source) {
        const zip_int64_t index = zip_file_add(a->handle, o.storedName.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8);
        if (index < 0) {
          zip_source_free(source);
        } else {
          zip_set_file_compression(a->handle, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 0);
          added = true;
        }
      }
    }
    if (!added) {
      skipped_ << o.fileName;
      if (a->handle) lastError_ = QString::fromUtf8(zip_strerror(a->handle));
    }
    if (rtInfo) rtInfo();
  }
  ordered_.clear();
  return 0;
}

int TQnZip::ExtractOne(int i, const QString& directory, bool overwrite, bool useFolders, bool testOnly,
                       const TRTInfoFunc& rtInfo) {
  return ExtractOne(i, directory, overwrite, false, useFolders, testOnly, rtInfo);
}

int TQnZip::ExtractOne(int i, const QString& directory, bool overwrite, bool skipOlder, bool useFolders,
                       bool testOnly, const TRTInfoFunc& rtInfo) {
  struct Notify {
    const TRTInfoFunc& f;
    ~Notify() {
      if (f) f();
    }
  } notify{rtInfo};
  Archive* a = current();
  if (!a || i < 0 || i >= GetTotalFiles()) return -1;
  const QString stored = Slashed(GetStoredName(i));
  if (!IsSafeEntryName(stored) || stored.endsWith(u'/')) return -1;
  zip_uint8_t opsys = 0;
  zip_uint32_t attributes = 0;
  if (zip_file_get_external_attributes(a->handle, static_cast<zip_uint64_t>(i), 0, &opsys, &attributes) == 0 &&
      opsys == ZIP_OPSYS_UNIX && S_ISLNK(attributes >> 16))
    return -1;

  const QString base = QDir(directory).absolutePath();
  const QString target = QDir::cleanPath(base + u'/' + (useFolders ? stored : GetFileName(i)));
  if (!target.startsWith(WithSlash(base))) return -1;
  if (!testOnly) {
    const QString folder = QFileInfo(target).absolutePath();
    if (!QDir().mkpath(folder)) return -1;
    // A folder on the way may be a link placed earlier: the real place must stay inside.
    const QString realBase = QFileInfo(base).canonicalFilePath();
    const QString realFolder = QFileInfo(folder).canonicalFilePath();
    if (realBase.isEmpty() || (realFolder != realBase && !realFolder.startsWith(WithSlash(realBase)))) return -1;
    const QFileInfo existing(target);
    if (existing.isSymLink() || existing.isDir()) return -1;
    if (existing.exists() && !overwrite) return -1;
    if (existing.exists() && skipOlder) {
      zip_stat_t st;
      const QDateTime fileDate = existing.lastModified();
      if (fileDate.isValid() && zip_stat_index(a->handle, static_cast<zip_uint64_t>(i), 0, &st) == 0 &&
          (st.valid & ZIP_STAT_MTIME) && fileDate.toSecsSinceEpoch() > static_cast<qint64>(st.mtime))
        return -1;
    }
  }

  zip_file_t* entry = zip_fopen_index(a->handle, static_cast<zip_uint64_t>(i), 0);
  if (!entry) {
    lastError_ = QString::fromUtf8(zip_strerror(a->handle));
    return -1;
  }
  QByteArray data;
  char buffer[65536];
  zip_int64_t n = 0;
  while ((n = zip_fread(entry, buffer, sizeof buffer)) > 0) data.append(buffer, static_cast<qsizetype>(n));
  if (n < 0) lastError_ = QString::fromUtf8(zip_file_strerror(entry));
  zip_fclose(entry);
  if (n < 0) return -1;
  if (testOnly) return 0;
  if (QFileInfo::exists(target)) QFile::setPermissions(target, QFile::permissions(target) | QFile::WriteOwner);
  QFile out(target);
  if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) return -1;
  if (out.write(data) != data.size()) return -1;
  return out.flush() ? 0 : -1;
}

int TQnZip::ExtractEntries(const std::vector<int>& entries, const QString& directory, bool overwrite,
                           bool skipOlder, bool useFolders, bool testOnly, const TRTInfoFunc& rtInfo) {
  skipped_.clear();
  bool any = false;
  for (int i : entries) {
    if (Slashed(GetStoredName(i)).endsWith(u'/')) continue;  // a folder entry
    if (ExtractOne(i, directory, overwrite, skipOlder, useFolders, testOnly, rtInfo) == 0)
      any = true;
    else
      skipped_ << GetStoredName(i);
  }
  return any ? 0 : -1;
}

int TQnZip::ExtractAll(const QString& directory, bool overwrite, bool useFolders, bool testOnly,
                       const TRTInfoFunc& rtInfo) {
  return ExtractAll(directory, overwrite, false, useFolders, testOnly, rtInfo);
}

int TQnZip::ExtractAll(const QString& directory, bool overwrite, bool skipOlder, bool useFolders, bool testOnly,
                       const TRTInfoFunc& rtInfo) {
  std::vector<int> all(static_cast<size_t>(GetTotalFiles()));
  for (size_t i = 0; i < all.size(); ++i) all[i] = static_cast<int>(i);
  return ExtractEntries(all, directory, overwrite, skipOlder, useFolders, testOnly, rtInfo);
}

int TQnZip::ExtractSelected(const QString& directory, bool overwrite, bool skipOlder, bool useFolders,
                            bool testOnly, const TRTInfoFunc& rtInfo) {
  const std::vector<int> selection = selected_;  // extraction does not change it, but stay safe
  return ExtractEntries(selection, directory, overwrite, skipOlder, useFolders, testOnly, rtInfo);
}

TQnZip& ModuleZip() {
  static TQnZip zip;
  return zip;
}

}  // namespace qn
