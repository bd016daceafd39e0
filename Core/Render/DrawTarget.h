#pragma once
#include "Core/Render/Matrix4.h"

namespace render {

class Render;
class Texture;

// What a draw context needs of an off-screen render target: its texture, the
// renderer that owns it, its own viewport mapping and projection. The render
// target class implements it.
class DrawTarget {
public:
    virtual ~DrawTarget() = default;

    virtual Render* GetRender() const = 0;
    virtual Texture* GetTexture() const = 0;
    virtual const math::Matrix4& GetProjection() const = 0;
    virtual float GetViewportScaleX() const = 0;
    virtual float GetViewportScaleY() const = 0;
    virtual float GetViewportOffsetX() const = 0;
    virtual float GetViewportOffsetY() const = 0;
};

}  // namespace render
