/*
 * Starts a private Xvfb server, learns its display number through a pipe, and runs programs and
 * xdotool against that display. StartServer fills mDisplay only when the server reported a number;
 * Env hands it to the children, and the close and screenshot calls use it directly. Programs are
 * kept in mPrograms and write into mFolder, so teardown goes programs first, then server, then
 * folder.
 */
#include "Tests/Support/Desktop.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

extern char** environ;

namespace testsupport {

namespace {

// The suppressions file named in LSAN_OPTIONS, if any (the last one counts).
std::string InheritedSuppressions(const std::string& options) {
    std::string path;
    // Takes the text after each match up to the next ':'; 13 is the length of "suppressions=".
    // From "suppressions=/a:verbosity=1" the path is /a.
    for (std::size_t at = options.find("suppressions="); at != std::string::npos;
         at = options.find("suppressions=", at + 1)) {
        const std::size_t start = at + 13, end = options.find(':', start);
        path = options.substr(start, end == std::string::npos ? std::string::npos : end - start);
    }
    return path.empty() ? std::string() : ReadFile(path);
}

}  // namespace

Desktop::Desktop(Options options) {
    mFolder.MakeFolder("home/share");
    StartServer(options);
    // The desktop bus library keeps a buffer to the end; a leak report would
    // fail every program started in a sanitizer build.
    const char* lsan = std::getenv("LSAN_OPTIONS");
    // Only one suppressions file counts, so the inherited rules are copied in beside the new one.
    // The leading line break keeps them apart when the inherited text does not end with one.
    mFolder.Put("lsan.supp", InheritedSuppressions(lsan ? lsan : "") + "\nleak:libdbus-1.so\n");
}

// Ends the programs while their server still runs, then stops and reaps the server. The test for a
// positive pid matters: kill with -1 would signal every process this user may signal.
Desktop::~Desktop() {
    mPrograms.clear();
    if (mServer > 0) {
        kill(mServer, SIGTERM);
        waitpid(mServer, nullptr, 0);
    }
}

void Desktop::StartServer(const Options& options) {
    int fds[2];
    if (pipe(fds) != 0) return;
    const std::string fd = std::to_string(fds[1]);
    const std::string screen = std::to_string(options.width) + "x" + std::to_string(options.height) + "x24";
    const char* argv[] = {"Xvfb",         "-displayfd", fd.c_str(), "-screen", "0",
                          screen.c_str(), "-nolisten",  "tcp",      nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const int rc = posix_spawnp(&mServer, "Xvfb", &actions, nullptr, const_cast<char**>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent's write end must go, or the read below would never see end of file if the server
    // exits without a number.
    close(fds[1]);
    if (rc != 0) {
        // A failed spawn leaves the pid unspecified, and the destructor tests it.
        mServer = -1;
        close(fds[0]);
        return;
    }
    // The server writes its display number once it accepts connections.
    std::string number;
    char c;
    while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    // No number means the server ended first: Ready stays false, and the destructor still reaps
    // the process.
    if (!number.empty()) mDisplay = ":" + number;
}

std::vector<std::string> Desktop::Env(const std::vector<std::string>& extra) const {
    const char* path = std::getenv("PATH");
    std::vector<std::string> env{"DISPLAY=" + mDisplay, "HOME=" + Home().string(),
                                 "XDG_DATA_HOME=" + DataHome().string(),
                                 "PATH=" + std::string(path ? path : "/usr/bin:/bin"), "SDL_VIDEODRIVER=x11"};
    for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS"}) {
        if (const char* value = std::getenv(name)) env.push_back(std::string(name) + "=" + value);
    }
    const char* lsan = std::getenv("LSAN_OPTIONS");
    // Stands after the inherited options because the last suppressions setting wins.
    env.push_back("LSAN_OPTIONS=" + (lsan ? std::string(lsan) + ":" : std::string()) +
                  "suppressions=" + (mFolder / "lsan.supp").string());
    for (const std::string& entry : extra) {
        // The name keeps its '=', so PATH= does not remove an entry such as PATHS=. Removing
        // before adding lets a later duplicate in `extra` win.
        const std::string name = entry.substr(0, entry.find('=') + 1);
        std::erase_if(env, [&](const std::string& e) { return e.rfind(name, 0) == 0; });
        env.push_back(entry);
    }
    return env;
}

ChildProcess& Desktop::Start(const std::string& name, const std::string& program,
                             const std::vector<std::string>& args, const std::vector<std::string>& extraEnv) {
    std::vector<std::string> argv{program};
    argv.insert(argv.end(), args.begin(), args.end());
    // Held by pointer, so the returned reference survives growth of mPrograms.
    mPrograms.push_back(
        std::make_unique<ChildProcess>(ChildProcess::Options{.argv = argv,
                                                             .env = Env(extraEnv),
                                                             .out = mFolder / (name + ".out"),
                                                             .err = mFolder / (name + ".err")}));
    return *mPrograms.back();
}

std::string Desktop::Xdotool(const std::vector<std::string>& args, int ms) {
    std::vector<std::string> argv{"xdotool"};
    argv.insert(argv.end(), args.begin(), args.end());
    RunResult run = Run(argv, Env(), ms);
    EXPECT_EQ(run.code, 0) << "xdotool " << (args.empty() ? "" : args[0]) << ": " << run.err;
    while (!run.out.empty() && run.out.back() == '\n') run.out.pop_back();
    return run.out;
}

// The caption goes into an anchored regular expression, so characters such as '(' or '.' act as
// pattern syntax. Unlike in Xdotool, a timeout records no test failure here.
std::string Desktop::WaitForWindow(const std::string& caption, int ms) {
    // xdotool's own --sync waits for ever; the run's timeout bounds it.
    RunResult run = Run({"xdotool", "search", "--sync", "--name", "^" + caption + "$"}, Env(), ms);
    const std::vector<std::string> found = Lines(run.out);
    return found.empty() ? std::string() : found.front();
}

std::vector<std::string> Desktop::FindWindows(const std::string& caption) {
    return Lines(Run({"xdotool", "search", "--name", "^" + caption + "$"}, Env()).out);
}

std::map<std::string, int> Desktop::Geometry(const std::string& window) {
    std::map<std::string, int> g;
    for (const std::string& l : Lines(Xdotool({"getwindowgeometry", "--shell", window}))) {
        const std::size_t eq = l.find('=');
        if (eq != std::string::npos) g[l.substr(0, eq)] = std::atoi(l.c_str() + eq + 1);
    }
    return g;
}

bool Desktop::Close(const std::string& window) {
    // The empty id of a fruitless WaitForWindow is turned away first, since stoul throws on it.
    return !window.empty() && SendDesktopClose(mDisplay, std::stoul(window));
}

bool Desktop::SaveScreenshot(const std::filesystem::path& png) const {
    ScreenPixels shot;
    return Grab(&shot) && shot.SavePng(png);
}

}  // namespace testsupport
