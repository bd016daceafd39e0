/*
 * Starting point of the deferred draws: the destructor draws the payload with no transform added,
 * unless a conversion has taken the pending mark first. A conversion copies the payload into a new
 * parameter, so options set on this object afterwards don't reach the converted one.
 */
#pragma once
#include <type_traits>

#include "Core/Render/DrawParam.h"
#include "Core/Render/DrawParamInterface.h"
#include "Core/Render/DrawTransform2DParam.h"
#include "Core/Render/DrawTranslate2DParam.h"
#include "Core/Render/Point2.h"
#include "Core/Render/Transform2D.h"

namespace render {

// Declarations are enough here: the constraints below compare the types and need no definition.
class DrawImageParam;
class DrawTextParam;
class DrawParticlesParam;
class DrawCustomParam;

// A pending draw in the payload's own coordinates. The conversions hand the pending
// mark on: converting a parameter that was already converted draws nothing more.
template <class P>
class DrawUntransformedParam : public DrawParam, public DrawParamInterface<TagUntransformed, P> {
public:
    DrawUntransformedParam(const P& payload, bool pending)
        : DrawParamInterface<TagUntransformed, P>(&mPayload), mPayload(payload) {
        mPending = pending ? 1 : 0;
    }
    // Lets a function return a named parameter: the mark moves along and the dying source draws
    // nothing.
    DrawUntransformedParam(DrawUntransformedParam&& other)
        : DrawParamInterface<TagUntransformed, P>(&mPayload), mPayload(other.mPayload) {
        mPending = other.mPending;
        other.mPending = 0;
    }
    DrawUntransformedParam& operator=(DrawUntransformedParam&&) = delete;

    ~DrawUntransformedParam() override {
        if (mPending) {
            mPending = 0;
            (void)mPayload.Draw(this);
        }
    }

    ZMResultEnum TransformVertices(void*, const VertexFormat&, std::uint32_t) override { return RESULT_OK; }

    // Images and texts move and scale; particles take a whole transform; custom
    // vertex lists are drawn as they are.
    DrawTranslate2DParam<P> Translate(const math::Point2& offset) requires(
        std::is_same_v<P, DrawImageParam> || std::is_same_v<P, DrawTextParam>) {
        // Taken before the result is built, so at most one of the two objects carries the mark.
        const bool pending = TakePending();
        return DrawTranslate2DParam<P>(mPayload, offset.x, offset.y, pending);
    }
    DrawTransform2DParam<P> Scale(float s) requires(std::is_same_v<P, DrawImageParam> ||
                                                    std::is_same_v<P, DrawTextParam>) {
        math::Transform2D t;
        t.Scale(s, s);
        // Transform takes the mark; taking it here as well would lose it, and nothing would be
        // drawn.
        return Transform(t);
    }
    DrawTransform2DParam<P> Scale(const math::Point2& s) requires std::is_same_v<P, DrawImageParam> {
        math::Transform2D t;
        t.Scale(s.x, s.y);
        return Transform(t);
    }
    DrawTransform2DParam<P> Transform(const math::Transform2D& t) requires(
        !std::is_same_v<P, DrawCustomParam>) {
        const bool pending = TakePending();
        return DrawTransform2DParam<P>(mPayload, t, pending);
    }

    P mPayload;

private:
    bool TakePending() {
        const bool pending = mPending != 0;
        // A second call returns false, which is how a repeated conversion yields an object that
        // draws nothing.
        mPending = 0;
        return pending;
    }
};

}  // namespace render
