// What a single-line run reads before it draws: the module-wide calculation settings of the
// main settings file, the per-run working record with its own settings, and the run options
// that the distribution dialog writes into the hand-off file.
#pragma once

#include "engine/singleline/single_line_geometry.h"
#include "engine/singleline/supply_data.h"
#include "qn_attr.h"

#include <QString>
#include <QStringList>

#include <cstdint>

namespace engine {

// Section Calculation of the main settings file, read after every dialog answer.
struct TSingleLineCalcSettings {
  double DeltaTopLine = 10;
  double DeltaTopConductor = 20;
  double DeltaLevel = 15;
  QString DeltaJoint = QStringLiteral("15");  // "DeltaJoint1" with the new library
  QString DeltaJump = QStringLiteral("15");   // "DeltaJump1" with the new library
  int32_t LeadIn = 1;
  int32_t Jump = 1;
  int32_t Conductor = 1;
  int32_t Mark = 1;
  int32_t LockLabel = 0;
};
TSingleLineCalcSettings& SingleLineCalcSettings();
void ReadSingleLineCalcSettings();

// On when the run's blocks carry the tag (Sigla on and LockLabel 0).
bool& SingleLineTagFlag();
// The protection symbol set chosen by the last context (ErrataCorrige).
bool& SingleLineErrataCorrige();

// The number of a settings text: its leading number, 0 when it has none.
double SettingNumber(const QString& text);

// The working record of one run of the generator.
class TSingleLineContext {
 public:
  TSingleLineContext();
  ~TSingleLineContext();
  TSingleLineContext(const TSingleLineContext&) = delete;
  TSingleLineContext& operator=(const TSingleLineContext&) = delete;

  double Module = 10;       // MODULO
  double SymbolScale = 1;   // SCALASIM
  int32_t Terminals = 0, TerminalsDist = 0, TerminalsGen = 0, TerminalsIndex = 0;
  int32_t DrawWireSections = 0;
  int32_t ResetAttributes = 1;
  int32_t LineaPE = 0;
  int32_t NoTriangle = 1;
  double AltezzaPE = 0;
  double PEHeight = 0;  // "AltezzaPE_Mult"
  int32_t SeqFiliMode = 0;
  bool NetSwitchMode = true;
  bool CarpMT = true;
  int32_t TableFornitura = 1;
  int32_t TableQuadroMonte = 1;
  bool ErrataCorrige = true;
  bool ClaImpDiff = true;
  bool WithMacro = true;

  // Run options.
  bool Sigla = true;
  bool WithUbic = true;
  bool Multif = true;
  QString FromSheet;
  bool TitlePage = false;
  bool NewSheet = true;
  QStringList Lines;  // the line records, in order

  void* LoadsTable = nullptr;  // PROJECT.UPE, owned by the run
  void* UquTable = nullptr;    // PROJECT.UQU
  QString UpeFile;
  TSupplyRun Supply;

  QString CurrentZone = QStringLiteral(":-(");
  QString CurrentBoard = QStringLiteral(":-(");
  int32_t VoltageKind = 0;  // 0 low, 1 medium voltage
  double SheetWidth = 420;  // XMAX of the drawing, read by each run
  bool SheetStarted = false;
  TAttr* WireSections = nullptr;

  // The sheet geometry of each voltage kind, and the one in use.
  TSingleLineGeometry Geometry[2];
  const TSingleLineGeometry& CurrentGeometry() const { return Geometry[VoltageKind == 1 ? 1 : 0]; }
  int LineIndex = 0;         // the line the run is at, in Lines
  QString SheetTitle;        // at most 255 characters
  QString BoardDescription;  // the current board's description
};

// Empties the line list and reads the run options of the hand-off file; sets the tag flag.
void ReadSingleLineRunOptions(TSingleLineContext& context);
// Reads the run options (mode 2 clears the new-sheet flag), TABLUDISPY into `topY`, opens
// the supply/load table (false when it does not open) and PROJECT.UQU, and reads the
// country and slave keys.
bool PrepareSingleLineRun(TSingleLineContext& context, int mode, double& topY);

}  // namespace engine
