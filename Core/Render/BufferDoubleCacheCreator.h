#pragma once
#include <cstdint>

#include "Core/Render/BufferDoubleCache.h"
#include "Core/Render/VertexBuffer.h"
#include "Core/Render/VertexFormat.h"

namespace render {

// Makes the vertex cache of one vertex type; registered with its vertex format so the
// renderer can build every format's cache from the format index alone.
class BufferDoubleCacheCreator {
public:
    virtual ~BufferDoubleCacheCreator() = default;
    // A size of 0 takes the format's own size. *out untouched on failure.
    virtual ZMResultEnum Create(Render* render, std::uint32_t mainSize, std::uint32_t overflowSize,
                                BufferDoubleCacheBase** out) const = 0;
};

template <class T>
class BufferDoubleCacheCreatorConcrete : public BufferDoubleCacheCreator {
public:
    ZMResultEnum Create(Render* render, std::uint32_t mainSize, std::uint32_t overflowSize,
                        BufferDoubleCacheBase** out) const override {
        const VertexFormat& format = T::GetFormat();
        BufferDoubleCache<VertexBuffer<T>>* cache = nullptr;
        const ZMResultEnum result = BufferDoubleCache<VertexBuffer<T>>::Create(
            render, mainSize ? mainSize : format.cacheSize, overflowSize ? overflowSize : format.overflowSize,
            false, &cache);
        if (result != RESULT_OK) {
            return result;
        }
        *out = cache;
        return RESULT_OK;
    }
};

}  // namespace render
