// The steps of a schematic generation: macro steps (a macro of the library, its variant, sheet,
// position and variable values) and sheet-change steps, in a list that loads each macro they
// use once and shares it between steps.
#pragma once

#include "components/macros/macro.h"
#include "components/macros/macro_database.h"

#include <QString>

#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace qn::macrolib {

class TMacroStepList;

struct TMacroStepVar {
  QString Name;
  QString Value;
  int VarType = 0;          // the macro variable's TIP_VAR
  bool MacroVar = true;     // the macro defines it, or it is "#PROFILE"
  bool InternalUse = false;  // a typed variable of an external source
};

// Additional title data of a sheet-change step, in order.
struct TMacroStepSheet {
  std::vector<std::pair<QString, QString>> FCustomItems;
  void Clear() { FCustomItems.clear(); }
  int CustomItemsCount() const { return int(FCustomItems.size()); }
  void AddCustomItem(const QString& Tag, const QString& Value) { FCustomItems.emplace_back(Tag, Value); }
  // REQUIRES 0 <= Index < CustomItemsCount().
  std::pair<QString, QString> GetCustomItem(int Index) const { return FCustomItems[size_t(Index)]; }
};

enum TMacroStepType : int { mstMacro = 0, mstSheet = 1 };

class TMacroStep {
 public:
  TMacroStep(TMacroStepList* AOwner, int AStepType);
  TMacroStep(const TMacroStep&) = delete;
  TMacroStep& operator=(const TMacroStep&) = delete;

  // The defaults, a new MacroID and no variables; the spreadsheet fields stay.
  void Clear();
  // Everything but the spreadsheet fields; the macro is the owner's macro of the same name.
  void Assign(const TMacroStep& ASource);
  void SetVar(const QString& VarName, const QString& Value);
  QString GetVar(const QString& VarName) const;
  // REQUIRES 0 <= Index < VarCount(): by name order.
  void GetVar(int Index, QString& VarName, QString& VarValue, int& VarType) const;
  bool IsAMacroVar(int Index) const;
  bool ForInternalUse(int Index) const;
  int VarCount() const { return int(FVariables.size()); }
  QString GetVarProfileName() const;
  bool SetVarProfileByID(const QString& APrID);
  bool SetVarProfileByName(const QString& APrName);
  void SetDefaultValues();
  bool RevisionExpired() const;
  // "=Funz+Ubic-Sigla", parts left out when empty; empty without Sigla.
  QString GetFormattedSheet() const;

  int StepType = mstMacro;
  int Index = 0;
  QString Sigla;
  QString Ubic;
  QString Funz;
  QString Title;
  TMacro* Macro = nullptr;  // owned by the step list
  QString Block;            // the graphic variant
  QString MacroID;
  QString MasterID;
  bool HasPosition = false;
  TPointF Pt;
  bool Enabled = true;
  int XlsRowNumber = 0;
  QString XlsSheet;
  QString XlsFileName;
  int DwgRevision = -1;
  TMacroStepSheet Sheet;

 private:
  const TMacroStepVar& VarAt(int Index) const { return std::next(FVariables.begin(), Index)->second; }

  friend class TMacroStepList;
  TMacroStepList* FOwner;                       // loads the macros; may be nil
  std::map<QString, TMacroStepVar> FVariables;  // by name
};

class TMacroStepList {
 public:
  TMacroStepList() = default;
  ~TMacroStepList();
  TMacroStepList(const TMacroStepList&) = delete;
  TMacroStepList& operator=(const TMacroStepList&) = delete;

  void Clear();
  void OpenDb();
  void CloseDb(bool ForceClose);
  TMacroDatabase* MDb() const { return FMDb.get(); }
  // The macro of that identifier, else of that name, loaded once; a macro the library does
  // not have is an empty placeholder with the name and identifier, and `Found` (when given)
  // says which it is.
  TMacro* LoadMacroFromDb(const QString& ANOM_MAC, const QString& ACID_MAC, bool* Found = nullptr);
  TMacroStep* AddSheetStep();
  // A macro step; an empty (or, with CheckVariantExists, unknown) variant becomes the one of
  // lowest index. Appended when OwnStep, else the caller's.
  TMacroStep* AddMacroStep(const QString& ANOM_MAC, const QString& ANOM_VAR, const QString& ACID_MAC,
                           bool CheckVariantExists, bool OwnStep, bool* Found = nullptr);
  TMacroStep* AppendACopy(const TMacroStep& ASource);
  // New identifiers for the macro steps, master links following them.
  void RegenMacroID();
  // By Index, equal ones in their order; Index becomes the position.
  void IndexSort();

  // The steps and macros of `Source` replace this list's own, which `Source` gets instead;
  // each list keeps its database.
  void SwapSteps(TMacroStepList& Source);

  int Count() const { return int(FItems.size()); }
  // REQUIRES 0 <= I < Count().
  TMacroStep* Items(int I) const { return FItems[size_t(I)].get(); }
  TMacroStep* Add(std::unique_ptr<TMacroStep> Step);

 private:
  std::vector<std::unique_ptr<TMacroStep>> FItems;
  std::unique_ptr<TMacroDatabase> FMDb;            // open while FMDbCounter > 0
  int FMDbCounter = 0;                             // nesting of OpenDb
  std::vector<std::unique_ptr<TMacro>> FMacros;    // every macro loaded for the steps
  std::map<QString, TMacro*> FMacroIDs;            // CID_MAC -> macro
  std::map<QString, TMacro*> FMacroNames;          // NOM_MAC -> macro
  std::map<const TMacro*, bool> FMacroFound;       // loaded from the library, or a placeholder
};

}  // namespace qn::macrolib
