#pragma once
#include <cstdint>

#include "Core/Render/Render.h"
#include "Core/Render/VertexBufferImpl.h"
#include "Core/Render/VertexFormat.h"

namespace render {

// Typed owner of one device vertex buffer of T vertices.
template <class T>
class VertexBuffer {
public:
    using Element = T;

    explicit VertexBuffer(VertexBufferImpl* impl) : mImpl(impl) {}
    virtual ~VertexBuffer() { delete mImpl; }

    VertexBuffer(const VertexBuffer&) = delete;
    VertexBuffer& operator=(const VertexBuffer&) = delete;

    VertexBufferImpl* GetImpl() const { return mImpl; }

    // A dynamic buffer of `count` vertices through the renderer; *out untouched on failure.
    static ZMResultEnum CreateDynamic(Render* render, std::uint32_t count, VertexBuffer** out) {
        VertexBufferImpl* impl = nullptr;
        const ZMResultEnum result = render->CreateVertexBuffer(&T::GetFormat(), count, true, &impl);
        if (result != RESULT_OK) {
            return result;
        }
        if (!impl) {
            return RESULT_FAIL;
        }
        *out = new VertexBuffer(impl);
        return RESULT_OK;
    }

private:
    VertexBufferImpl* mImpl;
};

}  // namespace render
