// The separated-text and string-list views of the natural-order dictionary.
#include "common/text/string_padded_list.h"

namespace qn {

// Turns the keys into one separated text, reads such a text back, and copies them into a list kept
// for callers.
QString TStringPaddedList::CommaText() const {
  QString out;
  for (const QString& key : *this) {
    out += key;
    out += FCommaSeparator;
  }
  return out;
}

void TStringPaddedList::SetCommaText(const QString& text) {
  Clear();
  qsizetype start = 0;
  while (start < text.size()) {
    qsizetype at = text.indexOf(FCommaSeparator, start);
    if (at < 0) at = text.size();
    Add(text.mid(start, at - start));
    start = at + 1;
  }
}

TStringList& TStringPaddedList::AsStrings() {
  if (!FStrings) FStrings = std::make_unique<TStringList>();
  // The same list object is refilled, so a reference from an earlier call shows the new keys.
  FStrings->Clear();
  for (const QString& key : *this) FStrings->Add(key);
  return *FStrings;
}

}  // namespace qn
