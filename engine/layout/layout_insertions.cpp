// Articles and structures asked for by the layout module.
#include "engine/layout/layout_insertions.h"

#include "engine/layout/layout_record.h"
#include "engine/layout/record_fields.h"

#include <cmath>

namespace engine {
namespace {

// The module's template block for the code, with its type taken from the code, through the
// template or the box road.
void InsertRequestTemplate(CDbLayout& layout, const TLayoutRequest& request, double correction) {
  layout.Code = FieldText(request.Code2, 512);
  layout.TemplateBlock = FieldText(request.Block);
  layout.ScaleCorrection = std::isfinite(correction) && correction > 0 ? correction : 1;
  layout.TypeFromCode = true;
  layout.Interactive = true;
  layout.WriteCode = true;
  dk::DkObjectId id;
  bool asked = false;
  bool done = layout.InsertTemplateBlock(id, asked);
  if (!done && !asked) done = layout.InsertBox(id, asked);
  if (done && !id.isNull()) layout.FinishArticle(id);
}

}  // namespace

void InsertLayoutArticle(const TLayoutRequest& request) {
  CDbLayout layout;
  layout.Code = FieldText(request.Code2, 512);
  layout.Name = FieldText(request.Name);
  layout.Description1 = FieldText(request.Description1);
  layout.Interactive = true;
  layout.WriteCode = true;
  if (!layout.InsertArticle()) InsertRequestTemplate(layout, request, request.Width);
}

void InsertLayoutStructure(const TLayoutRequest& request) {
  CDbLayout layout;
  layout.Code = FieldText(request.Code2, 512);
  if (!layout.InsertStructure()) InsertRequestTemplate(layout, request, 1);
}

}  // namespace engine
