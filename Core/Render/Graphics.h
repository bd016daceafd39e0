#pragma once
#include <cstdint>

#include "Core/Base/Result.h"
#include "Core/Base/String.h"
#include "Core/Render/Color.h"
#include "Core/Render/DrawCustomParam.h"
#include "Core/Render/DrawImageParam.h"
#include "Core/Render/DrawParticlesParam.h"
#include "Core/Render/DrawState.h"
#include "Core/Render/DrawTextParam.h"
#include "Core/Render/DrawTransform2DParam.h"
#include "Core/Render/DrawTranslate2DParam.h"
#include "Core/Render/DrawUntransformedParam.h"
#include "Core/Render/Point2.h"
#include "Core/Render/Rect.h"

namespace math {
class Transform3D;
}

namespace render {

class DrawTarget;
class Font;
class ImageHandle;
class ParticleDrawSource;
class Render;
class Shader;

// The 2D draw context of one draw pass, over the back buffer or an off-screen
// target. Its draws return pending parameters that draw when they die, so options
// and transforms can be set on them first:
//
//   g.DrawImage(&image).Translate({x, y})->SetAnchor(2, 2);
//
// Callers write the colour, tint, world transform, font, shader and blend mode
// directly and restore them after their draw. The context owns nothing; pending
// parameters must die before it does.
class Graphics {
public:
    enum : std::int32_t { SHADER_NONE = 0, SHADER_MULTIPLY = 1, SHADER_TINT = 2 };

    explicit Graphics(Render* render);
    // Opens a scene when the renderer has none open, and then closes and flushes it
    // when the context dies.
    explicit Graphics(DrawTarget* target);
    ~Graphics();

    Graphics(const Graphics&) = delete;
    Graphics& operator=(const Graphics&) = delete;

    // 1 multiply, 2 tint; other modes and the current one change nothing (0).
    ZMResultEnum SetShaderMode(std::int32_t mode);
    ZMResultEnum Clear(const Color& color, float z);

    DrawUntransformedParam<DrawImageParam> DrawImage(const ImageHandle* image);
    DrawUntransformedParam<DrawImageParam> DrawImageRect(const ImageHandle* image, const math::Rect& source);
    DrawTransform2DParam<DrawImageParam> DrawImageToRect(const ImageHandle* image,
                                                         const math::Rect& destination);
    DrawTransform2DParam<DrawImageParam> DrawImageRectToRect(const ImageHandle* image,
                                                             const math::Rect& source,
                                                             const math::Rect& destination);
    // The text must outlive the pending parameter.
    DrawUntransformedParam<DrawTextParam> DrawText(const base::WString& text);
    DrawUntransformedParam<DrawTextParam> DrawTextWrapped(const base::WString& text, float maxWidth,
                                                          float indent, std::int32_t alignment,
                                                          bool justifyByLetters);
    DrawUntransformedParam<DrawParticlesParam> DrawParticles(ParticleDrawSource* emitter);
    DrawUntransformedParam<DrawCustomParam> DrawLine(const math::Point2& from, const math::Point2& to);
    DrawUntransformedParam<DrawCustomParam> FillRect(const math::Rect& rect);

    // Points the shader's projection at the target's or the renderer's matrix.
    void ApplyProjection(Shader* shader);

    Render* mRender = nullptr;
    DrawTarget* mTarget = nullptr;
    Shader* mShaderGeom = nullptr;
    Shader* mShader = nullptr;  // not counted
    DrawState mState;
    std::uint8_t mStateDirty = 1;
    Font* mFont = nullptr;
    std::int32_t mShaderMode = SHADER_NONE;
    Color mColor;
    float mTint = 0.0f;
    math::Transform3D* mTransform = nullptr;
    std::uint8_t mOwnsScene = 0;

private:
    void InitShaders();
};

// A text draw with no context: when it dies it only writes the measured size to the
// outputs the caller set.
DrawUntransformedParam<DrawTextParam> MeasureText(Font* font, const base::WString& text);

}  // namespace render
