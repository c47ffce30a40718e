// The text fields of the records the engine shares with the layout module: UTF-16, a fixed
// number of characters, terminated.
#pragma once

#include <QString>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace engine {

// A text into a field of `chars` characters, cut so that the terminator always fits.
inline void SetField(uint16_t* field, size_t chars, const QString& text) {
  const size_t length = std::min(size_t(text.size()), chars - 1);
  std::memcpy(field, text.utf16(), length * sizeof(uint16_t));
  field[length] = 0;
}

// A text the module wrote into a field of `chars` characters, terminated or not: at most
// chars - 1 characters (255 for the usual field).
inline QString FieldText(const uint16_t* field, size_t chars = 256) {
  size_t length = 0;
  while (length + 1 < chars && field[length]) ++length;
  return QString::fromUtf16(reinterpret_cast<const char16_t*>(field), qsizetype(length));
}

}  // namespace engine
