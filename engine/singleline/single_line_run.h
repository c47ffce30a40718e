// The single-line diagram run: headless operation 4 shows the installation-data library's
// distribution dialog, and each answer that asks for it runs the generator over the lines
// the dialog listed in the hand-off file. One run at a time: the item, the open tables and
// the counters are module-wide.
#pragma once

#include "engine/singleline/single_line_item.h"
#include "engine/singleline/single_line_settings.h"
#include "qn_attr.h"

#include <QString>
#include <QStringList>

#include <cstdint>

namespace engine {

// The dialog loop with the operation's text; the dialog's last answer.
int32_t RunSingleLineGenerator(const QString& text);
// Distribuzioni of Plantdesk122 with the host's window and the drawing's name; 2 when the
// library or the function is missing (the binder's message shown).
int32_t ShowDistributionDialog(const QString* text, QString* upeFileName, TAttr* linkChain,
                               const QString* externalParameter, int32_t closeFlag);
// One run over the listed lines in mode 1 (draw), 2 or 3 (read and store the supply data).
void GenerateSingleLineDiagram(const QString& upeFileName, int mode);

// The module-wide item and supply/load file name of the generator.
TSingleLineItem& SingleLineItem();
QString& SingleLineUpeFile();
// The counter of the terminal numbering, reset at each operation.
int32_t& SingleLineTerminalCounter();

// The results of laying a line out.
enum class TLayOutResult { kDone, kSheetFailed, kSupplyHeadFailed };

// The drawing pieces of a run, each set to the piece that builds it; tests put stand-ins in
// their place, which may record their calls in SingleLineSeamCalls().
struct TSingleLineSeams {
  bool (*ReadItem)(TSingleLineContext& context, TSingleLineItem& item, int readingMode) = nullptr;
  void (*ResetLayout)(TSingleLineContext& context) = nullptr;
  void (*SetCurrentPoint)(double x, double y) = nullptr;
  double (*ColumnStartX)(const TSingleLineContext& context) = nullptr;
  bool (*StartBoardSheet)(TSingleLineContext& context, bool useFromSheet) = nullptr;
  TLayOutResult (*LayOutSingleLine)(TSingleLineContext& context, TSingleLineItem& item) = nullptr;
  bool (*DrawLoadColumn)(TSingleLineContext& context, TSingleLineItem& item) = nullptr;
  void (*DrawAuxiliaryMacros)(TSingleLineContext& context) = nullptr;
  // The pieces a single-line column hands on: its medium-voltage cell (true when one was
  // placed), the device slots below the main symbol (moving the slot point down), the
  // protection-function table (the lowest Y it reached), the auxiliary macro requests, the
  // identifiers of the load's block tags and descriptive table, and the end of the line.
  bool (*PlaceMediumVoltageCell)(TSingleLineContext& context, TSingleLineItem& item) = nullptr;
  void (*DrawColumnSlot)(TSingleLineContext& context, TSingleLineItem& item, int slot, int writtenAs,
                         dk::DkPoint3& point) = nullptr;
  double (*DrawAnsiTable)(TSingleLineContext& context, TSingleLineItem& item, const dk::DkPoint3& point) = nullptr;
  void (*CollectAuxiliaryMacroRequests)(TSingleLineContext& context, TSingleLineItem& item, const dk::DkPoint3& point) = nullptr;
  QString (*WriteLoadBlockTags)(TSingleLineContext& context, TSingleLineItem& item, const dk::DkObjectId& block) = nullptr;
  QString (*FillDescriptiveTable)(TSingleLineContext& context, TSingleLineItem& item) = nullptr;
  void (*FillCouplerDescriptiveTable)(TSingleLineContext& context, TSingleLineItem& item) = nullptr;
  void (*DrawLineEnd)(TSingleLineContext& context, TSingleLineItem& item, const dk::DkObjectId& block) = nullptr;
};
TSingleLineSeams& SingleLineSeams();
QStringList& SingleLineSeamCalls();

}  // namespace engine
