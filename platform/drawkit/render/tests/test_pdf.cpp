// PDF files of drawings, read back by poppler (pdftotext, pdfinfo, pdftoppm) and checked by
// qpdf: searchable texts, pages and page sizes, line weights in millimetres, monochrome.
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "platform/drawkit/tests/drawkit_helpers.h"

#include "platform/drawkit/render/dk_output.h"
#include "render_helpers.h"

using namespace dk;
using namespace rtest;

namespace {

// Two of the programs stand for the whole of poppler-utils, the package that also brings pdfinfo.
bool havePoppler() { return haveProgram(QStringLiteral("pdftotext")) && haveProgram(QStringLiteral("pdftoppm")); }

// A binary PGM (P5) or PPM (P6) picture.
struct Pnm {
  // The defaults double as the failure value of readPnm: width 0 and one channel fail the width
  // and channel assertions of the tests.
  int width = 0, height = 0, channels = 1;
  QByteArray pixels;
  // Samples are interleaved row by row: at width 100 with 3 channels, at(2, 1, 1) reads byte (100
  // + 2) * 3 + 1 = 307. The cast to uchar matters because a plain char may be signed, and a light
  // 200 would then read as -56 and count as dark. Nothing checks the range here, so callers stay
  // within width, height and channels.
  uchar at(int x, int y, int c = 0) const { return uchar(pixels[(qsizetype(y) * width + x) * channels + c]); }
};

// Reads the four header fields (magic, width, height, largest value), then takes the rest of the
// file as pixels. The largest value is only stepped over: samples are taken to be one byte each,
// and the header to hold no comment lines.
Pnm readPnm(const QString& path) {
  QFile f(path);
  Pnm p;
  if (!f.open(QIODevice::ReadOnly)) return p;
  const QByteArray data = f.readAll();
  QList<QByteArray> fields;
  qsizetype i = 0;
  while (fields.size() < 4 && i < data.size()) {
    while (i < data.size() && QChar(data[i]).isSpace()) ++i;
    const qsizetype start = i;
    while (i < data.size() && !QChar(data[i]).isSpace()) ++i;
    fields << data.mid(start, i - start);
  }
  // Exactly one whitespace byte ends the header. Skipping more would eat pixels whose value
  // happens to be 10 or 32 and shift the whole picture. In "P5\n4 2\n255\n" the fourth field ends
  // at index 10 and the pixels begin at 11.
  ++i;
  if (fields.size() < 4) return p;
  p.channels = fields[0] == "P6" ? 3 : 1;
  p.width = fields[1].toInt();
  p.height = fields[2].toInt();
  p.pixels = data.mid(i);
  return p;
}

std::unique_ptr<DkText> text(const QString& s, double x, double y, double height) {
  auto t = std::make_unique<DkText>();
  t->text = s;
  t->position = {x, y, 0};
  t->height = height;
  return t;
}

}  // namespace

// Prints one drawing twice into the same PDF, once whole and once cut down to a layer, and reads
// each page's text back separately. The accented letters check that the file maps its glyphs back
// to Unicode, not only that they look right.
TEST(DrawkitRenderPdf, TextsAndAttributesAreSearchableOnPagesOfTheSizeAsked) {
  DK_OUTSIDE_MISSING(!havePoppler() || !haveProgram(QStringLiteral("qpdf")), "poppler-utils or qpdf is not installed (scripts/setup)");
  QTemporaryDir dir;
  auto db = DkDatabase::create();
  addLayer(*db, QStringLiteral("TESTI"), 1);
  addEntity(*db, line(0, 0, 400, 0));
  addEntity(*db, line(400, 0, 400, 280));
  addEntity(*db, text(QStringLiteral("Quadro elettrico àèìòù"), 20, 250, 8));
  auto other = text(QStringLiteral("Pagina dei testi ÀÉ"), 20, 200, 6);
  other->setLayer(QStringLiteral("TESTI"));
  addEntity(*db, std::move(other));
  auto m = std::make_unique<DkMText>();
  m->location = {20, 150, 0};
  m->height = 5;
  // \P starts a new paragraph and \H1.5x enlarges the text within the braces, so the two phrases
  // are looked for separately below.
  m->text = QStringLiteral("Riga uno\\P{\\H1.5x;Riga due perché}");
  addEntity(*db, std::move(m));
  // A block with an attribute: the reference's value is printed, not the definition's tag.
  const DkObjectId blk = addBlock(*db, QStringLiteral("RELE"));
  auto def = std::make_unique<DkAttributeDefinition>();
  def->tag = QStringLiteral("SIGLA");
  def->height = 5;
  addEntity(*db, std::move(def), blk.handle);
  addEntity(*db, line(0, 0, 20, 0), blk.handle);
  auto ref = std::make_unique<DkBlockReference>();
  ref->block = blk.handle;
  ref->position = {100, 100, 0};
  const DkObjectId refId = addEntity(*db, std::move(ref));
  auto attr = std::make_unique<DkAttribute>();
  attr->tag = QStringLiteral("SIGLA");
  attr->text = QStringLiteral("-KM1 Contattore ù");
  attr->position = {100, 92, 0};
  attr->height = 5;
  db->open<DkBlockReference>(refId, DkOpenMode::kForWrite)->appendAttribute(std::move(attr));
  db->open<DkBlockReference>(refId, DkOpenMode::kForRead)->close();
  auto hiddenAttr = std::make_unique<DkAttribute>();
  hiddenAttr->tag = QStringLiteral("NASCOSTO");
  hiddenAttr->text = QStringLiteral("Invisibile");
  // Flag 1 marks an attribute as invisible, as in DXF; its value must not reach the page's text.
  hiddenAttr->flags = 1;
  hiddenAttr->height = 5;
  db->open<DkBlockReference>(refId, DkOpenMode::kForWrite)->appendAttribute(std::move(hiddenAttr));
  db->open<DkBlockReference>(refId, DkOpenMode::kForRead)->close();

  DkPdfRequest req;
  req.fileName = dir.filePath(QStringLiteral("fogli.pdf"));
  req.widthMm = 420;
  req.heightMm = 297;
  req.marginLeft = req.marginRight = 3.536;
  req.marginTop = req.marginBottom = 5;
  // Each page is a layout handle and a list of layers. The empty page prints everything, so an
  // empty list means all layers, while the second keeps TESTI alone.
  req.pages = {{}, {0, {QStringLiteral("TESTI")}}};
  QString error;
  ASSERT_TRUE(exportPdf(*db, req, &error)) << error.toStdString();

  int rc = 0;
  const QString info = QString::fromUtf8(run(QStringLiteral("pdfinfo"), {req.fileName}, &rc));
  EXPECT_EQ(rc, 0);
  EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+2\\n")))) << info.toStdString();
  // 420 mm / 25.4 * 72 = 1190.55 and 297 mm gives 841.89, so the pattern expects a page size
  // rounded to whole points.
  EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Page size:\\s+1191 x 842 pts")))) << info.toStdString();
  // qpdf exits with 0 only when the check finds neither errors nor warnings.
  run(QStringLiteral("qpdf"), {QStringLiteral("--check"), req.fileName}, &rc);
  EXPECT_EQ(rc, 0);

  // simplified() turns line breaks and runs of spaces into single spaces, so a phrase is found
  // however pdftotext lays it out.
  auto pageText = [&](int page) {
    const QString out = dir.filePath(QStringLiteral("p%1.txt").arg(page));
    run(QStringLiteral("pdftotext"), {QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"), QString::number(page),
                                      QStringLiteral("-enc"), QStringLiteral("UTF-8"), req.fileName, out});
    QFile f(out);
    f.open(QIODevice::ReadOnly);
    return QString::fromUtf8(f.readAll()).simplified();
  };
  const QString first = pageText(1), second = pageText(2);
  for (const char* s : {"Quadro elettrico àèìòù", "Pagina dei testi ÀÉ", "Riga uno", "Riga due perché", "-KM1 Contattore ù"})
    EXPECT_TRUE(first.contains(QString::fromUtf8(s))) << s << " in: " << first.toStdString();
  EXPECT_FALSE(first.contains(QStringLiteral("Invisibile")));
  EXPECT_FALSE(first.contains(QStringLiteral("SIGLA")));
  // The page of one layer holds that layer only.
  EXPECT_TRUE(second.contains(QStringLiteral("Pagina dei testi ÀÉ"))) << second.toStdString();
  EXPECT_FALSE(second.contains(QStringLiteral("Quadro")));
}

TEST(DrawkitRenderPdf, LineWeightIsMillimetresWideWhenShownAndThinOtherwise) {
  DK_OUTSIDE_MISSING(!havePoppler(), "poppler-utils is not installed (scripts/setup)");
  QTemporaryDir dir;
  auto db = DkDatabase::create();
  // A 100 x 100 frame of dots fixes the extents: the page is 100 x 100 mm, so 1:1.
  for (auto [x, y] : {std::pair{0.0, 0.0}, std::pair{100.0, 100.0}}) addEntity(*db, line(x, y, x, y));
  // The line runs from y 10 to 90 at mid-page, so the middle row of the picture is sure to cross
  // it.
  auto l = line(50, 10, 50, 90);
  // Line weights are in hundredths of a millimetre: 50 is 0.5 mm.
  l->setLineWeight(50);
  addEntity(*db, std::move(l));
  for (bool weights : {true, false}) {
    SCOPED_TRACE(weights);
    DkPdfRequest req;
    req.fileName = dir.filePath(QStringLiteral("lw.pdf"));
    req.widthMm = req.heightMm = 100;
    req.lineWeights = weights;
    QString error;
    ASSERT_TRUE(exportPdf(*db, req, &error)) << error.toStdString();
    run(QStringLiteral("pdftoppm"), {QStringLiteral("-gray"), QStringLiteral("-r"), QStringLiteral("600"),
                                     QStringLiteral("-singlefile"), req.fileName, dir.filePath(QStringLiteral("lw"))});
    const Pnm img = readPnm(dir.filePath(QStringLiteral("lw.pgm")));
    ASSERT_GT(img.width, 2000);
    // Dark pixels across the middle row.
    int dark = 0;
    const int y = img.height / 2;
    for (int x = 0; x < img.width; ++x)
      if (img.at(x, y) < 128) ++dark;
    // 0.5 mm at 600 dpi is 11.8 pixels, so a count of 11 or 12 passes.
    if (weights) EXPECT_NEAR(dark, 0.5 / 25.4 * 600, 1.0);
    else EXPECT_LE(dark, 2);
    // Without this, a line that was not drawn at all would pass as a thin one.
    EXPECT_GE(dark, 1);
  }
}

TEST(DrawkitRenderPdf, MonochromeHasNoColourAndAFailedWriteKeepsTheOldFile) {
  DK_OUTSIDE_MISSING(!havePoppler(), "poppler-utils is not installed (scripts/setup)");
  QTemporaryDir dir;
  auto db = DkDatabase::create();
  // Colours 1 to 6 are all real hues, so any that escaped the monochrome setting would show up in
  // the count.
  for (int c = 1; c <= 6; ++c) {
    auto l = line(0, c * 10, 100, c * 10, QStringLiteral("0"), c);
    l->setLineWeight(100);
    addEntity(*db, std::move(l));
  }
  DkPdfRequest req;
  req.fileName = dir.filePath(QStringLiteral("mono.pdf"));
  req.widthMm = 120;
  req.heightMm = 80;
  req.monochrome = true;
  ASSERT_TRUE(exportPdf(*db, req));
  run(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("100"), QStringLiteral("-singlefile"), req.fileName,
                                   dir.filePath(QStringLiteral("mono"))});
  const Pnm img = readPnm(dir.filePath(QStringLiteral("mono.ppm")));
  // Equal channels prove something only in a colour picture; this also stops a failed read, which
  // has one channel.
  ASSERT_EQ(img.channels, 3);
  int coloured = 0, dark = 0;
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x) {
      const int r = img.at(x, y, 0), g = img.at(x, y, 1), b = img.at(x, y, 2);
      // The tolerance of 8 leaves room for small rounding differences between the channels of a
      // grey edge pixel.
      if (std::abs(r - g) > 8 || std::abs(g - b) > 8) ++coloured;
      if (r < 64) ++dark;
    }
  EXPECT_EQ(coloured, 0);
  // A blank page has no coloured pixels either, so some ink is required too.
  EXPECT_GT(dark, 500);

  // A page that cannot be made, or a folder that does not exist: false, the file kept.
  const QByteArray before = [&] {
    QFile f(req.fileName);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
  }();
  QString error;
  DkPdfRequest bad = req;
  // 70 + 60 = 130 mm of margins on a page 120 mm wide leave no room to draw.
  bad.marginLeft = 70;
  bad.marginRight = 60;
  EXPECT_FALSE(exportPdf(*db, bad, &error));
  EXPECT_EQ(error, QStringLiteral("Margini della pagina non validi"));
  // Starting again from the good request gives each failure a single cause.
  bad = req;
  // NaN makes every ordered comparison false, so a plain "width <= 0" test would not catch it.
  bad.widthMm = std::nan("");
  EXPECT_FALSE(exportPdf(*db, bad, &error));
  bad = req;
  bad.fileName = dir.filePath(QStringLiteral("manca/f.pdf"));
  EXPECT_FALSE(exportPdf(*db, bad, &error));
  EXPECT_TRUE(error.startsWith(QStringLiteral("Impossibile scrivere il file"))) << error.toStdString();
  QFile f(req.fileName);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), before);
}

TEST(DrawkitRenderPdf, APaperLayoutPrintsItsViewportsAndItsOwnEntities) {
  DK_OUTSIDE_MISSING(!havePoppler(), "poppler-utils is not installed (scripts/setup)");
  QTemporaryDir dir;
  auto db = DkDatabase::create();
  addEntity(*db, text(QStringLiteral("Nel riquadro è"), 10, 10, 5));
  const DkHandle paper = db->paperSpaceId().handle;
  addEntity(*db, text(QStringLiteral("Cartiglio"), 150, 10, 4), paper);
  auto vp = std::make_unique<DkViewport>();
  vp->center = {100, 60, 0};
  vp->width = 160;
  vp->height = 80;
  vp->number = 2;
  vp->status = 2;
  // With 40 units shown over 80 mm the scale is 2, and the text at (10, 10) lands at x = 100 + (10
  // - 40) * 2 = 40, y = 60 + (10 - 20) * 2 = 40 on the sheet, well inside the viewport.
  vp->viewCenter = {40, 20, 0};
  vp->viewHeight = 40;
  addEntity(*db, std::move(vp), paper);
  DkPdfRequest req;
  req.fileName = dir.filePath(QStringLiteral("foglio.pdf"));
  req.widthMm = 210;
  req.heightMm = 120;
  // The second page is the model itself, which holds the same text; the checks below therefore
  // read page 1 alone.
  req.pages = {{paper, {}}, {}};
  QString error;
  ASSERT_TRUE(exportPdf(*db, req, &error)) << error.toStdString();
  int rc = 0;
  const QString info = QString::fromUtf8(run(QStringLiteral("pdfinfo"), {req.fileName}, &rc));
  EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+2\\n")))) << info.toStdString();
  const QString out = dir.filePath(QStringLiteral("p.txt"));
  run(QStringLiteral("pdftotext"), {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"),
                                    QStringLiteral("-enc"), QStringLiteral("UTF-8"), req.fileName, out});
  QFile f(out);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QString page = QString::fromUtf8(f.readAll());
  EXPECT_TRUE(page.contains(QStringLiteral("Nel riquadro è"))) << page.toStdString();
  EXPECT_TRUE(page.contains(QStringLiteral("Cartiglio"))) << page.toStdString();
  // The viewport shows the model at its scale: 80 mm of paper for 40 units, so the text of
  // height 5 stands 10 mm high on the page.
  run(QStringLiteral("pdftoppm"), {QStringLiteral("-gray"), QStringLiteral("-r"), QStringLiteral("254"), QStringLiteral("-f"),
                                   QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"), QStringLiteral("-singlefile"),
                                   req.fileName, dir.filePath(QStringLiteral("foglio"))});
  // 254 dpi makes 10 pixels per millimetre, hence the factors of 10 below.
  const Pnm img = readPnm(dir.filePath(QStringLiteral("foglio.pgm")));
  ASSERT_GT(img.width, 1000);
  // Rows with ink left of the title text (x below 140 mm): the model text only.
  int top = -1, bottom = -1;
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < 140 * 10; ++x)
      if (img.at(x, y) < 128) {
        // The first inked row fixes the top and each later one moves the bottom, so the span runs
        // over gaps between accents and letters. A printed viewport border would stretch it to
        // about 80 mm and fail the check.
        if (top < 0) top = y;
        bottom = y;
        break;
      }
  // Accepts 9 to 15 mm. With no ink at all both rows stay -1, the height comes out as 0.1 mm and
  // the check fails.
  EXPECT_NEAR((bottom - top + 1) / 10.0, 10 * 1.2, 3.0) << "capitals 10 mm, with accents and descenders";
}
