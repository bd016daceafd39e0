// Every byte string and every sequence of UTF-16 units converts without a crash,
// in every encoding; UTF-8 output is always valid; sound input round-trips.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <utf8.h>

#include "Core/Base/String.h"

namespace {

void Require(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const base::String bytes(reinterpret_cast<const char*>(data), size);

    base::WString wide;
    const ZMResultEnum decoded = base::ToWide(base::ENCODING_UTF8, bytes, wide);
    Require((decoded == RESULT_OK) == utf8::is_valid(bytes.begin(), bytes.end()));
    base::String back;
    Require(base::ToNarrow(base::ENCODING_UTF8, wide, back) == RESULT_OK);
    Require(utf8::is_valid(back.begin(), back.end()));
    if (decoded == RESULT_OK) Require(back == bytes);

    Require(base::ToNarrow(base::ENCODING_PLAIN, base::ToWide(base::ENCODING_PLAIN, bytes)) == bytes);
    for (base::StringEncoding encoding : {base::ENCODING_ANSI, base::ENCODING_OEM}) {
        const base::WString cut = base::ToWide(encoding, bytes);
        Require(cut.find(char16_t(0)) == base::WString::npos);
    }

    // The same bytes read as UTF-16 units, unpaired surrogates included.
    base::WString units(size / 2, u'\0');
    for (std::size_t i = 0; i < units.size(); ++i) {
        units[i] = static_cast<char16_t>(data[2 * i] | (data[2 * i + 1] << 8));
    }
    base::String narrow;
    const ZMResultEnum encoded = base::ToNarrow(base::ENCODING_UTF8, units, narrow);
    Require(utf8::is_valid(narrow.begin(), narrow.end()));
    base::WString again;
    Require(base::ToWide(base::ENCODING_UTF8, narrow, again) == RESULT_OK);
    if (encoded == RESULT_OK) Require(again == units);
    const base::String oem = base::ToNarrow(base::ENCODING_OEM, units);
    Require(oem.find('\0') == base::String::npos);
    return 0;
}
