#include "Tests/TD/TDTestSupport.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "Core/Render/BufferDoubleCache.h"
#include "Core/Render/DrawTextParam.h"
#include "Core/Render/SVertex2D.h"
#include "Core/Render/SVertexGeom.h"
#include "Core/Render/VertexBuffer.h"
#include "Core/Resource/ResourceManager.h"
#include "Core/Resource/ResourceTexture.h"
#include "Source/TD/HUDServices.h"
#include "Source/TD/LocalStrings.h"
#include "Source/TD/TDButtonFrame.h"
#include "Source/TD/TDResources.h"
#include "Tests/Core/Render/ImageFixtures.h"

namespace tdtest {

namespace {

void writeFile(const std::filesystem::path& path, const fixture::Bytes& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

void writeLayerFolder(const std::string& folder, const std::vector<LayerSpec>& layers) {
    std::vector<std::string> elements;
    for (const LayerSpec& l : layers) {
        elements.push_back("name=\"" + l.name + "\" x=\"" + std::to_string(l.x) + "\" y=\"" +
                           std::to_string(l.y) + "\" width=\"" + std::to_string(l.width) + "\" height=\"" +
                           std::to_string(l.height) + "\" ind=\"" + std::to_string(l.index) + "\"");
        if (!l.image) continue;
        const auto w = static_cast<std::uint32_t>(std::max(l.width, 1));
        const auto h = static_cast<std::uint32_t>(std::max(l.height, 1));
        writeFile(
            std::filesystem::path(folder) / (l.name + ".dds"),
            fixture::MakeDds(w, h, 1, nullptr, fixture::WordBytes(std::vector<std::uint32_t>(w * h, ~0u))));
    }
    std::string text = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Layers>\n";
    for (const std::string& e : elements) text += "  <Layer " + e + "/>\n";
    text += "</Layers>\n";
    writeFile(std::filesystem::path(folder) / "layers.xml", fixture::Bytes(text.begin(), text.end()));
}

DrawTest::DrawTest() : shaders(&render) {
    render::RenderInitParam param;
    param.width = 1024;
    param.height = 768;
    EXPECT_EQ(render.InitRender(nullptr, param), RESULT_OK);
}

void DrawTest::SetUp() {
    testfile::DataFolder::SetUp();
    delete TDResources::PeekInstance();
    TDResources::setRender(&render);
}

void DrawTest::TearDown() {
    delete TDResources::PeekInstance();
    TDResources::setRender(nullptr);
    EXPECT_TRUE(resource::ResourceManager::GetInstance()->GetMap<resource::ResourceTexture>().empty())
        << "a texture reference outlived the graphics cache";
    testfile::DataFolder::TearDown();
}

std::unique_ptr<render::ImageHandle> DrawTest::fakeImage(const std::string& name, int width, int height) {
    auto* texture = new rendertest::SizedTexture(&render, static_cast<std::uint32_t>(width),
                                                 static_cast<std::uint32_t>(height));
    render.Name(texture, name);
    auto handle = std::make_unique<render::ImageHandle>();
    handle->BindOwnedTexture(texture);
    return handle;
}

TDGraphic* DrawTest::addFakeGraphic(const std::string& path,
                                    const std::map<std::string, std::vector<FrameSpec>>& animations) {
    auto graphic = std::make_unique<TDGraphic>(testfile::W(path));
    for (const auto& [name, specs] : animations) {
        TDFrameList frames;
        for (const FrameSpec& spec : specs) {
            auto frame = std::make_unique<TDFrameEntry>();
            frame->mName = testfile::W(spec.name);
            frame->mRect = math::Rect(spec.x, spec.y, spec.width, spec.height);
            frame->setOwnedImage(
                fakeImage(spec.name, static_cast<int>(spec.width), static_cast<int>(spec.height)));
            frames.push_back(std::move(frame));
        }
        graphic->setAnimation(name, std::move(frames));
    }
    TDGraphic* raw = graphic.get();
    TDResources::GetInstance()->addGraphic(std::move(graphic));
    return raw;
}

std::string DrawTest::textureName(const render::Texture* texture) {
    const std::string named = render.NameOf(texture);
    if (named != "?") return named;
    for (const auto& [key, entry] :
         resource::ResourceManager::GetInstance()->GetMap<resource::ResourceTexture>()) {
        if (entry.object->GetRootTexture() == texture) return testfile::N(key);
    }
    return "?";
}

std::vector<DrawRecord> DrawTest::drawn(const std::function<void(render::Graphics&)>& body) {
    using Cache2D = render::BufferDoubleCache<render::VertexBuffer<render::SVertex2D>>;
    shaders.textures.clear();
    std::vector<render::SVertex2D> vertices;
    EXPECT_EQ(render.BeginScene(), RESULT_OK);
    {
        render::Graphics g(&render);
        body(g);
    }
    auto* cache = static_cast<Cache2D*>(render.GetVertexCache(render::SVertex2D::GetFormat().index));
    render::VertexBufferImpl* buffer = cache->GetMainBuffer()->GetImpl();
    if (buffer->IsLocked()) {
        const auto* data = reinterpret_cast<const render::SVertex2D*>(buffer->GetLockedData());
        vertices.assign(data, data + buffer->GetUsed());
    }
    EXPECT_EQ(render.EndScene(), RESULT_OK);
    ZMResultEnum result = RESULT_FAIL;
    render.Replay(&result);
    EXPECT_EQ(result, RESULT_OK);

    // Every image draw writes one quad and binds its texture once.
    std::vector<DrawRecord> out;
    EXPECT_EQ(vertices.size(), shaders.textures.size() * 4);
    for (std::size_t i = 0; i < shaders.textures.size() && 4 * i + 3 < vertices.size(); ++i) {
        DrawRecord r;
        r.texture = textureName(shaders.textures[i]);
        const render::SVertex2D* q = &vertices[4 * i];
        r.left = r.right = q[0].x + 0.5f;
        r.top = r.bottom = q[0].y + 0.5f;
        for (int k = 1; k < 4; ++k) {
            r.left = std::min(r.left, q[k].x + 0.5f);
            r.right = std::max(r.right, q[k].x + 0.5f);
            r.top = std::min(r.top, q[k].y + 0.5f);
            r.bottom = std::max(r.bottom, q[k].y + 0.5f);
        }
        r.color = q[0].diffuse;
        out.push_back(r);
    }
    return out;
}

RecordingFont::RecordingFont(std::string name, std::vector<TextRecord>* log, float advance, float lineHeight)
    : name(std::move(name)), mLog(log), mAdvance(advance), mLineHeight(lineHeight) {}

ZMResultEnum RecordingFont::DrawText(render::Graphics* graphics, render::DrawTextParam* param,
                                     const base::WString* text, const render::TextLayout* layout,
                                     math::Point2* outSize) {
    const float width = text != nullptr ? mAdvance * static_cast<float>(text->size()) : 0.0f;
    if (outSize != nullptr) *outSize = math::Point2{width, mLineHeight};
    if (graphics == nullptr || param == nullptr) return RESULT_OK;
    // The measured size places the anchors, so it is known before the corners move.
    param->mMeasured = math::Point2{width, mLineHeight};
    render::SVertexGeom corners[2] = {{0.0f, 0.0f, 0.0f, 0}, {width, mLineHeight, 0.0f, 0}};
    param->TransformVertices(corners, render::SVertexGeom::GetFormat(), 2);
    TextRecord r;
    r.font = name;
    r.text = text != nullptr ? testfile::N(*text) : std::string();
    r.left = std::min(corners[0].x, corners[1].x);
    r.right = std::max(corners[0].x, corners[1].x);
    r.top = std::min(corners[0].y, corners[1].y);
    r.bottom = std::max(corners[0].y, corners[1].y);
    r.maxWidth = layout != nullptr ? layout->maxWidth : 0.0f;
    r.alignment = layout != nullptr ? layout->alignment : 0;
    r.color = graphics->mColor;
    mLog->push_back(r);
    return RESULT_OK;
}

ScreenTest::ScreenTest()
    : main32_1("main_32_1", &texts),
      main42_2("main_42_2", &texts),
      main42_3("main_42_3", &texts),
      main80("main_80", &texts) {}

void ScreenTest::SetUp() {
    DrawTest::SetUp();
    delete LocalStrings::PeekInstance();
    HUDServices& services = hudServices();
    services = HUDServices{};
    services.fontMain32_1 = main32_1.ref();
    services.fontMain42_2 = main42_2.ref();
    services.fontMain42_3 = main42_3.ref();
    services.fontMain80 = main80.ref();
    services.playSound = [this](const base::WString& tag) { sounds.push_back(testfile::N(tag)); };
    services.drawSidePictures = [this](render::Graphics*) { ++sidePictures; };
}

void ScreenTest::TearDown() {
    hudServices() = HUDServices{};
    delete LocalStrings::PeekInstance();
    TDButtonFrame::setGameArea(nullptr);
    DrawTest::TearDown();
}

ScreenTest::Drawing ScreenTest::draw(const std::function<void(render::Graphics&)>& body) {
    texts.clear();
    Drawing out;
    out.images = drawn(body);
    out.texts = texts;
    texts.clear();
    return out;
}

void ScreenTest::setGameArea(float x, float y, float width, float height) {
    gameArea = math::Rect(x, y, width, height);
    hudServices().gameArea = &gameArea;
    TDButtonFrame::setGameArea(&gameArea);
}

}  // namespace tdtest
