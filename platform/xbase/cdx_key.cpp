// Key encodings of compound index tags.
#include "platform/xbase/cdx_key.h"

#include <cstring>

namespace xbase {

char cdxTrailByte(CdxKeyType type) {
  return type == CdxKeyType::Character || type == CdxKeyType::Wide ? ' ' : '\0';
}

int cdxFixedKeyLength(CdxKeyType type) {
  switch (type) {
    case CdxKeyType::Numeric:
    case CdxKeyType::Date:
      return 8;
    case CdxKeyType::Logical:
      return 1;
    case CdxKeyType::Character:
    case CdxKeyType::Wide:
      break;
  }
  return 0;
}

void cdxPadKey(std::string& key, int keyLength, CdxKeyType type) {
  const size_t n = static_cast<size_t>(keyLength < 0 ? 0 : keyLength);
  if (key.size() >= n) {
    key.resize(n);
    return;
  }
  if (type != CdxKeyType::Wide) {
    key.resize(n, cdxTrailByte(type));
    return;
  }
  // A key cut inside a unit keeps its byte; padding resumes on the unit boundary.
  if (key.size() % 2) key.push_back('\0');
  while (key.size() + 2 <= n) key.append(" \0", 2);
  if (key.size() < n) key.push_back(' ');
}

std::string cdxCharacterKey(std::string_view text, int keyLength) {
  std::string key(text.substr(0, static_cast<size_t>(keyLength < 0 ? 0 : keyLength)));
  key.resize(static_cast<size_t>(keyLength < 0 ? 0 : keyLength), ' ');
  return key;
}

std::string cdxNumericKey(double value) {
  if (value == 0.0) value = 0.0;  // folds -0.0 into 0.0
  uint64_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  if (bits >> 63)
    bits = ~bits;
  else
    bits |= uint64_t{1} << 63;
  std::string key(8, '\0');
  for (int i = 0; i < 8; ++i) key[static_cast<size_t>(i)] = static_cast<char>(bits >> (56 - 8 * i));
  return key;
}

double cdxNumericFromKey(std::string_view key) {
  if (key.size() != 8) return 0.0;
  uint64_t bits = 0;
  for (unsigned char c : key) bits = (bits << 8) | c;
  if (bits >> 63)
    bits &= ~(uint64_t{1} << 63);
  else
    bits = ~bits;
  double value = 0;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

std::string cdxDateKey(int32_t julianDay) {
  return cdxNumericKey(static_cast<double>(julianDay));
}

int32_t cdxJulianDay(int year, int month, int day) {
  static const int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > kDays[month - 1])
    return 0;
  bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  if (month == 2 && day == 29 && !leap) return 0;
  // Proleptic Gregorian calendar, the usual integer form of the julian day number.
  int a = (14 - month) / 12;
  int y = year + 4800 - a;
  int m = month + 12 * a - 3;
  return day + (153 * m + 2) / 5 + 365 * y + y / 4 - y / 100 + y / 400 - 32045;
}

std::string cdxLogicalKey(bool value) {
  return value ? "T" : "F";
}

}  // namespace xbase
