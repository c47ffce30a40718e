// Views of the macro library's classes through the dispatcher's seam.
#include "components/macros/macro_library_services.h"

#include "common/forms/gui_host.h"

#include "components/macros/macro.h"
#include "components/macros/macro_builder.h"
#include "components/macros/macro_database.h"
#include "components/macros/macro_group_draw.h"
#include "components/macros/macro_instruction.h"
#include "components/macros/macro_library_form.h"
#include "components/macros/macro_parser.h"
#include "components/macros/macro_steps.h"
#include "components/macros/macro_variable_form.h"
#include "platform/win/ini_file.h"


namespace qn::macrolib {

namespace seam = qn::macros;

// The library's own classes, named apart from the seam's classes of the same names.
using TLibMacro = TMacro;
using TLibData = TMacroData;
using TLibDatabase = TMacroDatabase;
using TLibParser = TMacroParser;
using TLibParserItem = TMacroParserItem;
using TLibStep = TMacroStep;
using TLibStepList = TMacroStepList;

namespace {

// Holds a reference to the library's item and copies nothing, so the getters read the item's state
// at the moment of the call. The item must outlive the view.
class TMacroDataView : public seam::TMacroData {
 public:
  explicit TMacroDataView(const TLibData& data) : FData(data) {}
  QString NOM_VAR() const override { return FData.NOM_VAR; }
  QString DES_VAR() const override { return FData.DES_VAR; }
  // The library keeps MAS_TER as a number and the seam wants a bool: zero is false and whatever
  // else is true.
  bool MAS_TER() const override { return FData.MAS_TER != 0; }
  QString GetSortKey() const override { return FData.GetSortKey(); }
  QString GetValue(const QString& profileId) const override { return FData.GetValue(profileId); }
  bool ProfiledVariable() const override { return FData.ProfiledVariable(); }

 private:
  const TLibData& FData;
};

}  // namespace

// A library macro, owned or borrowed from a step list.
class TMacroView : public seam::TMacro {
 public:
  // FOwned is declared before FMacro and is therefore built first, which lets FMacro take its
  // address here. Swapping the two declarations would make FMacro read a pointer that does not
  // exist yet.
  TMacroView() : FOwned(std::make_unique<TLibMacro>()), FMacro(FOwned.get()) {}
  // FOwned stays empty, so the destructor leaves the macro alone. Whoever lends the macro must
  // keep it alive for as long as this view is used.
  explicit TMacroView(TLibMacro& borrowed) : FMacro(&borrowed) {}
  TLibMacro& Model() { return *FMacro; }

  int GetCount(int dataType) const override { return FMacro->GetCount(dataType); }
  seam::TMacroData* GetData(int dataType, int index) const override { return View(FMacro->GetData(dataType, index)); }
  seam::TMacroData* FindData(int dataType, const QString& name) const override {
    return View(FMacro->FindData(dataType, name));
  }
  void LoadTypedVars() override { FMacro->LoadTypedVars(); }
  QString MAC_PRE() const override { return FMacro->MAC_PRE; }
  int NUM_REF() const override { return FMacro->NUM_REF; }
  int SUB_IMP() const override { return FMacro->SUB_IMP; }
  // The flag goes with both coordinates, so a macro positioned through the seam is also marked as
  // absolutely positioned.
  void SetAbsolutePosition(double x, double y) override {
    FMacro->POS_ABS = true;
    FMacro->POS_HOR = x;
    FMacro->POS_VER = y;
  }

 private:
  // One view per item, alive as long as this view.
  seam::TMacroData* View(const TLibData* data) const {
    // A name or index the macro answers with a null pointer stays a null pointer for the seam's
    // caller, and no entry is made in the map for it.
    if (!data) return nullptr;
    // The lookup creates an empty slot for an item met for the first time, and the next line fills
    // it. Asking twice for the same item therefore returns the same pointer. The caller borrows
    // that pointer and must not delete it.
    std::unique_ptr<TMacroDataView>& view = FViews[data];
    if (!view) view = std::make_unique<TMacroDataView>(*data);
    return view.get();
  }

  std::unique_ptr<TLibMacro> FOwned;  // nil when borrowed
  TLibMacro* FMacro;
  // Mutable because GetData and FindData are const and still have to add the views they hand out.
  mutable std::map<const TLibData*, std::unique_ptr<TMacroDataView>> FViews;
};

// The cast is made on a pointer, so a seam macro of another class gives nullptr instead of an
// exception. The callers below turn that into a plain failure.
TLibMacro* ModelOf(seam::TMacro& macro) {
  auto* view = dynamic_cast<TMacroView*>(&macro);
  return view ? &view->Model() : nullptr;
}

namespace {

// Loads straight into the library macro behind the seam's macro, so the caller sees the loaded
// values through the view it already holds.
class TMacroDatabaseView : public seam::TMacroDatabase {
 public:
  bool LoadByID(const QString& id, seam::TMacro& macro, bool updateGroupLinks) override {
    TLibMacro* model = ModelOf(macro);
    // A macro that is no TMacroView ends the call with false before the database is asked.
    return model && FDatabase.LoadByID(id, model, updateGroupLinks);
  }
  bool LoadByName(const QString& name, int macroType, seam::TMacro& macro, bool updateGroupLinks) override {
    TLibMacro* model = ModelOf(macro);
    return model && FDatabase.LoadByName(name, macroType, model, updateGroupLinks);
  }

 private:
  TLibDatabase FDatabase;
};

class TMacroParserView : public seam::TMacroParser {
 public:
  bool Parse(const QString& text) override { return FParser.Parse(text); }
  int Count() const override { return FParser.GetCount(); }
  seam::TMacroParserItem Items(int index) const override {
    const TLibParserItem& item = FParser.GetItems(index);
    // Hands over just the text and the type of the parsed item, in the order in which the seam's
    // item declares them.
    return {item.StrData, item.ItemType};
  }

 private:
  TLibParser FParser;
};

// Wraps one step together with its macro. The step must already have its macro, since the
// constructor dereferences step.Macro to lend it to FMacro.
class TMacroStepView : public seam::TMacroStep {
 public:
  // `owned` when the caller owns the step rather than the list.
  TMacroStepView(TLibStep& step, std::unique_ptr<TLibStep> owned)
      : FOwned(std::move(owned)), FStep(step), FMacro(*step.Macro) {}
  seam::TMacro& Macro() override { return FMacro; }
  QString MacroID() const override { return FStep.MacroID; }
  void SetMacroID(const QString& id) override { FStep.MacroID = id; }
  void SetHasPosition(bool hasPosition) override { FStep.HasPosition = hasPosition; }
  void SetPt(float x, float y) override { FStep.Pt = {x, y}; }
  int Index() const override { return FStep.Index; }
  void SetIndex(int index) override { FStep.Index = index; }
  void SetVar(const QString& name, const QString& value) override { FStep.SetVar(name, value); }
  QString GetVar(const QString& name) const override { return FStep.GetVar(name); }

 private:
  // Declared first and so destroyed last: an owned step is still there while FMacro, which borrows
  // that step's macro, is taken down. Empty when the list owns the step, which FStep then merely
  // refers to.
  std::unique_ptr<TLibStep> FOwned;
  TLibStep& FStep;
  TMacroView FMacro;  // borrows the list's macro
};

// Keeps the library's list and the views of the steps which that list owns. FViews is declared
// after FSteps and so goes first on destruction, the same order Clear uses.
class TMacroStepListView : public seam::TMacroStepList {
 public:
  void Clear() override {
    // The views refer to steps of the list, so they go before the steps do. Pointers that
    // AddMacroStep returned for steps owned by the list are dead after this call.
    FViews.clear();
    FSteps.Clear();
  }
  bool OpenDb() override {
    FSteps.OpenDb();
    // Whether opening worked is read from the database pointer: a null one means it did not.
    return FSteps.MDb() != nullptr;
  }
  void CloseDb() override { FSteps.CloseDb(false); }
  // Who owns the result depends on ownStep. With true the list holds the step, this object holds
  // its view, and the caller just borrows the pointer. With false the caller gets a new view that
  // also owns the step, and must delete it.
  seam::TMacroStep* AddMacroStep(const QString& name, const QString& variant, const QString& id, bool checkVariant,
                                 bool ownStep) override {
    // The dispatcher skips a request whose macro the library does not have.
    bool found = false;
    // The macro is looked up before a step is made, so a request for an unknown macro returns
    // nullptr and leaves the list as it was.
    TLibMacro* macro = FSteps.LoadMacroFromDb(name, id, &found);
    if (!found || !macro) return nullptr;
    TLibStep* step = FSteps.AddMacroStep(name, variant, id, checkVariant, ownStep);
    if (!ownStep) return new TMacroStepView(*step, std::unique_ptr<TLibStep>(step));
    std::unique_ptr<TMacroStepView>& view = FViews[step];
    // Assigning replaces a view that may still be filed under the same address, so the caller gets
    // one built for this step.
    view = std::make_unique<TMacroStepView>(*step, nullptr);
    return view.get();
  }
  void IndexSort() override { FSteps.IndexSort(); }
  TLibStepList& Model() { return FSteps; }

 private:
  TLibStepList FSteps;
  std::map<const TLibStep*, std::unique_ptr<TMacroStepView>> FViews;  // of the list's steps
};

// A builder seen by the dispatcher: both the builder its callers set up and the operator that
// operations 7 and 8 reach while it runs.
class TMacroBuilderView : public seam::TMacroBuilder, public seam::TMacroOperator {
 public:
  // Files the view under the address of its inner builder, which is what CurrentMacroOperator has
  // in hand when it looks for the view. The address holds as long as the view is not moved to
  // another place in memory.
  explicit TMacroBuilderView(TLibStepList& steps) : FBuilder(&steps) { Views()[&FBuilder] = this; }
  // Without this the map would keep a pointer to a destroyed view, and a later builder at the same
  // address could be answered with it.
  ~TMacroBuilderView() override { Views().erase(&FBuilder); }
  // One map shared by all the builder views, created at first use. It has no lock of its own.
  static std::map<const macrolib::TMacroBuilder*, TMacroBuilderView*>& Views() {
    static std::map<const macrolib::TMacroBuilder*, TMacroBuilderView*> views;
    return views;
  }

  void SetDims(double xMin, double yMin, double xMax, double yMax) override { FBuilder.SetDims(xMin, yMin, xMax, yMax); }
  void SetAutoSheetChange(bool on) override { FBuilder.AutoSheetChanging = on; }
  void AppendExternalSource(int sourceIndex, seam::TAppendDataProc appendData,
                            seam::TProcessResultProc processResult) override {
    FBuilder.AppendExternalSource(sourceIndex, std::move(appendData), std::move(processResult));
  }
  bool Build(int operation, bool sendCommand, std::function<void()> finalize) override {
    FBuilder.Build(operation, sendCommand, std::move(finalize));
    // True means that the inner builder's Build came back without an exception; no result is read
    // from it.
    return true;
  }
  void StartBuild() override { FBuilder.StartBuild(); }
  void SetCallback(void* sender, seam::TMacroProgressProc proc) override { FBuilder.SetCallback(sender, proc); }

 private:
  macrolib::TMacroBuilder FBuilder;
};

// The browser as the dispatcher keeps it: freed with its slot, or going by itself when the
// user closes the modeless window (then the slot is told and this view goes with it).
class TMacroLibraryFormView : public seam::TMacroLibraryForm {
 public:
  TMacroLibraryFormView(win::HWND parent, std::function<void()> destroyed)
      : FForm(new TFormMacroLibrary(parent)), FDestroyed(std::move(destroyed)) {
    // A form without a parent deletes itself when the user closes it, and that starts the handler
    // connected below. With a parent the attribute stays off, so closing the window does not
    // delete it.
    if (!parent) FForm->setAttribute(Qt::WA_DeleteOnClose);
    // Runs when the form is destroyed by something other than this view's destructor. Clearing
    // FForm first keeps the destructor from deleting the form a second time. The callback must let
    // go of this view without deleting it, because the last statement does that, and nothing may
    // touch the members afterwards.
    FGone = QObject::connect(FForm, &QObject::destroyed, [this] {
      FForm = nullptr;  // half destroyed already
      if (FDestroyed) FDestroyed();
      delete this;
    });
  }
  ~TMacroLibraryFormView() override {
    // Disconnecting comes before the delete. Otherwise deleting the form would start the handler,
    // which would delete this view again while it is already being destroyed.
    QObject::disconnect(FGone);
    delete FForm;
  }
  void InitModeless(win::HWND cadWindow) override { FForm->Init(cadWindow, false, -1, false); }
  void SetCadDocumentWindow(win::HWND cadWindow) override { FForm->SetAcadDocWnd(cadWindow); }
  void Show() override {
    FForm->show();
    FForm->raise();
  }
  bool EditMacroDim(int, TAttr*, QString&) override { return false; }
  win::HWND Handle() override { return FForm->Handle(); }
  void LoadSections(const TAttr* sections) override { FForm->LoadSections(sections); }

 private:
  TFormMacroLibrary* FForm;
  std::function<void()> FDestroyed;
  QMetaObject::Connection FGone;
};

class TLibraryMacroServices : public seam::TMacroServices {
 public:
  std::unique_ptr<seam::TMacroLibraryForm> NewMacroLibraryForm(win::HWND parent,
                                                               std::function<void()> destroyed) override {
    // Without a host for windows the caller gets nullptr, so it has to test the result before
    // using it.
    if (!EnsureGuiHost(TGuiNeed::Windows)) return nullptr;
    return std::make_unique<TMacroLibraryFormView>(parent, std::move(destroyed));
  }
  // The filter works both ways: it sets up the form, and after a choice its SUB_IMP takes the
  // value of the chosen macro. A missing host, a cancelled form and an empty selection all return
  // false before that line is reached.
  bool SelectMacro(TMacroLibraryFilter& filter, QString& macroId, QString& variantName) override {
    if (!EnsureGuiHost(TGuiNeed::ModalDialog)) return false;
    TFormMacroLibrary form;
    form.Init(0, true, &filter, false);
    if (!form.ShowPicker()) return false;
    // GetSelected fills four values, and the seam asks for two of them; the name and the profile
    // are dropped.
    QString name, profile;
    if (!form.GetSelected(macroId, name, variantName, profile)) return false;
    filter.SUB_IMP = form.GetSelected()->SUB_IMP;
    return true;
  }
  bool InsertMacroGroup(const QString& sigla, const QString& ubic, const QString& funz) override {
    if (!EnsureGuiHost(TGuiNeed::ModalDialog)) return false;
    auto form = std::make_unique<TFormMacroLibrary>();
    form->Init(0, true, 1, false);
    if (!form->ShowPicker()) return false;
    TMacro* group = form->GetSelected();
    // The form that served for the choice also does the drawing, so it has to live until
    // DrawMacroGroup returns. No selected group gives false without drawing.
    return group && form->DrawMacroGroup(group->CID_MAC, sigla, ubic, funz);
  }
  void FreeMacroGroupBuild() override { macrolib::FreeMacroGroupBuild(); }
  std::unique_ptr<seam::TMacroBuilder> NewMacroBuilder(seam::TMacroStepList& steps) override {
    auto* list = dynamic_cast<TMacroStepListView*>(&steps);
    // The library's builder needs the library's own list, which can be reached through a
    // TMacroStepListView and no other class. Another list gives nullptr.
    if (!list) return nullptr;
    // The builder is handed the address of the list inside the view, not a copy of it.
    return std::make_unique<TMacroBuilderView>(list->Model());
  }
  // Answers nullptr in two cases: no library builder is current, or the current one was not
  // created through a TMacroBuilderView and so is not in the map.
  seam::TMacroOperator* CurrentMacroOperator() override {
    const macrolib::TMacroBuilder* current = macrolib::CurrentMacroBuilder();
    if (!current) return nullptr;
    const auto found = TMacroBuilderView::Views().find(current);
    return found == TMacroBuilderView::Views().end() ? nullptr : found->second;
  }
  std::unique_ptr<seam::TMacro> NewMacro() override { return std::make_unique<TMacroView>(); }
  std::unique_ptr<seam::TMacroDatabase> NewMacroDatabase() override { return std::make_unique<TMacroDatabaseView>(); }
  std::unique_ptr<seam::TMacroParser> NewMacroParser() override { return std::make_unique<TMacroParserView>(); }
  std::unique_ptr<seam::TMacroVariableForm> NewMacroVariableForm(win::HWND) override { return NewMacroVariableDialog(); }
  std::unique_ptr<seam::TMacroStepList> NewMacroStepList(bool) override {
    return std::make_unique<TMacroStepListView>();
  }
  bool WriteMacroInstruction(int operation, const QString& fileName, seam::TMacro& macro, bool send,
                             const std::map<QString, QString>& variables) override {
    const TLibMacro* model = ModelOf(macro);
    if (!model) return false;
    try {
      // A failure to write the instruction file reaches the library's callers as an exception and
      // the seam's callers as false. Exceptions of other types pass through.
      macrolib::WriteMacroInstruction(operation, fileName, model, send, &variables);
      return true;
    } catch (const win::EIniFileError&) {
      return false;
    }
  }
};

}  // namespace

seam::TMacroServices& LibraryMacroServices() {
  // Created at the first call and kept until the program or library ends, so the reference can be
  // stored. Every caller shares this one object.
  static TLibraryMacroServices services;
  return services;
}

}  // namespace qn::macrolib
