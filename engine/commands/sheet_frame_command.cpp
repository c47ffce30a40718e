// Sheets with their frame.
#include "engine/commands/sheet_frame_command.h"

#include "engine/sheets/schema_file.h"
#include "engine/sheets/sheet_frame.h"
#include "engine/util/engine_messages.h"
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

  using TQnDbOpen = int32_t (*)(const char16_t* tableName, void** table, const char16_t* projectArgument, int32_t flags);
  using TClose = int32_t (*)(void** table);
  auto open = GetLibraryProc<TQnDbOpen>(kToolbenchLibrary, QStringLiteral("QnDbOpen"));
  auto close = GetLibraryProc<TClose>(QStringLiteral("Tablekit122.dll"), QStringLiteral("d4close"));
  void* table = nullptr;
  if (!open || !close || open(reinterpret_cast<const char16_t*>(kFrameSetupTable.utf16()), &table, nullptr, 0) != 0 || !table)
    return;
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
  close(&table);
}

}  // namespace engine
