// The project tables the engine reads through the utilities library's QnDbOpen and the
// table library's flat interface: the code table D_020.DBF, the symbol library LIB001.ITA,
// the loads/supply project table PROJECT.UPE and the regional message table Region.msg.
#pragma once

#include <QString>

#include <cstdint>

namespace engine {

// The current symbol record, read from LIB001.ITA; texts cut to the width of their field.
struct TQnSymbolRecord {
  QString SLIDE, FIL_SLB, PERCORSO, FUNZIONE, SETUP, MESSAGGIO, LEGENDA, LEGENDA1, LEGENDA2;
  double SCALA = 0;
  int32_t POSIZIONE = 0, ROTAZIONE = 0;
  QString OSNAP, FAMIGLIA, LETTERA, CONTRASS, FAM_346, LET_346;
  int32_t TAGLI = 0;
  double PASSO = 0, LUNGHEZZA = 0;
  QString SIMMETRICO, ATTRIBUTI, DIREZIONE, NMAXC, UBICAZIONE, CODICE1, CODICE2;
  int32_t TAG_AUT = 0;
  QString PIN_DWG, TIP_BLO;
  int32_t TIP_SIM = 0, ELV_CHK = 0;
  double ELV_INS = 0;
  int32_t ESP_SIM = 0, INS_UNI = 0;
  double ALT_UNI = 0;
  QString LAYER;
  int32_t NUM_MOD = 0;
};
// The process's symbol record: the last symbol read.
TQnSymbolRecord& SymbolRecord();
// Set while no symbol has been read from the library (1 at load); a symbol read clears it.
int32_t& SymbolMissingFlag();

// The description of a three-character code from D_020.DBF; without one, the code cut and
// padded to three characters. An empty code gives an empty text, a table that cannot be
// opened the code as given.
QString GetCodeDescription(const QString& code);
// The field's text of the table's current record (at most 255 characters).
QString GetFieldString(void* table, const QString& fieldName);
// Fills SymbolRecord() from the open symbol table, upper-casing the code when it is not
// found as given, or else with the defaults of a library block; 0 when usable, 1 when not.
int ReadSymbolRecord(const QString& code);
// Opens LIB001.ITA, ReadSymbolRecord, closes it; 1 with a zero record when it cannot open.
int ReadLibrarySymbol(const QString& code);

// True when the path with its extension replaced by ".upex" names a file, or else the path
// with ".upe".
bool ProjectProfileExists(const QString& path);
// PROJECT.UPE of the file (empty: the drawing's project file, the user asked to choose one
// when it is missing) into `table`, ordered by TAG01 or with cached updates on RAG_UTE;
// false when it cannot be opened.
bool OpenProjectUpeTable(void*& table, const QString& upeFile, bool cached);
// Positions the table on the record of the key (a leading "D_" dropped); false when none.
bool SeekTableKey(void* table, const QString& key);
// On the open code table: the code (cut and blank-filled to 32 characters on TAG02) becomes
// its record's COD_RIC when the record has OUT_DAT set and a COD_RIC; else it stays.
void SubstituteExportCode(void* table, QString& code);

// A project table opened by name through the utilities library's QnDbOpen (no text, flags
// 0): true with `table` set. CloseProjectTable closes it and clears the handle.
bool OpenProjectTable(const QString& name, void*& table);
void CloseProjectTable(void*& table);
// Selects the tag; true when that succeeded.
bool SelectTableTag(void* table, const QString& tag);
// Seeks the key, filled with blanks to `width` characters, on the selected tag; true when found.
bool SeekPaddedKey(void* table, const QString& key, int width);
// The current record's field as a number; 0 for a missing field.
double GetFieldDouble(void* table, const QString& fieldName);

// The process's handle of the regional message table; null while no part holds it open.
void*& RegionMessageTable();
// Field "ITA" of the record (from 1) of the regional message table "Region.msg" of the user
// data folder, opened for the read unless a part holds it open; empty when the table has no
// such record. False when the table cannot be opened.
bool ReadRegionMessage(int32_t record, QString& text);

// Moves to the next record of the selected tag; false at the end of the table.
bool SkipTableRecord(void* table);

}  // namespace engine
