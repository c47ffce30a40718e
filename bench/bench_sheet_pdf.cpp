// Sheets published into one PDF through one temporary layout per sheet, on drawings of 12 and
// 48 sheets (each a layer triple with twenty lines and three texts in the frame 420 x 297),
// beside the kit's own PDF output of the same pages prepared directly (one model-space page
// per sheet showing its three layers, same size and margins), in the same run. Reported per
// sheet (near-linear: it should not grow with the drawing) and as the ratio over the kit's
// output (target: 1.5 at most).
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QTemporaryDir>

#include <chrono>
#include <memory>

#include "bench_drawing.h"
#include "bench_support.h"
#include "engine/objects/entity_primitives.h"
#include "engine/pdf/sheet_pdf.h"
#include "engine/sheets/sheet_layers.h"
#include "engine/vars/drawing_variables.h"
#include "platform/drawkit/render/dk_output.h"
#include "platform/drawkit/render/dk_pdf_export.h"

namespace {

constexpr int kLinesPerSheet = 20;

void AddText(dk::DkDatabase& db, const QString& text, double y, const QString& layer) {
  auto entity = std::make_unique<dk::DkText>();
  entity->text = text;
  entity->position = {60, y, 0};
  entity->height = 8;
  entity->setLayer(layer);
  auto* space = db.open<dk::DkBlockTableRecord>(db.modelSpaceId(), dk::DkOpenMode::kForWrite);
  space->appendEntity(std::move(entity));
  space->close();
}

std::unique_ptr<dk::DkDatabase> MakeDrawing(int sheets) {
  auto db = dk::DkDatabase::create();
  for (const auto& [name, value] : {std::pair{"X1", 0.0}, {"Y1", 0.0}, {"XMAX", 420.0}, {"YMAX", 297.0}})
    engine::SetDrawingVariable(QLatin1String(name), value, db.get());
  for (int s = 1; s <= sheets; ++s) {
    const QString sheet = QString::number(s);
    engine::CreateSheetLayers(sheet, db.get());
    const QString drawing = engine::MakeSheetLayerName(sheet, engine::slkDrawing);
    for (int i = 0; i < kLinesPerSheet; ++i)
      engine::CreateLineOnLayer({10, 10.0 + 10 * i, 0}, {410, 10.0 + 10 * i, 0}, -1, drawing, {}, db.get());
    AddText(*db, QStringLiteral("DISEGNO") + sheet, 250, drawing);
    AddText(*db, QStringLiteral("FILO") + sheet, 150, engine::MakeSheetLayerName(sheet, engine::slkWires));
    AddText(*db, QStringLiteral("NOTA") + sheet, 50, engine::MakeSheetLayerName(sheet, engine::slkTexts));
  }
  return db;
}

dk::DkDatabase& Drawing(int sheets) { return qn::bench::CachedDrawing<MakeDrawing>(sheets); }

TDWG2PDFParams Options(const QString& file) {
  TDWG2PDFParams options{};
  const std::u16string text = file.toStdU16String();
  std::copy_n(text.begin(), std::min<size_t>(text.size(), PARTKIT_PDF_FILE_CHARS - 1), options.FileName);
  options.LineWeight = 1;
  options.Margin = 5;
  return options;
}

// The kit's own output of the same pages, prepared directly: best of five.
double KitPdfSeconds(dk::DkDatabase& db, int sheets, const QString& file) {
  dk::DkPdfRequest request;
  request.fileName = file;
  request.widthMm = 420;
  request.heightMm = 297;
  const engine::TPdfPage page = engine::PdfPageWithMargin(420, 297, 5);
  request.marginLeft = page.left, request.marginRight = page.right, request.marginTop = page.top, request.marginBottom = page.bottom;
  request.resolution = 400;
  for (int s = 1; s <= sheets; ++s) {
    dk::DkPdfPage sheet;
    for (int kind : {engine::slkDrawing, engine::slkWires, engine::slkTexts})
      sheet.layers << engine::MakeSheetLayerName(QString::number(s), kind);
    request.pages.push_back(sheet);
  }
  double best = 1e30;
  for (int pass = 0; pass < 5; ++pass) {
    const auto start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(dk::exportPdf(db, request));
    best = std::min(best, qn::bench::secondsSince(start));
  }
  return best;
}

void BM_PublishSheetsToPdf(benchmark::State& state) {
  const int sheets = static_cast<int>(state.range(0));
  dk::DkDatabase& db = Drawing(sheets);
  QTemporaryDir dir;
  TDWG2PDFParams options = Options(dir.filePath(QStringLiteral("sheets.pdf")));
  double best = 1e30;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    if (!engine::PublishSheetsToPdf(&options, nullptr, &db)) state.SkipWithError("the PDF was not written");
    best = std::min(best, qn::bench::secondsSince(start));
  }
  const double kit = KitPdfSeconds(db, sheets, dir.filePath(QStringLiteral("kit.pdf")));
  state.counters["ms_per_sheet"] = best * 1e3 / sheets;
  state.counters["kit_ms_per_sheet"] = kit * 1e3 / sheets;
  state.counters["over_kit_pdf"] = best / kit;
}
BENCHMARK(BM_PublishSheetsToPdf)->Arg(12)->Arg(48)->Unit(benchmark::kMillisecond)->MinTime(0.5);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  dk::registerPdfExportModule();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
