// The macro library tables of the database folder and the macros they hold:
//   Def039  one header row per macro
//   Def040  one row per item of a macro's lists: TIP_REC 0 variant, 1 variable, 2 group
//           member, 3 profile
//   Def044  the values of profiled variables per profile, rows REC_IDX 0, 1, ... of a macro
//           up to an end marker whose CID_PRF is empty; rows after the marker are left in the
//           table and never read
// All three begin with the field UTF8 (texts stored as UTF-8). Keys pad identifiers to 32
// and names to 64 characters. The definitions and openers of the three live in
// tables/project/archive_tables.h.
#pragma once

#include "components/macros/macro.h"
#include "tables/project/archive_tables.h"
#include "tablekit.h"

#include <QString>

#include <memory>
#include <vector>

namespace qn::macrolib {

// The three tables, open from construction to destruction (a table that did not open stays
// nil, and every operation that needs it answers false or "not found").
class TMacroDatabase {
 public:
  TMacroDatabase();
  ~TMacroDatabase();
  TMacroDatabase(const TMacroDatabase&) = delete;
  TMacroDatabase& operator=(const TMacroDatabase&) = delete;

  // Owned by the database, made on first use.
  TMacro& WorkingMacro();

  // The macro of the current Def039 row (into the working macro for nullptr): the header,
  // and with `LoadAll` its lists. False after clearing the macro when a table is missing.
  bool Load(TMacro* AMacro, bool DoUpdateMacroGroupLinks, bool LoadAll);
  // The lists of a macro loaded header only; nothing otherwise.
  void LoadDataList(TMacro& AMacro, bool DoUpdateMacroGroupLinks);
  bool LoadByID(const QString& AID, TMacro* AMacro, bool DoUpdateMacroGroupLinks);
  // `AType` 0 single macros, 1 groups.
  bool LoadByName(const QString& AName, int AType, TMacro* AMacro, bool DoUpdateMacroGroupLinks);
  // The header, and unless the macro was loaded header only, its lists and profile values;
  // an empty CID_MAC gets a new identifier first. False, with nothing written, when a table
  // is missing or the macro has more profile values than the table can number.
  bool Save(TMacro* AMacro);
  // Def044 numbers a macro's rows in four digits, the end marker taking the last number.
  static constexpr int MaxProfileValues = 9999;
  // One per profiled variable and profile.
  static int ProfileValueCount(const TMacro& AMacro);
  // Marks the macro's Def039 and Def040 rows deleted (its Def044 rows stay).
  bool Remove(const QString& ACID_MAC);
  // The Def040 rows naming the macro as a member of a group (record numbers).
  std::vector<int32_t> GroupMemberRecords(const QString& ACID_MAC);
  // Those rows marked deleted; the ones no longer there are passed over.
  void DeleteRecords040(const std::vector<int32_t>& records);
  // Members take the current name of their macro, or the identifier of the single macro of
  // their name when theirs is gone. In memory only.
  void UpdateMacroGroupLinks(TMacro* AMacroGroup);
  // NOM_MAC and, when there is one, a blank and DES_MAC; empty when not found.
  QString GetMacroDesc(const QString& AID);

  DBDATA Db039 = nullptr;
  DBDATA Db040 = nullptr;
  DBDATA Db044 = nullptr;

 private:
  bool AllOpen() const { return Db039 && Db040 && Db044; }
  bool SeekID(const QString& AID);
  void SaveDataList(const TMacro& AMacro, int DataType);
  void SaveProfileValues(const TMacro& AMacro);

  void* FIx039 = nullptr;  // companions handed to the openers and to DbfClose
  void* FIx040 = nullptr;
  void* FIx044 = nullptr;
  std::unique_ptr<TMacro> FWorkingMacro;  // nil until first asked for
};

}  // namespace qn::macrolib
