// Stroke fonts read from LFF text: header values, polylines with bulges, references to other
// glyphs, the "?" stand-in for missing characters, damaged files; and the kit's text
// extents, which come from the installed stroke font a style names (no Gui needed).
#include <QFileInfo>
#include <gtest/gtest.h>

#include "drawkit_helpers.h"
#include "platform/drawkit/dk_stroke_font.h"
#include "platform/drawkit/dk_tables.h"
#include "platform/drawkit/dk_text_metrics.h"

using namespace dk;

namespace {

// A font of our own: "A" of straight strokes, "O" a circle of two half-turn bulges reaching
// 4.5 left and right of x = 1, "Q" the "O" with a tail of its own, "?" and a loop of
// references; junk lines between.
const QByteArray kFont =
    "# Format:            LibreCAD Font 1\n"
    "# LetterSpacing:     2\n"
    "# WordSpacing:       5\n"
    "# LineSpacingFactor: 1.5\n"
    "\n"
    "[0041] A\n"
    "0,0;2,9;4,0\n"
    "1,4;3,4\n"
    "\n"
    "[004f] O\n"
    "1,0;1,9,A1;1,0,A1\n"
    "\n"
    "[#0051] Q\n"
    "C004f\n"
    "4,2;6.5,-1\n"
    "\n"
    "[003f] ?\n"
    "0,9;2,9;2,5;1,5\n"
    "1,0;1,1\n"
    "\n"
    "[0058] X\n"
    "C0059\n"
    "0,0;1,1\n"
    "\n"
    "[0059] Y\n"
    "C0058\n"
    "\n"
    "[zzzz] not a glyph\n"
    "1,2;x,3\n"
    "rubbish\n";

}  // namespace

TEST(DrawkitStrokeFont, GlyphsBulgesReferencesAndSpacingAreRead) {
  QString error;
  const auto font = DkStrokeFont::parse(kFont, &error);
  ASSERT_TRUE(font) << error.toStdString();
  EXPECT_EQ(font->letterSpacing(), 2);
  EXPECT_EQ(font->wordSpacing(), 5);
  EXPECT_EQ(font->lineSpacingFactor(), 1.5);

  struct Case {
    char32_t c;
    size_t strokes;
    double left, right;
  } cases[] = {{U'A', 2, 0, 4}, {U'O', 1, -3.5, 5.5}, {U'Q', 2, -3.5, 6.5}, {U'?', 2, 0, 2}};
  for (const Case& c : cases) {
    const DkStrokeGlyph* g = font->glyph(c.c);
    ASSERT_TRUE(g) << char(c.c);
    EXPECT_EQ(g->strokes.size(), c.strokes) << char(c.c);
    EXPECT_NEAR(g->left, c.left, 1e-9) << char(c.c);
    EXPECT_NEAR(g->right, c.right, 1e-9) << char(c.c);
  }
  // The bulge of the file's second point bends the first segment.
  const auto& circle = font->glyph(U'O')->strokes[0];
  ASSERT_EQ(circle.size(), 3u);
  EXPECT_EQ(circle[0].bulge, 1);
  EXPECT_EQ(circle[1].bulge, 1);
  EXPECT_EQ(circle[2].bulge, 0);

  // Glyph advances are the right edge plus the letter spacing, spaces the word spacing; the
  // width leaves out the last letter spacing. A missing character is drawn as "?".
  struct Line {
    const char* text;
    double advance, width;
  } lines[] = {{"A", 6, 4},         {"AA", 12, 10},          {"A A", 17, 15}, {"AO", 13.5, 11.5},
               {"A ", 11, 11},      {"Z", 4, 2},             {"", 0, 0},      {"\u00e8A", 10, 8}};
  for (const Line& l : lines) {
    EXPECT_NEAR(font->advance(QString::fromUtf8(l.text)), l.advance, 1e-9) << l.text;
    EXPECT_NEAR(font->width(QString::fromUtf8(l.text)), l.width, 1e-9) << l.text;
  }
  // A loop of references ends; the glyph keeps what it could collect.
  ASSERT_TRUE(font->glyph(U'X'));
  EXPECT_GE(font->glyph(U'X')->strokes.size(), 1u);
  EXPECT_TRUE(font->hasGlyph(U'Y'));
}

TEST(DrawkitStrokeFont, DamagedOrEmptyFilesGiveNoFontAndMissingQuestionMarksABlank) {
  QString error;
  for (const QByteArray& text : {QByteArray(), QByteArray("# LetterSpacing: 3\n"), QByteArray("\x00\xff\xfe[", 4)}) {
    EXPECT_FALSE(DkStrokeFont::parse(text, &error));
    EXPECT_FALSE(error.isEmpty());
  }
  EXPECT_FALSE(DkStrokeFont::read(QStringLiteral("/nonexistent/qn.lff"), &error));
  // Without a "?" a missing character advances like a space; huge or broken numbers are
  // skipped, the rest of the glyph kept.
  const auto font = DkStrokeFont::parse("[0041] A\n0,0;1e300,9\n0,0;4,9,Anan\n# WordSpacing: -4\n", &error);
  ASSERT_TRUE(font);
  EXPECT_EQ(font->wordSpacing(), 6.75);
  ASSERT_TRUE(font->glyph(U'A'));
  EXPECT_EQ(font->glyph(U'A')->strokes.size(), 1u);
  EXPECT_EQ(font->glyph(U'A')->right, 4);
  EXPECT_FALSE(font->glyph(U'B'));
  EXPECT_EQ(font->advance(QStringLiteral("BA")), 6.75 + 4 + 3);
}

// Names of styles to the installed font files, and the kit's extents from their glyphs.
TEST(DrawkitStrokeFont, StyleNamesFindTheInstalledFontsAndGiveTheExtents) {
  if (!QFileInfo::exists(DkStrokeFonts::folder() + QStringLiteral("/standard.lff"))) GTEST_SKIP() << "librecad-data missing";
  struct Case {
    const char* name;
    const char* file;  // null: no stroke font
  } cases[] = {{"txt", "standard"},          {"TXT.SHX", "standard"},     {"romans.shx", "romans"},
               {"simplex", "simplex"},       {"isocp.shx", "iso"},        {"isoct3", "iso"},
               {"complex", "romanc"},        {"italic.shx", "italicc"},   {"gothice", "gothgbt"},
               {"greek", "greekc"},          {"C:\\Fonts\\romand.shx", "romand"}, {"monotxt", nullptr},
               {"arial.ttf", nullptr},       {"standard.ttf", nullptr},    {"", nullptr}};
  for (const Case& c : cases) {
    const DkStrokeFont* font = DkStrokeFonts::instance().fontFor(QString::fromLatin1(c.name));
    if (!c.file) {
      EXPECT_FALSE(font) << c.name;
      continue;
    }
    EXPECT_EQ(font, DkStrokeFonts::instance().fontFor(QString::fromLatin1(c.file))) << c.name;
    ASSERT_TRUE(font) << c.name;
  }
  // What romand lacks comes from the unicode stroke font, what that lacks too is its "?".
  const DkStrokeFont* romand = DkStrokeFonts::instance().fontFor(QStringLiteral("romand"));
  const DkStrokeFont* unicode = DkStrokeFonts::instance().fontFor(QStringLiteral("unicode"));
  ASSERT_TRUE(unicode);
  ASSERT_FALSE(romand->hasGlyph(U'\u2300'));
  EXPECT_EQ(romand->glyph(U'\u2300'), unicode->glyph(U'\u2300'));
  EXPECT_TRUE(unicode->hasGlyph(U'\u2300'));
  EXPECT_FALSE(unicode->hasGlyph(U'\U0010FFFD'));
  EXPECT_EQ(romand->glyph(U'\U0010FFFD'), romand->glyph(U'?'));
  EXPECT_EQ(unicode->glyph(U'\U0010FFFD'), unicode->glyph(U'?'));

  auto db = DkDatabase::create();
  auto* styles = dktest::openWrite<DkSymbolTable>(*db, db->textStyleTableId());
  auto st = std::make_unique<DkTextStyleTableRecord>();
  st->setName(QStringLiteral("TRATTO"));
  st->font = QStringLiteral("romans.shx");
  styles->add(std::move(st));
  styles->close();
  const DkStrokeFont* romans = DkStrokeFonts::instance().fontFor(QStringLiteral("romans"));
  DkText t;
  t.text = QStringLiteral("-KM1 %%c10");
  t.style = QStringLiteral("TRATTO");
  t.height = 4.5;
  t.widthFactor = 0.8;
  const double w = romans->width(QStringLiteral("-KM1 \u230010")) * 4.5 / 9 * 0.8;
  EXPECT_NEAR(t.extents(db->textMetrics()).max.x, w, 1e-9);
  // Right-aligned: the box ends at the align point.
  t.hAlign = 2;
  t.alignPoint = {100, 0, 0};
  const DkExtents e = t.extents(db->textMetrics());
  EXPECT_NEAR(e.max.x, 100, 1e-9);
  EXPECT_NEAR(e.min.x, 100 - w, 1e-9);
}
