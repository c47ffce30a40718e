// The generator of schematics: the builder's callback, the step handlers, the macro data
// chains, the macro instruction and the insertion of a library macro without dialog.
#include "engine/macros/macro_generator.h"

#include "engine/editor/selection.h"
#include "engine/env/drawing_setup.h"
#include "engine/env/engine_environment.h"
#include "engine/macros/macro_attr.h"
#include "engine/objects/block_attributes.h"
#include "engine/objects/entity_utils.h"
#include "engine/sheets/location_codes.h"
#include "engine/sheets/sheet_data.h"
#include "engine/sheets/sheet_index.h"
#include "engine/sheets/sheet_layers.h"
#include "engine/sheets/sheet_operations.h"
#include "engine/singleline/attr_chain.h"
#include "engine/util/named_dictionaries.h"
#include "engine/util/settings_access.h"
#include "engine/util/string_table.h"

#include "common/trees/text_list.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <map>

namespace engine {

namespace {

// The generator's messages, from the engine's string table so that a translated table
// speaks for them too.
constexpr int kSheet = 400;
constexpr int kNotInDrawing = 869;
constexpr int kSheetNotCreated = 871;
constexpr int kNoMacroBlock = 877;
constexpr int kAlreadyInDrawing = 894;
constexpr int kRepresentationChanged = 895;
constexpr int kNotReplaceable = 952;

// Text `id` with its "%s" filled in order by `arguments`.
QString ResText(int id, const QStringList& arguments) {
  QString text = LoadResString(id);
  qsizetype from = 0;
  for (const QString& argument : arguments) {
    const qsizetype at = text.indexOf(QLatin1String("%s"), from);
    if (at < 0) break;
    text.replace(at, 2, argument);
    // The search goes on behind the inserted text, so a "%s" inside an argument is not filled by
    // the next one. Arguments beyond the last "%s" are dropped.
    from = at + argument.size();
  }
  return text;
}

using TCallback = int32_t (*)(void*, int32_t, TAttr**);

QString NodeValue(const TAttr* node) { return node ? qn::AttrValue(*node) : QString(); }

// Leading integer or real of a text; 0 when it does not begin with one.
int32_t LeadingInt(const QString& text) {
  // "12abc" gives 12 and "abc" gives 0. Digits too large for an int also give 0, as toInt does
  // when it fails.
  static const QRegularExpression number(QStringLiteral("^\\s*[+-]?\\d+"));
  const auto match = number.match(text);
  return match.hasMatch() ? match.captured(0).trimmed().toInt() : 0;
}
double LeadingReal(const QString& text) {
  // The decimal sign is a point whatever the locale: "1.5mm" gives 1.5, but "1,5" gives 1.
  static const QRegularExpression number(QStringLiteral("^\\s*[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?"));
  const auto match = number.match(text);
  return match.hasMatch() ? match.captured(0).trimmed().toDouble() : 0.0;
}

// Reads the payload by position: a chain cut short gives empty texts and 0.
class TChainReader {
 public:
  // The reader walks the chain without owning it; freeing the nodes stays with whoever passed
  // them.
  explicit TChainReader(TAttr* node) : node_(node) {}
  // What is left after the fixed fields, such as the variables at the end of a placement step.
  TAttr* Node() const { return node_; }
  QString Text() {
    const QString value = NodeValue(node_);
    if (node_) node_ = node_->Next;
    return value;
  }
  int32_t Int() { return LeadingInt(Text()); }
  double Real() { return LeadingReal(Text()); }

 private:
  TAttr* node_;
};

// Nodes appended in order (TextListAdd puts them in front).
class TChainWriter {
 public:
  TAttr* Add(const QString& value, const QString& tag = {}, const QString& prompt = {}) {
    // The node is returned so that the caller can set more of its fields, as BuildMacroDataChain
    // does with Visible.
    TAttr* node = qn::TextListAdd(head_, tag, prompt, value);
    return node;
  }
  TAttr* Take() {
    // Turns the front-inserted nodes back into the order of the Add calls. The caller owns the
    // chain from here on, and the emptied head keeps the destructor from freeing it.
    qn::TextListReverse(head_);
    TAttr* chain = head_;
    head_ = nullptr;
    return chain;
  }
  ~TChainWriter() { qn::TextListFree(head_); }

 private:
  TAttr* head_ = nullptr;
};

// Six decimals with a point, so 1.5 becomes "1.500000", a form that LeadingReal reads back.
QString Fixed(double value) { return QString::asprintf("%f", value); }

// The base point of a copy, when its entity opens.
bool ReadBasePoint(const CMacroBlock& block, dk::DkPoint3& point) {
  if (block.BasePointId.isNull()) return false;
  auto* entity = OpenOrNull<dk::DkRawEntity>(block.BasePointId, dk::DkOpenMode::kForRead);
  if (!entity) return false;
  for (const auto& group : entity->groups) {
    // Groups 10, 20 and 30 are the X, Y and Z of a DXF point; a missing group leaves that
    // coordinate as the caller had it.
    if (group.first == 10) point.x = group.second.toDouble();
    if (group.first == 20) point.y = group.second.toDouble();
    if (group.first == 30) point.z = group.second.toDouble();
  }
  entity->close();
  return true;
}

bool MoveBasePoint(const CMacroBlock& block, double x, double y) {
  if (block.BasePointId.isNull()) return false;
  auto* entity = OpenOrNull<dk::DkRawEntity>(block.BasePointId, dk::DkOpenMode::kForWrite);
  if (!entity) return false;
  for (auto& group : entity->groups) {
    // Seventeen significant digits bring a double back unchanged from its text. Z is left as it
    // is.
    if (group.first == 10) group.second = QString::number(x, 'g', 17);
    if (group.first == 20) group.second = QString::number(y, 'g', 17);
  }
  entity->close();
  return true;
}

// The sheet data of a copy's sheet through its layout name; false when they do not read.
bool ReadCopySheetData(const QString& sheet, TSheetData& data) {
  // Sheet data hang on the sheet's drawing layer, so the name of that layer is built first; a
  // sheet without the layer counts as not readable.
  const dk::DkObjectId layer = GetLayerId(MakeSheetLayerName(sheet, slkDrawing));
  return !layer.isNull() && ReadSheetData(layer, data);
}

}  // namespace

CMacroGenerator::CMacroGenerator() {
  if (!IsBound()) return;
  TCallback callback = &MacroGeneratorCallback;
  // Call 8 takes its argument as a chain pointer, so the address of the local function pointer is
  // passed in that form.
  TAttr** asChain = reinterpret_cast<TAttr**>(&callback);
  registered_ = CallMacroUtils(8, QString(), asChain) != 0;
}

CMacroGenerator::~CMacroGenerator() {
  if (IsBound()) {
    // A null function pointer goes through the call that registered the callback, before the
    // sources and run data that the callback uses are cleared.
    TCallback none = nullptr;
    CallMacroUtils(8, QString(), reinterpret_cast<TAttr**>(&none));
  }
  ClearExternalSources();
  ResetRun();
}

int32_t MacroGeneratorCallback(void* sender, int32_t action, TAttr** chain) {
  if (!sender) return 0;
  // The sender must be the generator itself, since it is cast back without a check; only null is
  // caught.
  return static_cast<CMacroGenerator*>(sender)->HandleCallback(action, chain);
}

void CMacroGenerator::Log(const QString& text, const QString& detail) { Report(QStringLiteral("%1: %2").arg(text, detail)); }

void CMacroGenerator::ClearExternalSources() { ExternalSources.clear(); }

void CMacroGenerator::ResetRun() {
  SheetPositions.clear();
  LastSheet.clear();
  LastLocation.clear();
  LastFunction.clear();
  QString sheet;
  TSheetData data{};
  // The run starts from the current sheet, so the first sheet without a code can continue from its
  // number, location and function. If its data do not read, all three stay empty.
  if (GetCurrentSheetNumber(sheet) && ReadCopySheetData(sheet, data)) {
    LastSheet = SheetField(data.SheetNumber);
    LastLocation = SheetField(data.Location);
    LastFunction = SheetField(data.Function);
  }
  PlacedIds.clear();
}

void CMacroGenerator::EnsureMacroIndex() {
  if (IndexBuilt) return;
  Library.Clear();
  if (Library.IndexDrawing(CurrentDatabase())) Library.LinkInstances();
  // Set even when indexing failed, so that a drawing that cannot be indexed is not scanned again
  // at each callback.
  IndexBuilt = true;
}

int32_t CMacroGenerator::HandleCallback(int32_t action, TAttr** chain) {
  // The handlers below look copies up in the library, so the index is there before the action is
  // chosen.
  EnsureMacroIndex();
  switch (action) {
    case 0: {
      if (!chain || !*chain) return 0;
      CMacroBlock* copy = Library.FindInstance(NodeValue(*chain));
      if (!copy) return 0;
      *chain = BuildMacroDataChain(*copy);
      return 1;
    }
    case 1: {
      if (!chain) return 0;
      // The answer goes back through the pointer that brought the step in; a step without an
      // answer leaves it null.
      TAttr* answer = nullptr;
      const bool done = NextStep(*chain, answer);
      *chain = answer;
      return done ? 1 : 0;
    }
    case 2:
      if (!chain || !*chain) return 0;
      FreeAttrChain(chain);
      return 1;
    case 3:
      if (!chain) return 0;
      *chain = nullptr;
      return CollectExternalResults(*chain) ? 1 : 0;
    case 4: {
      if (!chain || !*chain) return 0;
      // The first node names the source and the nodes after it are its starting variables, such as
      // the mark counter that the mark source reads back later.
      const int32_t index = LeadingInt(NodeValue(*chain));
      std::unique_ptr<CMacroExternalSource> source;
      if (index == 0) {
        Report(QStringLiteral("PLC external source not implemented for Drawcore."));
      } else if (index == 1 || index == 2) {
        source = MakeExternalSource(index, this);
      }
      if (!source) return 0;
      source->Clear();
      for (const TAttr* node = (*chain)->Next; node; node = node->Next)
        source->SetVar(qn::AttrTag(*node), qn::AttrValue(*node), node->Visible, false);
      // The list owns the source from here on. Sources collect and answer in the order of their
      // registration.
      ExternalSources.push_back(std::move(source));
      return 0;
    }
    case 7:
      // The text is passed as an argument and not as the format, so a "%" in it prints as it
      // stands.
      if (chain && *chain) CmdPrintf(L"\n%ls", NodeValue(*chain).toStdWString().c_str());
      return 0;
    case 8: {
      if (!chain) return 0;
      *chain = nullptr;
      QString sheet;
      if (!GetCurrentSheetNumber(sheet)) return 0;
      TChainWriter writer;
      writer.Add(sheet);
      *chain = writer.Take();
      return 1;
    }
    case 9: {
      if (!chain) return 0;
      // Read before the pointer is reset, since the code sits in the chain's first node.
      const QString code = NodeValue(*chain);
      *chain = nullptr;
      QString instanceId;
      if (!Library.FindInstanceOnCurrentSheet(code, instanceId)) return 0;
      TChainWriter writer;
      writer.Add(instanceId);
      *chain = writer.Take();
      return 1;
    }
    default:
      return 0;
  }
}

bool CMacroGenerator::NextStep(TAttr* chain, TAttr*& answer) {
  answer = nullptr;
  if (!chain) return false;
  TChainReader reader(chain);
  const int32_t pass = reader.Int();
  // A new pass number means that the index may no longer match the drawing. It is dropped here and
  // built again by the first handler that needs it.
  if (pass != Pass) {
    Library.Clear();
    IndexBuilt = false;
    Pass = pass;
  }
  StepOperation = reader.Int();
  switch (StepOperation) {
    case 0:
      return PlaceMacro(reader.Node(), answer);
    case 1:
      return CreateSheet(reader.Node(), answer);
    case 2: {
      if (!reader.Node()) return false;
      // The callback has built the index already, but a change of pass just above may have dropped
      // it again.
      EnsureMacroIndex();
      CMacroBlock* copy = Library.FindInstance(NodeValue(reader.Node()));
      if (!copy) return false;
      // The copy is both source and target, so it is brought up to date from its own data. An
      // update run limits this to the placeholders.
      const bool done = Library.UpdateMacroEntities(copy, copy, UpdateOnly ? CMacroLibrary::mfPlaceholdersOnly : CMacroLibrary::mfNoChildren);
      // Only copies inserted in this run take over the location of their sheet; those drawn before
      // keep theirs.
      if (!UpdateOnly && PlacedIds.contains(copy->InstanceId)) Library.TakeLocationFromSheet(*copy);
      return done;
    }
    default:
      Report(QString::asprintf("Macro Generator NextStep: code operation (%d) error!", StepOperation));
      return false;
  }
}

bool CMacroGenerator::PlaceMacro(TAttr* chain, TAttr*& answer) {
  answer = nullptr;
  if (!chain) return false;
  // The block is shared by all placement steps, so what the last macro left in it has to go before
  // the payload is read.
  Block.Clear();
  TChainReader reader(chain);
  const QString variantPath = reader.Text();
  Block.BlockName = MacroBlockNameOf(variantPath);
  Block.InstanceId = reader.Text();
  Block.ParentInstanceId = reader.Text();
  Block.MacroID = reader.Text();
  Block.MacroName = reader.Text();
  Block.Revision = reader.Int();
  Block.MacroType = reader.Int();
  for (QString& title : Block.Titles) title = reader.Text();
  // Each declarator is complete before the next begins, so the reads follow the chain's order.
  // Moving one of these reads would shift every field behind it.
  double x = reader.Real(), y = reader.Real();
  const double dx = reader.Real(), dy = reader.Real();
  const bool absolute = reader.Int() != 0;
  const bool setH = reader.Int() != 0, setV = reader.Int() != 0;
  // All nodes left are variables. Outside an update run those not marked visible are skipped;
  // Index carries the flag and VarAssigned the type.
  for (const TAttr* node = reader.Node(); node; node = node->Next)
    if (UpdateOnly || node->Visible)
      Block.SetVar(qn::AttrTag(*node), qn::AttrValue(*node), node->VarAssigned, node->Index != 0);

  QString sheet;
  if (!GetCurrentSheetNumber(sheet)) return false;
  // A sheet met for the first time gets a fresh entry here, so each sheet keeps its own running
  // position and count.
  TSheetPlacement& place = SheetPositions[sheet];
  // A relative macro starts where the sheet's running position stands, on each axis that has one;
  // otherwise its own coordinates are used.
  if (!absolute) {
    if (place.HasX) x = place.X;
    if (place.HasY) y = place.Y;
  }
  // The step moves the running position for the macros after this one. With x 10 and dx 50 this
  // macro stands at 10 and the next relative one at 60. An absolute macro restarts the row from
  // its own x.
  if (setH) {
    if (!place.HasX || absolute) {
      place.HasX = true;
      place.X = x;
    }
    place.X += dx;
  }
  // The same for the vertical axis, independent of the horizontal one.
  if (setV) {
    if (!place.HasY || absolute) {
      place.HasY = true;
      place.Y = y;
    }
    place.Y += dy;
  }
  const dk::DkPoint3 at{x, y, 0};

  EnsureMacroIndex();
  dk::DkPoint3 origin{0, 0, 0};
  // An instance id already in the drawing means an update or a replacement, not a second copy.
  if (CMacroBlock* existing = Library.FindInstance(Block.InstanceId)) {
    if (UpdateOnly) {
      // The builder may have hung the macro under another parent, so the link is renewed before
      // the data are written.
      existing->ParentInstanceId = Block.ParentInstanceId;
      return UpdateExistingMacro(*existing, Block);
    }
    Log(LoadResString(kAlreadyInDrawing), existing->MacroName);
    dk::DkPoint3 base;
    const bool hasBase = ReadBasePoint(*existing, base);
    if (!RevisionReplacement) {
      const bool sameName = Block.BlockName.isEmpty() || Block.BlockName.compare(existing->BlockName, Qt::CaseInsensitive) == 0;
      // Each axis may differ by up to 0.001. A copy without a readable base point counts as
      // unmoved.
      const bool samePoint =
          !hasBase || (std::fabs(base.x - at.x) <= 0.001 && std::fabs(base.y - at.y) <= 0.001 && std::fabs(base.z - at.z) <= 0.001);
      QString existingSheet;
      const bool sameSheet = !existing->GetSheet(existingSheet) || existingSheet == sheet;
      // Same block, place and sheet: the drawn entities can stay and only the variables are
      // rewritten. Any difference goes on to erasing the old copy and inserting the new one.
      if (sameName && samePoint && sameSheet) {
        existing->ParentInstanceId = Block.ParentInstanceId;
        return UpdateExistingMacro(*existing, Block);
      }
    } else if (!absolute) {
      dk::DkPoint3 low, high;
      // A relative revision has to land where the old copy stands now, so that point is read
      // before the entities are erased.
      if (hasBase) {
        origin = base;
      } else if (existing->HasGeometry && GetEntitiesExtents(existing->EntityIds, low, high)) {
        // Without a base point the place is worked out from the stored geometry. With a stored
        // width from 0 to 100, an insertion at 20 and entities now from 50 to 250, fx is 2 and the
        // origin is 50 + 20 * 2 = 90.
        const double storedW = existing->ExtentsMax.x - existing->ExtentsMin.x;
        const double storedH = existing->ExtentsMax.y - existing->ExtentsMin.y;
        // A copy with hardly any width, such as a vertical line, would divide by almost zero; it
        // keeps a scale of 1.
        const double fx = std::fabs(storedW) < 0.001 ? 1.0 : (high.x - low.x) / storedW;
        const double fy = std::fabs(storedH) < 0.001 ? 1.0 : (high.y - low.y) / storedH;
        origin = {low.x + (existing->InsertionPoint.x - existing->ExtentsMin.x) * fx,
                  low.y + (existing->InsertionPoint.y - existing->ExtentsMin.y) * fy, 0};
      } else {
        // With neither base point nor geometry the old place is unknown. The step ends here,
        // before anything is erased.
        Report(ResText(kNotReplaceable, {existing->MacroName}));
        return false;
      }
    }
    for (const dk::DkObjectId& id : existing->EntityIds)
      if (auto* entity = OpenOrNull<dk::DkEntity>(id, dk::DkOpenMode::kForWrite)) {
        entity->erase();
        entity->close();
      }
    Report(ResText(kRepresentationChanged, {existing->BlockName, Block.BlockName}));
  } else if (UpdateOnly) {
    // An update run works on copies that are there already and inserts nothing.
    Log(LoadResString(kNotInDrawing), Block.InstanceId);
    return false;
  }

  // A macro without a drawing file gives a message and counts as done, with no answer; the sheet's
  // count does not move.
  if (variantPath.isEmpty()) {
    Report(ResText(kNoMacroBlock, {Block.MacroName}));
    return true;
  }
  // Taken before the increment, so the first copy on a sheet gets 0. CollectExternalResults uses
  // this number to visit the copies of one sheet in order.
  if (!RevisionReplacement) Block.Sequence = place.Count;
  ++place.Count;
  if (!Library.InsertMacroReported(variantPath, &Block, at)) return false;
  // Remembered by instance id, so that later steps and the external sources can tell this run's
  // copies from older ones.
  PlacedIds.insert(Block.InstanceId);
  if (RevisionReplacement && !absolute) {
    // The copy went in at the builder's point and is moved by the difference: inserted at 100 with
    // the old one at 90, it shifts by -10.
    const dk::DkMatrix shift = dk::DkMatrix::translation(origin.x - at.x, origin.y - at.y);
    for (const dk::DkObjectId& id : Block.EntityIds)
      if (auto* entity = OpenOrNull<dk::DkEntity>(id, dk::DkOpenMode::kForWrite)) {
        entity->transformBy(shift);
        entity->close();
      }
    // The copy now stands where the old one stood: its base point and the answer say so, so
    // that the builder and the next revision find it there.
    x = origin.x;
    y = origin.y;
  }
  QString placedSheet, location, function, title;
  ReadMacroSheetInfo(Block, placedSheet, location, function, title);
  // The answer needs both a known sheet and a base point that could be written. Without them the
  // step still succeeds, with a null answer.
  if (!placedSheet.isEmpty() && MoveBasePoint(Block, x, y)) {
    TChainWriter writer;
    for (const QString& value : {placedSheet, location, function, Fixed(x), Fixed(y)}) writer.Add(value);
    answer = writer.Take();
  }
  return true;
}

bool CMacroGenerator::CreateSheet(TAttr* chain, TAttr*& answer) {
  answer = nullptr;
  // Sheet steps count as done in an update run, so the builder can go on without new sheets.
  if (UpdateOnly) return true;
  if (!chain) return false;
  TChainReader reader(chain);
  QString code = reader.Text(), location = reader.Text(), function = reader.Text();
  reader.Text();  // the title reaches the sheet through its title-block items
  const int32_t count = reader.Int();
  // A private copy of the title-block items, to be freed on every way out below; the chain passed
  // in stays untouched.
  TAttr* items = count >= 1 ? CopyAttrChain(reader.Node()) : nullptr;
  if (code.isEmpty()) {
    // The last location and function step in only when both are missing. A step that gives one of
    // them keeps the other empty.
    if (location.isEmpty() && function.isEmpty()) {
      location = LastLocation;
      function = LastFunction;
    }
    // Continued numbering goes on from the last sheet of this run. If that gives no code, the next
    // one for the location and function is asked for.
    if (ContinueNumbering && !LastSheet.isEmpty()) code = NextSheetText(LastSheet);
    if (code.isEmpty()) GetNextSheetText(&code, location, function);
  }
  Log(LoadResString(kSheet), FormatSheetReference(code, code, location, function, CurrentDatabase(), false));
  if (!CreateNewSheet(0, code, 0, location, function)) {
    Log(LoadResString(kSheetNotCreated), FormatSheetReference(code, code, location, function, CurrentDatabase(), false));
    FreeAttrChain(&items);
    return false;
  }
  // The title-block key is looked up once the sheet exists, so that a new sheet's custom
  // items find its title block.
  QString made;
  // The new sheet's number is read back from the drawing, since the title block is looked up under
  // it; the requested code is the fallback.
  if (!GetCurrentSheetNumber(made)) made = code;
  dk::DkObjectId titleBlock;
  if (items && FindSheetTitleBlock(titleBlock, made))
    if (auto* reference = OpenOrNull<dk::DkBlockReference>(titleBlock, dk::DkOpenMode::kForWrite)) {
      WriteBlockAttributes(*reference, items, false, 0);
      reference->close();
    }
  FreeAttrChain(&items);
  if (code.isEmpty()) code = made;
  // The next sheet step without a code, location or function starts from these values.
  LastSheet = code;
  LastLocation = location;
  LastFunction = function;
  TChainWriter writer;
  for (const QString& value : {code, location, function}) writer.Add(value);
  answer = writer.Take();
  return true;
}

void CMacroGenerator::ReadMacroSheetInfo(CMacroBlock& block, QString& sheet, QString& location, QString& function, QString& title) {
  sheet.clear();
  location.clear();
  function.clear();
  title.clear();
  QString lastLayer;
  bool haveData = false;
  // The first entity that opens and lies on a sheet layer decides for the whole copy.
  for (const dk::DkObjectId& id : block.EntityIds) {
    auto* entity = OpenOrNull<dk::DkEntity>(id, dk::DkOpenMode::kForRead);
    if (!entity) continue;
    lastLayer = entity->layer();
    entity->close();
    if (!IsSheetLayerName(lastLayer)) continue;
    QString drawingLayer = lastLayer;
    // Sheet layers of one sheet differ in their first letter; with "D" the name becomes that of
    // the drawing layer, where the sheet data are kept.
    drawingLayer[0] = QLatin1Char('D');
    TSheetData data{};
    const dk::DkObjectId layer = GetLayerId(drawingLayer);
    if (!layer.isNull() && ReadSheetData(layer, data)) {
      sheet = SheetField(data.SheetNumber);
      location = SheetField(data.Location);
      function = SheetField(data.Function);
      haveData = true;
    }
    // Ends the search even when the data did not read, so that lastLayer still names the sheet for
    // the fallback below.
    break;
  }
  if (!haveData) {
    const TSheetPads pads = SheetPads();
    // With no sheet data the number comes from the layer name, or the layer name itself stands in
    // for it.
    if (!SheetNumberFromLayerName(lastLayer, sheet, pads.Digits, pads.Total)) sheet = lastLayer;
  }
  dk::DkObjectId titleBlock;
  if (!sheet.isEmpty() && FindSheetTitleBlock(titleBlock, sheet)) {
    // The title comes from the title block in both cases, location and function only when the
    // sheet data gave none.
    title = GetAttributeText(titleBlock, QStringLiteral("TITOLO"));
    if (!haveData) {
      location = GetAttributeText(titleBlock, QStringLiteral("UBI_CAR"));
      function = GetAttributeText(titleBlock, QStringLiteral("FUN_CAR"));
    }
  }
}

TAttr* CMacroGenerator::BuildMacroDataChain(CMacroBlock& block) {
  QString sheet, location, function, title;
  ReadMacroSheetInfo(block, sheet, location, function, title);
  dk::DkPoint3 low, high;
  // The corners are rounded to whole units, so 12.7 is sent as 13. With no extents the text stays
  // empty.
  const QString extents = GetEntitiesExtents(block.EntityIds, low, high)
                              ? QString::asprintf("%2.f;%2.f;%2.f;%2.f", low.x, low.y, high.x, high.y)
                              : QString();
  const QString vars = QStringLiteral("QNVARS");
  const QString order = QString::asprintf("%d;%d", int(GetDictDouble(vars, QStringLiteral("ORD_FILI"), 0)),
                                          GetDictDouble(vars, QStringLiteral("UseSheetUbiFun"), 0) != 0 ? 1 : 0);
  dk::DkPoint3 base;
  const bool hasBase = ReadBasePoint(block, base);
  TChainWriter writer;
  // The fields up to the base point are positional, so an empty value still takes its node and the
  // order must not change.
  for (const QString& value : {block.MacroID, block.MacroName, block.BlockName, QString::number(block.Revision), block.InstanceId,
                               block.ParentInstanceId, QString::number(block.Sequence)})
    writer.Add(value);
  // One node carries three texts: the sheet as value, the extents as tag and the order settings as
  // prompt.
  writer.Add(sheet, extents, order);
  // The "1" or "0" tells a base point at 0,0 from a missing one, whose coordinates are also sent
  // as 0.
  for (const QString& value : {location, function, title, QString(hasBase ? QStringLiteral("1") : QStringLiteral("0")),
                               Fixed(hasBase ? base.x : 0), Fixed(hasBase ? base.y : 0)})
    writer.Add(value);
  for (int i = 0; i < block.variables.Count(); ++i) {
    const CMacroVarValue& variable = block.variables.ValueAt(i);
    // The variables follow in the dictionary's sorted order with their names as tags; the type
    // travels in Visible.
    writer.Add(variable.value, block.variables.KeyAt(i))->Visible = variable.type;
  }
  return writer.Take();
}

bool CMacroGenerator::UpdateExistingMacro(CMacroBlock& target, const CMacroVarList& source) {
  // Only names that the target already has are taken over; others in the source are ignored. The 0
  // and false below have no effect, as SetVar leaves the type and flag of a present name alone.
  for (int i = 0; i < source.variables.Count(); ++i)
    if (target.variables.Lookup(source.variables.KeyAt(i)))
      target.SetVar(source.variables.KeyAt(i), source.variables.ValueAt(i).value, 0, false);
  return Library.RewriteMacroData(target);
}

bool CMacroGenerator::CollectExternalResults(TAttr*& answer) {
  answer = nullptr;
  if (ExternalSources.empty()) return false;
  for (auto& source : ExternalSources) source->BeginCollect();
  // The steps before this may have inserted and erased copies, so the index is built anew. The
  // block pointers gathered below belong to it, and it must not be cleared until they have been
  // used.
  Library.Clear();
  if (Library.IndexDrawing(CurrentDatabase())) Library.LinkInstances();
  IndexBuilt = true;
  // The sheet part of the visit key follows the drawing's own sheet order, so the index is
  // loaded before the keys are made.
  CSheetRefIndex index;
  index.Load();
  // Sorted by key so that the sources number in a fixed order: older copies first, then this
  // run's, each group by sheet and then by sequence.
  std::multimap<QString, CMacroBlock*> visits;
  for (int i = 0; i < Library.InstanceCount(); ++i) {
    CMacroBlock* copy = Library.InstanceAt(i);
    QString sheet;
    TSheetData data{};
    // A copy whose sheet or sheet data cannot be found is not shown to the sources.
    if (!copy->GetSheet(sheet) || !ReadCopySheetData(sheet, data)) continue;
    // The leading "1" marks a copy of this run and is read again below as the placed argument. The
    // sequence is padded so that 7, as "007", sorts before "012".
    const QString key = QString::asprintf("%s", PlacedIds.contains(copy->InstanceId) ? "1" : "0") +
                        index.MakeSortKey(SheetField(data.SheetNumber), data, SheetField(data.Location), SheetField(data.Function),
                                          SheetField(data.DrawingName)) +
                        QString::asprintf("%03d", copy->Sequence);
    visits.emplace(key, copy);
  }
  std::vector<CMacroBlock*> updated;
  for (const auto& [key, copy] : visits) {
    // A fresh list for each copy, so that values found for one do not reach the next. All sources
    // fill the same list.
    CMacroVarList variables;
    for (auto& source : ExternalSources) source->Collect(*copy, key.startsWith(QLatin1Char('1')), variables);
    if (variables.variables.Count() > 0 && UpdateExistingMacro(*copy, variables)) updated.push_back(copy);
  }
  // Results are asked for after the last copy, when running values such as the mark counter are
  // final.
  for (auto& source : ExternalSources) {
    source->EndCollect();
    source->AppendResult(answer);
  }
  bool any = false;
  // The update stands before the "||", so it runs for each copy even after one has succeeded.
  // Placeholders are refreshed once all data have been rewritten.
  for (CMacroBlock* copy : updated) any = Library.UpdateMacroEntities(copy, copy, CMacroLibrary::mfPlaceholdersOnly) || any;
  return any;
}

bool CMacroGenerator::SendDrawingMacros() {
  Library.Clear();
  if (!Library.IndexDrawing(CurrentDatabase())) return false;
  Library.LinkInstances();
  IndexBuilt = true;
  for (int i = 0; i < Library.InstanceCount(); ++i) {
    CMacroBlock* copy = Library.InstanceAt(i);
    // A copy known by its data but with no entities in the drawing is not sent.
    if (copy->EntityIds.empty()) continue;
    TAttr* chain = BuildMacroDataChain(*copy);
    // One call for each copy, and the chain is freed after each. A last call with a null chain
    // follows the loop, even when there was nothing to send.
    CallMacroUtils(6, QString(), &chain);
    FreeAttrChain(&chain);
  }
  TAttr* none = nullptr;
  CallMacroUtils(6, QString(), &none);
  return true;
}

TMacroInstruction ReadMacroInstruction() {
  const QString file = DragIniFilePath();
  // Each value is read by itself from the drag file; LeadingInt and LeadingReal turn an empty or
  // unusable number into 0.
  auto read = [&](const QString& section, const QString& key) {
    QString value;
    ReadIniString(file, section, key, &value);
    return value;
  };
  const QString general = QStringLiteral("General");
  TMacroInstruction instruction;
  instruction.Operation = LeadingInt(read(general, QStringLiteral("Operation")));
  CMacroBlock& block = instruction.Block;
  instruction.FileName = read(general, QStringLiteral("FileName"));
  block.BlockName = MacroBlockNameOf(instruction.FileName);
  block.MacroID = read(general, QStringLiteral("MacroID"));
  block.MacroName = read(general, QStringLiteral("MacroName"));
  const char* titles[4] = {"Title", "Title1", "Title2", "Title3"};
  for (int i = 0; i < 4; ++i) block.Titles[size_t(i)] = read(general, QLatin1String(titles[i]));
  block.Revision = LeadingInt(read(general, QStringLiteral("Revision")));
  instruction.X = LeadingReal(read(general, QStringLiteral("X")));
  instruction.Y = LeadingReal(read(general, QStringLiteral("Y")));
  instruction.Abs = LeadingInt(read(general, QStringLiteral("Abs")));
  block.MacroType = LeadingInt(read(general, QStringLiteral("MacroType")));
  // Entries are numbered from 0 without gaps: with Name_0, Name_1 and Name_3 the reading stops at
  // the missing Name_2. A name given twice keeps its first type and takes the last value.
  for (int i = 0;; ++i) {
    const QString section = QStringLiteral("Variables");
    const QString name = read(section, QStringLiteral("Name_%1").arg(i));
    if (name.isEmpty()) break;
    block.SetVar(name, read(section, QStringLiteral("Value_%1").arg(i)), LeadingInt(read(section, QStringLiteral("VarType_%1").arg(i))),
                 false);
  }
  // The variants follow the same numbering and end at the first empty name.
  for (int i = 0;; ++i) {
    const QString name = read(QStringLiteral("Variants"), QStringLiteral("Name_%1").arg(i));
    if (name.isEmpty()) break;
    instruction.Variants << name;
  }
  return instruction;
}

void ExecuteMacroInstruction() {
  TMacroInstruction instruction = ReadMacroInstruction();
  const int32_t operation = instruction.Operation;
  switch (operation) {
    case 3:
    case 17: {
      CMacroLibrary library;
      dk::DkPoint3 position{instruction.X, instruction.Y, 0};
      // With Abs set the macro goes to the given point and no variants are passed; otherwise there
      // is no point and the list of variants goes along instead.
      const bool placed = instruction.Abs != 0;
      library.InsertMacro(instruction.FileName, &instruction.Block, placed ? &position : nullptr,
                          placed ? nullptr : &instruction.Variants, operation == 3, instruction.Block.MacroType == 4);
      return;
    }
    case 4:
    case 10:
    case 12:
    case 15:
    case 16:
    case 21: {
      // The generator registers its callback when it is made and must live until call 7 has
      // returned, since the callback works on this object.
      CMacroGenerator generator;
      generator.Operation = operation;
      // The modes are set before call 7 because the step handlers read them: operation 10 only
      // updates, 12 and 16 continue the sheet numbers, 15 replaces revisions.
      generator.UpdateOnly = operation == 10;
      generator.ContinueNumbering = operation == 12 || operation == 16;
      generator.RevisionReplacement = operation == 15;
      generator.ClearExternalSources();
      generator.ResetRun();
      generator.Library.ResetCounters();
      generator.IndexBuilt = false;
      // A first step with a pass number other than -1 counts as a new pass and makes the index be
      // read from the drawing.
      generator.Pass = -1;
      generator.StepOperation = -1;
      if (generator.IsBound()) {
        TAttr* none = nullptr;
        generator.CallMacroUtils(7, QString(), &none);
      }
      return;
    }
    case 11: {
      CMacroGenerator generator;
      generator.SendDrawingMacros();
      return;
    }
    default:
      return;
  }
}

void InsertLibraryMacro(const QString& macroId, const QString& variantName, const std::optional<std::pair<double, double>>& point,
                        const CDictionary<QString>* variables) {
  CMacroUtils utils;
  TChainWriter writer;
  writer.Add(macroId);
  writer.Add(variantName);
  // Without a point the two coordinate nodes are still written, but empty, so that the variables
  // begin at the fifth node.
  writer.Add(point ? Fixed(point->first) : QString());
  writer.Add(point ? Fixed(point->second) : QString());
  if (variables)
    for (int i = 0; i < variables->Count(); ++i) writer.Add(variables->ValueAt(i), variables->KeyAt(i));
  TAttr* chain = writer.Take();
  // A nonzero result means that there is an instruction to carry out. After zero the drag file is
  // not read, so an older instruction in it is not run.
  if (utils.IsBound() && utils.CallMacroUtils(14, QString(), &chain) != 0) ExecuteMacroInstruction();
  // The call gets the address of the chain and may change it, so what the pointer holds afterwards
  // is freed, on success and failure alike.
  FreeAttrChain(&chain);
}

int32_t InsertLibraryMacroOnFirstSheet(const QString& fields) {
  const QStringList parts = fields.split(kMacroSeparator);
  // value() gives an empty text for a missing part, so fields without a separator are a macro id
  // with no variant.
  const QString macroId = parts.value(0), variant = parts.value(1);
  dk::DkDatabase* db = CurrentDatabase();
  // The layers of sheet 1 are made before the switch to it, and the switch comes before the
  // insertion, which puts the macro at 0,0.
  CreateSheetLayers(QStringLiteral("1"), db);
  SwitchToSheet(QStringLiteral("1"), db, false);
  InsertLibraryMacro(macroId, variant, std::make_pair(0.0, 0.0), nullptr);
  return 1;
}

}  // namespace engine
