// Settings and run options of the single-line generator.
#include "engine/singleline/single_line_settings.h"

#include "engine/env/engine_environment.h"
#include "engine/env/engine_settings.h"
#include "engine/env/project_tables.h"
#include "engine/env/suite_paths.h"
#include "engine/singleline/attr_chain.h"
#include "engine/singleline/single_line_tables.h"
#include "engine/util/named_dictionaries.h"
#include "engine/util/settings_access.h"
#include "engine/vars/drawing_variables.h"
#include "engine/vars/project_binding.h"
#include "engine/vars/wire_sections.h"
#include "platform/win/file_names.h"

#include <QFileInfo>

namespace engine {
namespace {

// Fills the module-wide calculation settings and the per-run context from the main settings file,
// the hand-off file and the drawing's variables. The ini reads here go through IniValue, so an
// empty path or a missing key falls back to the default given at the call. PrepareSingleLineRun
// takes the run options first, then opens the tables, then reads the supply keys. The tag flag
// combines a run option with LockLabel, so ReadSingleLineCalcSettings has to run before the run
// options are read. The context owns its tables and its wire-section chain until it is destroyed.
const QString kCalculation = QStringLiteral("Calculation");
const QString kDrag = QStringLiteral("Drag");

// A key of the file: its text when present (the missing-key marker counts as missing).
std::optional<QString> IniValue(const QString& file, const QString& section, const QString& key) {
  QString value;
  if (file.isEmpty() || !ReadIniString(file, section, key, &value)) return std::nullopt;
  return value;
}
// The default stands in for a missing key only. A key that is present without a leading number
// gives 0, so a DeltaLevel of "abc" reads as 0 and not as 15.
double IniNumber(const QString& file, const QString& section, const char* key, double defaultValue) {
  const std::optional<QString> value = IniValue(file, section, QString::fromLatin1(key));
  return value ? SettingNumber(*value) : defaultValue;
}
int32_t IniInteger(const QString& file, const QString& section, const char* key, int32_t defaultValue) {
  const std::optional<QString> value = IniValue(file, section, QString::fromLatin1(key));
  return value ? LeadingInteger(*value) : defaultValue;
}

}  // namespace

double SettingNumber(const QString& text) { return LeadingDouble(text.left(64)); }

TSingleLineCalcSettings& SingleLineCalcSettings() {
  static TSingleLineCalcSettings settings;
  return settings;
}

bool& SingleLineTagFlag() {
  static bool flag = false;
  return flag;
}

bool& SingleLineErrataCorrige() {
  static bool flag = true;
  return flag;
}

void ReadSingleLineCalcSettings() {
  TSingleLineCalcSettings& s = SingleLineCalcSettings();
  const QString& ini = SuitePaths().MainIniFile;
  s.DeltaTopLine = IniNumber(ini, kCalculation, "DeltaTopLine", 10);
  s.DeltaTopConductor = IniNumber(ini, kCalculation, "DeltaTopConductor", 20);
  s.DeltaLevel = IniNumber(ini, kCalculation, "DeltaLevel", 15);
  const bool newLibrary = EngineSettings().NewLibrary != 0;
  const auto text = [&](const char* key, const char* defaultValue) {
    // These distances stay texts because they may be percentages such as "50 %". Whoever uses them
    // has to interpret the sign.
    return IniValue(ini, kCalculation, QString::fromLatin1(key)).value_or(QString::fromLatin1(defaultValue)).left(63);
  };
  s.DeltaJoint = newLibrary ? text("DeltaJoint1", "50 %") : text("DeltaJoint", "15");
  s.DeltaJump = newLibrary ? text("DeltaJump1", "20 %") : text("DeltaJump", "15");
  s.LeadIn = IniInteger(ini, kCalculation, "LeadIn", 1);
  s.Jump = IniInteger(ini, kCalculation, "Jump", 1);
  s.Conductor = IniInteger(ini, kCalculation, "Conductor", 1);
  s.Mark = IniInteger(ini, kCalculation, "Mark", 1);
  s.LockLabel = IniInteger(ini, kCalculation, "LockLabel", 0);
}

TSingleLineContext::TSingleLineContext() {
  Module = GetDrawingVariable(QStringLiteral("MODULO"), 10);
  SymbolScale = GetDrawingVariable(QStringLiteral("SCALASIM"), 1);
  // The scale is a divisor below, so zero and negative values are replaced by 1 first.
  if (SymbolScale <= 0) SymbolScale = 1;
  const QString& ini = SuitePaths().MainIniFile;
  const double multifScale = IniNumber(ini, kCalculation, "MultifScale", 0);
  if (multifScale > 0) {
    // The module is freed of the drawing's own scale and then brought to the new one: module 10 at
    // scale 2 with MultifScale 5 gives 10 / 2 * 5 = 25. SymbolScale must be overwritten after this
    // line, as the division needs its old value.
    Module = Module / SymbolScale * multifScale;
    SymbolScale = multifScale;
  }
  const auto integer = [&](const char* key, int32_t defaultValue) { return IniInteger(ini, kCalculation, key, defaultValue); };
  Terminals = integer("Terminals", 0);
  TerminalsDist = integer("TerminalsDist", 0);
  TerminalsGen = integer("TerminalsGen", 0);
  TerminalsIndex = integer("TerminalsIndex", 0);
  DrawWireSections = integer("DrawWireSections", 0);
  ResetAttributes = integer("ResetAttributes", 1);
  LineaPE = integer("LineaPE", 0);
  NoTriangle = integer("NoTriangle", 1);
  // The default is half the module after any rescaling, so this read has to follow the MultifScale
  // block.
  AltezzaPE = IniNumber(ini, kCalculation, "AltezzaPE", Module / 2);
  PEHeight = IniNumber(ini, kCalculation, "AltezzaPE_Mult", 0);
  SeqFiliMode = integer("SeqFiliMode", 0);
  // A non-zero PerLivelli switches this mode off whatever the NetSwitchMode key says.
  NetSwitchMode = integer("NetSwitchMode", 1) != 0 && integer("PerLivelli", 0) == 0;
  CarpMT = integer("CarpMT", 1) != 0;
  TableFornitura = integer("TableFornitura", 1);
  TableQuadroMonte = integer("TableQuadroMonte", 1);
  ErrataCorrige = integer("ErrataCorrige", 1) != 0;
  SingleLineErrataCorrige() = ErrataCorrige;
  ClaImpDiff = integer("ClaImpDiff", 1) != 0;
  WithMacro = integer("WithMacro", 1) != 0;
  ReadWireSectionList(WireSections);
  // The indexes match CurrentGeometry(): entry 1 serves voltage kind 1, entry 0 the other kinds.
  Geometry[0].Load(QString());
  Geometry[1].Load(QStringLiteral("1"));
}

// Either table handle may still be null, when preparation stopped early or PROJECT.UQU was not
// opened; the close call accepts that.
TSingleLineContext::~TSingleLineContext() {
  CloseSingleLineTable(UquTable);
  CloseSingleLineTable(LoadsTable);
  FreeAttrChain(&WireSections);
}

void ReadSingleLineRunOptions(TSingleLineContext& context) {
  context.Lines.clear();
  const QString drag = DragIniFilePath();
  // A missing option counts as on.
  const auto flag = [&](const char* key) { return IniInteger(drag, kDrag, key, 1) != 0; };
  context.Sigla = flag("Sigla");
  context.WithUbic = flag("WithUbic");
  context.Multif = flag("Multif");
  context.FromSheet = IniValue(drag, kDrag, QStringLiteral("FromSheet")).value_or(QString()).left(127);
  const bool titlePage = IniInteger(SuitePaths().MainIniFile, kCalculation, "TitlePage", 0) != 0;
  // A title page needs all three: TitlePage set in the main file, WithUbic on, and no NoTitlePage
  // in the hand-off file.
  context.TitlePage = titlePage && context.WithUbic && IniInteger(drag, kDrag, "NoTitlePage", 0) == 0;
  // Records are numbered from Rec0 without gaps. The first missing or empty one ends the list, so
  // Rec0, Rec1 and Rec3 give two lines.
  for (int n = 0;; ++n) {
    const std::optional<QString> line = IniValue(drag, QStringLiteral("VLinee"), QStringLiteral("Rec%1").arg(n));
    if (!line || line->isEmpty()) break;
    context.Lines << *line;
  }
  SingleLineTagFlag() = context.Sigla && SingleLineCalcSettings().LockLabel == 0;
}

bool PrepareSingleLineRun(TSingleLineContext& context, int mode, double& topY) {
  ReadSingleLineRunOptions(context);
  if (mode == 2) context.NewSheet = false;
  topY = GetDrawingVariable(QStringLiteral("TABLUDISPY"), 0);
  void* table = nullptr;
  if (!OpenProjectUpeTable(table, context.UpeFile, true)) return false;
  // Stored at once, so that the context's destructor closes the table.
  context.LoadsTable = table;
  QString file = context.UpeFile.isEmpty() ? GetUpeFileName() : context.UpeFile;
  // PROJECT.UQU is optional: without the file or the table, UquTable stays null and the
  // preparation still succeeds.
  if (!file.isEmpty() && QFileInfo::exists(win::resolveExistingPath(file))) {
    context.UquTable = OpenSingleLineTable(QStringLiteral("PROJECT.UQU"), file);
    if (context.UquTable) SelectSingleLineTag(context.UquTable, QStringLiteral("TAG03"));
  }
  ReadCountryAndSlaveKeys(context.Supply, context.UpeFile.isEmpty() ? file : context.UpeFile);
  return true;
}

}  // namespace engine
