// The macro library tables: openers, loading and saving of macros.
#include "components/macros/macro_database.h"

#include "common/files/path_routines.h"
#include "common/paths/path_table.h"
#include "common/text/text_routines.h"
#include "tables/project/archive_tables.h"
#include "tables/project/db_defs.h"
#include "tables/project/db_fields.h"
#include "tables/project/db_ini.h"
#include "tables/project/db_open.h"
#include "tables/project/db_tokens.h"

#include <type_traits>
#include <variant>
#include <vector>

namespace qn::macrolib {

namespace {

constexpr int kIdWidth = 32;
constexpr int kNameWidth = 64;
const QString kCellsSection = QStringLiteral("MV_CELLS");

// Padding the identifier to the full 32 characters puts whatever follows it in a key at a fixed
// place, and keeps a short identifier from matching the start of a longer one.
QString IdKey(const QString& id) { return PadRight(id, kIdWidth); }
// STR(n,width,0): right-aligned with blanks.
QString NumberKey(int value, int width) { return PadLeft(QString::number(value), width); }

// The record numbers of every row the key begins, collected before any of them changes.
std::vector<int32_t> MatchingRecords(DBDATA table, const QString& key) {
  // Writing a key field or deleting a row while DbfSeekNext walks the same index could lose the
  // position, so callers get a finished list of numbers and visit each one with d4go.
  std::vector<int32_t> records;
  for (int rc = DbfSeek(table, key); rc == 0; rc = DbfSeekNext(table, key)) records.push_back(d4recNo(table));
  return records;
}

// The cell values live as ini text in the memo MEM_EXT, not in columns of their own. A memo
// without these entries yields 1 for MVP_COL, MVA_NSI and MVA_SCL. The key names must stay the
// same as in WriteCells.
void ReadCells(DBDATA table, TMacro& macro) {
  TMemoIni ini(table, QStringLiteral("MEM_EXT"));
  macro.MVP_COL = ini.ReadInteger(kCellsSection, QStringLiteral("MVP_COL"), 1);
  macro.MVP_IN_ = IniReadPointFZero(ini, kCellsSection, QStringLiteral("MVP_IN_"));
  macro.MVP_OUT = IniReadPointFZero(ini, kCellsSection, QStringLiteral("MVP_OUT"));
  macro.MVA_NSI = ini.ReadInteger(kCellsSection, QStringLiteral("MVA_NSI"), 1);
  macro.MVA_POS = IniReadPointFZero(ini, kCellsSection, QStringLiteral("MVA_POS"));
  macro.MVA_SCL = IniReadFloatInv(ini, kCellsSection, QStringLiteral("MVA_SCL"), 1);
}

void WriteCells(DBDATA table, const TMacro& macro) {
  // The ini starts from the stored memo and is changed in memory only; nothing reaches the row
  // until SaveToMemo, which therefore has to follow the last write.
  TMemoIni ini(table, QStringLiteral("MEM_EXT"));
  ini.WriteInteger(kCellsSection, QStringLiteral("MVP_COL"), macro.MVP_COL);
  IniWritePointF(ini, kCellsSection, QStringLiteral("MVP_IN_"), macro.MVP_IN_);
  IniWritePointF(ini, kCellsSection, QStringLiteral("MVP_OUT"), macro.MVP_OUT);
  ini.WriteInteger(kCellsSection, QStringLiteral("MVA_NSI"), macro.MVA_NSI);
  IniWritePointF(ini, kCellsSection, QStringLiteral("MVA_POS"), macro.MVA_POS);
  IniWriteFloatInv(ini, kCellsSection, QStringLiteral("MVA_SCL"), macro.MVA_SCL);
  ini.SaveToMemo(table, QStringLiteral("MEM_EXT"));
}

// Position i here is element i of the macro's TIT_FOG array, for reading and writing alike:
// TIT_FO2 goes with TIT_FOG[2].
const QString kTitleFields[4] = {QStringLiteral("TIT_FOG"), QStringLiteral("TIT_FO1"), QStringLiteral("TIT_FO2"),
                                 QStringLiteral("TIT_FO3")};


// The header fields of Def039 that a macro holds, in the table's order (the titles are
// TIT_FOG to TIT_FO3; DI1_HOR, DI1_VER and DAT_MOD are not the macro's).
using THeaderMember = std::variant<QString TMacro::*, int TMacro::*, double TMacro::*, bool TMacro::*>;
// Pairs a column name with a pointer to the TMacro member it belongs to. The type held by the
// variant selects the column accessor, so a member of a further type needs a new alternative and
// its own branch in both visitors.
struct THeaderField {
  const char16_t* Name;
  THeaderMember Member;
};
// Reading and writing both walk this table, so a column added here is loaded and saved together.
// Titles and cell values are not in it and have their own code.
const THeaderField kHeaderFields[] = {
    {u"NOM_MAC", &TMacro::NOM_MAC}, {u"CID_MAC", &TMacro::CID_MAC}, {u"TIP_MAC", &TMacro::TIP_MAC},
    {u"DES_MAC", &TMacro::DES_MAC}, {u"NOM_CAT", &TMacro::NOM_CAT}, {u"SUB_CAT", &TMacro::SUB_CAT},
    {u"REV_MAC", &TMacro::REV_MAC}, {u"POS_HOR", &TMacro::POS_HOR}, {u"POS_VER", &TMacro::POS_VER},
    {u"DIM_HOR", &TMacro::DIM_HOR}, {u"DIM_VER", &TMacro::DIM_VER}, {u"SET_HOR", &TMacro::SET_HOR},
    {u"OFF_HOR", &TMacro::OFF_HOR}, {u"SET_VER", &TMacro::SET_VER}, {u"OFF_VER", &TMacro::OFF_VER},
    {u"POS_ABS", &TMacro::POS_ABS}, {u"NEW_PAG", &TMacro::NEW_PAG}, {u"END_PAG", &TMacro::END_PAG},
    {u"MAC_PRE", &TMacro::MAC_PRE}, {u"TIP_IMP", &TMacro::TIP_IMP}, {u"DIS_COM", &TMacro::DIS_COM},
    {u"NUM_REF", &TMacro::NUM_REF}, {u"NOM_BLK", &TMacro::NOM_BLK}, {u"COD_ACC", &TMacro::COD_ACC},
    {u"SEZ_PRO", &TMacro::SEZ_PRO}, {u"SUB_IMP", &TMacro::SUB_IMP}};

// Copies the current Def039 row, so the caller must have positioned the table first.
void ReadHeaderFields(DBDATA table, TMacro& macro) {
  for (const THeaderField& field : kHeaderFields) {
    const QString name = QString::fromUtf16(field.Name);
    // The type of the member picks the accessor at compile time. The last branch takes bool, which
    // is stored as a number: any non-zero value reads as true.
    std::visit(
        [&](auto member) {
          using T = std::remove_reference_t<decltype(macro.*member)>;
          if constexpr (std::is_same_v<T, QString>) macro.*member = DbfGetStr(table, name);
          else if constexpr (std::is_same_v<T, int>) macro.*member = DbfGetInt(table, name);
          else if constexpr (std::is_same_v<T, double>) macro.*member = DbfGetDouble(table, name);
          else macro.*member = DbfGetInt(table, name) != 0;
        },
        field.Member);
  }
  for (int i = 0; i < 4; ++i) macro.TIT_FOG[size_t(i)] = DbfGetStr(table, kTitleFields[i]);
}

void WriteHeaderFields(DBDATA table, const TMacro& macro) {
  for (const THeaderField& field : kHeaderFields) {
    const QString name = QString::fromUtf16(field.Name);
    // The macro is const here, so the type has to lose its const along with the reference;
    // otherwise none of the type tests below would match.
    std::visit(
        [&](auto member) {
          using T = std::remove_cvref_t<decltype(macro.*member)>;
          if constexpr (std::is_same_v<T, QString>) DbfSetStr(table, name, macro.*member);
          else if constexpr (std::is_same_v<T, int>) DbfSetInt(table, name, macro.*member);
          else if constexpr (std::is_same_v<T, double>) DbfSetDouble(table, name, macro.*member);
          else DbfSetInt(table, name, macro.*member ? 1 : 0);
        },
        field.Member);
  }
  for (int i = 0; i < 4; ++i) DbfSetStr(table, kTitleFields[i], macro.TIT_FOG[size_t(i)]);
}
}  // namespace

// ---- TMacroDatabase ----

TMacroDatabase::TMacroDatabase() {
  // Without a database folder the names would land in the process's current folder.
  if (Paths().DatabaseDir.isEmpty()) return;
  // Each table opens on its own and a failure resets only its own pointer. SeekID can work with
  // Def039 alone, while Load and Save ask for all three through AllOpen.
  if (!OpenDef039(Db039, FIx039)) Db039 = nullptr;
  if (!OpenDef040(Db040, FIx040, 0)) Db040 = nullptr;
  if (!OpenDef044(Db044, FIx044, 0)) Db044 = nullptr;
}

TMacroDatabase::~TMacroDatabase() {
  FWorkingMacro.reset();
  DbfClose(Db039, FIx039);
  DbfClose(Db040, FIx040);
  DbfClose(Db044, FIx044);
}

TMacro& TMacroDatabase::WorkingMacro() {
  if (!FWorkingMacro) FWorkingMacro = std::make_unique<TMacro>();
  return *FWorkingMacro;
}

// Leaves Def039 on the row found, and Load, Save and GetMacroDesc then work on that current row,
// so no other seek may come between. The tag is selected on every call because LoadByName switches
// the table to TAG01.
bool TMacroDatabase::SeekID(const QString& AID) {
  if (!Db039) return false;
  DbfSelectTag(Db039, QStringLiteral("TAG03"));
  return DbfSeek(Db039, IdKey(AID)) == 0;
}

bool TMacroDatabase::LoadByID(const QString& AID, TMacro* AMacro, bool DoUpdateMacroGroupLinks) {
  return SeekID(AID) && Load(AMacro, DoUpdateMacroGroupLinks, true);
}

bool TMacroDatabase::LoadByName(const QString& AName, int AType, TMacro* AMacro, bool DoUpdateMacroGroupLinks) {
  if (!Db039) return false;
  // TAG01 orders by type, two characters right-aligned, and then by name. A group named PUMP is
  // sought as a blank, the digit 1 and PUMP padded to 64 characters, so a single macro of the same
  // name is not mistaken for it.
  DbfSelectTag(Db039, QStringLiteral("TAG01"));
  if (DbfSeek(Db039, NumberKey(AType, 2) + PadRight(AName, kNameWidth)) != 0) return false;
  return Load(AMacro, DoUpdateMacroGroupLinks, true);
}

bool TMacroDatabase::Load(TMacro* AMacro, bool DoUpdateMacroGroupLinks, bool LoadAll) {
  TMacro& macro = AMacro ? *AMacro : WorkingMacro();
  macro.Clear();
  if (!AllOpen()) return false;
  DBDATA t = Db039;
  ReadHeaderFields(t, macro);
  ReadCells(t, macro);
  macro.SetPredefiniedVariablesProfiled(macro.SEZ_PRO);
  // The mark must be set before LoadDataList, which returns at once for a macro without it. When
  // LoadAll is false it stays set, and Save then leaves the list tables alone.
  macro.SetPartialLoaded(true);
  if (LoadAll) LoadDataList(macro, DoUpdateMacroGroupLinks);
  return true;
}

// Works in three stages: the items of each type from Def040, the group links, then the profile
// values from Def044. The values come last, when the variables and profiles they refer to are
// already in the lists.
void TMacroDatabase::LoadDataList(TMacro& AMacro, bool DoUpdateMacroGroupLinks) {
  if (!AMacro.PartialLoaded() || !Db040 || !Db044) return;
  AMacro.ClearDataLists();
  AMacro.SetPredefiniedVariablesProfiled(AMacro.SEZ_PRO);
  DBDATA t = Db040;
  DbfSelectTag(t, QStringLiteral("TAG01"));
  for (int type = mdtVariant; type <= mdtProfile; ++type) {
    // One seek per list type. For the variables, type 1, the key is the 32-character identifier
    // followed by a blank and 1; the loop ends at the first row that no longer begins with it.
    const QString key = IdKey(AMacro.CID_MAC) + NumberKey(type, 2);
    for (int rc = DbfSeek(t, key); rc == 0; rc = DbfSeekNext(t, key)) {
      TMacroData* item = AMacro.AddData(type, DbfGetStr(t, QStringLiteral("NOM_VAR")));
      item->DES_VAR = DbfGetStr(t, QStringLiteral("DES_VAR"));
      item->IND_VAR = DbfGetInt(t, QStringLiteral("IND_VAR"));
      if (type == mdtVariable) {
        item->VAR_PRO = DbfGetInt(t, QStringLiteral("VAR_PRO"));
        item->TIP_VAR = DbfGetInt(t, QStringLiteral("TIP_VAR"));
        item->VAL_VAR = DbfGetStr(t, QStringLiteral("VAL_VAR"));
      } else if (type == mdtGroupMember) {
        item->CID_SUB = DbfGetStr(t, QStringLiteral("CID_SUB"));
        item->NOM_SUB = DbfGetStr(t, QStringLiteral("NOM_SUB"));
        item->NUM_SUB = DbfGetInt(t, QStringLiteral("NUM_SUB"));
        item->PRF_SUB = DbfGetStr(t, QStringLiteral("PRF_SUB"));
        item->MAS_TER = DbfGetInt(t, QStringLiteral("MAS_TER"));
      } else if (type == mdtProfile) {
        item->MAS_TER = DbfGetInt(t, QStringLiteral("MAS_TER"));
      }
    }
  }
  // Runs only after the Def040 loop has ended, because it loads every member through these same
  // tables and moves their current rows. The Def044 tag and seek come after it for the same
  // reason.
  if (DoUpdateMacroGroupLinks && AMacro.TIP_MAC == 1) UpdateMacroGroupLinks(&AMacro);
  DBDATA values = Db044;
  DbfSelectTag(values, QStringLiteral("TAG01"));
  const QString key = IdKey(AMacro.CID_MAC);
  for (int rc = DbfSeek(values, key); rc == 0; rc = DbfSeekNext(values, key)) {
    const QString profile = DbfGetStr(values, QStringLiteral("CID_PRF"));
    // The end marker has no profile identifier. Rows with higher numbers may remain from a time
    // when the macro had more values, and reading past the marker would bring those back.
    if (profile.isEmpty()) break;
    AMacro.SetProfileValue(profile, DbfGetStr(values, QStringLiteral("NOM_VAR")),
                           DbfGetStr(values, QStringLiteral("VAL_VAR")));
  }
}

void TMacroDatabase::UpdateMacroGroupLinks(TMacro* AMacroGroup) {
  if (!AMacroGroup) return;
  TMacro member;
  // The identifier is tried first, so a renamed member is still found and its new name taken over.
  // Only if that fails is the name looked up, among macros of type 0. With neither found the item
  // stays as it is. Members are loaded with link updating off, so the work does not descend into
  // further groups.
  for (int i = 0; i < AMacroGroup->GetCount(mdtGroupMember); ++i) {
    TMacroData* item = AMacroGroup->GetData(mdtGroupMember, i);
    if (LoadByID(item->CID_SUB, &member, false)) item->NOM_SUB = member.NOM_MAC;
    else if (LoadByName(item->NOM_SUB, 0, &member, false)) item->CID_SUB = member.CID_MAC;
  }
}

int TMacroDatabase::ProfileValueCount(const TMacro& AMacro) {
  int profiled = 0;
  // The count must use the same test as SaveProfileValues. Three profiled variables and four
  // profiles give 12 values in rows 0 to 11, with the end marker in row 12.
  for (int v = 0; v < AMacro.GetCount(mdtVariable); ++v)
    if (AMacro.GetData(mdtVariable, v)->ProfiledVariable()) ++profiled;
  return profiled * AMacro.GetCount(mdtProfile);
}

bool TMacroDatabase::Save(TMacro* AMacro) {
  if (!AllOpen() || !AMacro) return false;
  TMacro& macro = *AMacro;
  // Row numbers past four digits would overwrite the macro's first values.
  if (!macro.PartialLoaded() && ProfileValueCount(macro) > MaxProfileValues) return false;
  // The new identifier is set in the caller's object, so saving the same macro again finds its row
  // instead of adding another.
  if (macro.CID_MAC.isEmpty()) macro.CID_MAC = NewGuidHex();
  DBDATA t = Db039;
  const bool isNew = !SeekID(macro.CID_MAC);
  if (isNew) DbfAppendBlank(t);
  // SEZ_PRO is refreshed from the macro's live setting before the header is written; Load hands
  // the column back to SetPredefiniedVariablesProfiled.
  macro.SEZ_PRO = macro.PredefiniedVariablesProfiled();
  WriteHeaderFields(t, macro);
  WriteCells(t, macro);
  DbfSetDate(t, QStringLiteral("DAT_MOD"), NowDateTime());
  if (isNew) d4append(t);
  DbfFlushUnlock(t);
  // A macro loaded header only has not read its lists. Going on would take them for empty, delete
  // its Def040 rows and put the end marker in row 0.
  if (macro.PartialLoaded()) return true;
  for (int type = mdtVariant; type <= mdtProfile; ++type) SaveDataList(macro, type);
  SaveProfileValues(macro);
  DbfFlushUnlock(Db040);
  DbfFlushUnlock(Db044);
  return true;
}

void TMacroDatabase::SaveDataList(const TMacro& AMacro, int DataType) {
  DBDATA t = Db040;
  DbfSelectTag(t, QStringLiteral("TAG01"));
  // Existing rows are reused in order. With 5 stored rows and 3 items, three rows are overwritten
  // and two deleted; with 3 rows and 5 items, two new rows are appended.
  const std::vector<int32_t> records = MatchingRecords(t, IdKey(AMacro.CID_MAC) + NumberKey(DataType, 2));
  size_t next = 0;
  for (int i = 0; i < AMacro.GetCount(DataType); ++i) {
    const TMacroData* item = AMacro.GetData(DataType, i);
    // An item not marked Stored lives in memory only and takes up no row.
    if (!item->Stored) continue;
    // A record that d4go cannot reach is passed over and the next one tried. When the list runs
    // out a blank row is begun, which d4append completes once its fields are set.
    bool reused = false;
    while (next < records.size() && !reused) reused = d4go(t, records[next++]) == 0;
    if (!reused) DbfAppendBlank(t);
    // All columns are written whatever the type, although loading reads some of them for certain
    // types only, so a reused row keeps none of these values from its former item.
    DbfSetStr(t, QStringLiteral("NOM_MAC"), AMacro.NOM_MAC);
    DbfSetStr(t, QStringLiteral("CID_MAC"), AMacro.CID_MAC);
    DbfSetInt(t, QStringLiteral("TIP_REC"), item->DataType);
    DbfSetStr(t, QStringLiteral("NOM_VAR"), item->NOM_VAR);
    DbfSetStr(t, QStringLiteral("DES_VAR"), item->DES_VAR);
    DbfSetInt(t, QStringLiteral("IND_VAR"), item->IND_VAR);
    DbfSetStr(t, QStringLiteral("CID_SUB"), item->CID_SUB);
    DbfSetStr(t, QStringLiteral("NOM_SUB"), item->NOM_SUB);
    DbfSetInt(t, QStringLiteral("NUM_SUB"), item->NUM_SUB);
    DbfSetStr(t, QStringLiteral("PRF_SUB"), item->PRF_SUB);
    DbfSetInt(t, QStringLiteral("MAS_TER"), item->MAS_TER);
    DbfSetInt(t, QStringLiteral("VAR_PRO"), item->VAR_PRO);
    DbfSetInt(t, QStringLiteral("TIP_VAR"), item->TIP_VAR);
    DbfSetStr(t, QStringLiteral("VAL_VAR"), item->VAL_VAR);
    if (!reused) d4append(t);
  }
  for (; next < records.size(); ++next)
    if (d4go(t, records[next]) == 0) d4delete(t);
}

void TMacroDatabase::SaveProfileValues(const TMacro& AMacro) {
  DBDATA t = Db044;
  DbfSelectTag(t, QStringLiteral("TAG01"));
  const QString id = IdKey(AMacro.CID_MAC);
  int row = 0;
  // Row `row` of the macro made current, a new blank one when there is none; true when new.
  const auto goToRow = [&] {
    if (DbfSeek(t, id + NumberKey(row, 4)) == 0) return false;
    DbfAppendBlank(t);
    return true;
  };
  for (int v = 0; v < AMacro.GetCount(mdtVariable); ++v) {
    const TMacroData* variable = AMacro.GetData(mdtVariable, v);
    if (!variable->ProfiledVariable()) continue;
    for (int p = 0; p < AMacro.GetCount(mdtProfile); ++p) {
      const TMacroData* profile = AMacro.GetData(mdtProfile, p);
      const bool isNew = goToRow();
      DbfSetStr(t, QStringLiteral("NOM_MAC"), AMacro.NOM_MAC);
      DbfSetStr(t, QStringLiteral("CID_MAC"), AMacro.CID_MAC);
      // A profile item holds its identifier in NOM_VAR and its readable name in DES_VAR, hence the
      // crossed assignment here and the lookup of the value by NOM_VAR.
      DbfSetStr(t, QStringLiteral("NOM_PRF"), profile->DES_VAR);
      DbfSetStr(t, QStringLiteral("CID_PRF"), profile->NOM_VAR);
      DbfSetInt(t, QStringLiteral("REC_IDX"), row);
      DbfSetStr(t, QStringLiteral("NOM_VAR"), variable->NOM_VAR);
      DbfSetStr(t, QStringLiteral("VAL_VAR"), variable->GetValue(profile->NOM_VAR));
      if (isNew) d4append(t);
      ++row;
    }
  }
  // The end marker: a blank row but for the macro and its number.
  const bool isNew = goToRow();
  // A reused row still holds an old value and its profile identifier. Blanking it empties CID_PRF,
  // the field by which loading recognises the marker.
  d4blank(t);
  DbfSetStr(t, QStringLiteral("NOM_MAC"), AMacro.NOM_MAC);
  DbfSetStr(t, QStringLiteral("CID_MAC"), AMacro.CID_MAC);
  DbfSetInt(t, QStringLiteral("REC_IDX"), row);
  if (isNew) d4append(t);
}

std::vector<int32_t> TMacroDatabase::GroupMemberRecords(const QString& ACID_MAC) {
  if (!Db040) return {};
  // TAG04 starts with the row type, so the key is a blank and 2 followed by the padded identifier
  // of the member. The result is record numbers, which stay usable in DeleteRecords040 whatever
  // tag is selected by then.
  DbfSelectTag(Db040, QStringLiteral("TAG04"));
  return MatchingRecords(Db040, NumberKey(mdtGroupMember, 2) + IdKey(ACID_MAC));
}

void TMacroDatabase::DeleteRecords040(const std::vector<int32_t>& records) {
  if (!Db040) return;
  for (int32_t record : records)
    if (d4go(Db040, record) == 0) d4delete(Db040);
  DbfFlushUnlock(Db040);
}

bool TMacroDatabase::Remove(const QString& ACID_MAC) {
  if (!Db039 || !Db040) return false;
  const QString key = IdKey(ACID_MAC);
  DbfSelectTag(Db039, QStringLiteral("TAG03"));
  DbfSelectTag(Db040, QStringLiteral("TAG01"));
  // Both selected tags begin with the padded identifier, so one key serves both tables, and in
  // Def040 it covers the rows of every list type. The result true means that the tables were open,
  // not that a row was found.
  for (DBDATA table : {Db039, Db040}) {
    for (int32_t record : MatchingRecords(table, key))
      if (d4go(table, record) == 0) d4delete(table);
    DbfFlushUnlock(table);
  }
  return true;
}

QString TMacroDatabase::GetMacroDesc(const QString& AID) {
  if (!SeekID(AID)) return QString();
  QString text = DbfGetStr(Db039, QStringLiteral("NOM_MAC"));
  const QString description = DbfGetStr(Db039, QStringLiteral("DES_MAC"));
  if (!description.isEmpty()) text += u' ' + description;
  return text;
}

}  // namespace qn::macrolib
