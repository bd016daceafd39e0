// The layouts of the episode selection, the level selection and the upgrade
// shop ("td/episode_select", "td/level_select", "td/shop" layer lists; the
// input's parts split at 0x01), each built into its screen over a level
// controller with three episodes and a few upgrades, then driven: drags,
// presses, releases, the wheel, hit tests, clicks, updates and refreshes. No
// renderer, so no texture is loaded: every layer's size reads as missing.
// fuzz-deps: td
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "Core/File/UserDataFileContainer.h"
#include "Source/TD/HUD.h"
#include "Source/TD/HUDEpisodeSelectIOS.h"
#include "Source/TD/HUDLevelSelect.h"
#include "Source/TD/HUDShopWindow.h"
#include "Source/TD/ProfileProgress.h"
#include "Source/TD/Profiles.h"
#include "Source/TD/TDMap.h"
#include "Source/TD/TDUnlockTable.h"
#include "Source/TD/TDUpgradeList.h"
#include "Source/TD/TDWallet.h"

namespace {

// A data folder of this run and a level controller over it; removed when the
// fuzzer exits.
struct Shell {
    Shell() {
        const std::filesystem::path base = std::filesystem::exists("/dev/shm") ? "/dev/shm" : "/tmp";
        dir = base / ("fuzz-selection-" + std::to_string(getpid()));
        for (const char* folder : {"td/episode_select", "td/level_select", "td/shop", "user"})
            std::filesystem::create_directories(dir / folder);
        const std::filesystem::path before = std::filesystem::current_path();
        std::filesystem::current_path(dir);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        file::UserDataFileContainer::GetInstance()->SetRoot(
            base::ToWide(base::ENCODING_UTF8, (dir / "user/").string()));
        file::Profiles::GetInstance()->Load();
        map = std::make_unique<TDMap>();
        map->mEpisodes.loadText("0;9;2;0;0\n1;3;0;0;0\n2;0;0;5;0\n");
        map->mUnlocks->loadText("0;0;-1\n");
        std::string upgrades = "<upgrades>";
        for (int id = 0; id < 5; ++id) {
            upgrades += "<upgrade id=\"" + std::to_string(id) + "\" section=\"" + std::to_string(id % 3) +
                        "\" icon=\"i\"><targets><target id=\"-1\"/></targets><steps>";
            for (int step = 0; step <= id * 2; ++step) upgrades += "<step cost_r=\"1\"/>";
            upgrades += "</steps></upgrade>";
        }
        map->mUpgrades->loadText(upgrades + "</upgrades>");
        map->mWallet->mCrystals = 3;
        std::filesystem::current_path(before);
    }
    ~Shell() {
        map.reset();
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }
    void put(const std::string& folder, const std::string& text) {
        std::ofstream(dir / folder / "layers.xml", std::ios::binary | std::ios::trunc) << text;
    }

    std::filesystem::path dir;
    std::unique_ptr<TDMap> map;
};

Shell& TheShell() {
    static Shell shell;
    return shell;
}

// Points over the whole design area and beyond, from the input's own bytes.
template <class Screen>
void drive(Screen& screen, const std::string& bytes) {
    screen.update(0.1f);
    for (std::size_t i = 0; i + 2 < bytes.size() && i < 96; i += 3) {
        const int x = static_cast<unsigned char>(bytes[i]) * 5 - 100;
        const int y = static_cast<unsigned char>(bytes[i + 1]) * 4 - 100;
        switch (static_cast<unsigned char>(bytes[i + 2]) % 6) {
            case 0:
                screen.onMouseDown(x, y);
                break;
            case 1:
                screen.onMouseMove(x, y);
                break;
            case 2:
                screen.onMouseUp(x, y);
                break;
            case 3:
                screen.onMouseWheel(x - y);
                break;
            case 4:
                screen.hitTest(x, y);
                screen.onClick(x, y);
                break;
            default:
                screen.update(static_cast<float>(y) / 100.0f);
                screen.refresh();
                break;
        }
    }
    screen.update(1.0f);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Shell& shell = TheShell();
    const std::string input(reinterpret_cast<const char*>(data), size);
    std::string parts[3];
    std::size_t start = 0;
    for (std::string& part : parts) {
        const std::size_t end = std::min(input.find('\x01', start), input.size());
        if (start < input.size()) part = input.substr(start, end - start);
        start = end + 1;
    }
    shell.put("td/episode_select", parts[0]);
    shell.put("td/level_select", parts[1]);
    shell.put("td/shop", parts[2]);
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(shell.dir);
    TDMap& map = *shell.map;
    map.mProgress->getProfile()->SetAttribute("lastEpisode", static_cast<int>(size % 7) - 2);
    {
        HUDEpisodeSelectIOS episodes(map);
        drive(episodes, parts[0]);
    }
    for (int difficulty : {0, 3}) {
        map.mDifficulty = static_cast<TDDifficulty>(difficulty);
        map.mEpisode = static_cast<int>(size % 4);
        HUDLevelSelect levels(map);
        drive(levels, parts[1]);
    }
    map.mDifficulty = DIFFICULTY_EASY;
    {
        HUDShopWindow shop(map, static_cast<int>(size % 2));
        drive(shop, parts[2]);
    }
    // The windows the screens opened (messages, dialogs) go with the next update.
    map.mHud->update(0.0f);
    map.mHud->mStack.clear();
    std::filesystem::current_path(before);
    return 0;
}
