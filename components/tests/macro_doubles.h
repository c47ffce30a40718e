// Stand-ins of the macro machinery for the tests of the library's own rules: a library of
// macros given as plain descriptions, a parser of "<variable>" texts, step lists, builders
// that record what they were asked and run their build step by step, and macro forms that
// record their calls.
#pragma once

#include "components/macros/macro_services.h"

#include <QString>
#include <QStringList>

#include <map>
#include <memory>
#include <vector>

namespace doubles {

using namespace qn::macros;

struct DataSpec {
  QString name, description, sortKey;
  bool masTer = false, profiled = false;
  std::map<QString, QString> values;  // profile ID -> value
  QString defaultValue;
};
inline DataSpec Data(const QString& name, const QString& description = {}, const QString& sortKey = {},
                     bool masTer = false, bool profiled = false, std::map<QString, QString> values = {},
                     const QString& defaultValue = {}) {
  return {name, description, sortKey, masTer, profiled, std::move(values), defaultValue};
}

struct MacroSpec {
  QString id, name, prefix;
  int numRef = 0;
  std::vector<DataSpec> variants, variables, profiles;
};

// What WriteMacroInstruction was asked.
struct Instruction {
  int operation = -1;
  QString fileName, macroId;
  bool send = true;
  std::map<QString, QString> variables;
  bool absolute = false;
  double x = 0, y = 0;
};

// A builder's record.
struct BuildRecord {
  int operation = -1;
  bool sendCommand = true;
  double dims[4] = {0, 0, 0, 0};
  bool autoSheet = false;
  std::vector<int> sources;
  // The steps in build order: macro ID, step index and variables.
  struct Step {
    QString macroId;
    int index = 0;
    float x = 0, y = 0;
    bool hasPosition = false;
    std::map<QString, QString> vars;
  };
  std::vector<Step> steps;
  bool finalized = false;
  bool destroyed = false;
};

struct FormRecord {
  QStringList calls;
  bool destroyed = false;
};

class FakeServices : public TMacroServices {
 public:
  FakeServices();
  ~FakeServices() override;
  std::vector<MacroSpec> macros;
  std::vector<Instruction> instructions;
  std::vector<std::shared_ptr<BuildRecord>> builds;
  // What the running builder's StartBuild feeds the external sources: each call gives the
  // append procedures a chain of one node and hands the nodes they appended back as
  // results after raising MARK_REF_COUNTER by `counterStep`; after `buildCalls` calls the
  // build finalizes.
  int buildCalls = 2;
  int counterStep = 10;
  std::shared_ptr<FormRecord> libraryForm, generatorForm;
  QString editedMacroId = "M-EDITED";
  TMacroOperator* running = nullptr;

  std::unique_ptr<TMacro> NewMacro() override;
  std::unique_ptr<TMacroDatabase> NewMacroDatabase() override;
  std::unique_ptr<TMacroParser> NewMacroParser() override;
  std::unique_ptr<TMacroStepList> NewMacroStepList(bool ownsSteps) override;
  std::unique_ptr<TMacroBuilder> NewMacroBuilder(TMacroStepList& steps) override;
  TMacroOperator* CurrentMacroOperator() override { return running; }
  bool WriteMacroInstruction(int operation, const QString& fileName, TMacro& macro, bool send,
                             const std::map<QString, QString>& variables) override;
  std::unique_ptr<TMacroLibraryForm> NewMacroLibraryForm(win::HWND parent, std::function<void()> destroyed) override;
  std::unique_ptr<TMacroGeneratorForm> NewMacroGeneratorForm(win::HWND parent, std::function<void()> destroyed) override;
  // The user closes the last library made: it reports its destruction and goes.
  void UserClosesLibrary();

 private:
  std::function<void()> libraryDestroyed_;
  TMacroLibraryForm* lastLibrary_ = nullptr;
};

// Installs a FakeServices for the life of the object.
struct InstalledServices {
  FakeServices services;
  InstalledServices() { SetMacroServices(&services); }
  ~InstalledServices() { SetMacroServices(nullptr); }
};

const MacroSpec* FindSpec(const std::vector<MacroSpec>& macros, const QString& id);

}  // namespace doubles
