// Number text of numeric fields.
#include "platform/xbase/field_value.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace xbase {

namespace {
// `len` bytes right-aligned in `width` blanks; asterisks when they do not fit.
std::string padLeft(const char* text, int len, int width) {
  if (len > width) return std::string(static_cast<size_t>(width), '*');
  std::string out(static_cast<size_t>(width), ' ');
  if (len > 0) std::memcpy(out.data() + (width - len), text, static_cast<size_t>(len));
  return out;
}
}  // namespace

std::string formatNumber(double value, int width, int decimals) {
  if (width <= 0) return {};
  if (!std::isfinite(value) || decimals < 0 || decimals > 60) return std::string(static_cast<size_t>(width), '*');
  char buf[64];
  const auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific);
  // The shortest digits that give back the value: d[0].d[1]d[2]... * 10^exponent.
  char digits[80];
  int n = 0;
  const char* p = buf;
  for (; p < res.ptr && *p != 'e'; ++p)
    if (*p != '.') digits[n++] = *p;
  // to_chars does not end its text with a NUL: the exponent is read up to res.ptr.
  int exponent = 0;
  if (p < res.ptr) {
    std::from_chars(p + (p[1] == '+' ? 2 : 1), res.ptr, exponent);
  }
  if (exponent > 40) return std::string(static_cast<size_t>(width), '*');
  int intDigits = exponent + 1;  // digits before the decimal point (may be <= 0)
  const int keep = intDigits + decimals;
  if (keep < 0) {
    n = 0;
  } else if (keep < n) {
    const bool up = digits[keep] >= '5';
    n = keep;
    if (up) {
      int i = n - 1;
      while (i >= 0 && digits[i] == '9') digits[i--] = '0';
      if (i >= 0) {
        ++digits[i];
      } else {
        // 9.99 -> 10.0: one more integer digit.
        for (int j = n; j > 0; --j) digits[j] = digits[j - 1];
        digits[0] = '1';
        ++n;
        ++intDigits;
      }
    }
  }
  // Digit k of the number (k = 0 is the first integer digit); zero outside `digits`.
  auto digitAt = [&](int k) { return k >= 0 && k < n ? digits[k] : '0'; };
  char out[160];
  int len = 0;
  bool nonZero = false;
  out[len++] = '-';  // dropped below when the number is not negative
  for (int k = 0; k < intDigits; ++k) {
    const char c = digitAt(k);
    if (c != '0') nonZero = true;
    if (nonZero) out[len++] = c;
  }
  if (len == 1) out[len++] = '0';
  if (decimals > 0) {
    out[len++] = '.';
    for (int k = 0; k < decimals; ++k) {
      const char c = digitAt(intDigits + k);
      if (c != '0') nonZero = true;
      out[len++] = c;
    }
  }
  const char* text = out;
  if (!(value < 0 && nonZero)) {
    ++text;
    --len;
  }
  return padLeft(text, len, width);
}

double parseNumber(std::string_view text) {
  size_t b = 0, e = text.size();
  while (b < e && (text[b] == ' ' || text[b] == '\0')) ++b;
  while (e > b && (text[e - 1] == ' ' || text[e - 1] == '\0')) --e;
  if (b < e && text[b] == '+') ++b;
  double v = 0;
  const auto res = std::from_chars(text.data() + b, text.data() + e, v);
  if (res.ec != std::errc()) return 0;
  return v;
}

std::string rightAlign(std::string_view text, int width) {
  size_t b = 0, e = text.size();
  while (b < e && text[b] == ' ') ++b;
  while (e > b && text[e - 1] == ' ') --e;
  return padLeft(text.data() + b, static_cast<int>(e - b), width);
}

}  // namespace xbase
