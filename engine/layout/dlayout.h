// The layout run with the layout module: the module asks for one operation at a time through
// the shared request record, the engine performs it on the drawing and calls again with the
// results until the module answers 2.
#pragma once

#include "panel_records.h"

#include <QString>

#include <cstdint>

namespace engine {

// The layout module's library; each exchange with it binds its own entry point.
inline const QString kLayoutLibrary = QStringLiteral("Layoutmap122.dll");
// The host's answer to notify code 100, which every exchange hands on to the module; 0
// without a view.
intptr_t LayoutHostValue();

// Operation codes of the module and report codes of the engine.
enum TLayoutOperation : int32_t {
  loChooseAndPlace = 0,
  loPlace = 1,
  loEndRun = 2,
  loGridPoint = 4,
  loCellSize = 5,
  loUnavailable = 6,
  loInsertArticle = 8,
  loPanelList = 9,
  loInsertStructure = 10,
  loDucts = 11,
  loScanGuides = 12,
  loGuides = 13,
  loPanelFrames = 14,
  loMeasureTemplates = 17,
  loStoreScales = 20,
  loExportSheet = 21,
  loReportEntity = 22,
  loExportDone = 23,
  loApplyChanges = 24,
  loNextChange = 25,
  loReplaceAtRowStart = 26,
  loReplaceAtEntity = 27,
  loEraseChange = 28,
  loReportExportStart = 30,
  loLocationsFromSymbols = 50,
  loLocationsFromTemplate = 51,
  loPartsTable = 58,
  loWaitEnter = 59,
};

class CDLayout {
 public:
  // Binds the module's entry point; without it every call answers 2.
  CDLayout();
  virtual ~CDLayout() = default;
  // The module's answer; 2 without a record or an entry point. With `refresh` the record gets
  // the drawing's location and function codes, scales, loads file, sheet function and the
  // host value first.
  virtual int32_t Call(TLayoutRequest* request, bool refresh);
  bool IsBound() const { return entry_ != nullptr; }

 private:
  TDbcLayout entry_ = nullptr;
};

// Frees the record's location and function chains.
void FreeLayoutChains(TLayoutRequest& request);

// DLAYOUT: the layout run over the current drawing.
void ExecuteDLayout();

}  // namespace engine
