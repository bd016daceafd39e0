// Any bytes as "profiles.xml": loading yields a current profile and the
// progress readers never crash. The per-user folder is in memory (/dev/shm) so
// that keeping a broken file aside stays cheap.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "Core/File/UserDataFileContainer.h"
#include "Source/TD/ProfileProgress.h"
#include "Source/TD/Profiles.h"
#include "Source/TD/ProgressHost.h"

namespace {

// Writes the input as "profiles.xml" into a folder of this process, has the shared Profiles
// instance load it, and then queries a ProfileProgress built on the result. This class gives those
// queries a fixed small game: episodes 0 and 1 with three levels and one hardcore level each, only
// episode 0 unlocked. Folder must run before the Profiles instance is used, because it points the
// user data root at the run's folder.
class Host : public ProgressHost {
public:
    int getStartGems() const override { return 0; }
    int getDifficulty() const override { return 1; }
    void setDifficulty(int) override {}
    void setWalletCrystals(int) override {}
    void reloadTutorialStates() override {}
    std::vector<int> getEpisodeNumbers() const override { return {0, 1}; }
    int getEpisodeLevelCount(int) const override { return 3; }
    int getEpisodeHardcoreLevelCount(int) const override { return 1; }
    bool isEpisodeUnlocked(int e) const override { return e == 0; }
    std::vector<int> getUpgradeIds() const override { return {1, 2}; }
    bool isWindowFullscreen() const override { return false; }
    void switchScreenMode() override {}
};

// The folder of this run, removed when the fuzzer exits.
struct RunFolder {
    RunFolder() {
        const std::filesystem::path base = std::filesystem::exists("/dev/shm") ? "/dev/shm" : "/tmp";
        // The process id keeps fuzzers running side by side from overwriting each other's input.
        dir = base / ("fuzz-profiles-" + std::to_string(getpid()));
        std::filesystem::create_directories(dir);
    }
    ~RunFolder() {
        std::error_code ignored;
        // The overload with an error code reports failure without throwing, which matters in a
        // destructor.
        std::filesystem::remove_all(dir, ignored);
    }
    std::filesystem::path dir;
};

std::filesystem::path Folder() {
    static const RunFolder folder;
    // Function statics make this setup run once, on the first input. The folder is declared first
    // because the lambda reads its path.
    static const bool ready = [] {
        file::UserDataFileContainer::GetInstance()->SetRoot(
            base::ToWide(base::ENCODING_UTF8, folder.dir.string() + "/"));
        file::Profiles::GetInstance()->SetSaveAtExit(false);
        return true;
    }();
    (void)ready;
    return folder.dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto dir = Folder();
    {
        // The inner scope closes the stream, so the bytes are flushed before Load reads them.
        // Truncating leaves no tail of a longer earlier input.
        std::ofstream out(dir / "profiles.xml", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    file::Profiles* profiles = file::Profiles::GetInstance();
    profiles->Load();
    // This must hold for refused input too, since the progress queries below run either way.
    if (profiles->GetCurrent() == nullptr) std::abort();
    // A broken file was moved aside; the next input starts without the copy.
    std::error_code ignored;
    std::filesystem::remove(dir / "profiles.xml.bad", ignored);
    profiles->ListNames();

    Host host;
    ProfileProgress progress(&host);
    // Episode -1 is not among the host's episodes, so this asks about one that does not exist.
    progress.getStars(-1);
    progress.getLevelResult(0, 1, 1);
    progress.firstUnplayedLevel(0, 1);
    int episode = 0, level = 0;
    progress.getFurthestProgress(&episode, &level);
    progress.getSoundVolume();
    progress.getMode();
    progress.isSpotOwned(0, 0, u"a");
    progress.isEventDone(1);
    progress.getEpisodeVisits(0, 3);
    return 0;
}
