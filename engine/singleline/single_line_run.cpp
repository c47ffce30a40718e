// The single-line diagram run and its generator.
#include "engine/singleline/single_line_run.h"

#include "engine/env/drawing_save.h"
#include "engine/env/drawing_setup.h"
#include "engine/env/engine_environment.h"
#include "engine/env/engine_settings.h"
#include "engine/env/project_tables.h"
#include "engine/env/suite_paths.h"
#include "engine/sheets/location_codes.h"
#include "engine/sheets/sheet_layers.h"
#include "engine/sheets/sheet_operations.h"
#include "engine/singleline/ansi_table.h"
#include "engine/singleline/attr_chain.h"
#include "engine/singleline/auxiliary_requests.h"
#include "engine/singleline/board_sheet.h"
#include "engine/singleline/column_layout.h"
#include "engine/singleline/descriptive_table.h"
#include "engine/singleline/device_slots.h"
#include "engine/singleline/single_line_blocks.h"
#include "engine/singleline/line_ends.h"
#include "engine/singleline/load_record_reader.h"
#include "engine/singleline/multiwire_column.h"
#include "engine/singleline/mv_cells.h"
#include "engine/singleline/protection_symbols.h"
#include "engine/singleline/single_line_tables.h"
#include "engine/singleline/symbol_tags.h"
#include "engine/util/engine_messages.h"
#include "engine/util/file_paths.h"
#include "engine/util/settings_access.h"
#include "engine/vars/drawing_variables.h"
#include "platform/win/ini_file.h"

#include <algorithm>
#include <vector>

namespace engine {
namespace {

// Runs the distribution dialog and the diagram generation it asks for. RunSingleLineGenerator
// shows the dialog repeatedly and hands each draw or read answer to GenerateSingleLineDiagram.
// That function prepares a context, takes its lines in order, fills one shared item from them and,
// in mode 1, passes it to the drawing steps, which are reached through a table of functions.
// Settings, tables and the progress form are held by scope objects, so early returns restore or
// close them too.
const QString kPlantdeskLibrary = QStringLiteral("Plantdesk122.dll");
// Counted in UTF-16 units with the terminator included, so a name keeps at most 259.
constexpr int kNameChars = 260;

// The answers of the distribution dialog.
enum : int32_t {
  // ShowDistributionDialog also returns this itself when the dialog function cannot be bound,
  // which ends the loop instead of asking again.
  kAnswerMissing = 2,
  kAnswerDraw = 1013,
  kAnswerReadLoads = 1015,
  kAnswerReadSupplies = 1035,
  // The closing answers are tested as a range from kAnswerClose1 to kAnswerClose3, so 1062 closes
  // as well.
  kAnswerClose1 = 1061,
  kAnswerClose3 = 1063,
  kAnswerDrawAndClose = 1064,
};

// Read after the loop to decide whether the closing call is still to be made.
bool g_dialogMissing = false;  // the last call found no dialog to bind
int g_def008Count = 0;  // DEF008.DBF stays open while above 0

// Copies a text into a buffer of kNameChars units, cut and terminated.
void ToBuffer(const QString& text, char16_t (&buffer)[kNameChars]) {
  const QString cut = text.left(kNameChars - 1);
  std::copy(cut.utf16(), cut.utf16() + cut.size(), buffer);
  buffer[cut.size()] = 0;
}

// The pointer belongs to the text and holds only while that string lives unchanged.
const char16_t* U(const QString& text) { return reinterpret_cast<const char16_t*>(text.utf16()); }

// The registry setting ReactWire is 0 while one answer is handled, and comes back however the
// handling ends.
class TReactWireOff {
 public:
  TReactWireOff() : saved_(EngineSettings().ReactWire) { EngineSettings().ReactWire = 0; }
  ~TReactWireOff() { EngineSettings().ReactWire = saved_; }
  TReactWireOff(const TReactWireOff&) = delete;
  TReactWireOff& operator=(const TReactWireOff&) = delete;

 private:
  int32_t saved_;
};

// [AutoCAD] CommandListRequest of the main settings file is "0" during a run; its old value
// ("1" when missing) is written back on every way out.
class TCommandListOff {
 public:
  // The path is copied, so the old value goes back to the same file even if the suite's path
  // changes during the run. An empty path turns both the write and the restore off.
  TCommandListOff() : file_(SuitePaths().MainIniFile) {
    if (file_.isEmpty()) return;
    // The old value has to be read before the next line overwrites it.
    ReadIniString(file_, kSection, kKey, &saved_, QStringLiteral("1"));
    win::WritePrivateProfileString(kSection, kKey, QStringLiteral("0"), file_);
  }
  ~TCommandListOff() {
    if (!file_.isEmpty()) win::WritePrivateProfileString(kSection, kKey, saved_, file_);
  }
  TCommandListOff(const TCommandListOff&) = delete;
  TCommandListOff& operator=(const TCommandListOff&) = delete;

 private:
  inline static const QString kSection = QStringLiteral("AutoCAD");
  inline static const QString kKey = QStringLiteral("CommandListRequest");
  QString file_;
  QString saved_;
};

// The progress form of the utilities library, closed on every way out once opened.
class TRunProgress {
 public:
  void Open(int lines) {
    using TProgBar = void (*)(int32_t, const char16_t*, const char16_t*, int32_t);
    // The first argument of the function tells the call apart: 0 opens the form with the number of
    // lines, 1 advances it, 2 closes it. When the function is not found the run goes on without a
    // form.
    progBar_ = GetLibraryProc<TProgBar>(kToolbenchLibrary, QStringLiteral("QnProgBar"));
    if (progBar_) progBar_(0, nullptr, nullptr, lines);
  }
  void Step() {
    if (progBar_) progBar_(1, nullptr, nullptr, 0);
  }
  void Close() {
    if (progBar_) progBar_(2, nullptr, nullptr, 0);
    // Makes a second Close do nothing, as when the destructor follows an explicit call.
    progBar_ = nullptr;
  }
  ~TRunProgress() { Close(); }

 private:
  void (*progBar_)(int32_t, const char16_t*, const char16_t*, int32_t) = nullptr;
};

// The run's tables, given back on every way out: PROJECT.UQU closed, the cached updates of
// the supply/load table applied before it closes, DEF008.DBF counted down.
class TRunTables {
 public:
  explicit TRunTables(TSingleLineContext& context) : context_(context) {}
  bool OpenDef008() {
    // Only the first holder opens the table; later ones share it and raise the count.
    if (g_def008Count == 0) SingleLineDeviceCatalogue() = OpenSingleLineTable(QStringLiteral("DEF008.DBF"));
    if (!SingleLineDeviceCatalogue()) return false;
    ++g_def008Count;
    counted_ = true;
    return true;
  }
  ~TRunTables() {
    CloseSingleLineTable(context_.UquTable);
    ApplySingleLineUpdates(context_.LoadsTable);
    CloseSingleLineTable(context_.LoadsTable);
    // The flag keeps a run whose OpenDef008 failed from lowering a count it never raised. The last
    // holder closes the table.
    if (counted_ && --g_def008Count == 0) CloseSingleLineTable(SingleLineDeviceCatalogue());
  }
  TRunTables(const TRunTables&) = delete;
  TRunTables& operator=(const TRunTables&) = delete;

 private:
  TSingleLineContext& context_;
  bool counted_ = false;
};

// The supply line's item: the supply's data stored in the drawing, its title and symbol.
void BuildSupplyItem(TSingleLineContext& context, TSingleLineItem& item, int supplyIndex) {
  item.Clear();
  ReadSupplyData(context.Supply, supplyIndex);
  const TSupplyData& supply = context.Supply.Supply;
  StoreSupplyDrawingVars(context.Supply.IniPath, supply);
  // With COL_UTE left at 0 by Clear, a DIS_NEU of 3 makes GetConductorSet flag L1, L2, L3 and N
  // and count 4. A supply of type 3 sets COL_UTE to 1 below, which gives L1 and N and a count of
  // 2.
  item.DIS_NEU = 3;
  // A supply that is not present still gets a title, but no code, symbol or conductor choice.
  if (!supply.Present) {
    item.SIG_UTE = QStringLiteral("Fornitura");
    return;
  }
  item.SIG_UTE = supply.Title;
  // The same code that IsKind2_3Minus2 looks for in PAD_UTE to recognise a generator fed directly
  // by the supply.
  item.RAG_UTE = QStringLiteral("-2");
  if (supply.Type == 0) item.SymbolCode[0] = QStringLiteral("080403");
  if (supply.Type == 3) item.COL_UTE = 1;
}

// The vertical offset of the line's PE conductor.
double PEOffset(const TSingleLineContext& context, const TSingleLineItem& item) {
  if (!context.LineaPE) return 0;
  // The base height cancels out: with a base of 40 and AltezzaPE 15 this is 55 - 40 = 15. It is
  // tested before IsConsumer, because such an item can count as a consumer too and would then get
  // 0.
  if (item.TIP_UTE == 2 && item.TIP_TIP == 4) return CalcBottomY(context.AltezzaPE) - CalcBottomY(0);
  if (item.IsConsumer()) return 0;
  return context.Module;
}

// The location codes the dialog listed: keys "0", "1", ... of section UBIC up to the first
// missing or empty one.
void ReadLocationCodes() {
  const QString drag = DragIniFilePath();
  if (drag.isEmpty()) return;
  for (int n = 0;; ++n) {
    QString value;
    if (!ReadIniString(drag, QStringLiteral("UBIC"), QString::number(n), &value) || value.isEmpty()) break;
    AddLocFuncCode(value);
  }
}

// The first single-line sheet of a drawing run; false when the board or the sheet failed.
bool StartFirstSheet(TSingleLineContext& context, TSingleLineItem& item) {
  const TSingleLineSeams& seams = SingleLineSeams();
  if (!seams.StartBoardSheet(context, context.TitlePage)) return false;
  QString sheet, location;
  if (!context.TitlePage) {
    sheet = context.FromSheet;
    // The location comes from the second line, so at least two are needed. The shared item serves
    // as scratch space here, and a failed read leaves the location empty.
    if (context.WithUbic && context.Lines.size() > 1) {
      item.Clear();
      if (GoSingleLineRecord(context.LoadsTable, ParseLineRecord(context.Lines[1]).LineRecord) &&
          seams.ReadItem(context, item, 1))
        location = item.LocationText;
    }
  } else {
    QString current;
    // The title page case numbers the new sheet after the current one, so the board sheet must
    // have been started before this.
    if (GetCurrentSheetNumber(current)) sheet = NextSheetText(current);
  }
  if (!CreateNewSheet(context.VoltageKind == 1 ? 10 : 6, sheet, 0, location, QString())) return false;
  // A value other than 0 already set in the drawing is kept.
  if (context.WithUbic && context.Terminals && GetDrawingVariable(QStringLiteral("USEUBIFUN"), 0) == 0)
    SetDrawingVariable(QStringLiteral("UseUbiFun"), QStringLiteral("1"));
  context.SheetStarted = true;
  return true;
}

// Reads the record of a load line into the item; false when the line is to be skipped.
bool ReadLoadLine(TSingleLineContext& context, TSingleLineItem& item, int record, std::vector<int>& drawnRecords) {
  const TSingleLineSeams& seams = SingleLineSeams();
  // Cleared before the record is looked up, so a line whose record is not found leaves an empty
  // item.
  item.Clear();
  if (!GoSingleLineRecord(context.LoadsTable, record)) return false;
  seams.ReadItem(context, item, 1);
  // Puts the table back on the line's own record in case reading the item moved it.
  GoSingleLineRecord(context.LoadsTable, record);
  if (!context.NetSwitchMode) return true;
  // Skips a load that an earlier ring switch line has already taken over.
  if (item.ANE_CRG && std::find(drawnRecords.begin(), drawnRecords.end(), record) != drawnRecords.end()) return false;
  // The line is drawn with the data of the load named by UTE_ANE, whose record is remembered. If
  // record 12 names the load in record 15, 15 is stored, and a later line for 15 with ANE_CRG set
  // is skipped.
  if (!item.IsConsumer() && item.TIP_MOT == 6) {
    if (item.UTE_ANE.isEmpty() || !SeekTableKey(context.LoadsTable, item.UTE_ANE)) return false;
    seams.ReadItem(context, item, 0);
    item.RingSwitchLine = true;
    drawnRecords.push_back(CurrentSingleLineRecord(context.LoadsTable));
  }
  return true;
}

}  // namespace

// One table for the whole process, returned by reference, so replacing an entry affects every
// later run. The initialiser is positional: its order must follow the members of TSingleLineSeams.
// The lambdas adapt functions whose parameters differ from what the table expects.
TSingleLineSeams& SingleLineSeams() {
  static TSingleLineSeams seams{
      [](TSingleLineContext& context, TSingleLineItem& item, int mode) {
        ReadSingleLineItem(context.LoadsTable, item, mode != 0);
        return true;
      },
      [](TSingleLineContext&) { ResetSingleLineLayout(); },
      [](double x, double y) { SingleLineLayout().P = {x, y, 0}; },
      [](const TSingleLineContext& context) { return context.CurrentGeometry().ColumnStartX; },
      StartBoardSheet,
      LayOutSingleLine,
      DrawLoadColumn,
      DrawAuxiliaryMacros,
      PlaceMediumVoltageCell,
      [](TSingleLineContext&, TSingleLineItem& item, int, int writtenAs, dk::DkPoint3& point) {
        DrawColumnSlot(point, item, writtenAs);
      },
      [](TSingleLineContext&, TSingleLineItem& item, const dk::DkPoint3& point) {
        // A copy is passed on so the caller's point stays as it is; the y it holds after the call
        // is the result.
        dk::DkPoint3 at = point;
        DrawAnsiTable(item, at, 1, false);
        return at.y;
      },
      [](TSingleLineContext& context, TSingleLineItem& item, const dk::DkPoint3& point) {
        dk::DkPoint3 running = point;
        CollectAuxiliaryMacroRequests(context, item, running);
      },
      [](TSingleLineContext& context, TSingleLineItem& item, const dk::DkObjectId& block) {
        QString handle;
        WriteLoadBlockTags(block, item, handle, context.UpeFile);
        return handle;
      },
      [](TSingleLineContext& context, TSingleLineItem& item) {
        QString handle;
        FillDescriptiveTable(SingleLineDescriptionBlock(), handle, context, item);
        return handle;
      },
      [](TSingleLineContext& context, TSingleLineItem& item) {
        FillCouplerDescriptiveTable(SingleLineDescriptionBlock(), item.COD_CNJ, context);
      },
      DrawLineEnd};
  return seams;
}

QStringList& SingleLineSeamCalls() {
  static QStringList calls;
  return calls;
}

TSingleLineItem& SingleLineItem() {
  static TSingleLineItem item;
  return item;
}

// Outlives a run, so the next dialog is handed the file name the last one gave back.
QString& SingleLineUpeFile() {
  static QString file;
  return file;
}

// Set to 0 once per RunSingleLineGenerator call, not per diagram, so numbering can run on through
// several diagrams drawn from one dialog session.
int32_t& SingleLineTerminalCounter() {
  static int32_t counter = 0;
  return counter;
}

int32_t ShowDistributionDialog(const QString* text, QString* upeFileName, TAttr* linkChain,
                               const QString* externalParameter, int32_t closeFlag) {
  using TDistribuzioni = int32_t (*)(void* parentWindow, char16_t* drawingName, const char16_t* text,
                                     char16_t* upeFileName, TAttr* linkChain, const char16_t* externalParameter,
                                     int32_t closeFlag);
  // The cast is not checked, so the type above must match the exported function in parameter
  // order, widths and calling convention.
  auto dialog = GetLibraryProc<TDistribuzioni>(kPlantdeskLibrary, QStringLiteral("Distribuzioni"));
  g_dialogMissing = dialog == nullptr;
  if (!dialog) return kAnswerMissing;
  char16_t drawingName[kNameChars] = {};
  ToBuffer(GetFileTitle(CurrentDrawingFileName()).toUpper(), drawingName);
  char16_t upe[kNameChars] = {};
  if (upeFileName) ToBuffer(*upeFileName, upe);
  void* parent = reinterpret_cast<void*>(MessageOwnerWindow());
  // Arguments the caller left out reach the dialog as null. The file name goes in and comes back
  // through the same buffer, while changes to the drawing name are dropped.
  const int32_t answer = dialog(parent, drawingName, text ? U(*text) : nullptr, upeFileName ? upe : nullptr, linkChain,
                                externalParameter ? U(*externalParameter) : nullptr, closeFlag);
  if (upeFileName) {
    // Guarantees an end for the conversion below even if the dialog filled the whole buffer.
    upe[kNameChars - 1] = 0;
    *upeFileName = QString::fromUtf16(upe);
  }
  return answer;
}

int32_t RunSingleLineGenerator(const QString& text) {
  const QString externalParameter = GetDrawingVariableText(QStringLiteral("EXTERNAL_PARAMETER"));
  SingleLineTerminalCounter() = 0;
  QString& upeFile = SingleLineUpeFile();
  int32_t answer = 0;
  for (bool again = true; again;) {
    TAttr* chain = nullptr;
    // The chain is built anew for each showing, since a diagram drawn in between can change the
    // references. It stays null without the Mark setting or an open drawing.
    if (SingleLineCalcSettings().Mark && CurrentDatabase()) CollectLoadReferences(CurrentDatabase(), chain);
    answer = ShowDistributionDialog(&text, &upeFile, chain, &externalParameter, 0);
    // Lives for one pass of the loop, so ReactWire has its old value again before the dialog is
    // next shown.
    TReactWireOff reactWire;
    // The chain is released only now because the dialog was given a pointer to it.
    FreeAttrChain(&chain);
    // Read again after the dialog and before any generation, so the diagram uses the settings as
    // they now stand.
    ReadSingleLineCalcSettings();
    SetDrawingVariable(QStringLiteral("LASTUPE"), upeFile);
    switch (answer) {
      case kAnswerDraw:
        GenerateSingleLineDiagram(upeFile, 1);
        break;
      case kAnswerDrawAndClose:
        GenerateSingleLineDiagram(upeFile, 1);
        again = false;
        break;
      case kAnswerReadLoads:
        // Modes 2 and 3 go through the lines and read their items but draw nothing.
        GenerateSingleLineDiagram(upeFile, 2);
        break;
      case kAnswerReadSupplies:
        GenerateSingleLineDiagram(upeFile, 3);
        break;
      case kAnswerMissing:
        again = false;
        break;
      default:
        // Any other answer simply shows the dialog again.
        if (answer >= kAnswerClose1 && answer <= kAnswerClose3) again = false;
        break;
    }
  }
  // The dialog frees itself on this call; without the library its message has shown once.
  if (!g_dialogMissing) ShowDistributionDialog(nullptr, nullptr, nullptr, nullptr, 1);
  // Releases the in-memory ini of the last item, which would otherwise stay until the next Clear.
  SingleLineItem().Clear();
  return answer;
}

// Mode 1 draws; other modes stop after each item has been read. The local guards are destroyed in
// reverse order of declaration, so the tables are given back while the context they refer to still
// exists.
void GenerateSingleLineDiagram(const QString& upeFileName, int mode) {
  const TSingleLineSeams& seams = SingleLineSeams();
  TSingleLineContext context;
  context.UpeFile = upeFileName;
  ReadLocationCodes();
  double topY = 0;
  if (!PrepareSingleLineRun(context, mode, topY)) return;
  TSingleLineItem& item = SingleLineItem();
  item.Clear();
  context.SheetWidth = GetDrawingVariable(QStringLiteral("XMAX"), 420);
  if (context.SheetWidth <= 0) context.SheetWidth = 420;
  seams.ResetLayout(context);
  ResetLineEnds();
  ResetMacroRequests();
  ResetMediumVoltageCells();
  // The requests are emptied at the start and again on every way out, so none carries over into a
  // later run.
  struct TRequestsFreed {
    ~TRequestsFreed() {
      ResetMacroRequests();
      ResetMediumVoltageCells();
    }
  } requests;

  TRunTables tables(context);
  TCommandListOff commandList;
  struct TTitleCleared {
    ~TTitleCleared() { PendingSheetTitle().clear(); }
  } title;
  // Comes after the guards are in place, so a failure here still closes the other tables and
  // restores the setting.
  if (!tables.OpenDef008()) return;
  seams.SetCurrentPoint(seams.ColumnStartX(context), topY);
  if (mode == 1 && context.NewSheet && !StartFirstSheet(context, item)) return;

  TRunProgress progress;
  progress.Open(int(context.Lines.size()));
  SingleLineLayout().OriginTableDue = true;
  // Filled and searched by ReadLoadLine; its content lasts for one diagram.
  std::vector<int> drawnRecords;
  bool sheetFailed = false;
  for (context.LineIndex = 0; context.LineIndex < context.Lines.size(); ++context.LineIndex) {
    const QString& text = context.Lines[context.LineIndex];
    progress.Step();
    const TLineRecord line = ParseLineRecord(text);
    // A positive record number is a load and 0 is a supply, whose number is then in LineIndex. A
    // slave supply's own line is passed over.
    if (line.LineRecord > 0) {
      if (!ReadLoadLine(context, item, line.LineRecord, drawnRecords)) continue;
    } else if (line.LineRecord == 0) {
      if (context.Supply.Slave) continue;
      BuildSupplyItem(context, item, line.LineIndex);
    }
    // Set after the item was filled, because filling starts with Clear and would wipe it. The PE
    // offset follows for the same reason, as it depends on the item's kind.
    item.Line = line;
    item.PEOffset = PEOffset(context, item);
    // For a slave supply, lines hanging directly on it refer to the upstream tag in its place.
    if (context.Supply.Slave && line.LineParentRecord == 0) item.ReferenceText = context.Supply.UpstreamTag;
    if (line.LineRepeated) {
      // A repeated line points to its own load: with RAG_UTE "7" and SIG_UTE "Q7", PAD_UTE becomes
      // "7" and the reference text "Q7". This comes after the slave case so that its text wins.
      // The first symbol is replaced and the next two are emptied.
      item.PAD_UTE = item.RAG_UTE;
      item.ReferenceText = item.SIG_UTE;
      item.SymbolCode[0] = item.PRE_CNJ ? QStringLiteral("071308") : QStringLiteral("010101");
      item.SymbolCode[1].clear();
      item.SymbolCode[2].clear();
    }
    if (mode != 1) continue;
    if (context.Multif) {
      // Ends the loop without setting sheetFailed, so the auxiliary macros below can still be
      // drawn.
      if (!seams.DrawLoadColumn(context, item)) break;
      continue;
    }
    const TLayOutResult result = seams.LayOutSingleLine(context, item);
    if (result == TLayOutResult::kSheetFailed) {
      sheetFailed = true;
      break;
    }
    // Also ends the loop, yet unlike a failed sheet it leaves the auxiliary macros to be drawn.
    if (result == TLayOutResult::kSupplyHeadFailed) break;
  }
  if (mode == 1 && context.WithUbic && !sheetFailed) seams.DrawAuxiliaryMacros(context);
  progress.Close();
}

}  // namespace engine
