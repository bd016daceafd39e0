#include "Source/TD/AttributedString.h"

#include "Core/Render/Graphics.h"
#include "Core/Render/ImageHandle.h"

namespace {

// How much the transform widens what it draws horizontally. In matrix mode
// the parameters no longer carry the scale; the matrix does.
float horizontalScale(const math::Transform2D& transform) {
    if (transform.IsMatrixMode()) return transform.GetMatrix().m[0][0];
    return transform.GetScaleX();
}

}  // namespace

void AttributedChunk::draw(render::Graphics*, const math::Transform2D&) {}

AttributedStringChunk::AttributedStringChunk(const base::WString& text, render::Font* font) : mText(text) {
    if (font == nullptr) return;
    float width = 0.0f;
    render::MeasureText(font, mText)->SetOutput(&width, nullptr);
    mWidth = width;
}

void AttributedStringChunk::draw(render::Graphics* graphics, const math::Transform2D& transform) {
    if (graphics == nullptr) return;
    auto pending = graphics->DrawText(mText);
    pending->SetAnchor(render::DrawTextParam::ANCHOR_LEFT, render::DrawTextParam::ANCHOR_CENTER);
    pending.Transform(transform);
}

AttributedImageChunk::AttributedImageChunk(const render::ImageHandle* image) : mImage(image) {
    if (mImage != nullptr) mWidth = static_cast<float>(mImage->GetWidth());
}

void AttributedImageChunk::draw(render::Graphics* graphics, const math::Transform2D& transform) {
    if (graphics == nullptr || mImage == nullptr) return;
    auto pending = graphics->DrawImage(mImage);
    pending->SetAnchor(render::DrawImageParam::ANCHOR_LEFT, render::DrawImageParam::ANCHOR_CENTER);
    pending.Transform(transform);
}

void AttributedString::build() {
    mChunks.clear();
    std::size_t start = 0;
    for (std::size_t i = 0; i < mText.size(); ++i) {
        const auto icon = mIcons.find(mText[i]);
        if (icon == mIcons.end()) continue;
        if (i > start)
            mChunks.push_back(
                std::make_unique<AttributedStringChunk>(mText.substr(start, i - start), mFont.Get()));
        mChunks.push_back(std::make_unique<AttributedImageChunk>(icon->second));
        start = i + 1;
    }
    mChunks.push_back(std::make_unique<AttributedStringChunk>(mText.substr(start), mFont.Get()));
}

float AttributedString::width() const {
    float total = 0.0f;
    for (const auto& chunk : mChunks) total += chunk->mWidth;
    return total;
}

void AttributedString::draw(render::Graphics* graphics, const math::Transform2D& transform) const {
    if (graphics == nullptr) return;
    // The moves below land after the transform's scale, so they are in scaled
    // units: the row starts half its scaled width to the left, and each chunk
    // is as far from the next as it is wide once scaled.
    const float scale = horizontalScale(transform);
    float x = -width() * scale / 2.0f;
    if (mFont.Get() != nullptr) graphics->mFont = mFont.Get();
    for (const auto& chunk : mChunks) {
        math::Transform2D placed = transform;
        placed.Translate(x, 0.0f);
        chunk->draw(graphics, placed);
        x += chunk->mWidth * scale;
    }
}
