// The writer of the macro instruction.
#include "components/macros/macro_instruction.h"

#include "common/cad/cad_command.h"
#include "common/cad/drag_ini.h"
#include "common/forms/owner_window.h"
#include "components/common/general_routines.h"
#include "components/common/macro_table_routines.h"
#include "tables/project/db_ini.h"

#include <algorithm>
#include <vector>

namespace qn::macrolib {

namespace {

const QString kGeneral = QStringLiteral("General");

void WriteBool(TCustomIniFile& ini, const QString& key, bool value) { ini.WriteInteger(kGeneral, key, value ? 1 : 0); }

void WriteMacro(TCustomIniFile& ini, const TMacro& macro, const std::map<QString, QString>* values) {
  ini.WriteString(kGeneral, QStringLiteral("MacroID"), macro.CID_MAC);
  ini.WriteString(kGeneral, QStringLiteral("MacroName"), macro.NOM_MAC);
  ini.WriteString(kGeneral, QStringLiteral("Title"), macro.TIT_FOG[0]);
  // The first title has the plain key Title; the other three are Title1 to Title3.
  for (int i = 1; i < 4; ++i) ini.WriteString(kGeneral, QStringLiteral("Title%1").arg(i), macro.TIT_FOG[size_t(i)]);
  IniWriteFloatInv(ini, kGeneral, QStringLiteral("X"), macro.POS_HOR);
  IniWriteFloatInv(ini, kGeneral, QStringLiteral("Y"), macro.POS_VER);
  WriteBool(ini, QStringLiteral("Abs"), macro.POS_ABS);
  WriteBool(ini, QStringLiteral("NewPage"), macro.NEW_PAG);
  WriteBool(ini, QStringLiteral("EndPage"), macro.END_PAG);
  ini.WriteInteger(kGeneral, QStringLiteral("Revision"), macro.REV_MAC);
  ini.WriteInteger(kGeneral, QStringLiteral("MacroType"), macro.TIP_IMP);

  const QString variables = QStringLiteral("Variables");
  int entry = 0;
  // One counter numbers the three keys of an entry, so Name_n, Value_n and VarType_n belong
  // together and the numbers have no gaps. A new entry must go through here to keep that.
  const auto writeVariable = [&](const QString& name, const QString& value, int type) {
    ini.WriteString(variables, QStringLiteral("Name_%1").arg(entry), name);
    ini.WriteString(variables, QStringLiteral("Value_%1").arg(entry), value);
    ini.WriteInteger(variables, QStringLiteral("VarType_%1").arg(entry), type);
    ++entry;
  };
  // The first default profile in list order.
  const QString defaultProfile = macro.GetDefaultProfileID();
  // When there is a default profile it takes entry 0, and the macro's first variable is then entry
  // 1; without one the variables start at 0.
  if (!defaultProfile.isEmpty()) writeVariable(QStringLiteral("#PROFILE"), defaultProfile, 0);
  for (int i = 0; i < macro.GetCount(mdtVariable); ++i) {
    const TMacroData* variable = macro.GetData(mdtVariable, i);
    // Three sources, the strongest first: the caller's value for this name, the value in the
    // default profile when the variable is profiled, then the variable's own VAL_VAR. A caller's
    // value therefore wins over the profile even when it is empty.
    QString value = variable->VAL_VAR;
    // Without a map the iterator is only a placeholder; the test on `values` comes first below, so
    // it is never compared.
    const auto given = values ? values->find(variable->NOM_VAR) : std::map<QString, QString>::const_iterator();
    if (values && given != values->end()) value = given->second;
    else if (variable->ProfiledVariable() && !defaultProfile.isEmpty()) value = variable->GetValue(defaultProfile);
    writeVariable(variable->NOM_VAR, value, variable->TIP_VAR);
  }

  // Variants are numbered from 0 in the key order of the compiled list and written as full paths
  // rather than bare names.
  int variant = 0;
  for (const auto& [key, item] : macro.CompileIndexedDataList(mdtVariant))
    ini.WriteString(QStringLiteral("Variants"), QStringLiteral("Name_%1").arg(variant++),
                    partkit::MacroVariantPath(item->NOM_VAR));
}

}  // namespace

void WriteMacroInstruction(int AOperation, const QString& AFileName, const TMacro* AMacro, bool DoSendCommandToAcad,
                           const std::map<QString, QString>* AValues) {
  std::unique_ptr<TCustomIniFile> ini = NewDragIniFile(QStringLiteral("MacroLibrary"), 0);
  ini->WriteInteger(kGeneral, QStringLiteral("Operation"), AOperation);
  ini->WriteString(kGeneral, QStringLiteral("FileName"), AFileName);
  if (AMacro) WriteMacro(*ini, *AMacro, AValues);
  // The file is written out and its object released before a command goes to the CAD, which reads
  // the instruction as soon as the command runs. Sending first could make it act on the previous
  // instruction.
  ini->UpdateFile();
  ini.reset();
  if (!DoSendCommandToAcad) return;
  switch (AOperation) {
    case 0:
    case 1:
    case 14:
      SendCadCommand(QStringLiteral("_DRAGAPP"), HandleDll(), true);
      break;
    case 16:
    case 17:
    case 21:
      // The drawing engine reads these back itself, at once: a command would run them twice.
      break;
    case 2:
    case 13:
      // These work on the current selection, which a cancel would drop.
      SendCadCommand(QStringLiteral("_DRAGAPP"), HandleDll(), false);
      break;
    // Operation 3, the library browser's drawing of a variant, ends up here, while its opening of
    // a variant drawing, operation 0, takes the first case. A new operation code falls here too
    // unless it is given a case of its own.
    default:
      partkit::FocusHostWindow();
      SendCadCommand(QStringLiteral("_DRAGCMD"), HandleDll(), true);
      break;
  }
}

}  // namespace qn::macrolib
