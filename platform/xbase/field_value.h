// Conversions between field bytes and values: number text as xBase stores it.
#pragma once

#include <string>
#include <string_view>

namespace xbase {

// `value` as right-aligned text of exactly `width` characters with `decimals` digits
// after a "." (halves rounded away from zero, on the shortest decimal form of the value,
// so 1.005 gives "1.01"); asterisks when it does not fit or is not a number.
std::string formatNumber(double value, int width, int decimals);

// The number that field text holds: blanks around it are ignored, "." is the decimal
// separator, anything unreadable is 0.
double parseNumber(std::string_view text);

// `text` right-aligned in `width` characters after trimming its blanks; asterisks when
// it does not fit.
std::string rightAlign(std::string_view text, int width);

}  // namespace xbase
