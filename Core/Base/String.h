#pragma once
// The two string kinds: wide strings are UTF-16 (paths, names, player texts, log
// messages); narrow strings are bytes (UTF-8 file content, library arguments).
#include <cstdint>
#include <string>

namespace base {

using WString = std::u16string;
using String = std::string;

enum StringEncoding : std::int32_t {
    ENCODING_PLAIN = 0,  // one byte per UTF-16 unit, for ASCII-only text
    ENCODING_UTF8 = 1,
    ENCODING_ANSI = 2,  // maps to UTF-8 on this platform
    ENCODING_OEM = 3,   // maps to UTF-8 on this platform
};

// Never fail loudly: an encoding outside 0..3 gives an empty result, and
// malformed input converts as far as it is valid (see the definitions).
WString ToWide(StringEncoding encoding, const String& source);
String ToNarrow(StringEncoding encoding, const WString& source);

}  // namespace base
