// The "TD_PdfExport" module printing paper-space layouts whose viewports freeze layers of
// their own, the plot-settings validator's custom paper, and layouts made and erased; the
// PDF read back by poppler and checked by qpdf.
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "platform/drawkit/tests/drawkit_helpers.h"

#include "platform/drawkit/dk_operations.h"
#include "platform/drawkit/dk_plot_settings.h"
#include "platform/drawkit/render/dk_pdf_export.h"
#include "render_helpers.h"

using namespace dk;
using namespace rtest;

namespace {

// The checks in the first test run these three programs as child processes, so one missing program
// is enough to make that test inapplicable.
bool haveTools() {
  return haveProgram(QStringLiteral("pdftotext")) && haveProgram(QStringLiteral("pdfinfo")) && haveProgram(QStringLiteral("qpdf"));
}

// No block is passed to addEntity, unlike the viewport in addLayout, so the text lands in the
// model and reaches a page only through a viewport.
void addText(DkDatabase& db, const QString& s, double x, double y, const QString& layer) {
  auto t = std::make_unique<DkText>();
  t->text = s;
  t->position = {x, y, 0};
  t->height = 10;
  t->setLayer(layer);
  addEntity(db, std::move(t));
}

// A layout on the custom paper with one viewport showing the model's 0..200 x 0..100,
// freezing `frozen` in the viewport only.
DkObjectId addLayout(DkDatabase& db, const QString& name, DkHandle frozen) {
  const DkObjectId id = createLayout(db, name);
  auto* layout = db.open<DkLayout>(id, DkOpenMode::kForWrite);
  const DkPlotSettingsValidator& validator = DkPlotSettingsValidator::instance();
  // The name must already be registered as a custom paper, so the caller adds it before the first
  // call here. The 200 x 100 size is then found on the layout itself.
  validator.setCanonicalMediaName(*layout, QStringLiteral("PROVA_CARTA"));
  validator.setPlotFlag(*layout, DkPlotSettingsValidator::kPrintLineweights, true);
  // The block handle is read while the layout is still open. After close the pointer is no longer
  // used, and the viewport is added through the handle.
  const DkHandle block = layout->blockRecord;
  layout->close();
  auto vp = std::make_unique<DkViewport>();
  // Centred at (100, 50) and 200 x 100 large, the viewport covers the whole sheet. A view height
  // of 100 in a height of 100 gives a 1:1 scale.
  vp->center = {100, 50, 0};
  vp->width = 200;
  vp->height = 100;
  vp->viewCenter = {100, 50, 0};
  vp->viewHeight = 100;
  vp->freezeLayersInViewport({frozen});
  addEntity(db, std::move(vp), block);
  return id;
}

// Passing the same number for -f and -l limits the output to one page, and "-" sends it to
// standard output. simplified() strips line ends and the form feed that closes a page, so the
// result can be compared with a bare word.
QString pageText(const QString& pdf, int page) {
  const QString n = QString::number(page);
  return QString::fromUtf8(run(QStringLiteral("pdftotext"), {"-f", n, "-l", n, pdf, "-"})).simplified();
}

}  // namespace

TEST(DrawkitPdfExport, LayoutsPrintWhatTheirViewportsShow) {
  DK_OUTSIDE_MISSING(!haveTools(), "poppler-utils or qpdf is not installed (scripts/setup)");
  auto db = DkDatabase::create();
  const DkHandle a = addLayer(*db, QStringLiteral("A"), 1);
  const DkHandle b = addLayer(*db, QStringLiteral("B"), 3);
  // The two words stand side by side within the viewports' view, so a freeze that had no effect
  // would put both on each page.
  addText(*db, QStringLiteral("ALFA"), 20, 40, QStringLiteral("A"));
  addText(*db, QStringLiteral("BETA"), 120, 40, QStringLiteral("B"));
  DkCustomPaperExtension* papers = DkPlotSettingsValidator::instance().customPaperExtension();
  ASSERT_NE(papers, nullptr);
  papers->addPaper({QStringLiteral("PROVA_CARTA"), 200, 100, 0, 0, 0, 0, 1});
  // Each layout freezes the other layer: SOLO_A freezes B and shows ALFA, SOLO_B freezes A and
  // shows BETA.
  addLayout(*db, QStringLiteral("SOLO_A"), b);
  const DkObjectId onlyB = addLayout(*db, QStringLiteral("SOLO_B"), a);
  EXPECT_TRUE(db->peek(db->layerTableId().handle) != nullptr);
  const auto* layout = dynamic_cast<const DkLayout*>(db->peek(onlyB.handle));
  EXPECT_DOUBLE_EQ(layout->paperWidth, 200);
  EXPECT_DOUBLE_EQ(layout->paperHeight, 100);
  EXPECT_TRUE(layout->plotFlags & DkPlotSettingsValidator::kPrintLineweights);
  // Paper names match without regard to case. The export below runs with the paper gone, so it
  // relies on the sizes the layouts already hold.
  EXPECT_TRUE(papers->removePaper(QStringLiteral("prova_carta")));
  EXPECT_FALSE(papers->hasPaper(QStringLiteral("PROVA_CARTA")));

  // The registry is shared by the whole process, so registration happens only if this first load
  // gives no module of the right type.
  auto* module = dynamic_cast<DkPdfExportModule*>(DkModuleRegistry::instance().loadModule(QString::fromLatin1(kPdfExportModule)));
  if (!module) {
    registerPdfExportModule();
    module = dynamic_cast<DkPdfExportModule*>(DkModuleRegistry::instance().loadModule(QString::fromLatin1(kPdfExportModule)));
  }
  ASSERT_NE(module, nullptr);
  QTemporaryDir dir;
  DkPdfExportParams params;
  params.database = db.get();
  params.fileName = dir.filePath(QStringLiteral("layouts.pdf"));
  // The list runs against the order of creation, which shows that pages follow the request and not
  // the database.
  params.layouts = QStringList{QStringLiteral("SOLO_B"), QStringLiteral("SOLO_A")};
  params.widthMm = 200;
  params.heightMm = 100;
  params.pdfAMode = DkPdfExportParams::kPdfA1b;
  QString error;
  ASSERT_TRUE(module->createExporter()->exportPdf(params, &error)) << error.toStdString();
  // Starting at -1 keeps a run that never sets the code from passing as a success.
  int exitCode = -1;
  run(QStringLiteral("qpdf"), {"--check", params.fileName}, &exitCode);
  EXPECT_EQ(exitCode, 0);
  const QString info = QString::fromUtf8(run(QStringLiteral("pdfinfo"), {params.fileName}));
  EXPECT_TRUE(info.contains(QRegularExpression("Pages:\\s+2\\n"))) << info.toStdString();
  // 200 mm is 200 / 25.4 x 72 = 566.93 points and 100 mm is 283.46, so the pattern accepts either
  // whole number, with or without decimals.
  EXPECT_TRUE(info.contains(QRegularExpression("Page size:\\s+56[67](\\.\\d+)? x 28[34](\\.\\d+)? pts"))) << info.toStdString();
  EXPECT_EQ(pageText(params.fileName, 1), QStringLiteral("BETA"));
  EXPECT_EQ(pageText(params.fileName, 2), QStringLiteral("ALFA"));
  const QString metadata = QString::fromUtf8(run(QStringLiteral("pdfinfo"), {"-meta", params.fileName}));
  EXPECT_TRUE(metadata.contains(QStringLiteral("pdfaid:part"))) << "PDF/A declared in the metadata";

  // An unknown name makes the export return false and put the name in the error text, with all
  // other parameters unchanged.
  params.layouts = QStringList{QStringLiteral("NESSUNO")};
  EXPECT_FALSE(module->createExporter()->exportPdf(params, &error));
  EXPECT_EQ(error, QStringLiteral("Layout inesistente: NESSUNO"));
}

TEST(DrawkitPdfExport, ViewportFreezingLeavesTheDrawingsLayerAlone) {
  auto db = DkDatabase::create();
  const DkHandle a = addLayer(*db, QStringLiteral("A"), 1);
  const DkHandle b = addLayer(*db, QStringLiteral("B"), 1);
  DkViewport vp;
  // The repeated handle is stored once, and the order of first appearance is kept.
  vp.freezeLayersInViewport({a, b, a});
  EXPECT_EQ(vp.frozenLayers(), (std::vector<DkHandle>{a, b}));
  vp.thawLayersInViewport({a});
  EXPECT_FALSE(vp.isLayerFrozenInViewport(a));
  EXPECT_TRUE(vp.isLayerFrozenInViewport(b));
  // Freezing in a viewport is recorded on the viewport; the layer record's own flag stays clear.
  EXPECT_FALSE(dynamic_cast<const DkLayerTableRecord*>(db->peek(b))->isFrozen());
}

TEST(DrawkitPdfExport, LayoutsMadeCurrentAndErased) {
  auto db = DkDatabase::create();
  const DkObjectId model = currentLayout(*db);
  ASSERT_FALSE(model.isNull());
  const DkObjectId made = createLayout(*db, QStringLiteral("FOGLIO"));
  const DkHandle block = dynamic_cast<const DkLayout*>(db->peek(made.handle))->blockRecord;
  // The layout gets some content, so the deletion below has to deal with a block that is not
  // empty.
  addEntity(*db, std::make_unique<DkViewport>(), block);
  setCurrentLayout(*db, made);
  EXPECT_EQ(currentLayout(*db), made);
  // The fallback is the opposite of the expected value, here and after the return to the model, so
  // a missing variable cannot pass.
  EXPECT_EQ(db->headerInt(QStringLiteral("$TILEMODE"), 1), 0);
  EXPECT_EQ(layoutNamed(*db, QStringLiteral("foglio")), made);
  // The layout is deleted while it is the current one. Its block record can still be reached by
  // handle afterwards, marked as erased.
  EXPECT_TRUE(deleteLayout(*db, QStringLiteral("FOGLIO")));
  EXPECT_TRUE(layoutNamed(*db, QStringLiteral("FOGLIO")).isNull());
  EXPECT_TRUE(db->peek(block)->isErased());
  EXPECT_FALSE(deleteLayout(*db, QStringLiteral("FOGLIO")));
  setCurrentLayout(*db, model);
  EXPECT_EQ(currentLayout(*db), model);
  EXPECT_EQ(db->headerInt(QStringLiteral("$TILEMODE"), 0), 1);
  // The model's layout refuses deletion, so a drawing keeps at least that one.
  EXPECT_FALSE(deleteLayout(*db, QStringLiteral("Model")));
}
