#pragma once
// Fakes for the game's drawing tests: layer-list folders written from code
// into the test's own data folder, sized fake images, graphics made of fake
// frames, and a recording draw context whose frames read back as one record
// per image drawn (texture, corners in design units, colour).
//
//   class MyTest : public tdtest::DrawTest {};
//   writeLayerFolder("td/data/ui_parts", {{.name = "ui/radius", .width = 336, .height = 336}});
//   auto draws = drawn([&](render::Graphics& g) { frame->draw(&g, 1.0f); });
//   EXPECT_EQ(draws.at(0).texture, "td/data/ui_parts/ui/radius");
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Core/Render/BMFont.h"
#include "Core/Render/Graphics.h"
#include "Core/Render/ImageHandle.h"
#include "Framework/GameWindow.h"
#include "Source/TD/AudioLayer.h"
#include "Source/TD/Game.h"
#include "Source/TD/HUDWindow.h"
#include "Source/TD/TDFrameEntry.h"
#include "Source/TD/TDGraphic.h"
#include "Source/TD/TDMap.h"
#include "Tests/Core/File/DataFolderFixture.h"
#include "Tests/Core/Render/GraphicsFixture.h"
#include "Tests/Core/Resource/TextureFixture.h"

namespace tdtest {

// One layer of a layer list. With an image, the folder gets "<name>.dds" of
// the layer's size.
struct LayerSpec {
    std::string name;
    int x = 0;
    int y = 0;
    int width = 4;
    int height = 4;
    int index = 0;
    bool image = true;
};

// "<folder>/layers.xml" with the layers in this order, and their images, under
// the current folder.
void writeLayerFolder(const std::string& folder, const std::vector<LayerSpec>& layers);
// "<path>.dds", a white image of that size, under the current folder.
void writeImage(const std::string& path, int width, int height);
// A text file under the current folder, its folders made first.
void writeText(const std::string& path, const std::string& text);

// One image drawn: its texture (the fake image's name, or the texture
// resource's path), the corners of its quad in design units (the half-pixel
// offset taken back) and the colour of its vertices.
struct DrawRecord {
    std::string texture;
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;
    std::uint32_t color = 0;
    int alpha() const { return static_cast<int>(color >> 24); }
};

// A frame of a fake graphic: a fake image of the rectangle's size named after the layer.
struct FrameSpec {
    std::string name;
    float x = 0.0f;
    float y = 0.0f;
    float width = 8.0f;
    float height = 8.0f;
};

// A temporary data folder as the current folder, a renderer whose textures are
// made from the decoded images, the graphics cache loading through it, and
// the draw recorder. After each test the cache is deleted and no texture may
// be left in the resource manager.
class DrawTest : public testfile::DataFolder {
protected:
    DrawTest();
    void SetUp() override;
    void TearDown() override;

    // A handle owning a new texture of that size, drawn as `name`.
    std::unique_ptr<render::ImageHandle> fakeImage(const std::string& name, int width, int height);
    // A graphic of the path made only of fake frames, added to the cache.
    TDGraphic* addFakeGraphic(const std::string& path,
                              const std::map<std::string, std::vector<FrameSpec>>& animations);
    // Runs the body with a draw context inside one frame; the images it drew.
    std::vector<DrawRecord> drawn(const std::function<void(render::Graphics&)>& body);
    // How the texture reads in records.
    std::string textureName(const render::Texture* texture);

    texturetest::TextureRender render;
    rendertest::FakeShaders shaders;
};

// One text drawn through a RecordingFont: the font's name, the text, the
// corners of its box in design units, the wrapping and the context's colour.
struct TextRecord {
    std::string font;
    std::string text;
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;
    float maxWidth = 0.0f;
    int alignment = 0;
    render::Color color;
    float centerX() const { return (left + right) / 2.0f; }
    float centerY() const { return (top + bottom) / 2.0f; }
};

// A font whose every character is `advance` wide on one line `lineHeight`
// tall. It draws nothing: each text drawn through a context is written to the
// log. Hand it out through ref() (an uncounted handle).
class RecordingFont : public render::BMFont {
public:
    RecordingFont(std::string name, std::vector<TextRecord>* log, float advance = 10.0f,
                  float lineHeight = 20.0f);
    ZMResultEnum DrawText(render::Graphics* graphics, render::DrawTextParam* param, const base::WString* text,
                          const render::TextLayout* layout, math::Point2* outSize) override;
    base::SharedRef<render::BMFont> ref() { return base::SharedRef<render::BMFont>(this); }
    // Every character but the missing ones.
    bool HasGlyph(char16_t character) const override {
        return missingGlyphs.find(character) == std::u16string::npos;
    }

    std::string name;
    std::u16string missingGlyphs;

private:
    std::vector<TextRecord>* mLog;
    float mAdvance;
    float mLineHeight;
};

// An audio layer that plays nothing and writes every call as one line. Music
// streams are named after their file's bytes ("open menu", "volume menu 0.5",
// "slide menu 0 1000", "sync menu slide", "play menu", "stop menu", "free
// menu"), sample channels "ch<N>". The test ends tracks and slides itself;
// their notifications wait for DeliverSyncs, as the library's do, and each
// delivery is written ("deliver menu slide").
//
//   tdtest::RecordingAudioLayer audio;
//   SoundSystem::useAudioLayer(&audio);
//   ...; audio.endSlide("menu"); system.deliverSyncs();
//   EXPECT_EQ(audio.take(), (Lines{"deliver menu slide", "stop menu", ...}));
class RecordingAudioLayer : public AudioLayer {
public:
    bool Init(int device, std::uint32_t frequency) override;
    bool SetConfig(std::uint32_t option, std::uint32_t value) override;
    bool Pause() override;
    bool Start() override;
    std::uint32_t SampleGetChannel(std::uint32_t sample, bool onlyNew) override;
    std::uint32_t StreamCreateFileUser(std::uint32_t system, std::uint32_t flags, const FileProcs& procs,
                                       void* user) override;
    bool StreamFree(std::uint32_t stream) override;
    bool ChannelPlay(std::uint32_t channel, bool restart) override;
    bool ChannelStop(std::uint32_t channel) override;
    std::uint32_t ChannelIsActive(std::uint32_t channel) override;
    bool ChannelSetAttribute(std::uint32_t channel, std::uint32_t attribute, float value) override;
    bool ChannelSlideAttribute(std::uint32_t channel, std::uint32_t attribute, float value,
                               std::uint32_t milliseconds) override;
    std::uint32_t ChannelSetSync(std::uint32_t channel, std::uint32_t type, std::uint64_t param,
                                 SyncProc* proc, void* user) override;
    std::uint32_t DeliverSyncs() override;

    // The live stream of that name plays to its end: it stops, its end syncs fire.
    void endTrack(const std::string& name);
    // The running slide of the live stream of that name ends.
    void endSlide(const std::string& name);
    // The calls so far, emptied.
    std::vector<std::string> take();
    std::string nameOf(std::uint32_t handle) const;
    // The live stream of that name, 0 when none.
    std::uint32_t streamNamed(const std::string& name) const;
    float volumeOf(std::uint32_t handle) const;

    std::vector<std::string> calls;
    bool failInit = false;
    bool failCreate = false;
    bool failSlide = false;
    bool failSetSync = false;

private:
    struct Sync {
        std::uint32_t handle = 0;
        std::uint32_t type = 0;
        SyncProc* proc = nullptr;
        void* user = nullptr;
    };
    struct Channel {
        std::string name;
        bool stream = false;
        bool active = false;
        bool sliding = false;
        float volume = 1.0f;
        float slideTarget = 0.0f;
        std::vector<Sync> syncs;
        FileProcs procs{};
        void* user = nullptr;
    };
    struct Pending {
        std::uint32_t channel = 0;
        Sync sync;
    };
    void fire(std::uint32_t handle, std::uint32_t type);
    void log(const std::string& line) { calls.push_back(line); }

    std::map<std::uint32_t, Channel> mChannels;
    std::vector<Pending> mPending;
    std::uint32_t mNextHandle = 1;
};

// A recording renderer whose shaders have the variables their vertex and
// pixel texts mention; `bound` lists the names in the order they were bound.
class NamedVariablesRender : public rendertest::RecordingRender {
public:
    ZMResultEnum CreateShader(const std::string& vertexText, const std::string& pixelText,
                              render::ShaderImpl** out) override;
    std::vector<std::string> bound;
};

// The game over a test renderer, with the real frame manager and input and a
// monitor of the test's size; nothing of the platform window unless a test
// makes one.
class TestGame : public Game {
public:
    explicit TestGame(render::Render* render);
    ~TestGame() override;
    using Game::finishStartup;
    using Game::loadLoadingPicture;
    using Game::loadSidePictures;

    // Fits the screen of a monitor of this size, as start-up does (bars, target).
    ZMResultEnum fitTo(int width, int height, bool windowed);
    // The first screen made and joined to the frame manager.
    GameWindow* showBoard();
    void setWindow(framework::GameWindow* window) { mWindow.reset(window); }
    // No monitor: fitting, and so a screen-mode switch, fails.
    void dropMonitors() { mMonitors.clear(); }
    // The design width start-up would pick (1366 with the wide screen).
    void setDesignWidth(int width) { mDesignWidth = width; }
};

// A temporary data folder and per-user folder, the game over the drawing
// tests' renderer, the recording audio layer and a fresh set of the game's
// services.
class GameTest : public DrawTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // The game, made on first use.
    TestGame& game();

    std::filesystem::path userFolder;
    RecordingAudioLayer audio;
    std::unique_ptr<TestGame> mGame;
};

// What the screens take from the board (HUDServices), filled for a test: the
// five fonts as recording fonts named after them, the board's slots, the click sounds written
// to `sounds`, the side pictures counted in `sidePictures`; emptied after the
// test. Over the game test's folders, profiles and audio.
class ScreenTest : public GameTest {
protected:
    ScreenTest();
    void SetUp() override;
    void TearDown() override;

    struct Drawing {
        std::vector<DrawRecord> images;
        std::vector<TextRecord> texts;
    };
    // The images and the texts the body drew.
    Drawing draw(const std::function<void(render::Graphics&)>& body);
    // The game area whose centre screens scale about.
    void setGameArea(float x, float y, float width, float height);

    std::vector<TextRecord> texts;
    RecordingFont main32_1;
    RecordingFont main32_2;
    RecordingFont main42_2;
    RecordingFont main42_3;
    RecordingFont main80;
    std::vector<std::string> sounds;
    int sidePictures = 0;
    math::Rect gameArea;
    // The root board's two slots, as the services fill them; emptied after the test.
    std::unique_ptr<HUDWindow> confirmationDialog;
    std::unique_ptr<HUDWindow> levelBanner;
};

// What the world played and told the tutorial, in order.
class WorldRecorder : public TDMapListener {
public:
    void onSound(const std::string& tag) override { sounds.push_back(tag); }
    void onTutorialEvent(const std::string& event) override { events.push_back(event); }
    // How often the tag or event was sent.
    int soundCount(const std::string& tag) const;
    int eventCount(const std::string& event) const;

    std::vector<std::string> sounds;
    std::vector<std::string> events;
};

// A level file written from code. By default a straight road of two links
// along y = 100: spawn point 0 at x 0 (where waves without "spawn" enter),
// point 1 at x 200, goal point 2 at x 400.
struct LevelSpec {
    int budget = 100;
    std::string points =
        "<point id='0' x='0' y='100'><param name='spawn' value='1'/></point>"
        "<point id='1' x='200' y='100'/>"
        "<point id='2' x='400' y='100'><param name='goal' value='1'/></point>";
    std::string links =
        "<link sid='0' eid='1' anchor_x='100' anchor_y='100'/>"
        "<link sid='1' eid='2' anchor_x='300' anchor_y='100'/>";
    std::string spots = "";
    // The whole "waves" element.
    std::string waves = "<waves/>";
};

// The world over the game's test services: a particle file whose effects the
// world names (one-shot bursts of one second), the unit graphic "td/units/u"
// (walk 4 frames, death 2, special 2, the unnamed 1, each 40 x 40), the data
// sheets of `units`, `towers` and `ammo`, and the level controller, which
// reports to `recorder`. Frames are 0.25 s unless a test says otherwise, so
// times add up exactly.
//
//   units = "id;health;speed;cost;strength;fps;psd\n1;100;40;10;1;8;units/u\n";
//   startLevel({.waves = "<waves><wave><mob id='1' y='-65'/></wave></waves>"});
//   step(0.25f, 4);
class WorldTest : public GameTest {
protected:
    static constexpr float kFrame = 0.25f;

    void SetUp() override;
    void TearDown() override;

    // Writes the sheets and makes the level controller (once).
    TDMap& makeMap();
    // Writes the level file, makes the level controller when there is none and starts the
    // level, in play (an unlock message closed); the tutorial events recorded start after it.
    void startLevel(const LevelSpec& level);
    // Frames of update and draw.
    void step(float dt, int frames = 1);
    // The draw of one frame, as the root board makes it.
    void drawFrame();
    // The unit at an index of the unit list; null past its end.
    TDUnit* unit(std::size_t index) const;
    std::size_t unitCount() const;

    std::string units =
        "id;health;speed;cost;strength;fps;psd\n"
        "1;100;40;10;1;8;units/u\n";
    std::string towers = "id;strength;r;speed;cost;ammoid;fps\n";
    std::string ammo = "id;r\n";
    std::unique_ptr<TDMap> map;
    WorldRecorder recorder;
};

}  // namespace tdtest
