// Any text as the publisher's "play.url": the link read from it is empty or
// an http or https link without blanks or control characters.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "Source/TD/PublisherLink.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string url = PublisherLink::readUrl(std::string(reinterpret_cast<const char*>(data), size));
    if (url.empty()) return 0;
    std::string scheme = url.substr(0, 8);
    for (char& c : scheme)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (scheme.compare(0, 7, "http://") != 0 && scheme != "https://") std::abort();
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7F) std::abort();
    return 0;
}
