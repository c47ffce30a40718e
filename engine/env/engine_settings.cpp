// Reading the engine settings record.
#include "engine/env/engine_settings.h"

#include "engine/env/suite_paths.h"
#include "engine/util/settings_access.h"
#include "engine/util/string_table.h"

namespace engine {
namespace {

// An integer ini key: its default when missing, else the leading integer of its text.
int32_t IniInteger(const QString& section, const QString& key, int32_t defaultValue) {
  QString text;
  if (!ReadIniString(SuitePaths().MainIniFile, section, key, &text)) return defaultValue;
  return LeadingInteger(text);
}

}  // namespace

TQnEngineSettings& EngineSettings() {
  static TQnEngineSettings settings;
  return settings;
}

void ReadEngineSettings(TQnEngineSettings& s) {
  if (auto all = OpenSettingsKey(QStringLiteral("\\All Products"), false)) {
    s.QnDebug = ReadRegInt32(all.get(), QStringLiteral("QnDebug"), 0);
    s.NewLibrary = ReadRegInt32(all.get(), QStringLiteral("NewLibrary"), 1);
    s.CommaSeparator = ReadRegInt32(all.get(), QStringLiteral("CommaSeparator"), 0);
  }
  if (auto cad = OpenSettingsKey(QStringLiteral("\\CAD Products"), false)) {
    auto read = [&cad](const char* name, int32_t def) { return ReadRegInt32(cad.get(), QString::fromLatin1(name), def); };
    s.DbcEnabled = read("DbcEnabled", 1);
    s.ReactLayout = read("ReactLayout", 1);
    s.ReactAssiemi = read("ReactAssiemi", 1);
    s.ReactCxr = read("ReactCxr", 1);
    s.ReactLinkWire = read("ReactLinkWire", 1);
    s.ReactMark = read("ReactMark", 1);
    s.ReactWire = read("ReactWire", 1);
    s.AutoBreak = read("AutoBreak", 1);
    s.OsnapReset = read("OsnapReset", 1);
    s.NodiAuto = read("NodiAuto", 1);
    s.LocalSettings = read("LocalSettings", 0);
    s.LocalCacheSetup = read("LocalCacheSetup", 1);
    s.DodirWireSelect = read("DodirWireSelect", 0);
    s.AutomaticWires = read("AutomaticWires", 0);
    s.VincoliDDa = read("VincoliDDa", 1);
    s.OldDbcUpdate = 1;
    s.EnableDblClickEvent = read("EnableDblClickEvent", 1);
    s.SymbolAutoConnections = read("SymbolAutoConnections", 1) != 0;
    s.AutoBreakForNoSetupSymbols = read("AutoBreakForNoSetupSymbols", 1) != 0;
    s.HackingPasteClip = read("HackingPasteClip", 1) != 0;
    s.FastMenu = read("FastMenu", 1);
    s.ReferenceTagOption = read("ReferenceTag", 0);
  }
  const QString& ini = SuitePaths().MainIniFile;
  if (ini.isEmpty()) return;
  s.SchxMode = IniInteger(QStringLiteral("Reserved"), QStringLiteral("SchxMode"), 1);
  s.UseNote = IniInteger(QStringLiteral("Layout"), QStringLiteral("UseNote"), 0);
  const QString code = QStringLiteral("Code");
  for (int n = 1; n <= 4; ++n) {
    ReadIniString(ini, code, QStringLiteral("UsrTag%1").arg(n), &s.UserTags[n - 1], QStringLiteral("USER_TAG%1").arg(n));
    const QString description = LoadResString(1049).replace(QLatin1String("%d"), QString::number(n));
    ReadIniString(ini, code, QStringLiteral("UsrDsc%1").arg(n), &s.UserTagDescriptions[n - 1], description);
    s.UserTagAdd[n - 1] = IniInteger(code, QStringLiteral("UsrAdd%1").arg(n), 0) != 0 ? 1 : 0;
  }
  s.BlockExtentsLay0 = IniInteger(QStringLiteral("Calculation"), QStringLiteral("BlockExtentsLay0"), 0);
}

}  // namespace engine
