// The episode selection: where the carousel opens, what each plate carries,
// how drags, releases, flicks and the arrows move it, what a press chooses,
// the stars text, the play button's fade and the drawing.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Source/TD/HUDEpisodeSelectIOS.h"
#include "Source/TD/TDFeatureFlags.h"
#include "Tests/TD/SelectionTestSupport.h"

namespace {

using testfile::N;

// The first entry with the slot's name wins. A slot never filled gives "(none)", which differs
// from a slot filled with an empty text.
std::string textOf(const HUDWindow& window, const char16_t* slot) {
    for (const auto& [name, text] : window.mTexts) {
        if (name == slot) return N(text);
    }
    return "(none)";
}

class EpisodeSelect : public selectiontest::SelectionTest {
protected:
    void SetUp() override {
        selectiontest::SelectionTest::SetUp();
        std::vector<tdtest::LayerSpec> layers = {
            {.name = "bg", .width = 1024, .height = 768},
            {.name = "plates/lock", .width = 96, .height = 96},
            {.name = "plates/new", .width = 120, .height = 56},
            {.name = "button/arrow_left", .x = 12, .y = 362, .width = 84, .height = 84},
            {.name = "button/arrow_right", .x = 928, .y = 362, .width = 84, .height = 84},
            {.name = "button/play", .x = 382, .y = 620, .width = 260, .height = 86},
            {.name = "button/back", .x = 24, .y = 684, .width = 190, .height = 64},
            {.name = "button/shop", .x = 780, .y = 684, .width = 220, .height = 64},
            {.name = "text/caption", .x = 212, .y = 22, .width = 600, .height = 62, .image = false},
            {.name = "text/levelName", .x = 162, .y = 120, .width = 700, .height = 56, .image = false},
            {.name = "text/stars", .x = 876, .y = 26, .width = 146, .height = 52, .image = false},
        };
        for (int n = 1; n <= 4; ++n)
            layers.push_back({.name = "plates/chapter_0" + std::to_string(n), .width = 360, .height = 340});
        tdtest::writeLayerFolder("td/episode_select", layers);
        strings(
            "episode0;Vale\nepisode1;Pass\nepisode2;Peaks\nepisodeHardcore0;Vale HC\nepisodeHardcore2;Peaks "
            "HC\nunlockEpisodeText;Needs %d stars\ncomingSoon;Soon\nepisodes_caption;Episodes\n"
            "episodeSelectNew;NEW\n");
    }

    // The table, the difficulty and the profile must be set before this call: tests read the
    // middle plate and the texts right after it, with no update between.
    std::unique_ptr<HUDEpisodeSelectIOS> open() { return std::make_unique<HUDEpisodeSelectIOS>(map()); }
};

TEST_F(EpisodeSelect, ItOpensOnTheLastPlayedEpisodeWithinThePlates) {
    struct Case {
        const char* name;
        const char* lastEpisode;  // null: no attribute
        const char* sheet;
        TDDifficulty difficulty;
        int index;
        std::string title;
    };
    // The saved index is held within the rows of the table. With rows 0 and 1, "7" opens on 1 and
    // "-3" on 0; an empty table opens on 0 and still shows the title of episode 0.
    const Case cases[] = {
        {"absent", nullptr, "0;3;0;0;0\n1;3;0;0;0\n2;3;0;0;0\n", DIFFICULTY_EASY, 0, "Vale"},
        {"third plate", "2", "0;3;0;0;0\n1;3;0;0;0\n2;3;0;0;0\n", DIFFICULTY_NORMAL, 2, "Peaks"},
        {"hardcore title", "2", "0;3;1;0;0\n1;3;1;0;0\n2;3;1;0;0\n", DIFFICULTY_HARDCORE, 2, "Peaks HC"},
        // The profile may name an episode the table no longer holds.
        {"past the last", "7", "0;3;0;0;0\n1;3;0;0;0\n", DIFFICULTY_EASY, 1, "Pass"},
        {"negative", "-3", "0;3;0;0;0\n1;3;0;0;0\n", DIFFICULTY_EASY, 0, "Vale"},
        {"no episodes", "2", "", DIFFICULTY_EASY, 0, "Vale"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        map().mEpisodes = TDEpisodeTable();
        episodes(c.sheet);
        setDifficulty(c.difficulty);
        if (c.lastEpisode != nullptr) {
            progress().getProfile()->SetAttribute("lastEpisode", c.lastEpisode);
        } else {
            // The profile lives through all the cases, so a missing attribute has to be made by
            // deleting it.
            progress().getProfile()->DeleteAttribute("lastEpisode");
        }
        auto screen = open();
        EXPECT_EQ(screen->mCarousel->mIndex, c.index);
        EXPECT_EQ(textOf(*screen, u"levelName"), c.title);
        EXPECT_EQ(textOf(*screen, u"caption"), "Episodes");
    }
}

// A row of the sheet holds the episode, its normal levels, its hardcore levels and, fourth, the
// stars it needs. Four rows give four plates numbered 0 to 3, so the row of episode 4 has no plate
// and plate 3 has no row.
TEST_F(EpisodeSelect, APlateTellsLockedOpenComingSoonAndNew) {
    // 0 open, 1 needs 30 stars, 2 has no levels, 3 is missing from the table.
    episodes("0;3;1;0;0\n1;3;0;30;0\n2;0;0;0;0\n4;2;0;0;0\n");
    struct Case {
        const char* name;
        int normalVisits;
        int hardcoreVisits;
        bool firstIsNew;
    };
    // Episode 0 has three normal levels and one hardcore level, and the badge stays until both
    // counts are reached: 3 and 0 leaves it on, 2 and 1 as well, 3 and 1 takes it off.
    const Case cases[] = {
        {"never seen", 0, 0, true},
        {"normal levels seen", 3, 0, true},  // the hardcore level is still unseen
        {"hardcore level seen", 2, 1, true},
        {"all seen", 3, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        progress().setEpisodeVisits(0, DIFFICULTY_EASY, c.normalVisits);
        progress().setEpisodeVisits(0, DIFFICULTY_HARDCORE, c.hardcoreVisits);
        auto screen = open();
        const auto& plates = screen->mCarousel->mPlates;
        ASSERT_EQ(plates.size(), 4u);
        for (std::size_t i = 0; i < plates.size(); ++i)
            EXPECT_EQ(N(plates[i].image->mName), "plates/chapter_0" + std::to_string(i + 1));
        EXPECT_EQ(plates[0].overlay, nullptr);
        EXPECT_EQ(plates[0].text, u"");
        EXPECT_EQ(plates[0].newImage != nullptr, c.firstIsNew);
        EXPECT_EQ(plates[1].overlay, screen->mLockImage.get());
        EXPECT_EQ(N(plates[1].text), "Needs 30 stars");
        EXPECT_EQ(plates[2].overlay, screen->mLockImage.get());
        // An episode with a row but no levels is locked without a text: it asks for no stars, so
        // there is no number to show, and the coming-soon text is kept for a plate without a row.
        EXPECT_EQ(plates[2].text, u"");
        EXPECT_EQ(plates[3].overlay, screen->mLockImage.get());
        EXPECT_EQ(N(plates[3].text), "Soon");
        for (std::size_t i = 1; i < plates.size(); ++i) EXPECT_EQ(plates[i].newImage, nullptr);
    }
}

// Plates stand 320 apart, and after a release the offset is what the row still has to glide,
// negative to the left. Dragged 81 to the left and moved on by one plate, it has 320 - 81 = 239 to
// go, hence -239; a flick of 70 leaves 250. Dragged 70 and sent back, it has 70 to go to the
// right.
TEST_F(EpisodeSelect, DragsReleasesAndFlicks) {
    episodes("0;3;0;0;0\n1;3;0;0;0\n2;3;0;0;0\n");
    struct Move {
        int x;
        int y;
        float wait = 0.0f;  // the screen's update before the move
    };
    struct Case {
        const char* name;
        int start;
        Move press;
        std::vector<Move> moves;
        // This time passes in one update between the last move and the release. The same 70 pixels
        // glide back after 0.5 s and count as a flick after 0.1 s.
        float held;  // before the release
        int index;
        int state;
        float offset;
    };
    const int idle = EpisodeCarousel::STATE_IDLE;
    const int positive = EpisodeCarousel::STATE_SLIDING_POSITIVE;
    const int negative = EpisodeCarousel::STATE_SLIDING_NEGATIVE;
    // A slow drag of 70 is too short to change the plate and one of 81 is enough. In the case that
    // starts outside the band, the first move inside it is at x 500, and 500 - 419 gives 81 again.
    // The press at 950 lies in the right arrow's box, 928 to 1012.
    const Case cases[] = {
        {"81 to the left: the next plate", 1, {600, 400}, {{600, 400}, {519, 400}}, 0.5f, 2, negative, -239},
        {"70 held: glides back", 1, {600, 400}, {{600, 400}, {530, 400}}, 0.5f, 1, positive, 70},
        {"70 within 0.3 s: a flick", 1, {600, 400}, {{600, 400}, {530, 400}}, 0.1f, 2, negative, -250},
        {"a flick to the right", 1, {600, 400}, {{600, 400}, {670, 400}}, 0.1f, 0, positive, 250},
        {"first plate: no pull to the right", 0, {600, 400}, {{600, 400}, {700, 400}}, 0.1f, 0, idle, 0},
        {"last plate: no pull to the left", 2, {600, 400}, {{600, 400}, {500, 400}}, 0.1f, 2, idle, 0},
        // The drag begins where the pointer enters the band.
        {"outside the band first",
         1,
         {600, 100},
         {{600, 100}, {500, 400}, {419, 400}},
         0.5f,
         2,
         negative,
         -239},
        {"a press on a button never drags", 1, {950, 400}, {{950, 400}, {700, 400}}, 0.1f, 1, idle, 0},
        // Never further than the last plate; the new middle plate then glides
        // from the far side.
        {"two plates at once", 0, {900, 400}, {{900, 400}, {100, 400}}, 0.5f, 1, negative, 320},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        progress().getProfile()->SetAttribute("lastEpisode", c.start);
        auto screen = open();
        screen->update(0.0f);
        screen->onMouseDown(c.press.x, c.press.y);
        for (const Move& m : c.moves) screen->onMouseMove(m.x, m.y);
        screen->update(c.held);
        screen->onMouseUp(c.moves.back().x, c.moves.back().y);
        EXPECT_EQ(screen->mCarousel->mIndex, c.index);
        EXPECT_EQ(screen->mCarousel->mState, c.state);
        EXPECT_FLOAT_EQ(screen->mCarousel->mOffset, c.offset);
        EXPECT_FALSE(screen->mPressed);
    }
}

TEST_F(EpisodeSelect, TheRowGlidesToRestAndThePlayButtonFadesOutAndBack) {
    episodes("0;3;0;0;0\n1;3;0;0;0\n2;3;0;0;0\n");
    auto screen = open();
    TDButtonFrame* play = screen->findButton(u"play");
    ASSERT_NE(play, nullptr);
    screen->onMouseDown(600, 400);
    screen->onMouseMove(600, 400);
    EXPECT_EQ(screen->mPlayFade, HUDEpisodeSelectIOS::PLAY_FADING_OUT);
    screen->onMouseMove(530, 400);
    screen->update(0.1f);
    EXPECT_NEAR(play->mColor.a, 0.6f, 1e-5f);
    EXPECT_TRUE(play->mVisible);
    screen->onMouseUp(530, 400);  // a flick: the next plate, 250 pixels off
    EXPECT_EQ(textOf(*screen, u"levelName"), "Pass");
    screen->update(0.2f);
    // Another 0.2 s would take the alpha from 0.6 to below zero; the fade ends there and the
    // button is switched off, not just transparent.
    EXPECT_EQ(screen->mPlayFade, HUDEpisodeSelectIOS::PLAY_HIDDEN);
    EXPECT_FALSE(play->mVisible);
    screen->update(0.1f);
    EXPECT_EQ(screen->mCarousel->mState, EpisodeCarousel::STATE_SLIDING_NEGATIVE);
    EXPECT_FLOAT_EQ(screen->mCarousel->mOffset, -10.0f);
    // At rest the button fades in, within the same update.
    screen->update(0.05f);
    // In 0.05 s the row could cover 40 pixels but has 10 left, so it stops at 0 instead of running
    // past the middle.
    EXPECT_EQ(screen->mCarousel->mState, EpisodeCarousel::STATE_IDLE);
    EXPECT_FLOAT_EQ(screen->mCarousel->mOffset, 0.0f);
    EXPECT_EQ(screen->mPlayFade, HUDEpisodeSelectIOS::PLAY_FADING_IN);
    // The whole 0.05 s counts for the fade, not just the part after the row came to rest: 0.05 * 4
    // = 0.2.
    EXPECT_NEAR(play->mColor.a, 0.2f, 1e-5f);
    EXPECT_TRUE(play->mVisible);
    screen->update(0.25f);
    EXPECT_EQ(screen->mPlayFade, HUDEpisodeSelectIOS::PLAY_SHOWN);
    EXPECT_FLOAT_EQ(play->mColor.a, 1.0f);
    // The arrows show where there is a plate to go to.
    EXPECT_TRUE(screen->findButton(u"arrow_left")->mVisible);
    EXPECT_TRUE(screen->findButton(u"arrow_right")->mVisible);
    screen->onMouseDown(600, 400);
    screen->onMouseMove(600, 400);
    screen->onMouseMove(500, 400);
    screen->onMouseUp(500, 400);
    // No time passes, so the row has not glided yet; the arrow goes by the plate the row is
    // heading for, not by where it stands.
    screen->update(0.0f);
    EXPECT_EQ(screen->mCarousel->mIndex, 2);
    EXPECT_FALSE(screen->findButton(u"arrow_right")->mVisible);
}

// hitTest answers the episode to play, or -1, and on an arrow it also acts: the index changes at
// once and a slide begins. The whole 320 is still to glide because no update follows, 320 after
// the left arrow and -320 after the right.
TEST_F(EpisodeSelect, APressChoosesAnOpenMiddleEpisodeAndTheArrowsMoveTheRow) {
    // Episode 1 needs 30 stars.
    episodes("0;3;0;0;0\n1;3;0;30;0\n2;3;0;0;0\n");
    struct Case {
        const char* name;
        int start;
        bool sliding;  // an arrow moved the row first
        int x;
        int y;
        int answer;
        int index;  // afterwards
        float offset;
    };
    // The plate takes presses from x 323 on, nine pixels outside its drawn left edge at 332. In
    // the sliding cases the left arrow has already taken the index down by one, so play with start
    // 1 answers episode 0, the plate that is gliding in.
    const Case cases[] = {
        {"middle plate, open", 0, false, 512, 400, 0, 0, 0},
        {"middle plate, locked", 1, false, 512, 400, -1, 1, 0},
        {"the plate's corner", 0, false, 323, 201, 0, 0, 0},
        {"beside the plate", 0, false, 322, 201, -1, 0, 0},
        {"play, open", 2, false, 500, 650, 2, 2, 0},
        {"play, locked", 1, false, 500, 650, -1, 1, 0},
        {"arrow left", 2, false, 50, 400, -1, 1, 320},
        {"arrow right", 0, false, 950, 400, -1, 1, -320},
        // While the row glides the plate answers nothing and the arrows do
        // nothing; play still answers.
        {"middle plate while sliding", 1, true, 512, 400, -1, 0, 320},
        {"an arrow while sliding", 2, true, 50, 400, -1, 1, 320},
        {"play while sliding", 1, true, 500, 650, 0, 0, 320},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        progress().getProfile()->SetAttribute("lastEpisode", c.start);
        auto screen = open();
        screen->update(0.0f);
        if (c.sliding) {
            EXPECT_EQ(screen->hitTest(50, 400), -1);
        }
        sounds.clear();
        EXPECT_EQ(screen->hitTest(c.x, c.y), c.answer);
        EXPECT_EQ(screen->mCarousel->mIndex, c.index);
        EXPECT_FLOAT_EQ(screen->mCarousel->mOffset, c.offset);
        EXPECT_TRUE(sounds.empty());  // the click sounded when the level controller asked for the name
    }
    // An arrow starts the slide: the play button fades and the title follows.
    progress().getProfile()->SetAttribute("lastEpisode", 2);
    auto screen = open();
    screen->update(0.0f);
    screen->hitTest(50, 400);
    EXPECT_EQ(screen->mPlayFade, HUDEpisodeSelectIOS::PLAY_FADING_OUT);
    EXPECT_EQ(screen->mCarousel->mState, EpisodeCarousel::STATE_SLIDING_POSITIVE);
    EXPECT_EQ(textOf(*screen, u"levelName"), "Pass");
    EXPECT_EQ(N(screen->onClick(50, 400)), "arrow_left");
}

// A level can win three stars in each of three modes: 10 * 3 * 3 = 90. Two hardcore levels add 2 *
// 3 = 6. With shared modes a level counts once, hardcore levels included: 12 * 3 = 36.
TEST_F(EpisodeSelect, TheStarsTextCountsTheStarsAgainstAllThereAreToWin) {
    struct Case {
        const char* name;
        const char* sheet;
        bool autoDifficult;
        std::string stars;
    };
    // In the gap case episode 1 has no normal levels, and its five hardcore levels then count for
    // nothing; the missing episode 2 ends the count before episode 3, leaving 4 * 9 = 36.
    const Case cases[] = {
        {"three modes of ten levels", "0;4;0;0;0\n1;6;0;0;0\n", false, "5/90"},
        // One mode of hardcore levels: three stars each.
        {"with hardcore levels", "0;4;2;0;0\n1;6;0;0;0\n", false, "5/96"},
        {"shared modes", "0;4;2;0;0\n1;6;0;0;0\n", true, "5/36"},
        // Counted up to the first missing episode; empty episodes add nothing.
        {"a gap", "0;4;0;0;0\n1;0;5;0;0\n3;6;0;0;0\n", false, "5/36"},
        {"no episodes", "", false, "5/0"},
    };
    // Stars won in different modes are added, 3 + 2 = 5. This half of the text does not depend on
    // the table, not even on an empty one.
    result(0, 0, DIFFICULTY_EASY, 3);
    result(0, 1, DIFFICULTY_HARD, 2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        map().mEpisodes = TDEpisodeTable();
        episodes(c.sheet);
        gFeatureFlags.autoDifficult = c.autoDifficult;
        auto screen = open();
        EXPECT_EQ(textOf(*screen, u"stars"), c.stars);
    }
}

TEST_F(EpisodeSelect, PlatesShrinkAwayFromTheMiddleWithTheirLockTextAndBadge) {
    // 0 open and new, 1 open and seen, 2 needs 30 stars.
    episodes("0;3;0;0;0\n1;3;0;0;0\n2;3;0;30;0\n");
    // Three visits match the three levels, so plate 1 counts as seen; without this it would carry
    // a second badge and the count of badges below would fail.
    progress().setEpisodeVisits(1, DIFFICULTY_EASY, 3);
    progress().getProfile()->SetAttribute("lastEpisode", 1);
    auto screen = open();
    screen->update(0.0f);
    const Drawing drawing = draw([&](render::Graphics& g) {
        screen->draw(&g);
        EXPECT_EQ(g.mState.scissorEnable, 0);
    });
    auto image = [&](const std::string& name) {
        for (const tdtest::DrawRecord& r : drawing.images) {
            if (r.texture == "td/episode_select/" + name) return r;
        }
        ADD_FAILURE() << name << " not drawn";
        return tdtest::DrawRecord{};
    };
    // The middle plate at full size on (512, 404); its neighbours 320 away at 0.55.
    const tdtest::DrawRecord middle = image("plates/chapter_02");
    EXPECT_FLOAT_EQ(middle.left, 332.0f);
    EXPECT_FLOAT_EQ(middle.top, 234.0f);
    EXPECT_FLOAT_EQ(middle.right, 692.0f);
    const tdtest::DrawRecord left = image("plates/chapter_01");
    EXPECT_NEAR((left.left + left.right) / 2, 192.0f, 1e-3f);
    EXPECT_NEAR(left.right - left.left, 198.0f, 1e-3f);
    // The lock at the plate's upper right, the badge above its right half.
    const tdtest::DrawRecord lock = image("plates/lock");
    // The lock sits 150 right of and 125 above the plate's centre, and both distances shrink with
    // the plate: 832 + 82.5 = 914.5 and 404 - 68.75 = 335.25.
    EXPECT_NEAR((lock.left + lock.right) / 2, 832.0f + 150.0f * 0.55f, 1e-3f);
    EXPECT_NEAR((lock.top + lock.bottom) / 2, 404.0f - 125.0f * 0.55f, 1e-3f);
    EXPECT_NEAR(lock.right - lock.left, 96.0f * 0.55f, 1e-3f);
    const tdtest::DrawRecord badge = image("plates/new");
    EXPECT_NEAR((badge.left + badge.right) / 2, 192.0f + 320.0f * 0.4f * 0.55f, 1e-3f);
    EXPECT_NEAR((badge.top + badge.bottom) / 2, 384.0f - 180.0f * 0.55f, 1e-3f);
    int badges = 0;
    for (const tdtest::DrawRecord& r : drawing.images) badges += r.texture == "td/episode_select/plates/new";
    EXPECT_EQ(badges, 1);

    bool lockText = false;
    bool badgeText = false;
    for (const tdtest::TextRecord& t : drawing.texts) {
        if (t.text == "Needs 30 stars") {
            lockText = true;
            EXPECT_EQ(t.font, "main_42_3");
            EXPECT_FLOAT_EQ(t.maxWidth, 400.0f);
            EXPECT_NEAR(t.centerX(), 832.0f, 1e-3f);
            EXPECT_NEAR(t.centerY(), 384.0f, 1e-3f);
            // The text is scaled twice, by 0.8 of its own and by the plate's 0.55, so 140 becomes
            // 61.6. The width limit of 400 is checked unscaled.
            EXPECT_NEAR(t.right - t.left, 140.0f * 0.8f * 0.55f, 1e-3f);
        }
        if (t.text == "NEW") {
            badgeText = true;
            EXPECT_FLOAT_EQ(t.maxWidth, 270.0f);
            EXPECT_NEAR(t.centerX(), (badge.left + badge.right) / 2, 1e-3f);
        }
    }
    EXPECT_TRUE(lockText);
    EXPECT_TRUE(badgeText);
}

}  // namespace
