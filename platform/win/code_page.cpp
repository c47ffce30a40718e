// Windows-1252 both ways, with the undefined bytes kept as C1 controls so nothing is lost
// on a round trip of bytes.
#include "platform/win/code_page.h"

#include <array>

namespace win {
namespace {

// Characters of bytes 0x80-0x9F; the five undefined bytes map to the C1 control of the
// same value, as Windows's MultiByteToWideChar does.
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98-9F
};

}  // namespace

QChar ansiCharOf(char byte) {
  const auto b = static_cast<unsigned char>(byte);
  if (b >= 0x80 && b <= 0x9F) return QChar(kHighControls[b - 0x80]);
  return QChar(static_cast<char16_t>(b));
}

bool ansiByteOf(QChar ch, char* byte) {
  const char16_t u = ch.unicode();
  if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
    *byte = static_cast<char>(u);
    return true;
  }
  for (std::size_t i = 0; i < kHighControls.size(); ++i) {
    if (kHighControls[i] == u) {
      *byte = static_cast<char>(0x80 + i);
      return true;
    }
  }
  return false;
}

QString ansiToString(const char* bytes, qsizetype size) {
  QString out;
  if (bytes == nullptr || size <= 0) return out;
  out.resize(size);
  QChar* dst = out.data();
  for (qsizetype i = 0; i < size; ++i) dst[i] = ansiCharOf(bytes[i]);
  return out;
}

QString ansiToString(const QByteArray& bytes) {
  return ansiToString(bytes.constData(), bytes.size());
}

QByteArray stringToAnsi(QStringView text, bool* lossless) {
  QByteArray out;
  out.reserve(text.size());
  bool exact = true;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar ch = text[i];
    char b = '?';
    if (!ansiByteOf(ch, &b)) {
      exact = false;
      b = '?';
      // One '?' for a whole surrogate pair, as one character was lost, not two.
      if (ch.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) ++i;
    }
    out.append(b);
  }
  if (lossless != nullptr) *lossless = exact;
  return out;
}

bool isAnsiRepresentable(QStringView text) {
  char b = 0;
  for (QChar ch : text) {
    if (!ansiByteOf(ch, &b)) return false;
  }
  return true;
}

}  // namespace win
