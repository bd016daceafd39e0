#pragma once
// Locale-independent stand-ins for atoi and atof with defined results for every
// input. Valid numbers give what atoi/atof give; on top of that:
// - ParseInt saturates at INT32_MIN / INT32_MAX when the value is out of range;
// - ParseFloat saturates at -FLT_MAX / FLT_MAX when the magnitude is too large
//   for a float, and gives a zero of the number's sign when it is too small for
//   a double. Infinity and NaN spelled out ("inf", "nan") are kept.
// Both skip leading white space, accept one sign and read as far as the number
// goes ("12abc" gives 12); text without a number gives 0.
#include <cstdint>
#include <string_view>

namespace base {

std::int32_t ParseInt(std::string_view text);
std::int32_t ParseInt(std::u16string_view text);
float ParseFloat(std::string_view text);
float ParseFloat(std::u16string_view text);

}  // namespace base
