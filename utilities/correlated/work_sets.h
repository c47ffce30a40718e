// Work sets: one archive that carries a schema package (".schx"), its work-set settings file,
// the drawings its sheet table lists and the project files beside it, saved from and restored
// into any folder; and the routines that read a schema's sheet table (".SCH").
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

#include "common/text/string_list.h"
#include "tablekit.h"

namespace qn {

// Flags of SaveWorkSet and SelectWorkSetFile.
constexpr int WorkSetNoConfirmation = 1;
constexpr int WorkSetAlwaysAsk = 2;
constexpr int WorkSetNeverAskNew = 4;

// ".qnworkset" as "qn.workset", ".schx" as "qn.schx", ".sch" as "qn.sch" for the current user.
void RegisterWorkSetFileTypes();

// The package's settings file (its name with ".workset").
QString WorkSetSettingsFile(const QString& package);
QString SelectWorkSetFile(const QString& package, int flags);
// Saves the work set; false (with a message) for a missing package or an archive that could
// not be written, false silently when no name was chosen. Files that could not be added are
// named in the closing message.
bool SaveWorkSet(const QString& package, int flags, QString& archive);
// Extracts the archive into the folder the question answers. Entries whose names are
// absolute, hold "..", are links or would land outside the folder are refused and named in
// a warning. False without a settings file in the archive or when the question is cancelled.
bool RestoreWorkSet(const QString& archive, const std::function<bool(QString&)>& askFolder, QString& package,
                    QStringList& drawings);
// The work-folder dialog: true with the folder (trailing "/") on OK.
bool SelectWorkFolder(QString& folder);

// The drawing names (FILE) of the package's sheet table, sorted, without duplicates.
void ListZipSheetFiles(const QString& package, QStringList& list);
// Schx of the first ".workset" entry of the archive; empty when none.
QString ReadZipWorkSetSchema(const QString& archive);

// The object attached to each sheet of a sheet list.
struct TSelected {
  bool FSelected = false;
};

bool OpenSchTable(const QString& fileName, DBDATA& table);
// Values of the field (trailing blanks cut) of every live record, each with a new TSelected
// that is selected. The list is cleared first and owns nothing: the caller frees the
// objects (FreeObjects).
void ListSchemaSheets(const QString& fileName, const QString& fieldName, TStringList& list);
// "FOGLIO¦FILE" of every live record whose field equals `value`; the list is not cleared.
void ListSheetFiles(DBDATA table, const QString& fieldName, const QString& value, QStringList& list);

// The body of the export WorkSetOperation: buffers of `bufferChars` characters each
// (terminator included).
int WorkSetOperationImpl(uintptr_t owner, int op, char16_t* workSetFile, char16_t* archiveFile, int flags,
                         int bufferChars);

}  // namespace qn
