#pragma once
#include <cstdint>

#include "Core/Render/IndexBufferImpl.h"
#include "Core/Render/Render.h"

namespace render {

// Typed owner of one device index buffer of T indices (unsigned short or unsigned).
template <class T>
class IndexBuffer {
public:
    using Element = T;
    static_assert(sizeof(T) == 2 || sizeof(T) == 4);

    explicit IndexBuffer(IndexBufferImpl* impl) : mImpl(impl) {}
    virtual ~IndexBuffer() { delete mImpl; }

    IndexBuffer(const IndexBuffer&) = delete;
    IndexBuffer& operator=(const IndexBuffer&) = delete;

    IndexBufferImpl* GetImpl() const { return mImpl; }

    // A dynamic buffer of `count` indices through the renderer; *out untouched on failure.
    static ZMResultEnum CreateDynamic(Render* render, std::uint32_t count, IndexBuffer** out) {
        IndexBufferImpl* impl = nullptr;
        const ZMResultEnum result = render->CreateIndexBuffer(sizeof(T), count, true, &impl);
        if (result != RESULT_OK) {
            return result;
        }
        if (!impl) {
            return RESULT_FAIL;
        }
        *out = new IndexBuffer(impl);
        return RESULT_OK;
    }

private:
    IndexBufferImpl* mImpl;
};

}  // namespace render
