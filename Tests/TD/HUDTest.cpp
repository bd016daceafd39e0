// The in-game HUD: what it reads of "td/ui", its counters, where spell buttons
// go, the window stack's life cycle and routing, what it draws by state, and
// the way to the next level.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Source/TD/HUD.h"
#include "Source/TD/HUDServices.h"
#include "Source/TD/LocalStrings.h"
#include "Source/TD/ProfileProgress.h"
#include "Source/TD/TDEpisodeTable.h"
#include "Source/TD/TDMap.h"
#include "Source/TD/TDResources.h"
#include "Source/TD/TDSpellTable.h"
#include "Source/TD/TDUnlockTable.h"
#include "Tests/TD/HUDTestSupport.h"

namespace {

using testfile::N;

// A screen that writes what happens to it into a shared log.
class LoggingWindow : public HUDWindow {
public:
    LoggingWindow(std::string name, std::vector<std::string>* log) : mName(std::move(name)), mLog(log) {}
    ~LoggingWindow() override { put("deleted"); }
    void update(float dt) override {
        HUDWindow::update(dt);
        put("update");
        if (onUpdate) onUpdate();
    }
    void draw(render::Graphics*) override { put("draw"); }
    void onClosed() override {
        put("closed");
        if (whenClosed) whenClosed();
    }
    void onMouseDown(int, int) override { put("down"); }
    void onMouseUp(int, int) override { put("up"); }
    void onMouseMove(int x, int y) override {
        HUDWindow::onMouseMove(x, y);
        put("move");
    }
    void onMouseWheel(int delta) override { put("wheel " + std::to_string(delta)); }
    int hitTest(int, int) override { return hit; }
    base::WString onClick(int, int) override {
        put("click");
        if (whenClicked) whenClicked();
        put("click returns");
        return answer;
    }
    void put(const std::string& what) { mLog->push_back(mName + " " + what); }

    std::function<void()> onUpdate;
    std::function<void()> whenClosed;
    std::function<void()> whenClicked;
    int hit = -1;
    base::WString answer;

private:
    std::string mName;
    std::vector<std::string>* mLog;
};

class Hud : public hudtest::HUDTest {
protected:
    LoggingWindow* open(const std::string& name) {
        auto window = std::make_unique<LoggingWindow>(name, &log);
        LoggingWindow* raw = window.get();
        hud().openWindow(std::move(window));
        return raw;
    }
    std::vector<std::string> take() {
        std::vector<std::string> out;
        out.swap(log);
        return out;
    }
    std::vector<std::string> log;
};

TEST_F(Hud, ReadsItsLayoutWithItsOwnRules) {
    // Pictures in the layout's order (not by depth) and without names.
    ASSERT_EQ(hud().mFrames.size(), 3u);
    EXPECT_FLOAT_EQ(hud().mFrames[0]->mRect.x, 6.0f);
    EXPECT_FLOAT_EQ(hud().mFrames[1]->mRect.x, 22.0f);
    EXPECT_TRUE(hud().mFrames[0]->mName.empty());
    EXPECT_NE(hud().mFrames[0]->getImage(), nullptr);
    // Buttons directly under "button" only.
    std::string buttons;
    for (const auto& b : hud().mButtons) buttons += N(b->mName) + " ";
    EXPECT_EQ(buttons, "pause_btn pause_btn_ac options_btn ");
    // Spell places in the layout's order, with names and no pictures.
    ASSERT_EQ(hud().mSpellIcons.size(), 3u);
    EXPECT_EQ(N(hud().mSpellIcons[0]->mName), "spell0");
    EXPECT_EQ(hud().mSpellIcons[0]->getImage(), nullptr);
    // Text places under their full names.
    std::string slots;
    for (const auto& [name, slot] : hud().mTextSlots) slots += N(name) + " ";
    EXPECT_EQ(slots, "text/coins text/crystals text/mana text/waves ");
    EXPECT_EQ(hud().mLayout, nullptr);
    EXPECT_NE(hud().mCastAnimation, nullptr);
    EXPECT_EQ(hud().mFont.Get(), &main42_3);
}

TEST_F(Hud, CountersFollowTheLevel) {
    LocalStrings::GetInstance()->loadText("game_wave;Wave\n");
    struct Case {
        float lives, maxLives;
        int wave, waves, gold, crystals;
        const char* mana;
        const char* waveText;
    };
    const Case cases[] = {
        {.lives = 25,
         .maxLives = 25,
         .wave = 0,
         .waves = 12,
         .gold = 250,
         .crystals = 7,
         .mana = "25/25",
         .waveText = "Wave 1/12"},
        {.lives = 12.5f,
         .maxLives = 25,
         .wave = 11,
         .waves = 12,
         .gold = 0,
         .crystals = 0,
         .mana = "12.5/25",
         .waveText = "Wave 12/12"},
        // Past the last wave the count is shown.
        {.lives = 0,
         .maxLives = 1,
         .wave = 12,
         .waves = 12,
         .gold = -5,
         .crystals = 1234567,
         .mana = "0/1",
         .waveText = "Wave 12/12"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mana);
        map().mLives = c.lives;
        map().mMaxLives = c.maxLives;
        hud().updateWavesText(c.wave, c.waves);
        hud().updateCrystalsText(c.crystals);
        hud().updateCoinsText(c.gold);
        hud().updateManaText();
        EXPECT_EQ(textOf(u"text/mana"), c.mana);
        EXPECT_EQ(textOf(u"text/waves"), c.waveText);
        EXPECT_EQ(textOf(u"text/coins"), std::to_string(c.gold));
        EXPECT_EQ(textOf(u"text/crystals"), std::to_string(c.crystals));
    }
    // One pair per counter, in the order first set.
    ASSERT_EQ(hud().mTexts.size(), 4u);
    EXPECT_EQ(N(hud().mTexts[0].first), "text/waves");
}

TEST_F(Hud, AvailableSpellsTakeThePlacesInOrder) {
    struct Case {
        const char* name;
        const char* unlocks;  // the level's available list
        const char* buttons;  // "spell id@index place"
    };
    const Case cases[] = {
        {.name = "all", .unlocks = "0;0;-1", .buttons = "0@0 spell0 1@1 spell1 2@2 spell2"},
        {.name = "0 and 2", .unlocks = "0;0;3000,3002", .buttons = "0@0 spell0 2@1 spell1"},
        {.name = "none", .unlocks = "0;0;10", .buttons = ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        map().mUnlocks->loadText(c.unlocks);
        hud().clearSpellButtons();
        // 0 to 4 as the level start asks, an id without a row, and more
        // spells than the layout has places for.
        for (int id : {0, 1, 2, 3, 4, 9}) hud().addSpellButton(id);
        std::string buttons;
        for (const auto& b : hud().mSpellButtons) {
            buttons += (buttons.empty() ? "" : " ") + std::to_string(b->mSpellId) + "@" +
                       std::to_string(b->mIndex) + " " + N(b->mName);
        }
        EXPECT_EQ(buttons, c.buttons);
    }
    map().mUnlocks->loadText("0;0;-1");
    hud().clearSpellButtons();
    hud().addSpellButton(2);
    ASSERT_EQ(hud().mSpellButtons.size(), 1u);
    EXPECT_FLOAT_EQ(hud().mSpellButtons[0]->mCenterX, 52.0f);
    EXPECT_FLOAT_EQ(hud().mSpellButtons[0]->mCenterY, 722.0f);
    hud().addSpellButton(3);
    hud().addSpellButton(4);
    hud().addSpellButton(0);  // a fourth: no place left
    EXPECT_EQ(hud().mSpellButtons.size(), 3u);
    EXPECT_TRUE(LogMentions("The HUD has no place left for the spell 0"));
    // Clearing the buttons forgets the selected one.
    map().mSelectedSpell = hud().mSpellButtons[1].get();
    hud().clearSpellButtons();
    EXPECT_EQ(map().mSelectedSpell, nullptr);
}

TEST_F(Hud, AnOpenedWindowJoinsTheStackAtTheNextUpdate) {
    hud().findButton(u"pause_btn")->mRect = math::Rect(10, 10, 20, 20);
    LoggingWindow* first = open("first");
    // Not stacked yet: the click reaches the HUD's own button.
    EXPECT_EQ(N(hud().onClick(15, 15)), "pause_btn");
    hud().onMouseDown(15, 15);
    EXPECT_EQ(hud().topWindow(), nullptr);
    EXPECT_TRUE(take().empty());
    hud().update(0.1f);
    EXPECT_EQ(hud().topWindow(), first);
    // The window was not updated in the update that stacked it.
    EXPECT_TRUE(take().empty());
    first->answer = u"ok";
    EXPECT_EQ(N(hud().onClick(15, 15)), "ok");
    take();
    LoggingWindow* second = open("second");
    hud().update(0.1f);
    EXPECT_EQ(take(), (std::vector<std::string>{"first update"}));
    ASSERT_EQ(hud().stackedWindows().size(), 2u);
    // Presses, releases, moves and clicks reach only the top; the wheel all, bottom first.
    hud().onMouseDown(1, 1);
    hud().onMouseUp(1, 1);
    hud().onMouseMove(1, 1);
    hud().onClick(1, 1);
    hud().onMouseWheel(-120);
    EXPECT_EQ(take(),
              (std::vector<std::string>{"second down", "second up", "second move", "second click",
                                        "second click returns", "first wheel -120", "second wheel -120"}));
    EXPECT_EQ(N(hud().onClick(1, 1)), "");  // the top's empty answer, not the one below
    take();
    // Hit tests go from the top down to the first answer other than -1.
    first->hit = 3;
    EXPECT_EQ(hud().hitTest(1, 1), 3);
    second->hit = -2;
    EXPECT_EQ(hud().hitTest(1, 1), -2);
    first->hit = -1;
    second->hit = -1;
    // With windows stacked the HUD's own buttons are not hit.
    EXPECT_EQ(hud().hitTest(15, 15), -1);
}

TEST_F(Hud, AClosedWindowIsUpdatedOnceMoreThenClosedAndDeleted) {
    LoggingWindow* below = open("below");
    LoggingWindow* top = open("top");
    hud().update(0.1f);
    top->mOpen = 0;
    // Windows opened while closing join in the same update.
    top->whenClosed = [this] { open("next"); };
    hud().update(0.1f);
    EXPECT_EQ(take(), (std::vector<std::string>{"below update", "top update", "top closed", "top deleted"}));
    ASSERT_EQ(hud().stackedWindows().size(), 2u);
    EXPECT_EQ(hud().stackedWindows()[0], below);
    EXPECT_NE(hud().topWindow(), below);
    // Several closed at once go bottom to top.
    for (HUDWindow* w : hud().stackedWindows()) w->mOpen = 0;
    hud().update(0.1f);
    EXPECT_EQ(take(), (std::vector<std::string>{"below update", "next update", "below closed", "next closed",
                                                "below deleted", "next deleted"}));
    EXPECT_EQ(hud().topWindow(), nullptr);
}

TEST_F(Hud, AWindowTakenOffInItsOwnClickIsDeletedAtTheNextUpdate) {
    LoggingWindow* below = open("below");
    LoggingWindow* top = open("top");
    hud().update(0.1f);
    top->answer = u"back";
    // The level controller, acting on the answer, takes the window off while
    // the click is still inside it.
    top->whenClicked = [this] { hud().closeTopWindow(); };
    EXPECT_EQ(N(hud().onClick(5, 5)), "back");
    EXPECT_EQ(take(), (std::vector<std::string>{"top click", "top click returns"}));
    EXPECT_EQ(hud().topWindow(), below);
    // Off the stack: no input, no drawing, no onClosed; gone at the next update.
    hud().onMouseDown(5, 5);
    EXPECT_EQ(take(), (std::vector<std::string>{"below down"}));
    hud().update(0.1f);
    EXPECT_EQ(take(), (std::vector<std::string>{"top deleted", "below update"}));
    // Closing an empty stack does nothing; a window waiting to join is not touched.
    hud().closeTopWindow();
    open("waiting");
    hud().closeTopWindow();
    hud().closeTopWindow();
    hud().update(0.1f);
    EXPECT_EQ(take(), (std::vector<std::string>{"below deleted"}));
    ASSERT_NE(hud().topWindow(), nullptr);
}

TEST_F(Hud, WhatIsDrawnDependsOnTheState) {
    LocalStrings::GetInstance()->loadText("game_wave;Wave\n");
    hud().updateCoinsText(100);
    struct Case {
        TDGameState state;
        bool own;
        bool sides;
    };
    const Case cases[] = {
        {STATE_PLAY, true, false},
        {STATE_RESULT_WIN, true, false},
        {STATE_PAUSE, true, false},
        {STATE_EPISODE_SELECT, false, true},
        {STATE_LEVEL_SELECT, false, true},
        {STATE_MAIN_MENU, false, false},
        {STATE_UPGRADE_SHOP, true, true},
        {STATE_UNLOCK_MESSAGE, true, false},
        {STATE_SPLASH, false, false},
        {STATE_PROFILES, true, true},
        {STATE_PROFILE_CREATE, true, true},
        {STATE_PROFILE_RENAME, true, true},
        {STATE_MODAL_MESSAGE, true, true},
        {STATE_CONVERT_CRYSTALS_DIALOG, true, false},
        {STATE_RESET_UPGRADES_DIALOG, true, true},
        {STATE_NONE, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.state));
        map().mState = c.state;
        sidePictures = 0;
        render::Graphics* seen = nullptr;
        const Drawing drawing = draw([&](render::Graphics& g) {
            g.mColor = render::Color(1, 0, 0, 1);
            hud().draw(&g);
            seen = &g;
            EXPECT_EQ(g.mState.blendMode, render::BLEND_ALPHA);
            EXPECT_EQ(g.mStateDirty, 1);
            EXPECT_FLOAT_EQ(g.mColor.g, 1.0f);
        });
        // 3 pictures and the 2 buttons left visible (the active pause button is hidden).
        EXPECT_EQ(drawing.images.size(), c.own ? 5u : 0u);
        EXPECT_EQ(drawing.texts.size(), c.own ? 1u : 0u);
        EXPECT_EQ(sidePictures, c.sides ? 1 : 0);
    }
}

TEST_F(Hud, TheCastingAnimationFollowsTheBoardsPointerWhileASpellIsSelected) {
    hud().mCastAnimation.reset();
    TDResources::GetInstance()->deleteGraphics();
    addFakeGraphic("td/spell_cast", {{"", {{.name = "cast", .x = 0, .y = 0, .width = 20, .height = 20}}}});
    hud().mCastAnimation = std::make_unique<TDSpriteAnimation>(u"td/spell_cast", "");
    map().mUnlocks->loadText("0;0;-1");
    hud().addSpellButton(0);
    map().mState = STATE_PLAY;
    std::int32_t boardX = 300;
    std::int32_t boardY = 200;
    hudServices().pointerX = &boardX;
    hudServices().pointerY = &boardY;
    hud().onMouseMove(-1, -1);  // the release after a click moves the HUD's pointer away
    auto images = [&] {
        std::vector<std::string> out;
        for (const auto& image : draw([&](render::Graphics& g) { hud().draw(&g); }).images)
            out.push_back(image.texture);
        return out;
    };
    EXPECT_EQ(images().front(), "td/icons/s0");
    map().mSelectedSpell = hud().mSpellButtons[0].get();
    const Drawing drawing = draw([&](render::Graphics& g) { hud().draw(&g); });
    ASSERT_FALSE(drawing.images.empty());
    EXPECT_EQ(drawing.images[0].texture, "cast");
    // The pivot (50, 30) of a graphic without "s_point" lands on the pointer.
    EXPECT_FLOAT_EQ(drawing.images[0].left, 250.0f);
    EXPECT_FLOAT_EQ(drawing.images[0].top, 170.0f);
    EXPECT_EQ(drawing.images[1].texture, "td/icons/s0");
}

TEST_F(Hud, TheNextLevelOrTheEpisodeSelection) {
    map().mEpisodes.loadText("0;3;2;0;1\n");
    int opened = 0;
    hudServices().openLevel = [&opened] { ++opened; };
    struct Case {
        const char* name;
        TDDifficulty difficulty;
        int level;
        int savedMode;
        int opened;  // 1: the level opened; 0: the episode selection
        int levelAfter;
        TDDifficulty difficultyAfter;
    };
    const Case cases[] = {
        {"normal, more to come", DIFFICULTY_NORMAL, 0, 1, 1, 1, DIFFICULTY_NORMAL},
        {"normal, last", DIFFICULTY_NORMAL, 2, 1, 0, 3, DIFFICULTY_NORMAL},
        {"easy, next is the last", DIFFICULTY_EASY, 1, 0, 1, 2, DIFFICULTY_EASY},
        {"hardcore, more to come", DIFFICULTY_HARDCORE, 0, 2, 1, 1, DIFFICULTY_HARDCORE},
        {"hardcore, last", DIFFICULTY_HARDCORE, 1, 2, 0, 2, DIFFICULTY_HARD},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        map().mProgress->setMode(c.savedMode);
        map().mDifficulty = c.difficulty;
        map().mLevel = c.level;
        map().mEpisode = 0;
        map().mState = STATE_UPGRADE_SHOP;
        opened = 0;
        hud().startNextLevel();
        EXPECT_EQ(opened, c.opened);
        EXPECT_EQ(map().mLevel, c.levelAfter);
        EXPECT_EQ(map().mDifficulty, c.difficultyAfter);
        EXPECT_EQ(map().mState, c.opened ? STATE_UPGRADE_SHOP : STATE_EPISODE_SELECT);
    }
}

}  // namespace
