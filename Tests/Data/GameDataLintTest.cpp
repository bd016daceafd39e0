// The demo data through the game's own readers: the sheets into the prototype
// library (every graphic a sheet names exists, with the animations its user
// plays), the episode table with every level file it implies, the level files
// with their scenes and waves, the unlock, upgrade and spell tables, the
// tutorial's steps and the interface parts the game takes by name.
#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <cstdio>
#include <cstdlib>

#include "Source/TD/LocalStrings.h"
#include "Source/TD/TDDataSheets.h"
#include "Source/TD/TDEpisodeTable.h"
#include "Source/TD/TDLevelFile.h"
#include "Source/TD/TDProtoLibrary.h"
#include "Source/TD/TDSpellTable.h"
#include "Source/TD/TDUnlockTable.h"
#include "Source/TD/TDUpgradeList.h"
#include "Tests/Data/DemoDataFixture.h"

namespace datalint {
namespace {

// The atlases the level controller preloads; each sub-folder is a graphic "td/<name>".
const char* const kAtlases[] = {"td/units/t1units",    "td/units/t2units", "td/units/t3units",
                                "td/towers/artillery", "td/towers/dart",   "td/towers/cannon",
                                "td/towers/support",   "td/data/ui_parts"};

// Opens the preloaded atlases and the strings once per test. Which graphic belongs to which
// prototype is known only after LoadLibrary has run, so a test that reads mPsd has to call it
// first.
class GameData : public DemoData {
protected:
    void SetUp() override {
        // The base goes first: it switches to the data folder, on which every relative path below
        // depends.
        DemoData::SetUp();
        for (const char* path : kAtlases) {
            // Several graphics come from one atlas, so ownership moves to a shared pointer and the
            // atlas stays open as long as one of its graphics is in the map.
            std::shared_ptr<file::ImageContainer> c(Open(path).release());
            ASSERT_NE(c, nullptr) << path;
            std::vector<base::WString> folders;
            c->ListFolders(u"", &folders, false);
            // The key has the "td/" prefix and the stored folder does not: "td/tower3_1b" is the
            // folder "tower3_1b" inside its atlas. If two atlases hold the same folder name, the
            // first one listed keeps it.
            for (const base::WString& f : folders) mGraphics.emplace("td/" + N(f), Graphic{c, N(f)});
        }
        mStrings.setAppendPath(u"");
        mStrings.loadText(Text("td/strings_en.csv"));
    }

    struct Graphic {
        std::shared_ptr<file::ImageContainer> atlas;
        std::string folder;
    };

    // The layers of an animation of a preloaded graphic ("" = the default one).
    std::size_t Frames(const std::string& graphic, const std::string& animation) {
        // An unknown graphic and an animation without layers both give 0, so one expectation
        // covers both. For "td/x" the animation "walk" lists "x/walk", and the empty one lists "x"
        // itself.
        auto it = mGraphics.find(graphic);
        if (it == mGraphics.end()) return 0;
        std::vector<base::WString> names;
        it->second.atlas->ListFiles(W(it->second.folder + (animation.empty() ? "" : "/" + animation)), false,
                                    &names, false);
        return names.size();
    }

    // A text equal to its key counts as missing.
    bool HasText(const std::string& key) { return N(mStrings.get(W(key))) != key; }

    // Loads the sheets as a level start does; the graphics lookup checks each row's names.
    std::unique_ptr<TDProtoLibrary> LoadLibrary(TDEpisodeTable& episodes) {
        // The spell table is read first because the sheet loader wants the ids of the ammunition
        // the spells use.
        TDSpellTable spells;
        spells.loadText(Text("td/spells_sheet.csv"), nullptr);
        std::unique_ptr<TDProtoLibrary> library;
        // The loader calls this back with the sheet rows, so the names are checked while the
        // library is being built and a failure can tell the row's id.
        loadDataSheets(library, episodes, spells.getAmmoIds(), [this](const tinyxml2::XMLElement& row) {
            const std::string id = row.Attribute("id") ? row.Attribute("id") : "?";
            const std::string psd = row.Attribute("psd") ? row.Attribute("psd") : "";
            const std::string img = row.Attribute("img") ? row.Attribute("img") : "";
            // Towers and units are drawn from their graphic; ammunition that draws
            // nothing (a beam, a portal, a boost) may name none.
            const std::string type = row.Attribute("type") ? row.Attribute("type") : "";
            // Types 0 and 1 are the units and the towers, as the tests below treat them.
            if (type == "0" || type == "1") {
                EXPECT_FALSE(psd.empty()) << "prototype " << id << " names no graphic";
            }
            if (!psd.empty()) {
                EXPECT_TRUE(mGraphics.count("td/" + psd)) << "prototype " << id << ": " << psd;
            }
            if (!img.empty()) {
                EXPECT_TRUE(PictureExists("td/" + img)) << "prototype " << id << ": " << img;
            }
            // Remembers each prototype's graphic under the same key form as mGraphics, so the
            // result can go straight into Frames.
            mPsd[std::atoi(id.c_str())] = "td/" + psd;
            // The prototypes get no real graphic here; the tests go through mPsd instead.
            return nullptr;
        });
        return library;
    }

    std::map<std::string, Graphic> mGraphics;
    std::map<int, std::string> mPsd;
    LocalStrings mStrings;
};

TEST_F(GameData, TheSheetsLoadAndEveryGraphicHasWhatItsUserPlays) {
    TDEpisodeTable episodes;
    std::unique_ptr<TDProtoLibrary> library = LoadLibrary(episodes);
    ASSERT_NE(library, nullptr);
    for (int id : {0, 11, 39, 2003, 3004, 10000, 20000, 30000, 40000}) {
        EXPECT_NE(library->findProto(id), nullptr) << "prototype " << id;
    }
    int towers = 0, units = 0;
    for (const auto& proto : library->protos()) {
        // The base prototype comes first, followed by its upgrade tiers, so both go through the
        // same checks.
        std::vector<const TDProto*> family = {proto.get()};
        for (const auto& tier : proto->tiers) family.push_back(tier.get());
        for (const TDProto* p : family) {
            const std::string g = mPsd[p->id];
            SCOPED_TRACE("prototype " + std::to_string(p->id) + " " + g);
            // A tier is judged by its base: it counts as a tower even when its own type is not 1.
            // Tiers of units fall through to the unit branch by their own type.
            if (p->type == 1 || (proto->type == 1 && p != proto.get())) {  // a tower or one of its tiers
                ++towers;
                if (p->rotating) {
                    // The default animation holds all directions in one list, 32 * 4 = 128 layers.
                    EXPECT_EQ(Frames(g, ""), 128u) << "32 directions of 4 frames";
                    EXPECT_EQ(Frames(g, "s_point"), 32u) << "a muzzle per direction";
                } else {
                    EXPECT_GT(Frames(g, "idle"), 0u);
                    EXPECT_GT(Frames(g, "blast"), 0u);
                }
                EXPECT_EQ(Frames(g, "base_point"), 1u);
                // A strength of -1 exempts a tower from needing ammunition.
                if (p->strength != -1.0f) {
                    EXPECT_NE(library->findProto(p->ammoId), nullptr) << "its ammunition";
                }
                EXPECT_TRUE(HasText("unlock_" + std::to_string(p->id)));
            } else if (p->type == 0) {  // a unit
                ++units;
                EXPECT_GT(Frames(g, ""), 0u) << "the default animation places the unit";
                EXPECT_GT(Frames(g, "walk"), 0u);
                EXPECT_GT(Frames(g, "death"), 0u);
                // For a summoning unit, ammoId names the portal it opens rather than a bullet.
                if (p->summon) {
                    EXPECT_NE(library->findProto(p->ammoId), nullptr) << "the portal";
                }
            }
        }
    }
    // The minimum counts make sure the loop above really met towers and units; an almost empty
    // library would pass it otherwise.
    EXPECT_GE(towers, 20);
    EXPECT_GE(units, 10);
    EXPECT_GT(Frames("td/tower3_1b", "fire"), 0u) << "the arc bullet's flight";
}

// A rotating tower's shot starts at its muzzle: the bullet adds (w/2 - b.x) + (w/2 - s.x)
// and s.y - b.y to the tower's place, s the s_point frame 32 - d when the turret shows
// direction d, which faces the angle 360 - (d + 0.5) * 11.25 (0 down, 90 right).
TEST_F(GameData, EveryRotatingTowerShootsFromTheMuzzleItFaces) {
    int checked = 0;
    for (const auto& [name, g] : mGraphics) {
        std::vector<base::WString> points, all;
        g.atlas->ListFiles(W(g.folder + "/s_point"), false, &points, false);
        // Only graphics with a muzzle for each of the 32 directions are rotating towers; the rest
        // are passed over.
        if (points.size() != 32) continue;
        g.atlas->ListFiles(W(g.folder), true, &all, false);
        float w = 0;
        for (const base::WString& l : all) {
            const base::ImageInfo* info = g.atlas->FindLayer(l);
            // The graphic's width is the furthest right edge of its layers, so it also includes
            // any empty margin on the left.
            w = std::max(w, info->x + info->width);
        }
        const base::ImageInfo* b = g.atlas->FindLayer(W(g.folder + "/base_point/b"));
        ASSERT_NE(b, nullptr) << name;
        for (int d = 0; d < 32; ++d) {
            // The frames run against the directions: direction 1 takes frame 31 and direction 31
            // takes frame 1. Direction 0 would give 32, one past the end, and wraps to frame 0.
            const int k = 32 - d > 31 ? 0 : 32 - d;
            const base::ImageInfo* s = g.atlas->FindLayer(points[static_cast<std::size_t>(k)]);
            const float dx = (w / 2 - b->x) + (w / 2 - s->x), dy = s->y - b->y;
            // The half step aims at the middle of a direction's sector: direction 0 faces 354.375
            // degrees and direction 8 faces 264.375.
            const float faced = 360.0f - (static_cast<float>(d) + 0.5f) * 11.25f;
            // Sine goes to x and cosine to y because 0 points down the screen: angle 0 gives (0,
            // 1) and angle 90 gives (1, 0).
            const float fx = std::sin(faced * 3.14159265f / 180.0f),
                        fy = std::cos(faced * 3.14159265f / 180.0f);
            // The muzzle sits off the turret's centre along the facing.
            const base::ImageInfo* opposite =
                g.atlas->FindLayer(points[static_cast<std::size_t>((k + 16) % 32)]);
            // The muzzle half a turn away, 16 frames on, gets the same offset. Subtracting the two
            // cancels the width and the base point, so the turret's centre need not be known.
            const float ox = (w / 2 - b->x) + (w / 2 - opposite->x), oy = opposite->y - b->y;
            // The line between the two muzzles is split into a part along the facing, by the dot
            // product, and a part at right angles to it.
            const float along = (dx - ox) * fx + (dy - oy) * fy, across = (dx - ox) * fy - (dy - oy) * fx;
            // A negative value would mean that the shot leaves from the back of the turret.
            EXPECT_GT(along, 0.0f) << name << " direction " << d;
            // A sideways part under a quarter of the forward one allows about 14 degrees of error,
            // little more than one step of 11.25.
            EXPECT_LT(std::abs(across), std::abs(along) * 0.25f) << name << " direction " << d;
        }
        ++checked;
    }
    EXPECT_GE(checked, 5);
}

TEST_F(GameData, EveryEpisodeHasItsLevelFilesAndEachLoads) {
    TDEpisodeTable episodes;
    std::unique_ptr<TDProtoLibrary> library = LoadLibrary(episodes);
    ASSERT_NE(library, nullptr);
    ASSERT_GE(episodes.getLevelCount(0), 3);
    ASSERT_GE(episodes.getLevelCount(1), 3);
    int files = 0;
    // A negative level count marks the end of the episodes, so the loop needs no separate number
    // of them.
    for (int e = 0; episodes.getLevelCount(e) >= 0; ++e) {
        EXPECT_GE(episodes.getHardcoreLevelCount(e), 1) << "episode " << e;
        for (int hardcore = 0; hardcore < 2; ++hardcore) {
            const int count = hardcore ? episodes.getHardcoreLevelCount(e) : episodes.getLevelCount(e);
            for (int l = 0; l < count; ++l) {
                char name[64];
                // File names count from 1 and the table from 0: the third normal level of episode
                // 0 is "td/levels_normal/level_01_03.xml".
                std::snprintf(name, sizeof(name), "td/levels_%s/level_%02d_%02d.xml",
                              hardcore ? "hardcore" : "normal", e + 1, l + 1);
                const std::string path = name;
                SCOPED_TRACE(path);
                TDLevelData level;
                ASSERT_TRUE(TDLevelFile::read(W(path), 1.0f, level));
                ++files;
                EXPECT_GT(level.mBudget, 0);
                ASSERT_GT(level.mSpots.size(), 4u);
                int open = 0;
                // A spot is open only when it costs neither gold nor real currency; the comparison
                // adds 1 for each such spot.
                for (const auto& spot : level.mSpots) open += spot->mCostGold == 0 && spot->mCostReal == 0;
                EXPECT_GE(open, 3) << "spots to build on from the start";
                // Cuts the last part off the scene path, since the container is the folder around
                // it: "a/b/scene" opens "a/b".
                const std::string scene = level.mScenePath.substr(0, level.mScenePath.rfind('/'));
                std::unique_ptr<file::ImageContainer> c = Open(scene);
                ASSERT_NE(c, nullptr) << scene;
                std::vector<base::WString> top;
                c->ListFiles(u"", false, &top, false);
                EXPECT_GT(top.size(), 0u);
                ASSERT_NE(level.mWaves, nullptr);
                int waves = 0;
                for (const tinyxml2::XMLElement* w = level.mWaves->FirstChildElement("wave"); w;
                     w = w->NextSiblingElement()) {
                    ++waves;
                    // A wave without the attribute reads as spawn 0 and then needs a point with
                    // that id; only -1 passes without one.
                    const int spawn = w->IntAttribute("spawn", 0);
                    EXPECT_TRUE(spawn == -1 || level.mGraph.findPointById(spawn) != nullptr)
                        << "spawn " << spawn;
                    int entries = 0;
                    // Each child element of a wave counts as a unit entry, whatever its tag is
                    // called.
                    for (const tinyxml2::XMLElement* u = w->FirstChildElement(); u;
                         u = u->NextSiblingElement()) {
                        ++entries;
                        const TDProto* unit = library->findProto(u->IntAttribute("id", -1));
                        ASSERT_NE(unit, nullptr) << "unit " << u->IntAttribute("id", -1);
                        EXPECT_EQ(unit->type, 0) << "unit " << unit->id;
                        // A missing attribute reads as 0 and fails, so an entry has to state its
                        // upgrade level, counted from 1.
                        EXPECT_GE(u->IntAttribute("upgrade", 0), 1) << "an upgrade level of the unit";
                    }
                    EXPECT_GT(entries, 0);
                }
                EXPECT_GE(waves, 5);
            }
        }
    }
    // Follows from the minimums above: three normal levels in each of the first two episodes and
    // one hardcore level in each make 3 + 3 + 1 + 1 = 8.
    EXPECT_GE(files, 8);
}

TEST_F(GameData, TheUnlockUpgradeAndSpellTablesNameWhatExists) {
    TDEpisodeTable episodes;
    std::unique_ptr<TDProtoLibrary> library = LoadLibrary(episodes);
    ASSERT_NE(library, nullptr);
    TDUnlockTable unlocks;
    unlocks.loadText(Text("td/unlocks.csv"));
    TDSpellTable spells;
    spells.loadText(Text("td/spells_sheet.csv"), nullptr);
    // Spell ammunition is neither a tower nor necessarily a tier, so its ids are kept to recognise
    // such an unlock below.
    std::set<int> spellAmmo;
    for (int id : spells.getAmmoIds()) spellAmmo.insert(id);
    for (int e = 0; episodes.getLevelCount(e) >= 0; ++e) {
        for (int l = 0; l < episodes.getLevelCount(e); ++l) {
            const std::vector<std::int32_t> available = unlocks.getAvailable(e, l);
            EXPECT_FALSE(available.empty()) << "episode " << e << " level " << l;
            for (int id : available) {
                const TDProto* p = library->findProto(id);
                ASSERT_NE(p, nullptr) << "unlocked id " << id;
                // An unlock may be a tower, an upgrade with a parent, or the ammunition of a
                // spell; another kind of prototype, such as a base unit, fails.
                EXPECT_TRUE(p->type == 1 || p->parent != -1 || spellAmmo.count(id)) << id;
            }
        }
    }
    EXPECT_TRUE(unlocks.isTowerAvailable(10000, 0, 0) && unlocks.isTowerAvailable(20000, 0, 0))
        << "the first level has towers to build";

    for (int spell = 0; spell < 5; ++spell) {
        const TDSpellInfo* row = spells.findSpell(spell);
        ASSERT_NE(row, nullptr) << "spell " << spell;
        // A spell acts through its ammunition prototype, so a row alone is not enough.
        EXPECT_NE(library->findProto(row->ammoId), nullptr) << "spell " << spell;
        EXPECT_TRUE(PictureExists(row->icon1)) << row->icon1;
        EXPECT_TRUE(PictureExists(row->icon2)) << row->icon2;
    }

    TDUpgradeList upgrades;
    upgrades.loadText(Text("td/upgrades.xml"));
    std::unique_ptr<file::ImageContainer> shop = Open("td/shop");
    ASSERT_NE(shop, nullptr);
    for (int section = 0; section < 3; ++section) {
        std::vector<const TDUpgrade*> list;
        upgrades.getBySection(section, list);
        EXPECT_FALSE(list.empty()) << "shop section " << section;
        for (const TDUpgrade* u : list) {
            const std::string id = std::to_string(u->id);
            // Upgrade icons are layers of the shop's container, not plain pictures, so they are
            // looked up there.
            EXPECT_NE(shop->FindLayer(u"icons/" + u->icon), nullptr) << "upgrade " << id;
            EXPECT_TRUE(HasText("upgrade_" + id + "_name"));
            EXPECT_TRUE(HasText("upgrade_" + id + "_complete"));
            ASSERT_FALSE(u->steps.empty()) << id;
            EXPECT_LE(u->steps.size(), 6u) << id;
            for (std::size_t n = 0; n < u->steps.size(); ++n) {
                // Step texts count from 0: an upgrade 7 with two steps needs "upgrade_7_step0" and
                // "upgrade_7_step1".
                EXPECT_TRUE(HasText("upgrade_" + id + "_step" + std::to_string(n)));
            }
            for (int target : u->targets) {
                // A target of -1 names no prototype and is accepted; any other has to be in the
                // library.
                EXPECT_TRUE(target == -1 || library->findProto(target) != nullptr)
                    << id << " targets " << target;
            }
        }
    }
}

TEST_F(GameData, EveryTutorialStepHasItsMessageAndTexts) {
    tinyxml2::XMLDocument doc;
    // The parser works on its own copy of the text, so the temporary string may go; the elements
    // used below belong to doc and live as long as it does.
    ASSERT_EQ(doc.Parse(Text("td/tutorial.xml").c_str()), tinyxml2::XML_SUCCESS);
    const tinyxml2::XMLElement* tutorial = doc.FirstChildElement("tutorial");
    ASSERT_NE(tutorial, nullptr);
    std::unique_ptr<file::ImageContainer> folder = Open("td/data/tutorial");
    ASSERT_NE(folder, nullptr);
    std::unique_ptr<file::ImageContainer> skip = Open("td/data/tutorial/skip");
    ASSERT_NE(skip, nullptr);
    EXPECT_NE(skip->FindLayer(u"button/b4_over"), nullptr);
    EXPECT_NE(skip->FindLayer(u"button/b4_normal"), nullptr);
    // The ids the tutorial resets in groups.
    const std::set<int> grouped = {101,  102,  103,  104,   105,   201,   202,   203,   301,
                                   302,  303,  304,  401,   402,   403,   601,   602,   603,
                                   901,  1101, 1401, 2001,  8257,  8258,  8259,  8705,  8706,
                                   8707, 9217, 9218, 12353, 12354, 12865, 12866, 13313, 13314};
    int steps = 0;
    for (const tinyxml2::XMLElement* s = tutorial->FirstChildElement("step"); s;
         s = s->NextSiblingElement("step")) {
        ++steps;
        SCOPED_TRACE("step " + std::to_string(s->IntAttribute("id")));
        // A step whose id is missing reads as 0, which is not in the set, so it fails here as
        // well.
        EXPECT_TRUE(grouped.count(s->IntAttribute("id")));
        EXPECT_NE(s->FirstChildElement("condition"), nullptr);
        const tinyxml2::XMLElement* show = s->FirstChildElement("show");
        ASSERT_NE(show, nullptr);
        std::vector<base::WString> names;
        folder->ListFiles(W(show->Attribute("folder")), false, &names, false);
        EXPECT_FALSE(names.empty()) << "message pictures";
        for (const tinyxml2::XMLElement* t = show->FirstChildElement("text"); t;
             t = t->NextSiblingElement("text")) {
            const std::string place = t->Attribute("place") ? t->Attribute("place") : "";
            EXPECT_NE(folder->FindLayer(W(place)), nullptr) << place;
            // The place must exist as a layer, yet have no image file under any of the six
            // extensions: it only marks where the text goes.
            std::unique_ptr<file::ImageFileInfo> picture(
                folder->GetImageFileInfo(W(place), kImageExtensions, 6, nullptr));
            EXPECT_EQ(picture, nullptr) << "a text place has no picture: " << place;
            EXPECT_TRUE(HasText(t->Attribute("string") ? t->Attribute("string") : "")) << place;
        }
    }
    // The step loop does not run at all for a tutorial without steps, so their number is checked
    // separately.
    EXPECT_GE(steps, 3);
}

TEST_F(GameData, TheInterfacePartsHaveEveryFrameTheGameTakesByName) {
    const char* const ui[] = {
        "ui/brush",
        "ui/radius",
        "ui/power_buff",
        "ui/lvl2",
        "ui/lvl3",
        "ui/sell",
        "ui/buy",
        "ui/context_gem",
        "ui/context_money",
        "ui/bar",
        "ui/l1",
        "ui/l2",
        "ui/l3",
        "ui/immune",
        "ui/money",
        "ui/wave_hint",
        "ui/radius_boost",
        "ui/radius_unboost",
        "ui/power_boost",
        "ui/power_unboost",
        "ui/acid_01",
        "ui/beam_01",
        "ui/aoe_01",
        "ui/burn_01",
        "ui/dazed_01",
        "ui/hammer_01",
        "ui/showinvisible_01",
        "ui/money_01",
        "ui/portal_01",
        "ui/wing_01",
        "ui/might_01",
        "ui/might_02",
    };
    std::unique_ptr<file::ImageContainer> parts = Open("td/data/ui_parts");
    ASSERT_NE(parts, nullptr);
    for (const char* name : ui) EXPECT_NE(parts->FindLayer(W(name)), nullptr) << name;
    for (int k = 1; k <= 12; ++k) {
        // Numbers below ten get a leading zero: 3 becomes "ui/tower_03" and 12 becomes
        // "ui/tower_12".
        const std::string name = std::string("ui/tower_") + (k < 10 ? "0" : "") + std::to_string(k);
        EXPECT_NE(parts->FindLayer(W(name)), nullptr) << name;
    }
    for (const char* name : {"spots/s", "spots/g", "spots/p", "shadows/money_shadow"}) {
        EXPECT_NE(parts->FindLayer(W(name)), nullptr) << name;
    }
    for (const char* picture :
         {"td/data/ui_parts/shadows/wywern_shadow", "td/data/ui_parts/shadows/dragon_shadow"}) {
        // These two shadows are looked up as picture files by path, unlike the money shadow above,
        // which has to be a layer of the container.
        EXPECT_TRUE(PictureExists(picture)) << picture;
    }
    for (const char* sprite : {"td/mob_heal", "td/mob_dot", "td/disabletower", "td/tower_debuff",
                               "td/crystall", "td/enemy_spot", "td/spell_cast"}) {
        // These sprites go through the preloaded atlases, so each has to be a subfolder of one of
        // them with layers in its default animation.
        EXPECT_GT(Frames(sprite, ""), 0u) << sprite;
    }
}

}  // namespace
}  // namespace datalint
