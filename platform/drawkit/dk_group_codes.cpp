#include "dk_group_codes.h"

#include <array>
#include <cstddef>

namespace dk {

namespace {

struct CodeRange {
  int first, last;
  DkValueType type;
};

// Ranges of the DXF reference, in code order.
constexpr CodeRange kRanges[] = {
    {-5, -1, DkValueType::kString},  // application-defined markers of filters and chains
    {0, 4, DkValueType::kString},     {5, 5, DkValueType::kHandle},     {6, 9, DkValueType::kString},
    {10, 18, DkValueType::kPoint},    {19, 37, DkValueType::kDouble},   {38, 59, DkValueType::kDouble},
    {60, 79, DkValueType::kInt16},    {90, 99, DkValueType::kInt32},    {100, 102, DkValueType::kString},
    {105, 105, DkValueType::kHandle}, {110, 112, DkValueType::kPoint},  {113, 149, DkValueType::kDouble},
    {160, 169, DkValueType::kInt64},  {170, 179, DkValueType::kInt16},  {210, 210, DkValueType::kPoint},
    {211, 239, DkValueType::kDouble}, {270, 279, DkValueType::kInt16},  {280, 289, DkValueType::kInt8},
    {290, 299, DkValueType::kBool},   {300, 309, DkValueType::kString}, {310, 319, DkValueType::kBinary},
    {320, 369, DkValueType::kHandle}, {370, 389, DkValueType::kInt16},  {390, 399, DkValueType::kHandle},
    {400, 409, DkValueType::kInt16},  {410, 419, DkValueType::kString}, {420, 429, DkValueType::kInt32},
    {430, 439, DkValueType::kString}, {440, 459, DkValueType::kInt32},  {460, 469, DkValueType::kDouble},
    {470, 479, DkValueType::kString}, {480, 481, DkValueType::kHandle}, {999, 999, DkValueType::kString},
    {1000, 1003, DkValueType::kString}, {1004, 1004, DkValueType::kBinary}, {1005, 1005, DkValueType::kHandle},
    {1006, 1009, DkValueType::kString}, {1010, 1013, DkValueType::kPoint}, {1014, 1059, DkValueType::kDouble},
    {1060, 1070, DkValueType::kInt16},  {1071, 1071, DkValueType::kInt32},
};

}  // namespace

DkValueType dxfValueType(int code) {
  // Every group of a file is looked up: the codes as a table, built from the ranges once.
  static const auto table = [] {
    std::array<DkValueType, 1077> t;
    t.fill(DkValueType::kInvalid);
    for (const CodeRange& r : kRanges)
      for (int c = r.first; c <= r.last; ++c) t[std::size_t(c + 5)] = r.type;
    return t;
  }();
  return code >= -5 && code <= 1071 ? table[std::size_t(code + 5)] : DkValueType::kInvalid;
}

bool dxfIsPointCode(int code) { return dxfValueType(code) == DkValueType::kPoint; }

}  // namespace dk
