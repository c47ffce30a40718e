// Pages and sheet layers of the sheet PDF.
#include "engine/pdf/sheet_pdf.h"

#include "engine/editor/selection.h"
#include "engine/env/drawing_setup.h"
#include "engine/objects/entity_utils.h"
#include "engine/sheets/location_codes.h"
#include "engine/sheets/sheet_data.h"
#include "engine/sheets/sheet_index.h"
#include "engine/util/named_dictionaries.h"
#include "engine/util/string_table.h"
#include "engine/vars/drawing_variables.h"
#include "platform/drawkit/dk_operations.h"
#include "platform/drawkit/dk_plot_settings.h"
#include "platform/drawkit/dk_tables.h"
#include "platform/drawkit/render/dk_pdf_export.h"
#include "platform/win/text_buffer.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

const QString kSheetPaper = QStringLiteral("QN_SHEET");
// The mark of the layouts a run makes, so that only those are ever removed.
const QString kSheetLayoutApplication = QStringLiteral("QN_SHEETPDF");
const QString kPdfDevice = QStringLiteral("DWG To PDF.pc3");
constexpr int kPrinting = 975;
constexpr int kColorNone = 255;
constexpr int kFullTransparency = 0x02000000;  // by value, alpha 0
constexpr int kShadePlotMode = 170;
constexpr int kTransparency = 440;

QString FileNameOf(const TDWG2PDFParams& options) { return win::TextFromBuffer(options.FileName, PARTKIT_PDF_FILE_CHARS); }

}  // namespace

TPdfPage PdfPageWithMargin(double width, double height, double margin) {
  TPdfPage page;
  double sides = margin, ends = margin;  // left and right, top and bottom
  if (width <= height) {
    ends = height != 0 ? margin * width / height : -1;
  } else {
    sides = margin * height / width;
  }
  const bool fits = width >= 0 && height >= 0 && sides >= 0 && ends >= 0 && 2 * sides < width && 2 * ends < height;
  if (!fits) return page;
  page = {width, height, sides, sides, ends, ends};
  return page;
}

namespace {

bool IsSheetLayer(const QString& name) {
  return name.startsWith(QLatin1String("D_"), Qt::CaseInsensitive) || name.startsWith(QLatin1String("F_"), Qt::CaseInsensitive) ||
         name.startsWith(QLatin1String("T_"), Qt::CaseInsensitive);
}

}  // namespace

void CThawedSheetLayers::Thaw() {
  const auto* table = database_.table(database_.layerTableId().handle);
  if (!table) return;
  for (const dk::DkObjectId& id : table->recordIds()) {
    const auto* layer = dynamic_cast<const dk::DkLayerTableRecord*>(database_.peek(id.handle));
    if (!layer || !IsSheetLayer(layer->name())) continue;
    sheetLayers_.push_back(id);
    if (!layer->isFrozen()) continue;
    if (auto* open = OpenOrNull<dk::DkLayerTableRecord>(id, dk::DkOpenMode::kForWrite)) {
      open->setIsFrozen(false);
      open->close();
      const QString key = layer->name().toUpper();
      thawed_.insert(std::lower_bound(thawed_.begin(), thawed_.end(), key), key);
    }
  }
}

void CThawedSheetLayers::Refreeze() {
  if (thawed_.empty()) return;
  const auto* table = database_.table(database_.layerTableId().handle);
  if (!table) return;
  for (const dk::DkObjectId& id : table->recordIds()) {
    const auto* layer = dynamic_cast<const dk::DkLayerTableRecord*>(database_.peek(id.handle));
    if (!layer || !std::binary_search(thawed_.begin(), thawed_.end(), layer->name().toUpper())) continue;
    if (auto* open = OpenOrNull<dk::DkLayerTableRecord>(id, dk::DkOpenMode::kForWrite)) {
      open->setIsFrozen(true);
      open->close();
    }
  }
  thawed_.clear();
}

bool IsSheetLayout(const dk::DkObjectId& layout) {
  const dk::DkObject* object = layout.db ? layout.db->peek(layout.handle) : nullptr;
  return object && !object->isErased() && !object->xData(kSheetLayoutApplication).empty();
}

void RemoveSheetMedia() {
  if (dk::DkCustomPaperExtension* papers = dk::DkPlotSettingsValidator::instance().customPaperExtension();
      papers && papers->hasPaper(kSheetPaper))
    papers->removePaper(kSheetPaper);
}

bool CreateSheetLayout(const QString& name, dk::DkObjectId* layout, dk::DkObjectId* viewport, const TDWG2PDFParams* options,
                       double width, double height, dk::DkDatabase* database) {
  dk::DkDatabase* db = database ? database : CurrentDatabase();
  if (!db || name.isEmpty() || !options) return false;
  // A run's leftover goes; a user's layout of the name is kept and another name taken.
  QString free = name;
  for (int n = 1;; ++n) {
    const dk::DkObjectId existing = dk::layoutNamed(*db, free);
    if (existing.isNull()) break;
    if (IsSheetLayout(existing)) {
      dk::deleteLayout(*db, free);
      break;
    }
    free = QStringLiteral("%1_%2").arg(name, QString::number(n));
  }
  const dk::DkPlotSettingsValidator& validator = dk::DkPlotSettingsValidator::instance();
  if (dk::DkCustomPaperExtension* papers = dk::DkPlotSettingsValidator::instance().customPaperExtension();
      papers && !papers->hasPaper(kSheetPaper))
    papers->addPaper({kSheetPaper, width, height, 0, 0, 0, 0, dk::DkPlotSettingsValidator::kMillimeters});
  EnsureRegApp(kSheetLayoutApplication, db);
  dk::DkObjectId made;
  dk::DkHandle block = 0;
  double paperWidth = 0, paperHeight = 0, left = 0, right = 0, top = 0, bottom = 0;
  try {
    made = dk::createLayout(*db, free);
    auto* record = db->open<dk::DkLayout>(made, dk::DkOpenMode::kForWrite);
    record->setXData({dk::DkResBuf::ofText(1001, kSheetLayoutApplication), dk::DkResBuf::ofText(1000, name)});
    validator.setPlotFlag(*record, dk::DkPlotSettingsValidator::kPrintLineweights, options->LineWeight != 0);
    validator.setPlotFlag(*record, dk::DkPlotSettingsValidator::kPlotHidden, true);
    validator.setPlotDevice(*record, QStringLiteral("Custom Device"));
    validator.setCanonicalMediaName(*record, kSheetPaper);
    validator.setPlotPaperUnits(*record, dk::DkPlotSettingsValidator::kMillimeters);
    validator.setPlotType(*record, dk::DkPlotSettingsValidator::kPlotLayout);
    validator.setStdScaleType(*record, dk::DkPlotSettingsValidator::kScale1To1);
    block = record->blockRecord;
    paperWidth = record->paperWidth, paperHeight = record->paperHeight;
    left = record->marginLeft, right = record->marginRight, top = record->marginTop, bottom = record->marginBottom;
    record->close();
  } catch (const dk::DkError&) {
    return false;
  }
  dk::setCurrentLayout(*db, made);
  double x1 = 0, y1 = 0, xmax = 0, ymax = 0;
  GetSheetOrigin(x1, y1, db);
  GetSheetSize(xmax, ymax, db);
  const double sheetWidth = std::fabs(xmax - x1), sheetHeight = std::fabs(ymax - y1);
  auto frame = std::make_unique<dk::DkViewport>();
  frame->width = paperWidth - left - right;
  frame->height = paperHeight - top - bottom;
  frame->center = {left + frame->width / 2, bottom + frame->height / 2, 0};
  frame->viewCenter = {x1 + sheetWidth / 2, y1 + sheetHeight / 2, 0};
  frame->viewHeight = frame->width > 0 ? std::max(sheetHeight, sheetWidth * frame->height / frame->width) : sheetHeight;
  frame->setColorIndex(kColorNone);
  frame->setSetting(kTransparency, QString::number(kFullTransparency));
  frame->setSetting(kShadePlotMode, QString::number(options->HideStyle != 0 ? 2 : 0));
  // On, and the first viewport of its layout after the paper's own.
  frame->status = 1;
  frame->number = 2;
  dk::DkObjectId made_viewport;
  {
    auto* space = db->open<dk::DkBlockTableRecord>(db->idOf(block), dk::DkOpenMode::kForWrite);
    made_viewport = space->appendEntity(std::move(frame));
    space->close();
  }
  auto* record = db->open<dk::DkLayout>(made, dk::DkOpenMode::kForWrite);
  record->lastViewport = made_viewport.handle;
  record->close();
  if (layout) *layout = made;
  if (viewport) *viewport = made_viewport;
  return true;
}

bool PublishLayoutsToPdf(const TDWG2PDFParams* options, const std::vector<dk::DkObjectId>& layouts, double width,
                         double height, dk::DkDatabase* database) {
  dk::DkDatabase* db = database ? database : CurrentDatabase();
  if (!db || !options) return false;
  dk::DkRxModule* loaded = dk::DkModuleRegistry::instance().loadModule(QString::fromLatin1(dk::kPdfExportModule));
  if (!loaded) return false;
  const auto* module = dynamic_cast<const dk::DkPdfExportModule*>(loaded);
  if (!module)
    throw dk::DkError(dk::DkStatus::kWrongObjectType, QStringLiteral("Il modulo %1 non è un esportatore PDF").arg(loaded->moduleName()));
  dk::DkPdfExportParams params;
  params.database = db;
  params.fileName = FileNameOf(*options);
  params.geometryDpi = 400;
  params.colorPolicy = options->Monochrome != 0 ? dk::DkPdfExportParams::kMonochrome : dk::DkPdfExportParams::kAsIs;
  params.pdfAMode = options->PDFA != 0 ? dk::DkPdfExportParams::kPdfA1b : dk::DkPdfExportParams::kPdfANone;
  for (const dk::DkObjectId& id : layouts) {
    const auto* record = dynamic_cast<const dk::DkLayout*>(db->peek(id.handle));
    if (!record) continue;
    params.layouts << record->name;
    if (record->plotDevice == kPdfDevice) continue;
    auto* open = db->open<dk::DkLayout>(id, dk::DkOpenMode::kForWrite);
    dk::DkPlotSettingsValidator::instance().setPlotDevice(*open, kPdfDevice);
    open->close();
  }
  const TPdfPage page = PdfPageWithMargin(width, height, options->Margin);
  params.widthMm = page.width, params.heightMm = page.height;
  params.marginLeft = page.left, params.marginRight = page.right, params.marginTop = page.top, params.marginBottom = page.bottom;
  return module->createExporter()->exportPdf(params);
}

namespace {

// Takes the run's layouts away and brings the remembered layout back, on every way out.
class TSheetLayoutsRun {
 public:
  explicit TSheetLayoutsRun(dk::DkDatabase& db) : db_(db), current_(dk::currentLayout(db)) {}
  ~TSheetLayoutsRun() {
    if (!current_.isNull()) dk::setCurrentLayout(db_, current_);
    for (const dk::DkObjectId& id : layouts)
      if (IsSheetLayout(id))
        if (const auto* record = dynamic_cast<const dk::DkLayout*>(db_.peek(id.handle))) dk::deleteLayout(db_, record->name);
  }
  TSheetLayoutsRun(const TSheetLayoutsRun&) = delete;
  TSheetLayoutsRun& operator=(const TSheetLayoutsRun&) = delete;
  std::vector<dk::DkObjectId> layouts;

 private:
  dk::DkDatabase& db_;
  dk::DkObjectId current_;
};

bool Contains(const CSortStringArray& list, const QString& text) {
  for (int i = 0; i < list.GetSize(); ++i)
    if (list.GetAt(i) == text) return true;
  return false;
}

// The page of a drawing without sheets: its extents in millimetres.
bool ExtentsPage(dk::DkDatabase& db, double& width, double& height) {
  dk::DkPoint3 minimum, maximum;
  if (!GetModelSpaceExtents(minimum, maximum, &db)) return false;
  double g = GetDrawingScale(&db);
  const double units = GetDrawingVariable(QStringLiteral("UNITAMIS"), 1, &db);
  if (units == 2) g *= 0.1;
  else if (units == 3) g *= 0.001;
  if (!(g > 0)) g = 1;
  width = std::fabs(maximum.x - minimum.x) / g;
  height = std::fabs(maximum.y - minimum.y) / g;
  return width > 0 && height > 0;
}

}  // namespace

bool PublishSheetsToPdf(TDWG2PDFParams* options, const CSortStringArray* sheets, dk::DkDatabase* database) {
  dk::DkDatabase* db = database ? database : CurrentDatabase();
  if (!db || !options) return false;
  CmdPrintf(L"%ls", LoadResString(kPrinting).toStdWString().c_str());
  bool written = false;
  {
    TSheetLayoutsRun run(*db);
    CThawedSheetLayers thawed(*db);
    thawed.Thaw();
    CSheetRefIndex index(db);
    index.Load();
    RemoveSheetMedia();
    double x1 = 0, y1 = 0, xmax = 0, ymax = 0;
    GetSheetOrigin(x1, y1, db);
    GetSheetSize(xmax, ymax, db);
    double width = std::fabs(xmax - x1), height = std::fabs(ymax - y1);
    const bool usable = width > 0 && height > 0;
    std::vector<dk::DkHandle> sheetLayers;
    for (const dk::DkObjectId& id : thawed.SheetLayers()) sheetLayers.push_back(id.handle);
    // Sheets usually lie one over the other at the sheet origin; one drawn elsewhere (its title
    // block moved from where the others' lie) is shown where it lies. The reference is the
    // title block nearest the sheet origin.
    const TSheetTitleBlocks titleBlocks(db);
    const auto titleBlockAt = [&](const QString& layer, dk::DkPoint3& at) {
      const dk::DkObjectId id = titleBlocks.OnLayer(layer);
      const auto* reference = id.isNull() ? nullptr : dynamic_cast<const dk::DkBlockReference*>(db->peek(id.handle));
      if (reference) at = reference->position;
      return reference != nullptr;
    };
    bool anchored = false;
    dk::DkPoint3 anchor;
    for (int i = 0; i < index.Count(); ++i) {
      dk::DkPoint3 at;
      if (!titleBlockAt(SheetField(index.At(i).LayerName), at)) continue;
      if (!anchored || std::hypot(at.x - x1, at.y - y1) < std::hypot(anchor.x - x1, anchor.y - y1)) anchor = at;
      anchored = true;
    }
    for (int i = 0; i < index.Count(); ++i) {
      const TSheetData& sheet = index.At(i);
      if (sheets && !Contains(*sheets, SheetField(sheet.SheetNumber))) continue;
      if (!usable) return false;
      dk::DkObjectId layout, viewport;
      if (!CreateSheetLayout(QString::asprintf("QNL%06d", i), &layout, &viewport, options, width, height, db)) continue;
      run.layouts.push_back(layout);
      auto* frame = dynamic_cast<dk::DkViewport*>(db->openObject(viewport, dk::DkOpenMode::kForWrite));
      if (!frame) continue;
      const QString own = SheetField(sheet.LayerName).mid(2);
      std::vector<dk::DkHandle> shown;
      for (const char* kind : {"D_", "F_", "T_"})
        if (const dk::DkObjectId id = GetLayerId(QLatin1String(kind) + own, db); !id.isNull()) shown.push_back(id.handle);
      if (dk::DkPoint3 at; anchored && titleBlockAt(SheetField(sheet.LayerName), at)) {
        frame->viewCenter.x += at.x - anchor.x;
        frame->viewCenter.y += at.y - anchor.y;
      }
      frame->freezeLayersInViewport(sheetLayers);
      frame->thawLayersInViewport(shown);
      frame->close();
    }
    if (run.layouts.empty() && (sheets || !ExtentsPage(*db, width, height))) return false;
    written = PublishLayoutsToPdf(options, run.layouts, width, height, db);
  }
  CmdPrintf(L"");
  return written;
}

}  // namespace engine

