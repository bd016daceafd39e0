// Any text as "td/sounds_sheet.csv": the lines become tags without a crash,
// and every tag is a line of the text without its spaces.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "Source/TD/SoundTags.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (const tq::SoundSheetLine& line : tq::ParseSoundSheet(text)) {
        if (line.name.find(' ') != std::string::npos || line.file.find(' ') != std::string::npos)
            std::abort();
        if (!line.name.empty() && line.name.front() == '#') std::abort();
    }
    return 0;
}
