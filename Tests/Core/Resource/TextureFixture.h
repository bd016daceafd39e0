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

    std::vector<std::uint32_t> pixels;
    HitMask mask;

private:
    bool mFail;
};

class TextureRender : public rendertest::RecordingRender {
public:
    ZMResultEnum CreateTexture(render::Texture** out) override {
        if (failCreateTexture) return RESULT_FAIL;
        *out = new MemoryTexture(this, failFill);
        return RESULT_OK;
    }
    bool failCreateTexture = false;
    bool failFill = false;
};

}  // namespace texturetest
