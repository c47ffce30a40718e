// What the library asks of the macro library and the schematic generator: the macros and
// their data, the macro text parser, step lists, builders, the hand-off instruction and the
// macro forms. Those classes are installed by their own unit through SetMacroServices; a
// piece that is not installed answers as missing (nullptr, false), and the exports turn
// that into their failure value.
#pragma once

#include "components/macros/macro_sort_key.h"
#include "platform/win/window.h"
#include "qn_attr.h"

#include <QString>

#include <functional>
#include <map>
#include <memory>

namespace qn::macrolib {
struct TMacroLibraryFilter;
}

namespace qn::macros {

// Kinds of a macro's data.
enum TMacroDataType { MacroGraphicVariants = 0, MacroVariables = 1, MacroProfiles = 3 };

// One variable, graphic variant or profile of a macro.
class TMacroData {
 public:
  virtual ~TMacroData() = default;
  virtual QString NOM_VAR() const = 0;  // name
  virtual QString DES_VAR() const = 0;  // description
  virtual bool MAS_TER() const = 0;     // a profile's master flag
  virtual QString GetSortKey() const = 0;
  // The value stored for that profile; empty when it has none.
  virtual QString GetValue(const QString& profileId) const = 0;
  virtual bool ProfiledVariable() const = 0;
};

class TMacro {
 public:
  virtual ~TMacro() = default;
  virtual int GetCount(int dataType) const = 0;
  // REQUIRES 0 <= index < GetCount(dataType). Owned by the macro.
  virtual TMacroData* GetData(int dataType, int index) const = 0;
  virtual TMacroData* FindData(int dataType, const QString& name) const = 0;
  // Adds the typed variables fed by external sources.
  virtual void LoadTypedVars() = 0;
  virtual QString MAC_PRE() const = 0;  // the macro's prefix
  virtual int NUM_REF() const = 0;      // number of accessories
  virtual int SUB_IMP() const = 0;      // plant sub-type
  // POS_ABS on, POS_HOR and POS_VER at the point.
  virtual void SetAbsolutePosition(double x, double y) = 0;
  // "ACC" + accessory + "." + name.
  static QString GetTypedVarName(int accessory, const QString& name) {
    return QStringLiteral("ACC%1.%2").arg(accessory).arg(name);
  }
};

class TMacroDatabase {
 public:
  virtual ~TMacroDatabase() = default;
  virtual bool LoadByID(const QString& id, TMacro& macro, bool updateGroupLinks) = 0;
  virtual bool LoadByName(const QString& name, int macroType, TMacro& macro, bool updateGroupLinks) = 0;
};

// Kinds of a parsed macro text's items.
enum TMacroItemKind { MacroItemText = 0, MacroItemVariable = 1, MacroItemSpecial = 2, MacroItemPlaceholder = 3 };
struct TMacroParserItem {
  QString StrData;
  int Kind = MacroItemText;
};

class TMacroParser {
 public:
  virtual ~TMacroParser() = default;
  // False on a '<' inside a placeholder or an unmatched bracket.
  virtual bool Parse(const QString& text) = 0;
  virtual int Count() const = 0;
  virtual TMacroParserItem Items(int index) const = 0;
};

class TMacroStep {
 public:
  virtual ~TMacroStep() = default;
  virtual TMacro& Macro() = 0;
  virtual QString MacroID() const = 0;
  virtual void SetMacroID(const QString& id) = 0;
  virtual void SetHasPosition(bool hasPosition) = 0;
  virtual void SetPt(float x, float y) = 0;
  virtual int Index() const = 0;
  virtual void SetIndex(int index) = 0;
  virtual void SetVar(const QString& name, const QString& value) = 0;
  virtual QString GetVar(const QString& name) const = 0;
};

class TMacroStepList {
 public:
  virtual ~TMacroStepList() = default;
  virtual void Clear() = 0;
  virtual bool OpenDb() = 0;
  virtual void CloseDb() = 0;
  // The new step, or nullptr when the macro is not found (an empty or, with `checkVariant`,
  // unknown variant becomes the macro's first variant). Owned by the list when `ownStep`.
  virtual TMacroStep* AddMacroStep(const QString& name, const QString& variant, const QString& id,
                                   bool checkVariant, bool ownStep) = 0;
  // Orders the steps by Index, keeping the order of equal ones.
  virtual void IndexSort() = 0;
};

// A running build's progress callback and the C procedure it calls.
using TMacroProgressProc = int32_t (*)(void* sender, int32_t action, TAttr** chain);

// The running macro operator: the builder whose instructions the CAD is executing.
class TMacroOperator {
 public:
  virtual ~TMacroOperator() = default;
  // Continues with the next instruction.
  virtual void StartBuild() = 0;
  // nullptr `proc` clears it.
  virtual void SetCallback(void* sender, TMacroProgressProc proc) = 0;
};

// Receives the last node of a data chain and may append nodes after it.
using TAppendDataProc = std::function<void(TAttr* lastNode)>;
// Receives one result node.
using TProcessResultProc = std::function<void(const TAttr& node)>;

class TMacroBuilder {
 public:
  virtual ~TMacroBuilder() = default;
  virtual void SetDims(double xMin, double yMin, double xMax, double yMax) = 0;
  virtual void SetAutoSheetChange(bool on) = 0;
  virtual void AppendExternalSource(int sourceIndex, TAppendDataProc appendData, TProcessResultProc processResult) = 0;
  // Becomes the running operator and writes the first instruction (sending the CAD command
  // only with `sendCommand`); the CAD continues it through StartBuild. `finalize` runs once
  // when the build is over, as the builder's last act: it may free the builder and its step
  // list. False when nothing could be started (`finalize` does not run).
  virtual bool Build(int operation, bool sendCommand, std::function<void()> finalize) = 0;
};

// The library's kept macro forms.
class TMacroLibraryForm {
 public:
  virtual ~TMacroLibraryForm() = default;
  // Not modal, with the empty filter and no quantity field.
  virtual void InitModeless(win::HWND cadWindow) = 0;
  virtual void SetCadDocumentWindow(win::HWND cadWindow) = 0;
  virtual void Show() = 0;
  virtual bool EditMacroDim(int operation, TAttr* chain, QString& macroId) = 0;
  // The form's window (the docked browser's, for its host).
  virtual win::HWND Handle() { return 0; }
  // A copy of the drawing's section chain for the editors the browser starts.
  virtual void LoadSections(const TAttr* sections) {}
};

class TMacroGeneratorForm {
 public:
  virtual ~TMacroGeneratorForm() = default;
  virtual void Init(TAttr* cadData) = 0;
  virtual void Show() = 0;
  virtual void LoadMacroFromDwg(TAttr* chain) = 0;
  virtual void DoNotifyDebug(const QString& text) = 0;
  virtual void SetCallback(void* sender, TMacroProgressProc proc) = 0;
};

// The close check of the macro-variable dialog: given the dialog's window (to own its
// message) and the trimmed name, true lets the dialog close with OK.
using TEditMacroVariableQueryClose = std::function<bool(win::HWND sender, const QString& name)>;

// The macro-variable dialog: initialised with a variable, read back after OK.
class TMacroVariableForm {
 public:
  virtual ~TMacroVariableForm() = default;
  virtual void Init(const QString& name, const QString& description, const QString& defaultValue, int type,
                    bool profiled, TEditMacroVariableQueryClose queryClose, bool profileDisabled) = 0;
  // Disables the type label and the type list.
  virtual void LockType() = 0;
  // True on OK.
  virtual bool ShowModal() = 0;
  virtual int TypeIndex() const = 0;
  virtual QString NameText() const = 0;
  virtual QString DescriptionText() const = 0;
  virtual QString DefaultText() const = 0;
  virtual bool DefaultChecked() const = 0;
  virtual bool ProfileEnabled() const = 0;
  virtual bool ProfileChecked() const = 0;
};

// The macro machinery as installed. Every factory answers nullptr while its piece is
// missing.
class TMacroServices {
 public:
  virtual ~TMacroServices() = default;
  virtual std::unique_ptr<TMacro> NewMacro() { return nullptr; }
  virtual std::unique_ptr<TMacroDatabase> NewMacroDatabase() { return nullptr; }
  virtual std::unique_ptr<TMacroParser> NewMacroParser() { return nullptr; }
  virtual std::unique_ptr<TMacroStepList> NewMacroStepList(bool ownsSteps) { return nullptr; }
  // REQUIRES `steps` outlives the builder.
  virtual std::unique_ptr<TMacroBuilder> NewMacroBuilder(TMacroStepList& steps) { return nullptr; }
  // The running operator (nullptr when none); it stays valid until its build finalizes.
  virtual TMacroOperator* CurrentMacroOperator() { return nullptr; }
  // Rewrites the hand-off file with action "MacroLibrary" for `macro`; with `send` the CAD
  // command follows. False when it could not be written or the piece is missing.
  virtual bool WriteMacroInstruction(int operation, const QString& fileName, TMacro& macro, bool send,
                                     const std::map<QString, QString>& variables) {
    return false;
  }
  // The forms, owned by the caller; `destroyed` runs when the form goes of its own accord
  // (the user closed it), so that its slot is cleared.
  virtual std::unique_ptr<TMacroLibraryForm> NewMacroLibraryForm(win::HWND parent, std::function<void()> destroyed) {
    return nullptr;
  }
  virtual std::unique_ptr<TMacroGeneratorForm> NewMacroGeneratorForm(win::HWND parent,
                                                                     std::function<void()> destroyed) {
    return nullptr;
  }
  virtual std::unique_ptr<TMacroVariableForm> NewMacroVariableForm(win::HWND owner) { return nullptr; }
  // The modal browser on the caller's filter: true after OK with a macro chosen, its
  // identifier and variant given and its SUB_IMP written into the filter.
  virtual bool SelectMacro(macrolib::TMacroLibraryFilter& filter, QString& macroId, QString& variantName) {
    return false;
  }
  // The modal browser on groups; a group chosen with OK is drawn by a build the CAD
  // continues. True when that build started.
  virtual bool InsertMacroGroup(const QString& sigla, const QString& ubic, const QString& funz) { return false; }
  // Ends a group build the CAD never finished (the module closes).
  virtual void FreeMacroGroupBuild() {}
};

// The installed services; never nullptr (without any, every piece is missing).
TMacroServices& MacroServices();
// Installs them (nullptr: none). The caller keeps ownership.
void SetMacroServices(TMacroServices* services);


}  // namespace qn::macros
