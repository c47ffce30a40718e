#pragma once
// Hashing of texts for lookup-only tables beside ordered ones: a text is found by a view,
// without a copy. Transparent, so a table keyed by QString takes a QStringView too.
#include <QStringView>

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace qn {

// A text hashed four characters at a time, each block and each last character mapped first
// (by foldBlock and foldOne: the identity for exact texts, a case fold for case-blind ones).
// Keys are mostly record fields filled with spaces to a width: the length is taken in, and
// the trailing spaces are then passed over.
template <class FoldBlock, class FoldOne>
size_t HashTextBlocks(QStringView s, FoldBlock&& foldBlock, FoldOne&& foldOne) {
  const char16_t* p = s.utf16();
  qsizetype n = s.size();
  uint64_t h = uint64_t(n) * 0x9E3779B97F4A7C15ull;
  while (n >= 4) {
    uint64_t w;
    std::memcpy(&w, p + n - 4, sizeof w);
    if (w != 0x0020002000200020ull) break;
    n -= 4;
  }
  while (n > 0 && p[n - 1] == u' ') --n;
  qsizetype i = 0;
  for (; i + 4 <= n; i += 4) {
    uint64_t w;
    std::memcpy(&w, p + i, sizeof w);
    h = (h ^ foldBlock(w)) * 0xFF51AFD7ED558CCDull;
    h ^= h >> 29;
  }
  for (; i < n; ++i) h = (h ^ uint64_t(foldOne(p[i]))) * 0xFF51AFD7ED558CCDull;
  return size_t(h ^ (h >> 32));
}

// Exact texts.
struct TTextHash {
  using is_transparent = void;
  size_t operator()(QStringView s) const {
    return HashTextBlocks(s, [](uint64_t w) { return w; }, [](char16_t c) { return c; });
  }
};

}  // namespace qn
