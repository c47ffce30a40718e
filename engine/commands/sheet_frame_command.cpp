// Sheets with their frame.
#include "engine/commands/sheet_frame_command.h"

#include "engine/env/project_tables.h"
#include "engine/sheets/schema_file.h"
#include "engine/sheets/sheet_frame.h"
#include "engine/vars/drawing_variables.h"

#include <cstring>

namespace engine {
namespace {

constexpr int32_t kRequestMode = 2;
constexpr int32_t kSheetsCreated = 2;
const QString kFrameSetupTable = QStringLiteral("DEF031.DBF");

}  // namespace

void CreateSheetsWithFrame() {
  TSheetCreationRequest request;
  std::memset(&request, 0, sizeof request);
  const QString schema = GetSchemaFilePath(QStringLiteral(".sch"));
  if (schema.isEmpty()) return;
  std::copy_n(reinterpret_cast<const char16_t*>(schema.utf16()), schema.size(), request.SchemaFile);
  request.Mode = kRequestMode;
  request.Entry2 = 0;
  if (CreateSheetsExternal(request) != kSheetsCreated) return;
  QString titleBlock;
  if (request.TitleBlockChoice == 1) titleBlock = GetDrawingVariableText(QStringLiteral("CART_PL1"));
  else if (request.TitleBlockChoice == 2) titleBlock = GetDrawingVariableText(QStringLiteral("CART_PL2"));

  void* table = nullptr;
  if (!OpenProjectTable(kFrameSetupTable, table)) return;
  TFrameSetup setup;
  if (ReadFrameSetup(table, request.FramePosition, setup)) {
    CPtSquadratura frame;
    DrawSheetFrame(frame, setup);
    if (!titleBlock.isEmpty()) {
      const double g = GetDrawingScale() * 0.001 / GetUnitFactor();
      const dk::DkPoint3 corner{(setup.Width - setup.Border - setup.FrameOffset) * g, (setup.FrameOffset + setup.Border) * g, 0};
      InsertFrameBlock(titleBlock, &corner);
    }
  }
  CloseProjectTable(table);
}

}  // namespace engine
