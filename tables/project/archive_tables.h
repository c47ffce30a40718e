// The archive tables of the database folder and of the library and price-list folders:
// protection devices and their curves, busbars, outlines, component groups, batteries, PLC
// modules and pins, the commercial tables, symbol families and formations, the terminal
// archive, the price lists' side tables and the macro table. Their definitions, openers and
// registrations by file name when the module loads.
#pragma once

#include <QString>
#include <QStringList>

#include <span>

#include "tablekit.h"

namespace qn {

// Definitions of one table as its unit keeps them: its file names (as the unit spells them)
// and its field and tag definitions.
struct TTableDefinition {
  const char* DataFile;
  const char* IndexFile;
  const FIELD4INFO* Fields;
  const TAG4INFO* Tags;
};

#define QN_ARCHIVE_DEFS(X) \
  extern const FIELD4INFO X##FieldInfo[]; \
  extern const TAG4INFO X##TagInfo[];
QN_ARCHIVE_DEFS(Def008)
QN_ARCHIVE_DEFS(Def00799)
QN_ARCHIVE_DEFS(Def01099)
QN_ARCHIVE_DEFS(Def026)
QN_ARCHIVE_DEFS(Def009)
QN_ARCHIVE_DEFS(Def025)
QN_ARCHIVE_DEFS(Def033)
QN_ARCHIVE_DEFS(Def014)
QN_ARCHIVE_DEFS(Def027)
QN_ARCHIVE_DEFS(Def029)
QN_ARCHIVE_DEFS(Def038)
QN_ARCHIVE_DEFS(Def005)
QN_ARCHIVE_DEFS(Def006)
QN_ARCHIVE_DEFS(Db191)
QN_ARCHIVE_DEFS(Db193)
QN_ARCHIVE_DEFS(Db194)
QN_ARCHIVE_DEFS(Db195)
QN_ARCHIVE_DEFS(D060)
QN_ARCHIVE_DEFS(Lib001F)
QN_ARCHIVE_DEFS(Def015)
QN_ARCHIVE_DEFS(Db260)
QN_ARCHIVE_DEFS(Db261)
QN_ARCHIVE_DEFS(Db111)
QN_ARCHIVE_DEFS(Db170)
QN_ARCHIVE_DEFS(Db180)
QN_ARCHIVE_DEFS(Db140)
QN_ARCHIVE_DEFS(Def039)
QN_ARCHIVE_DEFS(Def040)
QN_ARCHIVE_DEFS(Def044)
#undef QN_ARCHIVE_DEFS

// Every archive table of this unit, in the order above.
std::span<const TTableDefinition> ArchiveTableDefinitions();

// ---- Openers. Each answers whether the table opened (a missing table or index is created
// from the definitions); failures are shown by the common opener. The "...In" openers take
// a folder (a trailing separator is added when missing), the others use the database folder.
bool OpenDef008(DBDATA& table, void*& companion, int flags);  // the table comes back unlocked
bool OpenDef008In(DBDATA& table, void*& companion, const QString& folder, int flags);
bool OpenDef00799(DBDATA& table, void*& companion, int flags);
bool OpenDef00799In(DBDATA& table, void*& companion, const QString& folder, int flags);
bool OpenDef01099(DBDATA& table, void*& companion, int flags);
bool OpenDef01099In(DBDATA& table, void*& companion, const QString& folder, int flags);
bool OpenDef026(DBDATA& table, void*& companion);
bool OpenDef026In(DBDATA& table, void*& companion, const QString& folder);
bool OpenDef009(DBDATA& table, void*& companion, int flags);
bool OpenDef009In(DBDATA& table, void*& companion, const QString& folder, int flags);
bool OpenDef025(DBDATA& table, void*& companion);
bool OpenDef025In(DBDATA& table, void*& companion, const QString& folder);
bool OpenDef014(DBDATA& table, void*& companion, int flags);
bool OpenDef014In(DBDATA& table, void*& companion, const QString& folder, int flags);
bool OpenDef027(DBDATA& table, void*& companion, int flags);
bool OpenDef027In(DBDATA& table, void*& companion, const QString& folder, int flags);
bool OpenDef005(DBDATA& table, void*& companion, int flags);
bool OpenDef005In(DBDATA& table, void*& companion, const QString& folder, int flags);
bool OpenDef006(DBDATA& table, void*& companion, int flags);
bool OpenDef006In(DBDATA& table, void*& companion, const QString& folder, int flags);
bool OpenDb191(DBDATA& table, void*& companion, int flags);
bool OpenDb191In(DBDATA& table, void*& companion, const QString& folder, int flags);
bool OpenDb193(DBDATA& table, void*& companion);
bool OpenDb193In(DBDATA& table, void*& companion, const QString& folder, int flags);
bool OpenDb194(DBDATA& table, void*& companion, int flags);
bool OpenDb194In(DBDATA& table, void*& companion, const QString& folder, int flags);
bool OpenDb195(DBDATA& table, void*& companion);
bool OpenDb195In(DBDATA& table, void*& companion, const QString& folder);
bool OpenD060(DBDATA& table, void*& companion, int flags);
bool OpenD060In(DBDATA& table, void*& companion, const QString& folder, int flags);
// Lib001F.ita / Lib001F.itx of the library folder, flags 0.
bool OpenLib001F(DBDATA& table, void*& companion);
// The folder, a backslash and the file names: the folder is used as given.
bool OpenLib001FIn(DBDATA& table, void*& companion, const QString& folder, int flags);
// The macro library table Def039.dbf / Def039.cdx of the database folder, flags 0.
bool OpenDef039(DBDATA& table, void*& companion);
// The macro library's data and profile values, Def040.dbf / Def044.dbf with their .cdx, in
// the database folder or in `folder`; not registered by name.
bool OpenDef040(DBDATA& table, void*& companion, int flags);
bool OpenDef040In(DBDATA& table, void*& companion, const QString& folder, int flags);
bool OpenDef044(DBDATA& table, void*& companion, int flags);
bool OpenDef044In(DBDATA& table, void*& companion, const QString& folder, int flags);
bool OpenDef015(DBDATA& table, void*& companion);
bool OpenDef015In(DBDATA& table, void*& companion, const QString& folder);
// The terminal archive and its pins. These two keep the names of their last open, which are
// opened again later: a name longer than 255 characters is refused (shown as an open
// failure) rather than kept cut.
bool OpenDb260(DBDATA& table, void*& index, const QString& folder, int flags);
bool OpenDb260Default(DBDATA& table, void*& index, int flags);
bool OpenDb261(DBDATA& table, void*& index, const QString& folder, int flags);
bool OpenDb261Default(DBDATA& table, void*& index);  // always flags 0
// The price list's folder (root without trailing separator, "Listini", the list's name),
// created first with every missing level.
bool OpenDb111(DBDATA& table, void*& index, const QString& listName, const QString& root, int flags);
bool OpenDb170(DBDATA& table, void*& index, const QString& listName, const QString& root, int flags);
bool OpenDb180(DBDATA& table, void*& index, const QString& listName, const QString& root, int flags);
bool OpenDb140(DBDATA& table, void*& index, const QString& listName, const QString& root, int flags);

// Data and index file names of the last open of a table that keeps them ("def008.dbf",
// "db260.dbf" ...); empty pair before the first open.
QStringList KeptTableFiles(const char* dataFile);

// The longest path a kept name may have.
constexpr int kKeptPathMax = 255;
// A path longer than kKeptPathMax fails with the common opener's message; true otherwise.
bool CheckKeptPathLength(const QString& dataFile, const QString& indexFile);

// The battery kinds, in order: "Al piombo", "Agli ioni di litio", "Al gel", "Altro".
const QStringList& BatteryKindNames();

}  // namespace qn
