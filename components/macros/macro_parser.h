// Splits a macro text into plain texts and the variables it names between "<" and ">"
// ("<<" and ">>" stand for the brackets themselves).
#pragma once

#include <QString>

#include <vector>

namespace qn::macrolib {

// What an item of a parsed text is.
enum TMacroParserItemType : int { mpiText = 0, mpiVariable = 1, mpiSpecial = 2, mpiParameter = 3 };

struct TMacroParserItem {
  QString StrData;   // the text, or the name without brackets (with its '#' or '$')
  int ItemType = mpiText;
};

class TMacroParser {
 public:
  void Clear() { FItems.clear(); }
  // True when the whole text was well formed. On a fault the items found before it stay,
  // with the escaped brackets not yet turned back.
  bool Parse(const QString& AText);
  // REQUIRES 0 <= Index < GetCount().
  const TMacroParserItem& GetItems(int Index) const { return FItems[size_t(Index)]; }
  int GetCount() const { return int(FItems.size()); }

 private:
  void Add(const QString& Text, int ItemType);
  std::vector<TMacroParserItem> FItems;  // never one with an empty text
};

}  // namespace qn::macrolib
