// The "waves" element of a level file: the reader, then a minute and a half of
// play of those waves on a small level (spawning, linked groups, units walking,
// dying and reaching the goal, wave ends and the victory), so that no count,
// index or time read from the file can crash, hang or exhaust the game.
// fuzz-deps: td
#include <tinyxml2.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "Core/File/FileManager.h"
#include "Core/File/UserDataFileContainer.h"
#include "Source/TD/Profiles.h"
#include "Source/TD/TDMap.h"
#include "Source/TD/TDUnit.h"
#include "Source/TD/TDWallet.h"
#include "Source/TD/TDWaves.h"

namespace {

// A data folder of this run with a level, the unit sheet and a particle-free
// world; removed when the fuzzer exits.
struct World {
    World() {
        const std::filesystem::path base = std::filesystem::exists("/dev/shm") ? "/dev/shm" : "/tmp";
        dir = base / ("fuzz-waves-" + std::to_string(getpid()));
        std::filesystem::create_directories(dir / "td" / "levels_normal");
        std::filesystem::create_directories(dir / "user");
        put("td/units_sheet.csv",
            "id;health;speed;cost;strength;fps;carrier;raiseDead;r;summon;ammoid;cooldown;straight;"
            "explodeStr;"
            "explodeRadius\n"
            "0;30;60;1;1;8;0;0;0;0;0;0;0;0;0\n"
            "1;40;50;2;1;8;1;0;0;0;0;0;0;0;0\n"
            "2;60;30;3;1;8;0;1;80;1;5;1;0;20;40\n"
            "3;20;90;1;1;8;0;0;0;0;0;0;1;0;0\n"
            "11;10;70;1;1;8;0;0;0;0;0;0;0;0;0\n"
            "39;10;40;1;1;8;0;0;0;0;0;0;0;0;0\n");
        put("td/ammo_sheet.csv", "id;cooldown;speed\n5;3;1\n");
        put("td/levels_normal/level.xml",
            "<map><li>td/data/maps/none/layers.xml</li><budget>0</budget><points>"
            "<p id='0' x='0' y='100'><param name='spawn' value='1'/></p><p id='1' x='200' y='100'/>"
            "<p id='2' x='400' y='100'><param name='goal' value='1'/></p><p id='3' x='200' y='300'/></points>"
            "<links><l sid='0' eid='1' anchor_x='100' anchor_y='90'/><l sid='1' eid='2' anchor_x='300' "
            "anchor_y='90'/>"
            "<l sid='3' eid='1' anchor_x='200' anchor_y='200'/></links><waves/></map>");
        // The fuzzer's own paths are relative to where it runs: back there after the level is read.
        const std::filesystem::path before = std::filesystem::current_path();
        std::filesystem::current_path(dir);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        file::UserDataFileContainer::GetInstance()->SetRoot(
            base::ToWide(base::ENCODING_UTF8, (dir / "user/").string()));
        file::Profiles::GetInstance()->Load();
        map = std::make_unique<TDMap>();
        map->mLevelFile = u"td/levels_normal/level.xml";
        map->startLevel();
        std::filesystem::current_path(before);
    }
    ~World() {
        map.reset();
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }
    void put(const std::string& path, const std::string& text) { std::ofstream(dir / path) << text; }

    std::filesystem::path dir;
    std::unique_ptr<TDMap> map;
};

World& TheWorld() {
    static World world;
    return world;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    TDMap& map = *TheWorld().map;
    tinyxml2::XMLDocument document;
    document.Parse(reinterpret_cast<const char*>(data), size);
    const tinyxml2::XMLElement* waves = document.RootElement();

    TDWaveList read;
    float timeout = 0.0f;
    readWaves(waves, read, timeout);
    for (const auto& wave : read) {
        if (wave->mEntries.empty() || wave->mScale == 0.0f) __builtin_trap();  // dropped, or mended
        if (wave->mLinked < -1 || wave->mLinked >= static_cast<int>(read.size())) __builtin_trap();
    }

    map.mWaves->loadWaves(waves);
    map.mWaves->reset();
    map.mState = STATE_PLAY;
    map.mSpeed = 1.0f;
    map.mLives = map.mMaxLives = 1000.0f;
    map.mWallet->clearLevel();
    for (int frame = 0; frame < 360 && map.mState == STATE_PLAY; ++frame) {
        map.update(0.25f);
        map.mWaves->hintTime();
        // Kill some of the units now and then, so waves end and raisers and carriers act.
        if (frame % 7 == 0 && !map.mWaves->mUnits.empty()) map.mWaves->mUnits.front()->takeDamage(25.0f);
        if (map.mWaves->mUnits.size() > 4096) break;  // a file can ask for many units; that is its right
    }
    map.mWaves->clear();
    map.mMapModifiers.clear();
    map.mLevelEffects.clear();
    map.mScreenEffects.clear();
    map.mSprites.clear();
    return 0;
}
