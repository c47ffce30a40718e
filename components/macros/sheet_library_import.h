// The one-time take-over of the older sheet library (Def037) into the macro library: every
// group of sheets becomes a macro group, every sheet a single macro whose only graphic
// variant is a copy of the sheet's drawing, listed as a member of its group.
#pragma once

#include "tablekit.h"

#include <QString>

namespace qn::macrolib {

extern const FIELD4INFO Def037FieldInfo[];
extern const TAG4INFO Def037TagInfo[];

// Def037.dbf with Def037.cdx in the database folder, or in `Folder`; an open that raises an
// error is shown as "Error accessing file: ..." and answers false.
bool OpenDef037(DBDATA& Handle, void*& Companion, int Flags);
bool OpenDef037In(DBDATA& Handle, void*& Companion, const QString& Folder, int Flags);

// What an import did: whether it ran, and when it did not the file of the table that did
// not open.
struct TSheetImportResult {
  bool Ran = false;
  QString FailedTable;
};

// Imports the groups of Def037 not yet in Def039 (a group keeps its identifier as the macro
// group's, so a second run skips it). Sheets whose drawing is missing or cannot be copied
// are left out without a message.
TSheetImportResult ImportSheetLibrary();

// The text the browser shows after an import: "Importazione della Libreria Fogli
// completata." when it ran, else the failure naming the table: an import that did not run is
// not reported as done.
QString SheetLibraryImportMessage(const TSheetImportResult& AResult);

}  // namespace qn::macrolib
