// The installed-files information: the rows of the file and update lists, and the text the
// copy command writes.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace qn::info {

struct TFileRow {
  QString Caption;  // file name without folder
  QString Size;     // with thousands separators
  QString Date;     // "dd/mm/yyyy hh:mm"
  QString Version;
  QString Folder;   // with its trailing separator
};

struct TPatchRow {
  QString Name;
  QString Description;
};

// Called with each row as it is added.
using TRowAdded = std::function<void(const TFileRow&)>;

// Size of a file opened for reading; 0 when it cannot be opened.
qint64 FileSizeOf(const QString& fileName);
TFileRow FillFileInfoItem(const QString& fileName);
// The files of one folder whose upper-cased name holds ".EXE" or is in the scan table; with
// bit 0 of `flags` its subfolders too.
void ScanFolder(const QString& folder, int flags, std::vector<TFileRow>& rows, const TRowAdded& added = {});
// Where the library would be loaded from, found as the loader would without loading it;
// else the name itself.
QString ResolveModulePath(const QString& name);
// The scanned folders and the module list, in the list's order.
std::vector<TFileRow> CollectFilesInfo(const TRowAdded& added = {});
// The machine's updates, sorted by name; none without the key.
std::vector<TPatchRow> LoadPatches();
// The update rows as the dialog shows them: a failure while reading them says "Internal
// Error n.18 - " and the library's file, and leaves the list empty.
std::vector<TPatchRow> LoadPatchesOrWarn(const std::function<std::vector<TPatchRow>()>& load = LoadPatches);

// The text of the copy command, lines ended by CR LF.
QString FilesInfoText(const std::vector<TPatchRow>& patches, const std::vector<TFileRow>& files);
// Writes `text` in the 8-bit code page to `fileName` through a temporary file renamed over
// it; false with the reason on a failure, the old file left as it was.
bool SaveFilesInfoText(const QString& fileName, const QString& text, QString* reason);

}  // namespace qn::info
