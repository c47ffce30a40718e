// The project's database beside its drawing: the project set's bill-of-materials table with
// the project's components.
#pragma once

#include <QString>

namespace project_demo {

// The components of the numbered drawing `drawing` into its project set's bill-of-materials
// table (the table "PROJECT.DST" opened beside the drawing through the utilities library):
// one row per component with its tag, article code, description, quantity, the sheet of
// its first symbol and the block of its main symbol. Throws std::runtime_error.
void WriteProjectComponents(const QString& drawing);

}  // namespace project_demo
