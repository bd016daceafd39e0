// Any text as "td/config.xml": lookups and the start-up switches never crash.
#include <cstddef>
#include <cstdint>
#include <string>

#include "Source/TD/TDConfig.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    TDConfig config;
    config.loadFromText(std::string(reinterpret_cast<const char*>(data), size));
    TDFeatureFlags flags;
    config.readStartupFeatures(flags);
    config.getString("publisher_url", "is_active");
    config.getFloat("effect_immunity", "delay");
    return 0;
}
