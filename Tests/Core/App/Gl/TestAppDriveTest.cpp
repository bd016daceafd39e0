// The test application on a private Xvfb server, driven with real input
// events (XTEST, through xdotool) and followed through what it prints, its
// window's geometry and its log file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Tests/Core/App/Gl/DesktopClose.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

bool WaitUntil(const std::function<bool()>& done, int ms = 10000) {
    auto end = Clock::now() + std::chrono::milliseconds(ms);
    while (Clock::now() < end) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return done();
}

// A child process with its own environment; output to files.
class Child {
public:
    Child(const std::vector<std::string>& argv, const std::vector<std::string>& env, const std::string& out,
          const std::string& err) {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        std::vector<char*> args, envp;
        std::vector<std::string> a = argv, e = env;
        for (auto& s : a) args.push_back(s.data());
        args.push_back(nullptr);
        for (auto& s : e) envp.push_back(s.data());
        envp.push_back(nullptr);
        if (posix_spawnp(&mPid, a[0].c_str(), &actions, nullptr, args.data(), envp.data()) != 0) mPid = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~Child() {
        if (mPid > 0 && !mExited) {
            kill(mPid, SIGKILL);
            waitpid(mPid, nullptr, 0);
        }
    }
    bool Started() const { return mPid > 0; }
    // The exit code, or -1 when it did not end in time (or was killed).
    int Wait(int ms = 10000) {
        if (mExited) return mCode;
        int status = 0;
        bool ended = WaitUntil([&] { return waitpid(mPid, &status, WNOHANG) == mPid; }, ms);
        if (!ended) return -1;
        mExited = true;
        mCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return mCode;
    }

private:
    pid_t mPid = -1;
    bool mExited = false;
    int mCode = -1;
};

class TestAppDrive : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/zm-drive-XXXXXX";
        mTemp = mkdtemp(pattern);
        std::filesystem::create_directories(mTemp + "/home");
        std::filesystem::create_directories(mTemp + "/data");
        StartServer();
        ASSERT_FALSE(mDisplay.empty()) << "Xvfb did not start";
    }
    void TearDown() override {
        mApps.clear();
        if (mServer > 0) {
            kill(mServer, SIGTERM);
            waitpid(mServer, nullptr, 0);
        }
        if (!HasFailure()) std::system(("rm -rf '" + mTemp + "'").c_str());
    }

    // A server of our own, so no other test's windows take the pointer or the keyboard.
    void StartServer() {
        int fds[2];
        if (pipe(fds) != 0) return;
        std::string fd = std::to_string(fds[1]);
        const char* argv[] = {"Xvfb",         "-displayfd", fd.c_str(), "-screen", "0",
                              "1280x1024x24", "-nolisten",  "tcp",      nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        int rc = posix_spawnp(&mServer, "Xvfb", &actions, nullptr, const_cast<char**>(argv), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        if (rc != 0) {
            mServer = -1;
            close(fds[0]);
            return;
        }
        std::string number;
        char c;
        while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        close(fds[0]);
        if (!number.empty()) mDisplay = ":" + number;
    }

    std::vector<std::string> Env() const {
        std::vector<std::string> env{
            "DISPLAY=" + mDisplay, "HOME=" + mTemp + "/home", "XDG_DATA_HOME=" + mTemp + "/home/share",
            "PATH=" + std::string(getenv("PATH") ? getenv("PATH") : "/usr/bin:/bin"), "SDL_VIDEODRIVER=x11"};
        for (const char* name : {"ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS"}) {
            if (const char* value = getenv(name)) env.push_back(std::string(name) + "=" + value);
        }
        return env;
    }

    // Starts the test application; its output goes to <name>.out and <name>.err.
    Child& Start(const std::string& name, std::vector<std::string> args) {
        args.insert(args.begin(), ZM_TEST_APP_PATH);
        mApps.push_back(
            std::make_unique<Child>(args, Env(), mTemp + "/" + name + ".out", mTemp + "/" + name + ".err"));
        return *mApps.back();
    }
    std::string Out(const std::string& name) const { return ReadAll(mTemp + "/" + name + ".out"); }
    std::string Err(const std::string& name) const { return ReadAll(mTemp + "/" + name + ".err"); }
    bool WaitForLine(const std::string& name, const std::string& line, int ms = 10000) {
        return WaitUntil(
            [&] {
                for (const std::string& l : Lines(Out(name))) {
                    if (l == line) return true;
                }
                return false;
            },
            ms);
    }
    // The lines printed after the first n.
    std::vector<std::string> LinesFrom(const std::string& name, std::size_t n) const {
        std::vector<std::string> all = Lines(Out(name));
        return n >= all.size() ? std::vector<std::string>{}
                               : std::vector<std::string>(all.begin() + n, all.end());
    }

    std::string Xdotool(std::vector<std::string> args) {
        args.insert(args.begin(), "xdotool");
        std::string out = mTemp + "/xdotool.out";
        Child c(args, Env(), out, mTemp + "/xdotool.err");
        EXPECT_EQ(c.Wait(15000), 0) << args[1] << ": " << ReadAll(mTemp + "/xdotool.err");
        std::string text = ReadAll(out);
        while (!text.empty() && text.back() == '\n') text.pop_back();
        return text;
    }
    std::map<std::string, int> Geometry(const std::string& window) {
        std::map<std::string, int> g;
        for (const std::string& l : Lines(Xdotool({"getwindowgeometry", "--shell", window}))) {
            auto eq = l.find('=');
            if (eq != std::string::npos) g[l.substr(0, eq)] = std::atoi(l.c_str() + eq + 1);
        }
        return g;
    }
    std::vector<std::string> FindWindows(const std::string& caption) {
        std::string out = mTemp + "/search.out";
        Child c({"xdotool", "search", "--name", "^" + caption + "$"}, Env(), out, mTemp + "/search.err");
        c.Wait();
        return Lines(ReadAll(out));
    }

    void Close(const std::string& window) { ASSERT_TRUE(SendDesktopClose(mDisplay, std::stoul(window))); }

    std::string UserFolder() const { return mTemp + "/home/share/ZmTest/TestApp/"; }

    std::string mTemp;
    std::string mDisplay;
    pid_t mServer = -1;
    std::vector<std::unique_ptr<Child>> mApps;
};

const std::string kCaption = "Zm Test Application";

TEST_F(TestAppDrive, StartsWindowedTakesInputTogglesFullScreenAndEndsWhenClosed) {
    Child& app = Start("app", {"--data_path", mTemp + "/data"});
    ASSERT_TRUE(app.Started());
    ASSERT_TRUE(WaitForLine("app", "ready")) << Out("app") << Err("app");
    EXPECT_TRUE(WaitForLine("app", "cwd=" + mTemp + "/data", 0));

    std::string window = Xdotool({"search", "--sync", "--name", "^" + kCaption + "$"});
    ASSERT_FALSE(window.empty());
    std::map<std::string, int> g = Geometry(window);
    EXPECT_EQ(g["WIDTH"], 640);
    EXPECT_EQ(g["HEIGHT"], 480);
    EXPECT_EQ(g["X"], 100);
    EXPECT_EQ(g["Y"], 80);
    Xdotool({"windowfocus", "--sync", window});

    auto expectEvents = [&](const std::vector<std::string>& actions, const std::vector<std::string>& expected,
                            const char* what) {
        std::size_t before = Lines(Out("app")).size();
        Xdotool(actions);
        bool seen = WaitUntil([&] {
            std::vector<std::string> got = LinesFrom("app", before);
            std::vector<std::string> events;
            for (const std::string& l : got) {
                if (l.rfind("state ", 0) != 0) events.push_back(l);
            }
            return events.size() >= expected.size();
        });
        std::vector<std::string> events;
        for (const std::string& l : LinesFrom("app", before)) {
            if (l.rfind("state ", 0) != 0) events.push_back(l);
        }
        EXPECT_TRUE(seen) << what;
        EXPECT_EQ(events, expected) << what;
    };

    expectEvents({"mousemove", "150", "140"}, {"move 50 60"}, "move");
    expectEvents({"mousedown", "1"}, {"down 1 50 60"}, "press");
    expectEvents({"mousemove", "170", "150"}, {"drag 70 70"}, "drag");
    expectEvents({"mouseup", "1"}, {"up 1 70 70"}, "release");
    expectEvents({"click", "3"}, {"down 3 70 70", "up 3 70 70"}, "right click");
    std::this_thread::sleep_for(std::chrono::milliseconds(700));  // not a series with the last click
    expectEvents({"click", "--repeat", "2", "--delay", "80", "1"},
                 {"down 1 70 70", "up 1 70 70", "dblclick 1 70 70", "up 1 70 70"}, "double click");
    expectEvents({"click", "4"}, {"wheel 120 70 70"}, "wheel away");
    expectEvents({"click", "5"}, {"wheel -120 70 70"}, "wheel toward");
    expectEvents({"key", "a"}, {"keydown 97", "char 97", "keyup 97"}, "a");
    expectEvents({"key", "shift+a"}, {"keydown 0", "keydown 97", "char 65", "keyup 0", "keyup 97"}, "A");
    expectEvents({"key", "Return"}, {"keydown 271", "char 13", "keyup 271"}, "Enter");
    expectEvents({"key", "comma"}, {"keydown 0", "char 44", "keyup 0"}, "comma");
    expectEvents({"key", "F1"}, {"keydown 282", "keyup 282"}, "F1");

    // A held key: the desktop's auto-repeat repeats the character, not the key-down.
    {
        std::size_t from = Lines(Out("app")).size();
        Xdotool({"keydown", "a", "sleep", "1.2", "keyup", "a"});
        ASSERT_TRUE(WaitForLine("app", "keyup 97"));
        int downs = 0, chars = 0, ups = 0;
        for (const std::string& l : LinesFrom("app", from)) {
            downs += l == "keydown 97";
            chars += l == "char 97";
            ups += l == "keyup 97";
        }
        EXPECT_EQ(downs, 1);
        EXPECT_GT(chars, 1);
        EXPECT_EQ(ups, 1);
    }

    // Per-frame states: pressed, held, released, up.
    std::size_t before = Lines(Out("app")).size();
    Xdotool({"keydown", "space"});
    ASSERT_TRUE(WaitForLine("app", "state 32 2"));
    Xdotool({"keyup", "space"});
    ASSERT_TRUE(WaitUntil([&] {
        std::vector<std::string> l = LinesFrom("app", before);
        return !l.empty() && l.back() == "state 32 0";
    }));
    std::vector<std::string> states;
    for (const std::string& l : LinesFrom("app", before)) {
        if (l.rfind("state 32 ", 0) == 0) states.push_back(l);
    }
    EXPECT_EQ(states, (std::vector<std::string>{"state 32 1", "state 32 2", "state 32 3", "state 32 0"}));

    // Out of the client area: the move lands on the exit point, then the leave.
    before = Lines(Out("app")).size();
    Xdotool({"mousemove", "20", "20"});
    ASSERT_TRUE(WaitUntil([&] {
        for (const std::string& l : LinesFrom("app", before)) {
            if (l.rfind("leave ", 0) == 0) return true;
        }
        return false;
    }));
    std::vector<std::string> leaving = LinesFrom("app", before);
    ASSERT_GE(leaving.size(), 2u);
    std::string exitPoint = leaving.back().substr(6);
    EXPECT_EQ(leaving.back(), "leave " + exitPoint);
    EXPECT_EQ(leaving[leaving.size() - 2], "move " + exitPoint);
    EXPECT_EQ(exitPoint, "-80 -60");

    // Alt+Enter: full screen on the whole display and back; the Enter is no key-down.
    Xdotool({"mousemove", "150", "140"});
    before = Lines(Out("app")).size();
    Xdotool({"key", "alt+Return"});
    ASSERT_TRUE(WaitForLine("app", "mode windowed=0 size=1280x1024"));
    EXPECT_TRUE(WaitUntil([&] { return Geometry(window)["WIDTH"] == 1280; }));
    g = Geometry(window);
    EXPECT_EQ(g["HEIGHT"], 1024);
    EXPECT_EQ(g["X"], 0);
    EXPECT_EQ(g["Y"], 0);
    Xdotool({"windowfocus", "--sync", window});
    Xdotool({"key", "alt+Return"});
    ASSERT_TRUE(WaitForLine("app", "mode windowed=1 size=640x480"));
    EXPECT_TRUE(WaitUntil([&] { return Geometry(window)["WIDTH"] == 640; }));
    g = Geometry(window);
    EXPECT_EQ(g["X"], 100);
    EXPECT_EQ(g["Y"], 80);
    for (const std::string& l : LinesFrom("app", before)) EXPECT_NE(l, "keydown 271");

    // The log in the per-user folder, then the close button ends the program.
    std::string log = ReadAll(UserFolder() + "log.html");
    EXPECT_EQ(log.rfind("<html>", 0), 0u);
    EXPECT_NE(log.find("Test application started in '" + mTemp + "/data'"), std::string::npos);
    Close(window);
    EXPECT_EQ(app.Wait(), 0) << Err("app");
    log = ReadAll(UserFolder() + "log.html");
    EXPECT_GE(log.size(), 14u);
    EXPECT_EQ(log.substr(log.size() - 14), "</body></html>");
}

TEST_F(TestAppDrive, ASecondStartRaisesTheFirstWindowAndExits) {
    Child& first = Start("first", {"--data_path", mTemp + "/data"});
    ASSERT_TRUE(WaitForLine("first", "ready")) << Err("first");
    Child& second = Start("second", {"--data_path", mTemp + "/data"});
    EXPECT_EQ(second.Wait(), 0);
    EXPECT_TRUE(WaitForLine("second", "another instance", 0)) << Out("second");
    EXPECT_FALSE(WaitForLine("second", "ready", 0));
    EXPECT_TRUE(WaitUntil([&] {
        return Err("first").find("Restoring the window at the request of a later start") != std::string::npos;
    }));
    EXPECT_EQ(FindWindows(kCaption).size(), 1u);

    // Another caption is another program: it runs beside the first.
    Child& other = Start("other", {"--data_path", mTemp + "/data", "--caption", "Zm Other"});
    EXPECT_TRUE(WaitForLine("other", "ready")) << Err("other");
    std::string otherWindow = Xdotool({"search", "--sync", "--name", "^Zm Other$"});

    // Escape quits through the application's task.
    std::string window = Xdotool({"search", "--sync", "--name", "^" + kCaption + "$"});
    Xdotool({"mousemove", "150", "140"});
    Xdotool({"windowfocus", "--sync", window});
    Xdotool({"key", "Escape"});
    EXPECT_EQ(first.Wait(), 0) << Out("first");
    Close(otherWindow);
    EXPECT_EQ(other.Wait(), 0);
}

TEST_F(TestAppDrive, ADataFolderThatCannotBeEnteredIsALoggedFailure) {
    Child& app = Start("bad", {"--data_path", mTemp + "/missing"});
    EXPECT_EQ(app.Wait(), 0);
    EXPECT_NE(Err("bad").find("Cannot use the data folder '" + mTemp + "/missing'"), std::string::npos)
        << Err("bad");
    EXPECT_FALSE(WaitForLine("bad", "ready", 0));
    EXPECT_TRUE(FindWindows(kCaption).empty());
}

}  // namespace
