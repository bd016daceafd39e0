// The framework's test application on a private Xvfb server of each screen
// size: full start-up, the layout drawn letterboxed where the fitting says, a
// real click reaching a button's listener, Alt+Enter both ways, and the close
// button ending the program with the log's closing tags.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Framework/ScreenFit.h"
#include "Tests/Core/App/Gl/DesktopClose.h"
#include "Tests/Core/Render/ImageFixtures.h"
#include "Tests/Framework/ScreenGrab.h"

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

bool WaitUntil(const std::function<bool()>& done, int ms = 15000) {
    auto end = Clock::now() + std::chrono::milliseconds(ms);
    while (Clock::now() < end) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return done();
}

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
    int Wait(int ms = 15000) {
        if (mExited) return mCode;
        int status = 0;
        if (!WaitUntil([&] { return waitpid(mPid, &status, WNOHANG) == mPid; }, ms)) return -1;
        mExited = true;
        mCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return mCode;
    }

private:
    pid_t mPid = -1;
    bool mExited = false;
    int mCode = -1;
};

struct ScreenSize {
    int width;
    int height;
};

// Background, and the two buttons' colours and places in design units.
constexpr std::uint32_t kBackground = 0x2060A0;
constexpr std::uint32_t kPlay = 0xDC2828;
constexpr std::uint32_t kQuit = 0x28C83C;
constexpr float kTextX = 412, kTextY = 200;
constexpr float kPlayX = 412, kPlayY = 300, kQuitX = 412, kQuitY = 450, kButtonW = 200, kButtonH = 80;

bool Near(std::uint32_t a, std::uint32_t b) {
    for (int shift : {0, 8, 16}) {
        int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
        if (d < -8 || d > 8) return false;
    }
    return true;
}

std::string Hex(std::uint32_t v) {
    char text[16];
    std::snprintf(text, sizeof text, "%06X", v);
    return text;
}

class FrameworkAppDriveBase : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/zm-framework-drive-XXXXXX";
        mTemp = mkdtemp(pattern);
        std::filesystem::create_directories(mTemp + "/home");
        WriteLayout(mTemp + "/data/layout/");
        std::ofstream(mTemp + "/lsan.supp") << "leak:libdbus-1.so\n";
        StartServer(mSize);
        ASSERT_FALSE(mDisplay.empty()) << "Xvfb did not start";
    }
    void TearDown() override {
        mApp.reset();
        if (mServer > 0) {
            kill(mServer, SIGTERM);
            waitpid(mServer, nullptr, 0);
        }
        if (!HasFailure()) std::filesystem::remove_all(mTemp);
    }

    static void Put(const std::string& path, const fixture::Bytes& bytes) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    }
    static fixture::Bytes Solid(int w, int h, std::uint32_t rgb) {
        return fixture::MakePng(w, h, std::vector<std::uint32_t>(std::size_t(w) * h, 0xFF000000u | rgb));
    }
    static void WriteLayout(const std::string& folder) {
        Put(folder + "background.png", Solid(1024, 768, kBackground));
        Put(folder + "play.png", Solid(200, 80, kPlay));
        Put(folder + "quit.png", Solid(200, 80, kQuit));
        std::string xml =
            "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Layers>\n"
            "  <Layer name=\"background\" x=\"0\" y=\"0\" width=\"1024\" height=\"768\"/>\n"
            "  <Layer name=\"play\" x=\"412\" y=\"300\" width=\"200\" height=\"80\"/>\n"
            "  <Layer name=\"quit\" x=\"412\" y=\"450\" width=\"200\" height=\"80\"/>\n"
            "</Layers>\n";
        Put(folder + "layers.xml", fixture::Bytes(xml.begin(), xml.end()));
        // "H" and "I" are white blocks of 20 x 30 advancing 24.
        const std::string font =
            "<?xml version=\"1.0\"?>\n<font>\n"
            "<info face=\"Blocks\" size=\"32\" bold=\"0\" italic=\"0\" charset=\"\" unicode=\"1\" "
            "stretchH=\"100\" smooth=\"1\" aa=\"1\" padding=\"0,0,0,0\" spacing=\"1,1\" outline=\"0\"/>\n"
            "<common lineHeight=\"32\" base=\"26\" scaleW=\"64\" scaleH=\"32\" pages=\"1\" packed=\"0\" "
            "alphaChnl=\"0\" redChnl=\"4\" greenChnl=\"4\" blueChnl=\"4\"/>\n"
            "<pages><page id=\"0\" file=\"label_0.png\"/></pages>\n<chars count=\"2\">\n"
            "<char id=\"72\" x=\"0\" y=\"0\" width=\"20\" height=\"30\" xoffset=\"0\" yoffset=\"0\" "
            "xadvance=\"24\" page=\"0\" chnl=\"15\"/>\n"
            "<char id=\"73\" x=\"24\" y=\"0\" width=\"20\" height=\"30\" xoffset=\"0\" yoffset=\"0\" "
            "xadvance=\"24\" page=\"0\" chnl=\"15\"/>\n</chars>\n</font>\n";
        const std::string data = std::filesystem::path(folder).parent_path().parent_path().string();
        Put(data + "/font/label.fnt", fixture::Bytes(font.begin(), font.end()));
        std::vector<std::uint32_t> page(64 * 32, 0u);
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 44; ++x)
                if (x < 20 || x >= 24) page[y * 64 + x] = 0xFFFFFFFFu;
        Put(data + "/font/label_0.png", fixture::MakePng(64, 32, page));
    }

    void StartServer(const ScreenSize& size) {
        int fds[2];
        if (pipe(fds) != 0) return;
        std::string fd = std::to_string(fds[1]);
        std::string screen = std::to_string(size.width) + "x" + std::to_string(size.height) + "x24";
        const char* argv[] = {"Xvfb",         "-displayfd", fd.c_str(), "-screen", "0",
                              screen.c_str(), "-nolisten",  "tcp",      nullptr};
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
        std::vector<std::string> env{"DISPLAY=" + mDisplay,
                                     "HOME=" + mTemp + "/home",
                                     "XDG_DATA_HOME=" + mTemp + "/home/share",
                                     "PATH=" + std::string(getenv("PATH") ? getenv("PATH") : "/usr/bin:/bin"),
                                     "SDL_VIDEODRIVER=x11",
                                     "ZM_FULLSCREEN=1"};
        for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS"})
            if (const char* value = getenv(name)) env.push_back(std::string(name) + "=" + value);
        // The desktop bus library keeps a buffer to the end in sanitizer builds.
        std::string lsan = getenv("LSAN_OPTIONS") ? std::string(getenv("LSAN_OPTIONS")) + ":" : std::string();
        env.push_back("LSAN_OPTIONS=" + lsan + "suppressions=" + mTemp + "/lsan.supp");
        return env;
    }
    std::string Out() const { return ReadAll(mTemp + "/app.out"); }
    std::string Err() const { return ReadAll(mTemp + "/app.err"); }
    std::size_t Count() const { return Lines(Out()).size(); }
    // The line, printed after the first `from` lines.
    bool WaitForLine(const std::string& line, std::size_t from = 0) {
        return WaitUntil([&] {
            std::vector<std::string> all = Lines(Out());
            for (std::size_t i = from; i < all.size(); ++i)
                if (all[i] == line) return true;
            return false;
        });
    }
    std::string Xdotool(std::vector<std::string> args) {
        args.insert(args.begin(), "xdotool");
        std::string out = mTemp + "/xdotool.out";
        Child c(args, Env(), out, mTemp + "/xdotool.err");
        EXPECT_EQ(c.Wait(), 0) << args[1] << ": " << ReadAll(mTemp + "/xdotool.err");
        std::string text = ReadAll(out);
        while (!text.empty() && text.back() == '\n') text.pop_back();
        return text;
    }

    void StartApp(std::vector<std::string> args) {
        args.insert(args.begin(), ZM_FRAMEWORK_APP_PATH);
        mApp = std::make_unique<Child>(args, Env(), mTemp + "/app.out", mTemp + "/app.err");
    }

    ScreenSize mSize{1024, 768};
    std::string mTemp;
    std::string mDisplay;
    pid_t mServer = -1;
    std::unique_ptr<Child> mApp;
};

class FrameworkAppDrive : public FrameworkAppDriveBase, public ::testing::WithParamInterface<ScreenSize> {
protected:
    void SetUp() override {
        mSize = GetParam();
        FrameworkAppDriveBase::SetUp();
    }
};

// A failure of the first-screen step comes after the window runs: the loop
// goes on with the window open and no screen, until the window is closed.
TEST_F(FrameworkAppDriveBase, PackArgumentsReplaceTheFirstScreen) {
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--pack", "all"}, std::vector<std::string>{"--pack"},
          std::vector<std::string>{"--pack", "a", "b"}}) {
        SCOPED_TRACE(args.size());
        StartApp(args);
        ASSERT_TRUE(mApp->Started());
        std::string window = Xdotool({"search", "--sync", "--name", "^Zm Framework Test$"});
        ASSERT_FALSE(window.empty()) << Err();
        ASSERT_TRUE(WaitForLine("drawn")) << Out() << Err();
        EXPECT_EQ(Out().find("ready"), std::string::npos);
        ASSERT_TRUE(SendDesktopClose(mDisplay, std::stoul(window)));
        EXPECT_EQ(mApp->Wait(), 0) << Err();
        mApp.reset();
    }
}

TEST_P(FrameworkAppDrive, LetterboxedLayoutClickSwitchAndClose) {
    const ScreenSize size = mSize;
    StartApp({"--data_path", mTemp + "/data"});
    ASSERT_TRUE(mApp->Started());
    ASSERT_TRUE(WaitForLine("ready")) << Out() << Err();
    ASSERT_TRUE(WaitForLine("drawn")) << Out() << Err();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));

    // Where the fitting puts the picture on this screen.
    framework::ScreenFitInput in;
    in.windowed = false;
    in.monitor.width = in.monitor.workWidth = size.width;
    in.monitor.height = in.monitor.workHeight = size.height;
    in.monitor.primary = true;
    framework::ScreenFit fit;
    ASSERT_EQ(framework::FitScreen(in, &fit), RESULT_OK);
    const float mx = (size.width - fit.contentWidth) / 2, my = (size.height - fit.contentHeight) / 2;
    const float sx = fit.contentWidth / fit.view.width, sy = fit.contentHeight / fit.view.height;
    auto toScreen = [&](float x, float y) {
        return std::pair<int, int>{static_cast<int>(mx + (x - fit.view.x) * sx),
                                   static_cast<int>(my + (y - fit.view.y) * sy)};
    };

    ScreenPixels shot;
    ASSERT_TRUE(GrabScreen(mDisplay, &shot));
    ASSERT_EQ(shot.width, size.width);
    auto expectColour = [&](std::pair<int, int> p, std::uint32_t colour, const char* what) {
        EXPECT_TRUE(Near(shot.At(p.first, p.second), colour))
            << what << " at " << p.first << "," << p.second << ": " << Hex(shot.At(p.first, p.second));
    };
    if (fit.barsShown) {
        if (fit.sideBars) {
            expectColour({2, size.height / 2}, 0, "left bar");
            expectColour({size.width - 3, size.height / 2}, 0, "right bar");
            expectColour({static_cast<int>(mx) - 2, 5}, 0, "left bar's edge");
        } else {
            expectColour({size.width / 2, 2}, 0, "top bar");
            expectColour({size.width / 2, size.height - 3}, 0, "bottom bar");
            expectColour({5, static_cast<int>(my) - 2}, 0, "top bar's edge");
        }
    }
    expectColour(toScreen(5, 5), kBackground, "content's top-left");
    expectColour(toScreen(1018, 762), kBackground, "content's bottom-right");
    expectColour(toScreen(kPlayX + 8, kPlayY + 8), kPlay, "play's top-left");
    expectColour(toScreen(kPlayX + kButtonW - 8, kPlayY + kButtonH - 8), kPlay, "play's bottom-right");
    expectColour(toScreen(kPlayX - 8, kPlayY + 40), kBackground, "left of play");
    expectColour(toScreen(kQuitX + 100, kQuitY + 40), kQuit, "quit");
    expectColour(toScreen(kTextX + 10, kTextY + 15), 0xFFFFFF, "the text's H");
    expectColour(toScreen(kTextX + 34, kTextY + 15), 0xFFFFFF, "the text's I");
    expectColour(toScreen(kTextX + 22, kTextY + 15), kBackground, "between the letters");

    // A real click on play, through the input's coordinate conversion.
    std::string window = Xdotool({"search", "--sync", "--name", "^Zm Framework Test$"});
    ASSERT_FALSE(window.empty());
    Xdotool({"windowfocus", "--sync", window});
    auto play = toScreen(kPlayX + 100, kPlayY + 40);
    std::size_t before = Count();
    Xdotool({"mousemove", std::to_string(play.first), std::to_string(play.second)});
    Xdotool({"click", "1"});
    EXPECT_TRUE(WaitForLine("click play", before)) << Out();
    // Not on a button: nothing.
    before = Count();
    auto empty = toScreen(100, 100);
    Xdotool({"mousemove", std::to_string(empty.first), std::to_string(empty.second), "click", "1"});
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    for (const std::string& l : Lines(Out())) {
        if (l.rfind("click", 0) == 0) {
            EXPECT_EQ(l, "click play");
        }
    }

    // Alt+Enter: windowed at the game size, then full screen again.
    before = Count();
    Xdotool({"key", "alt+Return"});
    ASSERT_TRUE(WaitForLine("mode windowed=1 size=1024x768 result=0", before)) << Out() << Err();
    EXPECT_TRUE(WaitForLine("listener windowed=1", before));
    ASSERT_TRUE(WaitForLine("drawn", before));
    Xdotool({"windowfocus", "--sync", window});
    before = Count();
    Xdotool({"key", "alt+Return"});
    ASSERT_TRUE(WaitForLine("mode windowed=0 size=" + std::to_string(size.width) + "x" +
                                std::to_string(size.height) + " result=0",
                            before))
        << Out() << Err();
    ASSERT_TRUE(WaitForLine("drawn", before));
    // The click still lands after two switches.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    before = Count();
    Xdotool({"mousemove", std::to_string(play.first), std::to_string(play.second), "click", "1"});
    EXPECT_TRUE(WaitForLine("click play", before)) << Out();

    // The close button ends the program; the log is closed.
    ASSERT_TRUE(SendDesktopClose(mDisplay, std::stoul(window)));
    EXPECT_EQ(mApp->Wait(), 0) << Err();
    std::string log = ReadAll(mTemp + "/home/share/ZmTest/FrameworkApp/log.html");
    EXPECT_EQ(log.rfind("<html>", 0), 0u);
    EXPECT_NE(log.find("mRender-&gt;PrepareSwitchScreenMode()"), std::string::npos);
    ASSERT_GE(log.size(), 14u);
    EXPECT_EQ(log.substr(log.size() - 14), "</body></html>");
}

INSTANTIATE_TEST_SUITE_P(Screens, FrameworkAppDrive,
                         ::testing::Values(ScreenSize{1024, 768}, ScreenSize{1920, 1080},
                                           ScreenSize{1280, 1024}),
                         [](const ::testing::TestParamInfo<ScreenSize>& info) {
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

}  // namespace
