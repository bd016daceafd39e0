// The level controller's tower actions: building in gold or for crystals,
// selling (what is refunded, and to whom), picking a tower by a point, the
// units a carrier releases and the refund of bought upgrades.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Core/Render/ParticleEmitter.h"
#include "Source/TD/LocalStrings.h"
#include "Source/TD/ProfileProgress.h"
#include "Source/TD/TDAnimatedSprite.h"
#include "Source/TD/TDBeamParticle.h"
#include "Source/TD/TDBullet.h"
#include "Source/TD/TDBulletList.h"
#include "Source/TD/TDFeatureFlags.h"
#include "Source/TD/TDMap.h"
#include "Source/TD/TDTower.h"
#include "Source/TD/TDUnit.h"
#include "Source/TD/TDUpgradeList.h"
#include "Source/TD/TDWallet.h"
#include "Source/TD/TDWaves.h"
#include "Tests/TD/TDFlowTestSupport.h"

namespace {

using tdtest::Calls;

// Calls the level controller's tower actions directly and reads the outcome from its wallet, its
// lists and the recorded sounds. The fixture adds its tower rows and dialog text before a level
// starts, and each test then sets the gold, crystals or unit positions it depends on. Actions
// leave things behind, such as a dialog state, a zero speed or recorded sounds, so the looping
// tests start a new level or reset those values for each case.
class TowerActions : public tdtest::FlowTest {
protected:
    void SetUp() override {
        tdtest::FlowTest::SetUp();
        // The expected call below shows the title as its bare key, while the text arrives with %d
        // filled in as the crystal price, 2 for a cost of 100.
        Put("td/strings_en.csv", "convertCristallToMoneyDialogText;Pay %d crystals?\n");
        // A family whose child costs 75 over a parent of 50, and a tower of 120.7.
        towers +=
            "60000;1;-1;0;0;50;0;0;10;200;100;100;10;1;0;\n"
            "60001;0;60000;1;0;75;0;0;10;200;100;100;10;1;0;\n"
            "70000;1;-1;0;0;120.7;0;0;10;200;100;100;10;1;0;\n";
        start({});
        // Whatever the level's start played is dropped, so that sound counts of 0 or 1 refer to
        // the action under test.
        recorder.sounds.clear();
    }
};

TEST_F(TowerActions, ATowerIsBuiltWhenTheGoldReachesItsCostOrOfferedForCrystals) {
    struct Case {
        const char* what;
        std::int32_t protoId;
        std::int32_t gold;
        std::int32_t crystals;
        bool feature;
        bool built;
        std::int32_t goldAfter;
        // An empty list also means that no offer was made: the state must then still be play, and
        // the pending fields are not looked at.
        Calls calls;
    };
    // clang-format off
    const Case cases[] = {
        {"just enough",             10000, 100, 0, false, true,  0,   {}},
        {"a fraction is not paid",  70000, 200, 0, false, true,  80,  {}},
        {"short, no feature",       10000, 99,  5, false, false, 99,  {}},
        {"short, crystals offered", 10000, 99,  2, true,  false, 99,  {"dialog -1 convertCristallToMoneyDialogTitle Pay 2 crystals?"}},
        {"short, too few crystals", 10000, 99,  1, true,  false, 99,  {}},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // An offer leaves the state in the conversion dialog and the speed at 0, so the next case,
        // which expects play, needs a level of its own.
        start({});
        gFeatureFlags.premiumPointsTowerBuy = c.feature;
        TDFrameEntry* spot = makeSpot(300, 200, "");
        map->mWallet->mGold = c.gold;
        map->mWallet->mCrystals = c.crystals;
        recorder.sounds.clear();
        // Counted beforehand because the check is on the one emitter the build adds, whatever the
        // level already holds.
        const std::size_t emitters = map->mEmitters.size();
        TDTower* tower = map->buildTower(map->findProto(c.protoId), spot);
        EXPECT_EQ(tower != nullptr, c.built);
        // The cost is cut to whole gold before it is taken: 200 less 120.7 leaves 80, not 79.
        EXPECT_EQ(map->mWallet->mGold, c.goldAfter);
        EXPECT_EQ(map->mWallet->mCrystals, c.crystals) << "an offer spends nothing yet";
        EXPECT_EQ(screens().take(), c.calls);
        EXPECT_EQ(map->mState, c.calls.empty() ? STATE_PLAY : STATE_CONVERT_CRYSTALS_DIALOG);
        // The crystals asked cover the whole cost, not the gap: with 99 of 100 gold the offer is
        // still 2. The controller keeps what to build, where and for how much until the dialog is
        // answered.
        if (!c.calls.empty()) {
            EXPECT_EQ(map->mPendingBuildProto, map->findProto(c.protoId));
            EXPECT_EQ(map->mPendingBuildSpot, spot);
            EXPECT_FLOAT_EQ(map->mPendingBuildCost, 100.0f);
            EXPECT_EQ(map->mSpeed, 0.0f);
        }
        if (tower == nullptr) {
            EXPECT_TRUE(spot->mVisible);
            continue;
        }
        EXPECT_FALSE(spot->mVisible) << "the tower stands on it";
        EXPECT_EQ(tower->mSpot, spot);
        EXPECT_FLOAT_EQ(tower->mAnchorX, 300.0f);
        EXPECT_FLOAT_EQ(tower->mAnchorY, 200.0f);
        EXPECT_EQ(recorder.soundCount("buildTower"), 1);
        EXPECT_EQ(map->mEmitters.size(), emitters + 1) << "the build burst";
    }
}

// The refund is half the sum of the current tier's cost and the base's cost, with the fraction
// dropped: (150 + 100) / 2 is 125, and (75 + 50) / 2 is 62.5, so 62.
TEST_F(TowerActions, ASaleRefundsHalfOfTheTierAndItsParent) {
    struct Case {
        std::int32_t base;
        int tier;
        std::int32_t refund;
    };
    // clang-format off
    const Case cases[] = {
        {10000, 0, 50},   // half of 100
        {10000, 1, 125},  // 150 and the parent's 100
        {10000, 2, 100},  // 100 and the parent's 100; tier 1 before it is not counted
        {60000, 1, 62},   // 75 and 50: 62.5 rounded down
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.refund);
        TDTower& tower = addTower(c.base, 300, 300);
        // The tier is set by hand, so no upgrade is paid for and the refund can come from the
        // sheet's costs alone.
        tower.mTierLevel = c.tier;
        map->mWallet->mGold = 0;
        recorder.sounds.clear();
        // The sale takes the tower out of the level's list, so the reference must not be used
        // after this call.
        map->sellTower(&tower);
        EXPECT_EQ(map->mWallet->mGold, c.refund);
        EXPECT_TRUE(map->mTowers.empty());
        EXPECT_EQ(recorder.soundCount("sellTower"), 1);
    }
}

// The stray tower has the same proto as a real one, so only its absence from the level's list can
// tell them apart. A null tower must be turned away in the same quiet manner.
TEST_F(TowerActions, ATowerThatIsNotTheLevelsIsNeitherPaidForNorTouched) {
    TDTower stray(*map);
    stray.init(map->findProto(10000));
    addTower(10000, 300, 300);
    map->mWallet->mGold = 0;
    map->sellTower(&stray);
    map->sellTower(nullptr);
    EXPECT_EQ(map->mWallet->mGold, 0);
    EXPECT_EQ(map->mTowers.size(), 1u);
    EXPECT_EQ(recorder.soundCount("sellTower"), 0);
}

TEST_F(TowerActions, ASoldTowerTakesItsBulletsAndMarksAndLetsItsHeldUnitWalk) {
    TDTower& tower = addTower(10000, 300, 300);
    TDTower& other = addTower(10000, 500, 300);
    TDUnit& unit = placeUnit(1, 340, 300);
    // Both bullets aim at the same unit and differ only in their tower, so the one that remains
    // shows that removal goes by the tower that fired.
    map->mBullets->add(std::make_unique<TDBullet>(*map, &tower, &unit));
    map->mBullets->add(std::make_unique<TDBullet>(*map, &other, &unit));
    auto mark = std::make_unique<TDAnimatedSprite>(u"td/disabletower");
    // The tower holds a plain pointer while the level's list owns the sprite, so the pointer is
    // taken before the move. The beam below is shared in the same way.
    tower.mDisableSprite = mark.get();
    map->mSprites.push_back(std::move(mark));
    auto beam = std::make_unique<TDBeamParticle>(&unit, 300.0f, 300.0f, "t_line");
    TDBeamParticle* shown = beam.get();
    // The beam has to be running now, or finding it stopped after the sale would prove nothing.
    ASSERT_TRUE(shown->allRunning());
    map->mParticles.push_back(std::move(beam));
    tower.mBeam = shown;
    tower.mTarget = &unit;
    unit.mState = TDUnit::STATE_HELD;
    const std::size_t emitters = map->mEmitters.size();

    map->sellTower(&tower);
    ASSERT_EQ(map->mBullets->mBullets.size(), 1u);
    EXPECT_EQ(map->mBullets->mBullets[0]->mTower, &other);
    EXPECT_TRUE(map->mSprites.empty());
    EXPECT_EQ(unit.mState, TDUnit::STATE_WALKING);
    EXPECT_FALSE(shown->allRunning()) << "the beam stops; the level deletes it";
    EXPECT_EQ(shown->mTarget, nullptr);
    EXPECT_EQ(map->mEmitters.size(), emitters + 1);
    // The sale only stops the beam; the level's next update removes it from the list. Until then
    // the pointer can still be read, afterwards it can't.
    map->update(kFrame);
    EXPECT_TRUE(map->mParticles.empty());
}

TEST_F(TowerActions, ATowerIsPickedWithinFiftyOfItsPositionTheEarlierFirst) {
    TDTower& first = addTower(10000, 300, 300);
    TDTower& second = addTower(10000, 340, 300);
    struct Case {
        int x, y;
        TDTower* picked;
    };
    // The limit is strict: 49 away is picked, 50 is not. The point at x 320 lies 20 from both
    // towers and goes to the one added earlier.
    const Case cases[] = {
        {300, 300, &first},  {320, 300, &first}, {389, 300, &second},
        {390, 300, nullptr},  // exactly 50 from the second
        {250, 300, nullptr},  // exactly 50 from the first
        {251, 300, &first},  {300, 349, &first}, {300, 350, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        EXPECT_EQ(map->pickTower(c.x, c.y), c.picked);
    }
    // The positions are floats: 49.9 away is picked, 50 is not.
    second.mX = 1000.0f;
    // With the second tower moved far off only this one can answer: 300 - 250.1 is 49.9, which
    // would be missed if the position were cut to whole units.
    first.mX = 250.1f;
    EXPECT_EQ(map->pickTower(300, 300), &first);
    first.mX = 250.0f;
    EXPECT_EQ(map->pickTower(300, 300), nullptr);
}

TEST_F(TowerActions, ABlockerThatStandsStillNeverDisablesATower) {
    units =
        "id;health;speed;cost;fps;psd;blocktower;debufftower;r\n"
        "1;100;40;10;8;units/u;1;1;100\n"
        "2;100;0;10;8;units/u;1;1;100\n";
    makeMap();
    // The level was started with other unit rows, so the new sheets have to be read in before any
    // unit is placed from them.
    map->loadSheets();
    TDTower& tower = addTower(10000, 300, 300);
    TDUnit& walker = placeUnit(1, 340, 300);
    EXPECT_TRUE(map->isTowerDisabled(tower));
    EXPECT_TRUE(map->isTowerDebuffed(tower));
    walker.mX = 360.0f;  // beyond half its reach, within it
    EXPECT_FALSE(map->isTowerDisabled(tower));
    EXPECT_TRUE(map->isTowerDebuffed(tower));
    // The walker leaves both reaches, so the answer now rests on unit 2 alone, which stands 10
    // away and well within its blocking reach of 50.
    walker.mX = 1000.0f;
    placeUnit(2, 310, 300);
    EXPECT_FALSE(map->isTowerDisabled(tower)) << "speed 0: its slow equals its speed";
}

TEST_F(TowerActions, ACarrierReleasesThreeUnitsAStepApartOnItsWay) {
    units =
        "id;health;speed;cost;fps;psd\n"
        "5;100;40;10;8;units/u\n"
        "11;50;40;1;8;units/u\n";
    struct Case {
        float progress;
        float first;
    };
    // The first unit starts 0.1 behind the carrier, within limits: 0.5 gives 0.4, 0.5 and 0.6;
    // 0.05 would fall below zero and gives 0; 0.99 gives 0.85 instead of 0.89.
    for (const Case& c : {Case{0.05f, 0.0f}, Case{0.5f, 0.4f}, Case{0.99f, 0.85f}}) {
        SCOPED_TRACE(c.progress);
        start({.waves = "<waves><wave><m id='5' upgrade='2' y='-40'/></wave></waves>"});
        // The wave brings the carrier in by itself, so frames run until it appears, at most 8, or
        // 2 seconds.
        for (int i = 0; i < 8 && unitCount() == 0; ++i) step(kFrame);
        ASSERT_EQ(unitCount(), 1u);
        TDUnit& carrier = *unit(0);
        carrier.mProgress = c.progress;
        map->summonUnits(carrier);
        ASSERT_EQ(unitCount(), 4u);
        for (std::size_t i = 0; i < 3; ++i) {
            const TDUnit& u = *unit(i + 1);
            EXPECT_FLOAT_EQ(u.mProgress, c.first + static_cast<float>(i) * 0.1f);
            EXPECT_EQ(u.mRoute, carrier.mRoute);
            EXPECT_EQ(u.mRouteIndex, carrier.mRouteIndex);
            ASSERT_NE(u.mEntry, nullptr);
            EXPECT_EQ(u.mEntry->mId, 11);
            EXPECT_EQ(u.mEntry->mUpgrade, carrier.mUpgradeLevel + 1);
            EXPECT_FLOAT_EQ(u.mEntry->mX, -1.0f);
            EXPECT_FLOAT_EQ(u.mEntry->mY, -40.0f);
            EXPECT_EQ(u.mEntry->mWave, carrier.mEntry->mWave);
        }
        // The released units join the carrier's own wave: its single entry and three new ones.
        EXPECT_EQ(carrier.mEntry->mWave->mEntries.size(), 4u);
    }
}

TEST_F(TowerActions, AResetRefundsTheCrystalsOfEveryBoughtStep) {
    Put("td/upgrades.xml",
        "<upgrades>"
        "<upgrade id='1'><targets><target id='-1'/></targets><steps>"
        "<step cost_r='2'/><step cost_r='3'/><step cost_r='4'/><step cost_r='50'/></steps></upgrade>"
        "<upgrade id='2'><targets><target id='-1'/></targets><steps><step cost_r='7'/></steps></upgrade>"
        "<upgrade id='3'><targets><target id='-1'/></targets><steps><step cost_r='1'/></steps></upgrade>"
        "</upgrades>");
    map->mUpgrades->load(u"td/upgrades.xml");
    EXPECT_FALSE(map->hasUpgrades());
    // A level is the index of the last bought step, so 2 stands for three steps costing 2 + 3 + 4,
    // and the fourth at 50 stays out. Level -1 means nothing bought.
    map->mProgress->setUpgradeLevel(1, 2);  // steps 0, 1 and 2
    map->mProgress->setUpgradeLevel(2, 9);  // more than it has: its one step
    EXPECT_TRUE(map->hasUpgrades());
    map->mWallet->mCrystals = 10;
    map->mWallet->mCrystalsEarned = 0;
    map->resetUpgrades();
    // Upgrade 3 was never bought, so its 1 crystal is not refunded. The refund of 16 also counts
    // as earned, and the profile's gems end up equal to the wallet's 26.
    EXPECT_EQ(map->mWallet->mCrystals, 10 + 2 + 3 + 4 + 7);
    EXPECT_EQ(map->mWallet->mCrystalsEarned, 16);
    EXPECT_EQ(map->mProgress->getGems(), 26);
    EXPECT_EQ(map->mProgress->getUpgradeLevel(1), -1);
    EXPECT_EQ(map->mProgress->getUpgradeLevel(2), -1);
    EXPECT_FALSE(map->hasUpgrades());
}

}  // namespace
