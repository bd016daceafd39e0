#pragma once
// A private X server (Xvfb) with a home folder of its own, for starting real
// programs on it and driving them as a user would: real input events through
// xdotool, the close button, screenshots, and what they print and log.
//
// Usage:
//   #include "Tests/Support/Desktop.h"
//   testsupport::Desktop desktop({.width = 1024, .height = 768});
//   ASSERT_TRUE(desktop.Ready());
//   testsupport::ChildProcess& game =
//       desktop.Start("game", GAME_PATH, {"--data_path", data}, {"ZM_FULLSCREEN=1"});
//   ASSERT_TRUE(game.WaitForLine("ready")) << game.Err();     // its standard output
//   std::string window = desktop.WaitForWindow("Caption");    // empty when none came
//   desktop.Xdotool({"mousemove", "100", "200", "click", "1"});
//   desktop.SaveScreenshot(desktop.Folder() / "shot.png");
//   std::string log = testsupport::ReadFile(desktop.DataHome() / "Company/App/log.html");
//   ASSERT_TRUE(desktop.Close(window));
//   EXPECT_EQ(game.Wait(15000), 0) << game.Err();
//
// No other test's windows take the pointer or the keyboard. Programs still
// running when the desktop goes are killed, then the server stops and the
// folder (home, outputs) is removed.
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Tests/Support/ChildProcess.h"
#include "Tests/Support/TempFolder.h"
#include "Tests/Support/XDisplay.h"

namespace testsupport {

class Desktop {
public:
    struct Options {
        int width = 1280;
        int height = 1024;
    };

    explicit Desktop(Options options);
    Desktop() : Desktop(Options{}) {}
    ~Desktop();
    Desktop(const Desktop&) = delete;
    Desktop& operator=(const Desktop&) = delete;

    // The server started and told its display number.
    bool Ready() const { return !mDisplay.empty(); }
    const std::string& Display() const { return mDisplay; }
    // Holds home/ and the programs' output files (<name>.out, <name>.err).
    const TempFolder& Folder() const { return mFolder; }
    // HOME of the programs, and their XDG_DATA_HOME (Home()/share).
    std::filesystem::path Home() const { return mFolder / "home"; }
    std::filesystem::path DataHome() const { return Home() / "share"; }

    // The environment of a program on this desktop: DISPLAY, HOME,
    // XDG_DATA_HOME, PATH, SDL_VIDEODRIVER=x11, this process's sanitizer
    // settings (leak reports of the desktop bus library suppressed), then
    // `extra` (NAME=value entries, which win over the ones above).
    std::vector<std::string> Env(const std::vector<std::string>& extra = {}) const;

    // Starts a program; its output goes to Folder()/<name>.out and .err.
    ChildProcess& Start(const std::string& name, const std::string& program,
                        const std::vector<std::string>& args, const std::vector<std::string>& extraEnv = {});

    // Runs xdotool on this display and returns its output without the final
    // line break; a failure or a timeout is a test failure.
    std::string Xdotool(const std::vector<std::string>& args, int ms = 15000);
    // The first window whose whole caption is `caption`, waiting up to `ms`;
    // empty when none came.
    std::string WaitForWindow(const std::string& caption, int ms = 15000);
    // The windows whose whole caption is `caption`, now.
    std::vector<std::string> FindWindows(const std::string& caption);
    // X, Y, WIDTH, HEIGHT (and SCREEN) of a window, as xdotool reports them.
    std::map<std::string, int> Geometry(const std::string& window);
    // What the desktop's close button sends.
    bool Close(const std::string& window);

    bool Grab(ScreenPixels* out) const { return GrabScreen(mDisplay, out); }
    bool SaveScreenshot(const std::filesystem::path& png) const;

private:
    void StartServer(const Options& options);

    TempFolder mFolder{"desktop"};
    std::string mDisplay;
    pid_t mServer = -1;
    std::vector<std::unique_ptr<ChildProcess>> mPrograms;
    int mToolRuns = 0;
};

}  // namespace testsupport
