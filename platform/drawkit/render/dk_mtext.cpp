#include "dk_mtext.h"

#include <cmath>

#include "platform/drawkit/dk_geometry.h"
#include "platform/drawkit/render/dk_fonts.h"

namespace dk {

namespace {

struct Format {
  QString family;
  double height = 0, widthFactor = 1, oblique = 0;
  int colorIndex = -1, trueColor = -1;
};

// Pieces of the text with their format; "\n" pieces end paragraphs.
struct Piece {
  QString text;
  Format format;
};

// The argument of a code up to its ";" (or the end).
QString argument(const QString& s, qsizetype& i) {
  const qsizetype end = s.indexOf(QLatin1Char(';'), i);
  const QString arg = s.mid(i, end < 0 ? -1 : end - i);
  i = end < 0 ? s.size() : end + 1;
  return arg;
}

std::vector<Piece> parse(const QString& s, const Format& base) {
  std::vector<Piece> out;
  std::vector<Format> stack;
  Format f = base;
  QString cur;
  auto flush = [&] {
    if (!cur.isEmpty()) out.push_back({cur, f});
    cur.clear();
  };
  for (qsizetype i = 0; i < s.size();) {
    const QChar c = s.at(i);
    if (c == QLatin1Char('{')) {
      flush();
      stack.push_back(f);
      ++i;
      continue;
    }
    if (c == QLatin1Char('}')) {
      flush();
      if (!stack.empty()) {
        f = stack.back();
        stack.pop_back();
      }
      ++i;
      continue;
    }
    if (c == QLatin1Char('%') && i + 2 < s.size() && s.at(i + 1) == QLatin1Char('%')) {
      cur += plainTextOf(s.mid(i, 3));
      i += 3;
      continue;
    }
    if (c != QLatin1Char('\\') || i + 1 >= s.size()) {
      cur += c;
      ++i;
      continue;
    }
    const QChar code = s.at(i + 1);
    i += 2;
    switch (code.unicode()) {
      case 'P': case 'N': case 'X':
        flush();
        out.push_back({QStringLiteral("\n"), f});
        break;
      case '~': cur += QChar(0x00A0); break;
      case '\\': case '{': case '}': cur += code; break;
      case 'L': case 'l': case 'O': case 'o': case 'K': case 'k': break;
      case 'H': {
        flush();
        QString a = argument(s, i);
        const bool relative = a.endsWith(QLatin1Char('x'), Qt::CaseInsensitive);
        if (relative) a.chop(1);
        bool ok = false;
        const double v = a.toDouble(&ok);
        if (ok && v > 0 && std::isfinite(v)) f.height = relative ? f.height * v : v;
        break;
      }
      case 'W': {
        flush();
        QString a = argument(s, i);
        if (a.endsWith(QLatin1Char('x'), Qt::CaseInsensitive)) a.chop(1);
        bool ok = false;
        const double v = a.toDouble(&ok);
        if (ok && v > 0 && std::isfinite(v)) f.widthFactor = v;
        break;
      }
      case 'Q': {
        flush();
        bool ok = false;
        const double v = argument(s, i).toDouble(&ok);
        if (ok && std::isfinite(v)) f.oblique = v * kPi / 180;
        break;
      }
      case 'C': {
        flush();
        bool ok = false;
        const int v = argument(s, i).toInt(&ok);
        if (ok) f.colorIndex = v, f.trueColor = -1;
        break;
      }
      case 'c': {
        flush();
        bool ok = false;
        const int v = argument(s, i).toInt(&ok);
        // The value holds red in its low byte.
        if (ok) f.trueColor = ((v & 0xFF) << 16) | (v & 0xFF00) | ((v >> 16) & 0xFF), f.colorIndex = -1;
        break;
      }
      case 'f': case 'F': {
        flush();
        const QString a = argument(s, i);
        const QString name = a.section(QLatin1Char('|'), 0, 0);
        if (!name.isEmpty()) f.family = DkFontTable::instance().familyFor(name);
        break;
      }
      case 'S': {
        // A stacked fraction: top and bottom on one line, with a slash.
        const QString a = argument(s, i);
        QString t = a;
        t.replace(QLatin1Char('^'), QLatin1Char('/')).replace(QLatin1Char('#'), QLatin1Char('/'));
        cur += t.trimmed();
        break;
      }
      case 'U': {
        // \U+XXXX
        if (i < s.size() && s.at(i) == QLatin1Char('+')) {
          bool ok = false;
          const uint v = s.mid(i + 1, 4).toUInt(&ok, 16);
          if (ok) {
            cur += QChar(char16_t(v));
            i += 5;
          }
        }
        break;
      }
      case 'A': case 'T': case 'p':
        argument(s, i);
        break;
      default:
        cur += QLatin1Char('\\');
        cur += code;
        break;
    }
  }
  flush();
  return out;
}

}  // namespace

QString plainMText(const QString& text) {
  QString out;
  for (const Piece& p : parse(text, {})) out += p.text;
  return out;
}

std::vector<QString> mtextFragments(const QString& text) {
  std::vector<QString> out;
  for (const Piece& p : parse(text, {}))
    if (p.text != QLatin1String("\n")) out.push_back(p.text);
  return out;
}

DkMTextLayout layoutMText(const QString& text, const QString& family, double height, double width, double lineSpacing,
                          double widthFactor) {
  DkFontTable& fonts = DkFontTable::instance();
  Format base;
  base.family = family;
  base.height = height;
  base.widthFactor = widthFactor > 0 && std::isfinite(widthFactor) ? widthFactor : 1;
  DkMTextLayout layout;
  layout.lines.emplace_back();
  auto measure = [&](DkMTextRun& r) {
    r.width = fonts.advance(r.family, r.text) * r.height / fonts.capHeight(r.family) * r.widthFactor;
  };
  // A run's extent up to its last character's right edge (a stroke font's letter spacing
  // after it left out): what must fit the width.
  auto inkWidth = [&](const DkMTextRun& r) {
    return fonts.width(r.family, r.text) * r.height / fonts.capHeight(r.family) * r.widthFactor;
  };
  for (const Piece& piece : parse(text, base)) {
    if (piece.text == QLatin1String("\n")) {
      layout.lines.emplace_back();
      continue;
    }
    // Words (with the spaces before them) go on the line while they fit the width.
    QStringList words;
    QString word;
    for (QChar c : piece.text) {
      if (c == QLatin1Char(' ') && !word.trimmed().isEmpty()) {
        words << word;
        word.clear();
      }
      word += c;
    }
    if (!word.isEmpty()) words << word;
    for (QString w : words) {
      DkMTextRun run;
      run.family = piece.format.family;
      run.height = piece.format.height;
      run.widthFactor = piece.format.widthFactor;
      run.oblique = piece.format.oblique;
      run.colorIndex = piece.format.colorIndex;
      run.trueColor = piece.format.trueColor;
      run.text = w;
      measure(run);
      DkMTextLine* line = &layout.lines.back();
      if (width > 0 && !line->runs.empty() && line->width + inkWidth(run) > width * 1.0001) {
        layout.lines.emplace_back();
        line = &layout.lines.back();
        run.text = w.trimmed();
        measure(run);
      }
      // Runs of one format join, so that a text is drawn in one piece.
      if (!line->runs.empty()) {
        DkMTextRun& last = line->runs.back();
        if (last.family == run.family && last.height == run.height && last.widthFactor == run.widthFactor &&
            last.oblique == run.oblique && last.colorIndex == run.colorIndex && last.trueColor == run.trueColor) {
          last.text += run.text;
          line->width -= last.width;
          measure(last);
          line->width += last.width;
          continue;
        }
      }
      line->width += run.width;
      line->runs.push_back(run);
    }
  }
  double y = 0;
  for (size_t i = 0; i < layout.lines.size(); ++i) {
    DkMTextLine& l = layout.lines[i];
    double h = 0;
    for (const DkMTextRun& r : l.runs) h = std::max(h, r.height);
    if (h == 0) h = height;
    y += i == 0 ? h : h * 5.0 / 3.0 * (lineSpacing > 0 ? lineSpacing : 1);
    l.baseline = y;
    if (!l.runs.empty()) l.width += inkWidth(l.runs.back()) - l.runs.back().width;
    layout.width = std::max(layout.width, l.width);
  }
  layout.height = y;
  return layout;
}

}  // namespace dk
