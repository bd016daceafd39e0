#include "Core/Base/ParseNumber.h"

#include <cfloat>
#include <charconv>
#include <cmath>
#include <string>
#include <system_error>

namespace base {
namespace {

bool IsCSpace(std::uint32_t c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// The ASCII text after leading white space, up to the first non-ASCII unit
// (which can never be part of a number), with the sign taken off.
template <typename Char>
std::string NumberText(std::basic_string_view<Char> text, bool& negative) {
    using Unit = std::make_unsigned_t<Char>;
    std::size_t i = 0;
    while (i < text.size() && IsCSpace(static_cast<Unit>(text[i]))) ++i;
    negative = false;
    if (i < text.size() && (text[i] == Char('+') || text[i] == Char('-'))) {
        negative = text[i] == Char('-');
        ++i;
    }
    std::string ascii;
    for (; i < text.size(); ++i) {
        const auto unit = static_cast<Unit>(text[i]);
        if (unit == 0 || unit > 127) break;
        ascii.push_back(static_cast<char>(unit));
    }
    return ascii;
}

template <typename Char>
std::int32_t ParseIntImpl(std::basic_string_view<Char> text) {
    bool negative = false;
    std::string ascii = NumberText(text, negative);
    std::size_t digits = 0;
    while (digits < ascii.size() && ascii[digits] >= '0' && ascii[digits] <= '9') ++digits;
    if (digits == 0) return 0;
    ascii.resize(digits);
    if (negative) ascii.insert(ascii.begin(), '-');
    std::int32_t value = 0;
    const auto result = std::from_chars(ascii.data(), ascii.data() + ascii.size(), value);
    if (result.ec == std::errc::result_out_of_range) return negative ? INT32_MIN : INT32_MAX;
    return value;
}

// Whether an out-of-range number (the text from_chars matched) is too large
// rather than too small: the sign of its order of magnitude.
bool IsOverflow(const char* begin, const char* end, bool hex) {
    const char exponentLetter = hex ? 'p' : 'e';
    long integerDigits = 0;  // from the first non-zero digit on
    long leadingFractionZeros = 0;
    bool seenPoint = false;
    bool seenNonZero = false;
    const char* p = begin;
    for (; p != end && (*p | 0x20) != exponentLetter; ++p) {
        if (*p == '.') {
            seenPoint = true;
        } else if (*p != '0' || seenNonZero) {
            if (!seenNonZero && seenPoint) break;  // the order is already known
            seenNonZero = true;
            if (!seenPoint) ++integerDigits;
        } else if (seenPoint) {
            ++leadingFractionZeros;
        }
    }
    while (p != end && (*p | 0x20) != exponentLetter) ++p;
    long exponent = 0;
    if (p != end) {
        ++p;
        bool negativeExponent = false;
        if (p != end && (*p == '+' || *p == '-')) negativeExponent = *p++ == '-';
        for (; p != end && *p >= '0' && *p <= '9'; ++p) {
            if (exponent < 100000000) exponent = exponent * 10 + (*p - '0');
        }
        if (negativeExponent) exponent = -exponent;
    }
    const long order = integerDigits > 0 ? integerDigits - 1 : -leadingFractionZeros - 1;
    return order * (hex ? 4 : 1) + exponent > 0;
}

template <typename Char>
float ParseFloatImpl(std::basic_string_view<Char> text) {
    bool negative = false;
    const std::string ascii = NumberText(text, negative);
    const char* begin = ascii.data();
    const char* end = begin + ascii.size();
    bool hex = false;
    if (ascii.size() >= 2 && ascii[0] == '0' && (ascii[1] | 0x20) == 'x') {
        hex = true;
        begin += 2;
    }
    double value = 0.0;
    // from_chars takes a minus sign of its own, atof no second sign.
    if (begin != end && *begin != '-') {
        const auto format = hex ? std::chars_format::hex : std::chars_format::general;
        const auto result = std::from_chars(begin, end, value, format);
        if (result.ec == std::errc::invalid_argument) {
            value = 0.0;  // no number, or a bare "0x", which atof reads as 0
        } else if (result.ec == std::errc::result_out_of_range) {
            value = IsOverflow(begin, result.ptr, hex) ? DBL_MAX : 0.0;
        }
    }
    float narrowed = 0.0f;
    if (!std::isinf(value) && value > FLT_MAX) {
        narrowed = FLT_MAX;
    } else {
        narrowed = static_cast<float>(value);
    }
    return negative ? -narrowed : narrowed;
}

}  // namespace

std::int32_t ParseInt(std::string_view text) { return ParseIntImpl(text); }

std::int32_t ParseInt(std::u16string_view text) { return ParseIntImpl(text); }

float ParseFloat(std::string_view text) { return ParseFloatImpl(text); }

float ParseFloat(std::u16string_view text) { return ParseFloatImpl(text); }

}  // namespace base
