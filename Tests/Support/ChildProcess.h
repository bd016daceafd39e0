#pragma once
// A program started by a test, with its own arguments and environment, its
// output in files, and its exit code collected with a timeout.
//
// Usage:
//   #include "Tests/Support/ChildProcess.h"
//   testsupport::TempFolder temp("run");
//   testsupport::ChildProcess tool({.argv = {"oggenc", "-o", out, in},
//                                   .env = testsupport::CurrentEnv(),
//                                   .out = temp / "tool.out", .err = temp / "tool.err"});
//   ASSERT_TRUE(tool.Started());
//   ASSERT_TRUE(tool.WaitForLine("ready"));          // a whole line of its output
//   EXPECT_EQ(tool.Wait(5000), 0) << tool.Err();     // exit code, or kTimedOut
//   // or, for a short command: testsupport::Run({"xdotool", "version"}, env).code
//
// A child still running when the object goes is killed and reaped, so a
// failed assertion never leaves a process behind.
#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace testsupport {

// Polls `done` every 20 ms until it holds or `ms` have passed; the last answer.
bool WaitUntil(const std::function<bool()>& done, int ms = 10000);
// The lines of a text, without their line breaks.
std::vector<std::string> Lines(const std::string& text);

// This process's environment as NAME=value entries.
std::vector<std::string> CurrentEnv();
// The sanitizer settings (ASAN_OPTIONS, LSAN_OPTIONS, UBSAN_OPTIONS) of this
// process, for a child started with an environment of its own.
std::vector<std::string> SanitizerEnv();

class ChildProcess {
public:
    static constexpr int kTimedOut = -1;

    struct Options {
        // argv[0] is looked up in this process's PATH unless it holds a '/'.
        std::vector<std::string> argv{};
        std::vector<std::string> env{};
        // Where its standard output and error go; empty: /dev/null.
        std::filesystem::path out{};
        std::filesystem::path err{};
    };

    explicit ChildProcess(Options options);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool Started() const { return mPid > 0; }
    pid_t Pid() const { return mPid; }
    // Still running (not yet collected by Wait).
    bool Running();
    // The exit code; 128 + the signal's number when a signal ended it;
    // kTimedOut when it has not ended within `ms` (it keeps running).
    int Wait(int ms = 10000);
    void Signal(int signal);
    // SIGKILL and collect; the code Wait then returns.
    int Kill();

    std::string Out() const;
    std::string Err() const;
    std::vector<std::string> OutLines() const { return Lines(Out()); }
    // Waits for `line` as a whole line of the output, at or after line `from`.
    bool WaitForLine(const std::string& line, std::size_t from = 0, int ms = 10000) const;

private:
    bool Collect(bool block);

    Options mOptions;
    pid_t mPid = -1;
    bool mExited = false;
    int mCode = kTimedOut;
};

struct RunResult {
    int code = ChildProcess::kTimedOut;  // as ChildProcess::Wait; killed when it timed out
    std::string out;
    std::string err;
};

// Runs a program to its end (or kills it after `ms`) and returns its output.
RunResult Run(const std::vector<std::string>& argv, const std::vector<std::string>& env = CurrentEnv(),
              int ms = 15000);

}  // namespace testsupport
