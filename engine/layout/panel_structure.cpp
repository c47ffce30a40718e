// The panel structure hand-off.
#include "engine/layout/panel_structure.h"

#include "engine/editor/selection.h"
#include "engine/editor/view_object.h"
#include "engine/env/drawing_setup.h"
#include "engine/layout/guides.h"
#include "engine/objects/block_attributes.h"
#include "engine/objects/entity_utils.h"
#include "engine/util/engine_messages.h"
#include "engine/util/string_table.h"
#include "engine/vars/drawing_variables.h"
#include "platform/drawkit/dk_entities.h"
#include "platform/drawkit/editor/dk_command_context.h"

#include "panel_records.h"

#include <cstring>
#include <memory>
#include <vector>

namespace engine {

// Selects the panel's block references and hands their codes, positions and lengths to the panel
// library as one linked chain. The filter takes inserts that either have attributes and "QnLayout"
// data or match one of four name patterns. The first selected entity decides the drawing whose
// layout scale multiplies all lengths and coordinates.
TResBuf* PanelStructureFilter() {
  return BuildResBuf(-4, u"<AND", rtEntityType, u"INSERT", -4, u"<OR", -4, u"<AND", 66, 1, 1001, u"QnLayout", -4, u"AND>", 2, u"GUIDE_*", 2,
                     u"CANAL_*", 2, u"QUANT0Q*", 2, u"QUANT1Q*", -4, u"OR>", -4, u"AND>", 0);
}

void SendPanelStructure() {
  CmdPrintf(L"%ls", LoadResString(628).toStdWString().c_str());
  TResBuf* filter = PanelStructureFilter();
  std::vector<dk::DkObjectId> ids;
  try {
    SelectEntities(QString(), nullptr, nullptr, filter, ids);
  } catch (const dk::DkEdException&) {
    // A selection ended by an exception counts as empty, and the filter is still freed below.
    ids.clear();
  }
  FreeResBufList(filter);
  if (ids.empty()) return;
  dk::DkDatabase* db = ids.front().db;
  double scale = GetLayoutScale(db);
  // Written as a negation so that NaN also falls back to 1.
  if (!(scale > 0)) scale = 1;
  // The chain is the engine's: made here, freed here once the call returned.
  std::vector<std::unique_ptr<TPanelStructureItem>> items;
  for (const dk::DkObjectId& id : ids) {
    const auto* reference = OpenOrNull<dk::DkBlockReference>(id, dk::DkOpenMode::kNotOpen);
    if (!reference) continue;
    QString code;
    // CODICE2 wins whenever it exists: if it is blank, CODICE is not consulted and the reference
    // is left out.
    if (dk::DkAttribute* attribute = FindBlockAttribute(*reference, QStringLiteral("CODICE2"), false)) {
      code = attribute->text;
      attribute->close();
    } else if (dk::DkAttribute* other = FindBlockAttribute(*reference, QStringLiteral("CODICE"), false)) {
      code = other->text;
      other->close();
    } else {
      continue;
    }
    code = code.trimmed();
    if (code.isEmpty()) continue;
    auto item = std::make_unique<TPanelStructureItem>();
    std::memset(item.get(), 0, sizeof(TPanelStructureItem));
    SetGuideText(item->Code, code);
    item->X = reference->position.x * scale;
    item->Y = reference->position.y * scale;
    item->Z = reference->position.z * scale;
    item->Rotation = reference->rotation;
    // The block counts as one unit long: an x scale of 40 at layout scale 10 gives 400.
    item->Length = reference->scale.x * scale;
    // The link stays valid as the vector grows, because only the owning pointers move, not the
    // items.
    if (!items.empty()) items.back()->Next = item.get();
    items.push_back(std::move(item));
  }
  auto send = GetLibraryProc<TSetDwgStructure>(QStringLiteral("Panelform122.dll"), QStringLiteral("SetDwgStructure"));
  if (send) send(items.empty() ? nullptr : items.front().get());
}

}  // namespace engine
