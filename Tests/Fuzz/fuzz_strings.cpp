// Any bytes as the strings sheet: loading and lookups never crash. The sheet
// file itself is absent, so nothing is appended.
#include <cstddef>
#include <cstdint>
#include <string>

#include "Source/TD/LocalStrings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static LocalStrings* strings = [] {
        auto* s = LocalStrings::GetInstance();
        s->setAppendPath(u"/nonexistent/strings_en.csv");
        return s;
    }();
    const std::string text(reinterpret_cast<const char*>(data), size);
    strings->loadText(text);
    strings->get(u"game_caption");
    strings->get(base::ToWide(base::ENCODING_UTF8, text.substr(0, 16)));
    return 0;
}
