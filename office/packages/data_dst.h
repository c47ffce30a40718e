// Bill-of-materials packages: a bill of materials kept as one ".tab" zip file with copies of
// the article records it uses, unpacked into a private work folder while it is open, locked
// against a second user, and packed back when saved.
#pragma once

#include "platform/win/file_share.h"
#include "tablekit.h"

#include <QString>
#include <QStringList>

namespace qn {

struct TDataDst {
  win::FileHandle LockHandle;     // the package's owner lock file while it is open
  DBDATA DbDataExt = nullptr;     // the extension table DstExt, nil when closed
  void* DbIndexExt = nullptr;     // its companion handle
  QString ProjectName;            // the package or bill-of-materials file; "Nuova distinta" when new
  int ProjectType = 0;            // 0 plain files beside the project; else a package (1 can be saved)
  QString FileNameDst;            // the bill-of-materials table
  QString FileNameDsx;            // its index
  QString Path;                   // the folder of the tables (a package's work folder)
  bool Modified = false;
  bool Titled = false;

  TDataDst() = default;
  ~TDataDst();
  TDataDst(const TDataDst&) = delete;
  TDataDst& operator=(const TDataDst&) = delete;

  // Flag bits: 1 leaves the table unit's current files alone, 2 does not unpack, 4 does not
  // lock. 0 when ready; -1 when the user gave up on a locked package or it could not be
  // extracted (the work folder is then gone).
  int InitProject(const QString& prjName, int prjType, int flag);
  bool OpenDb();
  void CloseDb();
  bool SeekDataExt(const QString& codice2);
  // Brings the article tables of the work folder to their current structure.
  void CheckDb();
  // Copies the article records of the codes (";"-separated; empty: every code of the bill of
  // materials) from the main database in `dbfPath` into the package. With `forceAll` the
  // records the package has are replaced too, kit components first.
  void CheckCodice2(const QString& codice2, bool forceAll, const QString& dbfPath);
  void CheckCodice2(const QStringList& fullList, bool forceAll, const QString& dbfPath);
  // Packs the work folder into `fileName`, the previous file kept as ".bak". Only packages of
  // type 1; false (and a message) when anything failed.
  bool SaveAs(const QString& fileName);
  bool Save() { return SaveAs(ProjectName); }
  // With [Code] CreateDbf set in the main settings, copies the bill-of-materials table into
  // ProjectName + ".dbf", wide text fields as character fields.
  void ConvertToAnsiDbf() const;
  // Removes the work folder and lets go of the lock.
  void DeleteAll();
  QString Title() const;

 private:
  QStringList PackageFiles() const;
};

// The table's fields are exactly the definitions, in order: name (case ignored), type (a
// UTF-8 text field counts as a character field), width and decimals.
bool TableMatchesDefinition(DBDATA table, const FIELD4INFO* definitions);
// Rebuilds a table that no longer matches its definitions, keeping every live record's fields
// of the same name. The old files are set aside until the new ones are in place, so that a
// failure leaves the table as it was. False when the upgrade failed.
bool UpgradeTableStructure(const QString& file, const FIELD4INFO* definitions, const QString& indexFile);
// Reindexes (after an upgrade when `upgrade`), asking to retry while the index cannot be
// rebuilt; mode 1 packs the table too.
void OpenTableUpgraded(const QString& file, const FIELD4INFO* definitions, const TAG4INFO* tags, int mode,
                       bool upgrade);

// The module's own bill of materials, made at its first use and finalized (its tables
// closed) when the module unloads.
TDataDst& ModuleDataDst();

}  // namespace qn
