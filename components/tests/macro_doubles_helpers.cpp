// The stand-ins of the macro machinery (macro_doubles.h).
#include "macro_doubles.h"

#include "common/trees/text_list.h"
#include "components/common/attr_routines.h"

#include <algorithm>

namespace doubles {

// Supplies the code under test with in-memory macros, parsers, step lists, builders and forms, all
// fed from the specs in FakeServices. Databases and step lists find a spec in that list and load a
// copy into a FakeMacro. A builder copies the steps into its BuildRecord and then plays the
// external sources, once in Build and again on StartBuild calls until the configured count is
// reached. Records are shared pointers, so a test can read them after their writer is gone. The
// static casts to fake types require that macros and step lists come from these services too.
const MacroSpec* FindSpec(const std::vector<MacroSpec>& macros, const QString& id) {
  // With duplicate IDs the first spec wins. The result points into the vector, so it goes stale
  // when the vector reallocates.
  for (const MacroSpec& spec : macros)
    if (spec.id == id) return &spec;
  return nullptr;
}

namespace {

class FakeData : public TMacroData {
 public:
  explicit FakeData(DataSpec spec) : spec_(std::move(spec)) {}
  QString NOM_VAR() const override { return spec_.name; }
  QString DES_VAR() const override { return spec_.description; }
  bool MAS_TER() const override { return spec_.masTer; }
  QString GetSortKey() const override { return spec_.sortKey; }
  // A profile listed with an empty value still returns that empty value; only a profile missing
  // from the map falls back to the default.
  QString GetValue(const QString& profileId) const override {
    const auto it = spec_.values.find(profileId);
    return it == spec_.values.end() ? spec_.defaultValue : it->second;
  }
  bool ProfiledVariable() const override { return spec_.profiled; }

 private:
  DataSpec spec_;
};

class FakeMacro : public TMacro {
 public:
  // Replaces the data of an earlier load, which invalidates the pointers GetData and FindData gave
  // out. The absolute position and typedVarsLoaded are left as they were.
  void Load(const MacroSpec& spec) {
    spec_ = spec;
    data_.clear();
    // The numbers are the type keys that GetCount, GetData and FindData are asked with. An empty
    // list creates no map entry, and GetCount then reports 0 for it.
    for (const auto& [type, list] : {std::pair{0, &spec.variants}, std::pair{1, &spec.variables},
                                     std::pair{3, &spec.profiles}})
      for (const DataSpec& d : *list) data_[type].push_back(std::make_unique<FakeData>(d));
  }
  int GetCount(int type) const override {
    const auto it = data_.find(type);
    return it == data_.end() ? 0 : int(it->second.size());
  }
  // Both lookups use at(), so an absent type or an index out of range throws std::out_of_range; a
  // negative index turns into a huge size_t and throws too.
  TMacroData* GetData(int type, int index) const override { return data_.at(type).at(size_t(index)).get(); }
  TMacroData* FindData(int type, const QString& name) const override {
    const auto it = data_.find(type);
    if (it == data_.end()) return nullptr;
    for (const auto& d : it->second)
      if (d->NOM_VAR() == name) return d.get();
    return nullptr;
  }
  void LoadTypedVars() override { typedVarsLoaded = true; }
  QString MAC_PRE() const override { return spec_.prefix; }
  int NUM_REF() const override { return spec_.numRef; }
  int SUB_IMP() const override { return 0; }
  // The position is only stored here; WriteMacroInstruction later copies it into the recorded
  // Instruction.
  void SetAbsolutePosition(double x, double y) override {
    absolute = true;
    this->x = x;
    this->y = y;
  }
  const MacroSpec& Spec() const { return spec_; }
  bool typedVarsLoaded = false, absolute = false;
  double x = 0, y = 0;

 private:
  MacroSpec spec_;
  std::map<int, std::vector<std::unique_ptr<FakeData>>> data_;
};

// Keeps a reference to the services' list, so macros added after its creation are found, and it
// must not outlive the services.
class FakeDatabase : public TMacroDatabase {
 public:
  explicit FakeDatabase(const std::vector<MacroSpec>& macros) : macros_(macros) {}
  // When the ID is unknown the macro keeps whatever it held before.
  bool LoadByID(const QString& id, TMacro& macro, bool) override {
    const MacroSpec* spec = FindSpec(macros_, id);
    if (spec) static_cast<FakeMacro&>(macro).Load(*spec);
    return spec != nullptr;
  }
  bool LoadByName(const QString& name, int, TMacro& macro, bool) override {
    for (const MacroSpec& spec : macros_)
      if (spec.name == name) {
        static_cast<FakeMacro&>(macro).Load(spec);
        return true;
      }
    return false;
  }

 private:
  const std::vector<MacroSpec>& macros_;
};

// "<name>" is a variable ('#' special, '$' placeholder); a '<' inside one or a bracket left
// open fails.
class FakeParser : public TMacroParser {
 public:
  // Splits the text into literal and bracketed items, so "A<#B>C" gives text "A", special "#B" and
  // text "C". After a failure the items completed before the bad bracket remain, and the next
  // Parse clears them.
  bool Parse(const QString& text) override {
    items_.clear();
    QString plain;
    for (qsizetype i = 0; i < text.size(); ++i) {
      // Closing brackets that belong to a variable are skipped below, so one met here has no
      // opening.
      if (text[i] == u'>') return false;
      if (text[i] != u'<') {
        plain += text[i];
        continue;
      }
      const qsizetype end = text.indexOf(u'>', i + 1);
      // For "<a<b>" the nearest '>' encloses "a<b", and the inner '<' makes the parse fail.
      if (end < 0 || text.mid(i + 1, end - i - 1).contains(u'<')) return false;
      // Literal text is flushed only once the bracket proves valid, and before the variable, which
      // keeps the items in reading order.
      if (!plain.isEmpty()) items_.push_back({plain, MacroItemText});
      plain.clear();
      const QString name = text.mid(i + 1, end - i - 1);
      // The '#' or '$' stays in the stored name; it only selects the item type.
      items_.push_back({name, name.startsWith(u'#') ? MacroItemSpecial
                              : name.startsWith(u'$') ? MacroItemPlaceholder
                                                      : MacroItemVariable});
      // Continues from the closing bracket, which the loop's increment then steps over.
      i = end;
    }
    if (!plain.isEmpty()) items_.push_back({plain, MacroItemText});
    return true;
  }
  int Count() const override { return int(items_.size()); }
  TMacroParserItem Items(int index) const override { return items_.at(size_t(index)); }

 private:
  std::vector<TMacroParserItem> items_;
};

class FakeStep : public TMacroStep {
 public:
  FakeMacro macro;
  QString id;
  bool hasPosition = false;
  float x = 0, y = 0;
  int index = 0;
  std::map<QString, QString> vars;
  TMacro& Macro() override { return macro; }
  QString MacroID() const override { return id; }
  void SetMacroID(const QString& value) override { id = value; }
  void SetHasPosition(bool value) override { hasPosition = value; }
  void SetPt(float px, float py) override {
    x = px;
    y = py;
  }
  int Index() const override { return index; }
  void SetIndex(int value) override { index = value; }
  void SetVar(const QString& name, const QString& value) override { vars[name] = value; }
  QString GetVar(const QString& name) const override {
    const auto it = vars.find(name);
    return it == vars.end() ? QString() : it->second;
  }
};

class FakeStepList : public TMacroStepList {
 public:
  explicit FakeStepList(const std::vector<MacroSpec>& macros) : macros_(macros) {}
  std::vector<std::unique_ptr<FakeStep>> steps;
  void Clear() override { steps.clear(); }
  bool OpenDb() override { return true; }
  void CloseDb() override {}
  // An unknown macro ID returns null, adds no step and uses up no number. The list owns the
  // returned step; as each step is allocated separately, its address survives growth and sorting,
  // until Clear.
  TMacroStep* AddMacroStep(const QString&, const QString&, const QString& id, bool, bool) override {
    const MacroSpec* spec = FindSpec(macros_, id);
    if (!spec) return nullptr;
    auto step = std::make_unique<FakeStep>();
    step->macro.Load(*spec);
    // Numbering starts at GEN-1 and continues across Clear, so IDs never repeat within one list.
    step->id = QStringLiteral("GEN-%1").arg(++generated_);
    steps.push_back(std::move(step));
    return steps.back().get();
  }
  // The stable sort keeps steps of equal index in the order they were added: indexes 2, 0, 2
  // become 0, then the first 2, then the second.
  void IndexSort() override {
    std::stable_sort(steps.begin(), steps.end(), [](const auto& a, const auto& b) { return a->index < b->index; });
  }

 private:
  const std::vector<MacroSpec>& macros_;
  int generated_ = 0;
};

// Acts as builder and as running operator at once: Build publishes it in services_.running, where
// CurrentMacroOperator finds it. It refers to the services and the step list without owning them,
// so both must outlive it.
class FakeBuilder : public TMacroBuilder, public TMacroOperator {
 public:
  FakeBuilder(FakeServices& services, FakeStepList& steps, std::shared_ptr<BuildRecord> record)
      : services_(services), steps_(steps), record_(std::move(record)) {}
  ~FakeBuilder() override {
    record_->destroyed = true;
    // Clears the pointer only if it is still this builder, so that destroying an old one does not
    // drop a newer one that is running.
    if (services_.running == this) services_.running = nullptr;
  }
  void SetDims(double a, double b, double c, double d) override {
    record_->dims[0] = a;
    record_->dims[1] = b;
    record_->dims[2] = c;
    record_->dims[3] = d;
  }
  void SetAutoSheetChange(bool on) override { record_->autoSheet = on; }
  void AppendExternalSource(int index, TAppendDataProc append, TProcessResultProc process) override {
    record_->sources.push_back(index);
    sources_.push_back({std::move(append), std::move(process)});
  }
  // Records the request and feeds the sources once, then returns without finalizing; the rest of
  // the build waits for StartBuild.
  bool Build(int operation, bool sendCommand, std::function<void()> finalize) override {
    record_->operation = operation;
    record_->sendCommand = sendCommand;
    // The steps are copied, so later changes to the list do not show in the record.
    for (const auto& step : steps_.steps)
      record_->steps.push_back({step->id, step->index, step->x, step->y, step->hasPosition, step->vars});
    finalize_ = std::move(finalize);
    // Set before feeding, so that the source procedures already see a running operator.
    services_.running = this;
    FeedSources();  // the first instruction
    return true;
  }
  void StartBuild() override {
    // Build has fed once without counting. With buildCalls at 2, the first StartBuild feeds again
    // (1 < 2) and the second finalizes, so the sources are fed twice in all.
    if (++calls_ < services_.buildCalls) {
      FeedSources();
      return;
    }
    // All state is settled before the callback, because members may be gone once it runs. Moving
    // the callback into a local also keeps it alive if it destroys this builder.
    services_.running = nullptr;
    record_->finalized = true;
    // The builder's last act: this may free it.
    if (auto finalize = std::move(finalize_)) finalize();
  }
  void SetCallback(void*, TMacroProgressProc) override {}

 private:
  // Each source's data chain, and the counter it appended given back raised as a result.
  void FeedSources() {
    for (auto& [append, process] : sources_) {
      if (!append) continue;
      // Each source starts from a fresh chain with a single DATA node, and nothing one source
      // appends is seen by the next.
      TAttr* head = nullptr;
      qn::TextListAdd(head, QStringLiteral("DATA"), QString(), QStringLiteral("x"));
      append(head);
      // Starts after the DATA node, so only the nodes the source appended come back as results.
      for (TAttr* node = head->Next; node; node = node->Next) {
        if (!process) continue;
        // Works on a copy cut off from the chain: with the extended value and the link cleared,
        // the procedure gets one lone node and the original chain stays intact for the loop and
        // the final free.
        TAttr result = *node;
        result.IsExt = 0;
        result.ValueExt = nullptr;
        result.Next = nullptr;
        // With the default step of 10 an appended "5" comes back as "15"; text that is no number
        // counts as 0 and gives "10".
        qn::AttrSetValue(result, QString::number(qn::AttrValue(*node).toInt() + services_.counterStep));
        process(result);
      }
      qn::TextListFree(head);
    }
  }
  FakeServices& services_;
  FakeStepList& steps_;
  std::shared_ptr<BuildRecord> record_;
  std::vector<std::pair<TAppendDataProc, TProcessResultProc>> sources_;
  std::function<void()> finalize_;
  int calls_ = 0;
};

class FakeLibraryForm : public TMacroLibraryForm {
 public:
  FakeLibraryForm(std::shared_ptr<FormRecord> record, QString editedId)
      : record_(std::move(record)), editedId_(std::move(editedId)) {}
  ~FakeLibraryForm() override { record_->destroyed = true; }
  void InitModeless(win::HWND cad) override { record_->calls << QStringLiteral("InitModeless %1").arg(cad); }
  void SetCadDocumentWindow(win::HWND cad) override { record_->calls << QStringLiteral("SetCad %1").arg(cad); }
  void Show() override { record_->calls << QStringLiteral("Show"); }
  // Accepts every edit and answers with the ID copied when the form was made, so a later change of
  // editedMacroId reaches only new forms.
  bool EditMacroDim(int operation, TAttr*, QString& id) override {
    record_->calls << QStringLiteral("EditMacroDim %1").arg(operation);
    id = editedId_;
    return true;
  }

 private:
  std::shared_ptr<FormRecord> record_;
  QString editedId_;
};

class FakeGeneratorForm : public TMacroGeneratorForm {
 public:
  explicit FakeGeneratorForm(std::shared_ptr<FormRecord> record) : record_(std::move(record)) {}
  ~FakeGeneratorForm() override { record_->destroyed = true; }
  // Only the number of nodes is recorded, not their contents.
  void Init(TAttr* data) override { record_->calls << QStringLiteral("Init %1").arg(qn::TextListCount(data)); }
  void Show() override { record_->calls << QStringLiteral("Show"); }
  void LoadMacroFromDwg(TAttr* chain) override {
    record_->calls << QStringLiteral("LoadMacroFromDwg %1").arg(qn::TextListCount(chain));
  }
  void DoNotifyDebug(const QString& text) override { record_->calls << QStringLiteral("Debug ") + text; }
  void SetCallback(void* sender, TMacroProgressProc proc) override {
    record_->calls << QStringLiteral("SetCallback %1").arg(proc ? "set" : "none");
  }

 private:
  std::shared_ptr<FormRecord> record_;
};

}  // namespace

FakeServices::FakeServices() = default;
FakeServices::~FakeServices() = default;

std::unique_ptr<TMacro> FakeServices::NewMacro() { return std::make_unique<FakeMacro>(); }
std::unique_ptr<TMacroDatabase> FakeServices::NewMacroDatabase() { return std::make_unique<FakeDatabase>(macros); }
std::unique_ptr<TMacroParser> FakeServices::NewMacroParser() { return std::make_unique<FakeParser>(); }
std::unique_ptr<TMacroStepList> FakeServices::NewMacroStepList(bool) { return std::make_unique<FakeStepList>(macros); }
std::unique_ptr<TMacroBuilder> FakeServices::NewMacroBuilder(TMacroStepList& steps) {
  // Each builder gets a record of its own, so builds lists them in order of creation.
  builds.push_back(std::make_shared<BuildRecord>());
  return std::make_unique<FakeBuilder>(*this, static_cast<FakeStepList&>(steps), builds.back());
}

bool FakeServices::WriteMacroInstruction(int operation, const QString& fileName, TMacro& macro, bool send,
                                         const std::map<QString, QString>& variables) {
  const auto& fake = static_cast<FakeMacro&>(macro);
  instructions.push_back({operation, fileName, fake.Spec().id, send, variables, fake.absolute, fake.x, fake.y});
  return true;
}

std::unique_ptr<TMacroLibraryForm> FakeServices::NewMacroLibraryForm(win::HWND, std::function<void()> destroyed) {
  libraryForm = std::make_shared<FormRecord>();
  libraryDestroyed_ = std::move(destroyed);
  auto form = std::make_unique<FakeLibraryForm>(libraryForm, editedMacroId);
  // A plain pointer beside the caller's unique_ptr, kept for UserClosesLibrary; it follows only
  // the newest form.
  lastLibrary_ = form.get();
  return form;
}

// Runs the callback first and then deletes the form itself, so the callback must make the owner
// release its unique_ptr without deleting, or the form would be destroyed twice.
void FakeServices::UserClosesLibrary() {
  if (libraryDestroyed_) libraryDestroyed_();
  delete lastLibrary_;
  lastLibrary_ = nullptr;
}

std::unique_ptr<TMacroGeneratorForm> FakeServices::NewMacroGeneratorForm(win::HWND, std::function<void()>) {
  generatorForm = std::make_shared<FormRecord>();
  return std::make_unique<FakeGeneratorForm>(generatorForm);
}

}  // namespace doubles
