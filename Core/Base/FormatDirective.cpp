/*
 * Turns integers, floats and text into padded output under the settings of one directive. The
 * number writers build narrow ASCII text first and widen it to Char. Integers then go through Pad,
 * which can put zeros after a sign, while floats go straight to WriteText, which pads with spaces.
 * Finite floats are rounded by adding half a unit of the last wanted digit and cutting off the
 * rest. No writer changes the settings, so they carry over to the next value until Reset or the
 * owner changes them.
 */
#include "Core/Base/FormatDirective.h"

#include <charconv>
#include <cmath>
#include <string>

namespace base {
namespace {

// Exact as a double, whereas UINT64_MAX would round up to this same value, so range tests compare
// against 2^64 itself.
constexpr double kTwoTo64 = 18446744073709551616.0;

// A double known to be non-negative, truncated to an integer; values beyond
// the 64-bit range saturate instead of converting out of range.
std::uint64_t TruncateToU64(double value) {
    // Written as a negation so that NaN gives 0 as well.
    if (!(value > 0.0)) return 0;
    if (value >= kTwoTo64) return UINT64_MAX;
    return static_cast<std::uint64_t>(value);
}

void AppendDecimal(std::string& text, std::uint64_t value) {
    char buffer[24];
    const auto end = std::to_chars(buffer, buffer + sizeof(buffer), value).ptr;
    text.append(buffer, end);
}

// The integer part of a non-negative r. Above 2^64 the double is an integer
// already, and its exact digits are written.
void AppendIntegerPart(std::string& text, double r) {
    if (r < kTwoTo64) {
        AppendDecimal(text, TruncateToU64(r));
        return;
    }
    // The largest finite double has 309 digits before the point, so this buffer is long enough.
    char buffer[400];
    const auto result =
        std::to_chars(buffer, buffer + sizeof(buffer), std::floor(r), std::chars_format::fixed, 0);
    text.append(buffer, result.ptr);
}

// Digits are truncated one by one; the caller rounded r beforehand.
void AppendFraction(std::string& text, double r, int digits) {
    double f = r - std::floor(r);
    for (int i = 0; i < digits; ++i) {
        f *= 10.0;
        int digit = static_cast<int>(f);
        // Keeps the character within '0' to '9' even if the multiplication rounds f up to 10.
        if (digit > 9) digit = 9;
        text.push_back(static_cast<char>('0' + digit));
        f -= digit;
    }
}

void AppendExponent(std::string& text, int exponent, bool upper) {
    text.push_back(upper ? 'E' : 'e');
    text.push_back(exponent < 0 ? '-' : '+');
    const int magnitude = exponent < 0 ? -exponent : exponent;
    std::string digits;
    AppendDecimal(digits, static_cast<std::uint64_t>(magnitude));
    // The exponent has at least three digits: 5 gives e+005 and -12 gives e-012.
    if (digits.size() < 3) text.append(3 - digits.size(), '0');
    text += digits;
}

// Writes x, which must be above zero with decimal exponent e, to at most p significant digits
// without trailing fraction zeros. The digits are produced as one integer n, and e then decides
// where the point goes.
void FormatGeneral(std::string& text, double x, int e, int p, bool upper) {
    const int s = p - e;
    // Adds half a unit of the p-th digit and scales so that p digits stand before the point. For
    // 1234.5 with e = 3 and p = 6, s is 3 and (1234.5 + 0.005) * 100 truncates to 123450, which
    // ends up as 1234.5.
    const std::uint64_t n = TruncateToU64((x + 5.0 * std::pow(0.1, s)) * std::pow(10.0, s - 1));
    std::string digits;
    AppendDecimal(digits, n);
    // Rounding can carry into an extra digit: 999999.5 with p = 6 becomes 1000000, so e rises from
    // 5 to 6 and the text is 1e+006. The test needs the full digit count, so it comes before zeros
    // are dropped.
    if (static_cast<int>(digits.size()) > p) ++e;
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

    // Exponents from -4 to p - 1 use plain notation. With p = 6, 1234567 has e = 6 and becomes
    // 1.23457e+006.
    if (e >= -4 && e < p) {
        if (e < 0) {
            text += "0.";
            text.append(static_cast<std::size_t>(-e - 1), '0');
            text += digits;
            return;
        }
        const std::size_t whole = static_cast<std::size_t>(e) + 1;
        // Zeros dropped above may belong to the integer part and are put back: 1500 is held as 15
        // and needs two.
        if (digits.size() <= whole) {
            text += digits;
            text.append(whole - digits.size(), '0');
        } else {
            text.append(digits, 0, whole);
            text.push_back('.');
            text.append(digits, whole, std::string::npos);
        }
        return;
    }
    text.push_back(digits[0]);
    if (digits.size() > 1) {
        text.push_back('.');
        text.append(digits, 1, std::string::npos);
    }
    AppendExponent(text, e, upper);
}

// Copies character by character, which is correct only for ASCII.
template <typename Char>
std::basic_string<Char> Widen(const std::string& ascii) {
    return std::basic_string<Char>(ascii.begin(), ascii.end());
}

}  // namespace

template <typename Char>
void FormatSpec<Char>::Reset() {
    width = 0;
    precision = 0;
    zeroPad = plus = space = upper = alternate = false;
    floatStyle = FLOAT_GENERAL;
    alignment = ALIGN_RIGHT;
    radix = RADIX_DECIMAL;
}

template <typename Char>
void FormatSpec<Char>::WriteText(const Char* chars, std::size_t count) {
    if (width <= 0 || count >= static_cast<std::size_t>(width)) {
        output->append(chars, count);
        return;
    }
    const std::size_t pad = static_cast<std::size_t>(width) - count;
    if (alignment == ALIGN_LEFT) {
        output->append(chars, count);
        output->append(pad, Char(' '));
    } else if (alignment == ALIGN_CENTER) {
        // An odd pad leaves the extra space on the right: 3 characters in width 6 get 1 space
        // before and 2 after.
        output->append(pad / 2, Char(' '));
        output->append(chars, count);
        output->append(pad - pad / 2, Char(' '));
    } else {
        output->append(pad, Char(' '));
        output->append(chars, count);
    }
}

template <typename Char>
void FormatSpec<Char>::WriteInt(const std::int32_t& value) {
    // These radixes show the two's complement bits without a sign, so -1 in hex is ffffffff.
    if (radix == RADIX_HEX || radix == RADIX_OCTAL || radix == RADIX_BINARY) {
        WriteNumber(static_cast<std::uint32_t>(value), /*isSigned=*/false, /*negative=*/false);
        return;
    }
    // Unsigned negation also covers the most negative value.
    const std::uint32_t bits = static_cast<std::uint32_t>(value);
    WriteNumber(value < 0 ? 0u - bits : bits, /*isSigned=*/true, value < 0);
}

template <typename Char>
void FormatSpec<Char>::WriteUnsigned(const std::uint32_t& value) {
    // The plus and space settings have no effect here, since only signed decimals take a sign.
    WriteNumber(value, /*isSigned=*/false, /*negative=*/false);
}

template <typename Char>
void FormatSpec<Char>::WriteNumber(std::uint32_t magnitude, bool isSigned, bool negative) {
    std::string text;
    // Binary gives the longest output, 32 digits.
    char buffer[40];
    switch (radix) {
        case RADIX_HEX: {
            if (alternate) text += upper ? "0X" : "0x";
            const char* digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
            const auto end = std::to_chars(buffer, buffer + sizeof(buffer), magnitude, 16).ptr;
            // to_chars writes lower-case letters, so each character is turned back into its value
            // to pick the digit in the wanted case.
            for (char* c = buffer; c != end; ++c)
                text.push_back(digits[*c <= '9' ? *c - '0' : *c - 'a' + 10]);
            break;
        }
        case RADIX_OCTAL:
            if (alternate) text.push_back('0');
            text.append(buffer, std::to_chars(buffer, buffer + sizeof(buffer), magnitude, 8).ptr);
            break;
        case RADIX_BINARY:
            text.append(buffer, std::to_chars(buffer, buffer + sizeof(buffer), magnitude, 2).ptr);
            break;
        default:
            if (isSigned) {
                if (negative) {
                    text.push_back('-');
                } else if (plus) {
                    text.push_back('+');
                } else if (space) {
                    text.push_back(' ');
                }
            }
            AppendDecimal(text, magnitude);
            break;
    }
    Pad(Widen<Char>(text));
}

// Alignment counts only without zeroPad; zeros fill the whole width and leave nothing to align.
template <typename Char>
void FormatSpec<Char>::Pad(const StringType& text) {
    const std::size_t length = text.size();
    if (width <= 0 || length >= static_cast<std::size_t>(width)) {
        output->append(text);
        return;
    }
    if (!zeroPad) {
        WriteText(text.data(), length);
        return;
    }
    // Zeros go between the sign or hex prefix and the digits: -42 in width 6 becomes -00042, and
    // 0xff in width 8 becomes 0x0000ff.
    std::size_t head = 0;
    if (text[0] == Char('-') || text[0] == Char('+') || text[0] == Char(' ')) {
        head = 1;
    } else if (length > 2 && text[0] == Char('0') && (text[1] == Char('x') || text[1] == Char('X'))) {
        head = 2;
    }
    output->append(text, 0, head);
    output->append(static_cast<std::size_t>(width) - length, Char('0'));
    output->append(text, head, StringType::npos);
}

template <typename Char>
void FormatSpec<Char>::WriteFloat(const float& value) {
    int p = precision;
    if (p <= 0) p = 6;
    if (p > 7) p = 7;
    const double v = value;
    std::string text;

    if (std::isnan(v)) {
        text = "NaN";
    } else if (std::isinf(v)) {
        text = v < 0 ? "-INF" : "+INF";
    } else if (v == 0.0) {
        // Zero is handled apart because its logarithm is not finite. It takes no sign, so -0.0 is
        // also written as 0.
        text = "0";
        if (floatStyle == FLOAT_SCIENTIFIC || floatStyle == FLOAT_FIXED) {
            text.push_back('.');
            text.append(static_cast<std::size_t>(p), '0');
        }
        if (floatStyle == FLOAT_SCIENTIFIC) AppendExponent(text, 0, upper);
    } else {
        if (v < 0) {
            text.push_back('-');
        } else if (plus) {
            text.push_back('+');
        } else if (space) {
            text.push_back(' ');
        }
        const double x = std::fabs(v);
        // The cast truncates towards zero, which is the floor only from 1 upwards, so values below
        // 1 lose one more. For 0.25 the logarithm is about -0.6, the cast gives 0 and e becomes
        // -1.
        int e = static_cast<int>(std::log10(x));
        if (x < 1.0) --e;

        if (floatStyle == FLOAT_SCIENTIFIC) {
            // For 1234.5 with p = 2 this is 1.2345 + 0.005 = 1.2395, cut to 1.23e+003.
            const double r = x * std::pow(0.1, e) + 0.5 * std::pow(0.1, p);
            AppendIntegerPart(text, r);
            text.push_back('.');
            AppendFraction(text, r, p);
            AppendExponent(text, e, upper);
        } else if (floatStyle == FLOAT_FIXED) {
            // Rounding comes before the split so that a carry reaches the integer part: 0.996 with
            // p = 2 becomes about 1.001 and is written 1.00.
            const double r = x + 0.5 * std::pow(0.1, p);
            AppendIntegerPart(text, r);
            text.push_back('.');
            AppendFraction(text, r, p);
        } else {
            FormatGeneral(text, x, e, p, upper);
        }
    }
    const StringType written = Widen<Char>(text);
    WriteText(written.data(), written.size());
}

// The member definitions are visible only here, so another Char type needs its own line to link.
template class FormatSpec<char>;
template class FormatSpec<char16_t>;

}  // namespace base
