/*
 * Holds a copy of a payload with a matrix and draws it from the destructor if the pending mark is
 * still set. Drawing passes this object to the payload, so that its vertices can come back through
 * TransformVertices.
 */
#pragma once
#include <cstring>

#include "Core/Render/DrawParam.h"
#include "Core/Render/DrawParamInterface.h"
#include "Core/Render/Transform2D.h"
#include "Core/Render/VertexFormat.h"

namespace render {

// A pending draw whose vertices go through a full 2D transform.
template <class P>
class DrawTransform2DParam : public DrawParam, public DrawParamInterface<TagTransform2D, P> {
public:
    DrawTransform2DParam(const P& payload, const math::Transform2D& transform, bool pending)
        : DrawParamInterface<TagTransform2D, P>(&mPayload), mPayload(payload), mTransform(transform) {
        mPending = pending ? 1 : 0;
    }
    // The base gets this object's own payload address, as the other's would dangle once the source
    // dies. Clearing the source's mark keeps one request from being drawn twice.
    DrawTransform2DParam(DrawTransform2DParam&& other)
        : DrawParamInterface<TagTransform2D, P>(&mPayload),
          mPayload(other.mPayload),
          mTransform(other.mTransform) {
        mPending = other.mPending;
        other.mPending = 0;
    }
    DrawTransform2DParam& operator=(DrawTransform2DParam&&) = delete;

    ~DrawTransform2DParam() override {
        // Virtual calls made from here still reach this class's TransformVertices, since its
        // members live until the body ends.
        if (mPending) {
            mPending = 0;
            (void)mPayload.Draw(this);
        }
    }

    ZMResultEnum TransformVertices(void* vertices, const VertexFormat& format, std::uint32_t count) override {
        mTransform.TransformPositions(static_cast<std::uint8_t*>(vertices) + format.position.offset,
                                      format.stride, count);
        return RESULT_OK;
    }

    math::Transform2D& GetTransform() { return mTransform; }

    P mPayload;

private:
    math::Transform2D mTransform;
};

}  // namespace render
