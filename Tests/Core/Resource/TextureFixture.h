#pragma once
// A renderer whose textures keep the decoded pixels and hit mask in memory,
// for loading texture resources without a device.
#include <cstdint>
#include <vector>

#include "Core/Render/HitMask.h"
#include "Core/Render/ImageData.h"
#include "Tests/Core/Render/RecordingRender.h"

namespace texturetest {

class MemoryTexture : public render::Texture {
public:
    explicit MemoryTexture(render::Render* render, bool fail) : Texture(render), mFail(fail) {}
    ZMResultEnum Create(render::ImageData* image) override {
        if (mFail || image->GetKind() != render::ImageData::KIND_ARGB) return RESULT_FAIL;
        mWidth = static_cast<std::uint32_t>(image->GetWidth());
        mHeight = static_cast<std::uint32_t>(image->GetHeight());
        pixels.assign(std::size_t(mWidth) * mHeight, 0u);
        mask.Resize(mWidth * mHeight);
        return image->Decode(static_cast<std::int32_t>(mWidth * 4), pixels.data(), &mask);
    }
    // A target holds no pixels here; it only has its size.
    ZMResultEnum CreateRenderTarget(std::uint32_t width, std::uint32_t height) override {
        if (mFail) return RESULT_FAIL;
        mWidth = width;
        mHeight = height;
        return RESULT_OK;
    }
    ZMResultEnum OnResetDevice() override { return RESULT_OK; }
    ZMResultEnum OnLostDevice() override { return RESULT_OK; }
    // With hitByMask, solid wherever the decoded alpha passed the threshold;
    // else never, as the base texture.
    bool HitTest(std::int32_t x, std::int32_t y) override {
        return hitByMask && x >= 0 && y >= 0 && std::uint32_t(x) < mWidth && std::uint32_t(y) < mHeight &&
               mask.Get(std::uint32_t(y) * mWidth + std::uint32_t(x));
    }

    std::vector<std::uint32_t> pixels;
    HitMask mask;
    bool hitByMask = false;

private:
    bool mFail;
};

class TextureRender : public rendertest::RecordingRender {
public:
    ZMResultEnum CreateTexture(render::Texture** out) override {
        if (failCreateTexture) return RESULT_FAIL;
        auto* texture = new MemoryTexture(this, failFill);
        texture->hitByMask = hitMasks;
        *out = texture;
        return RESULT_OK;
    }
    bool failCreateTexture = false;
    bool failFill = false;
    // Textures made from now on are hit where their pixels are solid.
    bool hitMasks = false;
};

}  // namespace texturetest
