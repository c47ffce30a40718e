// One macro of the library in memory: its header and its four lists (graphic variants,
// variables, group members, profiles), each kept in name order, with the sort key that orders
// their items for display, indexing, per-profile values, the two predefined variables and the
// typed variables that external data sources fill.
#pragma once

#include "components/macros/macro_sort_key.h"
#include "tables/project/db_ini.h"

#include <QString>
#include <QStringList>

#include <array>
#include <map>
#include <memory>
#include <vector>

namespace qn::macrolib {

using qn::macros::MacroSortKey;

// The lists of a macro, by TMacroData::DataType (column TIP_REC).
enum TMacroListType : int { mdtVariant = 0, mdtVariable = 1, mdtGroupMember = 2, mdtProfile = 3 };

class TMacroData {
 public:
  TMacroData() = default;
  TMacroData(const TMacroData&) = delete;
  TMacroData& operator=(const TMacroData&) = delete;

  // Every field, ProfileValues included.
  void Assign(const TMacroData& Source);
  QString GetSortKey() const { return MacroSortKey(NOM_VAR, IND_VAR); }
  // Added or replaced, whatever the profiled flag.
  void SetValue(const QString& PrfID, const QString& Value) { ProfileValues[PrfID] = Value; }
  // The value stored for the profile; empty when it has none (never VAL_VAR).
  QString GetValue(const QString& PrfID) const;
  // Only a variable with bit 0 of VAR_PRO.
  bool ProfiledVariable() const { return DataType == mdtVariable && (VAR_PRO & 1) != 0; }
  // Changes bit 0 of VAR_PRO of a variable; nothing for other items.
  void SetProfiledVariable(bool Value);
  bool IsSpecial() const { return NOM_VAR.startsWith(u'#'); }
  bool IsParameter() const { return NOM_VAR.startsWith(u'$'); }

  int DataType = -1;
  QString NOM_VAR;
  QString DES_VAR;
  int IND_VAR = 0;  // 0 not indexed; negative for predefined items
  QString CID_SUB;
  QString NOM_SUB;
  int NUM_SUB = 0;
  QString PRF_SUB;
  int MAS_TER = 0;
  int VAR_PRO = 0;
  int TIP_VAR = 0;  // 0 text, 1 visibility
  QString VAL_VAR;
  std::map<QString, QString> ProfileValues;  // profile identifier -> value
  bool Stored = true;        // saved with the macro
  bool InternalUse = false;  // filled by an external source, not by the user
};

class TMacro {
 public:
  // One list, in name order (ordinal); only the group members' list repeats names.
  using TDataList = std::multimap<QString, std::unique_ptr<TMacroData>>;

  TMacro() { Clear(); }
  TMacro(const TMacro&) = delete;
  TMacro& operator=(const TMacro&) = delete;

  // Clear, then every header field (CID_MAC included) and copies of every list.
  void Assign(const TMacro& Source);
  // The defaults of every field but CID_MAC, and ClearDataLists.
  void Clear();
  // Empties the lists, adds "#SECTION" and "#WCOLOR", and clears PartialLoaded.
  void ClearDataLists();

  TMacroData* AddData(int DataType, const QString& Name, bool& ItAlreadyExists);
  TMacroData* AddData(int DataType, const QString& Name);
  bool RemoveData(int DataType, const QString& Name);
  bool RemoveData(int DataType, const TMacroData* Data);
  // REQUIRES 0 <= Index < GetCount(DataType): by position in name order.
  TMacroData* GetData(int DataType, int Index) const;
  int GetCount(int DataType) const;
  TMacroData* FindData(int DataType, const QString& Name) const;
  bool ChangeDataName(TMacroData* Data, const QString& NewName);

  // The items of a list in sort-key order: sort keys and items, and the names alone.
  std::vector<std::pair<QString, TMacroData*>> CompileIndexedDataList(int DataType) const;
  QStringList CompileIndexedStrings(int DataType) const;
  void ResetIndex(int DataType, bool ClearIndex);
  void AssignNextIndex(TMacroData* Data) const;
  bool IsIndexed(int DataType) const;
  // The variables by IND_VAR, equal ones in name order.
  std::vector<TMacroData*> GetVariables(bool WithSpecial) const;

  bool SetProfileValue(const QString& PrfID, const QString& Variable, const QString& Value);
  QString GetProfileValue(const QString& PrfID, const QString& Variable) const;
  QString GetDefaultProfileID() const;

  // The nine variables of each accessory of a single macro of use type 1.
  void LoadTypedVars();
  QString GetTypedVarName(int Index, const QString& Name) const;

  bool PredefiniedVariablesProfiled() const;
  void SetPredefiniedVariablesProfiled(bool Value);
  bool PartialLoaded() const { return FPartialLoaded; }
  void SetPartialLoaded(bool Value) { FPartialLoaded = Value; }

  QString NOM_MAC;
  QString CID_MAC;  // kept by Clear
  int TIP_MAC = -1;  // 0 single macro, 1 group
  QString DES_MAC;
  QString NOM_CAT;
  QString SUB_CAT;
  int REV_MAC = 0;
  double POS_HOR = 0, POS_VER = 0;
  double DIM_HOR = 0, DIM_VER = 0;
  bool SET_HOR = false;
  double OFF_HOR = 0;
  bool SET_VER = false;
  double OFF_VER = 0;
  bool POS_ABS = false;
  bool NEW_PAG = false;
  bool END_PAG = false;
  std::array<QString, 4> TIT_FOG;
  QString TIP_FOG;  // in memory only
  int CAT_FOG = 0;  // in memory only
  QString MAC_PRE;
  int TIP_IMP = 0;
  int SUB_IMP = 0;
  QString DIS_COM;
  int NUM_REF = 1;
  QString NOM_BLK;
  QString COD_ACC;
  bool SEZ_PRO = false;
  int MVP_COL = 1;
  TPointF MVP_IN_;
  TPointF MVP_OUT;
  int MVA_NSI = 1;
  TPointF MVA_POS;
  double MVA_SCL = 1.0;

 private:
  TDataList& List(int DataType) const;
  // Stored, not special items: the ones the indexing rules count.
  std::vector<TMacroData*> IndexableItems(int DataType) const;

  mutable std::map<int, TDataList> FMainDict;  // a list per data type, made on first use
  bool FPartialLoaded = false;                 // only the header came from the tables
};

}  // namespace qn::macrolib
