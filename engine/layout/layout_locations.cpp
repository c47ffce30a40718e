// Locations from the layout: the chosen symbols, the ones the layout module relates to them,
// and the location written into their UBIC1.
#include "engine/layout/layout_locations.h"

#include "common/trees/text_list.h"
#include "engine/editor/command_input.h"
#include "engine/editor/selection.h"
#include "engine/editor/view_object.h"
#include "engine/layout/dlayout.h"
#include "engine/objects/block_attributes.h"
#include "engine/objects/entity_utils.h"
#include "engine/objects/res_buf.h"
#include "engine/objects/unique_ids.h"
#include "engine/util/engine_messages.h"
#include "engine/util/string_table.h"
#include "platform/drawkit/dk_entities.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace engine {
namespace {

// Writes one location into the UBIC1 attribute of a set of symbols and of the symbols the layout
// module relates to them. LocationsFromLayout collects unique ids from a selection or from the
// area of a picked template, asks for the location, lets AskRelatedSymbols extend the set and has
// UpdateLocations write to the drawing. The steps share the UniqueIds list, which must stay sorted
// because it is searched by bisection, and the caller's request record, which is cleared for the
// exchange.
constexpr int32_t kLocationsRequest = 29;

}  // namespace

CUbicFromLayoutBase::CUbicFromLayoutBase(TLayoutRequest* request) : request_(request) {
  BindLibraryProc(entry_, QStringLiteral("Layoutmap122.dll"), "DbcLayout");
}

// Inserts at the sorted position and drops duplicates and empty ids: adding "B" to "A", "C" puts
// it between them, adding "C" again changes nothing. Entities without a unique id therefore need
// no test at the callers.
void CUbicFromLayoutBase::AddId(const QString& id) {
  if (id.isEmpty()) return;
  const auto at = std::lower_bound(UniqueIds.begin(), UniqueIds.end(), id);
  if (at == UniqueIds.end() || *at != id) UniqueIds.insert(at, id);
}

bool CUbicFromLayoutBase::AskRelatedSymbols() {
  if (!request_ || !entry_) return false;
  // The record is zeroed for the request: the chains it held are the engine's, so they are
  // released first rather than lost; the next call with refresh loads them again.
  FreeLayoutChains(*request_);
  // The connector is the one field carried over the clearing; whatever else the record held is
  // gone after this call.
  void* connector = request_->Connector;
  std::memset(request_, 0, sizeof(TLayoutRequest));
  request_->Operation = kLocationsRequest;
  request_->Connector = connector;
  TAttr* asked = nullptr;
  for (const QString& id : UniqueIds) qn::TextListAdd(asked, QString(), QString(), id);
  request_->ChainB = asked;
  const uintptr_t owner = uintptr_t(MessageOwnerWindow());
  const int32_t answer = entry_(owner, request_);
  // The chain of asked ids belongs to the engine and is freed whatever the answer; the record's
  // pointer is cleared with it so that nothing frees it twice.
  qn::TextListFree(asked);
  request_->ChainB = nullptr;
  if (answer == 0) return false;
  // The ids are copied into the set before the releasing call below, after which the nodes must
  // not be read.
  for (const TAttr* node = request_->ChainA; node; node = node->Next) AddId(QString::fromUtf16(node->GetValue()));
  // The answer's chain is the module's own: it releases it on this call.
  entry_(owner, nullptr);
  // Without this a later FreeLayoutChains could try to free the module's chain.
  request_->ChainA = nullptr;
  return true;
}

// True means that the model space was walked, even if no reference matched; false means that there
// is no view or no drawing.
bool CUbicFromLayoutBase::UpdateLocations() {
  CDwg* view = CurrentDwg();
  dk::DkDatabase* db = view ? view->Database() : nullptr;
  if (!db) return false;
  for (const dk::DkObjectId& id : ModelSpaceEntityIds(*db)) {
    const auto* reference = dynamic_cast<const dk::DkBlockReference*>(db->peek(id.handle));
    if (!reference || reference->isErased()) continue;
    QString uniqueId;
    GetEntityUniqueId(id, uniqueId, nullptr, false);
    // Several references may carry the same id, and each of them gets the location.
    if (!uniqueId.isEmpty() && std::binary_search(UniqueIds.begin(), UniqueIds.end(), uniqueId))
      SetBlockAttribute(id, QStringLiteral("UBIC1"), Location);
  }
  view->Invalidate();
  return true;
}

void LocationsFromLayout(TLayoutRequest& request, int flag) {
  CUbicFromLayoutBase locations(&request);
  // An empty selection does not end the command: the set is then still empty and the template road
  // below is taken, as with any other flag.
  if (flag == 0) {
    for (const dk::DkObjectId& id : SelectEntitiesOrNone(QString(), nullptr, nullptr,
                                                         BuildResBuf(rtEntityType, u"INSERT", 66, 1, 1001, kUniqueIdApplication, 0))) {
      QString uniqueId;
      GetEntityUniqueId(id, uniqueId, nullptr, false);
      locations.AddId(uniqueId);
    }
  }
  if (locations.UniqueIds.isEmpty()) {
    // Only the first picked entity counts. Its NOME supplies the proposed location, and without
    // one the command ends.
    const std::vector<dk::DkObjectId> picked = SelectEntitiesOrNone(
        QStringLiteral(":S"), nullptr, nullptr, BuildResBuf(rtEntityType, u"INSERT", 66, 1, 1001, u"QnLayout", 0));
    if (picked.empty()) return;
    const auto* reference = OpenOrNull<dk::DkBlockReference>(picked.front(), dk::DkOpenMode::kNotOpen);
    if (!reference) return;
    locations.Location = GetAttributeText(picked.front(), QStringLiteral("NOME"));
    if (locations.Location.isEmpty()) return;
    dk::DkPoint3 minimum{}, maximum{};
    if (!GetEntityExtents(reference, minimum, maximum)) return;
    const double corner1[3] = {minimum.x, minimum.y, minimum.z};
    const double corner2[3] = {maximum.x, maximum.y, maximum.z};
    // The template's extents become the corners of a second selection, which takes block
    // references of any kind; those without a unique id drop out in AddId.
    for (const dk::DkObjectId& id :
         SelectEntitiesOrNone(QStringLiteral("_C"), corner1, corner2, BuildResBuf(rtEntityType, u"INSERT", 0))) {
      QString uniqueId;
      GetEntityUniqueId(id, uniqueId, nullptr, false);
      locations.AddId(uniqueId);
    }
    if (locations.UniqueIds.isEmpty()) return;
  }
  // The known location is shown in the prompt as well as taken for an empty answer.
  QString prompt = LoadResString(638);
  if (!locations.Location.isEmpty()) {
    // The proposal goes before the last colon, so "Location:" with "A1" reads "Location <A1>:"; a
    // prompt without a colon gets it at the end.
    const qsizetype colon = prompt.lastIndexOf(u':');
    prompt.insert(colon < 0 ? prompt.size() : colon, QStringLiteral(" <%1>").arg(locations.Location));
  }
  char16_t answer[256] = {};
  // Cancelling here leaves both the drawing and the request record as they were, since the module
  // is asked only afterwards.
  if (GetStringInput(prompt, answer, 256, locations.Location) != irReceived) return;
  locations.Location = QString::fromUtf16(answer);
  // The result is not needed: if the module adds nothing, the symbols already collected still get
  // the location.
  locations.AskRelatedSymbols();
  if (locations.UniqueIds.isEmpty()) {
    CmdPrintf(L"%ls", LoadResString(641).toStdWString().c_str());
    return;
  }
  // The resource text is itself the format string and must take one int, hence the cast of the
  // size. The number counts ids, not references.
  CmdPrintf(LoadResString(640).toStdWString().c_str(), int(locations.UniqueIds.size()));
  locations.UpdateLocations();
}

}  // namespace engine
