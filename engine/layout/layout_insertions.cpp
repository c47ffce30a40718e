// Articles and structures asked for by the layout module.
#include "engine/layout/layout_insertions.h"

#include "engine/layout/layout_record.h"

#include <cmath>
#include <iterator>

namespace engine {
namespace {

// A text the module wrote, bounded by its field whether terminated or not.
template <size_t N>
QString RequestText(const uint16_t (&field)[N]) {
  size_t length = 0;
  while (length < N && field[length]) ++length;
  return QString::fromUtf16(reinterpret_cast<const char16_t*>(field), qsizetype(length));
}

// The module's template block for the code, with its type taken from the code, through the
// template or the box road.
void InsertRequestTemplate(CDbLayout& layout, const TLayoutRequest& request, double correction) {
  layout.Code = RequestText(request.Code2);
  layout.TemplateBlock = RequestText(request.Block);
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
  layout.Code = RequestText(request.Code2);
  layout.Name = RequestText(request.Name);
  layout.Description1 = RequestText(request.Description1);
  layout.Interactive = true;
  layout.WriteCode = true;
  if (!layout.InsertArticle()) InsertRequestTemplate(layout, request, request.Width);
}

void InsertLayoutStructure(const TLayoutRequest& request) {
  CDbLayout layout;
  layout.Code = RequestText(request.Code2);
  if (!layout.InsertStructure()) InsertRequestTemplate(layout, request, 1);
}

}  // namespace engine
