#pragma once
// One directory entry of a pack file (after its name): the bytes' size and
// absolute offset, a flag byte and a reserved word, both written 0.
#include <cstdint>
#include <map>

#include "Core/Base/Result.h"
#include "Core/Base/Stream.h"
#include "Core/Base/String.h"

namespace file {

struct PackEntry {
    std::uint32_t size = 0;
    std::uint32_t offset = 0;
    std::uint8_t flag = 0;
    std::uint32_t reserved = 0;
};

// Entry names (exact, case-sensitive; ordered as UTF-16 strings) to entries.
using PackDirectory = std::map<base::WString, PackEntry>;

// Four reads / writes of 4, 4, 1 and 4 bytes; 1 when one comes short.
ZMResultEnum ReadPackEntry(base::Stream* stream, PackEntry* entry);
ZMResultEnum WritePackEntry(base::Stream* stream, const PackEntry& entry);

}  // namespace file
