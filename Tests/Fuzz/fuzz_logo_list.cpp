// Any text as the splash list "logo/logo.ini": every logo it names is a path
// below "logo/" without blanks, and there are at most the screen's limit.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "Source/TD/TDSplashScreens.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto paths = TDSplashScreens::parseList(std::string(reinterpret_cast<const char*>(data), size));
    if (paths.size() > TDSplashScreens::kMaxLogos) std::abort();
    for (const auto& path : paths) {
        if (path.compare(0, 5, u"logo/") != 0) std::abort();
        if (path.find(u' ') != std::u16string::npos) std::abort();
    }
    return 0;
}
