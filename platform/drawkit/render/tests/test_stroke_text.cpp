// Texts of the CAD stroke fonts drawn with the installed LFF fonts: for each style name, the
// ink in the picture and the extents the kit reports are as wide as the font file's own
// glyph widths and letter spacing make them, placed by every alignment; multiline texts wrap
// by the same widths and take their style's width factor.
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include "platform/drawkit/dk_stroke_font.h"
#include "platform/drawkit/render/dk_fonts.h"
#include "platform/drawkit/render/dk_mtext.h"
#include "platform/drawkit/render/dk_output.h"
#include "render_helpers.h"

using namespace dk;
using namespace rtest;

namespace {

constexpr QRgb kWhite = 0xFFFFFF;

// What the file says, read here on its own: the letter spacing and, for glyphs made of
// straight strokes only, their ink from left to right.
struct FileGlyphs {
  double letterSpacing = 0;
  QHash<QChar, std::pair<double, double>> straight;  // character -> left, right
};

FileGlyphs readFile(const QString& path) {
  FileGlyphs out;
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return out;
  const QString text = QString::fromUtf8(f.readAll());
  const QRegularExpression spacing(QStringLiteral("^# LetterSpacing:\\s*([0-9.]+)"), QRegularExpression::MultilineOption);
  out.letterSpacing = spacing.match(text).captured(1).toDouble();
  for (const QString& block : text.split(QRegularExpression(QStringLiteral("\\n\\s*\\n")))) {
    const QStringList lines = block.trimmed().split(QLatin1Char('\n'));
    bool ok = false;
    if (lines.size() < 2 || !lines[0].startsWith(QLatin1Char('['))) continue;
    const uint code = lines[0].mid(1, lines[0].indexOf(QLatin1Char(']')) - 1).toUInt(&ok, 16);
    if (!ok || code < 0x21 || code > 0x7E) continue;
    double left = 1e9, right = -1e9;
    bool straight = true;
    for (qsizetype i = 1; i < lines.size(); ++i) {
      if (lines[i].startsWith(QLatin1Char('C')) || lines[i].contains(QLatin1Char('A'))) straight = false;
      for (const QString& point : lines[i].split(QLatin1Char(';'))) {
        const double x = point.section(QLatin1Char(','), 0, 0).toDouble();
        left = std::min(left, x);
        right = std::max(right, x);
      }
    }
    if (straight) out.straight.insert(QChar(code), {left, right});
  }
  return out;
}

void addStyle(DkDatabase& db, const QString& name, const QString& font, double widthFactor = 1) {
  auto* styles = db.open<DkSymbolTable>(db.textStyleTableId(), DkOpenMode::kForWrite);
  auto st = std::make_unique<DkTextStyleTableRecord>();
  st->setName(name);
  st->font = font;
  st->widthFactor = widthFactor;
  styles->add(std::move(st));
  styles->close();
}

QImage draw(DkDatabase& db, int w, int h) {
  DkImageRequest req;
  req.size = {w, h};
  req.antialias = false;
  req.window = std::make_pair(DkPoint3{0, 0, 0}, DkPoint3{double(w - 1), double(h - 1), 0});
  return renderImage(db, req);
}

bool haveStrokeFonts() { return QFileInfo::exists(DkStrokeFonts::folder() + QStringLiteral("/standard.lff")); }

}  // namespace

TEST(DrawkitRenderStrokeText, EachStrokeFontIsAsWideAsItsFileSaysInEveryAlignment) {
  if (!haveStrokeFonts()) GTEST_SKIP() << "librecad-data missing";
  struct Font {
    const char* style;  // the style's font name
    const char* file;   // the LFF file it is drawn with
  } fonts[] = {{"txt", "standard"},      {"simplex.shx", "simplex"}, {"romans", "romans"},  {"romand.shx", "romand"},
               {"romanc", "romanc"},     {"romant.shx", "romant"},   {"iso", "iso"},        {"isocp.shx", "iso"},
               {"isoct", "iso"},         {"italic.shx", "italicc"},  {"gothice", "gothgbt"}, {"scripts.shx", "scripts"},
               {"greek", "greekc"},      {"complex.shx", "romanc"}};
  constexpr double kHeight = 45, kScale = kHeight / 9;  // 5 pixels per font unit
  struct Placing {
    const char* what;
    int hAlign;
    double widthFactor;
  } placings[] = {{"left", 0, 1}, {"centre", 1, 1}, {"right, wide", 2, 1.5}, {"fit", 5, 1}};
  for (const Font& font : fonts) {
    const FileGlyphs file = readFile(DkStrokeFonts::folder() + QLatin1Char('/') + QLatin1String(font.file) + QStringLiteral(".lff"));
    // Three letters of straight strokes the file has, and their width by the file.
    QString text;
    for (QChar c : QStringLiteral("HILTEFNKXZVMWAY"))
      if (text.size() < 3 && file.straight.contains(c)) text += c;
    ASSERT_EQ(text.size(), 3) << font.style;
    double fileWidth = 2 * file.letterSpacing;
    for (QChar c : text) fileWidth += file.straight[c].second;
    const double firstLeft = file.straight[text[0]].first;

    for (const Placing& pl : placings) {
      auto db = DkDatabase::create();
      addStyle(*db, QStringLiteral("TRATTO"), QString::fromLatin1(font.style));
      auto t = std::make_unique<DkText>();
      t->text = text;
      t->style = QStringLiteral("TRATTO");
      t->height = kHeight;
      t->widthFactor = pl.widthFactor;
      t->position = {20, 30, 0};
      t->hAlign = pl.hAlign;
      t->alignPoint = pl.hAlign == 5 ? DkPoint3{380, 30, 0} : DkPoint3{400, 30, 0};
      const double sx = pl.hAlign == 5 ? 360 / fileWidth : kScale * pl.widthFactor;
      const double width = fileWidth * sx;
      const double start = pl.hAlign == 0 || pl.hAlign == 5 ? 20 : pl.hAlign == 1 ? 400 - width / 2 : 400 - width;
      // The reported extents, from the database's own measuring and from the display's.
      const DkText copy(*t);
      EXPECT_NEAR(copy.extents(db->textMetrics()).min.x, start, 1e-6) << font.style << " " << pl.what;
      EXPECT_NEAR(copy.extents(db->textMetrics()).max.x, start + width, 1e-6) << font.style << " " << pl.what;
      addEntity(*db, std::move(t));
      const QRect ink = inkBox(draw(*db, 600, 100), kWhite);
      EXPECT_NEAR(ink.left(), start + firstLeft * sx, 1.5) << font.style << " " << pl.what;
      EXPECT_NEAR(ink.right(), start + width, 1.5) << font.style << " " << pl.what;
      useFontMetrics(*db);
      EXPECT_NEAR(copy.extents(db->textMetrics()).max.x, start + width, 1e-6) << font.style << " " << pl.what;
    }
  }
}

TEST(DrawkitRenderStrokeText, ObliqueSlantsMissingCharactersStandInAndMultilineTextsWrapByTheStrokes) {
  if (!haveStrokeFonts()) GTEST_SKIP() << "librecad-data missing";
  const FileGlyphs standard = readFile(DkStrokeFonts::folder() + QStringLiteral("/standard.lff"));
  ASSERT_TRUE(standard.straight.contains(QLatin1Char('H')));
  const double h = standard.straight[QLatin1Char('H')].second, ls = standard.letterSpacing;

  // Slanted by 30 degrees: the top of the last upright stroke moves right by the height's share.
  auto db = DkDatabase::create();
  auto t = std::make_unique<DkText>();
  t->text = QStringLiteral("HH");
  t->height = 45;
  t->position = {20, 30, 0};
  t->oblique = 30 * kPi / 180;
  addEntity(*db, std::move(t));
  const QRect slanted = inkBox(draw(*db, 300, 100), kWhite);
  EXPECT_NEAR(slanted.right(), 20 + (2 * h + ls) * 5 + 45 * std::tan(30 * kPi / 180), 1.5);
  EXPECT_NEAR(slanted.height(), 46, 1.5);

  // Characters no stroke font has are drawn as the font's "?", never skipped or a crash.
  const DkStrokeFont* font = DkStrokeFonts::instance().fontFor(QStringLiteral("txt"));
  ASSERT_TRUE(font);
  const QString missing = QString::fromUcs4(U"H\U0010FFFD\U0010FFFDH");
  EXPECT_EQ(font->width(missing), font->width(QStringLiteral("H??H")));
  auto db2 = DkDatabase::create();
  auto m = std::make_unique<DkText>();
  m->text = missing;
  m->height = 9;
  m->position = {10, 10, 0};
  addEntity(*db2, std::move(m));
  EXPECT_NEAR(inkBox(draw(*db2, 200, 40), kWhite).right(), 10 + font->width(missing), 1.5);

  // Words wrap where the strokes' widths say: "HHHH" is 4 widths and 3 spacings wide.
  const QString family = DkFontTable::instance().familyFor(QStringLiteral("txt"));
  const double word = 4 * h + 3 * ls, line = 2 * word + ls + font->wordSpacing();
  EXPECT_EQ(layoutMText(QStringLiteral("HHHH HHHH"), family, 9, line + 0.5, 1).lines.size(), 1u);
  const DkMTextLayout wrapped = layoutMText(QStringLiteral("HHHH HHHH"), family, 9, line - 0.5, 1);
  ASSERT_EQ(wrapped.lines.size(), 2u);
  EXPECT_NEAR(wrapped.lines[1].width, word, 1e-9);

  // A multiline text takes its style's width factor: drawn and reported twice as wide.
  for (double factor : {1.0, 2.0}) {
    auto db3 = DkDatabase::create();
    addStyle(*db3, QStringLiteral("LARGO"), QStringLiteral("txt"), factor);
    auto mt = std::make_unique<DkMText>();
    mt->text = QStringLiteral("HHHH");
    mt->style = QStringLiteral("LARGO");
    mt->height = 18;
    mt->location = {10, 90, 0};
    const DkMText copy(*mt);
    addEntity(*db3, std::move(mt));
    const QRect ink = inkBox(draw(*db3, 300, 100), kWhite);
    EXPECT_NEAR(ink.right(), 10 + word * 2 * factor, 1.5) << factor;
    EXPECT_NEAR(copy.extents(db3->textMetrics()).max.x, 10 + word * 2 * factor, 1e-9) << factor;
  }
}
