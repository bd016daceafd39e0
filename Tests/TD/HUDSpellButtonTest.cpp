// Spell buttons: the cooldown with the game speed and its countdown, the
// dimmed cover, the instant reload and its price, the fifth spell's tower
// rule, the tutorial's switches, a spell without its ammunition, the glint.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Core/File/ImageContainer.h"
#include "Core/Render/ParticleSystem.h"
#include "Source/TD/HUDSpellButton.h"
#include "Source/TD/ProfileProgress.h"
#include "Source/TD/TDFeatureFlags.h"
#include "Source/TD/TDWallet.h"
#include "Tests/TD/HUDTestSupport.h"

namespace {

using testfile::N;

// Drives single spell buttons, and in one test the HUD's own, by setting their state and the map's
// by hand, passing time with update() and reading back fields, click answers and recorded
// drawings. The cooldown lives in mPressed and mTime: startCooldown() sets them, update() runs the
// time down by the map's speed, and at zero the button is ready again. Map, progress, wallet and
// feature flags are shared by the cases within a test, so a loop sets what its cases depend on
// before each button is made.
class SpellButtons : public hudtest::HUDTest {
protected:
    void SetUp() override {
        hudtest::HUDTest::SetUp();
        // A cooling button shows its price and can be reloaded only with this flag on. Some tests
        // switch it off, so it is set again before each one.
        gFeatureFlags.spellReload = true;
        // The gem's height goes into the badge's place: the price is centred at 68 - 4 - 16 / 2 =
        // 56.
        addFakeGraphic("td/ui", {{"", {{.name = "ui/context_gem", .width = 20, .height = 16}}}});
    }
    void TearDown() override {
        // The source is static and outlives the test. Left in place, it would keep later tests on
        // the scale variable of the dimmed cover's test.
        file::ImageContainer::SetLayoutScaleSource(nullptr);
        // There may be no particle system at this point. The atlases are released before the
        // system is deleted, and both go before the base fixture is torn down, because the glint
        // test loads them through the fixture's renderer.
        if (render::ParticleSystem* particles = render::ParticleSystem::PeekInstance()) {
            particles->ReleaseAtlases();
            delete particles;
        }
        hudtest::HUDTest::TearDown();
    }
    // A button of the spell centred on (100, 100): its icon spans 68 to 132.
    std::unique_ptr<HUDSpellButton> button(int spellId) {
        // The button belongs to the test and is not in the HUD's list, so nothing else places,
        // updates or draws it.
        auto b = std::make_unique<HUDSpellButton>(map(), spellId);
        b->mCenterX = 100.0f;
        b->mCenterY = 100.0f;
        return b;
    }
    Drawing drawn(HUDSpellButton& b) {
        return draw([&](render::Graphics& g) { b.draw(&g); });
    }
};

TEST_F(SpellButtons, TheCooldownRunsWithTheGameSpeedAndCountsWholeSecondsLeft) {
    auto b = button(0);
    // A click only answers that the spell may be used. The cooldown does not begin until
    // startCooldown() is called.
    EXPECT_TRUE(b->onClick(100, 100));
    b->startCooldown();
    EXPECT_EQ(b->mPressed, 1);
    EXPECT_FLOAT_EQ(b->mTime, 10.0f);
    struct Step {
        float speed, dt, time;
        const char* shown;  // the countdown; "" when ready
    };
    // The steps build on each other: 10 - 0.02 = 9.98, then 9.98 - 2 x 2 = 5.98, then 5.98 - 5 =
    // 0.98, and the last second stops at 0 instead of going below it. The countdown rounds up, so
    // 9.98 shows 10 and 0.98 shows 1, and a cooling button does not show 0.
    const Step steps[] = {
        {.speed = 1, .dt = 0.02f, .time = 9.98f, .shown = "10"},
        {.speed = 0, .dt = 5.0f, .time = 9.98f, .shown = "10"},  // paused
        {.speed = 2, .dt = 2.0f, .time = 5.98f, .shown = "6"},   // twice as fast
        {.speed = 1, .dt = 5.0f, .time = 0.98f, .shown = "1"},
        {.speed = 1, .dt = 1.0f, .time = 0.0f, .shown = ""},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.shown);
        map().mSpeed = s.speed;
        b->update(s.dt);
        EXPECT_NEAR(b->mTime, s.time, 1e-4f);
        // The expected text also tells the expected state: an empty one means that the button is
        // ready.
        EXPECT_EQ(b->mPressed, s.shown[0] != 0 ? 1 : 0);
        const Drawing drawing = drawn(*b);
        if (s.shown[0] == 0) {
            EXPECT_TRUE(drawing.texts.empty());
            continue;
        }
        ASSERT_EQ(drawing.texts.size(), 2u);  // the countdown and the price
        EXPECT_EQ(drawing.texts[0].text, s.shown);
        EXPECT_EQ(drawing.texts[0].font, "main_42_3");
        // Centred on the dimmed icon's middle from the corner (68, 68).
        EXPECT_FLOAT_EQ(drawing.texts[0].centerX(), 92.0f);
        // The dimmed icon is 48 wide and hangs from the corner, so its middle is 68 + 48 / 2 = 92
        // and not the button's centre at 100.
        EXPECT_FLOAT_EQ(drawing.texts[0].centerY(), 92.0f);
    }
    // Ready again: a use of the button.
    EXPECT_TRUE(b->onClick(100, 100));
}

// The height is 48 x time left / 10 x scale, with at most the whole 48 before scaling. The 10 is
// the base cooldown even when an upgrade changes the real one: a reduced cooldown starts at 48 x 8
// / 10 = 38.4, while a lengthened one with 14 s left would give 67.2 and is cut to 48.
TEST_F(SpellButtons, TheDimmedCoverShrinksWithTheTimeLeftOfTheBaseCooldown) {
    struct Case {
        const char* name;
        bool reduction;            // the cooldown upgrade bought: 8 s instead of 10
        // The default lets the other cases leave this field out of their initializers.
        bool lengthening = false;  // an upgrade that makes it 15 s
        float scale;               // the user-interface scale
        float spent;               // seconds of cooldown gone
        float coverHeight;
    };
    const Case cases[] = {
        {.name = "start", .reduction = false, .scale = 1.0f, .spent = 0.0f, .coverHeight = 48.0f},
        {.name = "half", .reduction = false, .scale = 1.0f, .spent = 5.0f, .coverHeight = 24.0f},
        {.name = "reduced start", .reduction = true, .scale = 1.0f, .spent = 0.0f, .coverHeight = 38.4f},
        {.name = "half size", .reduction = false, .scale = 0.5f, .spent = 5.0f, .coverHeight = 12.0f},
        // Longer than the base cooldown: the cover stays within the icon.
        {.name = "lengthened",
         .reduction = false,
         .lengthening = true,
         .scale = 1.0f,
         .spent = 1.0f,
         .coverHeight = 48.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Static, so that the lambda below can read it without a capture. Its initializer runs
        // only once, hence the separate assignment for each case.
        static float scale = 1.0f;
        scale = c.scale;
        file::ImageContainer::SetLayoutScaleSource([] { return scale; });
        // Level 0 means bought and -1 not bought. Both upgrades are written in every case, or one
        // bought for an earlier case would still count in the next.
        map().mProgress->setUpgradeLevel(30, c.reduction ? 0 : -1);
        map().mProgress->setUpgradeLevel(31, c.lengthening ? 0 : -1);
        auto b = button(0);
        b->startCooldown();
        // At speed 1 the seconds passed to update() are the seconds taken off the cooldown.
        map().mSpeed = 1.0f;
        b->update(c.spent);
        const Drawing drawing = drawn(*b);
        // The price's gem may follow as a third image; only the icon and its cover matter here.
        ASSERT_GE(drawing.images.size(), 2u);
        // The icon at its own size (64 x 64, not the dimmed icon's 48 x 48) from the corner.
        const float corner = 100.0f - 32.0f * c.scale;
        EXPECT_EQ(drawing.images[0].texture, "td/icons/s0");
        // At scale 1 the icon runs from 68 to 132, at scale 0.5 from 84 to 116, centred on 100
        // both times.
        EXPECT_FLOAT_EQ(drawing.images[0].left, corner);
        EXPECT_FLOAT_EQ(drawing.images[0].top, corner);
        EXPECT_FLOAT_EQ(drawing.images[0].right, corner + 64.0f * c.scale);
        EXPECT_FLOAT_EQ(drawing.images[0].bottom, corner + 64.0f * c.scale);
        EXPECT_EQ(drawing.images[1].texture, "td/icons/s0b");
        EXPECT_FLOAT_EQ(drawing.images[1].left, corner);
        EXPECT_FLOAT_EQ(drawing.images[1].top, corner);
        EXPECT_FLOAT_EQ(drawing.images[1].right, corner + 48.0f * c.scale);
        // The top is pinned to the corner by the check above, so a shorter cover means that its
        // lower edge has moved up.
        EXPECT_NEAR(drawing.images[1].bottom - drawing.images[1].top, c.coverHeight, 1e-3f);
    }
}

// The price is 5, and the upgrade halves it in whole numbers to 2, so 10 crystals become 8. Having
// exactly the price is enough. A refused reload leaves the crystals and the cooldown as they were.
TEST_F(SpellButtons, ACoolingButtonReloadsForItsPrice) {
    struct Case {
        const char* name;
        bool feature;
        bool reloadUpgrade;
        bool free;
        int crystals;
        const char* badge;  // the price shown; "" for no badge
        bool reloaded;
        int crystalsAfter;
    };
    // clang-format off
    const Case cases[] = {
        {.name = "full price", .feature = true, .reloadUpgrade = false, .free = false, .crystals = 10,
         .badge = "5", .reloaded = true, .crystalsAfter = 5},
        {.name = "halved", .feature = true, .reloadUpgrade = true, .free = false, .crystals = 10,
         .badge = "2", .reloaded = true, .crystalsAfter = 8},
        {.name = "just enough", .feature = true, .reloadUpgrade = true, .free = false, .crystals = 2,
         .badge = "2", .reloaded = true, .crystalsAfter = 0},
        {.name = "too few", .feature = true, .reloadUpgrade = true, .free = false, .crystals = 1,
         .badge = "2", .reloaded = false, .crystalsAfter = 1},
        {.name = "free", .feature = true, .reloadUpgrade = false, .free = true, .crystals = 0,
         .badge = "0", .reloaded = true, .crystalsAfter = 0},
        {.name = "no reloading", .feature = false, .reloadUpgrade = false, .free = false, .crystals = 10,
         .badge = "", .reloaded = false, .crystalsAfter = 10},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gFeatureFlags.spellReload = c.feature;
        map().mProgress->setUpgradeLevel(28, c.reloadUpgrade ? 0 : -1);
        map().mSpellReloadFree = c.free;
        // Written straight into the wallet, past the counter on the HUD and the saved gems. Those
        // two agree with the wallet only after a reload has been paid for, which is why they are
        // compared only when the number changed.
        map().mWallet->mCrystals = c.crystals;
        // The log would otherwise still hold the reload of the case before.
        events.clear();
        auto b = button(0);
        b->startCooldown();
        const Drawing drawing = drawn(*b);
        if (c.badge[0] == 0) {
            // Without a badge there is just the countdown as text, and the icon with its cover as
            // images.
            EXPECT_EQ(drawing.texts.size(), 1u);
            EXPECT_EQ(drawing.images.size(), 2u);
        } else {
            ASSERT_EQ(drawing.texts.size(), 2u);
            EXPECT_EQ(drawing.texts[1].text, c.badge);
            // Starting at the dimmed icon's middle, 4 above the top edge with the gem's half height.
            EXPECT_FLOAT_EQ(drawing.texts[1].left, 92.0f);
            EXPECT_FLOAT_EQ(drawing.texts[1].centerY(), 56.0f);
            ASSERT_EQ(drawing.images.size(), 3u);
            EXPECT_EQ(drawing.images[2].texture, "ui/context_gem");
            EXPECT_FLOAT_EQ(drawing.images[2].left, 64.0f);
            EXPECT_FLOAT_EQ(drawing.images[2].top, 50.0f);
        }
        // The click that reloads is no use of the spell.
        EXPECT_FALSE(b->onClick(100, 100));
        EXPECT_EQ(b->mPressed, c.reloaded ? 0 : 1);
        // The wallet shows and saves what is left.
        EXPECT_EQ(map().mWallet->mCrystals, c.crystalsAfter);
        if (c.crystalsAfter != c.crystals) {
            EXPECT_EQ(textOf(u"text/crystals"), std::to_string(c.crystalsAfter));
            EXPECT_EQ(map().mProgress->getGems(), c.crystalsAfter);
        }
        EXPECT_EQ(events,
                  c.reloaded ? std::vector<std::string>{"spell_reloaded_0"} : std::vector<std::string>{});
        // The second click tells the two outcomes apart: after a reload it uses the spell, after a
        // refusal the button is still cooling and it is refused again.
        EXPECT_TRUE(b->onClick(100, 100) == c.reloaded);
    }
}

// Lying on the button and being usable are separate answers: the fifth spell without towers
// contains the point but refuses the click. The icon's edges belong to it, so 68 and 132 hit while
// 133 misses.
TEST_F(SpellButtons, WhereAClickCountsAndWhatTheReadyButtonShows) {
    struct Case {
        const char* name;
        int spell;
        bool enabled;
        bool towers;
        int x, y;
        bool contains;
        bool click;
        const char* drawnIcon;  // "" for nothing
        float iconWidth = 64.0f;
    };
    // clang-format off
    const Case cases[] = {
        {.name = "centre", .spell = 0, .enabled = true, .towers = false, .x = 100, .y = 100,
         .contains = true, .click = true, .drawnIcon = "td/icons/s0"},
        {.name = "corner", .spell = 0, .enabled = true, .towers = false, .x = 68, .y = 132,
         .contains = true, .click = true, .drawnIcon = "td/icons/s0"},
        {.name = "beside", .spell = 0, .enabled = true, .towers = false, .x = 133, .y = 100,
         .contains = false, .click = false, .drawnIcon = "td/icons/s0"},
        {.name = "fifth without towers", .spell = 4, .enabled = true, .towers = false, .x = 100, .y = 100,
         .contains = true, .click = false, .drawnIcon = "td/icons/s4b", .iconWidth = 48.0f},
        {.name = "fifth with a tower", .spell = 4, .enabled = true, .towers = true, .x = 100, .y = 100,
         .contains = true, .click = true, .drawnIcon = "td/icons/s4"},
        {.name = "switched off", .spell = 2, .enabled = false, .towers = true, .x = 100, .y = 100,
         .contains = true, .click = false, .drawnIcon = ""},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every switch is turned on first, so that only the one of the spell under test can
        // disable it. A spell's switch is at 9 + its id, for example 11 for spell 2.
        for (bool& flag : map().mUiFlags) flag = true;
        map().mUiFlags[9 + c.spell] = c.enabled;
        towers = c.towers;
        auto b = button(c.spell);
        EXPECT_EQ(b->isEnabled(), c.enabled);
        EXPECT_EQ(b->contains(c.x, c.y), c.contains);
        EXPECT_EQ(b->onClick(c.x, c.y), c.click);
        // Set after the clicks, so those are judged at the normal size. Drawing grows about the
        // centre: 64 x 1.1 = 70.4, from 64.8 to 135.2. The fifth spell's dimmed icon is centred as
        // well, unlike the cover of a cooling button.
        b->mScale = 1.1f;
        const Drawing drawing = drawn(*b);
        if (c.drawnIcon[0] == 0) {
            EXPECT_TRUE(drawing.images.empty());
            continue;
        }
        ASSERT_EQ(drawing.images.size(), 1u);
        EXPECT_EQ(drawing.images[0].texture, c.drawnIcon);
        EXPECT_NEAR(drawing.images[0].right - drawing.images[0].left, c.iconWidth * 1.1f, 1e-3f);
        EXPECT_NEAR((drawing.images[0].left + drawing.images[0].right) / 2, 100.0f, 1e-3f);
    }
    // A spell without a tutorial switch is always enabled.
    EXPECT_TRUE(button(7)->isEnabled());
}

// A hit test answers the button's index if it can be used, -2 over a button that cannot be, and -1
// where there is none. A click answers the button's name only in the first case.
TEST_F(SpellButtons, TheHudAnswersASpellThatCanBeUsedAndMarksOneThatCannot) {
    hud().addSpellButton(0);
    hud().addSpellButton(4);
    HUDSpellButton& first = *hud().mSpellButtons[0];  // centred on (52, 722)
    struct Case {
        const char* name;
        int x, y;
        int hit;
        const char* clicked;
    };
    auto check = [&](const Case& c) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(hud().hitTest(c.x, c.y), c.hit);
        EXPECT_EQ(N(hud().onClick(c.x, c.y)), c.clicked);
    };
    check({.name = "ready", .x = 52, .y = 722, .hit = 0, .clicked = "spell0"});
    check({.name = "fifth without towers", .x = 136, .y = 722, .hit = -2, .clicked = ""});
    // The first icon ends at 52 + 32 = 84 and the second begins at 136 - 32 = 104, so 94 is in the
    // gap.
    check({.name = "between", .x = 94, .y = 722, .hit = -1, .clicked = ""});
    first.startCooldown();
    // With reloading on, a click on the cooling button could pay for a reload and make it ready.
    gFeatureFlags.spellReload = false;
    check({.name = "cooling", .x = 52, .y = 722, .hit = -2, .clicked = ""});
    map().mUiFlags[9] = false;
    // Ends the cooldown, so that the -2 below comes from the switch alone.
    first.finishCooldown();
    check({.name = "switched off", .x = 52, .y = 722, .hit = -2, .clicked = ""});
    // The HUD's hover reaches its spell buttons; their growth is the hover buttons'.
    map().mUiFlags[9] = true;
    hud().onMouseMove(52, 722);
    EXPECT_EQ(first.mHover, 1);
    hud().update(0.1f);
    // Hovering for 0.1 s adds 0.05, a rate of 0.5 a second.
    EXPECT_NEAR(first.mScale, 1.05f, 1e-5f);
    // The developer key's reset makes every spell ready without a glint.
    first.startCooldown();
    hud().resetSpellCooldowns();
    EXPECT_EQ(first.mPressed, 0);
    EXPECT_FLOAT_EQ(first.mTime, 0.0f);
}

TEST_F(SpellButtons, ASpellWithoutItsAmmunitionHasNoCooldown) {
    map().mSpells->loadText(";3999;td/icons/s1;td/icons/s1b;7;5\n", &render);
    auto b = button(7);
    b->startCooldown();
    EXPECT_TRUE(LogMentions("The spell 7 has no ammunition prototype: no cooldown"));
    // The button counts as pressed even with no time to wait; the next update() makes it ready.
    EXPECT_EQ(b->mPressed, 1);
    EXPECT_FLOAT_EQ(b->mTime, 0.0f);
    // Some time left with nothing to measure it against: the cover is whole.
    b->mTime = 3.0f;
    const Drawing drawing = drawn(*b);
    ASSERT_GE(drawing.images.size(), 2u);
    EXPECT_FLOAT_EQ(drawing.images[1].bottom - drawing.images[1].top, 48.0f);
    b->mTime = 0.0f;
    b->update(0.1f);
    EXPECT_EQ(b->mPressed, 0);
    EXPECT_TRUE(b->onClick(100, 100));
    // A spell id without a row: no icon, no click, no cooldown.
    auto lost = button(8);
    lost->startCooldown();
    // One to the right of the centre on purpose: edges count as inside, so an icon of no size
    // could still contain (100, 100) itself.
    EXPECT_FALSE(lost->contains(101, 100));
    EXPECT_TRUE(drawn(*lost).images.empty());
}

TEST_F(SpellButtons, TheGlintPlaysWhereTheButtonIsAndIsReused) {
    render::ParticleSystem* particles = render::ParticleSystem::GetInstance();
    ASSERT_TRUE(testsupport::WriteFile(
        "td/fx/hud.ptc",
        "ptc 1\natlas \"glint.png\" 8 8\nemitter \"blik_6\"\n  particles\n    frame 0 0 8 8\n"
        "    burst 0 1\n    life 500\n  end\nend\n"));
    particles->SetFolder("td/fx/");
    ASSERT_EQ(particles->LoadFile("hud.ptc", &render), RESULT_OK);
    auto b = button(1);
    b->startCooldown();
    map().mSpeed = 1.0f;
    // Spell 1 is still cooling after 4.95 s, and the next 0.1 s takes it past its end, which
    // starts the glint.
    b->update(4.95f);
    EXPECT_EQ(b->mGlint, nullptr);
    b->update(0.1f);
    ASSERT_NE(b->mGlint, nullptr);
    EXPECT_EQ(b->mGlint->GetPlayState(), render::ParticleEmitter::STATE_PLAYING);
    // Kept only to compare addresses; the button holds the emitter.
    render::ParticleEmitter* glint = b->mGlint.get();
    b->update(0.1f);
    b->startCooldown();
    // The second cooldown ends while the first glint is still there, so the same emitter has to be
    // used again.
    b->finishCooldown();
    EXPECT_EQ(b->mGlint.get(), glint);
    int frames = 0;
    // update() drops the emitter once it has played out. The limit of 100 frames makes a glint
    // that does not end fail the test instead of hanging it.
    while (b->mGlint != nullptr && frames < 100) {
        b->update(0.1f);
        ++frames;
    }
    EXPECT_EQ(b->mGlint, nullptr);
    EXPECT_LT(frames, 100);
}

}  // namespace
