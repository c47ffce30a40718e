// The earth-network requests of the supply/load library through the hand-off file: the
// dispatch of their operation codes, the selection, link blocks, text refresh and release of
// objects, and the notice the library gets after a change.
#include "engine/singleline/ground_net.h"

#include "drawcore.h"
#include "engine/commands/edit_commands.h"
#include "engine/editor/command_input.h"
#include "engine/editor/view_object.h"
#include "engine/env/drawing_setup.h"
#include "engine/env/shared_blocks.h"
#include "engine/layout/load_rows.h"
#include "engine/objects/attribute_definitions.h"
#include "engine/objects/block_attributes.h"
#include "engine/objects/entity_utils.h"
#include "engine/objects/entity_xrecords.h"
#include "engine/objects/symbol_wires.h"
#include "engine/util/editor_callbacks.h"
#include "engine/util/engine_messages.h"
#include "engine/util/settings_access.h"
#include "engine/vars/drawing_variables.h"
#include "engine/view/export_guard.h"
#include "platform/drawkit/dk_curves.h"
#include "platform/drawkit/dk_entities.h"
#include "platform/drawkit/dk_error.h"
#include "platform/drawkit/editor/dk_ed_errors.h"
#include "platform/drawkit/editor/dk_command_context.h"
#include "platform/drawkit/editor/dk_selection_set.h"

#include <cmath>
#include <cstring>
#include <map>

namespace engine {
namespace {

// Carries out the earth-network operation named in the instruction values. UpeUtilsDrag01 gathers
// the load's code and file, RunUpeUtilsOperation picks the work by operation number, and the
// library is notified when that work reports a change. The load code travels through a shared
// memory block, which is filled first if the instructions bring a code and then read back.
// Operations on listed objects get their ids from ReadHandleList, which turns hexadecimal handles
// into live objects of the current drawing.
const QString kSidetoolsLibrary = QStringLiteral("Sidetools122.dll");
constexpr size_t kNoticeTextOffset = 568, kNoticeWindowOffset = 2644;

// The text of the shared block up to its terminator.
QString SharedBlockText() {
  const QByteArray bytes = SelvantoBlock().Read();
  const auto* units = reinterpret_cast<const char16_t*>(bytes.constData());
  const qsizetype count = bytes.size() / 2;
  // The scan is bounded by the block's size as well as by the terminator, so a block filled to its
  // last unit does not lead past its end.
  qsizetype length = 0;
  while (length < count && units[length]) ++length;
  return QString::fromUtf16(units, length);
}

void SetSharedBlockText(const QString& text) {
  const size_t capacity = SelvantoBlock().Size() / 2;
  // With no capacity the cut below would ask for -1 characters, for which QString::left returns
  // the whole text.
  if (!capacity) return;
  // One UTF-16 unit is kept for the terminator: a block of 256 bytes holds 128 units and so 127
  // characters. The two zero bytes appended below are that one unit.
  const QString cut = text.left(qsizetype(capacity) - 1);
  QByteArray bytes(reinterpret_cast<const char*>(cut.utf16()), cut.size() * 2);
  bytes.append(2, '\0');
  SelvantoBlock().Write(bytes);
}

// The callback entry the library is given: the dispatcher behind the engine's export, with the
// export's guard, so that no exception leaves the engine into the library.
intptr_t GuardedEditorCallback(int32_t id, void* value, int32_t argument) {
  return GuardExport("QnEditorCallback", intptr_t(0), [&] { return CallEditorCallback(id, value, argument); });
}

void NotifySidetools() {
  using TQnReteTerra = void (*)(void* notice, intptr_t (*callback)(int32_t, void*, int32_t));
  // The vector owns the bytes passed to the library and lives until the call has returned. When
  // the library or its entry cannot be found, no notice is sent.
  std::vector<uint8_t> notice = GroundNetNotice(uintptr_t(MessageOwnerWindow()));
  if (auto notify = GetLibraryProc<TQnReteTerra>(kSidetoolsLibrary, QStringLiteral("QnReteTerra")))
    notify(notice.data(), &GuardedEditorCallback);
}

// Operation 1080: the listed objects become the view's pick-first selection.
void SelectListed() {
  const std::vector<dk::DkObjectId> ids = ReadHandleList();
  CDwg* view = CurrentDwg();
  // An empty list leaves the present selection as it is.
  if (ids.empty() || !view) return;
  // The set is tied to one database, taken from the first id; ReadHandleList builds all its ids
  // from the same database.
  auto set = std::make_shared<dk::DkSelectionSet>(ids.front().db);
  for (const dk::DkObjectId& id : ids) set->append(id);
  // The command line makes it the working selection when the command is over.
  if (dk::DkDbCommandContext* context = view->Editor().CommandContext()) context->setPickfirstSelectionSet(set);
  view->Invalidate();
}

// Operation 1081: link blocks at the ends of the lines the user picks.
bool InsertLinkBlocks(bool outgoing) {
  std::vector<dk::DkObjectId> ids;
  std::vector<dk::DkPoint3> points;
  dk::DkPoint3 first, second;
  int result = 0;
  try {
    result = SelectLinesFromPoint(ids, points, first, second);
  } catch (const dk::DkEdException&) {
    return false;
  }
  if (result != irReceived) return false;
  bool changed = false;
  // The two vectors run in parallel, a point for each line, and the shorter one sets the limit.
  for (size_t i = 0; i < ids.size() && i < points.size(); ++i) {
    auto* entity = OpenOrNull<dk::DkEntity>(ids[i], dk::DkOpenMode::kForRead);
    if (!entity) continue;
    // A copy of the curve, so that nothing stays open while the block goes in.
    std::unique_ptr<dk::DkObject> copy = entity->clone();
    entity->close();
    auto* curve = dynamic_cast<dk::DkEntity*>(copy.get());
    double s = 0, e = 0, p = 0;
    if (!curve || !dk::CurveStartParam(*curve, s) || !dk::CurveEndParam(*curve, e) ||
        !dk::CurveParamAtPoint(*curve, points[i], p))
      continue;
    // The block goes to the end nearer the point, measured in curve parameters. From 0 to 10, a
    // point at 7 lies beyond 5 and chooses the end; exactly 5 chooses the start.
    const bool atEnd = p > (s + e) / 2;
    const dk::DkObjectId block = InsertLinkBlock(*curve, outgoing, outgoing ? QStringLiteral("GN_LINK_OUT") : QStringLiteral("GN_LINK_IN"),
                                                 curve->layer(), atEnd);
    if (block.isNull()) continue;
    if (auto* reference = OpenOrNull<dk::DkEntity>(block, dk::DkOpenMode::kForWrite)) {
      // The block takes the line's colour. A negative true colour means the line has none, and its
      // colour index is used instead.
      if (curve->trueColor() >= 0)
        reference->setTrueColor(curve->trueColor());
      else
        reference->setColorIndex(curve->colorIndex());
      reference->close();
      changed = true;
    }
  }
  return changed;
}

// Operation 1084: the texts of the network's blocks from the element descriptions.
void RefreshBlockTexts() {
  std::map<QString, TGNDrawing> elements;
  for (int i = 0;; ++i) {
    TGNDrawing e;
    e.Load(i);
    // Elements are read until one has no id. A repeated id also stops the loop, so it ends even if
    // loading keeps returning the same element.
    if (e.ID.isEmpty() || elements.count(e.ID)) break;
    elements.emplace(e.ID, e);
  }
  dk::DkDatabase* db = CurrentDatabase();
  if (!db || elements.empty()) return;
  for (const dk::DkObjectId& id : ModelSpaceEntityIds(*db)) {
    QString elementId;
    int32_t type = 0;
    if (!ReadGroundNetData(id, elementId, type, nullptr)) continue;
    const auto found = elements.find(elementId);
    if (found == elements.end()) continue;
    // Opening as a block for writing is a test: it skips marked lines and blocks that cannot be
    // changed. The block is closed again before its attributes are set by id.
    auto* reference = OpenOrNull<dk::DkBlockReference>(id, dk::DkOpenMode::kForWrite);
    if (!reference) continue;
    reference->close();
    SetBlockAttributes(id, {{QStringLiteral("SIGLAC"), found->second.Name},
                            {QStringLiteral("CODICE2C"), found->second.Code},
                            {QStringLiteral("NOTEC"), found->second.Desc}});
  }
}

// Operation 1085: the listed objects leave the network.
bool ReleaseListed() {
  const std::vector<dk::DkObjectId> ids = ReadHandleList();
  for (const dk::DkObjectId& id : ids) {
    dk::DkXrecord* record = nullptr;
    try {
      record = GetEntityXrecord(id, QStringLiteral("GROUNDNET"), dk::DkOpenMode::kForWrite, false);
    } catch (const dk::DkError&) {
      record = nullptr;
    }
    // A listed object without the record is passed over, and its load row data stays untouched.
    if (!record) continue;
    record->erase();
    record->close();
    RemoveLoadRowXData(id);
  }
  // True as soon as the list named an existing object, even if none carried a record, so the
  // library is notified in that case too.
  return !ids.empty();
}

}  // namespace

std::vector<uint8_t> GroundNetNotice(uintptr_t ownerWindow) {
  std::vector<uint8_t> notice(kGroundNetNoticeBytes, 0);
  const int32_t one = 1;
  // The notice is a flat byte layout that starts with a four-byte 1. The bytes are copied and not
  // assigned through a pointer, because offset 2644 is not a multiple of 8 and a 64-bit window
  // value would be misaligned there.
  std::memcpy(notice.data(), &one, sizeof one);
  // The text at kNoticeTextOffset stays empty: its terminator is already there.
  std::memcpy(notice.data() + kNoticeWindowOffset, &ownerWindow, sizeof ownerWindow);
  // Keeps the text's two-byte terminator from running into the window value if an offset is
  // changed.
  static_assert(kNoticeTextOffset + 2 <= kNoticeWindowOffset);
  return notice;
}

std::vector<dk::DkObjectId> ReadHandleList() {
  std::vector<dk::DkObjectId> ids;
  dk::DkDatabase* db = CurrentDatabase();
  for (int n = 0;; ++n) {
    // The keys run IdeRif0, IdeRif1 and so on, and the first empty one ends the list, so entries
    // after a gap are not read.
    const QString text = ReadInstructionValue(QStringLiteral("IdeRif%1").arg(n)).trimmed();
    if (text.isEmpty()) break;
    bool ok = false;
    const dk::DkHandle handle = text.toULongLong(&ok, 16);
    // A malformed or zero handle is skipped without ending the list. The text is hexadecimal: "2A"
    // is handle 42.
    if (!ok || !handle || !db) continue;
    const dk::DkObject* object = db->peek(handle);
    if (object && !object->isErased()) ids.push_back({db, handle});
  }
  return ids;
}

dk::DkObjectId InsertLinkBlock(const dk::DkEntity& curve, bool outgoing, const QString& blockName, const QString& layer,
                               bool atEnd) {
  double param = 0;
  dk::DkPoint3 point, derivative;
  if (!(atEnd ? dk::CurveEndParam(curve, param) : dk::CurveStartParam(curve, param)) ||
      !dk::CurvePointAtParam(curve, param, point) || !dk::CurveFirstDerivative(curve, param, derivative))
    return {};
  // Only the direction in plan counts for the rotation. A curve that is vertical at this end has
  // none left, and no block is inserted.
  derivative.z = 0;
  if (std::hypot(derivative.x, derivative.y) == 0) return {};
  const double angle = std::atan2(derivative.y, derivative.x);
  // The block stands at right angles to the curve and turns by 180 degrees when either the sense
  // or the end changes. On a line running along +x, an outgoing block at the end gets -90 degrees
  // and one at the start +90.
  const double rotation = outgoing == atEnd ? angle - dk::kPi / 2 : angle + dk::kPi / 2;
  dk::DkObjectId block, reference;
  if (!GetLibraryBlock(blockName, block)) return {};
  if (!InsertBlockReference(block, point, reference, nullptr, rotation, GetSymbolScale(), layer)) return {};
  commands::EditBlockAttributes(reference);
  if (auto* r = OpenOrNull<dk::DkBlockReference>(reference, dk::DkOpenMode::kForRead)) {
    r->close();
    ApplyDodirTags(*r);
  }
  if (CDwg* view = CurrentDwg()) view->Invalidate();
  return reference;
}

// The result says whether the operation is known; changed says whether it altered anything. An
// operation that is cancelled therefore still returns true.
bool RunUpeUtilsOperation(int op, TGroundNetLoad& load, bool& changed) {
  changed = false;
  const int subOp = LeadingInteger(ReadInstructionValue(QStringLiteral("SubOp")));
  switch (op) {
    case 1078:
    case 1079: {
      TGNDrawing element;
      element.Load(0);
      // With sub-operation 1 the layer is created before the drawing that will put objects on it.
      if (subOp == 1 && !element.LayerName.isEmpty()) CreateLayer(element.LayerName, 8);
      // The sub-operation reads the same way for both: 0 marks objects the user selects, anything
      // else draws new ones. The second call negates it because its parameter asks for marking.
      changed = op == 1078 ? DrawEarthElement(element, load, subOp != 0) : PlaceEarthSymbols(element, subOp == 0);
      break;
    }
    case 1080:
      SelectListed();
      break;
    case 1081:
      changed = InsertLinkBlocks(subOp != 0);
      break;
    case 1084:
      RefreshBlockTexts();
      break;
    case 1085:
      changed = ReleaseListed();
      break;
    default:
      return false;
  }
  // Operations 1080 and 1084 leave changed false, so selecting objects or refreshing texts sends
  // no notice.
  if (changed) NotifySidetools();
  return true;
}

void UpeUtilsDrag01() {
  const int op = LeadingInteger(ReadInstructionValue(QStringLiteral("Op")));
  const QString fileUpe = ReadInstructionValue(QStringLiteral("FileUpe"));
  const QString ragUte = ReadInstructionValue(QStringLiteral("RagUte"));
  // A code from the instructions replaces the block's text before it is read back below, so the
  // load gets it as cut to the block's size. Without one, the text already in the block counts.
  if (!ragUte.isEmpty() && SelvantoBlock().IsOpen()) SetSharedBlockText(ragUte);
  TGroundNetLoad load;
  // The record's code field holds 127 characters: a longer code names no load, so that no
  // row of another load is touched.
  const QString code = SelvantoBlock().IsOpen() ? SharedBlockText() : QString();
  if (code.size() <= kGroundNetCodeChars) load.RAG_UTE = code;
  load.UpeFile = fileUpe.left(259);
  bool changed = false;
  if (!RunUpeUtilsOperation(op, load, changed))
    ShowError(QStringLiteral("UpeUtilsDrag01: unknown operation %1").arg(op));
  // Reached for unknown operations as well, so what the load holds is released in either case.
  ReleaseGroundNetLoad(load);
}

}  // namespace engine
