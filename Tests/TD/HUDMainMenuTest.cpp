// The main menu: its hover buttons and their fonts, the greeting band, the
// greeting, the title art by language, the glints, the music, and the notice
// of a damaged profiles file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Core/Render/ParticleSystem.h"
#include "Core/Widget/Dialog.h"
#include "Core/Widget/FrameManager.h"
#include "Platform/MagicParticles/MagicParticles.h"
#include "Source/TD/HUD.h"
#include "Source/TD/HUDMainMenu.h"
#include "Source/TD/HUDModalMessage.h"
#include "Source/TD/LocalStrings.h"
#include "Source/TD/ProfileProgress.h"
#include "Source/TD/Profiles.h"
#include "Source/TD/TDFeatureFlags.h"
#include "Source/TD/TDMap.h"
#include "Tests/TD/HUDTestSupport.h"

namespace {

using testfile::N;

// The four emitters differ only in their names, so the four different places the glint test
// expects cannot come from this text; the menu has to supply them.
const char* kGlintFile = R"(ptc 1
atlas "a.png" 8 8
emitter "blik_1"
  particles
    frame 0 0 8 8
    rate 10
    life 1000
  end
end
emitter "blik_2"
  particles
    frame 0 0 8 8
    rate 10
    life 1000
  end
end
emitter "blik_3"
  particles
    frame 0 0 8 8
    rate 10
    life 1000
  end
end
emitter "blik_4"
  particles
    frame 0 0 8 8
    rate 10
    life 1000
  end
end
)";

// Every test gets a complete menu folder, particle file, music file and string table on disk
// before any menu exists. Tests then either open the menu through the HUD, when state and window
// stack matter, or build a HUDMainMenu straight on the map, when only the window itself is
// examined.
class MainMenu : public hudtest::HUDTest {
protected:
    void SetUp() override {
        hudtest::HUDTest::SetUp();
        // The "en" and "ru" layers share one rectangle, so only visibility tells them apart. Hover
        // buttons come in two parts: a size folder such as "b1" holds the normal and over images,
        // and each "b1_name" folder gives only a place. Two folders, "b2_play" and "b3_play",
        // yield buttons of the same name.
        std::vector<tdtest::LayerSpec> layers = {
            {.name = "bg", .width = 1024, .height = 768, .index = 4},
            {.name = "en", .x = 40, .y = 170, .width = 60, .height = 25, .index = 3},
            {.name = "ru", .x = 40, .y = 170, .width = 60, .height = 25, .index = 2},
            {.name = "button/b1_normal", .width = 300, .height = 70},
            {.name = "button/b1_over", .width = 300, .height = 70},
            {.name = "button/b2_normal", .width = 340, .height = 100},
            {.name = "button/b2_over", .width = 340, .height = 100},
            {.name = "button/b2_play/pos", .x = 662, .y = 250, .width = 340, .height = 100, .image = false},
            {.name = "button/b2_play/label", .x = 672, .y = 256, .width = 320, .height = 84, .image = false},
            {.name = "button/b3_play/pos", .x = 10, .y = 10, .width = 40, .height = 40, .image = false},
            {.name = "text/greet", .x = 72, .y = 722, .width = 880, .height = 44, .image = false},
        };
        // The quit button reaches into the greeting band.
        const char* names[] = {"shop", "profile", "options", "cloze"};
        // The rows come out at y 372, 456, 540 and, with the extra 76, 700 instead of 624. The
        // last button therefore covers 700 to 770 and crosses the line at 721 where the band
        // begins to answer.
        for (int i = 0; i < 4; ++i) {
            layers.push_back({.name = std::string("button/b1_") + names[i] + "/pos",
                              .x = 682,
                              .y = 372 + i * 84 + (i == 3 ? 76 : 0),
                              .width = 300,
                              .height = 70,
                              .image = false});
        }
        tdtest::writeLayerFolder("td/main_menu", layers);
        tdtest::writeText("td/fx/menu.ptc", kGlintFile);
        tdtest::writeText("td/data/music/main_menu.ogg", "menu");
        // The two greeting parts are single marks, so a result such as "<Anna>" shows that both
        // were put around the name and in which order.
        LocalStrings::GetInstance()->loadText(
            "b2_play;Play\nb1_shop;Armory\ngreet_1;<\ngreet_2;>\nunnamed_player;stranger\n"
            "profiles_error;Trouble\nprofile_corrupt;The players were damaged\n");
        // The particle system is a singleton that outlives a single test unless deleted, which
        // TearDown does. It must hold the emitters before a menu is built, because the menu takes
        // its glints from it.
        particles = render::ParticleSystem::GetInstance();
        particles->SetFolder("td/fx/");
        ASSERT_EQ(particles->LoadFile("menu.ptc", &render), RESULT_OK);
    }
    // The map goes first, so that emitters still held by its windows are released before the
    // particle system is deleted. PeekInstance() is asked instead of using the particles member,
    // since it does not create a system just to delete it.
    void TearDown() override {
        mMap.reset();
        if (render::ParticleSystem* s = render::ParticleSystem::PeekInstance()) {
            s->ReleaseAtlases();
            delete s;
        }
        // This flag is global; left set, it would make the menu of a later test raise the notice.
        file::profilesFileCorrupt = false;
        hudtest::HUDTest::TearDown();
    }
    // The game state changes within showMainMenu() itself, while the window is looked for only
    // after an update. The HUD keeps ownership of the returned menu, so the pointer is good only
    // until that window is closed.
    HUDMainMenu* open() {
        hud().showMainMenu();
        EXPECT_EQ(map().mState, STATE_MAIN_MENU);
        hud().update(0.0f);
        for (HUDWindow* w : hud().stackedWindows()) {
            if (auto* menu = dynamic_cast<HUDMainMenu*>(w)) return menu;
        }
        // A fatal ASSERT cannot be used in a function that returns a value, so the failure is
        // recorded and null returned.
        ADD_FAILURE() << "no main menu";
        return nullptr;
    }
    // The "(none)" result keeps a missing slot apart from a slot whose text is empty; the
    // single-profile case relies on that difference.
    std::string greeting(HUDMainMenu* menu) {
        for (const auto& [slot, text] : menu->mTexts) {
            if (slot == u"greet") return N(text);
        }
        return "(none)";
    }
    // A hidden frame and an absent one both give false. The language test expects true at least
    // once for each of its two names, which shows that both layers were loaded.
    bool frameVisible(HUDMainMenu* menu, const char16_t* name) {
        for (const auto& f : menu->mFrames) {
            if (f->mName == name) return f->mVisible;
        }
        return false;
    }

    render::ParticleSystem* particles = nullptr;
};

TEST_F(MainMenu, ButtonsComeFromTheSubFoldersAndOnlyThePlayFolderIsLarge) {
    // A value other than the expected "mmenu" is planted first, so the check further down proves
    // that opening the menu wrote it.
    map().mProfileReturn = u"shop";
    HUDMainMenu* menu = open();
    std::string names;
    // Each name is joined with a mark for its font: "(80)" for the large one, nothing for
    // main42_3, "(?)" for another. The expected order is by folder name, not the order in which
    // SetUp wrote the layers, and the indexes 3 and 4 below depend on it: shop is fourth, and the
    // "b2_play" button comes before the "b3_play" one.
    for (const auto& b : menu->mHoverButtons) {
        names += N(b->mName) + (b->mFont.Get() == &main80     ? "(80) "
                                : b->mFont.Get() == &main42_3 ? " "
                                                              : "(?) ");
    }
    EXPECT_EQ(names, "cloze options profile shop play(80) play ");
    EXPECT_EQ(N(menu->mHoverButtons[3]->mLabel), "Armory");
    EXPECT_EQ(N(menu->mHoverButtons[4]->mLabel), "Play");
    EXPECT_TRUE(menu->mButtons.empty());
    EXPECT_NE(menu->mLayout, nullptr);
    EXPECT_EQ(menu->mFont.Get(), &main42_3);
    EXPECT_EQ(N(map().mProfileReturn), "mmenu");
    // The menu music was asked for.
    bool opened = false;
    for (const std::string& call : audio.calls) opened = opened || call == "open menu";
    EXPECT_TRUE(opened);
}

// The table walks the edges of the band. At x 700 the quit button answers at y 720, but from 721
// the band wins although the button reaches to 770. The band takes no notice of x, as the clicks
// at x 5 show, and ends after 1023. It answers silently, while a button hit plays "simple". With a
// single profile the band is gone, so 721 falls through to the button.
TEST_F(MainMenu, TheGreetingBandOpensTheProfilesUnlessThereIsOneProfile) {
    struct Case {
        bool singleProfile;
        int x, y;
        const char* answer;
        bool sound;
    };
    // clang-format off
    const Case cases[] = {
        {.singleProfile = false, .x = 700, .y = 720,  .answer = "cloze",   .sound = true},
        {.singleProfile = false, .x = 700, .y = 721,  .answer = "profile", .sound = false},
        {.singleProfile = false, .x = 5,   .y = 900,  .answer = "profile", .sound = false},
        {.singleProfile = false, .x = 5,   .y = 1023, .answer = "profile", .sound = false},
        {.singleProfile = false, .x = 5,   .y = 1024, .answer = "",        .sound = false},
        {.singleProfile = false, .x = 700, .y = 300,  .answer = "play",    .sound = true},
        {.singleProfile = false, .x = 100, .y = 300,  .answer = "",        .sound = false},
        {.singleProfile = true,  .x = 700, .y = 721,  .answer = "cloze",   .sound = true},
        {.singleProfile = true,  .x = 5,   .y = 900,  .answer = "",        .sound = false},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y) + (c.singleProfile ? " single" : ""));
        gFeatureFlags.singleProfile = c.singleProfile;
        // The flag is set before the menu is built, and the sounds are cleared after, so only what
        // the click plays is counted.
        HUDMainMenu menu(map());
        sounds.clear();
        EXPECT_EQ(N(menu.onClick(c.x, c.y)), c.answer);
        EXPECT_EQ(sounds, c.sound ? std::vector<std::string>{"simple"} : std::vector<std::string>{});
    }
}

TEST_F(MainMenu, TheGreetingNamesTheCurrentProfile) {
    {
        // With no profile chosen yet, the "unnamed_player" string stands in for the name.
        HUDMainMenu menu(map());
        EXPECT_EQ(greeting(&menu), "<stranger>");
    }
    map().mProgress->switchProfile(u"Anna");
    {
        HUDMainMenu menu(map());
        EXPECT_EQ(greeting(&menu), "<Anna>");
        map().mProgress->switchProfile(u"Boris");
        // The same menu object must pick up the new profile here; refresh() is what renews its
        // text after a switch.
        menu.refresh();
        EXPECT_EQ(greeting(&menu), "<Boris>");
    }
    gFeatureFlags.singleProfile = true;
    HUDMainMenu menu(map());
    EXPECT_EQ(greeting(&menu), "(none)");
}

TEST_F(MainMenu, TheTitleArtFollowsTheLanguage) {
    // "ru" is the one language with art of its own here; others, such as "de", fall back to the
    // "en" frame, so exactly one of the two is shown.
    struct Case {
        const char16_t* language;
        bool ru, en;
    };
    const Case cases[] = {
        {u"ru", true, false}, {u"en", false, true}, {u"de", false, true}, {u"", false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(N(c.language));
        map().mLanguage = c.language;
        HUDMainMenu menu(map());
        EXPECT_EQ(frameVisible(&menu, u"ru"), c.ru);
        EXPECT_EQ(frameVisible(&menu, u"en"), c.en);
    }
}

TEST_F(MainMenu, FourGlintsLoopAtTheirPlaces) {
    struct Case {
        bool singleProfile;
        float lastY;
    };
    // Only the fourth glint depends on the feature flag: it keeps x 436 but moves from y 594 to
    // 640 when there is a single profile.
    for (const Case c : {Case{false, 594.0f}, Case{true, 640.0f}}) {
        SCOPED_TRACE(c.singleProfile);
        gFeatureFlags.singleProfile = c.singleProfile;
        HUDMainMenu menu(map());
        ASSERT_EQ(menu.mGlints.size(), 4u);
        const float expected[4][2] = {{306, 370}, {426, 306}, {485, 206}, {436, c.lastY}};
        for (int i = 0; i < 4; ++i) {
            MAGIC_POSITION at{};
            // The place is read back from the Magic Particles emitter, so this checks what reached
            // the library and not just what the menu meant to set.
            ASSERT_EQ(Magic_GetEmitterPosition(menu.mGlints[i]->GetHandle(), &at), MAGIC_SUCCESS);
            EXPECT_FLOAT_EQ(at.x, expected[i][0]);
            EXPECT_FLOAT_EQ(at.y, expected[i][1]);
            EXPECT_EQ(menu.mGlints[i]->GetPlayState(), render::ParticleEmitter::STATE_PLAYING);
        }
        // Each is a copy of its own, owned by the menu.
        EXPECT_NE(menu.mGlints[0].get(), particles->GetPrototypes().at("blik_1"));
        // A glint that ran only once could have ended within this long step; still playing
        // afterwards is the sign of looping.
        menu.update(5.0f);
        EXPECT_EQ(menu.mGlints[0]->GetPlayState(), render::ParticleEmitter::STATE_PLAYING);
    }
    // A glint the particle file lacks is left out.
    tdtest::writeText(
        "td/fx/few.ptc",
        "ptc 1\natlas \"a.png\" 8 8\nemitter \"blik_2\"\n  particles\n    life 100\n  end\nend\n");
    // A new system is needed so that the three other emitters loaded in SetUp are no longer
    // available. The menus of the loop are already destroyed, so no glint of theirs outlives the
    // old system, and the member must be set again because its old pointer is dead.
    if (render::ParticleSystem* s = render::ParticleSystem::PeekInstance()) delete s;
    particles = render::ParticleSystem::GetInstance();
    particles->SetFolder("td/fx/");
    ASSERT_EQ(particles->LoadFile("few.ptc", &render), RESULT_OK);
    HUDMainMenu menu(map());
    // The missing glints leave no empty entries behind, so an index into mGlints is not a glint
    // number when the file is incomplete.
    EXPECT_EQ(menu.mGlints.size(), 1u);
}

// A dialog whose Init() result is fixed when it is made, so a test can play both a box that builds
// and one that fails.
class FakeBox : public widget::Dialog {
public:
    explicit FakeBox(ZMResultEnum init) : mInit(init) {}
    ZMResultEnum Init() override { return mInit; }

private:
    ZMResultEnum mInit;
};

TEST_F(MainMenu, ADamagedProfilesFileIsToldOnceInTheMessageBox) {
    widget::FrameManager* frames = game().GetFrameManager();
    std::vector<std::string> asked;
    ZMResultEnum init = RESULT_FAIL;
    // The factory holds references to init and asked. Changing init below therefore alters the
    // next box, and the factory may be called only while this test body is running.
    hudServices().makeMessageBox = [&](const base::WString& key, const base::WString& action) {
        asked.push_back(N(key) + "|" + N(action));
        return std::make_unique<FakeBox>(init);
    };
    file::profilesFileCorrupt = true;
    // A box that cannot be built is never queued (it would hold the input for
    // ever); the notice waits for the next menu.
    open();
    EXPECT_EQ(asked, std::vector<std::string>{"profile_corrupt|"});
    EXPECT_TRUE(frames->GetPendingAdds().empty());
    EXPECT_TRUE(file::profilesFileCorrupt);

    init = RESULT_OK;
    // The notice is tried when a menu opens, so the menu is closed and opened again to give it a
    // second chance.
    hud().closeTopWindow();
    open();
    ASSERT_EQ(frames->GetPendingAdds().size(), 1u);
    EXPECT_EQ(frames->GetPendingAdds()[0].mode, widget::FRAME_MODAL);
    EXPECT_TRUE(frames->GetPendingAdds()[0].activate);
    EXPECT_FALSE(file::profilesFileCorrupt);
    EXPECT_EQ(map().mState, STATE_MAIN_MENU);
    // This takes the box out of the pending list, so the empty list checked at the end speaks for
    // the third menu alone.
    frames->Update(0.0f);

    hud().closeTopWindow();
    open();
    // Three menus were opened but only two asked for a box: the first failed, the second succeeded
    // and cleared the flag.
    EXPECT_EQ(asked.size(), 2u);
    EXPECT_TRUE(frames->GetPendingAdds().empty());
}

TEST_F(MainMenu, WithoutAMessageBoxTheNoticeIsAModalMessageOverTheMenu) {
    file::profilesFileCorrupt = true;
    hud().showMainMenu();
    hud().update(0.0f);
    // With no box factory set, the notice goes on the HUD's own stack, so the menu lies at index 0
    // with the message above it.
    ASSERT_EQ(hud().mStack.size(), 2u);
    EXPECT_NE(dynamic_cast<HUDMainMenu*>(hud().mStack[0].get()), nullptr);
    auto* message = dynamic_cast<HUDModalMessage*>(hud().mStack[1].get());
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(map().mState, STATE_MODAL_MESSAGE);
    EXPECT_EQ(map().mReturnState, STATE_MAIN_MENU);
    std::vector<std::string> shown;
    for (const auto& [slot, text] : message->mTexts) shown.push_back(N(slot) + ": " + N(text));
    EXPECT_EQ(shown, (std::vector<std::string>{"caption: Trouble", "message: The players were damaged"}));
    EXPECT_FALSE(file::profilesFileCorrupt);
    // The first call removes the message and the second the menu. The menu shown next stands alone
    // because the flag was already cleared.
    hud().closeTopWindow();
    hud().closeTopWindow();
    hud().showMainMenu();
    hud().update(0.0f);
    EXPECT_EQ(hud().mStack.size(), 1u);
}

}  // namespace
