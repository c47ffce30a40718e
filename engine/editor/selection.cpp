// Interactive selection and command-line output of the current drawing.
#include "engine/editor/selection.h"

#include "engine/editor/qn_editor.h"
#include "engine/editor/view_object.h"
#include "engine/util/string_table.h"
#include "platform/drawkit/dk_operations.h"
#include "platform/drawkit/dk_tables.h"
#include "platform/drawkit/editor/dk_ed_errors.h"

#include <cstdarg>
#include <cwchar>
#include <vector>

namespace engine {
namespace {

// Serves selections, picks and formatted output through the current drawing's command context,
// which CurrentContext looks up afresh on each call. SelectEntities fills a list of ids: the
// crossing and fence modes pass the filter to the kit's selection, the pick-first and interactive
// modes select first and then thin the result with FilterByCloning. SelectEntitiesOrNone wraps it,
// turning a cancel into an empty list. Without a context nothing is selected or written, and the
// result code says so.
constexpr size_t kPrintfChars = 1024;  // terminator included
constexpr int kSelectSingle = 10, kSelectMany = 16;

// Checks view, context and user IO together, so that callers test one pointer and may then use
// userIO() directly. The database is not covered: the selecting functions check it themselves.
dk::DkDbCommandContext* CurrentContext() {
  CDwg* view = CurrentDwg();
  dk::DkDbCommandContext* context = view ? view->Editor().CommandContext() : nullptr;
  return context && context->userIO() ? context : nullptr;
}

// `p` must be non-null and point at three consecutive doubles; callers test for null first.
dk::DkPoint3 PointAt(const void* p) {
  const auto* d = static_cast<const double*>(p);
  return {d[0], d[1], d[2]};
}

// Keeps the ids whose clone in a scratch database passes the filter.
void FilterByCloning(dk::DkDatabase& db, const TResBuf* filter, std::vector<dk::DkObjectId>& ids) {
  // With no filter, or one that converts to nothing, the ids stay as they are: that counts as no
  // restriction, not as a filter nobody passes.
  if (!filter || ids.empty()) return;
  const std::optional<dk::DkResBufChain> chain = FilterToOd(filter);
  if (!chain || chain->empty()) return;
  const std::unique_ptr<dk::DkDatabase> scratch = dk::DkDatabase::create();
  scratch->setHeaderInt(QStringLiteral("$MEASUREMENT"), 70, db.headerInt(QStringLiteral("$MEASUREMENT"), 0));
  dk::DkIdMapping mapping;
  mapping.destination = scratch.get();
  dk::deepCloneObjects(db, ids, scratch->modelSpaceId(), mapping);
  const std::vector<dk::DkObjectId> passing = dk::selectAll(*scratch, *chain);
  // `passing` holds ids of the scratch database, so each original is compared through its clone's
  // handle. With originals A, B, C, clones for A and B only, and B's clone passing, A is erased, B
  // stays, and C stays because it has no clone to test.
  std::erase_if(ids, [&](const dk::DkObjectId& id) {
    const dk::DkHandle clone = mapping.cloneOf(id.handle);
    if (!clone) return false;
    return std::none_of(passing.begin(), passing.end(), [&](const dk::DkObjectId& p) { return p.handle == clone; });
  });
}

}  // namespace

int SelectEntities(const QString& mode, const void* corner1, const void* corner2, const TResBuf* filter,
                   std::vector<dk::DkObjectId>& ids) {
  ids.clear();
  dk::DkDbCommandContext* context = CurrentContext();
  if (!context || !context->database()) return rcNothing;
  dk::DkDatabase& db = *context->database();
  // One underscore at most is dropped: "_c" becomes "C", but "__C" becomes "_C", which matches no
  // mode and ends in rcNothing.
  const QString m = (mode.startsWith(QLatin1Char('_')) ? mode.mid(1) : mode).toUpper();
  auto kitFilter = [&] { return filter ? FilterToOd(filter).value_or(dk::DkResBufChain{}) : dk::DkResBufChain{}; };
  if (m == QLatin1String("C")) {
    if (corner1 && corner2) ids = dk::selectCrossing(db, PointAt(corner1), PointAt(corner2), kitFilter());
  } else if (m == QLatin1String("F")) {
    std::vector<dk::DkPoint3> fence;
    for (const auto* node = static_cast<const TResBuf*>(corner1); node; node = node->Next)
      if (node->RestType == rtPoint2) fence.push_back({node->resval.rpoint[0], node->resval.rpoint[1], node->resval.rpoint[2]});
    // Nodes of other types were skipped above; fewer than two points make no fence segment, so
    // `ids` stays empty.
    if (fence.size() >= 2) ids = dk::selectFence(db, fence, kitFilter());
  } else if (m == QLatin1String("I") || m == QLatin1String(":S") || m.isEmpty()) {
    dk::DkSelectionSetPtr set;
    if (m == QLatin1String("I")) set = context->pickfirstSelectionSet();
    else if (m == QLatin1String(":S")) set = context->userIO()->select(LoadResString(1015), kSelectSingle);
    else set = context->userIO()->select(LoadResString(1016), kSelectMany);
    // The pick-first set may be null; `ids` then stays empty and the result is rcNothing.
    if (set) ids = set->ids();
    FilterByCloning(db, filter, ids);
  }
  return ids.empty() ? rcNothing : rcDone;
}

std::vector<dk::DkObjectId> SelectEntitiesOrNone(const QString& mode, const void* corner1, const void* corner2,
                                                 TResBuf* filter) {
  std::vector<dk::DkObjectId> ids;
  try {
    if (SelectEntities(mode, corner1, corner2, filter, ids) != rcDone) ids.clear();
  } catch (const dk::DkEdException&) {
    ids.clear();
  }
  // Runs after a normal return and after a cancel alike, so the caller must not touch the filter
  // again.
  FreeResBufList(filter);
  return ids;
}

int SelectEntityAtPoint(const QString& prompt, dk::DkObjectId* entity, dk::DkPoint3* point, bool* nothingFound) {
  // Reset before the first return, so that a missing context or a cancel leaves it false and only
  // a missed pick sets it.
  if (nothingFound) *nothingFound = false;
  dk::DkDbCommandContext* context = CurrentContext();
  if (!context || !context->database()) return rcCancelled;
  dk::DkPoint3 p;
  try {
    p = context->userIO()->getPoint(prompt, 0, nullptr, QString(), nullptr);
  } catch (const dk::DkEdException&) {
    return rcCancelled;
  }
  const std::vector<dk::DkObjectId> found = context->baseIO()->pickAt(p);
  if (found.empty()) {
    if (nothingFound) *nothingFound = true;
    return rcCancelled;
  }
  // Both outputs are optional and written only on success; on the other paths the caller's values
  // are unchanged.
  if (entity) *entity = found.front();
  if (point) *point = p;
  return rcDone;
}

int CmdPrintf(const wchar_t* format, ...) {
  dk::DkDbCommandContext* context = CurrentContext();
  if (!context || !format) return rcNothing;
  // Formatted in full, then cut: vswprintf leaves nothing usable in a buffer too short.
  std::vector<wchar_t> buffer(kPrintfChars);
  for (;;) {
    va_list args;
    // Restarted on every pass, because vswprintf uses up the argument list.
    va_start(args, format);
    const int n = std::vswprintf(buffer.data(), buffer.size(), format, args);
    va_end(args);
    if (n >= 0) break;
    // A negative result can also mean text that cannot be converted, which no size cures, so
    // growth is bounded: 1024, 4096, 16384 and so on to 1048576 characters, after which an empty
    // text is written.
    if (buffer.size() >= (size_t(1) << 20)) {
      buffer[0] = 0;
      break;
    }
    buffer.resize(buffer.size() * 4);
  }
  QString text = QString::fromWCharArray(buffer.data());
  text.truncate(int(kPrintfChars) - 1);
  context->userIO()->putString(text);
  return rcDone;
}

}  // namespace engine
