/*
 * Starts programs for tests, sends their output to files and collects how they ended. A child is
 * spawned in the constructor, and Collect is the one place that reaps it and fixes its exit code;
 * Running, Wait and Kill all go through it. Output is read back from the files, so it can be
 * examined while the child still runs. Run joins these steps into a single call with a time limit.
 */
#include "Tests/Support/ChildProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <sstream>
#include <thread>

#include "Tests/Support/TempFolder.h"

extern char** environ;

namespace testsupport {

// Asks every 20 ms and once more after the deadline, so a limit of 0 still gets one check and a
// late success is not missed.
bool WaitUntil(const std::function<bool()>& done, int ms) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return done();
}

// A line break at the end adds no empty line: "a\nb" and "a\nb\n" both give two lines.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

std::vector<std::string> CurrentEnv() {
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) env.emplace_back(*e);
    return env;
}

std::vector<std::string> SanitizerEnv() {
    std::vector<std::string> env;
    for (const char* name : {"ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS"}) {
        if (const char* value = std::getenv(name)) env.push_back(std::string(name) + "=" + value);
    }
    return env;
}

ChildProcess::ChildProcess(Options options) : mOptions(std::move(options)) {
    if (mOptions.argv.empty()) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    auto redirect = [&](int fd, const std::filesystem::path& path) {
        // With no path given, the output is thrown away instead of mixing with the test's own.
        if (path.empty()) {
            posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", O_WRONLY, 0);
        } else {
            posix_spawn_file_actions_addopen(&actions, fd, path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        }
    };
    redirect(1, mOptions.out);
    redirect(2, mOptions.err);
    // The spawn call wants writable char pointers. They lead into these copies, which must stay
    // unchanged until it returns.
    std::vector<std::string> args = mOptions.argv, env = mOptions.env;
    std::vector<char*> argv, envp;
    for (std::string& s : args) argv.push_back(s.data());
    argv.push_back(nullptr);
    for (std::string& s : env) envp.push_back(s.data());
    envp.push_back(nullptr);
    // posix_spawnp searches the PATH of this process, not the child's.
    if (posix_spawnp(&mPid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) mPid = -1;
    posix_spawn_file_actions_destroy(&actions);
}

ChildProcess::~ChildProcess() {
    if (Started() && !mExited) Kill();
}

// Reaps the child at most once. After that the system may give its process number to another
// program, so mExited keeps later calls away from it.
bool ChildProcess::Collect(bool block) {
    if (mExited) return true;
    if (!Started()) return false;
    int status = 0;
    const pid_t got = waitpid(mPid, &status, block ? 0 : WNOHANG);
    if (got != mPid) return false;
    mExited = true;
    if (WIFEXITED(status)) {
        mCode = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        // The shell's convention: a child killed by SIGKILL, signal 9, reports 137.
        mCode = 128 + WTERMSIG(status);
    }
    return true;
}

bool ChildProcess::Running() { return Started() && !Collect(/*block=*/false); }

int ChildProcess::Wait(int ms) {
    if (!Started()) return kTimedOut;
    // Running out of time leaves the child running; ending it is up to the caller or the
    // destructor.
    if (!WaitUntil([&] { return Collect(/*block=*/false); }, ms)) return kTimedOut;
    return mCode;
}

void ChildProcess::Signal(int signal) {
    if (Started() && !mExited) kill(mPid, signal);
}

int ChildProcess::Kill() {
    if (!Started()) return kTimedOut;
    if (!mExited) {
        kill(mPid, SIGKILL);
        // Waits without a limit, which is fine because SIGKILL cannot be caught or ignored. A
        // child that had already been collected keeps its earlier code.
        Collect(/*block=*/true);
    }
    return mCode;
}

std::string ChildProcess::Out() const {
    return mOptions.out.empty() ? std::string() : ReadFile(mOptions.out);
}

std::string ChildProcess::Err() const {
    return mOptions.err.empty() ? std::string() : ReadFile(mOptions.err);
}

bool ChildProcess::WaitForLine(const std::string& line, std::size_t from, int ms) const {
    return WaitUntil(
        [&] {
            const std::vector<std::string> all = OutLines();
            // Starting at a given line lets a caller wait for a repeat of a line it has already
            // seen.
            for (std::size_t i = from; i < all.size(); ++i) {
                if (all[i] == line) return true;
            }
            return false;
        },
        ms);
}

RunResult Run(const std::vector<std::string>& argv, const std::vector<std::string>& env, int ms) {
    // Declared before the child and so destroyed after it: the child is gone before its output
    // folder is.
    TempFolder temp("run");
    ChildProcess child({.argv = argv, .env = env, .out = temp / "out", .err = temp / "err"});
    RunResult result;
    result.code = child.Wait(ms);
    // The code stays kTimedOut because the result of Kill is dropped. Output written up to then is
    // still returned.
    if (result.code == ChildProcess::kTimedOut) child.Kill();
    result.out = child.Out();
    result.err = child.Err();
    return result;
}

}  // namespace testsupport
