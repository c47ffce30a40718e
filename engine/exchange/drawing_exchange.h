// What a host asks of a project's drawings on their way to other programs: a view framed for
// a conversion, the links to a moved loads-and-supplies (UPE) file renamed, and a drawing's
// billable items and terminal codes handed to the utilities library's correlated export.
#pragma once

#include "engine/editor/view_object.h"

#include <QString>

#include <cstdint>

namespace engine {

// With a, b, c >= 1 and d > 0: frames the view on its model space's extents (attribute
// definitions made invisible and left out when asked), zooms by c / (s * d) with
// s = 1 / max(W / a, H / b) and centres the view on the extents. Anything else: nothing.
void PrepareForConversion(CDwg* view, int32_t a, int32_t b, int32_t c, double d, bool makeAttDefsInvisible);

// Points every model-space link of the current drawing whose file, without its extension,
// is `oldPath` (letter case ignored) to `newPath` with the link's own extension, stored
// relative to the drawing's folder. Nothing is saved.
void ChangeUpeRefsInDrawing(const QString& oldPath, const QString& newPath);
// ChangeUpeRefsInDrawing, then the current drawing written over its own file as AC1018
// (beside it, then renamed). 1 when saved; 0 without a drawing, for a file marked read-only
// or when the write fails.
int32_t ChangeUpeRefs(const QString& oldPath, const QString& newPath);

// Reads the drawing file without a view (the current headless drawing meanwhile), writes
// Tmp.exc beside it (an old one replaced) and calls Toolbench's QnExportCorrelatedDb with
// the schema path (".sch"), a connector fed with the drawing, the terminal codes and 1, 1.
// 1 when the drawing could be read, else 0 with nothing written or called.
int32_t CmdExportCorrelatedDb(void* owner, const QString& drawingPath);

}  // namespace engine
