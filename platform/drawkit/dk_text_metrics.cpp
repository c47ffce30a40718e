#include "dk_text_metrics.h"

#include <cmath>

#include "dk_database.h"
#include "dk_stroke_font.h"
#include "dk_tables.h"

namespace dk {

double DkTextMetrics::width(const QString& text, const QString& style, double height, double widthFactor) const {
  if (db_)
    if (const DkStrokeFont* font = styleStrokeFont(*db_, style))
      return font->width(plainTextOf(text)) * height / DkStrokeFont::kCapHeight * widthFactor;
  // The usual CAD stroke fonts average about this much of the height per character.
  return text.size() * height * 0.8 * widthFactor;
}

double DkTextMetrics::styleWidthFactor(const QString& style) const {
  const DkTextStyleTableRecord* rec = db_ ? styleRecord(*db_, style) : nullptr;
  return rec && rec->widthFactor > 0 && std::isfinite(rec->widthFactor) ? rec->widthFactor : 1;
}

const DkTextStyleTableRecord* styleRecord(const DkDatabase& db, const QString& style) {
  auto& mdb = const_cast<DkDatabase&>(db);
  const auto* rec = dynamic_cast<const DkTextStyleTableRecord*>(mdb.recordNamed(db.textStyleTableId().handle, style));
  if (!rec) rec = dynamic_cast<const DkTextStyleTableRecord*>(mdb.recordNamed(db.textStyleTableId().handle, QStringLiteral("Standard")));
  return rec;
}

QString styleFontName(const DkDatabase& db, const QString& style) {
  const DkTextStyleTableRecord* rec = styleRecord(db, style);
  return rec ? rec->font : QStringLiteral("txt");
}

const DkStrokeFont* styleStrokeFont(const DkDatabase& db, const QString& style) {
  return DkStrokeFonts::instance().fontFor(styleFontName(db, style));
}

QString plainTextOf(const QString& text) {
  if (!text.contains(QLatin1String("%%"))) return text;
  QString out;
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text.at(i) == QLatin1Char('%') && i + 2 < text.size() && text.at(i + 1) == QLatin1Char('%')) {
      const QChar c = text.at(i + 2).toLower();
      if (c == QLatin1Char('d')) out += QChar(0x00B0);
      else if (c == QLatin1Char('p')) out += QChar(0x00B1);
      else if (c == QLatin1Char('c')) out += QChar(0x2300);
      else if (c == QLatin1Char('%')) out += QLatin1Char('%');
      else if (c == QLatin1Char('u') || c == QLatin1Char('o')) {}
      else if (c.isDigit()) {
        qsizetype j = i + 2;
        int code = 0;
        while (j < text.size() && j < i + 5 && text.at(j).isDigit()) code = code * 10 + text.at(j++).digitValue();
        out += QChar(code);
        i = j - 1;
        continue;
      } else {
        out += text.mid(i, 3);
      }
      i += 2;
      continue;
    }
    out += text.at(i);
  }
  return out;
}

}  // namespace dk
