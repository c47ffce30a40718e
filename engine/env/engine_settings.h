// The engine's process-wide settings record: installation folders computed by the
// environment set-up, and the user settings read from the suite's registry keys and the main
// settings file.
#pragma once

#include <QString>

#include <cstdint>

namespace engine {

struct TQnEngineSettings {
  int32_t DbcEnabled = 0;
  int32_t CommaSeparator = 0;
  // Folders end with one separator; native paths in the case they have on disk.
  QString KitCode;         // "ODA"
  QString HostDir;         // folder of the host program
  QString LocalCommonDir;  // the installation's local common folder
  QString DragIniFile;     // LocalCommonDir + "DRAG01.INI"
  QString SuiteDir;        // parent of HostDir
  QString UserDataDir;     // the engine's per-user data folder
  int32_t QnDebug = 0;
  int32_t NewLibrary = 0;
  int32_t AutoBreak = 0;
  int32_t LocalSettings = 0;
  int32_t OsnapReset = 0;
  int32_t DodirWireSelect = 0;
  int32_t AutomaticWires = 0;
  int32_t VincoliDDa = 0;
  int32_t ReactLayout = 0;
  int32_t ReactAssiemi = 0;
  int32_t ReactCxr = 0;
  int32_t ReactMark = 0;
  int32_t ReactLinkWire = 0;
  int32_t ReactWire = 0;
  int32_t LocalCacheSetup = 0;
  int32_t NodiAuto = 0;
  int32_t OldDbcUpdate = 0;
  int32_t UseNote = 0;
  int32_t FastMenu = 0;
  QString UserTags[4];             // at most 255 characters each
  QString UserTagDescriptions[4];  // at most 255 characters each
  int32_t UserTagAdd[4] = {0, 0, 0, 0};
  // A reference block shows the tag of the component it points to in "S1" ("CAD Products"
  // value "ReferenceTag").
  int32_t ReferenceTagOption = 0;
  int32_t SchxMode = 0;
  int32_t EnableDblClickEvent = 0;
  int32_t BlockExtentsLay0 = 0;
  uint8_t SymbolAutoConnections = 0;
  uint8_t AutoBreakForNoSetupSymbols = 0;
  uint8_t HackingPasteClip = 0;
};

// The process's record (zero at load).
TQnEngineSettings& EngineSettings();

// Fills the record from "All Products" and "CAD Products" of the current user (created when
// missing) and, once the main settings file has a name, from that file.
void ReadEngineSettings(TQnEngineSettings& settings);

}  // namespace engine
