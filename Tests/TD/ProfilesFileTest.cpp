// What becomes of the player's profiles file when it is damaged, huge,
// unreadable or unwritable: what is logged, what is kept (byte for byte),
// whether the player is told, and whether the run saves anything. Each case
// runs in a child process that, when the tests run as root, takes another
// user's identity, so that file modes mean what they mean to a player.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "Core/Base/Log.h"
#include "Core/Base/LogOutput.h"
#include "Core/File/UserDataFileContainer.h"
#include "Source/TD/Profiles.h"
#include "Tests/TD/ProfileTestSupport.h"

namespace {

namespace fs = std::filesystem;
using file::Profiles;

constexpr uid_t kNobody = 65534;
constexpr const char* kNewName = "made this run";

// A valid file of `profiles` profiles, padded with blank lines between them
// (as an indenting writer would) to about `bytes` bytes.
std::string ValidFile(int profiles, std::size_t bytes = 0) {
    std::string out = "<Profiles currentProfile=\"p1\">\n";
    const std::size_t pad = bytes > 0 ? bytes / static_cast<std::size_t>(profiles) : 0;
    for (int i = 0; i < profiles; ++i) {
        out += "  <Profile name=\"p" + std::to_string(i) +
               "\" lastEpisode=\"0\" version=\"4\"><gems amount=\"" + std::to_string(i) + "\"/></Profile>\n";
        out.append(pad, ' ');
        out += '\n';
    }
    return out + "</Profiles>\n";
}

// The folder's entries: a regular file by its bytes, anything else by its kind.
std::map<std::string, std::string> Snapshot(const fs::path& dir) {
    std::map<std::string, std::string> out;
    for (const auto& entry : fs::directory_iterator(dir)) {
        const fs::file_status status = fs::symlink_status(entry.path());
        const std::string name = entry.path().filename().string();
        if (fs::is_regular_file(status)) {
            // Readable for a moment even when the tests do not run as root.
            struct stat st {};
            stat(entry.path().c_str(), &st);
            chmod(entry.path().c_str(), 0644);
            out[name] = tdtest::ReadWholeFile(entry.path());
            chmod(entry.path().c_str(), st.st_mode & 07777);
        } else if (fs::is_fifo(status)) {
            out[name] = "<fifo>";
        } else if (fs::is_directory(status)) {
            out[name] = "<folder>";
        } else {
            out[name] = "<other>";
        }
    }
    return out;
}

class PipeLog : public base::LogOutput {
public:
    explicit PipeLog(int fd) : mFd(fd) {}
    void Write(const base::WString& text) override {
        const std::string line = "log " + base::ToNarrow(base::ENCODING_UTF8, text);
        if (::write(mFd, line.data(), line.size()) < 0) std::_Exit(3);
    }

private:
    int mFd;
};

struct Report {
    bool told = false;
    std::size_t names = 0;
    std::vector<std::string> log;
};

// Loads, makes a profile, saves, as the game's start-up and first setter do.
Report RunGame(const fs::path& dir, bool asAnotherUser) {
    int fds[2];
    EXPECT_EQ(pipe(fds), 0);
    const pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        if (asAnotherUser && geteuid() == 0 &&
            (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0))
            std::_Exit(2);
        base::MainLog::GetInstance()->AddTextWriter(new base::LogTextWriter(new PipeLog(fds[1])));
        file::UserDataFileContainer::GetInstance()->SetRoot(
            base::ToWide(base::ENCODING_UTF8, dir.string() + "/"));
        file::profilesFileCorrupt = false;
        Profiles* profiles = Profiles::GetInstance();
        profiles->Load();
        profiles->Select(base::ToWide(base::ENCODING_UTF8, kNewName));
        profiles->Save();
        const std::string report = "report " + std::to_string(file::profilesFileCorrupt ? 1 : 0) + " " +
                                   std::to_string(profiles->ListNames().size()) + "\n";
        if (::write(fds[1], report.data(), report.size()) < 0) std::_Exit(3);
        std::_Exit(0);
    }
    close(fds[1]);
    std::string all;
    char buffer[4096];
    for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) all.append(buffer, std::size_t(n));
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the game's child failed";
    Report report;
    std::istringstream lines(all);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("log ", 0) == 0) report.log.push_back(line.substr(4));
        if (line.rfind("report ", 0) == 0) {
            std::istringstream words(line.substr(7));
            int told = 0;
            words >> told >> report.names;
            report.told = told != 0;
        }
    }
    return report;
}

bool SavedThisRun(const fs::path& dir) {
    const fs::path path = dir / "profiles.xml";
    if (!fs::is_regular_file(path)) return false;
    tinyxml2::XMLDocument doc;
    const std::string content = tdtest::ReadWholeFile(path);
    if (doc.Parse(content.data(), content.size()) != tinyxml2::XML_SUCCESS) return false;
    return content.find(std::string("name=\"") + kNewName + "\"") != std::string::npos;
}

TEST(ProfilesFile, NothingTheFileHeldIsLost) {
    const std::string small = ValidFile(3);
    const std::string mb17 = ValidFile(1000, 17u << 20);
    const std::string mb50 = ValidFile(1000, 50u << 20);
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, std::string>> files = {};  // written before the run, mode 0666
        void (*damage)(const fs::path& dir) = nullptr;                // modes, FIFOs, sparse files
        mode_t folderMode = 0777;
        const char* logged = nullptr;  // a log line holds this; null: nothing about profiles is logged
        std::vector<std::pair<const char*, const char*>> kept =
            {};                 // after the run <- before it, byte for byte
        bool told = false;      // the player is told (profilesFileCorrupt)
        std::size_t names = 0;  // the profiles the player has this run (the new one included)
        bool saved = true;      // profiles.xml now holds this run's document
    };
    // clang-format off
    const Case cases[] = {
        {.name = "first start", .names = 2},
        {.name = "a valid file", .files = {{"profiles.xml", small}}, .names = 4},
        {.name = "a valid file of 17 MB", .files = {{"profiles.xml", mb17}}, .names = 1001},
        {.name = "a valid file of 50 MB", .files = {{"profiles.xml", mb50}}, .names = 1001},
        {.name = "past the size bound",
         .files = {{"profiles.xml", small}},
         .damage = [](const fs::path& d) { fs::resize_file(d / "profiles.xml", (64u << 20) + 1); },
         .logged = "is larger than any profiles file",
         .kept = {{"profiles.xml.bad", "profiles.xml"}}, .told = true, .names = 2},
        {.name = "cut short",
         .files = {{"profiles.xml", small.substr(0, small.size() / 2)}},
         .logged = "cannot be parsed",
         .kept = {{"profiles.xml.bad", "profiles.xml"}}, .told = true, .names = 2},
        {.name = "no Profiles element", .files = {{"profiles.xml", "<Other><Profile name=\"a\"/></Other>"}},
         .logged = "cannot be parsed",
         .kept = {{"profiles.xml.bad", "profiles.xml"}}, .told = true, .names = 2},
        {.name = "binary", .files = {{"profiles.xml", std::string("\xff\xfe\0\x01 junk", 9)}},
         .logged = "cannot be parsed",
         .kept = {{"profiles.xml.bad", "profiles.xml"}}, .told = true, .names = 2},
        {.name = "empty", .files = {{"profiles.xml", ""}},
         .logged = "cannot be parsed",
         .kept = {{"profiles.xml.bad", "profiles.xml"}}, .told = true, .names = 2},
        {.name = "damaged again: the earlier copy stays",
         .files = {{"profiles.xml", "<Profiles><Prof"}, {"profiles.xml.bad", "<first damaged copy"}},
         .logged = "profiles.xml.bad.2",
         .kept = {{"profiles.xml.bad", "profiles.xml.bad"}, {"profiles.xml.bad.2", "profiles.xml"}},
         .told = true, .names = 2},
        {.name = "mode 000",
         .files = {{"profiles.xml", small}},
         .damage = [](const fs::path& d) { chmod((d / "profiles.xml").c_str(), 0); },
         .logged = "cannot be read",
         .kept = {{"profiles.xml.bad", "profiles.xml"}}, .told = true, .names = 2},
        {.name = "mode 000 in a read-only folder",
         .files = {{"profiles.xml", small}},
         .damage = [](const fs::path& d) { chmod((d / "profiles.xml").c_str(), 0); },
         .folderMode = 0555,
         .logged = "nothing will be saved this run",
         .kept = {{"profiles.xml", "profiles.xml"}}, .told = true, .names = 2, .saved = false},
        {.name = "a FIFO in its place (never waited on)",
         .damage = [](const fs::path& d) { mkfifo((d / "profiles.xml").c_str(), 0666); },
         .logged = "cannot be read",
         .kept = {{"profiles.xml.bad", "profiles.xml"}}, .told = true, .names = 2},
        {.name = "a folder in its place",
         .damage = [](const fs::path& d) { fs::create_directory(d / "profiles.xml"); },
         .logged = "cannot be read",
         .kept = {{"profiles.xml.bad", "profiles.xml"}}, .told = true, .names = 2},
        {.name = "a read-only file",
         .files = {{"profiles.xml", small}},
         .damage = [](const fs::path& d) { chmod((d / "profiles.xml").c_str(), 0444); },
         .logged = "read-only; progress will not be saved",
         .kept = {{"profiles.xml", "profiles.xml"}}, .names = 4, .saved = false},
        {.name = "a valid file in a read-only folder",
         .files = {{"profiles.xml", small}},
         .folderMode = 0555,
         .logged = "read-only; progress will not be saved",
         .kept = {{"profiles.xml", "profiles.xml"}}, .names = 4, .saved = false},
        {.name = "first start in a read-only folder", .folderMode = 0555,
         .logged = "could not be written", .names = 2, .saved = false},
        // Written and renamed, but the rename may not survive a power loss.
        {.name = "a folder that cannot be flushed", .folderMode = 0333,
         .logged = "its folder could not be flushed to disk", .names = 2},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path dir = tdtest::UseFreshUserFolder("profiles-file");
        // The other user must be able to reach the folder.
        chmod(dir.parent_path().c_str(), 0755);
        for (const auto& [name, content] : c.files) {
            tdtest::WriteWholeFile(dir / name, content);
            chmod((dir / name).c_str(), 0666);
        }
        if (c.damage) c.damage(dir);
        const std::map<std::string, std::string> before = Snapshot(dir);
        chmod(dir.c_str(), c.folderMode);

        const Report report = RunGame(dir, true);

        chmod(dir.c_str(), 0755);
        const std::map<std::string, std::string> after = Snapshot(dir);
        std::string logText;
        for (const std::string& line : report.log) logText += line;
        if (c.logged != nullptr) {
            EXPECT_NE(logText.find(c.logged), std::string::npos) << logText;
        } else {
            EXPECT_EQ(logText.find("rofiles"), std::string::npos) << logText;
        }
        for (const auto& [now, was] : c.kept) {
            if (!after.count(now)) {
                ADD_FAILURE() << now << " is gone";
                continue;
            }
            EXPECT_TRUE(after.at(now) == before.at(was)) << now << " is not what " << was << " was";
        }
        EXPECT_EQ(report.told, c.told);
        EXPECT_EQ(report.names, c.names);
        EXPECT_EQ(SavedThisRun(dir), c.saved);
        // Nothing but the kept copies and the saved file is left behind.
        EXPECT_EQ(after.size(), c.kept.size() + (c.saved ? 1 : 0));
    }
}

// Temporaries of saves that were cut short go at the next start: only ours
// (the file's name, a dot and six letters or digits), and only old ones.
TEST(ProfilesFile, StaleTemporariesAreRemovedAtStart) {
    const fs::path dir = tdtest::UseFreshUserFolder("profiles-temporaries");
    const std::vector<std::string> stale = {"profiles.xml.Ab12Cd", "profiles.xml.zzzzzz"};
    const std::vector<std::string> others = {
        "profiles.xml.young1",  "profiles.xml.bad", "profiles.xml.bad.2", "profiles.xml.abcde",
        "profiles.xml.abcdefg", "other.xml.Ab12Cd", "profiles.xml.ab-12c"};
    const std::time_t old = std::time(nullptr) - 3600;
    for (const std::string& name : stale) tdtest::WriteWholeFile(dir / name, "<Profiles><Pro");
    for (const std::string& name : others) tdtest::WriteWholeFile(dir / name, "keep");
    for (const std::string& name : stale) {
        const timespec times[2] = {{old, 0}, {old, 0}};
        utimensat(AT_FDCWD, (dir / name).c_str(), times, 0);
    }
    for (const std::string& name : others) {
        if (name == "profiles.xml.young1") continue;  // changed just now: maybe a save under way
        const timespec times[2] = {{old, 0}, {old, 0}};
        utimensat(AT_FDCWD, (dir / name).c_str(), times, 0);
    }
    const Report report = RunGame(dir, false);
    std::string logText;
    for (const std::string& line : report.log) logText += line;
    EXPECT_NE(logText.find("Removed 2 temporary files"), std::string::npos) << logText;
    for (const std::string& name : stale) EXPECT_FALSE(fs::exists(dir / name)) << name;
    for (const std::string& name : others) EXPECT_EQ(tdtest::ReadWholeFile(dir / name), "keep") << name;
    EXPECT_TRUE(SavedThisRun(dir));
}

}  // namespace
