#pragma once
// An off-screen target a frame can draw into, and an image that draws it: the
// image-handle part owns the target's texture. Its projection and viewport are
// what a draw context over it uses.
#include "Core/Render/DrawTarget.h"
#include "Core/Render/ImageHandle.h"
#include "Core/Render/Matrix4.h"

namespace render {

class RenderTarget : public ImageHandle, public DrawTarget {
public:
    // Takes ownership of a texture made with CreateRenderTarget. With ortho the
    // projection maps the target's pixels (MakeOrtho of its renderer), else identity.
    RenderTarget(Texture* texture, bool ortho);

    Render* GetRender() const override;
    Texture* GetTexture() const override { return GetRootTexture(); }
    const math::Matrix4& GetProjection() const override { return mProjection; }
    float GetViewportScaleX() const override { return mViewportScaleX; }
    float GetViewportScaleY() const override { return mViewportScaleY; }
    float GetViewportOffsetX() const override { return mViewportOffsetX; }
    float GetViewportOffsetY() const override { return mViewportOffsetY; }

    math::Matrix4 mProjection = math::Matrix4::Identity();
    float mViewportOffsetX = 0.0f;
    float mViewportOffsetY = 0.0f;
    float mViewportScaleX = 1.0f;
    float mViewportScaleY = 1.0f;
};

}  // namespace render
