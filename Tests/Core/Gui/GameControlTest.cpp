// Controls built from a layer-list folder written by the test: state images
// and their arrangement, the order and hit-test modes of added layers, text
// layers, and what the helper deletes.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

#include "Core/File/FileManager.h"
#include "Core/File/ImageContainer.h"
#include "Core/Gui/GameControl.h"
#include "Core/Layer/ImageLayer.h"
#include "Core/Layer/TextLayer.h"
#include "Core/Render/ImageHandle.h"
#include "Core/Resource/ResourceManager.h"
#include "Core/Resource/ResourceTexture.h"
#include "Core/Widget/TrapHitTestListener.h"
#include "Tests/Core/File/Containers/LayeredFixtures.h"
#include "Tests/Core/File/DataFolderFixture.h"
#include "Tests/Core/Render/ImageFixtures.h"
#include "Tests/Core/Resource/TextureFixture.h"
#include "Tests/Core/Widget/WidgetFixture.h"

namespace {

using testing::ElementsAre;
using widgettest::Journal;

// Solid wherever the decoded alpha passed the threshold.
class MaskTexture : public texturetest::MemoryTexture {
public:
    using MemoryTexture::MemoryTexture;
    // The sign tests come first because the casts to unsigned would turn -1 into a huge number.
    // The mask is one run of rows, so in a 40 pixel wide image the point (3, 2) reads entry 2 * 40
    // + 3 = 83.
    bool HitTest(std::int32_t x, std::int32_t y) override {
        return x >= 0 && y >= 0 && std::uint32_t(x) < mWidth && std::uint32_t(y) < mHeight &&
               mask.Get(std::uint32_t(y) * mWidth + std::uint32_t(x));
    }
};

// Hands out mask-testing textures, so a layer made in these tests is hit by its picture's alpha
// and not merely by its box.
class MaskRender : public texturetest::TextureRender {
public:
    ZMResultEnum CreateTexture(render::Texture** out) override {
        *out = new MaskTexture(this, false);
        return RESULT_OK;
    }
};

// The layer maker is installed as a plain function pointer and can't carry a renderer, so it finds
// the current test's one here. SetUp fills it and TearDown clears it.
MaskRender* gRender = nullptr;

// What the application's image-layer maker does, over the headless renderer.
ZMResultEnum MakeImageLayer(const base::WString& name, file::ImageContainer* container,
                            layer::ImageLayer** out, base::ImageInfo* info) {
    // A null container counts as a layer that was not found, so both cases fail before any texture
    // is asked for.
    const base::ImageInfo* found = container ? container->FindLayer(name) : nullptr;
    if (!found) return RESULT_FAIL;
    // The key is the container's real path followed directly by the layer name.
    base::SharedRef<resource::ResourceTexture> texture =
        resource::ResourceManager::GetInstance()->Get<resource::ResourceTexture>(container->GetRealPath() +
                                                                                 name);
    if (!texture.Get()) return RESULT_FAIL;
    // The renderer and the source are both set before Load is called below. A texture that is
    // already loaded skips the load.
    texture->SetRender(gRender);
    texture->SetContainer(container, name);
    if (!texture->IsLoaded() && texture->Load() != RESULT_OK) return RESULT_FAIL;
    auto* image = new render::ImageHandle();
    image->Bind(texture.Get());
    auto* layer = new layer::ImageLayer();
    layer->SetImage(image, true);
    // The layer starts at its place in the layout, not relative to a parent. The helper test below
    // sees this shifted by the root's position.
    layer->SetPosition(math::Point3{found->x, found->y, 0.0f});
    if (info) *info = *found;
    *out = layer;
    return RESULT_OK;
}

// Gives a w by h picture of one colour, alpha byte 0xFF, as a string because Put takes file
// contents in that form.
std::string Png(int w, int h) {
    const fixture::Bytes b =
        fixture::MakePng(w, h, std::vector<std::uint32_t>(std::size_t(w) * h, 0xFF336699u));
    return std::string(b.begin(), b.end());
}

// Two states and a few pictures in ui/panel.
class Controls : public testfile::DataFolder {
protected:
    // The base fixture goes first, since the Put calls need its data folder.
    void SetUp() override {
        testfile::DataFolder::SetUp();
        gRender = &render;
        gui::GameControlHelper::SetImageLayerMaker(&MakeImageLayer);
        // Each width and height here matches the PNG written under the same name below. The
        // positions are chosen so that the hover box encloses the normal one by 2 on each side.
        Put("ui/panel/layers.xml",
            layered::LayersXml({R"(name="normal" x="100" y="50" width="40" height="20")",
                                R"(name="hover" x="98" y="48" width="44" height="24")",
                                R"(name="deco" x="0" y="0" width="30" height="30")",
                                R"(name="glass" x="10" y="10" width="10" height="10")",
                                R"(name="back" x="0" y="0" width="60" height="60")"}));
        Put("ui/panel/normal.png", Png(40, 20));
        Put("ui/panel/hover.png", Png(44, 24));
        Put("ui/panel/deco.png", Png(30, 30));
        Put("ui/panel/glass.png", Png(10, 10));
        Put("ui/panel/back.png", Png(60, 60));
    }
    // The maker and the renderer pointer are globals that outlast a test, so they are cleared
    // before the member they point at is destroyed.
    void TearDown() override {
        gui::GameControlHelper::SetImageLayerMaker(nullptr);
        gRender = nullptr;
        testfile::DataFolder::TearDown();
    }

    MaskRender render;
};

// A control with two states over a layout its caller opened.
class TwoStateControl : public gui::GameControl {
public:
    // The control is its own root layer, so state images become its direct children. The count of
    // 2 is what makes state index 2 fail in the test below.
    explicit TwoStateControl(file::ImageContainer* layout) {
        mContainer = layout;
        mRootLayer = this;
        mStateLayers = mStates;
        mStateCount = 2;
    }
    // The base class works on this array through mStateLayers, so it has to live as long as the
    // control. A null entry is a state without an image.
    layer::Layer* mStates[2] = {nullptr, nullptr};
};

// Normal covers (100, 50) to (140, 70) and hover (98, 48) to (142, 72). Their union is 44 by 24 at
// (98, 48), with its centre at 98 + 22 = 120 and 48 + 12 = 60. Arranging moves the control to that
// centre and gives each image its offset from it, for example 100 - 120 = -20 for normal.
TEST_F(Controls, StateImagesAreUnitedAndArrangedAboutTheCentre) {
    std::unique_ptr<file::ImageContainer> layout(
        file::FileManager::GetInstance()->OpenImageContainer(u"ui/panel"));
    ASSERT_NE(layout, nullptr);
    TwoStateControl control(layout.get());
    layer::Layer* normal = nullptr;
    layer::Layer* hover = nullptr;
    // A marker address that is compared but never dereferenced. It shows that a call without a new
    // image leaves the out parameter alone.
    layer::Layer* untouched = reinterpret_cast<layer::Layer*>(&control);
    ASSERT_EQ(control.SetStateImage(0, u"normal", &normal), RESULT_OK);
    // The first image sets the rectangle as it is. Uniting it with an empty rectangle at the
    // origin would have given (0, 0, 140, 70).
    EXPECT_EQ(control.GetControlRect(), (math::IntRect{100, 50, 40, 20}));
    ASSERT_EQ(control.SetStateImage(1, u"hover", &hover), RESULT_OK);
    EXPECT_EQ(control.SetStateImage(1, u"", &untouched), RESULT_OK);  // no image: nothing changes
    EXPECT_EQ(untouched, reinterpret_cast<layer::Layer*>(&control));
    EXPECT_EQ(control.SetStateImage(0, u"missing", &untouched), RESULT_FAIL);
    EXPECT_EQ(control.SetStateImage(2, u"normal", &untouched), RESULT_FAIL);  // past the state array
    // The failed request for "missing" on state 0 must not drop the image that state already had.
    EXPECT_EQ(control.mStates[0], normal);
    EXPECT_EQ(control.GetControlRect(), (math::IntRect{98, 48, 44, 24}));
    EXPECT_TRUE(control.IsRectSet());

    control.ArrangeStates();
    EXPECT_FLOAT_EQ(control.GetPosition().x, 120.0f);
    EXPECT_FLOAT_EQ(control.GetPosition().y, 60.0f);
    EXPECT_FLOAT_EQ(normal->GetPosition().x, -20.0f);
    EXPECT_FLOAT_EQ(normal->GetPosition().y, -10.0f);
    EXPECT_FLOAT_EQ(hover->GetPosition().x, -22.0f);
    EXPECT_FLOAT_EQ(hover->GetPosition().y, -12.0f);
    EXPECT_THAT(control.GetChildren(), ElementsAre(normal, hover));
}

// AddImage puts a layer at the front of the root's children, while AddStaticImage and AddTextLayer
// append. The list therefore grows as back; deco, back; deco, back, glass; and then the text at
// the end.
TEST_F(Controls, AddedLayersGoFirstStaticOnesLastAndTheHelperDeletesThemWherever) {
    Journal j;
    auto frame = std::make_unique<widgettest::RecordingFrame>("F", &j);
    auto helper = std::make_unique<gui::GameControlHelper>();
    // A failed open leaves the helper usable, as the next call opens a real layout with the same
    // object.
    EXPECT_EQ(helper->OpenLayout(u"ui/nothing", frame.get(), nullptr), RESULT_FAIL);
    ASSERT_EQ(helper->OpenLayout(u"ui/panel", frame.get(), &frame->mHit), RESULT_OK);
    layer::Layer* root = frame->GetRootLayer();
    // Moved off the origin before any layer is added, so that the conversion shows: back lies at 0
    // in the layout and ends up at 0 - 5 = -5.
    root->SetPosition(math::Point3{5.0f, 5.0f, 0.0f});
    ASSERT_EQ(helper->AddImage(u"back", gui::GameControlHelper::MODE_CONTROL), RESULT_OK);
    ASSERT_EQ(helper->AddImage(u"deco", gui::GameControlHelper::MODE_STATIC), RESULT_OK);
    ASSERT_EQ(helper->AddStaticImage(u"glass"), RESULT_OK);
    EXPECT_EQ(helper->AddImage(u"missing", 0), RESULT_FAIL);
    layer::TextLayer* text = nullptr;
    ASSERT_EQ(helper->AddTextLayer(layer::TextLayer::FontRef(), u"Play", &text), RESULT_OK);
    // This list is in order of creation, unlike the root's children. It is a reference into the
    // helper, so it must not be used after the reset below.
    const auto& created = helper->GetCreatedLayers();
    ASSERT_EQ(created.size(), 4u);
    layer::Layer* back = created[0];
    layer::Layer* deco = created[1];
    layer::Layer* glass = created[2];
    EXPECT_THAT(root->GetChildren(), ElementsAre(deco, back, glass, text));
    EXPECT_FLOAT_EQ(back->GetPosition().x, -5.0f);  // the layout place, relative to the root
    EXPECT_EQ(back->GetListener(), &frame->mHit);
    EXPECT_EQ(back->mHitTestable, 1);
    EXPECT_EQ(deco->mHitTestable, 0);
    EXPECT_EQ(glass->mHitTestable, 0);
    EXPECT_EQ(text->mHitTestable, 0);
    EXPECT_EQ(text->mAnchorX, layer::TextLayer::ANCHOR_CENTER);
    EXPECT_EQ(text->mLayout.alignment, render::TextLayout::ALIGN_CENTER);

    // Moved elsewhere, still deleted (and unlinked) with the helper.
    layer::Layer elsewhere;
    elsewhere.AddChild(glass);
    helper.reset();
    EXPECT_TRUE(elsewhere.GetChildren().empty());
    EXPECT_TRUE(root->GetChildren().empty());
}

// Glass covers (10, 10) to (20, 20) inside the button's 60 by 60. The point (40, 40) therefore
// meets the button alone, and (15, 15) meets the glass above it.
TEST_F(Controls, ATrapLayerSwallowsPressesAndClearsTheHover) {
    Journal j;
    widget::FrameManager manager;
    widgettest::RecordingFrame below("below", &j);
    below.SetRect(0, 0, 200, 200);
    widgettest::RecordingFrame frame("F", &j);
    widgettest::RectWidget button("button", &j, 0, 0, 60, 60);  // under the glass
    frame.AddChild(&button, nullptr);
    {
        // The inner scope makes the helper delete the glass while the button, whose root layer
        // holds it, is still alive.
        gui::GameControlHelper helper;
        ASSERT_EQ(helper.OpenLayout(u"ui/panel", &frame, &frame.mHit), RESULT_OK);
        // Redirects the next AddImage from the frame's root layer to the button's, which places
        // the glass over the button.
        helper.mRootLayer = button.GetRootLayer();
        ASSERT_EQ(helper.AddImage(u"glass", gui::GameControlHelper::MODE_TRAP), RESULT_OK);
        EXPECT_EQ(helper.GetCreatedLayers()[0]->GetListener(), helper.GetTrapListener());
        manager.AddFrame(&below, false, true, false);
        manager.AddFrame(&frame, true, false, false);
        manager.OnMouseMove(40, 40);  // over the button, beside the glass
        ASSERT_EQ(frame.GetHoverWidget(), &button);
        // Drops the entries from adding the frames and from the first move, so the list checked
        // below covers just the move onto the glass and the press.
        j.clear();
        ASSERT_EQ(manager.OnMouseMove(15, 15), RESULT_OK);  // over the glass
        EXPECT_EQ(frame.GetHoverWidget(), nullptr);
        ASSERT_EQ(manager.OnMouseDown(15, 15, 1), RESULT_OK);
        // The press still activates the frame that owns the trap, although no widget in it gets
        // the press.
        EXPECT_EQ(manager.GetActiveFrame(), &frame);
        // Neither the button below the glass nor the frame below heard the press.
        EXPECT_THAT(j, ElementsAre("button:unfocus", "F:child-unfocus", "below:deactivate", "F:activate"));
        // Both frames leave the manager before the helper takes its layers away.
        manager.RemoveFrame(&frame, false, false);
        manager.RemoveFrame(&below, false, false);
    }
    frame.RemoveChild(&button, true);
}

}  // namespace
