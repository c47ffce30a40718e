// Evaluation of the compiled expression tree on the current record: field decoding and
// the xBase operators and functions.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <ctime>

#include "platform/xbase/cdx_key.h"
#include "platform/xbase/expr_node.h"
#include "platform/xbase/field_value.h"

namespace xbase {

namespace {

// Width in bytes of one character of a text value.
std::size_t unit(ExprType t) { return t == ExprType::Wide ? 2 : 1; }

// Wide blanks are the byte pair 20 00, so both bytes are tested. The caller must make sure that i
// + u does not pass the end of the text.
bool isBlankAt(const std::string& s, std::size_t i, std::size_t u) {
  return s[i] == ' ' && (u == 1 || s[i + 1] == '\0');
}

// Scans backwards in whole characters and returns the count in bytes, so callers can subtract it
// from size() directly. An odd last byte of a Wide text is left out of the scan. An all-blank text
// gives its whole length, an empty one 0.
std::size_t trailingBlanks(const std::string& s, std::size_t u) {
  std::size_t end = s.size() - s.size() % u;
  std::size_t n = 0;
  while (end >= u && isBlankAt(s, end - u, u)) {
    end -= u;
    n += u;
  }
  return n;
}

// Also a byte count, always a multiple of u, which lets the caller erase that many bytes without
// splitting a Wide character.
std::size_t leadingBlanks(const std::string& s, std::size_t u) {
  std::size_t i = 0;
  while (i + u <= s.size() && isBlankAt(s, i, u)) i += u;
  return i;
}

void appendBlanks(std::string& s, std::size_t chars, std::size_t u) {
  for (std::size_t i = 0; i < chars; ++i) {
    s.push_back(' ');
    if (u == 2) s.push_back('\0');
  }
}

// Leading number of a text, as VAL reads it ("  12.50", "-3", "" = 0).
double leadingNumber(const char* p, std::size_t n) {
  std::size_t i = 0;
  while (i < n && (p[i] == ' ' || p[i] == '\0')) ++i;
  std::size_t j = i;
  if (j < n && p[j] == '+') ++i, ++j;  // from_chars does not take a leading plus
  if (j < n && p[j] == '-') ++j;
  while (j < n && p[j] >= '0' && p[j] <= '9') ++j;
  if (j < n && p[j] == '.') {
    ++j;
    while (j < n && p[j] >= '0' && p[j] <= '9') ++j;
  }
  double v = 0;
  // from_chars sees only the span scanned above, so "12.50abc" gives 12.5 and "1e5" gives 1. When
  // it fails, as for a lone "-", it leaves v untouched and the result stays 0.
  if (j > i) std::from_chars(p + i, p + j, v);
  return v;
}

// Brings UTF-16LE text down to one byte per character for number parsing. Anything above 0xFF
// becomes '?', which ends the number in leadingNumber just as a letter would. An odd last byte is
// dropped.
std::string narrow(const std::string& wide) {
  std::string out;
  out.reserve(wide.size() / 2);
  for (std::size_t i = 0; i + 1 < wide.size(); i += 2) {
    const unsigned c = static_cast<unsigned char>(wide[i]) | static_cast<unsigned char>(wide[i + 1]) << 8;
    out.push_back(c < 0x100 ? static_cast<char>(c) : '?');
  }
  return out;
}

void appendUtf16(std::string& out, unsigned cp) {
  auto unitOut = [&](unsigned u) {
    out.push_back(static_cast<char>(u & 0xFF));
    out.push_back(static_cast<char>(u >> 8));
  };
  if (cp >= 0x10000) {
    // Code points above 0xFFFF take a surrogate pair. For U+1F600 the remainder is 0xF600: its top
    // bits 0x3D give 0xD83D and its low ten bits 0x200 give 0xDE00, stored as the bytes 3D D8 00
    // DE.
    cp -= 0x10000;
    unitOut(0xD800 | (cp >> 10));
    unitOut(0xDC00 | (cp & 0x3FF));
  } else {
    unitOut(cp);
  }
}

// Character text made UTF-16LE: read as UTF-8 when it is valid UTF-8 (UTF-8 tables, query
// literals), else as the ANSI code page, Windows-1252.
void widenText(const std::string& in, std::string& out) {
  out.clear();
  // The guess is made for the whole text: a single malformed sequence anywhere sends all of it
  // through the code page branch. The bytes C3 A9 decode to U+00E9, while a lone E9 announces
  // three bytes, runs past the end and is read as Windows-1252, giving U+00E9 as well.
  bool utf8 = true;
  for (std::size_t i = 0; i < in.size() && utf8;) {
    const auto c = static_cast<unsigned char>(in[i]);
    unsigned cp = 0;
    std::size_t len = 0;
    if (c < 0x80) cp = c, len = 1;
    else if ((c & 0xE0) == 0xC0) cp = c & 0x1F, len = 2;
    else if ((c & 0xF0) == 0xE0) cp = c & 0x0F, len = 3;
    else if ((c & 0xF8) == 0xF0) cp = c & 0x07, len = 4;
    // A length of 0 means a byte that cannot start a sequence (0x80-0xBF or 0xF8-0xFF). The size
    // test must come before the continuation loop, which reads len - 1 further bytes.
    if (len == 0 || i + len > in.size()) {
      utf8 = false;
      break;
    }
    for (std::size_t k = 1; k < len; ++k) {
      const auto cc = static_cast<unsigned char>(in[i + k]);
      if ((cc & 0xC0) != 0x80) utf8 = false;
      cp = cp << 6 | (cc & 0x3F);
    }
    // Overlong forms, values above U+10FFFF and encoded surrogates are not valid UTF-8, even
    // though their bit patterns fit the lead and continuation bytes.
    if ((len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
        (cp >= 0xD800 && cp <= 0xDFFF))
      utf8 = false;
    if (utf8) appendUtf16(out, cp);
    i += len;
  }
  if (utf8) return;
  // Windows-1252 where it differs from Latin-1 (0x80-0x9F); its unused bytes stay as they are.
  static const unsigned short kCp1252High[32] = {
      0x20AC, 0x81,   0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
      0x2039, 0x0152, 0x8D,   0x017D, 0x8F,   0x90,   0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
      0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x9D,   0x017E, 0x0178};
  // The first pass may already have written the characters before the malformed one, so the output
  // is emptied before the text is decoded again.
  out.clear();
  for (const char ch : in) {
    const auto b = static_cast<unsigned char>(ch);
    appendUtf16(out, b >= 0x80 && b < 0xA0 ? kCp1252High[b - 0x80] : b);
  }
}

// UPPER/LOWER: ASCII letters in Character values (their bytes may be UTF-8 or ANSI, and
// only ASCII maps the same in both); ASCII and Latin-1 letters in Wide values.
void changeCase(std::string& s, ExprType t, bool upper) {
  if (t == ExprType::Character) {
    for (char& c : s) {
      if (upper && c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
      else if (!upper && c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    }
    return;
  }
  for (std::size_t i = 0; i + 1 < s.size(); i += 2) {
    // A nonzero high byte means a character above U+00FF, which keeps its case.
    if (s[i + 1] != '\0') continue;
    const auto c = static_cast<unsigned char>(s[i]);
    // 0xF7 and 0xD7 are the division and multiplication signs, which sit inside the letter ranges.
    // 0xDF and 0xFF lie outside them because they have no partner 32 places away in Latin-1. So E9
    // becomes C9 in UPPER, but F7 stays.
    const bool lowerLetter = (c >= 'a' && c <= 'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7);
    const bool upperLetter = (c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7);
    if (upper && lowerLetter) s[i] = static_cast<char>(c - 32);
    else if (!upper && upperLetter) s[i] = static_cast<char>(c + 32);
  }
}

// A day number within the calendar's range (1 January 1 to 31 December 9999), else 0:
// date arithmetic that leaves the calendar gives a blank date.
double validDate(double jd) {
  static const double kFirst = cdxJulianDay(1, 1, 1);
  static const double kLast = cdxJulianDay(9999, 12, 31);
  return jd >= kFirst && jd <= kLast ? jd : 0;
}

// A blank or out-of-range date becomes eight blanks, so the text has the declared length of 8 in
// either case.
void formatDtos(double jd, std::string& out) {
  if (validDate(jd) == 0) {
    out.assign(8, ' ');
    return;
  }
  int y, m, d;
  calendarDate(static_cast<long>(jd), y, m, d);
  char buf[16];
  const int n = std::snprintf(buf, sizeof buf, "%04d%02d%02d", y % 10000, m, d);
  out.assign(buf, static_cast<std::size_t>(n));
}

void formatDtoc(double jd, std::string& out) {
  if (validDate(jd) == 0) {
    out = "  /  /  ";
    return;
  }
  int y, m, d;
  calendarDate(static_cast<long>(jd), y, m, d);
  char buf[16];
  // Only the last two digits of the year are written: 31 December 1999 gives "12/31/99".
  std::snprintf(buf, sizeof buf, "%02d/%02d/%02d", m, d, ((y % 100) + 100) % 100);
  out.assign(buf, 8);
}

// CTOD reads DTOC's form, MM/DD/YY or MM/DD/YYYY; a two-digit year below 50 is 20YY.
double parseCtod(const std::string& s) {
  int parts[3] = {0, 0, 0};
  int digits[3] = {0, 0, 0};
  int k = 0;
  for (const char c : s) {
    if (c >= '0' && c <= '9') {
      // Accumulation stops after five digits so that a long digit run cannot overflow the int,
      // while the digit count goes on rising.
      if (digits[k] < 5) parts[k] = parts[k] * 10 + (c - '0');
      ++digits[k];
    } else if (c == '/' || c == '-' || c == '.') {
      if (++k > 2) return 0;
    } else if (c != ' ') {
      return 0;
    }
  }
  if (k != 2 || digits[0] == 0 || digits[1] == 0 || digits[2] == 0) return 0;
  int year = parts[2];
  // The digit count decides, not the value: "49" becomes 2049 and "50" becomes 1950, but "0049" is
  // taken as the year 49.
  if (digits[2] <= 2) year += year < 50 ? 2000 : 1900;
  return static_cast<double>(cdxJulianDay(year, parts[0], parts[1]));
}

// Reads exactly eight characters as YYYYMMDD, without a terminator. The first non-digit gives 0,
// which is how a field of blanks becomes a blank date.
double readDate8(const char* p) {
  int v[3] = {0, 0, 0};
  const int len[3] = {4, 2, 2};
  int at = 0;
  for (int k = 0; k < 3; ++k) {
    for (int i = 0; i < len[k]; ++i, ++at) {
      if (p[at] < '0' || p[at] > '9') return 0;
      v[k] = v[k] * 10 + (p[at] - '0');
    }
  }
  return static_cast<double>(cdxJulianDay(v[0], v[1], v[2]));
}

// Reads a number from a record position of any alignment by copying its bytes first. The caller
// checks that sizeof(T) bytes are there.
template <typename T>
T readLittle(const char* p) {
  unsigned char b[sizeof(T)];
  for (std::size_t i = 0; i < sizeof(T); ++i) b[i] = static_cast<unsigned char>(p[i]);
  T v;
  std::memcpy(&v, b, sizeof v);  // the host is little-endian like the files
  return v;
}

// Decodes the field from the current record into the node's own slot, filling the member that
// belongs to the type the parser gave the node. Binary types and dates check the field width
// before reading, and a field too narrow for its type gives 0 instead of reading into its
// neighbour.
void readField(ExprNode& n) {
  const int w = n.info_.width;
  const char* p = n.source_->fieldData(n.field_);
  ExprValue& v = n.value_;
  switch (n.info_.type) {
    case 'C':
    case 'W':
      v.text.assign(p, static_cast<std::size_t>(w));
      break;
    case 'N':
    case 'F':
      v.number = parseNumber(std::string_view(p, static_cast<std::size_t>(w)));
      break;
    case 'I':
      v.number = w >= 4 ? readLittle<std::int32_t>(p) : 0;
      break;
    case 'B':
      v.number = w >= 8 ? readLittle<double>(p) : 0;
      break;
    case 'Y':
      // The stored integer counts ten-thousandths, so 12345 is 1.2345.
      v.number = w >= 8 ? static_cast<double>(readLittle<std::int64_t>(p)) / 10000.0 : 0;
      break;
    case 'D':
      v.number = w >= 8 ? readDate8(p) : 0;
      break;
    case 'T':
      // Only the leading four bytes, the day number, are used. Values outside the calendar count
      // as a blank date.
      v.number = w >= 4 ? validDate(readLittle<std::int32_t>(p)) : 0;
      break;
    case 'L':
      // Any other character, a blank included, reads as false.
      v.logical = w >= 1 && (p[0] == 'T' || p[0] == 't' || p[0] == 'Y' || p[0] == 'y');
      break;
    default:
      break;
  }
}

// Three-way comparison of two values of the same type. With `prefix` (SET EXACT OFF) texts
// compare only as far as the right side goes: "abc" = "ab" holds, "ab" = "abc" and
// "ab" = "ab " do not (a shorter left side sorts first).
int compare(const ExprValue& a, const ExprValue& b, bool prefix) {
  switch (a.type) {
    case ExprType::Character:
    case ExprType::Wide: {
      if (!prefix) {
        const int c = a.text.compare(b.text);
        return c < 0 ? -1 : c > 0 ? 1 : 0;
      }
      const std::size_t common = std::min(a.text.size(), b.text.size());
      const int c = std::memcmp(a.text.data(), b.text.data(), common);
      if (c != 0) return c < 0 ? -1 : 1;
      // The common part is equal here, so only a shorter left side can still differ. "abc" against
      // "ab" gives 0, "ab" against "abc" gives -1. An empty right side has no bytes to compare and
      // therefore equals every left side.
      return a.text.size() < b.text.size() ? -1 : 0;
    }
    case ExprType::Numeric:
    case ExprType::Date:
      return a.number < b.number ? -1 : a.number > b.number ? 1 : 0;
    case ExprType::Logical:
      return static_cast<int>(a.logical) - static_cast<int>(b.logical);
  }
  return 0;
}

double today() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return static_cast<double>(cdxJulianDay(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday));
}

// Turns a count argument into a usable number of characters. The negated test also sends NaN to 0,
// and the cap comes before the cast because converting a double that does not fit in a long is
// undefined. 2.9 gives 2 and -1 gives 0.
long clampCount(double v) {
  if (!(v > 0)) return 0;
  return v > 1e6 ? 1000000L : static_cast<long>(v);
}

}  // namespace

// True when the value depends neither on the record nor on the clock, which allows the parser to
// evaluate the node before any record is read. A node without operands that reaches the default
// branch, such as Space, counts as constant.
bool ExprNode::isConstant() const {
  switch (op_) {
    case ExprOp::Constant: return true;
    case ExprOp::Field:
    case ExprOp::Memo:
    case ExprOp::Deleted:
    case ExprOp::RecNo:
    case ExprOp::Today: return false;
    default:
      return std::all_of(args_.begin(), args_.end(), [](const auto& a) { return a->isConstant(); });
  }
}

// Evaluates the operands first and then writes the result into value_, whose type was fixed at
// construction and is not changed here. Operands are trusted to have the types the parser checked.
// References to operand results stay usable while a case runs, because each child has its own
// slot.
const ExprValue& ExprNode::eval() {
  ExprValue& v = value_;
  switch (op_) {
    case ExprOp::Constant:
      break;
    case ExprOp::Field:
      readField(*this);
      break;
    case ExprOp::Memo:
      v.text = source_->memoText(field_);
      break;
    case ExprOp::Deleted:
      v.logical = source_->recordDeleted();
      break;
    case ExprOp::RecNo:
      v.number = static_cast<double>(source_->recordNumber());
      break;
    case ExprOp::Today:
      v.number = today();
      break;
    case ExprOp::Widen:
      widenText(args_[0]->eval().text, v.text);
      break;
    case ExprOp::Negate:
      v.number = -args_[0]->eval().number;
      break;
    case ExprOp::Add:
      v.number = args_[0]->eval().number;
      v.number += args_[1]->eval().number;
      break;
    case ExprOp::Subtract:
    case ExprOp::DateDiff:
      v.number = args_[0]->eval().number;
      v.number -= args_[1]->eval().number;
      break;
    case ExprOp::DateAdd:
    case ExprOp::DateSubtract: {
      const double date = args_[0]->eval().number;
      // Fractions of a day are dropped, so adding 1.9 moves the date by one day.
      const double days = std::trunc(args_[1]->eval().number);
      // A blank date stays blank whatever is added to it. Without the test, 0 plus a large enough
      // number would turn into a real date.
      v.number = date <= 0 ? 0 : validDate(op_ == ExprOp::DateAdd ? date + days : date - days);
      break;
    }
    case ExprOp::Multiply:
      v.number = args_[0]->eval().number;
      v.number *= args_[1]->eval().number;
      break;
    case ExprOp::Divide:
      v.number = args_[0]->eval().number;
      v.number /= args_[1]->eval().number;
      break;
    case ExprOp::Concat:
      v.text = args_[0]->eval().text;
      v.text += args_[1]->eval().text;
      break;
    case ExprOp::ConcatTrim: {
      const std::size_t u = unit(v.type);
      v.text = args_[0]->eval().text;
      // The blanks are counted before the right side is joined and put back after it: "ab  " -
      // "cd" gives "abcd  ". The total size stays the sum of both sides, which is the length the
      // parser declares.
      const std::size_t blanks = trailingBlanks(v.text, u);
      v.text.resize(v.text.size() - blanks);
      v.text += args_[1]->eval().text;
      appendBlanks(v.text, blanks / u, u);
      break;
    }
    case ExprOp::Equal:
      v.logical = compare(args_[0]->eval(), args_[1]->eval(), true) == 0;
      break;
    case ExprOp::ExactEqual:
      v.logical = compare(args_[0]->eval(), args_[1]->eval(), false) == 0;
      break;
    case ExprOp::NotEqual:
      v.logical = compare(args_[0]->eval(), args_[1]->eval(), true) != 0;
      break;
    case ExprOp::Less:
      v.logical = compare(args_[0]->eval(), args_[1]->eval(), true) < 0;
      break;
    case ExprOp::LessEqual:
      v.logical = compare(args_[0]->eval(), args_[1]->eval(), true) <= 0;
      break;
    case ExprOp::Greater:
      v.logical = compare(args_[0]->eval(), args_[1]->eval(), true) > 0;
      break;
    case ExprOp::GreaterEqual:
      v.logical = compare(args_[0]->eval(), args_[1]->eval(), true) >= 0;
      break;
    case ExprOp::Contains: {
      const std::string& needle = args_[0]->eval().text;
      const std::string& hay = args_[1]->eval().text;
      v.logical = false;
      // An empty needle is never contained, although find would report it at position 0.
      if (!needle.empty()) {
        const std::size_t u = unit(args_[0]->type());
        for (auto at = hay.find(needle); at != std::string::npos; at = hay.find(needle, at + 1)) {
          // A hit in Wide text must start on a character boundary. The characters U+4100 U+4200
          // are stored as 00 41 00 42 and hold the bytes of "A" (41 00) at offset 1, so the search
          // goes on from the next byte.
          if (at % u == 0) {
            v.logical = true;
            break;
          }
        }
      }
      break;
    }
    case ExprOp::And:
      // The right side is evaluated only when the left is true, and its slot otherwise keeps an
      // older value. Or skips its right side in the same way when the left is true.
      v.logical = args_[0]->eval().logical && args_[1]->eval().logical;
      break;
    case ExprOp::Or:
      v.logical = args_[0]->eval().logical || args_[1]->eval().logical;
      break;
    case ExprOp::Not:
      v.logical = !args_[0]->eval().logical;
      break;
    case ExprOp::Upper:
    case ExprOp::Lower:
      v.text = args_[0]->eval().text;
      changeCase(v.text, v.type, op_ == ExprOp::Upper);
      break;
    case ExprOp::Str:
      v.text = formatNumber(args_[0]->eval().number, width_, decimals_);
      break;
    case ExprOp::Dtos:
      formatDtos(args_[0]->eval().number, v.text);
      break;
    case ExprOp::Dtoc:
      formatDtoc(args_[0]->eval().number, v.text);
      break;
    case ExprOp::Ctod:
      v.number = parseCtod(args_[0]->eval().text);
      break;
    case ExprOp::Val: {
      const ExprValue& s = args_[0]->eval();
      if (s.type == ExprType::Wide) {
        const std::string n = narrow(s.text);
        v.number = leadingNumber(n.data(), n.size());
      } else {
        v.number = leadingNumber(s.text.data(), s.text.size());
      }
      break;
    }
    case ExprOp::Left:
    case ExprOp::Right: {
      const std::size_t u = unit(v.type);
      const std::string& s = args_[0]->eval().text;
      const std::size_t chars = s.size() / u;
      // Counts are in characters and are limited to what the text holds, so the byte offsets below
      // stay inside it. RIGHT("abcde", 2) starts at 5 - 2 = 3 and gives "de".
      const std::size_t count = std::min<std::size_t>(chars, static_cast<std::size_t>(clampCount(args_[1]->eval().number)));
      if (op_ == ExprOp::Left) v.text.assign(s, 0, count * u);
      else v.text.assign(s, (chars - count) * u, count * u);
      break;
    }
    case ExprOp::Substr: {
      const std::size_t u = unit(v.type);
      const std::string& s = args_[0]->eval().text;
      const std::size_t chars = s.size() / u;
      const double startArg = args_[1]->eval().number;
      // Positions count from 1. SUBSTR("abcdef", 3, 2) skips 2 characters and takes "cd". A start
      // of 0 or less acts like 1, and a start past the end gives an empty text.
      const std::size_t start = std::min<std::size_t>(chars, static_cast<std::size_t>(clampCount(startArg - 1)));
      std::size_t count = chars - start;
      if (args_.size() > 2) count = std::min<std::size_t>(count, static_cast<std::size_t>(clampCount(args_[2]->eval().number)));
      v.text.assign(s, start * u, count * u);
      break;
    }
    case ExprOp::Rtrim:
    case ExprOp::Ltrim:
    case ExprOp::Alltrim: {
      const std::size_t u = unit(v.type);
      v.text = args_[0]->eval().text;
      // Trailing blanks go first, so in Alltrim an all-blank text is already empty when the
      // leading blanks are counted.
      if (op_ != ExprOp::Ltrim) v.text.resize(v.text.size() - trailingBlanks(v.text, u));
      if (op_ != ExprOp::Rtrim) v.text.erase(0, leadingBlanks(v.text, u));
      break;
    }
    case ExprOp::Iif:
      // Hands out the chosen branch's slot, not this node's, so value_ is left unwritten and the
      // other branch is not evaluated. This works because the parser gives both branches the same
      // type.
      return args_[0]->eval().logical ? args_[1]->eval() : args_[2]->eval();
    case ExprOp::Space:
      v.text.assign(static_cast<std::size_t>(width_), ' ');
      break;
    case ExprOp::Padl:
    case ExprOp::Padr: {
      const std::size_t u = unit(v.type);
      const std::string& s = args_[0]->eval().text;
      // The explicit length is needed, since a string built from the bare literal would stop at
      // the zero byte.
      std::string fill = u == 2 ? std::string(" \0", 2) : std::string(" ");
      if (args_.size() > 2) {
        const std::string& f = args_[2]->eval().text;
        // Only the first character of the fill text is used; an empty one leaves the blank in
        // place.
        if (f.size() >= u) fill.assign(f, 0, u);
      }
      const std::size_t want = static_cast<std::size_t>(width_);
      const std::size_t chars = s.size() / u;
      if (chars >= want) {
        // A text that is too long keeps its first characters for both functions: PADL("12345", 3)
        // gives "123", while PADL("7", 3, "0") gives "007".
        v.text.assign(s, 0, want * u);
        break;
      }
      v.text.clear();
      if (op_ == ExprOp::Padr) v.text.append(s, 0, chars * u);
      for (std::size_t i = chars; i < want; ++i) v.text += fill;
      if (op_ == ExprOp::Padl) v.text.append(s, 0, chars * u);
      break;
    }
  }
  return v;
}

// Converts a day number to a Gregorian date in integer arithmetic, with years that start in March
// so that the leap day falls at the end. For 2451545, b is 67, d is 99, e is 306 and m is 10,
// which gives 1 January 2000.
void calendarDate(long julian, int& year, int& month, int& day) {
  const long a = julian + 32044;
  const long b = (4 * a + 3) / 146097;
  const long c = a - 146097 * b / 4;
  const long d = (4 * c + 3) / 1461;
  const long e = c - 1461 * d / 4;
  const long m = (5 * e + 2) / 153;
  day = static_cast<int>(e - (153 * m + 2) / 5 + 1);
  // m is 0 for March and 10 for January, so January and February wrap round to 1 and 2, and m / 10
  // moves them into the next calendar year.
  month = static_cast<int>(m + 3 - 12 * (m / 10));
  year = static_cast<int>(100 * b + d - 4800 + m / 10);
}

}  // namespace xbase
