// The wire-type characteristics of the installation ([WireTypes] of the main settings file):
// one bit each, and the text of a line's bit set.
#pragma once

#include <QString>

#include <cstdint>
#include <vector>

namespace qn {

struct TWireType {
  QString Description;
  uint32_t Mask = 0;  // one bit; 0 for keys beyond the 32 bits
};

class TWireTypes {
 public:
  // The built-in first type (mask 1), then keys "0", "1", ... (masks 2, 4, ...) up to the
  // first missing or empty one. True when the list is not empty.
  bool Load();
  // Nil outside the list.
  const TWireType* Get(int index) const;
  int Count() const { return int(FTypes.size()); }
  // The descriptions of every type sharing a bit with the mask, in list order, joined by
  // ", "; the mask's decimal text when none does.
  QString GetDesc(uint32_t mask) const;

 private:
  std::vector<TWireType> FTypes;  // in file order, the built-in type first
};

}  // namespace qn
