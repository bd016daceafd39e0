// The tutorial: the script, the step machine over events and commands with a
// recording level controller, the states saved in the profile, the groups
// reset at a new start, the message's layers, the skip button with its
// question, and the level controller as the host.
#include <gtest/gtest.h>

#include <tinyxml2.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Core/File/FileManager.h"
#include "Core/Layer/ImageLayer.h"
#include "Core/Layer/TextLayer.h"
#include "Core/Render/ImageHandle.h"
#include "Core/Resource/ResourceManager.h"
#include "Source/TD/HUD.h"
#include "Source/TD/HUDConfirmTutorialCancelDialog.h"
#include "Source/TD/LocalStrings.h"
#include "Source/TD/ProfileProgress.h"
#include "Source/TD/Profiles.h"
#include "Source/TD/TDMap.h"
#include "Source/TD/TDTutorial.h"
#include "Source/TD/TDTutorialMapHost.h"
#include "Source/TD/TDWallet.h"
#include "Source/TD/TutorialButton.h"
#include "Tests/TD/HUDTestSupport.h"
#include "Tests/TD/ProfileTestSupport.h"

namespace {

using testfile::N;
using Lines = std::vector<std::string>;

// A level controller that writes what the tutorial does to it.
class RecordingHost : public TDTutorialHost {
public:
    // The host borrows the progress object. The fixture owns it, so the tutorial that holds this
    // host has to be deleted before the fixture resets its progress.
    explicit RecordingHost(ProfileProgress* progress) : mProgress(progress) {}
    std::int32_t episode() const override { return mEpisode; }
    std::int32_t level() const override { return mLevel; }
    ProfileProgress* progress() override { return mProgress; }
    layer::Layer* boardLayer() override { return &board; }
    void resetView() override { put("view reset"); }
    // The cast drops the fraction, so a speed of 1.0 is written as "speed 1". The expected call
    // lists compare these exact words, so changing the wording of a line here means changing them
    // too.
    void setSpeed(float speed) override { put("speed " + std::to_string(static_cast<int>(speed))); }
    void updateSpeedButtons() override { put("speed buttons"); }
    void setBlockUi(std::int32_t v) override { put("block_ui " + std::to_string(v)); }
    void addGems(std::int32_t n) override { put("gems +" + std::to_string(n)); }
    void addMoney(std::int32_t n) override { put("gold +" + std::to_string(n)); }
    void setNeedSpell(std::int32_t id) override { put("need spell " + std::to_string(id)); }
    void setNeedSpot(std::int32_t n) override { put("need spot " + std::to_string(n)); }
    void setUiFlag(std::int32_t i, bool on) override {
        put("flag " + std::to_string(i) + (on ? " on" : " off"));
    }
    void setSpellReloadFree(bool on) override { put(std::string("reload free ") + (on ? "on" : "off")); }
    void resetSpellCooldowns() override { put("spells ready"); }
    void setSpotBlocked(std::int32_t n, bool b) override {
        put("spot " + std::to_string(n) + (b ? " blocked" : " open"));
    }
    void resetSwitches() override { put("switches reset"); }
    void openCancelDialog() override { put("cancel question"); }

    Lines take() {
        Lines out;
        out.swap(*mLog);
        return out;
    }
    void put(const std::string& line) { mLog->push_back(line); }

    // Tests write these two directly to move the player to another level. The tutorial reads them
    // back through episode() and level(), so a change counts from the next event on.
    std::int32_t mEpisode = 0;
    std::int32_t mLevel = 0;
    layer::Layer board;
    // Shared with the test, which keeps it after the tutorial deletes the host.
    std::shared_ptr<Lines> mLog = std::make_shared<Lines>();

private:
    // Borrowed, not owned. The same pointer serves the fixture when it reads step states back.
    ProfileProgress* mProgress;
};

// Steps 101, 102 and 103 form a chain on level 0: 101's end raises "tut_build", which starts 102,
// and "tower_built" both ends 102 and starts 103. Step 201 waits for level 1, and 999 has no
// condition. Some commands are odd on purpose: "spell_4" with "7x" still turns its flag on, spots
// 100 and -1 reach no host call, "fly" is unknown, and "pause" with 7 refreshes the speed buttons
// without setting a speed.
const char* kScript = R"(<?xml version="1.0" encoding="utf-8"?>
<tutorial>
  <step id="101" activate="unlock_window_close" complete="SKIP" is_message="1" is_action="0">
    <condition episode="0" level="0"/>
    <show folder="s1"><text place="s1/text" string="tip_1"/></show>
    <onActivate><cmd name="pause" value="1"/></onActivate>
    <onComplete><cmd name="pause" value="0"/><cmd name="activateStep" value="tut_build"/></onComplete>
  </step>
  <step id="102" activate="tut_build" complete="tower_built" is_message="false" is_action="0">
    <condition episode="0" level="0"/>
    <show folder="s2"><text place="s2/text" string="tip_2"/></show>
    <onActivate>
      <cmd name="block_ui" value="4"/><cmd name="need_spot" value="3"/>
      <cmd name="build_menu_build_2" value="0"/><cmd name="spell_4" value="7x"/>
      <cmd name="spot_block_on" value="5"/><cmd name="spot_block_on" value="100"/>
      <cmd name="spot_block_off" value="-1"/>
    </onActivate>
    <onComplete><cmd name="block_ui" value="0"/><cmd name="spot_block_off" value="5"/></onComplete>
  </step>
  <step id="103" activate="tower_built" complete="SKIP" is_message="true">
    <condition episode="0" level="0"/>
    <onActivate>
      <cmd name="addGems" value="5"/><cmd name="addMoney" value="100"/><cmd name="spell_reload_free" value="1"/>
      <cmd name="resetSpell" value=""/><cmd name="need_spell" value="2"/><cmd name="fly" value="1"/>
      <cmd name="pause" value="7"/>
    </onActivate>
    <onComplete><cmd name="completeStep" value="105"/></onComplete>
  </step>
  <step id="201" activate="unlock_window_close" complete="wave_0_end" is_message="0" is_action="1">
    <condition episode="0" level="1"/>
  </step>
  <step id="999" activate="unlock_window_close" complete="SKIP" is_message="1"/>
</tutorial>
)";

class Tutorial : public tdtest::ScreenTest {
protected:
    void SetUp() override {
        tdtest::ScreenTest::SetUp();
        // Entries with image = false are places for text and bring no picture. "s2/other" has no
        // text in the script, which lets a test see what happens to a place the step leaves
        // unfilled.
        tdtest::writeLayerFolder(
            "td/data/tutorial",
            {
                {.name = "s1/panel", .x = 192, .y = 80, .width = 640, .height = 150, .index = 2},
                {.name = "s1/text",
                 .x = 208,
                 .y = 88,
                 .width = 608,
                 .height = 132,
                 .index = 1,
                 .image = false},
                {.name = "s2/panel", .x = 100, .y = 500, .width = 300, .height = 100, .index = 2},
                {.name = "s2/text",
                 .x = 110,
                 .y = 510,
                 .width = 280,
                 .height = 80,
                 .index = 1,
                 .image = false},
                {.name = "s2/other", .x = 0, .y = 0, .width = 50, .height = 20, .index = 0, .image = false},
            });
        // Both pictures share one rectangle, 150 by 54 at 672,238. The click limits and the
        // button's centre in the tests below come from these numbers.
        tdtest::writeLayerFolder(
            "td/data/tutorial/skip",
            {
                {.name = "button/b4_normal", .x = 672, .y = 238, .width = 150, .height = 54},
                {.name = "button/b4_over", .x = 672, .y = 238, .width = 150, .height = 54},
            });
        tdtest::writeText("td/tutorial.xml", kScript);
        // The strings have to be loaded before a tutorial reads the script, because a step keeps
        // the localized words and not the string's key.
        LocalStrings::GetInstance()->loadText(
            "tip_1;Stop them!\ntip_2;Build here\ntutorial_skip_label;Skip\n");
        progress = std::make_unique<ProfileProgress>(&progressHost);
    }
    void TearDown() override {
        // The tutorial goes first, since its host points at the progress object reset on the next
        // line. A test that has made no tutorial gets null here, and deleting null does nothing.
        delete TDTutorial::PeekInstance();
        progress.reset();
        tdtest::ScreenTest::TearDown();
    }
    // The tutorial over a recording host, for the current profile.
    TDTutorial& start() {
        // The raw pointer and the shared log are taken before the host is moved into the tutorial.
        // Afterwards the pointer is good only as long as the tutorial keeps the host, while the
        // log outlives both. A test that needs another script or other saved states sets them up
        // before calling this.
        auto owned = std::make_unique<RecordingHost>(progress.get());
        host = owned.get();
        log = host->mLog;
        TDTutorial* tutorial = TDTutorial::GetInstance();
        tutorial->attach(std::move(owned));
        return *tutorial;
    }
    // Swapping with an empty list hands over the calls and clears the log in one go, so a later
    // check sees just what happened since the last take().
    Lines take() {
        Lines out;
        out.swap(*log);
        return out;
    }
    // One digit per step in script order: 0 waiting, 1 active, 2 completed. "21000" therefore
    // means that 101 is done, 102 is running and the other three have not started.
    std::string states(TDTutorial& t) {
        std::string out;
        for (const auto& step : t.mSteps) out += std::to_string(progress->getTutorialStepState(step->mId));
        return out;
    }
    // The profile's "tutorial" element: its "avail" and the "step" entry of each id, as saved.
    std::string savedSteps(const std::vector<int>& ids) {
        // This reads the XML itself and not the progress getters, so it shows what was really
        // stored and can tell a missing entry ("?") from a stored 0.
        const tinyxml2::XMLElement* tutorial = progress->getProfile()->FirstChildElement("tutorial");
        if (tutorial == nullptr) return "(none)";
        std::string out =
            std::string("avail=") + (tutorial->Attribute("avail") ? tutorial->Attribute("avail") : "?");
        for (int id : ids) {
            std::string state = "?";
            for (const tinyxml2::XMLElement* e = tutorial->FirstChildElement("step"); e != nullptr;
                 e = e->NextSiblingElement("step")) {
                // The test for "?" keeps the first entry found for an id, so a second entry with
                // the same id would not change the result.
                if (e->IntAttribute("id") == id && state == "?") state = e->Attribute("state");
            }
            out += " " + std::to_string(id) + ":" + state;
        }
        return out;
    }
    // The texts shown, "text@centre", sorted.
    static Lines shownTexts(const TDTutorial& t) {
        Lines out;
        for (const auto& text : t.mShownTexts) {
            out.push_back(N(text->mText) + "@" + std::to_string(static_cast<int>(text->GetPosition().x)) +
                          "," + std::to_string(static_cast<int>(text->GetPosition().y)));
        }
        // Sorting makes the result independent of the order in which the texts were created. A
        // text without words gives "@x,y", and "@" sorts before the letters.
        std::sort(out.begin(), out.end());
        return out;
    }

    // Declared before the progress object that is built on its address, so it is also destroyed
    // after it.
    tdtest::FakeHost progressHost;
    std::unique_ptr<ProfileProgress> progress;
    // Null until start() runs, and left dangling once the tutorial is deleted or detached.
    RecordingHost* host = nullptr;
    std::shared_ptr<Lines> log;
};

TEST_F(Tutorial, ReadsTheScript) {
    TDTutorial& t = start();
    // A fatal check, because the loop below indexes five steps and would read past the end of a
    // shorter list.
    ASSERT_EQ(t.mSteps.size(), 5u);
    struct Expect {
        int id;
        const char* activate;
        const char* complete;
        bool message, action, condition;
        int episode, level;
        // -1 keeps a step without the element apart from one with an empty list. Step 201 has
        // neither list, so it expects -1 twice.
        int activateCommands, completeCommands;  // -1: no list
        const char* folder;
    };
    // clang-format off
    const Expect expected[] = {
        {101, "unlock_window_close", "SKIP",        true,  false, true,  0, 0, 1,  2,  "s1"},
        {102, "tut_build",           "tower_built", false, false, true,  0, 0, 7,  2,  "s2"},
        {103, "tower_built",         "SKIP",        true,  false, true,  0, 0, 7,  1,  ""},
        {201, "unlock_window_close", "wave_0_end",  false, true,  true,  0, 1, -1, -1, ""},
        {999, "unlock_window_close", "SKIP",        true,  false, false, 0, 0, -1, -1, ""},
    };
    // clang-format on
    for (std::size_t i = 0; i < 5; ++i) {
        const TutorialStep& s = *t.mSteps[i];
        const Expect& e = expected[i];
        SCOPED_TRACE(e.id);
        EXPECT_EQ(s.mId, e.id);
        EXPECT_EQ(N(s.mActivate), e.activate);
        EXPECT_EQ(N(s.mComplete), e.complete);
        // The script spells its flags both ways: "1" and "true" have to read as true, "0" and
        // "false" as false. Step 103 has no is_action at all, which reads as false.
        EXPECT_EQ(s.mIsMessage, e.message);
        EXPECT_EQ(s.mIsAction, e.action);
        EXPECT_EQ(s.mHasCondition, e.condition);
        EXPECT_EQ(s.mConditionEpisode, e.episode);
        EXPECT_EQ(s.mConditionLevel, e.level);
        EXPECT_EQ(s.mOnActivate ? static_cast<int>(s.mOnActivate->size()) : -1, e.activateCommands);
        EXPECT_EQ(s.mOnComplete ? static_cast<int>(s.mOnComplete->size()) : -1, e.completeCommands);
        EXPECT_EQ(N(s.mShowFolder), e.folder);
    }
    // Texts are localized as they are read.
    EXPECT_EQ(N(t.mSteps[0]->mTexts.at(u"s1/text")), "Stop them!");
    struct Broken {
        const char* what;
        std::string text;
        std::size_t steps;
    };
    // 1005 steps are five more than the reader takes, so the expected 1000 shows that the surplus
    // is dropped while the script as a whole is still accepted.
    std::string many = "<tutorial>";
    for (int i = 0; i < 1005; ++i) many += "<step id=\"" + std::to_string(i) + "\"><condition/></step>";
    many += "</tutorial>";
    const Broken broken[] = {
        {"nothing", "", 0},
        {"not XML", "<tutorial><step", 0},
        {"another root", "<script><step id=\"1\"/></script>", 0},
        {"steps of the first tutorial only",
         "<tutorial><step id=\"1\"/></tutorial><tutorial><step id=\"2\"/></tutorial>", 1},
        {"at most 1000 steps", many, 1000},
    };
    for (const Broken& b : broken) {
        SCOPED_TRACE(b.what);
        // The reader is called on the bare text, with no file or host involved. Broken input has
        // to give an empty list and not a crash.
        EXPECT_EQ(TDTutorial::readScript(b.text).size(), b.steps);
    }
}

TEST_F(Tutorial, StepsFollowTheirEventsOnTheirLevelAndRunTheirCommands) {
    TDTutorial& t = start();
    EXPECT_TRUE(t.mAvailable);
    // Attaching to a fresh profile resets the switches and does nothing else to the host. Taking
    // that line here lets the first row of the table start from an empty log.
    EXPECT_EQ(take(), (Lines{"switches reset"}));
    EXPECT_EQ(states(t), "00000");
    // The rows are one continuous story: each starts from the states, the message and the click
    // delay that the row before it left. Moving or removing a row changes what the later ones
    // should expect.
    struct Step {
        const char* what;
        int level;
        const char* event;  // null: a click after the time given
        // Waiting time adds up over the rows. The click after 0.3 s is refused, and 0.25 s more
        // makes 0.55 s, past the half second. The refused click must therefore not start the delay
        // again.
        float wait = 0.0f;
        Lines calls;
        const char* states;
        bool showing = false;
        bool skipButton = false;
    };
    // clang-format off
    const Step steps[] = {
        {.what = "another level's event",  .level = 2, .event = "unlock_window_close", .calls = {}, .states = "00000", .showing = false},
        {.what = "nobody's event",         .level = 0, .event = "gem_collected",       .calls = {}, .states = "00000", .showing = false},
        {.what = "the message shows",      .level = 0, .event = "unlock_window_close",
         .calls = {"speed 0", "speed buttons", "view reset"}, .states = "10000", .showing = true, .skipButton = false},
        {.what = "a click too soon",       .level = 0, .event = nullptr, .wait = 0.3f, .calls = {}, .states = "10000", .showing = true},
        {.what = "a click half a second on, the next step shows its skip button",
                                           .level = 0, .event = nullptr, .wait = 0.25f,
         .calls = {"speed 1", "speed buttons", "block_ui 4", "need spot 3", "flag 2 off", "flag 13 on", "spot 5 blocked",
                   "view reset"},
         .states = "21000", .showing = true, .skipButton = true},
        {.what = "SKIP does not end an action", .level = 0, .event = "SKIP", .calls = {}, .states = "21000", .showing = true, .skipButton = true},
        {.what = "one event ends a step and starts the next",
                                           .level = 0, .event = "tower_built",
         .calls = {"block_ui 0", "spot 5 open", "gems +5", "gold +100", "reload free on", "spells ready", "need spell 2",
                   "speed buttons", "view reset"},
         .states = "22100", .showing = true, .skipButton = false},
        {.what = "completed steps stay so", .level = 0, .event = "unlock_window_close", .calls = {}, .states = "22100", .showing = true},
        {.what = "the last message goes",  .level = 0, .event = nullptr, .wait = 1.0f, .calls = {}, .states = "22200", .showing = false},
        {.what = "level 1's action step",  .level = 1, .event = "unlock_window_close", .calls = {"view reset"}, .states = "22210", .showing = true, .skipButton = false},
    };
    // clang-format on
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        // The level is set before the event, since a step's condition is compared with the host's
        // level when the event arrives.
        host->mLevel = s.level;
        if (s.event != nullptr) {
            // One call may finish a step and start another. For "tower_built" the commands that
            // end 102 come first, then those that start 103, and the view is reset last, when the
            // new step is shown.
            t.onEvent(testfile::W(s.event));
        } else {
            t.update(s.wait);
            // The point 0,0 lies outside the skip button, so this click can close a message but
            // cannot ask to skip.
            t.onClick(0, 0);
        }
        EXPECT_EQ(take(), s.calls);
        EXPECT_EQ(states(t), s.states);
        EXPECT_EQ(t.mShowing, s.showing);
        // The button's state is compared only while a step is shown. Rows with nothing on screen
        // leave it open.
        if (s.showing) {
            EXPECT_EQ(t.mSkipButtonShown, s.skipButton);
            EXPECT_EQ(t.mSkipButton->GetParent() == &host->board, s.skipButton);
        }
    }
    // "completeStep 105" stored the step, and every step met is in the profile.
    EXPECT_EQ(savedSteps({101, 102, 103, 201, 999, 105}), "avail=1 101:2 102:2 103:2 201:1 999:0 105:2");
}

TEST_F(Tutorial, AMessageShowsItsPicturesAndTextsUnderTheBoard) {
    TDTutorial& t = start();
    t.onEvent(u"unlock_window_close");
    ASSERT_TRUE(t.mShowing);
    EXPECT_EQ(t.mImageHolder->GetParent(), &host->board);
    EXPECT_EQ(t.mTextHolder->GetParent(), &host->board);
    // The folder has two entries, but "s1/text" brings no picture, so the panel is the one image
    // shown.
    ASSERT_EQ(t.mShownImages.size(), 1u);
    EXPECT_FLOAT_EQ(t.mShownImages[0]->GetPosition().x, 192.0f);
    EXPECT_FLOAT_EQ(t.mShownImages[0]->GetPosition().y, 80.0f);
    EXPECT_EQ(t.mShownImages[0]->GetImage()->GetWidth(), 640);
    // A text is placed by its centre: 208 + 608 / 2 = 512 and 88 + 132 / 2 = 154.
    EXPECT_EQ(shownTexts(t), Lines{"Stop them!@512,154"});
    const layer::TextLayer& text = *t.mShownTexts[0];
    EXPECT_EQ(text.GetFont(), &main32_2);
    // The lines wrap at the width of the place, 608, so a longer translation grows downwards and
    // not past the panel.
    EXPECT_FLOAT_EQ(text.mLayout.maxWidth, 608.0f);
    EXPECT_EQ(text.mLayout.alignment, render::TextLayout::ALIGN_CENTER);
    EXPECT_EQ(text.mAnchorX, layer::TextLayer::ANCHOR_CENTER);
    EXPECT_EQ(text.mAnchorY, layer::TextLayer::ANCHOR_CENTER);
    // The next message replaces it; a place without a text of the step stays empty.
    t.update(1.0f);
    t.onClick(0, 0);
    // "s2/other" is 50 by 20 at 0,0, so its empty text sits at 25,10. "s2/text" has its centre at
    // 110 + 140 = 250 and 510 + 40 = 550.
    EXPECT_EQ(shownTexts(t), (Lines{"@25,10", "Build here@250,550"}));
    EXPECT_EQ(t.mSkipButton->GetParent(), &host->board);
    // The skip button at the centre of its picture's place.
    EXPECT_FLOAT_EQ(t.mSkipButton->GetPosition().x, 747.0f);
    EXPECT_FLOAT_EQ(t.mSkipButton->GetPosition().y, 265.0f);
    t.hideStep();
    // An empty board shows that hiding takes off the skip button along with the two holders.
    EXPECT_TRUE(host->board.GetChildren().empty());
    EXPECT_TRUE(t.mShownTexts.empty());
    EXPECT_TRUE(t.mShownImages.empty());
}

TEST_F(Tutorial, HalfDoneGroupsStartAgainAndFinishedOnesStay) {
    struct Case {
        std::vector<std::pair<int, int>> before;
        std::vector<std::pair<int, int>> after;
    };
    // A group counts as finished by its closing step, not by having no gaps: 105 at 2 keeps its
    // group although 103 is still 0, and 12354 at 2 keeps 12353 at 1. Groups are judged apart, so
    // 8257 goes back to 0 while 201 and 203 stay completed in the same profile.
    const Case cases[] = {
        // Interrupted half-way: back to the first step.
        {{{101, 2}, {102, 2}, {103, 1}}, {{101, 0}, {102, 0}, {103, 0}, {104, 0}, {105, 0}}},
        // Finished: all kept.
        {{{101, 2}, {102, 2}, {105, 2}}, {{101, 2}, {102, 2}, {103, 0}, {105, 2}}},
        {{{201, 2}, {203, 2}, {8257, 1}}, {{201, 2}, {203, 2}, {8257, 0}, {8259, 0}}},
        {{{901, 1}, {12354, 2}, {12353, 1}}, {{901, 0}, {12353, 1}, {12354, 2}}},
        // A step outside the groups keeps whatever it has.
        {{{999, 1}, {7, 2}}, {{999, 1}, {7, 2}}},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(n);
        // A new profile for each case keeps the states of one case out of the next. The counter
        // rises after the trace has read it, so the trace number matches the profile's name.
        progress->switchProfile(testfile::W("p" + std::to_string(n++)));
        // The states have to be in the profile before start(), because the half-done groups are
        // reset as the tutorial is set up.
        for (const auto& [id, state] : c.before) progress->setTutorialStepState(id, state);
        delete TDTutorial::PeekInstance();
        start();
        for (const auto& [id, state] : c.after) EXPECT_EQ(progress->getTutorialStepState(id), state) << id;
    }
}

TEST_F(Tutorial, TheProfileSaysWhetherTheTutorialIsOn) {
    struct Case {
        const char* avail;  // null: no "tutorial" element; "": one without "avail"
        bool available;
    };
    // A profile without the element counts as on, since that is how a new player begins. An
    // element that lacks "avail" counts as off.
    const Case cases[] = {{nullptr, true}, {"1", true}, {"true", true}, {"0", false}, {"", false}};
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.avail ? c.avail : "(none)");
        delete TDTutorial::PeekInstance();
        progress->switchProfile(testfile::W("q" + std::to_string(n++)));
        tinyxml2::XMLElement* profile = progress->getProfile();
        if (c.avail != nullptr) {
            // An XML node can be inserted only into the document that created it, so the new
            // element comes from the profile's own document.
            tinyxml2::XMLElement* e = profile->GetDocument()->NewElement("tutorial");
            if (*c.avail != '\0') e->SetAttribute("avail", c.avail);
            profile->InsertFirstChild(e);
        }
        TDTutorial& t = start();
        EXPECT_EQ(t.mAvailable, c.available);
        t.onEvent(u"unlock_window_close");
        EXPECT_EQ(t.mShowing, c.available);
        // With the tutorial off the event leaves no trace: nothing is shown and step 101 stays
        // waiting in the profile.
        EXPECT_EQ(progress->getTutorialStepState(101), c.available ? TUTORIAL_ACTIVE : TUTORIAL_WAITING);
    }
}

TEST_F(Tutorial, TheSkipButtonAsksAndTheAnswerDecides) {
    TDTutorial& t = start();
    t.onEvent(u"unlock_window_close");
    // Step 101 is a plain message without a skip button. Closing it with a click starts 102, which
    // waits for an event and so offers the button.
    t.update(1.0f);
    t.onClick(0, 0);
    ASSERT_TRUE(t.mSkipButtonShown);
    take();
    // The button's picture spans 672..822 x 238..292, strictly.
    struct Click {
        int x, y;
        bool asks;
    };
    // Three points lie exactly on an edge of the rectangle and are refused. The last is one unit
    // inside the corner and is accepted.
    for (const Click c :
         {Click{672, 265, false}, Click{822, 265, false}, Click{700, 238, false}, Click{673, 239, true}}) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        // Both fields are put back for each point, because a click that asks leaves the tutorial
        // with its message set aside.
        t.mShowing = true;
        t.mSkipRequested = false;
        t.onClick(c.x, c.y);
        EXPECT_EQ(t.mSkipRequested, c.asks);
        EXPECT_EQ(t.mShowing, !c.asks);
        EXPECT_EQ(take(), c.asks ? Lines{"cancel question"} : Lines{});
    }
    // While asked, the message stays but takes no clicks.
    EXPECT_EQ(t.mImageHolder->GetParent(), &host->board);
    t.onEvent(u"SKIP");
    // This point is inside the button, so the empty log shows that a second question cannot be
    // opened over the first.
    t.onClick(700, 260);
    EXPECT_TRUE(take().empty());
    // Cancelled: the message takes its clicks again.
    t.cancelSkip();
    EXPECT_TRUE(t.mShowing);
    EXPECT_FALSE(t.mSkipRequested);
    // Confirmed: every step of the level is done, the message gone, the switches back.
    t.mSkipRequested = true;
    t.confirmSkip();
    EXPECT_FALSE(t.mSkipRequested);
    EXPECT_FALSE(t.mShowing);
    EXPECT_TRUE(host->board.GetChildren().empty());
    // Skipping runs none of the steps' own closing commands: no "block_ui 0" appears, and the
    // general reset is what frees the controls.
    EXPECT_EQ(take(), Lines{"switches reset"});
    // Step 103 is marked done although it never started. Step 201 belongs to level 1 and 999 has
    // no condition, so both remain waiting.
    EXPECT_EQ(states(t), "22200");
}

TEST_F(Tutorial, ThePauseMenuHidesTheMessageAndItsEndShowsItAgain) {
    TDTutorial& t = start();
    // Pausing with no message on screen has to remember "not showing"; otherwise the resume below
    // would bring up an empty message.
    t.pauseMessage();
    EXPECT_FALSE(t.mWasShowing);
    t.resumeMessage();
    EXPECT_FALSE(t.mShowing);
    t.onEvent(u"unlock_window_close");
    t.pauseMessage();
    EXPECT_TRUE(t.mWasShowing);
    EXPECT_FALSE(t.mShowing);
    // The holders stay on the board and are just made invisible, which lets resumeMessage() bring
    // back the same pictures without loading the folder again.
    EXPECT_EQ(t.mImageHolder->mVisible, 0);
    EXPECT_EQ(t.mTextHolder->mVisible, 0);
    t.update(1.0f);
    t.onClick(0, 0);
    EXPECT_EQ(states(t), "10000") << "no click while paused";
    t.resumeMessage();
    EXPECT_TRUE(t.mShowing);
    EXPECT_EQ(t.mImageHolder->mVisible, 1);
}

TEST_F(Tutorial, EventsRaisedByCommandsNestOnlySoDeep) {
    std::string script = "<tutorial>";
    // Forty steps in a chain: "e0" starts step 5000, whose command raises "e1" for step 5001, and
    // so on. Without a limit one event would nest forty calls deep.
    for (int i = 0; i < 40; ++i) {
        // Nothing raises "never", so a step that has started stays active and can be counted at
        // the end.
        script += "<step id=\"" + std::to_string(5000 + i) + "\" activate=\"e" + std::to_string(i) +
                  "\" complete=\"never\"><condition episode=\"0\" level=\"0\"/><onActivate><cmd "
                  "name=\"activateStep\" value=\"e" +
                  std::to_string(i + 1) + "\"/></onActivate></step>";
    }
    // A message of another level, active, with "SKIP" as its end: a click on
    // this level's message leaves it alone.
    script +=
        "<step id=\"6000\" activate=\"x\" complete=\"SKIP\" is_message=\"1\"><condition episode=\"3\" "
        "level=\"3\"/></step></tutorial>";
    tdtest::writeText("td/tutorial.xml", script);
    // Step 6000 is made active in the profile before the start. Its id is outside the groups that
    // are reset, so it keeps that state.
    progress->setTutorialStepState(6000, TUTORIAL_ACTIVE);
    TDTutorial& t = start();
    t.onEvent(u"e0");
    int active = 0;
    for (const auto& step : t.mSteps) {
        if (step->mId < 6000) active += progress->getTutorialStepState(step->mId) == TUTORIAL_ACTIVE;
    }
    // The count equals the limit, so the chain simply stops there. The test tells something only
    // while the limit is below the forty steps.
    EXPECT_EQ(active, static_cast<int>(TDTutorial::kMaxEventDepth));
    // With the delay cleared, the different level is what leaves step 6000 alone, not a click that
    // comes too early.
    t.mClickDelay = 0.0f;
    EXPECT_EQ(t.onEvent(u"SKIP"), 0);
    EXPECT_EQ(progress->getTutorialStepState(6000), TUTORIAL_ACTIVE);
}

TEST_F(Tutorial, ItGoesBeforeWhatItsPicturesBelongTo) {
    TDTutorial* t = TDTutorial::GetInstance();
    // The list has to name both managers so that the tutorial, with the pictures it holds, is
    // taken down while they still exist.
    const auto deps = t->GetDependencies();
    EXPECT_NE(std::find(deps.begin(), deps.end(), resource::ResourceManager::GetInstance()), deps.end());
    EXPECT_NE(std::find(deps.begin(), deps.end(), file::FileManager::GetInstance()), deps.end());
    // Detached, it holds no picture.
    start();
    EXPECT_NE(t->mSkipButton, nullptr);
    // Detaching lets go of the host as well as the pictures, so the fixture's host pointer must
    // not be used after this line. An event that arrives without a host is ignored and gives 0.
    t->detach();
    EXPECT_EQ(t->mSkipButton, nullptr);
    EXPECT_EQ(t->mFolder, nullptr);
    EXPECT_EQ(t->host(), nullptr);
    EXPECT_EQ(t->onEvent(u"unlock_window_close"), 0);
}

// The level controller as the host: the commands act on its switches, wallet and HUD.
class TutorialOnTheLevel : public hudtest::HUDTest {
protected:
    void TearDown() override {
        // The tutorial's host was built on the fixture's map, so the tutorial is deleted before
        // the base class takes the map down.
        delete TDTutorial::PeekInstance();
        hudtest::HUDTest::TearDown();
    }
};

TEST_F(TutorialOnTheLevel, CommandsActOnTheLevelController) {
    // A script without steps keeps events out of the way, so what changes below comes from the
    // commands run by hand.
    tdtest::writeText("td/tutorial.xml", "<tutorial/>");
    TDMap& m = map();
    TDTutorial* t = TDTutorial::GetInstance();
    t->attach(std::make_unique<TDTutorialMapHost>(m));
    m.mWallet->mCrystals = 10;
    m.mSpeed = 2.0f;
    auto run = [&](const char16_t* name, const char16_t* value) {
        t->runCommand(TutorialCommand{name, value});
    };
    run(u"pause", u"1");
    EXPECT_FLOAT_EQ(m.mSpeed, 0.0f);
    run(u"pause", u"0");
    // Ending the pause sets normal speed. The 2.0 in use before the pause is not restored.
    EXPECT_FLOAT_EQ(m.mSpeed, 1.0f);
    run(u"block_ui", u"3");
    EXPECT_EQ(m.mBlockUi, 3);
    run(u"addGems", u"5");
    // The five gems join the ten in the wallet to make 15. The earned count takes just the 5, and
    // the player's progress is brought to the same 15.
    EXPECT_EQ(m.mWallet->mCrystals, 15);
    EXPECT_EQ(m.mWallet->mCrystalsEarned, 5);
    EXPECT_EQ(m.mProgress->getGems(), 15);
    run(u"addMoney", u"120");
    EXPECT_EQ(m.mWallet->mGold, 120);
    run(u"need_spell", u"4");
    run(u"need_spot", u"12");
    EXPECT_EQ(m.mNeedSpell, 4);
    EXPECT_EQ(m.mNeedSpot, 12);
    // "0" and an empty value both switch a flag off. The check on UI_SPELL_2 makes sure that its
    // neighbour is left alone.
    run(u"build_menu_sell", u"0");
    run(u"spell_3", u"");
    EXPECT_FALSE(m.mUiFlags[TDMap::UI_BUILD_MENU_SELL]);
    EXPECT_FALSE(m.mUiFlags[TDMap::UI_SPELL_3]);
    EXPECT_TRUE(m.mUiFlags[TDMap::UI_SPELL_2]);
    run(u"spell_reload_free", u"2");
    EXPECT_TRUE(m.mSpellReloadFree);
    // Spot 99 is the last one accepted. The command for 100 has to be dropped before it can write
    // beside the table.
    run(u"spot_block_on", u"99");
    run(u"spot_block_on", u"100");
    EXPECT_TRUE(m.mSpotBlocked[99]);
    m.mViewScale = 2.0f;
    t->mAvailable = true;
    // The parsed step is a temporary that lives until the end of this statement, long enough for
    // the call that uses it.
    t->showStep(*TDTutorial::readScript("<tutorial><step><condition/></step></tutorial>")[0]);
    EXPECT_FLOAT_EQ(m.mViewScale, 1.0f);
    t->hideStep();
    // The reset returns the switches to their resting values, where -1 means that no spell and no
    // spot is being asked for.
    t->resetUnfinishedSteps();
    EXPECT_EQ(m.mBlockUi, 0);
    EXPECT_TRUE(m.mUiFlags[TDMap::UI_BUILD_MENU_SELL]);
    EXPECT_FALSE(m.mSpellReloadFree);
    EXPECT_FALSE(m.mSpotBlocked[99]);
    EXPECT_EQ(m.mNeedSpell, -1);
    EXPECT_EQ(m.mNeedSpot, -1);
    // The skip button's question goes into the board's slot.
    t->host()->openCancelDialog();
    // The cast checks the kind of dialog as well as its presence, since other questions can use
    // the same slot.
    EXPECT_NE(dynamic_cast<HUDConfirmTutorialCancelDialog*>(confirmationDialog.get()), nullptr);
}

TEST_F(TutorialOnTheLevel, TheLevelControllersTeardownNeverMakesATutorial) {
    ASSERT_EQ(TDTutorial::PeekInstance(), nullptr);
    // These calls reach the level controller while no tutorial exists. They have to look for one
    // without creating it; a tutorial made during teardown would be left holding on to a level
    // that is going away.
    mMap->update(0.1f);
    mMap->onMouseMove(3, 4);
    mMap->onClick(3, 4);
    mMap->reloadTutorialStates();
    mMap.reset();
    EXPECT_EQ(TDTutorial::PeekInstance(), nullptr);
}

}  // namespace
