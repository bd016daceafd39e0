/*
 * Defers a draw in the same way as the full 2D transform, but keeps just two numbers and adds them
 * to the positions. Destruction draws if the mark is set; moving or scaling passes the mark to the
 * new object, so one request gives at most one draw.
 */
#pragma once
#include <cstring>

#include "Core/Render/DrawParam.h"
#include "Core/Render/DrawParamInterface.h"
#include "Core/Render/DrawTransform2DParam.h"
#include "Core/Render/VertexFormat.h"

namespace render {

// A pending draw moved by an offset.
template <class P>
class DrawTranslate2DParam : public DrawParam, public DrawParamInterface<TagTranslate2D, P> {
public:
    DrawTranslate2DParam(const P& payload, float x, float y, bool pending)
        : DrawParamInterface<TagTranslate2D, P>(&mPayload), mPayload(payload), mX(x), mY(y) {
        mPending = pending ? 1 : 0;
    }
    DrawTranslate2DParam(DrawTranslate2DParam&& other)
        : DrawParamInterface<TagTranslate2D, P>(&mPayload),
          mPayload(other.mPayload),
          mX(other.mX),
          mY(other.mY) {
        mPending = other.mPending;
        other.mPending = 0;
    }
    DrawTranslate2DParam& operator=(DrawTranslate2DParam&&) = delete;

    ~DrawTranslate2DParam() override {
        if (mPending) {
            mPending = 0;
            (void)mPayload.Draw(this);
        }
    }

    // Only positions of 3 or 4 components are moved.
    ZMResultEnum TransformVertices(void* vertices, const VertexFormat& format, std::uint32_t count) override {
        // Other layouts are left as they are and still reported as success, so the draw goes on.
        if (format.position.components != 3 && format.position.components != 4) {
            return RESULT_OK;
        }
        auto* position = static_cast<std::uint8_t*>(vertices) + format.position.offset;
        for (std::uint32_t k = 0; k < count; ++k, position += format.stride) {
            float p[2];
            std::memcpy(p, position, sizeof(p));
            p[0] += mX;
            p[1] += mY;
            std::memcpy(position, p, sizeof(p));
        }
        return RESULT_OK;
    }

    // Translation by the offset, then the scale: the offset is scaled too.
    DrawTransform2DParam<P> Scale(float s) {
        // With offset (10, 20) and s = 2, the vertex (1, 1) goes to (11, 21) and then to (22, 42).
        math::Transform2D t;
        t.Translate(mX, mY);
        t.Scale(s, s);
        return Hand(t);
    }

    float GetX() const { return mX; }
    float GetY() const { return mY; }

    P mPayload;

private:
    DrawTransform2DParam<P> Hand(const math::Transform2D& t) {
        const bool pending = mPending != 0;
        // The mark is saved and cleared before the new object is built: this one still dies later
        // and would otherwise draw the payload a second time, unscaled.
        mPending = 0;
        return DrawTransform2DParam<P>(mPayload, t, pending);
    }

    float mX;
    float mY;
};

}  // namespace render
