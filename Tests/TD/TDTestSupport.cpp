/*
 * Supplies the fixtures and fakes the tower defence tests run on, and turns what the game code
 * does into plain records a test can compare. Draws go through a render whose vertices and texture
 * binds are read back as rectangles, and text goes through fonts that log where each string would
 * land. Sound goes through an audio layer that logs its calls and holds back callbacks until they
 * are delivered. The fixtures build on each other, from drawing to a game, to screens or a running
 * level, and each TearDown undoes its own part before calling its base. Singletons are deleted
 * between tests, so no state passes from one to the next.
 */
#include "Tests/TD/TDTestSupport.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "Core/Base/RandomFloat.h"
#include "Core/Input/Win32/InputWin32.h"
#include "Core/Render/BufferDoubleCache.h"
#include "Core/Render/DrawTextParam.h"
#include "Core/Render/ParticleSystem.h"
#include "Core/Render/SVertex2D.h"
#include "Core/Render/SVertexGeom.h"
#include "Core/Render/ShaderScalarVariableImpl.h"
#include "Core/Render/ShaderTextureVariableImpl.h"
#include "Core/Render/VertexBuffer.h"
#include "Core/Resource/ResourceManager.h"
#include "Core/Resource/ResourceTexture.h"
#include "Core/Widget/FrameManager.h"
#include "Source/TD/GameWindow.h"
#include "Source/TD/HUDServices.h"
#include "Source/TD/LocalStrings.h"
#include "Source/TD/Profiles.h"
#include "Source/TD/SoundSystem.h"
#include "Source/TD/SoundTags.h"
#include "Source/TD/TDButtonFrame.h"
#include "Source/TD/TDFeatureFlags.h"
#include "Source/TD/TDResources.h"
#include "Source/TD/TDTutorial.h"
#include "Source/TD/TDUnit.h"
#include "Source/TD/TDWaves.h"
#include "Tests/Core/Render/ImageFixtures.h"
#include "Tests/TD/ProfileTestSupport.h"

namespace tdtest {

namespace {

// Binary mode keeps the bytes as given; text mode on Windows would expand each newline byte and
// corrupt an image.
void writeFile(const std::filesystem::path& path, const fixture::Bytes& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

// Writes layers.xml with one element per layer, plus an image for those that ask for one. Names
// and values go into the XML unescaped, so a layer name must not contain quotes, ampersands or
// angle brackets.
void writeLayerFolder(const std::string& folder, const std::vector<LayerSpec>& layers) {
    std::vector<std::string> elements;
    for (const LayerSpec& l : layers) {
        elements.push_back("name=\"" + l.name + "\" x=\"" + std::to_string(l.x) + "\" y=\"" +
                           std::to_string(l.y) + "\" width=\"" + std::to_string(l.width) + "\" height=\"" +
                           std::to_string(l.height) + "\" ind=\"" + std::to_string(l.index) + "\"");
        if (!l.image) continue;
        // A layer of size 0 still gets an image of 1 pixel, while the XML above keeps the 0.
        const auto w = static_cast<std::uint32_t>(std::max(l.width, 1));
        const auto h = static_cast<std::uint32_t>(std::max(l.height, 1));
        // Every pixel is a 32-bit word with all bits set, so a 4 x 2 layer takes 8 such words.
        writeFile(
            std::filesystem::path(folder) / (l.name + ".dds"),
            fixture::MakeDds(w, h, 1, nullptr, fixture::WordBytes(std::vector<std::uint32_t>(w * h, ~0u))));
    }
    std::string text = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Layers>\n";
    for (const std::string& e : elements) text += "  <Layer " + e + "/>\n";
    text += "</Layers>\n";
    writeFile(std::filesystem::path(folder) / "layers.xml", fixture::Bytes(text.begin(), text.end()));
}

// The extension is added here, so the path comes without one.
void writeImage(const std::string& path, int width, int height) {
    const auto w = static_cast<std::uint32_t>(std::max(width, 1));
    const auto h = static_cast<std::uint32_t>(std::max(height, 1));
    writeFile(path + ".dds",
              fixture::MakeDds(w, h, 1, nullptr, fixture::WordBytes(std::vector<std::uint32_t>(w * h, ~0u))));
}

void writeText(const std::string& path, const std::string& text) {
    writeFile(path, fixture::Bytes(text.begin(), text.end()));
}

// A constructor cannot use ASSERT, which returns from the function, so a failed InitRender is
// recorded and the test still goes on.
DrawTest::DrawTest() : shaders(&render) {
    render::RenderInitParam param;
    param.width = 1024;
    param.height = 768;
    EXPECT_EQ(render.InitRender(nullptr, param), RESULT_OK);
}

void DrawTest::SetUp() {
    testfile::DataFolder::SetUp();
    // A cache left by an earlier test may hold graphics bound to that test's render, so it goes
    // before this render is set.
    delete TDResources::PeekInstance();
    TDResources::setRender(&render);
}

void DrawTest::TearDown() {
    // The cache goes first: its graphics hold texture references, and the check below demands that
    // none are left.
    delete TDResources::PeekInstance();
    TDResources::setRender(nullptr);
    EXPECT_TRUE(resource::ResourceManager::GetInstance()->GetMap<resource::ResourceTexture>().empty())
        << "a texture reference outlived the graphics cache";
    testfile::DataFolder::TearDown();
}

std::unique_ptr<render::ImageHandle> DrawTest::fakeImage(const std::string& name, int width, int height) {
    auto* texture = new rendertest::SizedTexture(&render, static_cast<std::uint32_t>(width),
                                                 static_cast<std::uint32_t>(height));
    // The name registered here is what textureName() finds later, and so what a DrawRecord reports
    // as its texture.
    render.Name(texture, name);
    auto handle = std::make_unique<render::ImageHandle>();
    handle->BindOwnedTexture(texture);
    return handle;
}

// Builds a graphic in memory and hands it to TDResources under its path, so code that asks for
// that path gets these frames. An animation with no specs is still registered, with an empty frame
// list. The returned pointer is not owned by the caller and ends with the cache in TearDown.
TDGraphic* DrawTest::addFakeGraphic(const std::string& path,
                                    const std::map<std::string, std::vector<FrameSpec>>& animations) {
    auto graphic = std::make_unique<TDGraphic>(testfile::W(path));
    for (const auto& [name, specs] : animations) {
        TDFrameList frames;
        for (const FrameSpec& spec : specs) {
            auto frame = std::make_unique<TDFrameEntry>();
            frame->mName = testfile::W(spec.name);
            frame->mRect = math::Rect(spec.x, spec.y, spec.width, spec.height);
            // The texture takes the frame's size cut to whole pixels, while the rectangle above
            // keeps its fractions.
            frame->setOwnedImage(
                fakeImage(spec.name, static_cast<int>(spec.width), static_cast<int>(spec.height)));
            frames.push_back(std::move(frame));
        }
        graphic->setAnimation(name, std::move(frames));
    }
    // Taken before the move, which leaves the unique_ptr empty.
    TDGraphic* raw = graphic.get();
    TDResources::GetInstance()->addGraphic(std::move(graphic));
    return raw;
}

std::string DrawTest::textureName(const render::Texture* texture) {
    // Resources first: a fake texture's name outlives it, and a texture made
    // later at the same address would read as the deleted fake.
    for (const auto& [key, entry] :
         resource::ResourceManager::GetInstance()->GetMap<resource::ResourceTexture>()) {
        if (entry.object->GetRootTexture() == texture) return testfile::N(key);
    }
    return render.NameOf(texture);
}

// Runs the body in a scene of its own and returns one record per image drawn, in drawing order.
// Positions come from the vertices the body wrote, and textures from the binds the shaders
// recorded; the two lists are matched by index, four vertices to a texture.
std::vector<DrawRecord> DrawTest::drawn(const std::function<void(render::Graphics&)>& body) {
    using Cache2D = render::BufferDoubleCache<render::VertexBuffer<render::SVertex2D>>;
    shaders.textures.clear();
    std::vector<render::SVertex2D> vertices;
    EXPECT_EQ(render.BeginScene(), RESULT_OK);
    {
        // The inner block ends the Graphics before the vertex buffer is read.
        render::Graphics g(&render);
        body(g);
    }
    // The cast is unchecked: the cache is looked up by the index of the SVertex2D format, so both
    // must name the same vertex type.
    auto* cache = static_cast<Cache2D*>(render.GetVertexCache(render::SVertex2D::GetFormat().index));
    render::VertexBufferImpl* buffer = cache->GetMainBuffer()->GetImpl();
    // The vertices are copied out here, before EndScene. With no locked buffer the list stays
    // empty, and the count check below then passes only if no texture was bound either.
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
    // The second condition keeps a count mismatch, already reported above, from reading past the
    // end: 3 textures with 8 vertices give 2 records.
    for (std::size_t i = 0; i < shaders.textures.size() && 4 * i + 3 < vertices.size(); ++i) {
        DrawRecord r;
        r.texture = textureName(shaders.textures[i]);
        const render::SVertex2D* q = &vertices[4 * i];
        // Vertices lie half a pixel up and left of the position asked for, so adding 0.5 turns
        // 109.5 back into 110.
        r.left = r.right = q[0].x + 0.5f;
        r.top = r.bottom = q[0].y + 0.5f;
        // Takes the bounds of all four corners, so a turned quad reports its enclosing box: a 20 x
        // 10 frame turned by 90 degrees is 10 wide and 20 high.
        for (int k = 1; k < 4; ++k) {
            r.left = std::min(r.left, q[k].x + 0.5f);
            r.right = std::max(r.right, q[k].x + 0.5f);
            r.top = std::min(r.top, q[k].y + 0.5f);
            r.bottom = std::max(r.bottom, q[k].y + 0.5f);
        }
        // Only the first corner's colour is kept, so a quad with differing corner colours would
        // not show it.
        r.color = q[0].diffuse;
        out.push_back(r);
    }
    return out;
}

RecordingFont::RecordingFont(std::string name, std::vector<TextRecord>* log, float advance, float lineHeight)
    : name(std::move(name)), mLog(log), mAdvance(advance), mLineHeight(lineHeight) {}

// Stands in for a font in which every character is equally wide and text never wraps: with an
// advance of 10, five characters measure 50. Without a graphics or a param it only measures and
// logs nothing.
ZMResultEnum RecordingFont::DrawText(render::Graphics* graphics, render::DrawTextParam* param,
                                     const base::WString* text, const render::TextLayout* layout,
                                     math::Point2* outSize) {
    const float width = text != nullptr ? mAdvance * static_cast<float>(text->size()) : 0.0f;
    if (outSize != nullptr) *outSize = math::Point2{width, mLineHeight};
    if (graphics == nullptr || param == nullptr) return RESULT_OK;
    // The measured size places the anchors, so it is known before the corners move.
    param->mMeasured = math::Point2{width, mLineHeight};
    // Only two opposite corners are transformed. Taking the smaller and larger of each coordinate
    // below copes with mirroring, but the two do not give the full box of text turned by an
    // arbitrary angle.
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
      main32_2("main_32_2", &texts),
      main42_2("main_42_2", &texts),
      main42_3("main_42_3", &texts),
      main80("main_80", &texts) {}

// Starts from empty services, then fills in those that record. The lambdas capture this fixture
// and the font references point to its members, so TearDown has to clear them.
void ScreenTest::SetUp() {
    GameTest::SetUp();
    HUDServices& services = hudServices();
    services = HUDServices{};
    services.fontMain32_1 = main32_1.ref();
    services.fontMain32_2 = main32_2.ref();
    services.fontMain42_2 = main42_2.ref();
    services.fontMain42_3 = main42_3.ref();
    services.fontMain80 = main80.ref();
    services.playSound = [this](const base::WString& tag) { sounds.push_back(testfile::N(tag)); };
    services.drawSidePictures = [this](render::Graphics*) { ++sidePictures; };
    // The fixture keeps the window that was opened last; opening another destroys the one before
    // it.
    services.openConfirmationDialog = [this](std::unique_ptr<HUDWindow> w) {
        confirmationDialog = std::move(w);
    };
    services.openLevelBanner = [this](std::unique_ptr<HUDWindow> w) { levelBanner = std::move(w); };
}

// The windows are destroyed while the services are still set, and the services and the area
// pointer are cleared before the fixture's own members go away.
void ScreenTest::TearDown() {
    confirmationDialog.reset();
    levelBanner.reset();
    hudServices() = HUDServices{};
    TDButtonFrame::setGameArea(nullptr);
    GameTest::TearDown();
}

// Pairs the images of a body with its texts. Clearing first drops texts logged by earlier drawing
// outside this call; the body has finished when drawn() returns, so the copy is complete.
ScreenTest::Drawing ScreenTest::draw(const std::function<void(render::Graphics&)>& body) {
    texts.clear();
    Drawing out;
    out.images = drawn(body);
    out.texts = texts;
    texts.clear();
    return out;
}

// Both users receive a pointer, so the rectangle lives in a member rather than in a local
// variable.
void ScreenTest::setGameArea(float x, float y, float width, float height) {
    gameArea = math::Rect(x, y, width, height);
    hudServices().gameArea = &gameArea;
    TDButtonFrame::setGameArea(&gameArea);
}

namespace {

// Stream formatting gives log lines without trailing zeros: 0.5 becomes "0.5", where
// std::to_string would give "0.500000".
std::string Number(float value) {
    std::ostringstream out;
    out << value;
    return out.str();
}

// The mix-time flag is masked off before comparing. Any type other than the end sync reads as
// "slide".
std::string SyncName(std::uint32_t type) {
    return (type & ~AudioLayer::kSyncMixTime) == AudioLayer::kSyncEnd ? "end" : "slide";
}

}  // namespace

// The call is logged even when it is set to fail, so a test can see the attempt.
bool RecordingAudioLayer::Init(int device, std::uint32_t frequency) {
    log("init " + std::to_string(device) + " " + std::to_string(frequency));
    return !failInit;
}

bool RecordingAudioLayer::SetConfig(std::uint32_t option, std::uint32_t value) {
    log("config " + std::to_string(option) + " " + std::to_string(value));
    return true;
}

bool RecordingAudioLayer::Pause() {
    log("pause");
    return true;
}

bool RecordingAudioLayer::Start() {
    log("start");
    return true;
}

// Sample 0 yields no channel. Channels, streams and syncs draw from one counter, so their handles
// never coincide, and log lines use a name in place of the handle.
std::uint32_t RecordingAudioLayer::SampleGetChannel(std::uint32_t sample, bool) {
    if (sample == 0) return 0;
    const std::uint32_t handle = mNextHandle++;
    mChannels[handle].name = "ch" + std::to_string(handle);
    log("channel " + mChannels[handle].name);
    return handle;
}

std::uint32_t RecordingAudioLayer::StreamCreateFileUser(std::uint32_t, std::uint32_t, const FileProcs& procs,
                                                        void* user) {
    // Read the whole file through the callbacks, as the library does before it returns.
    std::string bytes;
    if (procs.seek(0, user) != 0) {
        // Sized to the reported length to make room, then cut to the bytes actually read.
        bytes.resize(static_cast<std::size_t>(procs.length(user)));
        bytes.resize(procs.read(bytes.data(), static_cast<std::uint32_t>(bytes.size()), user));
    }
    if (failCreate) {
        // No channel will exist to close the file later, so a refused open closes it here.
        procs.close(user);
        log("open " + bytes + " refused");
        return 0;
    }
    const std::uint32_t handle = mNextHandle++;
    Channel& channel = mChannels[handle];
    // The file's content becomes the stream's name, so tests pick a track by what they wrote into
    // its file.
    channel.name = bytes;
    channel.stream = true;
    channel.procs = procs;
    channel.user = user;
    log("open " + bytes);
    return handle;
}

bool RecordingAudioLayer::StreamFree(std::uint32_t stream) {
    auto it = mChannels.find(stream);
    if (it == mChannels.end() || !it->second.stream) return false;
    log("free " + it->second.name);
    // Copied because erasing invalidates the iterator. The close callback then runs with the
    // stream already gone from the map.
    const Channel channel = it->second;
    mChannels.erase(it);
    channel.procs.close(channel.user);
    return true;
}

bool RecordingAudioLayer::ChannelPlay(std::uint32_t handle, bool restart) {
    auto it = mChannels.find(handle);
    if (it == mChannels.end()) return false;
    it->second.active = true;
    log("play " + it->second.name + (restart ? "" : " resume"));
    return true;
}

bool RecordingAudioLayer::ChannelStop(std::uint32_t handle) {
    auto it = mChannels.find(handle);
    if (it == mChannels.end()) return false;
    it->second.active = false;
    log("stop " + it->second.name);
    return true;
}

std::uint32_t RecordingAudioLayer::ChannelIsActive(std::uint32_t handle) {
    auto it = mChannels.find(handle);
    return it != mChannels.end() && it->second.active ? 1u : AudioLayer::kActiveStopped;
}

// Sets the volume at once. A slide in progress is cancelled, and its syncs are only queued here;
// they run at the next DeliverSyncs().
bool RecordingAudioLayer::ChannelSetAttribute(std::uint32_t handle, std::uint32_t attribute, float value) {
    auto it = mChannels.find(handle);
    if (it == mChannels.end() || attribute != AudioLayer::kAttribVolume) return false;
    log("volume " + it->second.name + " " + Number(value));
    it->second.volume = value;
    // As the library: setting the volume ends its slide, whose syncs fire.
    if (it->second.sliding) {
        it->second.sliding = false;
        fire(handle, AudioLayer::kSyncSlide);
    }
    return true;
}

// No time passes in this layer: the duration is only logged, and the volume stays as it was until
// endSlide() moves it to the target. A refused slide leaves any earlier one as it was.
bool RecordingAudioLayer::ChannelSlideAttribute(std::uint32_t handle, std::uint32_t attribute, float value,
                                                std::uint32_t milliseconds) {
    auto it = mChannels.find(handle);
    if (it == mChannels.end() || attribute != AudioLayer::kAttribVolume) return false;
    log("slide " + it->second.name + " " + Number(value) + " " + std::to_string(milliseconds) +
        (failSlide ? " refused" : ""));
    if (failSlide) return false;
    it->second.sliding = true;
    it->second.slideTarget = value;
    return true;
}

std::uint32_t RecordingAudioLayer::ChannelSetSync(std::uint32_t handle, std::uint32_t type, std::uint64_t,
                                                  SyncProc* proc, void* user) {
    auto it = mChannels.find(handle);
    if (it == mChannels.end()) return 0;
    log("sync " + it->second.name + " " + SyncName(type) + (failSetSync ? " refused" : ""));
    if (failSetSync) return 0;
    const std::uint32_t sync = mNextHandle++;
    // Stored without the mix-time flag, so that fire() can compare against the plain type.
    it->second.syncs.push_back({sync, type & ~AudioLayer::kSyncMixTime, proc, user});
    return sync;
}

// Queues the matching syncs instead of calling them. The handle must exist, since at() throws
// otherwise; the callers have looked it up first.
void RecordingAudioLayer::fire(std::uint32_t handle, std::uint32_t type) {
    for (const Sync& sync : mChannels.at(handle).syncs)
        if (sync.type == type) mPending.push_back({handle, sync});
}

std::uint32_t RecordingAudioLayer::DeliverSyncs() {
    std::vector<Pending> due;
    // Swapping empties the queue before any callback runs. A callback that sets a volume may queue
    // further syncs; those wait for the next call instead of changing the list being walked.
    due.swap(mPending);
    std::uint32_t count = 0;
    for (const Pending& p : due) {
        // A sync whose channel was freed before its turn is dropped.
        auto it = mChannels.find(p.channel);
        if (it == mChannels.end()) continue;
        // Logged before the callback, which may free the channel and so invalidate the iterator.
        // The sync itself is a copy and survives that.
        log("deliver " + it->second.name + " " + SyncName(p.sync.type));
        p.sync.proc(p.sync.handle, p.channel, p.sync.type == AudioLayer::kSyncSlide ? 2u : 0u, p.sync.user);
        ++count;
    }
    return count;
}

// Plays the part of a stream reaching its end: it becomes inactive and its end syncs are queued,
// to run at DeliverSyncs().
void RecordingAudioLayer::endTrack(const std::string& name) {
    const std::uint32_t handle = streamNamed(name);
    ASSERT_NE(handle, 0u) << "no stream " << name;
    mChannels[handle].active = false;
    fire(handle, AudioLayer::kSyncEnd);
}

// Finishes a slide by jumping to its target volume, then queues the slide syncs. Calling it for a
// stream that is not sliding fails the test.
void RecordingAudioLayer::endSlide(const std::string& name) {
    const std::uint32_t handle = streamNamed(name);
    ASSERT_NE(handle, 0u) << "no stream " << name;
    Channel& channel = mChannels[handle];
    ASSERT_TRUE(channel.sliding) << name << " is not sliding";
    channel.sliding = false;
    channel.volume = channel.slideTarget;
    fire(handle, AudioLayer::kSyncSlide);
}

// Empties the log as it returns it, so each call yields only what happened since the last one.
std::vector<std::string> RecordingAudioLayer::take() {
    std::vector<std::string> out;
    out.swap(calls);
    return out;
}

std::string RecordingAudioLayer::nameOf(std::uint32_t handle) const {
    auto it = mChannels.find(handle);
    return it == mChannels.end() ? std::string() : it->second.name;
}

// Skips channels made from samples and returns 0 when nothing matches. Streams with the same
// content cannot be told apart here.
std::uint32_t RecordingAudioLayer::streamNamed(const std::string& name) const {
    for (const auto& [handle, channel] : mChannels)
        if (channel.stream && channel.name == name) return handle;
    return 0;
}

// An unknown handle gives -1, which differs from the 0 of a silent channel.
float RecordingAudioLayer::volumeOf(std::uint32_t handle) const {
    auto it = mChannels.find(handle);
    return it == mChannels.end() ? -1.0f : it->second.volume;
}

namespace {

class NullScalar : public render::ShaderScalarVariableImpl {
public:
    ZMResultEnum SetMatrix(const math::Matrix4*) override { return RESULT_OK; }
    ZMResultEnum SetVector4(const math::Point4&) override { return RESULT_OK; }
    ZMResultEnum SetVector3(const math::Point3&) override { return RESULT_OK; }
    ZMResultEnum SetVector2(const math::Point2&) override { return RESULT_OK; }
    ZMResultEnum SetFloat(float) override { return RESULT_OK; }
};

class NullSampler : public render::ShaderTextureVariableImpl {
public:
    ZMResultEnum SetTexture(render::Texture*) override { return RESULT_OK; }
};

// Answers variable lookups from the shader's source text and records each name found. It is a
// plain substring search, so "Color" is also found in a text that only has "ColorScale". The list
// belongs to the render, which must outlive the shader.
class TextShaderImpl : public rendertest::FakeShaderImpl {
public:
    TextShaderImpl(render::Render* render, std::string text, std::vector<std::string>* bound)
        : FakeShaderImpl(render), mText(std::move(text)), mBound(bound) {}
    render::ShaderScalarVariableImpl* GetScalarVariable(const std::string& name, std::int32_t) override {
        if (mText.find(name) == std::string::npos) return nullptr;
        mBound->push_back(name);
        return new NullScalar;
    }
    render::ShaderTextureVariableImpl* GetTextureVariable(const std::string& name) override {
        if (mText.find(name) == std::string::npos) return nullptr;
        mBound->push_back(name);
        return new NullSampler;
    }

private:
    std::string mText;
    std::vector<std::string>* mBound;
};

}  // namespace

ZMResultEnum NamedVariablesRender::CreateShader(const std::string& vertexText, const std::string& pixelText,
                                                render::ShaderImpl** out) {
    // Starts the list afresh, so after a shader is made it holds only names looked up since then.
    bound.clear();
    *out = new TextShaderImpl(this, vertexText + "\n" + pixelText, &bound);
    return RESULT_OK;
}

TestGame::TestGame(render::Render* render) {
    mRender.reset(render);  // the test's: released, not deleted, at the end
    mFrameManager = std::make_unique<widget::FrameManager>();
    mInput = std::make_unique<input::InputWin32>(this, this);
}

// Everything that may still need the render goes while mRender is set. The release must stay:
// without it the owning pointer would delete a render that belongs to the test.
TestGame::~TestGame() {
    DeleteDeferred();
    ReleaseRenderTarget();
    if (mFrameManager != nullptr) {
        mFrameManager->DestroyAllFrames();
        mFrameManager.reset();
    }
    mBoard = nullptr;
    releasePictures();
    mRender.release();  // the test's
}

// Pretends there is a single primary monitor of the given size with no space taken from its work
// area, then runs the game's own fitting and target setup on it.
ZMResultEnum TestGame::fitTo(int width, int height, bool windowed) {
    app::MonitorInfo monitor;
    monitor.width = monitor.workWidth = width;
    monitor.height = monitor.workHeight = height;
    monitor.primary = true;
    mMonitors = {monitor};
    // Centres the game area across the design width: a design 1400 wide with a game 1000 wide
    // would start at 200.
    mGameArea = {static_cast<float>(mDesignWidth - mGameWidth) * 0.5f, 0.0f, static_cast<float>(mGameWidth),
                 static_cast<float>(mDesignHeight)};
    framework::ScreenModeParam p;
    ZMResultEnum result = FitScreenMode(windowed, p);
    if (result != RESULT_OK) return result;
    // Stored only once fitting succeeded, so a failure keeps the previous mode.
    mScreenMode = p;
    return PrepareRenderTarget(p);
}

GameWindow* TestGame::showBoard() {
    if (CreateFirstScreen() != RESULT_OK) return nullptr;
    // One pass of the frame manager with no time elapsed, before the board is handed out.
    mFrameManager->Process(0.0f);
    return mBoard;
}

void GameTest::SetUp() {
    DrawTest::SetUp();
    // The fresh folder comes before the profiles load below, so that they do not read what an
    // earlier test saved.
    userFolder = UseFreshUserFolder("game");
    gFeatureFlags = TDFeatureFlags();
    delete LocalStrings::PeekInstance();
    file::Profiles::GetInstance()->Load();
    SoundSystem::useAudioLayer(&audio);
}

void GameTest::TearDown() {
    // The game goes first, while the singletons, the audio layer and the render it may use still
    // exist. SoundSystem is likewise deleted before its layer is taken away.
    mGame.reset();
    delete TDTutorial::PeekInstance();
    delete tq::SoundTags::PeekInstance();
    delete SoundSystem::PeekInstance();
    SoundSystem::useAudioLayer(nullptr);
    delete LocalStrings::PeekInstance();
    gFeatureFlags = TDFeatureFlags();
    DrawTest::TearDown();
}

// Made on first use, so tests that need no game do not build one; later calls return the same
// object.
TestGame& GameTest::game() {
    if (mGame == nullptr) mGame = std::make_unique<TestGame>(&render);
    return *mGame;
}

}  // namespace tdtest

namespace tdtest {

namespace {

// One-second bursts under every name the world starts.
std::string WorldParticleFile() {
    std::string text = "ptc 1\natlas \"a.png\" 8 8\nfolder \"fx\"\n";
    for (const char* name : {"active", "active_btn", "mg_00", "portal_1", "blow_bub", "damage_h", "hammer",
                             "build", "portal_fx", "hit_fx"}) {
        text.append("  emitter \"").append(name).append("\"\n");
        text.append("    particles\n      frame 0 0 8 8\n      burst 0 1\n      life 1000\n    end\n  end\n");
    }
    text.append("end\n");
    return text;
}

}  // namespace

int WorldRecorder::soundCount(const std::string& tag) const {
    return static_cast<int>(std::count(sounds.begin(), sounds.end(), tag));
}

int WorldRecorder::eventCount(const std::string& event) const {
    return static_cast<int>(std::count(events.begin(), events.end(), event));
}

// Resets the random source so that numbers drawn by earlier tests do not carry over, then puts the
// particle file in place before loading it.
void WorldTest::SetUp() {
    GameTest::SetUp();
    math::ResetRandomFloat();
    Put("td/fx/fx2.ptc", WorldParticleFile());
    render::ParticleSystem* particles = render::ParticleSystem::GetInstance();
    particles->SetFolder("td/fx/");
    // A failed load returns from here, so the unit graphic below is then not added.
    ASSERT_EQ(particles->LoadFile("fx2.ptc", &render), RESULT_OK);
    const std::vector<FrameSpec> four = {
        {"f0", 0, 0, 40, 40}, {"f1", 0, 0, 40, 40}, {"f2", 0, 0, 40, 40}, {"f3", 0, 0, 40, 40}};
    addFakeGraphic("td/units/u", {{"", {{"g", 0, 0, 40, 40}}},
                                  {"walk", four},
                                  {"death", {{"d0", 0, 0, 40, 40}, {"d1", 0, 0, 40, 40}}},
                                  {"special", {{"s0", 0, 0, 40, 40}, {"s1", 0, 0, 40, 40}}}});
}

void WorldTest::TearDown() {
    // The map and the particle system go before the base TearDown, which deletes the graphics
    // cache and checks that no texture is still referenced.
    map.reset();
    if (render::ParticleSystem* particles = render::ParticleSystem::PeekInstance()) {
        particles->ReleaseAtlases();
        delete particles;
    }
    GameTest::TearDown();
}

// Writes the sheets on every call but creates the map only once, so a test sets units, towers and
// ammo before its first call. The files are in place before the map is constructed.
TDMap& WorldTest::makeMap() {
    Put("td/units_sheet.csv", units);
    Put("td/towers_sheet.csv", towers);
    Put("td/ammo_sheet.csv", ammo);
    if (map == nullptr) {
        map = std::make_unique<TDMap>();
        map->mListener = &recorder;
        map->mDifficulty = DIFFICULTY_NORMAL;
    }
    return *map;
}

void WorldTest::startLevel(const LevelSpec& level) {
    // Points, links and spots are wrapped in their tags here, while the waves text is inserted as
    // it is and must bring its own.
    Put("td/levels_normal/level_01_01.xml",
        "<map><li>td/data/maps/test/layers.xml</li><budget>" + std::to_string(level.budget) +
            "</budget><points>" + level.points + "</points><links>" + level.links + "</links><spots>" +
            level.spots + "</spots>" + level.waves + "</map>");
    makeMap();
    map->mLevelFile = u"td/levels_normal/level_01_01.xml";
    map->startLevel();
    // The player closes the unlock message (hardcore announces its rules) at once.
    if (map->mState == STATE_UNLOCK_MESSAGE) {
        map->mState = STATE_PLAY;
        map->mSpeed = 1.0f;
    }
    // A failed ASSERT leaves only this function; the calling test carries on unless it checks for
    // a fatal failure itself.
    ASSERT_EQ(map->mState, STATE_PLAY);
    // What the tutorial hears from here on (the level intro told it the banner was shown).
    recorder.events.clear();
}

// The records are thrown away, but the checks inside drawn() still run, so every stepped frame
// must replay without error and write four vertices per texture.
void WorldTest::drawFrame() {
    drawn([&](render::Graphics& g) { map->draw(&g); });
}

// Updates and draws once per frame, so step(0.1f, 5) makes five updates of 0.1 and five draws
// rather than one update of 0.5.
void WorldTest::step(float dt, int frames) {
    for (int i = 0; i < frames; ++i) {
        map->update(dt);
        drawFrame();
    }
}

// Gives null for an index past the last unit. The list owns the unit, so the pointer should not be
// kept across a step that may remove it.
TDUnit* WorldTest::unit(std::size_t index) const {
    return index < map->mWaves->mUnits.size() ? map->mWaves->mUnits[index].get() : nullptr;
}

std::size_t WorldTest::unitCount() const { return map->mWaves->mUnits.size(); }

}  // namespace tdtest
