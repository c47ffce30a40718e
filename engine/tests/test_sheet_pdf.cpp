// The sheet PDF's pages and the sheet layers thawed while it prints; sheets of a drawing made
// by ezdxf printed through temporary layouts, the PDF read back by qpdf, poppler and pypdf.
#include "engine/objects/entity_utils.h"
#include "engine/pdf/sheet_pdf.h"
#include "engine/vars/drawing_variables.h"
#include "platform/drawkit/dk_dxf.h"
#include "platform/drawkit/dk_operations.h"
#include "platform/drawkit/dk_plot_settings.h"
#include "platform/drawkit/dk_tables.h"
#include "platform/drawkit/render/dk_pdf_export.h"
#include "platform/win/text_buffer.h"
#include "qn_test_env.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace {

using namespace engine;

// Each row gives a paper size and margin with the page expected back. On 420 x 297 with margin 5
// the full 5 goes to one pair of sides and 5 * 297 / 420 to the other; on 297 x 420 the pairs
// change places. Zero is a valid margin, while a negative margin or width gives the default page,
// as does 200, since 2 * 200 = 400 is more than 297.
TEST(SheetPdf, PageMargins) {
  const struct {
    double width, height, margin;
    TPdfPage page;
  } cases[] = {
      {420, 297, 5, {420, 297, 5 * 297.0 / 420, 5 * 297.0 / 420, 5, 5}},
      {297, 420, 5, {297, 420, 5, 5, 5 * 297.0 / 420, 5 * 297.0 / 420}},
      {420, 297, 0, {420, 297, 0, 0, 0, 0}},
      {420, 297, 200, {}},  // twice the margin exceeds the height: A4 without margins
      {420, 297, -1, {}},
      {-420, 297, 5, {}},
  };
  for (const auto& c : cases) {
    const TPdfPage page = PdfPageWithMargin(c.width, c.height, c.margin);
    EXPECT_DOUBLE_EQ(page.width, c.page.width) << c.width << " " << c.margin;
    EXPECT_DOUBLE_EQ(page.height, c.page.height);
    EXPECT_DOUBLE_EQ(page.left, c.page.left);
    EXPECT_DOUBLE_EQ(page.right, c.page.right);
    EXPECT_DOUBLE_EQ(page.top, c.page.top);
    EXPECT_DOUBLE_EQ(page.bottom, c.page.bottom);
  }
  // Ties the ratio to a plain number: 5 * 297 / 420 = 3.5357, within 0.0005 of 3.536. The table
  // alone would not show which formula value belongs to the left side.
  EXPECT_NEAR(PdfPageWithMargin(420, 297, 5).left, 3.536, 5e-4);
}

TEST(SheetPdf, FrozenSheetLayersThawedAndFrozenAgain) {
  auto db = dk::DkDatabase::create();
  for (const char* name : {"D_000001", "F_000001", "T_000001", "D_000002", "OTHER"}) CreateLayer(QString::fromLatin1(name), 0, db.get());
  // Looks the layer up afresh by name at each call and reads it without opening it, so the answer
  // is the state in the database at that moment.
  auto frozen = [&](const QString& name) {
    const auto* table = db->table(db->layerTableId().handle);
    return dynamic_cast<const dk::DkLayerTableRecord*>(db->peek(table->getAt(name).handle))->isFrozen();
  };
  auto freeze = [&](const QString& name) {
    const auto* table = db->table(db->layerTableId().handle);
    auto* layer = db->open<dk::DkLayerTableRecord>(table->getAt(name), dk::DkOpenMode::kForWrite);
    layer->setIsFrozen(true);
    layer->close();
  };
  // One sheet layer and one ordinary layer start frozen, so the guard has something to thaw and
  // something it must leave as it is.
  freeze(QStringLiteral("D_000002"));
  freeze(QStringLiteral("OTHER"));
  {
    // The inner braces matter: the guard freezes its layers again when it goes out of scope, so
    // the checks after the block see the restored state.
    CThawedSheetLayers guard(*db);
    guard.Thaw();
    // The four are D_000001, F_000001, T_000001 and D_000002. Layers that were already thawed
    // count too; OTHER does not.
    EXPECT_EQ(guard.SheetLayers().size(), 4u);
    EXPECT_FALSE(frozen(QStringLiteral("D_000002")));
    EXPECT_TRUE(frozen(QStringLiteral("OTHER")));  // no sheet layer: left alone
  }
  EXPECT_TRUE(frozen(QStringLiteral("D_000002")));
  // This layer was not frozen at the start, so the guard must restore the earlier state rather
  // than freeze every sheet layer it lists.
  EXPECT_FALSE(frozen(QStringLiteral("D_000001")));
}

// Runs a program and returns its standard output. If it does not start, or runs past 60 seconds,
// the result is "<program> failed" and exitCode stays untouched, which is why callers set it to -1
// beforehand.
QString Tool(const QString& program, const QStringList& arguments, int* exitCode = nullptr) {
  QProcess process;
  process.start(program, arguments);
  if (!process.waitForFinished(60000)) return QStringLiteral("%1 failed").arg(program);
  if (exitCode) *exitCode = process.exitCode();
  return QString::fromUtf8(process.readAllStandardOutput());
}

QString PageText(const QString& pdf, int page) {
  const QString n = QString::number(page);
  // The final "-" sends the text to standard output. simplified() turns line breaks and the form
  // feed at the page end into single spaces, so three separate texts compare as "DISEGNO2 FILO2
  // NOTA2".
  return Tool(QStringLiteral("pdftotext"), {"-f", n, "-l", n, pdf, "-"}).simplified();
}

bool HaveTools() {
  for (const char* program : {"qpdf", "pdfinfo", "pdftotext", "pdftoppm"})
    if (QStandardPaths::findExecutable(QString::fromLatin1(program)).isEmpty()) return false;
  int exitCode = -1;
  // An import is the test for the two Python packages, as they have no executable to find. It uses
  // the same interpreter path as the scripts below, so that both see the same packages.
  Tool(QStringLiteral("/usr/bin/python3"), {"-c", "import ezdxf, pypdf"}, &exitCode);
  return exitCode == 0;
}

// Sheets 1 to 6 on their layer triples, all in the frame area 420 x 297 of model space:
// each sheet's drawing, wires and texts layers carry "DISEGNO<n>", "FILO<n>" and "NOTA<n>",
// in red, green and blue.
const char* const kSheetsDrawing = R"(import ezdxf, sys
doc = ezdxf.new('R2010')
msp = doc.modelspace()
for n in range(1, 7):
    for prefix, word, colour, y in (('D', 'DISEGNO', 1, 200), ('F', 'FILO', 3, 150), ('T', 'NOTA', 5, 100)):
        layer = prefix + '_%06d' % n
        doc.layers.add(layer, color=colour)
        msp.add_text(word + str(n), height=12, dxfattribs={'layer': layer, 'insert': (60, y)})
    msp.add_line((0, 0), (420, 297), dxfattribs={'layer': 'D_%06d' % n, 'color': 1})
doc.saveas(sys.argv[1]))";

// Page sizes to the millimetre (PDF pages are whole points), and the PDF/A claim of the XMP
// metadata, as pypdf reads them.
const char* const kReadPdf = R"(import pypdf, sys
reader = pypdf.PdfReader(sys.argv[1])
for page in reader.pages:
    print('%.0f x %.0f mm' % (float(page.mediabox.width) * 25.4 / 72, float(page.mediabox.height) * 25.4 / 72))
print('pdfa', reader.xmp_metadata is not None and 'pdfaid' in reader.xmp_metadata.rdf_root.toxml()))";

// Notes which layouts are appended and erased while it watches.
class TLayoutWatch : public dk::DkDatabaseReactor {
 public:
  // The name is copied into the list at once, because a temporary layout is gone by the time the
  // test compares the lists.
  void objectAppended(const dk::DkObject& object) override {
    if (const auto* layout = dynamic_cast<const dk::DkLayout*>(&object)) appended << layout->name;
  }
  void objectErased(const dk::DkObject& object, bool erased) override {
    // The flag parameter hides the list of the same name, hence this->erased. A notice with the
    // flag false is not recorded.
    if (const auto* layout = dynamic_cast<const dk::DkLayout*>(&object); layout && erased) this->erased << layout->name;
  }
  QStringList appended, erased;
};

class SheetPdfPublish : public ::testing::Test {
 protected:
  // Registered once for the suite, since the module registry is shared by the whole process. A
  // test that unloads the modules has to register the exporter again.
  static void SetUpTestSuite() { dk::registerPdfExportModule(); }
  void SetUp() override {
    if (!HaveTools()) {
      // On the CI machine a missing tool is a failure, so that these tests cannot drop out
      // unnoticed; elsewhere they are skipped. Both macros return from SetUp, so nothing below
      // runs without the tools.
      if (qgetenv("CI") == "true") GTEST_FAIL() << "qpdf, poppler-utils, python3-ezdxf or python3-pypdf missing (scripts/setup)";
      GTEST_SKIP() << "qpdf, poppler-utils, python3-ezdxf or python3-pypdf missing";
    }
    dir_ = qntest::freshDir(QStringLiteral("sheetpdf"));
    const QString drawing = dir_ + QStringLiteral("/sheets.dxf");
    int exitCode = -1;
    Tool(QStringLiteral("/usr/bin/python3"), {"-c", QString::fromLatin1(kSheetsDrawing), drawing}, &exitCode);
    ASSERT_EQ(exitCode, 0);
    db_ = dk::readDxfFile(drawing);
    ASSERT_TRUE(db_);
    // These four variables give the sheet's frame, from (0, 0) to (420, 297), matching the area
    // the script draws in. Making X1 equal to XMAX leaves a frame without width.
    for (const auto& [name, value] : {std::pair{"X1", 0.0}, {"Y1", 0.0}, {"XMAX", 420.0}, {"YMAX", 297.0}})
      ASSERT_TRUE(SetDrawingVariable(QLatin1String(name), value, db_.get()));
    options_ = TDWG2PDFParams{};
    SetFile(dir_ + QStringLiteral("/sheets.pdf"));
    options_.LineWeight = 1;
    options_.Margin = 5;
  }
  // Clears the whole field first, so that a shorter name leaves no tail of a longer one. The copy
  // stops at PARTKIT_PDF_FILE_CHARS UTF-16 units, and a name of exactly that length has no
  // terminating zero.
  void SetFile(const QString& name) {
    std::fill(std::begin(options_.FileName), std::end(options_.FileName), 0);
    const std::u16string text = name.toStdU16String();
    std::copy_n(text.begin(), std::min<size_t>(text.size(), PARTKIT_PDF_FILE_CHARS), options_.FileName);
  }
  // Reads the name back from the options with the field's length as bound, so it also works for a
  // name without a terminator.
  QString Pdf() const { return win::TextFromBuffer(options_.FileName, PARTKIT_PDF_FILE_CHARS); }
  dk::DkLayerTableRecord* Layer(const QString& name) {
    // Null when the record found is not a layer; the tests ask for layers the drawing script has
    // made.
    return dynamic_cast<dk::DkLayerTableRecord*>(db_->recordNamed(db_->layerTableId().handle, name));
  }
  // Page 1 at 30 dots per inch.
  QImage FirstPage(const QString& pdf) {
    const QString picture = dir_ + QStringLiteral("/page");
    // With -singlefile the output is named page.png, without a page number, which is the name
    // loaded next. At 30 dots per inch a 420 x 297 mm page is about 496 x 351 pixels.
    Tool(QStringLiteral("pdftoppm"), {"-png", "-r", "30", "-f", "1", "-l", "1", "-singlefile", pdf, picture});
    return QImage(picture + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
  }
  // Counts pixels whose strongest and weakest channels differ by more than 40. Pure red gives 255
  // - 0 = 255 and counts; black, white and the greys of smoothed edges give 0. An image that
  // failed to load has no pixels and also yields 0.
  static int Coloured(const QImage& page) {
    int coloured = 0;
    for (int y = 0; y < page.height(); ++y)
      for (int x = 0; x < page.width(); ++x) {
        const QColor c = page.pixelColor(x, y);
        coloured += std::max({c.red(), c.green(), c.blue()}) - std::min({c.red(), c.green(), c.blue()}) > 40;
      }
    return coloured;
  }

  QString dir_;
  std::unique_ptr<dk::DkDatabase> db_;
  TDWG2PDFParams options_{};
};

TEST_F(SheetPdfPublish, TwoSheetsOfSixGiveTwoPagesOfTheirOwnTexts) {
  // Sheet 5 starts with its drawing layer frozen. Unless publishing thaws it, DISEGNO5 would be
  // missing from page 2.
  auto* frozen = db_->open<dk::DkLayerTableRecord>(db_->idOf(Layer(QStringLiteral("D_000005"))->handle()), dk::DkOpenMode::kForWrite);
  frozen->setIsFrozen(true);
  frozen->close();
  const dk::DkObjectId model = dk::currentLayout(*db_);
  TLayoutWatch watch;
  db_->addReactor(&watch);
  CSortStringArray sheets(false);
  // Added as 5 then 2, while the layouts and pages are expected as 2 then 5: the order of adding
  // does not set the page order.
  sheets.Add(QStringLiteral("5"), nullptr);
  sheets.Add(QStringLiteral("2"), nullptr);
  ASSERT_TRUE(PublishSheetsToPdf(&options_, &sheets, db_.get()));
  // The watch is a local object and the database outlives it, so it must be taken off before it is
  // destroyed.
  db_->removeReactor(&watch);
  // Layout names count from zero, so sheet 2 prints through QNL000001 and sheet 5 through
  // QNL000004.
  EXPECT_EQ(watch.appended, (QStringList{"QNL000001", "QNL000004"}));
  EXPECT_EQ(watch.erased, (QStringList{"QNL000001", "QNL000004"}));
  EXPECT_TRUE(dk::layoutNamed(*db_, QStringLiteral("QNL000001")).isNull());
  EXPECT_TRUE(dk::layoutNamed(*db_, QStringLiteral("QNL000004")).isNull());
  // Printing works through other layouts, but the one that was current before must be current
  // again afterwards.
  EXPECT_EQ(dk::currentLayout(*db_), model);
  EXPECT_TRUE(Layer(QStringLiteral("D_000005"))->isFrozen()) << "printed, and frozen again";

  int exitCode = -1;
  Tool(QStringLiteral("qpdf"), {"--check", Pdf()}, &exitCode);
  EXPECT_EQ(exitCode, 0);
  const QString info = Tool(QStringLiteral("pdfinfo"), {Pdf()});
  EXPECT_TRUE(info.contains(QRegularExpression("Pages:\\s+2\\n"))) << info.toStdString();
  // PDFA is zero in the options here, so the metadata must not carry the claim.
  EXPECT_EQ(Tool(QStringLiteral("/usr/bin/python3"), {"-c", QString::fromLatin1(kReadPdf), Pdf()}),
            QStringLiteral("420 x 297 mm\n420 x 297 mm\npdfa False\n"));
  // All six sheets lie on the same area of model space, so a page showing just its own three texts
  // proves that the other sheets' layers were hidden for it.
  EXPECT_EQ(PageText(Pdf(), 1), QStringLiteral("DISEGNO2 FILO2 NOTA2"));
  EXPECT_EQ(PageText(Pdf(), 2), QStringLiteral("DISEGNO5 FILO5 NOTA5"));
  const QImage page = FirstPage(Pdf());
  EXPECT_GT(Coloured(page), 20) << "the sheet's colours";
}

// A sheet drawn away from the others (its title block moved with it) is printed where it lies.
TEST_F(SheetPdfPublish, ASheetDrawnElsewhereIsPrintedWhereItLies) {
  // Names the title block. Its references, placed below, are what tell where each sheet lies.
  ASSERT_TRUE(SetDrawingVariable(QStringLiteral("NCART"), QStringLiteral("CART"), db_.get()));
  auto* blocks = db_->open<dk::DkSymbolTable>(db_->blockTableId(), dk::DkOpenMode::kForWrite);
  auto record = std::make_unique<dk::DkBlockTableRecord>();
  record->setName(QStringLiteral("CART"));
  const dk::DkObjectId cart = blocks->add(std::move(record));
  blocks->close();
  const auto* space = dynamic_cast<const dk::DkBlockTableRecord*>(db_->peek(db_->modelSpaceId().handle));
  // Walks a copy of the handle list, so the loop does not depend on the block's own list while
  // entities are opened and changed.
  for (dk::DkHandle h : std::vector<dk::DkHandle>(space->entities())) {
    auto* entity = dynamic_cast<dk::DkEntity*>(db_->openObject(db_->idOf(h), dk::DkOpenMode::kForWrite));
    // The suffix matches the D_, F_ and T_ layers of sheet 2 alike, so its texts and line move
    // together: a text at x = 60 goes to 1060, outside the frame from 0 to 420.
    if (entity->layer().endsWith(QLatin1String("_000002"))) entity->transformBy(dk::DkMatrix::translation(1000, 0));
    entity->close();
  }
  // One title block reference for each sheet, on its drawing layer, at the sheet's own origin: 0
  // for sheet 1 and 1000 for sheet 2.
  for (const auto& [layer, x] : {std::pair{"D_000001", 0.0}, {"D_000002", 1000.0}}) {
    auto reference = std::make_unique<dk::DkBlockReference>();
    reference->block = cart.handle;
    reference->position = {x, 0, 0};
    reference->setLayer(QLatin1String(layer));
    AppendToModelSpace(std::move(reference), db_.get());
  }
  CSortStringArray sheets(false);
  sheets.Add(QStringLiteral("1"), nullptr);
  sheets.Add(QStringLiteral("2"), nullptr);
  ASSERT_TRUE(PublishSheetsToPdf(&options_, &sheets, db_.get()));
  EXPECT_EQ(PageText(Pdf(), 1), QStringLiteral("DISEGNO1 FILO1 NOTA1"));
  // With the frame left at 0 to 420 this page would have none of these texts.
  EXPECT_EQ(PageText(Pdf(), 2), QStringLiteral("DISEGNO2 FILO2 NOTA2"));
}

TEST_F(SheetPdfPublish, MonochromeAndPdfA) {
  options_.Monochrome = 1;
  options_.PDFA = 1;
  // A null list means every sheet of the drawing, hence the six pages expected.
  ASSERT_TRUE(PublishSheetsToPdf(&options_, nullptr, db_.get()));
  EXPECT_TRUE(Tool(QStringLiteral("pdfinfo"), {Pdf()}).contains(QRegularExpression("Pages:\\s+6\\n")));
  const QString read = Tool(QStringLiteral("/usr/bin/python3"), {"-c", QString::fromLatin1(kReadPdf), Pdf()});
  EXPECT_TRUE(read.endsWith(QStringLiteral("pdfa True\n"))) << read.toStdString();
  EXPECT_TRUE(Tool(QStringLiteral("pdfinfo"), {Pdf()}).contains(QRegularExpression("PDF version:\\s+1\\.4")));
  const QImage page = FirstPage(Pdf());
  int ink = 0;
  for (int y = 0; y < page.height(); ++y)
    for (int x = 0; x < page.width(); ++x) ink += qGray(page.pixel(x, y)) < 128;
  // Guards the colour check that follows: a blank page, or a picture that failed to load, would
  // also have no coloured pixels.
  EXPECT_GT(ink, 50);
  EXPECT_EQ(Coloured(page), 0);
}

TEST_F(SheetPdfPublish, AUsersLayoutOfTheNameStays) {
  // Takes the very name that sheet 1 would use for its temporary layout, and makes it current.
  const dk::DkObjectId users = dk::createLayout(*db_, QStringLiteral("QNL000000"));
  dk::setCurrentLayout(*db_, users);
  TLayoutWatch watch;
  db_->addReactor(&watch);
  CSortStringArray sheets(false);
  sheets.Add(QStringLiteral("1"), nullptr);
  ASSERT_TRUE(PublishSheetsToPdf(&options_, &sheets, db_.get()));
  db_->removeReactor(&watch);
  // The clash is met with a suffix: the temporary layout becomes QNL000000_1 and the user's own
  // stays in place.
  EXPECT_EQ(watch.appended, (QStringList{"QNL000000_1"}));
  EXPECT_EQ(dk::layoutNamed(*db_, QStringLiteral("QNL000000")), users);
  // A name of the sheet pattern is not enough to count as a sheet layout, so cleaning up cannot
  // mistake the user's layout for a temporary one.
  EXPECT_FALSE(IsSheetLayout(users));
  EXPECT_TRUE(dk::layoutNamed(*db_, QStringLiteral("QNL000000_1")).isNull());
  EXPECT_EQ(dk::currentLayout(*db_), users);
  EXPECT_EQ(PageText(Pdf(), 1), QStringLiteral("DISEGNO1 FILO1 NOTA1"));

  // A layout an interrupted run left behind is replaced.
  dk::DkObjectId left;
  ASSERT_TRUE(CreateSheetLayout(QStringLiteral("QNL000002"), &left, nullptr, &options_, 420, 297, db_.get()));
  dk::DkObjectId again, viewport;
  ASSERT_TRUE(CreateSheetLayout(QStringLiteral("QNL000002"), &again, &viewport, &options_, 420, 297, db_.get()));
  // Unlike the user's layout above, one made by CreateSheetLayout gives way to a new layout of the
  // same name, with no suffix added.
  EXPECT_NE(again, left);
  EXPECT_EQ(dk::layoutNamed(*db_, QStringLiteral("QNL000002")), again);
  const auto* layout = dynamic_cast<const dk::DkLayout*>(db_->peek(again.handle));
  EXPECT_EQ(layout->paperName, QStringLiteral("QN_SHEET"));
  EXPECT_EQ(layout->plotDevice, QStringLiteral("Custom Device"));
  // Both bits of the mask must be set; comparing with 0x88 rather than with zero rejects a layout
  // that has just one of them.
  EXPECT_EQ(layout->plotFlags & 0x88, 0x88);
  const auto* frame = dynamic_cast<const dk::DkViewport*>(db_->peek(viewport.handle));
  ASSERT_NE(frame, nullptr);
  EXPECT_DOUBLE_EQ(frame->width, 420);
  // The view is as high as the paper, 297, so the drawing prints at full size, and its centre at x
  // = 210 is half of 420.
  EXPECT_DOUBLE_EQ(frame->viewHeight, 297);
  EXPECT_DOUBLE_EQ(frame->viewCenter.x, 210);
  EXPECT_EQ(frame->colorIndex(), 255);
  EXPECT_FALSE(CreateSheetLayout(QString(), &again, nullptr, &options_, 420, 297, db_.get()));
}

TEST_F(SheetPdfPublish, WithoutSheetsTheExtentsInMillimetresOrNothing) {
  auto drawing = dk::DkDatabase::create();
  auto line = std::make_unique<dk::DkLine>();
  line->end = {30, 20, 0};
  auto* space = drawing->open<dk::DkBlockTableRecord>(drawing->modelSpaceId(), dk::DkOpenMode::kForWrite);
  space->appendEntity(std::move(line));
  space->close();
  // With this unit setting one drawing unit comes out as 10 mm, so the 30 x 20 line gives the 300
  // x 200 mm page expected below.
  ASSERT_TRUE(SetDrawingVariable(QStringLiteral("UNITAMIS"), QStringLiteral("2"), drawing.get()));
  ASSERT_TRUE(PublishSheetsToPdf(&options_, nullptr, drawing.get()));
  EXPECT_EQ(Tool(QStringLiteral("/usr/bin/python3"), {"-c", QString::fromLatin1(kReadPdf), Pdf()}),
            QStringLiteral("300 x 200 mm\npdfa False\n"));
  CSortStringArray sheets(false);
  sheets.Add(QStringLiteral("1"), nullptr);
  // The extents stand in for the sheets when no list is given. Once sheets are asked for by
  // number, a drawing without them is a failure.
  EXPECT_FALSE(PublishSheetsToPdf(&options_, &sheets, drawing.get())) << "a list with no drawing to fall back on";

  // Sheets without a usable size print nothing and leave no layout behind.
  ASSERT_TRUE(SetDrawingVariable(QStringLiteral("XMAX"), 420.0, db_.get()));
  // X1 now equals XMAX, so the width is 420 - 420 = 0.
  ASSERT_TRUE(SetDrawingVariable(QStringLiteral("X1"), 420.0, db_.get()));
  // The first publish in this test wrote the same file; left there, it would make the check for no
  // output fail.
  QFile::remove(Pdf());
  EXPECT_FALSE(PublishSheetsToPdf(&options_, nullptr, db_.get()));
  EXPECT_FALSE(QFile::exists(Pdf()));
  EXPECT_TRUE(dk::layoutNamed(*db_, QStringLiteral("QNL000000")).isNull());
}

TEST_F(SheetPdfPublish, AFileNameFillingItsFieldIsReadToTheBound) {
  QString name = dir_ + QLatin1Char('/');
  // The padding is the field's length less the path so far and the four characters of ".pdf". The
  // assertion after it catches a directory path too long to leave room.
  name += QString(PARTKIT_PDF_FILE_CHARS - name.size() - 4, QLatin1Char('a')) + QStringLiteral(".pdf");
  ASSERT_EQ(name.size(), PARTKIT_PDF_FILE_CHARS);
  SetFile(name);  // no terminator left
  CSortStringArray sheets(false);
  sheets.Add(QStringLiteral("3"), nullptr);
  ASSERT_TRUE(PublishSheetsToPdf(&options_, &sheets, db_.get()));
  // Looks for the exact name: one character lost, or anything read past the field, would give a
  // file of another name.
  EXPECT_TRUE(QFile::exists(name));
}

TEST_F(SheetPdfPublish, TheExporterModuleMustLoadAndBeOne) {
  dk::DkModuleRegistry& registry = dk::DkModuleRegistry::instance();
  // An empty list is valid and stands for one page of model space, so the failures below come from
  // the module and not from the list.
  const std::vector<dk::DkObjectId> none;
  // A module that cannot be loaded is reported by a false result, whereas one of the wrong kind,
  // further down, raises an error.
  registry.setLoadFault(QString::fromLatin1(dk::kPdfExportModule), true);
  EXPECT_FALSE(PublishLayoutsToPdf(&options_, none, 420, 297, db_.get()));
  registry.setLoadFault(QString::fromLatin1(dk::kPdfExportModule), false);
  // Empties the registry so that the next publish has to load whatever is registered under the
  // exporter's name, here a plain module that is no exporter.
  registry.unloadAll();
  registry.registerStaticModule(QString::fromLatin1(dk::kPdfExportModule),
                                [](const QString& name) { return std::make_unique<dk::DkRxModule>(name); });
  try {
    PublishLayoutsToPdf(&options_, none, 420, 297, db_.get());
    // Reached just when no error was thrown; without it the test would pass silently in that case.
    ADD_FAILURE() << "a module of another kind is refused";
  } catch (const dk::DkError& error) {
    EXPECT_EQ(error.status(), dk::DkStatus::kWrongObjectType);
  }
  registry.unloadAll();
  dk::registerPdfExportModule();
  EXPECT_TRUE(PublishLayoutsToPdf(&options_, none, 420, 297, db_.get())) << "one page of model space";
}

}  // namespace

