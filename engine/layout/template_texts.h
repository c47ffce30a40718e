// The texts of a placed component template: its attributes given the record's values, shown or
// hidden, placed beside the template along its row and fitted to its length.
#pragma once

#include "panel_records.h"
#include "platform/drawkit/dk_geometry.h"
#include "platform/drawkit/dk_object.h"

namespace engine {

// The template's extents are minimum and maximum (drawing units); angle is the row's direction.
void LayOutTemplateTexts(TLayoutRequest& request, const dk::DkObjectId& reference, const dk::DkPoint3& minimum,
                         const dk::DkPoint3& maximum, double angle);

}  // namespace engine
