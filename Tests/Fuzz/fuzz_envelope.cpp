// Any bytes as envelopes: reading never over-allocates, and evaluation always
// ends with a value at any time.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "Core/Animation/Envelope.h"
#include "Core/Base/MemoryStream.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 4 || size > (1u << 20)) return 0;
    float t = 0.0f;
    std::memcpy(&t, data, 4);
    base::MemoryStream stream(data + 4, static_cast<std::uint32_t>(size - 4));
    animation::Envelope envelope;
    while (envelope.Read(&stream) == RESULT_OK) {
        envelope.Evaluate(t);
        envelope.Evaluate(t * 0.5f - 1.0f);
        if (envelope.GetKeys().empty() && stream.IsEof()) break;
    }
    return 0;
}
