// Key values of compound index tags: how a character, numeric, date or logical value
// becomes the byte string that the index orders with a plain byte comparison.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace xbase {

// The longest key a compact index tag can hold.
constexpr int kCdxMaxKeyLength = 240;

// Kind of value a tag's key expression yields. It decides the byte that trailing bytes
// of a key are compressed away as (blank for character keys, zero for the others) and
// is not stored in the index file: the caller knows it from the key expression.
enum class CdxKeyType : char {
  Character = 'C',
  Numeric = 'N',
  Date = 'D',
  Logical = 'L',
  // UTF-16LE text: a key of whole code units, padded with blank units (0x20 0x00). Its
  // leaves compress trailing 0x20 bytes like character keys, which never strips a unit
  // (a padded key ends in 0x00), so keys read back exactly as written.
  Wide = 'W',
};

// Byte that leaf nodes drop from the end of a key of this type.
char cdxTrailByte(CdxKeyType type);

// Pads key to keyLength with the type's padding (blank units for wide keys).
void cdxPadKey(std::string& key, int keyLength, CdxKeyType type);

// Key length of a numeric, date or logical key (8, 8, 1); 0 for character keys, whose
// length comes from their expression.
int cdxFixedKeyLength(CdxKeyType type);

// A character key: the text cut or padded with blanks to keyLength bytes. Bytes compare
// as they stand (machine collation).
std::string cdxCharacterKey(std::string_view text, int keyLength);

// A numeric key: the double in IEEE big-endian form with the sign bit set for positive
// values and every bit inverted for negative ones, so that bytes compare like numbers.
// -0.0 is stored as 0.0.
std::string cdxNumericKey(double value);

// The value of an 8-byte numeric or date key; 0 when the key is not 8 bytes.
double cdxNumericFromKey(std::string_view key);

// A date key: the julian day number stored as a numeric key. A blank date is day 0.
std::string cdxDateKey(int32_t julianDay);

// Julian day number of a calendar date (1 January 2000 is 2451545); 0 for a date that
// does not exist, as for a blank date.
int32_t cdxJulianDay(int year, int month, int day);

// A logical key: "T" or "F".
std::string cdxLogicalKey(bool value);

}  // namespace xbase
