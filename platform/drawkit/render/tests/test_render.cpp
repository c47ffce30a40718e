// What the renderer draws: layers off, frozen and frozen in one viewport, colours by
// layer, block and true colour, monochrome, linetypes, texts at their capital height,
// multiline texts, images, and broken data skipped.
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "platform/drawkit/dk_objects.h"
#include "platform/drawkit/render/dk_fonts.h"
#include "platform/drawkit/render/dk_mtext.h"
#include "platform/drawkit/render/dk_output.h"
#include "render_helpers.h"

using namespace dk;
using namespace rtest;

namespace {

// Plain RGB without alpha, so pixels are masked with 0xFFFFFF before a comparison. Red, green and
// blue are what colour indexes 1, 3 and 5 are drawn as.
constexpr QRgb kWhite = 0xFFFFFF, kBlack = 0x000000, kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF;

// Drawing units one to one onto pixels: the box (0,0)-(w,h) fills a w x h image.
QImage draw(DkDatabase& db, int w, int h, bool monochrome = false, DkHandle layout = 0) {
  DkImageRequest req;
  req.size = {w, h};
  // Without smoothing each pixel has the exact colour of an entity or of the background; blended
  // edges would escape the colour counts.
  req.antialias = false;
  req.monochrome = monochrome;
  req.layout = layout;
  // The window ends at w - 1 and h - 1 so that whole units fall on whole pixels. Image rows grow
  // downwards, so y lands on row h - 1 - y, which is where the 99 - y in the tests comes from.
  if (!layout) req.window = std::make_pair(DkPoint3{0, 0, 0}, DkPoint3{double(w - 1), double(h - 1), 0});
  return renderImage(db, req);
}

// The text is not yet in a database, so a test can still set alignment, width factor or slant
// before handing it over.
std::unique_ptr<DkText> text(const QString& s, double x, double y, double height, const QString& style = QStringLiteral("Standard")) {
  auto t = std::make_unique<DkText>();
  t->text = s;
  t->position = {x, y, 0};
  t->height = height;
  t->style = style;
  return t;
}

}  // namespace

TEST(DrawkitRenderLayers, OffAndFrozenLayersLeaveNoPixelOfTheirColour) {
  auto db = DkDatabase::create();
  // The last two flags are frozen, then off: this layer is off, the next one frozen.
  addLayer(*db, QStringLiteral("SPENTO"), 1, false, true);
  addLayer(*db, QStringLiteral("CONGELATO"), 3, true, false);
  addLayer(*db, QStringLiteral("ACCESO"), 5);
  addEntity(*db, line(10, 10, 190, 10, QStringLiteral("SPENTO")));
  addEntity(*db, line(10, 20, 190, 20, QStringLiteral("CONGELATO")));
  addEntity(*db, line(10, 30, 190, 30, QStringLiteral("ACCESO")));
  // A block on layer 0 bits and a line of its own layer: referenced on the layer that is
  // off, the layer-0 part goes with it, the other part stays; on the frozen layer all goes.
  const DkObjectId blk = addBlock(*db, QStringLiteral("B"));
  addEntity(*db, line(0, 0, 50, 0, QStringLiteral("0")), blk.handle);
  // Its own colour 6 lets this line be counted apart from the blue line that lies on the same
  // layer.
  addEntity(*db, line(0, 5, 50, 5, QStringLiteral("ACCESO"), 6), blk.handle);  // magenta
  for (auto [layer, y] : {std::pair{QStringLiteral("SPENTO"), 50.0}, std::pair{QStringLiteral("CONGELATO"), 70.0}}) {
    auto r = std::make_unique<DkBlockReference>();
    r->block = blk.handle;
    r->position = {20, y, 0};
    r->setLayer(layer);
    addEntity(*db, std::move(r));
  }
  const QImage img = draw(*db, 200, 100);
  EXPECT_EQ(countColor(img, kRed), 0);
  EXPECT_EQ(countColor(img, kGreen), 0);
  // The visible line runs from 10 to 190, about 181 pixels.
  EXPECT_GT(countColor(img, kBlue), 150);
  // Magenta: only the reference on the layer that is off shows its own-layer line.
  EXPECT_NEAR(countColor(img, 0xFF00FF), 50, 2);
  EXPECT_EQ(img.pixel(30, 99 - 55) & 0xFFFFFF, 0xFF00FFu);
  // Thawed and on again, both colours come back.
  auto* off = static_cast<DkLayerTableRecord*>(db->recordNamed(db->layerTableId().handle, QStringLiteral("SPENTO")));
  // The record comes back without write access: upgradeOpen has to come before the change and
  // close after it.
  off->upgradeOpen();
  off->setIsOff(false);
  off->close();
  auto* fr = static_cast<DkLayerTableRecord*>(db->recordNamed(db->layerTableId().handle, QStringLiteral("CONGELATO")));
  fr->upgradeOpen();
  fr->setIsFrozen(false);
  fr->close();
  // The same database is drawn again without touching its entities, so layer states must be read
  // at each drawing.
  const QImage all = draw(*db, 200, 100);
  EXPECT_GT(countColor(all, kRed), 150);
  EXPECT_GT(countColor(all, kGreen), 150);
}

TEST(DrawkitRenderLayers, ALayerFrozenInOneViewportIsHiddenThereOnly) {
  auto db = DkDatabase::create();
  const DkHandle hidden = addLayer(*db, QStringLiteral("SOLO_B"), 1);
  addEntity(*db, line(0, 0, 100, 100, QStringLiteral("SOLO_B")));
  // Colour 5 on layer 0 gives a second diagonal that both viewports must show, proof that the
  // first one is not simply blank.
  addEntity(*db, line(0, 100, 100, 0, QStringLiteral("0"), 5));
  const DkHandle paper = db->paperSpaceId().handle;
  // Two viewports side by side on a 200 x 100 paper, each showing the model's 100 x 100.
  for (int i = 0; i < 2; ++i) {
    auto vp = std::make_unique<DkViewport>();
    // The centres are 50 and 150 and the width is 90, so the viewports cover 5 to 95 and 105 to
    // 195, with a gap of 10 between them.
    vp->center = {50.0 + 100 * i, 50, 0};
    vp->width = 90;
    vp->height = 90;
    // Numbering starts at 2 because number 1 is by DXF convention the paper space's own viewport.
    vp->number = 2 + i;
    vp->status = 2 + i;
    vp->viewCenter = {50, 50, 0};
    vp->viewHeight = 100;
    if (i == 0) vp->freezeLayersInViewport({hidden});
    addEntity(*db, std::move(vp), paper);
  }
  DkGsDevice device;
  applyBackground(device, 0xFFFFFF, false);
  device.setAntialiasing(false);
  // The corners are lower left, then upper right, in pixels with y growing downwards, and match
  // the 400 x 200 image painted below.
  device.onSize(QPointF(0, 199), QPointF(399, 0));
  setupLayoutViews(device, *db, paper);
  // View 0 is the paper itself; the viewports follow as views 1 and 2 in the order they were
  // added.
  ASSERT_EQ(device.numViews(), 3);
  EXPECT_EQ(device.viewAt(1)->frozenLayers().count(hidden), 1u);
  EXPECT_TRUE(device.viewAt(1)->isViewportBorderVisible());
  QImage img(400, 200, QImage::Format_RGB32);
  img.fill(Qt::white);
  QPainter p(&img);
  device.paint(p);
  p.end();
  const QRect a = device.viewAt(1)->viewportRect().toRect(), b = device.viewAt(2)->viewportRect().toRect();
  ASSERT_LT(a.right(), b.left());
  // Shrinking each rectangle by 2 pixels leaves the border out of the counts.
  EXPECT_EQ(countColor(img.copy(a.adjusted(2, 2, -2, -2)), kRed), 0);
  EXPECT_GT(countColor(img.copy(b.adjusted(2, 2, -2, -2)), kRed), 50);
  EXPECT_GT(countColor(img.copy(a.adjusted(2, 2, -2, -2)), kBlue), 50);
  EXPECT_GT(countColor(img.copy(b.adjusted(2, 2, -2, -2)), kBlue), 50);
  // The borders: palette colour 7, black on white.
  bool border = false;
  // The rectangle was rounded to whole pixels, so the border may fall one column to either side of
  // its left edge.
  for (int dx = -1; dx <= 1; ++dx) border = border || (img.pixel(a.left() + dx, a.center().y()) & 0xFFFFFF) == kBlack;
  EXPECT_TRUE(border);
}

TEST(DrawkitRenderColors, ByLayerByBlockTrueColourAndMonochrome) {
  auto db = DkDatabase::create();
  addLayer(*db, QStringLiteral("VERDE"), 3);
  const DkObjectId blk = addBlock(*db, QStringLiteral("B"));
  // The block holds one line coloured by block at y 0 and one coloured by layer on layer 0 at y 4.
  // The first takes the reference's colour, the second the colour of the reference's layer.
  addEntity(*db, line(0, 0, 40, 0, QStringLiteral("0"), kColorByBlock), blk.handle);
  addEntity(*db, line(0, 4, 40, 4, QStringLiteral("0"), kColorByLayer), blk.handle);
  // In the last case the reference has colour 1 on the green layer: its line at y 50 is red, and
  // the one at y 54 is green.
  struct Case {
    int refColor;
    QString refLayer;
    double y;
    QRgb byBlock, byLayer;
  } cases[] = {{5, QStringLiteral("0"), 10, kBlue, 0},  // layer 0 of the reference: colour 7
               {kColorByLayer, QStringLiteral("VERDE"), 30, kGreen, kGreen},
               {1, QStringLiteral("VERDE"), 50, kRed, kGreen}};
  for (const Case& c : cases) {
    auto r = std::make_unique<DkBlockReference>();
    r->block = blk.handle;
    r->position = {10, c.y, 0};
    r->setLayer(c.refLayer);
    r->setColorIndex(c.refColor);
    addEntity(*db, std::move(r));
  }
  auto tc = line(60, 80, 150, 80);
  // The true colour wins over the colour the line would get from its layer.
  tc->setTrueColor(0x123456);
  addEntity(*db, std::move(tc));
  const QImage img = draw(*db, 200, 100);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.y);
    // The reference starts at x 10 and its lines are 40 long, so column 30 is well inside both of
    // them.
    EXPECT_EQ(img.pixel(30, 99 - int(c.y)) & 0xFFFFFF, c.byBlock);
    EXPECT_EQ(img.pixel(30, 99 - int(c.y) - 4) & 0xFFFFFF, c.byLayer);
  }
  EXPECT_EQ(img.pixel(100, 19) & 0xFFFFFF, 0x123456u);
  // Monochrome: every colour black on white, nothing else.
  const QImage mono = draw(*db, 200, 100, true);
  // White and black together account for all 20000 pixels, so no grey or coloured pixel is left.
  EXPECT_EQ(countColor(mono, kWhite) + countColor(mono, kBlack), 200 * 100);
  // The black pixels are as many as the inked ones of the colour drawing: monochrome changes
  // colours and leaves the shapes alone.
  EXPECT_EQ(countColor(mono, kBlack), countInk(img, kWhite));
}

TEST(DrawkitRenderLinetypes, DashesFollowThePatternAndTheScale) {
  // Runs of drawn pixels along a horizontal line.
  auto runs = [](const QImage& img, int y) {
    std::vector<int> out;
    int run = 0;
    for (int x = 0; x < img.width(); ++x) {
      if ((img.pixel(x, y) & 0xFFFFFF) != kWhite) ++run;
      else if (run) out.push_back(run), run = 0;
    }
    // A run that reaches the right edge has no white pixel to end it, so it is stored here.
    if (run) out.push_back(run);
    return out;
  };
  for (double ltscale : {1.0, 2.0}) {
    SCOPED_TRACE(ltscale);
    auto db = DkDatabase::create();
    db->setHeaderReal(QStringLiteral("$LTSCALE"), ltscale);
    // A positive length is a dash and a negative one a gap, so a period is 15 units, or 30 at
    // scale 2.
    addLinetype(*db, QStringLiteral("TRATTEGGIO"), {10, -5});
    auto l = line(0, 50, 400, 50);
    l->setLinetype(QStringLiteral("TRATTEGGIO"));
    addEntity(*db, std::move(l));
    const QImage img = draw(*db, 401, 100);
    // The line at y 50 lies on row 99 - 50 = 49.
    const std::vector<int> r = runs(img, 49);
    ASSERT_GE(r.size(), 10u);
    // The second run is measured because the first may be cut or adjusted at the line's end. The
    // 400 units hold about 26 periods at scale 1 and 13 at scale 2, so it exists in both cases.
    EXPECT_NEAR(r[1], 10 * ltscale, 1.5);
    // Dashes fill 10 of every 15 units, about 267 pixels in all. The tolerance grows with the
    // scale because one dash more or less then weighs more.
    EXPECT_NEAR(double(countInk(img, kWhite)), 400 * 2.0 / 3, 12 * ltscale);
  }
}

TEST(DrawkitRenderText, TextHeightIsTheCapitalHeightAndTextsAreDrawn) {
  auto db = DkDatabase::create();
  // The capitals reach from y 20 to y 70, so the ink should be 50 rows high and end at row 79.
  addEntity(*db, text(QStringLiteral("HHH"), 20, 20, 50));
  const QImage img = draw(*db, 300, 100);
  const QRect box = inkBox(img, kWhite);
  EXPECT_NEAR(box.height(), 50, 2);
  EXPECT_NEAR(box.bottom(), 99 - 20, 2);
  EXPECT_NEAR(box.left(), 20, 6);
  // The measured width feeds the database's text extents.
  useFontMetrics(*db);
  const DkExtents e = DkText(*text(QStringLiteral("HHH"), 20, 20, 50)).extents(db->textMetrics());
  EXPECT_NEAR(e.max.x, box.right(), 8);

  // Width factor and oblique angle.
  struct Case {
    // A width factor of 2 adds the plain width once more. A slant of 30 degrees shifts the top by
    // 50 x tan 30, about 29 units.
    double widthFactor, oblique, widthGrowth;
  } cases[] = {{2, 0, double(box.width())}, {1, 30 * kPi / 180, 50 * std::tan(30 * kPi / 180)}};
  for (const Case& c : cases) {
    auto dbw = DkDatabase::create();
    auto tw = text(QStringLiteral("HHH"), 20, 20, 50);
    tw->widthFactor = c.widthFactor;
    tw->oblique = c.oblique;
    addEntity(*dbw, std::move(tw));
    const QRect bw = inkBox(draw(*dbw, 400, 100), kWhite);
    EXPECT_NEAR(bw.width() - box.width(), c.widthGrowth, 4) << c.widthFactor << " " << c.oblique;
    // Neither setting may change the height.
    EXPECT_NEAR(bw.height(), 50, 2);
  }

  // Alignment: centred on the align point, rotated a quarter turn.
  auto db2 = DkDatabase::create();
  auto t = text(QStringLiteral("HH"), 0, 0, 20);
  // With these alignments the text is placed by alignPoint; its position stays at the origin and
  // must have no effect.
  t->hAlign = 1;
  t->vAlign = 2;
  t->alignPoint = {50, 50, 0};
  t->rotation = kPi / 2;
  addEntity(*db2, std::move(t));
  const QRect r = inkBox(draw(*db2, 100, 100), kWhite);
  EXPECT_NEAR(r.center().x(), 49.5, 2);
  EXPECT_NEAR(r.center().y(), 49.5, 2);
  // After the quarter turn the letters run upwards, so the ink's width is the capital height of
  // 20.
  EXPECT_GT(r.height(), r.width());
  EXPECT_NEAR(r.width(), 20, 2);
}

TEST(DrawkitRenderText, MultilineCodesAndParagraphs) {
  // Formatting codes disappear with their argument up to the semicolon, while a stacked fraction
  // keeps its text. \P becomes a line break, \~ a space that does not break, and escaped braces
  // and backslashes stand for themselves.
  struct Case {
    const char* code;
    const char* plain;
  } cases[] = {{"Riga 1\\PRiga 2", "Riga 1\nRiga 2"},
               {"{\\H2x;Grande} piccolo", "Grande piccolo"},
               {"\\fArial|b1|i0;Testo \\C1;rosso", "Testo rosso"},
               {"Frazione \\S1/2;", "Frazione 1/2"},
               {"Barra \\\\ e graffe \\{\\}", "Barra \\ e graffe {}"},
               {"Spazio\\~fisso", "Spazio\u00A0fisso"},
               {"\\U+00E0 %%d", "\u00E0 \u00B0"},
               {"\\LSottolineato\\l \\Q15;obliquo \\W0.8;stretto", "Sottolineato obliquo stretto"}};
  for (const Case& c : cases)
    EXPECT_EQ(plainMText(QString::fromUtf8(c.code)), QString::fromUtf8(c.plain)) << c.code;
  // In single-line texts %%c is the diameter sign, %%p plus-minus and %%% a percent sign, so
  // "100%%%" reads as 100%.
  EXPECT_EQ(plainTextOf(QStringLiteral("%%c10 %%p0.1 100%%%")), QStringLiteral("\u230010 \u00B10.1 100%"));

  auto db = DkDatabase::create();
  auto m = std::make_unique<DkMText>();
  // The location is the top of the text, so the ink begins at row 9 and grows downwards.
  m->location = {10, 90, 0};
  m->height = 10;
  m->text = QStringLiteral("HHH\\PHHH");
  addEntity(*db, std::move(m));
  const QImage img = draw(*db, 200, 100);
  // Two lines of capitals 10 high, the second 5/3 of the height lower.
  const QRect box = inkBox(img, kWhite);
  EXPECT_NEAR(box.top(), 99 - 90, 2);
  // One capital height plus one line step: 10 + 16.7 = 26.7 pixels.
  EXPECT_NEAR(box.height(), 10 + 10 * 5.0 / 3, 3);
  // Words wrap at the width.
  const DkMTextLayout wrapped = layoutMText(QStringLiteral("uno due tre quattro"), QStringLiteral("DejaVu Sans"), 10, 60, 1);
  EXPECT_GE(wrapped.lines.size(), 2u);
  for (const DkMTextLine& l : wrapped.lines) EXPECT_LE(l.width, 60 * 1.01 + 40);
}

TEST(DrawkitRenderText, AFontThatMapsToNothingFallsBackAndIsSaidOnce) {
  QStringList said;
  // The font table outlives this test and the sink refers to a local list, so the sink is removed
  // at the end. A check that returned early would leave it pointing at a dead variable.
  DkFontTable::instance().setDiagnosticsSink([&](const QString& line) { said << line; });
  struct Case {
    // Stroke fonts get an "lff:" family with the name in lower case and any extension kept. Known
    // TrueType names go to a substitute family, and a name nothing matches goes to DejaVu Sans.
    const char* font;
    const char* family;
  } cases[] = {{"romans", "lff:romans"},          {"simplex.shx", "lff:simplex.shx"}, {"TXT", "lff:txt"},
               {"isocp.shx", "lff:isocp.shx"},     {"monotxt", "DejaVu Sans Mono"}, {"arial.ttf", "Liberation Sans"},
               {"TIMES.TTF", "Liberation Serif"}, {"cour.ttf", "Liberation Mono"},  {"nessuno_qn.shx", "DejaVu Sans"}};
  for (const Case& c : cases)
    EXPECT_EQ(DkFontTable::instance().familyFor(QString::fromLatin1(c.font)), QString::fromLatin1(c.family)) << c.font;
  auto db = DkDatabase::create();
  auto* styles = db->open<DkSymbolTable>(db->textStyleTableId(), DkOpenMode::kForWrite);
  auto st = std::make_unique<DkTextStyleTableRecord>();
  st->setName(QStringLiteral("STRANO"));
  // The drawing reaches the unknown font through a style, as a real text would, and not by asking
  // the table directly.
  st->font = QStringLiteral("carattere_inesistente.shx");
  styles->add(std::move(st));
  styles->close();
  addEntity(*db, text(QStringLiteral("Uno"), 10, 10, 10, QStringLiteral("STRANO")));
  addEntity(*db, text(QStringLiteral("Due"), 10, 40, 10, QStringLiteral("STRANO")));
  const QImage img = draw(*db, 100, 60);
  // Two texts in two drawings use the missing font four times, yet only one message may be
  // written.
  draw(*db, 100, 60);
  EXPECT_GT(countInk(img, kWhite), 30);
  EXPECT_EQ(said.filter(QStringLiteral("carattere_inesistente")).size(), 1) << said.join(QLatin1Char('\n')).toStdString();
  EXPECT_EQ(said.filter(QStringLiteral("nessuno_qn")).size(), 1);
  DkFontTable::instance().setDiagnosticsSink({});
}

TEST(DrawkitRenderImages, AnImageIsDrawnAndAMissingOneShowsItsFrame) {
  QTemporaryDir dir;
  QImage red(4, 2, QImage::Format_RGB32);
  red.fill(Qt::red);
  ASSERT_TRUE(red.save(dir.filePath(QStringLiteral("rosso.png"))));
  auto db = DkDatabase::create();
  for (auto [file, x] : {std::pair{dir.filePath(QStringLiteral("rosso.png")), 10.0},
                         std::pair{dir.filePath(QStringLiteral("manca.png")), 110.0}}) {
    auto def = std::make_unique<DkRawObject>(QStringLiteral("IMAGEDEF"));
    // Group 1 holds the path of the picture; the raster entity finds it through the definition's
    // handle.
    def->groups.append({1, file});
    const DkObjectId defId = db->addObject(std::move(def), db->namedObjectsDictionaryId().handle);
    auto img = std::make_unique<DkRasterImage>();
    img->position = {x, 10, 0};
    img->u = {20, 0, 0};  // 4 pixels of 20 units: 80 wide
    // u and v are the size of one picture pixel, so two rows of 20 units make the image 40 high.
    img->v = {0, 20, 0};
    img->widthPixels = 4;
    img->heightPixels = 2;
    img->imageDef = defId.handle;
    // The colour index applies to the frame and not to the picture, whose own red must come
    // through.
    img->setColorIndex(5);
    addEntity(*db, std::move(img));
  }
  const QImage out = draw(*db, 200, 100);
  EXPECT_NEAR(countColor(out.copy(0, 0, 100, 100), kRed), 80 * 40, 200);
  // The missing one: a blue frame round an empty inside.
  const QImage right = out.copy(100, 0, 100, 100);
  EXPECT_EQ(countColor(right, kRed), 0);
  EXPECT_NEAR(countColor(right, kBlue), 2 * 80 + 2 * 40, 8);
  // The missing image covers x 110 to 190 and y 10 to 50, and this pixel is its centre.
  EXPECT_EQ(out.pixel(150, 99 - 30) & 0xFFFFFF, kWhite);
}

// All the entities share one drawing, so a single one that stops the renderer would also lose the
// red line added last.
TEST(DrawkitRenderBadInput, BrokenGeometryIsSkippedNeverACrash) {
  auto db = DkDatabase::create();
  const double nan = std::nan(""), huge = 1e300, inf = std::numeric_limits<double>::infinity();
  addEntity(*db, line(nan, 0, 10, 10));
  addEntity(*db, line(-huge, -huge, huge, huge));
  addEntity(*db, line(0, inf, 10, 10));
  addEntity(*db, text(QStringLiteral("zero"), 10, 10, 0));
  addEntity(*db, text(QStringLiteral("nan"), nan, 10, 5));
  addEntity(*db, text(QStringLiteral("alta"), 10, 10, huge));
  auto c = std::make_unique<DkCircle>();
  c->center = {50, 50, 0};
  c->radius = huge;
  addEntity(*db, std::move(c));
  auto a = std::make_unique<DkArc>();
  a->center = {50, 50, 0};
  a->radius = 10;
  a->startAngle = nan;
  addEntity(*db, std::move(a));
  auto pl = std::make_unique<DkPolyline>();
  // A vertex is its position, bulge, start width and end width; here the bulge is not a number.
  pl->vertices = {{{0, 0, 0}, nan, 0, 0}, {{10, 0, 0}, 0, 0, 0}};
  addEntity(*db, std::move(pl));
  auto wide = std::make_unique<DkPolyline>();
  // Both vertices coincide, so the chord is zero while the bulge is enormous, a case where an
  // arc's radius has no sensible value.
  wide->vertices = {{{0, 0, 0}, 1e200, 0, 0}, {{0, 0, 0}, 0, 0, 0}};
  wide->constantWidth = 1;
  addEntity(*db, std::move(wide));
  auto m = std::make_unique<DkMText>();
  m->height = 0;
  m->text = QStringLiteral("vuoto");
  addEntity(*db, std::move(m));
  auto h = std::make_unique<DkHatch>();
  // A loop without any edge gives the hatch no boundary.
  h->loops.push_back({});
  addEntity(*db, std::move(h));
  auto dense = std::make_unique<DkHatch>();
  dense->solid = false;
  dense->pattern = QStringLiteral("ANSI31");
  DkHatchLoop loop;
  loop.flags = 2;
  loop.polyline = {{{0, 0, 0}}, {{1e9, 0, 0}}, {{1e9, 1e9, 0}}};
  dense->loops.push_back(loop);
  // The offset between lines is about 1.4e-9 units across a triangle 1e9 wide, roughly 5e17 lines.
  // Generating them one by one would never end.
  dense->tail = {{53, QStringLiteral("45")}, {43, QStringLiteral("0")}, {44, QStringLiteral("0")},
                 {45, QStringLiteral("-1e-9")}, {46, QStringLiteral("1e-9")}};
  addEntity(*db, std::move(dense));
  // A block that holds a reference to itself.
  const DkObjectId blk = addBlock(*db, QStringLiteral("CICLO"));
  auto self = std::make_unique<DkBlockReference>();
  self->block = blk.handle;
  // The reference sits in the block it points to, so following it without a limit would recurse
  // forever. The line next to it is valid.
  addEntity(*db, std::move(self), blk.handle);
  addEntity(*db, line(0, 0, 5, 5), blk.handle);
  auto r = std::make_unique<DkBlockReference>();
  r->block = blk.handle;
  r->position = {20, 20, 0};
  addEntity(*db, std::move(r));
  // Large but finite: far off the image, drawn clipped in reasonable time.
  auto big = std::make_unique<DkCircle>();
  big->center = {50, 50, 0};
  big->radius = 1e11;
  addEntity(*db, std::move(big));
  auto bigArc = std::make_unique<DkArc>();
  bigArc->center = {-1e11, 0, 0};
  // The arc crosses the x axis at 50, inside the image, and looks like a straight upright line
  // there. Doubles near 1e11 still resolve about 1.5e-5 units, enough for the right pixel.
  bigArc->radius = 1e11 + 50;
  bigArc->startAngle = -0.1;
  bigArc->endAngle = 0.1;
  addEntity(*db, std::move(bigArc));
  addLinetype(*db, QStringLiteral("FINE"), {0.5, -0.5});
  auto longDashed = line(-1e11, 10, 1e11, 10);
  longDashed->setLinetype(QStringLiteral("FINE"));
  addEntity(*db, std::move(longDashed));
  auto bigPoly = std::make_unique<DkPolyline>();
  // The arc bows 0.5 x 1e11 = 5e10 away from its chord. Even with half its width of 1e10 added,
  // the band stays far from the image.
  bigPoly->vertices = {{{-1e11, 0, 0}, 0.5, 0, 0}, {{1e11, 0, 0}, 0, 0, 0}};
  bigPoly->constantWidth = 1e10;
  addEntity(*db, std::move(bigPoly));
  addEntity(*db, line(0, 90, 100, 90, QStringLiteral("0"), 1));
  const QImage img = draw(*db, 100, 100);
  // The sound line is drawn on top of all the rest, nearly 100 pixels of it.
  EXPECT_GT(countColor(img, kRed), 90);
  // Zoomed to extents, the broken entities do not stretch the view.
  DkImageRequest req;
  // No window is set in this request, so the renderer works out the view from the entities'
  // extents.
  req.size = {100, 100};
  const QImage fitted = renderImage(*db, req);
  EXPECT_GT(countInk(fitted, kWhite), 50);
  // An empty target gives no image.
  req.size = {0, 100};
  EXPECT_TRUE(renderImage(*db, req).isNull());
}

TEST(DrawkitRenderPolylines, WidthsAreFilledBandsAndBulgesAreArcs) {
  auto db = DkDatabase::create();
  auto band = std::make_unique<DkPolyline>();
  band->vertices = {{{10, 20, 0}, 0, 0, 0}, {{90, 20, 0}, 0, 0, 0}};
  // The width is spread evenly about the axis, so the band covers y 15 to 25.
  band->constantWidth = 10;
  addEntity(*db, std::move(band));
  // A half circle of radius 20 from (110, 50) to (150, 50), clockwise: over the top.
  auto arc = std::make_unique<DkPolyline>();
  // A bulge is the tangent of a quarter of the arc's angle: tan 45 degrees = 1 for a half circle,
  // and the minus sign makes it clockwise. The top is at y 70, row 29.
  arc->vertices = {{{110, 50, 0}, -1, 0, 0}, {{150, 50, 0}, 0, 0, 0}};
  addEntity(*db, std::move(arc));
  // A taper from 0 to 20 wide.
  auto taper = std::make_unique<DkPolyline>();
  // A segment takes its widths from the vertex it starts at, so 0 and 20 both stand on the first
  // one.
  taper->vertices = {{{10, 70, 0}, 0, 0, 20}, {{90, 70, 0}, 0, 0, 0}};
  addEntity(*db, std::move(taper));
  const QImage img = draw(*db, 200, 100);
  // Each crop holds just one of the three shapes, so the ink box measures that shape alone.
  const QRect b = inkBox(img.copy(0, 60, 100, 40), kWhite);
  EXPECT_NEAR(b.height(), 10, 1);
  EXPECT_NEAR(b.width(), 80, 1);
  const QRect a = inkBox(img.copy(100, 0, 100, 60), kWhite);
  EXPECT_NEAR(a.width(), 40, 1.5);
  EXPECT_NEAR(a.top(), 99 - 70, 1.5);
  EXPECT_NEAR(a.height(), 20, 1.5);
  const QRect t = inkBox(img.copy(0, 0, 100, 60), kWhite);
  EXPECT_NEAR(t.height(), 20, 1.5);
  // Two units from the start the band is 20 x 2 / 80 = 0.5 wide, so a point 8 above the axis is
  // blank. Two units from the end it is 19.5 wide and reaches 9.75 above the axis.
  EXPECT_EQ(img.pixel(12, 99 - 70 - 8) & 0xFFFFFF, kWhite);  // narrow at the start
  EXPECT_EQ(img.pixel(88, 99 - 70 - 8) & 0xFFFFFF, kBlack);  // wide at the end

  // Arcs of every size and turn cover the extents the database computes for them.
  for (double bulge : {0.3, -0.3, 1.0, 2.0, -2.0, -4.0}) {
    SCOPED_TRACE(bulge);
    auto dbb = DkDatabase::create();
    auto pl = std::make_unique<DkPolyline>();
    // The half chord is 14.1, so even a bulge of 4 reaches only 56.6 from it and stays inside the
    // 200 x 200 image.
    pl->vertices = {{{90, 90, 0}, bulge, 0, 0}, {{110, 110, 0}, 0, 0, 0}};
    // The extents are taken before the polyline is handed over to the database.
    const DkExtents e = pl->extents(dbb->textMetrics());
    addEntity(*dbb, std::move(pl));
    const QRect ink = inkBox(draw(*dbb, 200, 200), kWhite);
    EXPECT_NEAR(ink.left(), e.min.x, 1.5);
    EXPECT_NEAR(ink.right(), e.max.x, 1.5);
    // Rows count downwards, so the largest y gives the top row and the smallest the bottom one.
    EXPECT_NEAR(ink.top(), 199 - e.max.y, 1.5);
    EXPECT_NEAR(ink.bottom(), 199 - e.min.y, 1.5);
  }
}

TEST(DrawkitRenderHatches, PatternLinesStayInsideTheBoundary) {
  auto db = DkDatabase::create();
  auto h = std::make_unique<DkHatch>();
  h->solid = false;
  h->pattern = QStringLiteral("ANSI31");
  DkHatchLoop loop;
  loop.flags = 2;
  // The boundary is a square from 20 to 80 each way; the limits checked below allow one pixel of
  // rounding.
  loop.polyline = {{{20, 20, 0}}, {{80, 20, 0}}, {{80, 80, 0}}, {{20, 80, 0}}};
  h->loops.push_back(loop);
  // One family at 45 degrees, 5 units apart.
  h->tail = {{75, QStringLiteral("1")}, {76, QStringLiteral("1")}, {52, QStringLiteral("0")}, {41, QStringLiteral("1")},
             {77, QStringLiteral("0")}, {78, QStringLiteral("1")}, {53, QStringLiteral("45")}, {43, QStringLiteral("0")},
             {44, QStringLiteral("0")}, {45, QStringLiteral("-3.5355339")}, {46, QStringLiteral("3.5355339")},
             {79, QStringLiteral("0")}};
  h->setColorIndex(5);
  addEntity(*db, std::move(h));
  const QImage img = draw(*db, 100, 100);
  const QRect box = inkBox(img, kWhite);
  EXPECT_GE(box.left(), 19);
  EXPECT_LE(box.right(), 81);
  // The expected count is 720 / 1.414, about 509 pixels. A solid fill would give some 3600, so
  // this also shows that the pattern was used.
  const int inside = countColor(img, kBlue);
  // 60 x 60 crossed by lines 5 apart: 720 units of line, at 45 degrees one pixel a column.
  EXPECT_NEAR(inside, 60 * 60 / 5.0 / std::sqrt(2.0), 40);
}
