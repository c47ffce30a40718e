// ASCII letter case.
#include "components/tables/ascii_case.h"

namespace qn::partkit {

QString AsciiUpper(const QString& text) {
  QString upper = text;
  for (QChar& c : upper)
    if (c >= QLatin1Char('a') && c <= QLatin1Char('z')) c = QChar(c.unicode() - 32);
  return upper;
}

bool SameTextAscii(const QString& a, const QString& b) { return a.size() == b.size() && AsciiUpper(a) == AsciiUpper(b); }

}  // namespace qn::partkit
