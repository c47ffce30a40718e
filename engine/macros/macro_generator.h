// The engine's half of a schematic generation: the steps that the components library's
// builder sends through the generation callback carried out in the current drawing (macros
// placed, sheets opened, variables written back), the drawing's macros sent back to that
// library, and the macro instruction that starts either.
#pragma once

#include "engine/macros/macro_library.h"

#include <QMap>
#include <QSet>
#include <QString>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace engine {

class CMacroGenerator;

// A source of values that the generator lets visit the drawing's macros after a run (the
// auxiliary devices, the mark references); its variables are the profile the builder sent.
class CMacroExternalSource : public CMacroVarList {
 public:
  CMacroExternalSource(int index, CMacroGenerator* owner) : SourceIndex(index), Owner(owner) {}
  virtual void BeginCollect() {}
  // Adds to `variables` what this source gives the copy; `placed`: inserted in this run.
  virtual void Collect(CMacroBlock& copy, bool placed, CMacroVarList& variables) {}
  virtual void EndCollect() {}
  // Adds the source's result nodes to the answer.
  virtual void AppendResult(TAttr*& answer) {}

  int SourceIndex;
  CMacroGenerator* Owner;  // not owned
};

// The source of an index the builder may register (1 auxiliaries, 2 mark references); null
// for any other.
std::unique_ptr<CMacroExternalSource> MakeExternalSource(int index, CMacroGenerator* owner);

// "ACC%d.%s" of the accessory's number and the name.
QString FormatAccessoryVarName(int n, const QString& suffix);
// The device that the copy's variable ACC<n>.<referenceSuffix> names by handle gets the
// copy's ACC<n>.<deviceSuffix> as its empty SIGLA; false when the copy has no such reference
// or its texts do not use the device variable.
bool UpdateAccessoryDeviceTag(CMacroBlock& copy, int n, const QString& referenceSuffix, const QString& deviceSuffix);

// Where the next macro of a sheet goes and how many the sheet has received.
struct TSheetPlacement {
  double X = 0, Y = 0;
  bool HasX = false, HasY = false;
  int32_t Count = 0;
};

class CMacroGenerator : public CMacroUtils {
 public:
  // Registers with the dispatcher (operation 8) when it is bound.
  CMacroGenerator();
  ~CMacroGenerator() override;
  CMacroGenerator(const CMacroGenerator&) = delete;
  CMacroGenerator& operator=(const CMacroGenerator&) = delete;

  // The answer to one callback of the builder; `chain` is the chain head the builder passed.
  int32_t HandleCallback(int32_t action, TAttr** chain);
  void ClearExternalSources();
  void ResetRun();
  bool SendDrawingMacros();

  bool NextStep(TAttr* chain, TAttr*& answer);
  bool PlaceMacro(TAttr* chain, TAttr*& answer);
  bool CreateSheet(TAttr* chain, TAttr*& answer);
  void EnsureMacroIndex();
  void ReadMacroSheetInfo(CMacroBlock& block, QString& sheet, QString& location, QString& function, QString& title);
  TAttr* BuildMacroDataChain(CMacroBlock& block);
  bool UpdateExistingMacro(CMacroBlock& target, const CMacroVarList& source);
  bool CollectExternalResults(TAttr*& answer);

  CMacroLibrary Library{this};  // shares this object's binding: one report when it fails
  int32_t Operation = 0, Pass = -1, StepOperation = -1;
  CMacroBlock Block;
  QMap<QString, TSheetPlacement> SheetPositions;
  bool IndexBuilt = false, UpdateOnly = false, ContinueNumbering = false, RevisionReplacement = false;
  QString LastSheet, LastLocation, LastFunction;
  std::vector<std::unique_ptr<CMacroExternalSource>> ExternalSources;
  QSet<QString> PlacedIds;

 private:
  // "%s: %s" of the two texts, reported.
  void Log(const QString& text, const QString& detail);
  bool registered_ = false;
};

// The registered callback: Sender is the generator.
int32_t MacroGeneratorCallback(void* sender, int32_t action, TAttr** chain);

// The macro instruction of the hand-off file as read.
struct TMacroInstruction {
  int32_t Operation = 0;
  QString FileName;
  CMacroBlock Block;
  double X = 0, Y = 0;
  int32_t Abs = 0;
  QStringList Variants;
};
TMacroInstruction ReadMacroInstruction();
// The instruction of the hand-off file carried out in the current drawing.
void ExecuteMacroInstruction();
// A library macro inserted at the point (placed by the user without one) through the
// components library, with no dialog.
void InsertLibraryMacro(const QString& macroId, const QString& variantName, const std::optional<std::pair<double, double>>& point,
                        const CDictionary<QString>* variables);

// Headless operation 11: "<id>¦<variant>¦<number>" inserted on sheet 1 at the origin, no
// variables, no dialog; 1.
int32_t InsertLibraryMacroOnFirstSheet(const QString& fields);

}  // namespace engine
