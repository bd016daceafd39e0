#pragma once
// The two string kinds: wide strings are UTF-16 (paths, names, player texts, log
// messages); narrow strings are bytes (UTF-8 file content, library arguments).
#include <cstdint>
#include <string>

#include "Core/Base/Result.h"

namespace base {

using WString = std::u16string;
using String = std::string;

enum StringEncoding : std::int32_t {
    ENCODING_PLAIN = 0,  // one byte per UTF-16 unit, for ASCII-only text
    ENCODING_UTF8 = 1,
    ENCODING_ANSI = 2,  // maps to UTF-8 on this platform
    ENCODING_OEM = 3,   // maps to UTF-8 on this platform
};

// Conversions never throw and never stop the program.
// - PLAIN: narrow to wide sign-extends each byte (0xE9 becomes 0xFFE9); wide to
//   narrow keeps each unit's low byte, so a byte string survives the round trip.
// - UTF8: zero characters and byte-order marks convert like any other. Each
//   malformed sequence (bad lead byte, truncated or overlong sequence, surrogate
//   or out-of-range code point) and each unpaired surrogate becomes U+FFFD.
// - ANSI, OEM: as UTF8, but the result ends before the first zero character.
// - Any other encoding value gives an empty result.
WString ToWide(StringEncoding encoding, const String& source);
String ToNarrow(StringEncoding encoding, const WString& source);

// The same conversions, telling whether the source was sound: RESULT_FAIL when it
// held malformed UTF-8 / unpaired surrogates (result still filled as above) or
// the encoding is unknown (result empty).
ZMResultEnum ToWide(StringEncoding encoding, const String& source, WString& result);
ZMResultEnum ToNarrow(StringEncoding encoding, const WString& source, String& result);

}  // namespace base
