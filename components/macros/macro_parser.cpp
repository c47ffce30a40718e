// The macro text parser.
#include "components/macros/macro_parser.h"

#include <algorithm>

namespace qn::macrolib {

namespace {
// Stand-ins of the escaped brackets while the text is split.
constexpr char16_t kEscapedOpen = u'\u00A6';
constexpr char16_t kEscapedClose = u'\u00BF';

QString Reversed(QString text) {
  std::reverse(text.begin(), text.end());
  return text;
}
}  // namespace

void TMacroParser::Add(const QString& Text, int ItemType) {
  if (!Text.isEmpty()) FItems.push_back({Text, ItemType});
}

bool TMacroParser::Parse(const QString& AText) {
  Clear();
  QString rest = AText;
  rest.replace(QStringLiteral("<<"), QString(kEscapedOpen));
  // Right to left, so that the first '>' of a run can close a name: ">>>" is '>' and '¿'.
  rest = Reversed(Reversed(rest).replace(QStringLiteral(">>"), QString(kEscapedClose)));
  while (!rest.isEmpty()) {
    const qsizetype open = rest.indexOf(u'<');
    const qsizetype close = rest.indexOf(u'>');
    if (open < 0 && close < 0) {
      Add(rest, mpiText);
      break;
    }
    if (open < 0 || close < 0 || close < open) return false;
    Add(rest.left(open), mpiText);
    const QString name = rest.mid(open + 1, close - open - 1);
    if (name.contains(u'<')) return false;
    if (!name.isEmpty()) Add(name, name[0] == u'#' ? mpiSpecial : name[0] == u'$' ? mpiParameter : mpiVariable);
    rest = rest.mid(close + 1);
  }
  for (TMacroParserItem& item : FItems) {
    item.StrData.replace(kEscapedOpen, u'<');
    item.StrData.replace(kEscapedClose, u'>');
  }
  return true;
}

}  // namespace qn::macrolib
