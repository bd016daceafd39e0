/*
 * Packs one bit per index into a heap array. The count stays 0 unless the bytes were allocated, so
 * the index checks in Set and Get also cover an empty mask.
 */
#include "Core/Render/HitMask.h"

#include <new>

HitMask::~HitMask() { delete[] mBytes; }

ZMResultEnum HitMask::Resize(std::uint32_t n) {
    delete[] mBytes;
    mBytes = nullptr;
    mCount = 0;
    if (n == 0) return RESULT_OK;
    // Rounds up without the overflow that n + 7 could have: n = 9 gives 2 bytes.
    mBytes = new (std::nothrow) std::uint8_t[((n - 1) >> 3) + 1]();
    if (mBytes == nullptr) return RESULT_FAIL;
    mCount = n;
    return RESULT_OK;
}

void HitMask::Set(bool value, std::uint32_t i) {
    if (i >= mCount) return;
    const std::uint8_t bit = static_cast<std::uint8_t>(1u << (i & 7));
    if (value) {
        mBytes[i >> 3] |= bit;
    } else {
        mBytes[i >> 3] &= static_cast<std::uint8_t>(~bit);
    }
}

bool HitMask::Get(std::uint32_t i) const {
    if (i >= mCount) return false;
    return (mBytes[i >> 3] >> (i & 7)) & 1u;
}
