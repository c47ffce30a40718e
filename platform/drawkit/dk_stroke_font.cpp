#include "dk_stroke_font.h"

#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QMutexLocker>
#include <charconv>
#include <cmath>
#include <functional>
#include <string_view>

#include "dk_text_metrics.h"

namespace dk {

Q_LOGGING_CATEGORY(lcStrokeFonts, "qn.drawkit.strokefonts")

namespace {

// Glyph references nest this deep at most (a longer chain is a loop in a broken file).
constexpr int kMaxReferenceDepth = 8;
// The font that lends the others the characters they lack.
const QString kFallbackFont = QStringLiteral("unicode");
// Coordinates of a glyph beyond this are damage, not a drawing.
constexpr double kMaxUnits = 1000;

bool finiteUnits(double v) { return std::isfinite(v) && std::fabs(v) <= kMaxUnits; }

// "[0041] A" or "[#0041]": the code point, or false.
bool glyphHeader(const QByteArray& line, char32_t& code) {
  if (!line.startsWith('[')) return false;
  const qsizetype end = line.indexOf(']');
  if (end < 0) return false;
  QByteArray hex = line.mid(1, end - 1);
  if (hex.startsWith('#')) hex.remove(0, 1);
  bool ok = false;
  const uint v = hex.toUInt(&ok, 16);
  if (!ok || v > 0x10FFFF) return false;
  code = char32_t(v);
  return true;
}

// A number standing alone between separators (blanks around it allowed).
bool number(std::string_view s, double& v) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  return ec == std::errc() && end == s.data() + s.size() && !s.empty();
}

// "x,y;x,y,Ab;...": the points with the bulge of the segment ending at each; empty when the
// line is no polyline. (Fonts hold tens of thousands of points: read without copies.)
std::vector<DkPolyVertex> polyline(std::string_view line) {
  std::vector<DkPolyVertex> out;
  while (!line.empty()) {
    const size_t semi = line.find(';');
    std::string_view point = line.substr(0, semi);
    line = semi == std::string_view::npos ? std::string_view() : line.substr(semi + 1);
    double xy[2] = {0, 0}, bulge = 0;
    for (int part = 0; part < 2; ++part) {
      const size_t comma = point.find(',');
      if (comma == std::string_view::npos && part == 0) return {};
      if (!number(point.substr(0, comma), xy[part]) || !finiteUnits(xy[part])) return {};
      point = comma == std::string_view::npos ? std::string_view() : point.substr(comma + 1);
    }
    // What follows the point: ",A<bulge>" (anything else is skipped).
    while (!point.empty()) {
      const size_t comma = point.find(',');
      std::string_view extra = point.substr(0, comma);
      point = comma == std::string_view::npos ? std::string_view() : point.substr(comma + 1);
      while (!extra.empty() && extra.front() == ' ') extra.remove_prefix(1);
      double b = 0;
      if (!extra.empty() && extra.front() == 'A' && number(extra.substr(1), b) && std::isfinite(b) && std::fabs(b) < 1e6) bulge = b;
    }
    // The file bends the segment arriving at a point; the kit's vertices the one leaving.
    if (!out.empty()) out.back().bulge = bulge;
    out.push_back({{xy[0], xy[1], 0}, 0, 0, 0});
  }
  if (out.size() < 2) return {};
  return out;
}

}  // namespace

std::unique_ptr<DkStrokeFont> DkStrokeFont::read(const QString& path, QString* error) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) {
    if (error) *error = QStringLiteral("File %1 non leggibile").arg(path);
    return nullptr;
  }
  return parse(f.readAll(), error);
}

std::unique_ptr<DkStrokeFont> DkStrokeFont::parse(const QByteArray& text, QString* error) {
  std::unique_ptr<DkStrokeFont> font(new DkStrokeFont);
  // Glyphs as read: their own strokes and the glyphs they take strokes from.
  struct Read {
    std::vector<std::vector<DkPolyVertex>> strokes;
    std::vector<char32_t> references;
  };
  QHash<char32_t, Read> read;
  Read* current = nullptr;
  for (QByteArray line : text.split('\n')) {
    line = line.trimmed();
    if (line.isEmpty()) {
      current = nullptr;
      continue;
    }
    if (line.startsWith('#')) {
      const qsizetype colon = line.indexOf(':');
      if (colon < 0) continue;
      const QByteArray key = line.mid(1, colon - 1).trimmed();
      bool ok = false;
      const double v = line.mid(colon + 1).trimmed().toDouble(&ok);
      if (!ok || !finiteUnits(v) || v < 0) continue;
      if (key == "LetterSpacing") font->letterSpacing_ = v;
      else if (key == "WordSpacing") font->wordSpacing_ = v;
      else if (key == "LineSpacingFactor" && v > 0) font->lineSpacingFactor_ = v;
      continue;
    }
    char32_t code = 0;
    if (glyphHeader(line, code)) {
      current = &read[code];
      *current = {};
      continue;
    }
    if (!current) continue;
    if (line.startsWith('C')) {
      bool ok = false;
      const uint ref = line.mid(1).toUInt(&ok, 16);
      if (ok && ref <= 0x10FFFF) current->references.push_back(char32_t(ref));
      continue;
    }
    if (std::vector<DkPolyVertex> p = polyline(std::string_view(line.constData(), size_t(line.size()))); !p.empty())
      current->strokes.push_back(std::move(p));
  }
  if (read.isEmpty()) {
    if (error) *error = QStringLiteral("Nessun carattere nel file");
    return nullptr;
  }
  // References resolved: a glyph's strokes are its own and those of the glyphs it names.
  std::function<void(char32_t, int, std::vector<std::vector<DkPolyVertex>>&)> collect =
      [&](char32_t c, int depth, std::vector<std::vector<DkPolyVertex>>& out) {
        auto it = read.constFind(c);
        if (it == read.constEnd() || depth > kMaxReferenceDepth) return;
        for (char32_t r : it->references) collect(r, depth + 1, out);
        out.insert(out.end(), it->strokes.begin(), it->strokes.end());
      };
  // The ink of each stroke as the kit's polylines bound it, arcs included.
  const DkTextMetrics unused;
  DkPolyline pl;
  for (auto it = read.constBegin(); it != read.constEnd(); ++it) {
    DkStrokeGlyph g;
    collect(it.key(), 0, g.strokes);
    DkExtents ink;
    for (const auto& stroke : g.strokes) {
      pl.vertices = stroke;
      ink.merge(pl.extents(unused));
    }
    if (ink.isValid()) g.left = ink.min.x, g.right = ink.max.x;
    font->glyphs_.insert(it.key(), std::move(g));
  }
  return font;
}

const DkStrokeGlyph* DkStrokeFont::glyph(char32_t c) const {
  auto it = glyphs_.constFind(c);
  if (it != glyphs_.constEnd()) return &*it;
  if (hasFallback_) {
    std::call_once(fallbackRead_, [this] { fallback_ = DkStrokeFonts::instance().fallbackFont(); });
    if (fallback_)
      if (auto f = fallback_->glyphs_.constFind(c); f != fallback_->glyphs_.constEnd()) return &*f;
  }
  it = glyphs_.constFind(U'?');
  return it == glyphs_.constEnd() ? nullptr : &*it;
}

double DkStrokeFont::width(const QString& text) const {
  const double advance = this->advance(text);
  const char32_t last = text.isEmpty() ? U' ' : text.toUcs4().back();
  return !isBlank(last) && glyph(last) ? advance - letterSpacing_ : advance;
}

DkStrokeFonts& DkStrokeFonts::instance() {
  static DkStrokeFonts fonts;
  return fonts;
}

QString DkStrokeFonts::folder() { return QStringLiteral("/usr/share/librecad/fonts"); }

const DkStrokeFont* DkStrokeFonts::fontFor(const QString& fontName) {
  const QString key = fontName.trimmed().toLower();
  QMutexLocker lock(&mutex_);
  if (auto it = byName_.constFind(key); it != byName_.constEnd()) return it->get();
  std::shared_ptr<const DkStrokeFont> font;
  // Style font names come from Windows drawings: either separator may stand in them.
  const QFileInfo name(QString(key).replace(QLatin1Char('\\'), QLatin1Char('/')));
  const QString suffix = name.suffix();
  if (suffix.isEmpty() || suffix == QLatin1String("shx") || suffix == QLatin1String("lff")) {
    static const QHash<QString, QString> mapped = {
        {QStringLiteral("txt"), QStringLiteral("standard")},      {QStringLiteral("complex"), QStringLiteral("romanc")},
        {QStringLiteral("italic"), QStringLiteral("italicc")},    {QStringLiteral("isocp"), QStringLiteral("iso")},
        {QStringLiteral("isocp2"), QStringLiteral("iso")},        {QStringLiteral("isocp3"), QStringLiteral("iso")},
        {QStringLiteral("isoct"), QStringLiteral("iso")},         {QStringLiteral("isoct2"), QStringLiteral("iso")},
        {QStringLiteral("isoct3"), QStringLiteral("iso")},        {QStringLiteral("isocpeur"), QStringLiteral("iso")},
        {QStringLiteral("isocteur"), QStringLiteral("iso")},      {QStringLiteral("gothic"), QStringLiteral("gothgbt")},
        {QStringLiteral("gothice"), QStringLiteral("gothgbt")},   {QStringLiteral("gothicg"), QStringLiteral("gothgrt")},
        {QStringLiteral("gothici"), QStringLiteral("gothitt")},   {QStringLiteral("greek"), QStringLiteral("greekc")},
        {QStringLiteral("cyrillic"), QStringLiteral("cyrillic_ii")}, {QStringLiteral("simplex8"), QStringLiteral("simplex")}};
    const QString base = name.completeBaseName();
    font = fileFont(base);
    if (!font && mapped.contains(base)) font = fileFont(mapped.value(base));
  }
  byName_.insert(key, font);
  return font.get();
}

std::shared_ptr<const DkStrokeFont> DkStrokeFonts::fileFont(const QString& base) {
  if (auto f = byFile_.constFind(base); f != byFile_.constEnd()) return *f;
  const QString path = folder() + QLatin1Char('/') + base + QStringLiteral(".lff");
  std::shared_ptr<DkStrokeFont> font;
  if (!base.isEmpty() && QFileInfo(path).isFile()) {
    QString error;
    font = DkStrokeFont::read(path, &error);
    if (!font) qCWarning(lcStrokeFonts).noquote() << QStringLiteral("Carattere %1 non letto: %2").arg(path, error);
  }
  if (font) font->hasFallback_ = base != kFallbackFont;
  byFile_.insert(base, font);
  return font;
}

std::shared_ptr<const DkStrokeFont> DkStrokeFonts::fallbackFont() {
  QMutexLocker lock(&mutex_);
  return fileFont(kFallbackFont);
}

}  // namespace dk
