// Dialogs shown and hidden through an animated effect under the frame
// manager, their layers drawn against the recording renderer as the
// animation runs; the effect's description read from XML.
#include "Core/Animation/DialogAnimEffects.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <tinyxml2.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>

#include "Core/Animation/AnimTrack.h"
#include "Core/Animation/DialogAnimEffectsData.h"
#include "Core/Animation/DialogEffectsDataCreator.h"
#include "Core/Animation/DialogEffectsFactory.h"
#include "Core/File/FileManager.h"
#include "Core/Layer/ImageLayer.h"
#include "Core/Render/Graphics.h"
#include "Core/Resource/ResourceManager.h"
#include "Core/Widget/Dialog.h"
#include "Core/Widget/DialogEffectsManager.h"
#include "Core/Widget/FrameManager.h"
#include "Tests/Core/Animation/AnimFixtureWriter.h"
#include "Tests/Core/Render/GraphicsFixture.h"
#include "Tests/Support/TempFolder.h"

namespace {

using animation::AnimTrack;
using animtest::TrackSpec;
using ::testing::ElementsAre;
using widget::DialogAnimEffects;
using widget::DialogAnimEffectsData;
using Journal = std::vector<std::string>;

// x from x0 to x1 and the dissolve from d0 to d1 over [0, length].
TrackSpec Slide(float length, float x0, float x1, float d0, float d1) {
    // Both ramps start at time 0 and end at length, so the two channels move in step: halfway
    // through Slide(1, 0, 100, 0.5f, 0), x is 50 and the dissolve 0.25.
    TrackSpec t;
    t.envelopes[AnimTrack::POSITION_X] = animtest::Ramp(0, x0, length, x1);
    t.envelopes[AnimTrack::DISSOLVE] = animtest::Ramp(0, d0, length, d1);
    return t;
}

// Picks its effect from a description when given one, else through the
// effects manager.
class AnimatedDialog : public widget::Dialog {
public:
    // With data given, the dialog makes its own effect when attached; with null it takes the base
    // class's route. The journal must outlive the dialog, and deleted may be null.
    AnimatedDialog(Journal* journal, DialogAnimEffectsData* data, bool* deleted)
        : mJournal(journal), mData(data), mDeleted(deleted) {}
    ~AnimatedDialog() override {
        // The flag lives in the test, which can thus learn that the dialog is gone without
        // touching its pointer.
        if (mDeleted) *mDeleted = true;
    }
    ZMResultEnum OnAttachManager() override {
        // The base class looks the effect up by dialog name, so with no data the name has to be
        // set before the manager attaches the dialog.
        if (mData == nullptr) return Dialog::OnAttachManager();
        widget::DialogEffects* effect = nullptr;
        const ZMResultEnum result = mData->CreateEffect(this, &effect);
        // A failed creation leaves here before SetEffect, so no null effect is ever set on the
        // dialog.
        if (result != RESULT_OK) return result;
        return SetEffect(effect);
    }
    ZMResultEnum OnShown() override {
        // Journalled before the result is chosen, so a failing call is recorded as well: one
        // failure and one success read "shown", "shown".
        mJournal->push_back("shown");
        // Fails failShown times, then succeeds. The first test keeps the counter from dropping
        // below zero on later calls.
        return failShown > 0 && failShown-- > 0 ? RESULT_FAIL : RESULT_OK;
    }
    ZMResultEnum Remove() override {
        mJournal->push_back("remove");
        return Dialog::Remove();
    }
    // The cast is unchecked: call this only when the dialog's effect is an animated one. A null
    // effect stays null through it, which is what the ASSERT_NE checks rely on.
    DialogAnimEffects* Effect() const { return static_cast<DialogAnimEffects*>(GetEffect()); }

    int failShown = 0;

private:
    Journal* mJournal;
    DialogAnimEffectsData* mData;
    bool* mDeleted;
};

class DialogAnimation : public rendertest::GraphicsTestBase {
protected:
    void SetUp() override {
        // The current folder must be the temporary one before anything else here, as Put and the
        // descriptions use relative paths. A file manager left from before is dropped after the
        // switch, so none is carried into this test.
        mCurrentFolder.emplace(mTemp.Path());
        delete file::FileManager::PeekInstance();
        mTemp.MakeFolder("fx");
        // Kept in a static, so it has to be in place before a description loads its animations and
        // must be cleared again in TearDown, because the renderer belongs to this fixture.
        DialogAnimEffectsData::SetRender(&render);
        Put("fx/show.anim", animtest::AnimFile("show", 0, 1, {Slide(1, 0, 100, 0.5f, 0)}));
        Put("fx/hide.anim", animtest::AnimFile("hide", 0, 0.5f, {Slide(0.5f, 100, 200, 0, 1)}));
        // Start and end are both 2, so the animation has no length. The x envelope is 30 at both
        // of its keys and gives 30 at any time between them.
        Put("fx/instant.anim", animtest::AnimFile("instant", 2, 2, {Slide(1, 30, 30, 0, 0)}));
        // Two empty tracks, for the cases where an animation with more than one track has to be
        // refused.
        Put("fx/two.anim", animtest::AnimFile("two", 0, 1, {TrackSpec{}, TrackSpec{}}));
        image = MakeImage("img", 10, 10);
    }
    void TearDown() override {
        // Undoes SetUp: the static renderer pointer is cleared before the fixture's renderer goes,
        // and the current folder is given up before the temporary folder is destroyed.
        DialogAnimEffectsData::SetRender(nullptr);
        delete file::FileManager::PeekInstance();
        mCurrentFolder.reset();
    }
    static void Put(const std::string& path, const std::string& bytes) {
        // The temporary stream is closed at the end of this statement, so the file is complete on
        // return. Binary mode keeps the bytes as they are.
        std::ofstream(path, std::ios::binary) << bytes;
    }
    static std::unique_ptr<DialogAnimEffectsData> Parse(const char* xml, ZMResultEnum expected = RESULT_OK) {
        // The document is destroyed on return, so an effect created later can rest only on what
        // the data took from it while parsing.
        tinyxml2::XMLDocument doc;
        EXPECT_EQ(doc.Parse(xml), tinyxml2::XML_SUCCESS);
        auto data = std::make_unique<DialogAnimEffectsData>();
        // The data is returned even when a failure was expected and met; callers that expect one
        // drop it.
        EXPECT_EQ(data->ParseXML(doc.FirstChildElement()), expected) << xml;
        return data;
    }
    // A dialog whose root layer carries one 10 x 10 image, queued modal.
    AnimatedDialog* Open(DialogAnimEffectsData* data) {
        // The dialog is left to whoever ends it: Close(true) has it destroyed, while after
        // Close(false) or a plain RemoveFrame the test deletes it itself.
        auto* dialog = new AnimatedDialog(&journal, data, &deleted);
        auto* content = new layer::ImageLayer();
        content->SetImage(image.get(), false);
        // The fixture owns the layer and the root layer only refers to it, so the layer outlives a
        // dialog destroyed in mid-test.
        contents.emplace_back(content);
        dialog->GetRootLayer()->AddChild(content);
        // Only queued here: the dialog is attached, and its show started, by the next Process.
        // Until then a test can still set its name or failShown.
        manager.QueueAddFrame(dialog, widget::FRAME_MODAL, true);
        return dialog;
    }
    // The dialog's image as drawn: left edge and alpha byte of its first vertex.
    std::pair<float, std::uint32_t> Drawn() {
        rendertest::FrameResult f =
            Frame([&](render::Graphics& g) { EXPECT_EQ(manager.Draw(&g), RESULT_OK); });
        // Nothing drawn gives a pair that none of the tests expects, so a missing image fails the
        // comparison instead of reading past an empty list.
        if (f.sprites.empty()) return {-1.0f, 0u};
        return {f.sprites[0].x, f.sprites[0].diffuse >> 24};
    }

    testsupport::TempFolder mTemp{"anim"};
    const std::string mRoot = mTemp.String();
    std::optional<testsupport::ScopedCurrentFolder> mCurrentFolder;
    std::unique_ptr<render::ImageHandle> image;
    std::vector<std::unique_ptr<layer::ImageLayer>> contents;
    Journal journal;
    bool deleted = false;
    // Declared last and so destroyed first, while the journal, the flag, the layers and the image
    // that its dialogs use still exist.
    widget::FrameManager manager;
};

TEST_F(DialogAnimation, ShownAndHiddenWithTheLayersFollowingTheAnimation) {
    auto data = Parse(R"(<effect show_anim_data="fx/show.anim" hide_anim_data="fx/hide.anim"/>)");
    AnimatedDialog* dialog = Open(data.get());
    ASSERT_EQ(manager.Process(0.0f), RESULT_OK);  // attached: the show starts
    ASSERT_NE(dialog->Effect(), nullptr);
    EXPECT_EQ(dialog->Effect()->GetState(), DialogAnimEffects::SHOWING);
    // The image at x 0 is drawn half a pixel to the left, at -0.5. The dissolve of 0.5 leaves an
    // alpha of 0.5, and 127.5 is cut to 127.
    EXPECT_EQ(Drawn(), std::make_pair(-0.5f, 127u));
    ASSERT_EQ(manager.Process(0.0f), RESULT_OK);  // the effect joins the manager's tasks

    ASSERT_EQ(manager.Process(0.5f), RESULT_OK);
    // Halfway, x is 50 and the dissolve 0.25; the alpha of 0.75 times 255 is 191.25, cut to 191.
    EXPECT_EQ(Drawn(), std::make_pair(49.5f, 191u));
    EXPECT_TRUE(journal.empty());

    // Past the end: clamped to it, and the dialog hears it is shown.
    ASSERT_EQ(manager.Process(0.75f), RESULT_OK);
    EXPECT_EQ(Drawn(), std::make_pair(99.5f, 255u));
    EXPECT_THAT(journal, ElementsAre("shown"));
    EXPECT_EQ(dialog->Effect()->GetState(), DialogAnimEffects::SHOWN);
    EXPECT_EQ(dialog->Effect()->GetPlayer(), nullptr);
    // Shown, it stays put.
    ASSERT_EQ(manager.Process(1.0f), RESULT_OK);
    EXPECT_EQ(Drawn(), std::make_pair(99.5f, 255u));

    // Close only starts the hide. The dialog stays in the stack and is still drawn until the hide
    // animation has run out.
    ASSERT_EQ(dialog->Close(true), RESULT_OK);
    EXPECT_EQ(dialog->Effect()->GetState(), DialogAnimEffects::HIDING);
    ASSERT_EQ(manager.Process(0.25f), RESULT_OK);
    // Half of the 0.5 long hide: x is midway between 100 and 200, and the dissolve 0.5 gives alpha
    // 127 again.
    EXPECT_EQ(Drawn(), std::make_pair(149.5f, 127u));
    EXPECT_FALSE(deleted);

    // The end of the hide removes and destroys the dialog; the effect ends.
    ASSERT_EQ(manager.Process(0.25f), RESULT_OK);
    EXPECT_THAT(journal, ElementsAre("shown", "remove"));
    // From here the dialog pointer dangles, so the remaining checks go through the flag and the
    // manager.
    EXPECT_TRUE(deleted);
    EXPECT_TRUE(manager.GetStack().empty());
    // The finished effect is still among the manager's children after the update that ended it;
    // one more update drops it.
    ASSERT_EQ(manager.Process(0.0f), RESULT_OK);
    EXPECT_TRUE(manager.GetChildren().empty());
}

TEST_F(DialogAnimation, AHideDuringTheShowStartsWhenTheShowEnds) {
    auto data = Parse(R"(<effect show_anim_data="fx/show.anim" hide_anim_data="fx/hide.anim" preload="0"/>)");
    AnimatedDialog* dialog = Open(data.get());
    ASSERT_EQ(manager.Process(0.0f), RESULT_OK);
    ASSERT_EQ(manager.Process(0.0f), RESULT_OK);
    // The show is still running, so the hide is only noted as pending and the state does not
    // change yet.
    ASSERT_EQ(dialog->Close(false), RESULT_OK);
    EXPECT_TRUE(dialog->Effect()->IsHidePending());
    ASSERT_EQ(manager.Process(0.5f), RESULT_OK);
    EXPECT_EQ(Drawn().first, 49.5f);  // still showing
    // The time reaches 1: in this one update the dialog is told it is shown and the pending hide
    // starts. The hide stands at time 0, and its first x, 100, equals the show's last, so the
    // picture does not jump.
    ASSERT_EQ(manager.Process(0.5f), RESULT_OK);
    EXPECT_THAT(journal, ElementsAre("shown"));
    EXPECT_EQ(dialog->Effect()->GetState(), DialogAnimEffects::HIDING);
    EXPECT_FALSE(dialog->Effect()->IsHidePending());
    EXPECT_EQ(dialog->Effect()->GetTime(), 0.0f);
    EXPECT_EQ(Drawn(), std::make_pair(99.5f, 255u));
    ASSERT_EQ(manager.Process(0.5f), RESULT_OK);
    EXPECT_THAT(journal, ElementsAre("shown", "remove"));
    EXPECT_FALSE(deleted);  // closed without destroying
    EXPECT_TRUE(manager.GetStack().empty());
    // Close(false) removed the dialog without destroying it, so the test still owns it.
    delete dialog;
}

TEST_F(DialogAnimation, AShowOfNoLengthEndsAtTheFirstUpdate) {
    auto data = Parse(R"(<effect show_anim_data="fx/instant.anim" hide_anim_data="fx/hide.anim"/>)");
    AnimatedDialog* dialog = Open(data.get());
    ASSERT_EQ(manager.Process(0.0f), RESULT_OK);
    ASSERT_EQ(manager.Process(0.0f), RESULT_OK);
    EXPECT_TRUE(journal.empty());
    // The first Process attached the dialog and the second added the effect to the tasks, so this
    // is the effect's first update. No time passes, yet an animation of no length is already at
    // its end.
    ASSERT_EQ(manager.Process(0.0f), RESULT_OK);
    EXPECT_THAT(journal, ElementsAre("shown"));
    EXPECT_EQ(Drawn().first, 29.5f);
    dialog->Close(true);
    manager.Process(0.5f);
    manager.Process(0.0f);
    EXPECT_TRUE(deleted);
}

// The player is released when the show ends even when the dialog's callback
// fails; the next update asks again without applying the released player.
TEST_F(DialogAnimation, AFailingShownCallbackIsAskedAgainWithoutThePlayer) {
    auto data = Parse(R"(<effect show_anim_data="fx/show.anim" hide_anim_data="fx/hide.anim"/>)");
    AnimatedDialog* dialog = Open(data.get());
    dialog->failShown = 1;
    ASSERT_EQ(manager.Process(0.0f), RESULT_OK);
    ASSERT_EQ(manager.Process(0.0f), RESULT_OK);
    // The time passes the end of the show, OnShown fails, and the failure comes back through the
    // manager's Process.
    EXPECT_EQ(manager.Process(2.0f), RESULT_FAIL);
    EXPECT_EQ(dialog->Effect()->GetPlayer(), nullptr);
    EXPECT_EQ(dialog->Effect()->GetState(), DialogAnimEffects::SHOWING);
    // A mark on the layer: applying the show once more would put x back to 100, so a 7 left in
    // place proves that the retry does not touch the layers.
    dialog->GetRootLayer()->SetX(7.0f);
    ASSERT_EQ(manager.Process(0.1f), RESULT_OK);
    EXPECT_THAT(journal, ElementsAre("shown", "shown"));
    EXPECT_EQ(dialog->Effect()->GetState(), DialogAnimEffects::SHOWN);
    EXPECT_EQ(dialog->GetRootLayer()->GetPosition().x, 7.0f);
    dialog->Close(true);
    manager.Process(0.5f);
    manager.Process(0.0f);
    EXPECT_TRUE(deleted);
}

TEST_F(DialogAnimation, DescriptionsAndInitialisation) {
    // Both animations are required. A missing file is noticed while parsing only because the third
    // description preloads.
    Parse(R"(<effect hide_anim_data="fx/hide.anim"/>)", RESULT_FAIL);
    Parse(R"(<effect show_anim_data="fx/show.anim"/>)", RESULT_FAIL);
    Parse(R"(<effect show_anim_data="fx/none.anim" hide_anim_data="fx/hide.anim" preload=""/>)", RESULT_FAIL);

    // "preload", whatever its value, loads both now.
    auto preloaded =
        Parse(R"(<effect show_anim_data="fx/show.anim" hide_anim_data="fx/hide.anim" preload="0"/>)");
    EXPECT_TRUE(preloaded->GetPreload());
    ASSERT_NE(preloaded->GetShowHandle().Get(), nullptr);
    EXPECT_TRUE(preloaded->GetShowHandle()->IsLoaded());
    EXPECT_TRUE(preloaded->GetHideHandle()->IsLoaded());
    EXPECT_EQ(preloaded->GetShowHandle()->GetRender(), &render);
    auto lazy = Parse(R"(<effect show_anim_data="fx/show.anim" hide_anim_data="fx/hide.anim"/>)");
    EXPECT_FALSE(lazy->GetPreload());
    // Without "preload" the handles stay empty after parsing, so a bad file first shows when an
    // effect is created, as the cases below do.
    EXPECT_EQ(lazy->GetShowHandle().Get(), nullptr);

    const struct {
        const char* xml;
        ZMResultEnum expected;
    } cases[] = {
        {R"(<e show_anim_data="fx/show.anim" hide_anim_data="fx/hide.anim"/>)", RESULT_OK},
        {R"(<e show_anim_data="fx/two.anim" hide_anim_data="fx/hide.anim"/>)", RESULT_FAIL},
        {R"(<e show_anim_data="fx/show.anim" hide_anim_data="fx/two.anim"/>)", RESULT_FAIL},
        {R"(<e show_anim_data="fx/show.anim" hide_anim_data="fx/none.anim"/>)", RESULT_FAIL},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.xml);
        auto data = Parse(c.xml);
        // Declared before the effect, which is deleted inside the loop body, so the dialog
        // outlives the effect that points to it.
        widget::Dialog dialog;
        widget::DialogEffects* effect = nullptr;
        EXPECT_EQ(data->CreateEffect(&dialog, &effect), c.expected);
        // A failed creation must leave the out pointer null, so a caller has nothing to delete.
        EXPECT_EQ(effect == nullptr, c.expected != RESULT_OK);
        if (effect != nullptr) {
            // The dialog comes with the description only.
            EXPECT_EQ(effect->SetDialog(&dialog), RESULT_FAIL);
            EXPECT_EQ(effect->GetDialog(), &dialog);
            delete effect;
        }
    }
}

template <class T>
class Factory : public widget::DialogEffectsFactory {
public:
    // A new effect on each call, with no dialog set yet; whoever receives it has to delete it.
    widget::DialogEffects* Create() override { return new T(); }
};

// A plain effect that is shown at once and goes at once.
class InstantEffect : public widget::DialogEffects {
public:
    // Reports straight back to the dialog, so showing is over when Show returns. Both methods need
    // the dialog to be set beforehand.
    ZMResultEnum Show() override { return GetDialog()->OnShown(); }
    ZMResultEnum Hide() override { return GetDialog()->Remove(); }
};

TEST_F(DialogAnimation, TheEffectsManagerFindsEffectsByDialogName) {
    // A fresh instance holds no names from other tests, and the "Anim" creator found below shows
    // that it registers that one by itself.
    delete widget::DialogEffectsManager::PeekInstance();
    widget::DialogEffectsManager* effects = widget::DialogEffectsManager::GetInstance();
    ASSERT_NE(effects->FindDataCreator("Anim"), nullptr);
    EXPECT_EQ(effects->FindDataCreator("Other"), nullptr);

    widget::DialogEffectsData* anim = effects->FindDataCreator("Anim")->Create();
    tinyxml2::XMLDocument doc;
    ASSERT_EQ(doc.Parse(R"(<e show_anim_data="fx/show.anim" hide_anim_data="fx/hide.anim"/>)"),
              tinyxml2::XML_SUCCESS);
    ASSERT_EQ(anim->ParseXML(doc.FirstChildElement()), RESULT_OK);
    effects->SetEffectData("slide", anim);
    effects->SetEffectFactory("instant", new Factory<InstantEffect>());
    // An animated effect comes with its description only.
    effects->SetEffectFactory("refusing", new Factory<DialogAnimEffects>());
    // Names resolve in two steps, dialog to effect and effect to description or factory: "popup"
    // leads to "slide" and its XML, "note" to "instant" and its factory. "orphan" leads to an
    // effect that was registered nowhere.
    effects->SetDialogEffect("popup", "slide");
    effects->SetDialogEffect("note", "instant");
    effects->SetDialogEffect("broken", "refusing");
    effects->SetDialogEffect("orphan", "unknown");

    const struct {
        const char* dialog;
        ZMResultEnum result;
        bool hasEffect;
    } cases[] = {
        {"unlisted", RESULT_OK, false}, {"popup", RESULT_OK, true},     {"note", RESULT_OK, true},
        {"broken", RESULT_FAIL, false}, {"orphan", RESULT_FAIL, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dialog);
        widget::Dialog dialog;
        dialog.SetName(c.dialog);
        widget::DialogEffects* effect = nullptr;
        // A dialog without an entry is no error: the call succeeds and leaves the effect null. An
        // entry that cannot be turned into an effect fails.
        EXPECT_EQ(effects->GetEffect(&dialog, &effect), c.result);
        EXPECT_EQ(effect != nullptr, c.hasEffect);
        if (effect != nullptr) {
            EXPECT_EQ(effect->GetDialog(), &dialog);
            delete effect;
        }
    }

    // Attached under its name, the dialog shows through the animation.
    AnimatedDialog* dialog = Open(nullptr);
    // Set after queuing but before the first Process, since attaching is what looks the name up.
    dialog->SetName("popup");
    ASSERT_EQ(manager.Process(0.0f), RESULT_OK);
    ASSERT_NE(dialog->Effect(), nullptr);
    EXPECT_EQ(dialog->Effect()->GetState(), DialogAnimEffects::SHOWING);
    ASSERT_EQ(manager.Process(0.0f), RESULT_OK);
    ASSERT_EQ(manager.Process(1.0f), RESULT_OK);
    EXPECT_THAT(journal, ElementsAre("shown"));
    EXPECT_EQ(Drawn().first, 99.5f);
    // A dialog destroyed stops its effect, which the manager drops at its next update.
    ASSERT_EQ(manager.RemoveFrame(dialog, false, false), RESULT_OK);
    delete dialog;
    // Deleting the dialog only stopped the effect; the manager still holds it until the next
    // update.
    EXPECT_EQ(manager.GetChildren().size(), 1u);
    ASSERT_EQ(manager.Process(0.0f), RESULT_OK);
    EXPECT_TRUE(manager.GetChildren().empty());
    // The singleton would otherwise carry these effect names into later tests.
    delete widget::DialogEffectsManager::PeekInstance();
}

}  // namespace
