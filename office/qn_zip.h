// The zip archive object of a module: open or create an archive, queue files ("order" them)
// under stored names, compress the queue into the archive, list and extract entries. On
// libzip: deflate, no encryption, no spanning. Archives form a stack: opening pushes, closing
// writes and pops back to the previous one.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <cstdint>
#include <memory>
#include <vector>

struct zip;

namespace qn {

class TQnZip {
 public:
  // Called after each file handled by CompressFiles and the extractions; may be empty.
  using TRTInfoFunc = std::function<void()>;

  TQnZip();
  // Closes (writes) every open archive.
  ~TQnZip();
  TQnZip(const TQnZip&) = delete;
  TQnZip& operator=(const TQnZip&) = delete;

  // Opens an archive and makes it current: a missing file becomes a new archive (written at
  // its close), an existing valid archive is opened with its entries (read-only when the
  // file cannot be written). 0; -1 for a file that is no zip archive.
  int OpenZipFile(const QString& zipFileName);
  // Writes the current archive and makes the previously opened one current. 0; -1 when the
  // archive could not be written (its file is then as it was before).
  int CloseZipFile();
  // OpenZipFile, then close and open again, so that the archive exists on disk and is open.
  int CreateNewZip(const QString& zipFileName);
  bool IsOpen() const { return !archives_.empty(); }

  int GetTotalFiles() const;
  // Sums of the uncompressed sizes of all entries and of the selected ones.
  qint64 GetTotalBytes() const;
  int GetSelectedFiles() const { return static_cast<int>(selected_.size()); }
  qint64 GetSelectedBytes() const;
  // Stored name of entry i ("/" between folders), empty when there is none.
  QString GetStoredName(int i) const;
  QString GetFileName(int i) const;  // without folder
  QString GetFileExt(int i) const;   // with its dot
  QString GetFilePath(int i) const;  // the folder with a trailing "/", empty at the root
  qint64 GetFileSize(int i) const;
  qint64 GetCompressedFileSize(int i) const;
  // The entry's packed DOS date (high word) and time (low word); 0 when there is none.
  uint32_t GetFileDate(int i) const;
  uint32_t GetFileTime(int i) const { return GetFileDate(i); }
  // The comment of the current archive.
  QString GetComment() const;

  // The selection of the current archive: entry numbers in selection order, no repeats;
  // emptied whenever the current archive changes.
  bool FileIsSelected(int i) const;
  void SelectFile(int i, bool select);
  void UnselectAll() { selected_.clear(); }
  // Selects the entries whose stored name matches the mask's file part (Windows wildcards,
  // case ignored; "/" or "\" between folders). Without `includeSubfolders` only entries in
  // the mask's folder (the root for a bare mask) count; with it a leading "*" reaches entries
  // in any folder. 0.
  int SelectByWildcards(const QString& mask, bool includeSubfolders);

  // Queues one file under a stored name (empty: the file's name without folder; "\" is read
  // as "/"). 0; -1 when the file does not exist, or the stored name is already queued or
  // an entry of the current archive (case ignored).
  int OrderFile(const QString& fileName, const QString& storedName);
  // Queues the files matching the mask (a folder and Windows wildcards; a mask without a
  // folder is taken in the base folder) under names relative to the base folder; with
  // `includeSubfolders` the subfolders' files too. Links are not followed. 0.
  int OrderByWildcards(const QString& mask, const QString& basePath, bool includeSubfolders);
  // With `keep` the queue is compressed in the order files were queued, not by name.
  void SetKeepOrder(bool keep) { keepOrder_ = keep; }
  int GetOrderedFiles() const { return static_cast<int>(ordered_.size()); }
  // The sizes of the queued files on disk added up; a file that is gone counts -1.
  qint64 GetOrderedBytes() const;
  // Takes a queued file (by its file name) off the queue again.
  void UnorderFile(const QString& fileName);
  // True when `storedName` is queued (case ignored).
  bool IsOrdered(const QString& storedName) const;

  // Adds the queue to the current archive with deflate, in the order of the stored names.
  // A file that cannot be read is skipped and named in SkippedFiles(). 0; -1 without an open
  // archive. The archive is written when it is closed.
  int CompressFiles(const TRTInfoFunc& rtInfo = {});
  // The same, and the archive's comment becomes `comment`.
  int CompressFiles(const QString& comment, const TRTInfoFunc& rtInfo);
  // Files the last CompressFiles skipped.
  const QStringList& SkippedFiles() const { return skipped_; }

  // Extracts entry i below `directory` (its stored folders with `useFolders`, else the bare
  // name). Names that are absolute, hold "..", are links, or resolve outside the folder are
  // refused (-1, nothing written). An existing target is kept without `overwrite`. 0 when
  // written (or, with `testOnly`, when the entry reads back with a correct checksum).
  int ExtractOne(int i, const QString& directory, bool overwrite, bool useFolders, bool testOnly,
                 const TRTInfoFunc& rtInfo = {});
  // With `skipOlder` an existing target that is newer than the entry is kept even with
  // `overwrite` (a target whose date cannot be read is overwritten).
  int ExtractOne(int i, const QString& directory, bool overwrite, bool skipOlder, bool useFolders, bool testOnly,
                 const TRTInfoFunc& rtInfo);
  // ExtractOne for every entry in archive order; 0 when at least one succeeded. Entries that
  // failed are named in SkippedFiles().
  int ExtractAll(const QString& directory, bool overwrite, bool useFolders, bool testOnly,
                 const TRTInfoFunc& rtInfo = {});
  int ExtractAll(const QString& directory, bool overwrite, bool skipOlder, bool useFolders, bool testOnly,
                 const TRTInfoFunc& rtInfo);
  // The same for the selected entries, in selection order.
  int ExtractSelected(const QString& directory, bool overwrite, bool skipOlder, bool useFolders, bool testOnly,
                      const TRTInfoFunc& rtInfo);
  // The last libzip error text of the current archive ("" when none).
  QString GetLastErrorAsText() const { return lastError_; }

  // The rest of the archive kit's interface, answered as it always answers: the totals of the
  // current archive as run-time information, and fixed results for what it does not do
  // (removing entries, spanned or encrypted archives, cancelling).
  bool GetRunTimeInfo(int& processedFiles, qint64& processedBytes) const {
    processedFiles = GetTotalFiles();
    processedBytes = GetTotalBytes();
    return true;
  }
  QString GetLastOperResult(int) const { return QStringLiteral("Bad function!"); }
  int GetSkippedFiles() const { return 0; }
  int CancelOperation() { return 0; }
  int FileIsEncrypted(int) const { return 0; }
  int IsSpanned() const { return 0; }
  int DeleteFiles() { return -1; }

 private:
  struct Archive;
  struct Ordered {
    QString storedName;
    QString fileName;
  };
  Archive* current() const { return archives_.empty() ? nullptr : archives_.back().get(); }
  bool EntryExists(const QString& storedName) const;
  void OrderFolder(const QString& folder, const QString& pattern, bool includeSubfolders);
  int ExtractEntries(const std::vector<int>& entries, const QString& directory, bool overwrite, bool skipOlder,
                     bool useFolders, bool testOnly, const TRTInfoFunc& rtInfo);

  std::vector<std::unique_ptr<Archive>> archives_;  // open archives, the current one last
  std::vector<int> selected_;                       // selected entries of the current archive
  std::vector<Ordered> ordered_;                    // queue, sorted by stored name (case ignored)
  QString basePath_;                                // base folder of the last wildcard queueing, with "/"
  QStringList skipped_;                             // files skipped by the last compress or extract
  QString lastError_;                               // last libzip error text
  bool keepOrder_ = false;                          // queue in insertion order
};

// The module's zip object (created on first use, freed when the module unloads).
TQnZip& ModuleZip();

// Writes an archive without entries (libzip leaves no file for one); false when `fileName`
// exists or cannot be written.
bool WriteEmptyArchive(const QString& fileName);

// True when `name` is a safe relative entry name: not empty, not absolute (no leading "/" or
// "\", no drive letter), no "." or ".." part.
bool IsSafeEntryName(const QString& name);

}  // namespace qn
