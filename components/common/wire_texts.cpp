// Wire cross-section texts.
#include "components/common/wire_texts.h"

#include "common/messages/resource_text.h"
#include "common/text/format_settings.h"
#include "common/text/number_text.h"
#include "common/text/text_routines.h"
#include "common/trees/text_list.h"

#include <cmath>

namespace qn::partkit {

namespace {

const QString kJumper = QStringLiteral("JUMPER");
const QString kNeutral = QStringLiteral("NEUTRAL");

QString JumperText() { return ResourceText(QStringLiteral("[PONTICELLO]")); }
QString NeutralText() { return ResourceText(QStringLiteral("[NON DEFINITA]")); }

// A number in the user's own notation; 0 when it is none.
double LocaleNumber(const QString& text) {
  double value = 0;
  return TryStrToFloat(text, value, LocaleFormatSettings()) ? value : 0;
}

}  // namespace

QString FormatWireSection(const QString& code) {
  const QString text = code.trimmed();
  if (text.isEmpty()) return text;
  if (text == kJumper) return JumperText();
  if (text == kNeutral) return NeutralText();
  const double value = StrToFloatDot(text, 0);
  if (std::fabs(value) < 0.001) return text;
  return FormatOptionalDecimals(value, 2, LocaleFormatSettings().DecimalSeparator) + QStringLiteral(" mm²");
}

QString ParseWireSection(const QString& displayText) {
  const QString text = displayText.trimmed();
  if (text.isEmpty()) return text;
  if (text == JumperText()) return kJumper;
  if (text == NeutralText()) return kNeutral;
  QString number = text;
  QString second;
  const qsizetype blank = text.indexOf(u' ');
  if (blank >= 0 && !text.contains(QStringLiteral("AWG")) && !text.contains(u'/')) {
    number = text.left(blank);
    second = text.mid(blank + 1).trimmed();
  }
  double value = LocaleNumber(number);
  if (value == 0 && !second.isEmpty()) value = LocaleNumber(second);
  return value == 0 ? text : FloatToStrDot(value);
}

std::vector<TWireSectionItem> FillWireSectionList(TAttr* chain) {
  std::vector<TWireSectionItem> items;
  for (TAttr* node = chain; node; node = node->Next) {
    const QString value = AttrValue(*node);
    if (value.isEmpty()) continue;
    if (value == kJumper || value == kNeutral) {
      bool isNumber = false;
      const int tag = AttrTag(*node).toInt(&isNumber);
      if (!isNumber || tag < 0) continue;
    }
    items.push_back({FormatWireSection(value), node});
  }
  return items;
}

}  // namespace qn::partkit
