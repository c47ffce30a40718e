// Texts of the layout run's templates.
#include "engine/layout/template_texts.h"

namespace engine {

void LayOutTemplateTexts(TLayoutRequest&, const dk::DkObjectId&, const dk::DkPoint3&, const dk::DkPoint3&, double) {}

}  // namespace engine
