/*
 * Converts between byte strings and UTF-16 by one of three routes: a plain byte-for-unit copy,
 * UTF-8, or UTF-8 cut at the first zero. The three-argument functions choose the route and report
 * soundness; the two-argument ones call them and drop that report. Malformed input is replaced and
 * conversion goes on, so a failure result for a known encoding still comes with a filled string.
 */
#include "Core/Base/String.h"

#include <iterator>

#include <utf8.h>

namespace base {
namespace {

constexpr std::uint32_t kReplacement = 0xFFFD;

// utfcpp's checked decoding throws; find_invalid/replace_invalid do not (the
// replacement character is always a valid code point), and the unchecked
// decoder is then safe on the cleaned bytes.
bool Utf8ToWide(const String& source, WString& result) {
    // Soundness is settled before any decoding, so valid text takes the direct path without a
    // second buffer.
    const bool valid = utf8::find_invalid(source.begin(), source.end()) == source.end();
    result.clear();
    result.reserve(source.size());
    if (valid) {
        utf8::unchecked::utf8to16(source.begin(), source.end(), std::back_inserter(result));
        return true;
    }
    String cleaned;
    // Only a starting size: a single bad byte grows to the three bytes of U+FFFD, and the string
    // extends itself when needed.
    cleaned.reserve(source.size() + 8);
    utf8::replace_invalid(source.begin(), source.end(), std::back_inserter(cleaned), kReplacement);
    utf8::unchecked::utf8to16(cleaned.begin(), cleaned.end(), std::back_inserter(result));
    return false;
}

bool WideToUtf8(const WString& source, String& result) {
    bool valid = true;
    result.clear();
    result.reserve(source.size());
    auto out = std::back_inserter(result);
    const std::size_t size = source.size();
    for (std::size_t i = 0; i < size; ++i) {
        std::uint32_t cp = source[i];
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < size && source[i + 1] >= 0xDC00 &&
            source[i + 1] <= 0xDFFF) {
            // Each half of the pair carries ten bits. D83D DE00 gives 0x10000 + 0xF400 + 0x200 =
            // 0x1F600. The extra step of i keeps the low half from being read again as unpaired.
            cp = 0x10000 + ((cp - 0xD800) << 10) + (source[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            // Only this unit is replaced; the one after it is judged on its own in the next round.
            cp = kReplacement;
            valid = false;
        }
        out = utf8::unchecked::append(cp, out);
    }
    return valid;
}

template <typename S>
void CutAtZero(S& text) {
    const auto zero = text.find(typename S::value_type(0));
    if (zero != S::npos) text.resize(zero);
}

}  // namespace

ZMResultEnum ToWide(StringEncoding encoding, const String& source, WString& result) {
    result.clear();
    switch (encoding) {
        case ENCODING_PLAIN:
            result.reserve(source.size());
            for (char c : source) {
                // Sign extension as the data's one-byte names always had it; the low
                // byte is the original, so ToNarrow restores the bytes exactly.
                result.push_back(
                    static_cast<char16_t>(static_cast<std::int16_t>(static_cast<signed char>(c))));
            }
            return RESULT_OK;
        case ENCODING_UTF8:
            return Utf8ToWide(source, result) ? RESULT_OK : RESULT_FAIL;
        case ENCODING_ANSI:
        case ENCODING_OEM: {
            const bool valid = Utf8ToWide(source, result);
            // The cut comes after the whole source was checked, so malformed bytes behind the
            // first zero still give RESULT_FAIL.
            CutAtZero(result);
            return valid ? RESULT_OK : RESULT_FAIL;
        }
    }
    // Reached for an encoding value outside the enum, with the result already cleared.
    return RESULT_FAIL;
}

ZMResultEnum ToNarrow(StringEncoding encoding, const WString& source, String& result) {
    result.clear();
    switch (encoding) {
        case ENCODING_PLAIN:
            result.reserve(source.size());
            // 0xFFE9 goes back to the byte 0xE9. A high byte is dropped without notice, and the
            // result is still RESULT_OK.
            for (char16_t unit : source) result.push_back(static_cast<char>(unit & 0xFF));
            return RESULT_OK;
        case ENCODING_UTF8:
            return WideToUtf8(source, result) ? RESULT_OK : RESULT_FAIL;
        case ENCODING_ANSI:
        case ENCODING_OEM: {
            const bool valid = WideToUtf8(source, result);
            CutAtZero(result);
            return valid ? RESULT_OK : RESULT_FAIL;
        }
    }
    return RESULT_FAIL;
}

WString ToWide(StringEncoding encoding, const String& source) {
    WString result;
    // The result code is ignored here; callers that must detect malformed text need the
    // three-argument form.
    ToWide(encoding, source, result);
    return result;
}

String ToNarrow(StringEncoding encoding, const WString& source) {
    String result;
    ToNarrow(encoding, source, result);
    return result;
}

}  // namespace base
