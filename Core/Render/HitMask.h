#pragma once
// One bit per texture pixel, set where the pixel is solid for mouse hit tests.
// Bit i is bit (i & 7), least significant first, of byte i >> 3; pixel (x, y),
// y from the top row, is bit x + y * width.
#include <cstdint>

#include "Core/Base/Result.h"

class HitMask {
public:
    HitMask() = default;
    ~HitMask();
    HitMask(const HitMask&) = delete;
    HitMask& operator=(const HitMask&) = delete;

    // Frees the old bits; n > 0 allocates ceil(n / 8) bytes, all clear, so bits
    // a decoder never writes read as "not solid". n = 0 leaves the mask empty.
    // 1 when the bytes cannot be had (the mask is then empty).
    ZMResultEnum Resize(std::uint32_t n);
    // Bits outside the mask are neither written nor set.
    void Set(bool value, std::uint32_t i);
    bool Get(std::uint32_t i) const;

    std::uint32_t GetCount() const { return mCount; }
    bool IsEmpty() const { return mCount == 0; }
    const std::uint8_t* GetBytes() const { return mBytes; }

private:
    std::uint8_t* mBytes = nullptr;
    std::uint32_t mCount = 0;
};
