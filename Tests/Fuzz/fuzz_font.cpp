// Any bytes as a bitmap-font description: parsing never crashes, and a font that
// loads lays out and measures text.
#include <cstddef>
#include <cstdint>

#include "Core/Base/MemoryStream.h"
#include "Core/Render/BMFont.h"
#include "Core/Render/FontPageLoader.h"
#include "Core/Render/Graphics.h"
#include "Core/Render/ImageHandle.h"

namespace {

// Gives every page an empty image handle and reports success, so parsing depends on the
// description alone and needs neither renderer nor image files.
class EmptyPages : public render::FontPageLoader {
public:
    ZMResultEnum LoadPage(render::Render*, const base::WString&, render::ImageHandle** out) override {
        *out = new render::ImageHandle();
        return RESULT_OK;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 1u << 20) {
        return 0;
    }
    base::MemoryStream stream(data, static_cast<std::uint32_t>(size));
    // Declared before the font, which is given its address, so it is destroyed after it.
    EmptyPages pages;
    render::BMFont font;
    font.SetPageLoader(&pages);
    if (font.Parse(&stream) != RESULT_OK) {
        return 0;
    }
    const base::WString text = u"Wave 12 of 30:\tgold\n  AVA  \xC9t\xE9 W\x0416";
    // Runs the layout with a limit of zero, a very narrow one and a moderate one.
    for (float maxWidth : {0.0f, 1.0f, 40.0f}) {
        // Declared before param, so the addresses handed to it stay valid until it is destroyed.
        float width = 0.0f, height = 0.0f;
        auto param = render::MeasureText(&font, text);
        param->SetOutput(&width, &height);
        param->Layout().maxWidth = maxWidth;
        param->Layout().paragraphIndent = 3.0f;
        param->Layout().replacement = u'?';
    }
    font.DoUnLoad();
    return 0;
}
