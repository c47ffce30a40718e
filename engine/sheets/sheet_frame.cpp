// The sheet frame: set-up records, geometry, drawing, the sheet-creation dialog and the
// frame block.
#include "engine/sheets/sheet_frame.h"

#include "engine/commands/edit_commands.h"
#include "engine/editor/selection.h"
#include "engine/env/drawing_save.h"
#include "engine/env/drawing_setup.h"
#include "engine/env/suite_paths.h"
#include "engine/env/project_tables.h"
#include "engine/objects/block_attributes.h"
#include "engine/objects/block_insertion.h"
#include "engine/objects/entity_primitives.h"
#include "engine/objects/entity_utils.h"
#include "engine/singleline/attr_chain.h"
#include "engine/vars/title_block_fill.h"
#include "engine/sheets/sheet_layers.h"
#include "engine/util/engine_messages.h"
#include "engine/util/library_blocks.h"
#include "engine/util/settings_access.h"
#include "engine/vars/drawing_variables.h"
#include "engine/vars/project_binding.h"
#include "platform/drawkit/dk_error.h"
#include "platform/drawkit/dk_host_services.h"
#include "platform/drawkit/dk_operations.h"
#include "platform/drawkit/dk_tables.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

const QString kFrameLayer = QStringLiteral("BORDO");
constexpr int kMessageChars = 81;
constexpr double kFoldWidth = 210;   // A4 folding width
constexpr double kFoldHeight = 297;  // A4 folding height
constexpr double kFoldRest = 212;    // what must be left beyond a horizontal mark
constexpr int32_t kFramePromptRecord = 8;  // the frame block's prompt in the regional message table
constexpr int kPlaceAndTurn = ifDragPosition | ifDragRotation | 0x01;

// The table library's record functions, bound by name; binding stops at the first one
// missing (its message shown once).
struct TTableAccess {
  using TNavigate = int32_t (*)(void*);
  using TSkip = int32_t (*)(void*, int32_t);
  using TInt = int32_t (*)(void*, const char16_t*);
  using TDouble = double (*)(void*, const char16_t*);
  TNavigate top = nullptr, eof = nullptr, deleted = nullptr;
  TSkip skip = nullptr;
  TInt integer = nullptr;
  TDouble real = nullptr;

  bool Bind() {
    const auto bind = [](auto& proc, const char* name) { return BindLibraryProc(proc, kTablekitLibrary, name); };
    return bind(top, "d4top") && bind(skip, "d4skip") && bind(eof, "d4eof") && bind(deleted, "d4deleted") &&
           bind(integer, "DbInt") && bind(real, "DbDouble");
  }
};

dk::DkDatabase& Database() {
  dk::DkDatabase* db = CurrentDatabase();
  if (!db) throw dk::DkError(dk::DkStatus::kInvalidInput, QStringLiteral("Nessun disegno"));
  return *db;
}

// Adds a layer with its colour unless it exists.
void AddLayer(dk::DkDatabase& db, const QString& name, int colour) {
  if (!GetLayerId(name, &db).isNull()) return;
  auto* table = db.open<dk::DkSymbolTable>(db.layerTableId(), dk::DkOpenMode::kForWrite);
  auto layer = std::make_unique<dk::DkLayerTableRecord>();
  layer->setName(name);
  layer->setColorIndex(colour);
  table->add(std::move(layer));
  table->close();
}

dk::DkObjectId AppendEntity(dk::DkDatabase& db, std::unique_ptr<dk::DkEntity> entity) {
  auto* space = db.open<dk::DkBlockTableRecord>(db.modelSpaceId(), dk::DkOpenMode::kForWrite);
  const dk::DkObjectId id = space->appendEntity(std::move(entity));
  space->close();
  return id;
}

void AddPolyline(dk::DkDatabase& db, const std::vector<dk::DkPoint3>& points, bool closed, int colour) {
  auto polyline = std::make_unique<dk::DkPolyline>();
  for (const dk::DkPoint3& p : points) polyline->vertices.push_back({p});
  polyline->closed = closed;
  polyline->setLayer(kFrameLayer);
  polyline->setColorIndex(colour);
  AppendEntity(db, std::move(polyline));
}

dk::DkPoint3 Scaled(double x, double y, double factor) { return {x * factor, y * factor, 0}; }

// The frame line with the folding marks, from the bottom right corner round and back.
std::vector<dk::DkPoint3> FoldedFrameLine(const CPtSquadratura& frame, const TFrameSetup& setup, double w, double h) {
  const double f = frame.Factor, s = setup.FrameOffset;
  const double t = (setup.Border / 2) * f;
  const double right = (w + s) * f;
  std::vector<double> xs, ys;  // mark k at index k - 1
  for (int k = 1; w * f - kFoldWidth * f * (k - 1) > kFoldRest * f; ++k) xs.push_back(right - kFoldWidth * f * k);
  for (int k = 1; h * f - kFoldHeight * f * (k - 1) > kFoldHeight * f; ++k) ys.push_back(kFoldHeight * f * k);
  const double left = frame.OuterBottomLeft.x, bottom = frame.OuterBottomLeft.y;
  const double edgeRight = frame.OuterTopRight.x, top = frame.OuterTopRight.y;
  std::vector<dk::DkPoint3> line{frame.OuterBottomRight};
  for (double x : xs) line.insert(line.end(), {{x, bottom, 0}, {x, bottom + t, 0}, {x, bottom, 0}});
  line.push_back(frame.OuterBottomLeft);
  for (double y : ys) line.insert(line.end(), {{left, y, 0}, {left + t, y, 0}, {left, y, 0}});
  line.push_back(frame.OuterTopLeft);
  for (auto x = xs.rbegin(); x != xs.rend(); ++x) line.insert(line.end(), {{*x, top, 0}, {*x, top - t, 0}, {*x, top, 0}});
  line.push_back(frame.OuterTopRight);
  for (auto y = ys.rbegin(); y != ys.rend(); ++y)
    line.insert(line.end(), {{edgeRight, *y, 0}, {edgeRight - t, *y, 0}, {edgeRight, *y, 0}});
  line.push_back(frame.OuterBottomRight);
  return line;
}

// The frame's paper size less the offset, orientation applied.
void FrameSize(const TFrameSetup& setup, double& w, double& h) {
  const bool turned = setup.Orientation == 1;
  w = (turned ? setup.Height : setup.Width) - setup.FrameOffset;
  h = (turned ? setup.Width : setup.Height) - setup.FrameOffset;
}

// The block of the drawing, else read in from the symbol library; null when found nowhere
// (reported on the command line when `report`).
dk::DkObjectId FrameBlock(dk::DkDatabase& db, const QString& blockName, bool report) {
  const auto* blocks = dynamic_cast<const dk::DkSymbolTable*>(db.peek(db.blockTableId().handle));
  dk::DkObjectId block = blocks ? blocks->getAt(blockName) : dk::DkObjectId{};
  if (!block.isNull()) return block;
  QString path;
  if ((report ? FindLibraryBlockFileOrReport(blockName, path) : FindLibraryBlockFile(blockName, path)) != 0) return {};
  try {
    std::unique_ptr<dk::DkDatabase> source = dk::hostServices().readFile(path);
    return source ? dk::insertBlock(db, blockName, *source) : dk::DkObjectId{};
  } catch (const dk::DkError&) {
    return {};  // a library file that cannot be read brings no block
  }
}

void WriteText(char16_t* buffer, size_t units, const QString& text) {
  const QString cut = text.left(static_cast<qsizetype>(units) - 1);
  std::fill_n(buffer, units, u'\0');
  std::copy_n(reinterpret_cast<const char16_t*>(cut.utf16()), cut.size(), buffer);
}

}  // namespace

bool ReadFrameSetup(void* table, int32_t position, TFrameSetup& setup) {
  setup = TFrameSetup();
  TTableAccess db;
  if (!table || !db.Bind()) return false;
  for (db.top(table); !db.eof(table); db.skip(table, 1)) {
    if (db.deleted(table) || db.integer(table, u"SETUP") == 0 || db.integer(table, u"POSIZIONE") != position) continue;
    setup.Position = position;
    setup.Message = GetFieldString(table, QStringLiteral("MESSAGGIO")).left(kMessageChars);
    setup.Width = db.integer(table, u"LARGHEZZA");
    setup.Height = db.integer(table, u"ALTEZZA");
    setup.NoMargin = db.integer(table, u"SINOMARG");
    setup.Margin = db.integer(table, u"MARGINE");
    setup.Border = db.integer(table, u"BORDO");
    setup.Folding = db.integer(table, u"PIEGATURA");
    setup.Setup = db.integer(table, u"SETUP");
    setup.FrameColor = db.integer(table, u"COLSQUAD");
    setup.BorderColor = db.integer(table, u"COLBORDO");
    setup.Orientation = db.integer(table, u"DISPOSIZ");
    setup.FrameOffset = db.integer(table, u"SQUADR");
    setup.DrawingScale = db.real(table, u"SCALADIS");
    setup.SymbolScale = db.real(table, u"SCALASIM");
    setup.Units = db.integer(table, u"UM");
    if (!(setup.DrawingScale > 0)) setup.DrawingScale = 1;
    if (!(setup.SymbolScale > 0)) setup.SymbolScale = 1;
    if (setup.Units < 1) setup.Units = 1;
    return true;
  }
  return false;
}

void ComputeSheetFrame(CPtSquadratura& frame, const TFrameSetup& setup) {
  frame.Factor = GetDrawingScale();
  const QString units = GetDrawingVariableText(QStringLiteral("UNITAMIS"));
  frame.Units = units.isEmpty() ? QStringLiteral("1") : units;
  if (frame.Units == QLatin1String("2")) frame.Factor *= 0.1;
  else if (frame.Units == QLatin1String("3")) frame.Factor *= 0.001;
  double w = 0, h = 0;
  FrameSize(setup, w, h);
  const double s = setup.FrameOffset, b = setup.Border;
  const double m = setup.NoMargin == 0 ? setup.Border : setup.Margin;
  const double f = frame.Factor;
  frame.Width = w;
  frame.Height = h;
  frame.LeftMargin = static_cast<int32_t>(m);
  frame.OuterTopRight = Scaled(w, h, f);
  frame.OuterBottomRight = Scaled(w, s, f);
  frame.OuterTopLeft = Scaled(s, h, f);
  frame.InnerBottomRight = Scaled(w - b, b + s, f);
  frame.InnerTopLeft = Scaled(m + s, h - b, f);
  frame.InnerBottomLeft = Scaled(m + s, b + s, f);
  frame.InnerTopRight = Scaled(w - b, h - b, f);
  frame.OuterBottomLeft = Scaled(s, s, f);
}

void CreateSettingsLayers() {
  dk::DkDatabase& db = Database();
  const QString ini = SuitePaths().MainIniFile;
  for (int n = 1;; ++n) {
    QString name, colour;
    ReadIniString(ini, QStringLiteral("Layer"), QStringLiteral("Layer%1").arg(n), &name);
    while (name.endsWith(QLatin1Char(' '))) name.chop(1);
    if (name.isEmpty()) break;
    const bool hasColour = ReadIniString(ini, QStringLiteral("Layer"), QStringLiteral("Color%1").arg(n), &colour);
    AddLayer(db, name, hasColour ? LeadingInteger(colour) : 7);
  }
  AddLayer(db, kFrameLayer, 7);
  AddLayer(db, QStringLiteral("DRAW"), 3);
}

bool DrawSheetFrame(CPtSquadratura& frame, const TFrameSetup& setup) {
  CreateSettingsLayers();
  dk::DkDatabase& db = Database();
  const int currentColour = db.headerInt(QStringLiteral("$CECOLOR"), 256);
  SetDrawingUnitsAndScale(setup.DrawingScale, setup.SymbolScale, QString::number(setup.Units));
  auto key = OpenSettingsKey(QStringLiteral("\\CAD Products"), false);
  if (ReadRegInt32(key.get(), QStringLiteral("WithSetAmb"), 1) != 0 && EditDrawingSettings() != 0) return true;
  SetCurrentLayer(kFrameLayer, &db);
  ComputeSheetFrame(frame, setup);
  double w = 0, h = 0;
  FrameSize(setup, w, h);
  if (setup.Folding) {
    AddPolyline(db, FoldedFrameLine(frame, setup, w, h), false, setup.FrameColor);
  } else {
    AddPolyline(db, {frame.OuterBottomLeft, frame.OuterBottomRight, frame.OuterTopRight, frame.OuterTopLeft}, true,
                currentColour);
  }
  AddPolyline(db, {frame.InnerBottomLeft, frame.InnerBottomRight, frame.InnerTopRight, frame.InnerTopLeft}, true,
              setup.BorderColor);
  ZoomDbExtents(&db);
  db.setHeaderInt(QStringLiteral("$CECOLOR"), 62, currentColour);
  return false;
}

int32_t CreateSheetsExternal(TSheetCreationRequest& request) {
  using TQnCreaFogli = int32_t (*)(uintptr_t ownerWindow, TSheetCreationRequest* request);
  auto create = GetLibraryProc<TQnCreaFogli>(QStringLiteral("Sheetdesk122.dll"), QStringLiteral("QnCreaFogli"));
  if (!create) return 0;
  WriteText(request.TitleBlock1, std::size(request.TitleBlock1), GetDrawingVariableText(QStringLiteral("CART_PL1")));
  WriteText(request.TitleBlock2, std::size(request.TitleBlock2), GetDrawingVariableText(QStringLiteral("CART_PL2")));
  return create(uintptr_t(MessageOwnerWindow()), &request);
}

bool InsertFrameBlock(const QString& blockName, const dk::DkPoint3* point) {
  CreateSettingsLayers();
  dk::DkDatabase& db = Database();
  const dk::DkObjectId block = FrameBlock(db, blockName, point != nullptr);
  if (block.isNull()) return false;
  dk::DkObjectId reference;
  const double scale = GetSymbolScale(&db);
  if (point) {
    if (!InsertBlockReference(block, *point, reference, &db, 0, scale, kFrameLayer)) return false;
  } else {
    QString prompt;
    if (ReadRegionMessage(kFramePromptRecord, prompt))
      CmdPrintf(L"\n%ls ", prompt.toStdWString().c_str());
    else
      CmdPrintf(L"\nERR:069 - Database region.msg non trovato (e_msg)");
    if (!InsertBlockInteractive(block, reference, kPlaceAndTurn, scale, -1, -1, -1, 0, nullptr, kFrameLayer)) return false;
  }
  // The terminal-strip frame already drawn carries the job's texts: the new frame takes them.
  if (dk::DkBlockReference* strip = FindBlockReferenceOnLayer(QStringLiteral("MORSKAT"), &db)) {
    TAttr* values = ReadBlockAttributes(strip, 0);
    strip->close();
    if (values) {
      try {
        if (auto* frame = db.open<dk::DkBlockReference>(reference, dk::DkOpenMode::kForWrite)) {
          WriteBlockAttributes(*frame, values, false, 0);
          frame->close();
        }
      } catch (const dk::DkError&) {
      }
      FreeAttrChain(&values);
    }
  }
  FillTitleBlockFields(reference, 1, QString());
  if (!point) commands::EditBlockAttributes(reference);
  return true;
}

}  // namespace engine
