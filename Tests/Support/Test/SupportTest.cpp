// The test-support library: what the other suites rely on when a test fails
// half-way, a child misbehaves or a folder was locked.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "Tests/Support/ChildProcess.h"
#include "Tests/Support/ComRef.h"
#include "Tests/Support/Desktop.h"
#include "Tests/Support/Png.h"
#include "Tests/Support/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using testsupport::ChildProcess;

TEST(TempFolder, GoesWithEverythingInsideEvenLockedFolders) {
    fs::path path;
    {
        testsupport::TempFolder temp("support");
        // Copied out, because the check after the block needs the path when `temp` no longer
        // exists.
        path = temp.Path();
        ASSERT_TRUE(fs::is_directory(path));
        // rfind with start position 0 can only match at the front, so this is a starts-with test;
        // the rest of the name is random.
        EXPECT_EQ(path.filename().string().rfind("zm-support-", 0), 0u);
        // The explicit length 3 keeps the zero byte and the "y" after it; a plain literal would
        // stop at "x". Reading the same three bytes back shows that the helpers don't treat
        // content as C strings.
        temp.Put("a/b/c.txt", std::string("x\0y", 3));
        EXPECT_EQ(temp.Read("a/b/c.txt"), std::string("x\0y", 3));
        EXPECT_TRUE(temp.Exists("a/b"));
        temp.MakeFolder("locked/inner");
        temp.Put("locked/inner/file", "z");
        // The inner folder is locked first: once "locked" has mode 0, an ordinary user can no
        // longer reach anything below it. The destructor must then unlock from the outside in.
        chmod((temp / "locked/inner").c_str(), 0);
        chmod((temp / "locked").c_str(), 0);
    }
    EXPECT_FALSE(fs::exists(path));
}

TEST(TempFolder, AForkedChildThatExitsLeavesTheParentsFolder) {
    testsupport::TempFolder temp("support-fork");
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // A second object in the child owns its own folder; the parent's stays.
        { testsupport::TempFolder copy("support-child"); }
        // std::exit does not destroy automatic objects, so the braces above are what end `copy`
        // and remove its folder before the child leaves.
        std::exit(0);
    }
    int status = 0;
    // Waiting first means the child has finished whatever it does to folders before the parent
    // looks.
    waitpid(child, &status, 0);
    EXPECT_TRUE(fs::is_directory(temp.Path()));
}

TEST(TempFolder, ScopedCurrentFolderAndEnvPutBackWhatWasThere) {
    const fs::path before = fs::current_path();
    testsupport::TempFolder temp("support-cwd");
    {
        // `inside` lives in an inner scope, so the process has left the folder before `temp`
        // removes it.
        testsupport::ScopedCurrentFolder inside(temp.Path());
        // Both sides are made canonical because the temporary folder may be reached through a
        // symbolic link, while the current path comes back resolved.
        EXPECT_EQ(fs::canonical(fs::current_path()), fs::canonical(temp.Path()));
        testsupport::ScopedEnv set("ZM_SUPPORT_TEST", "1");
        EXPECT_STREQ(getenv("ZM_SUPPORT_TEST"), "1");
        {
            // The nested guard must bring back the outer guard's "1", not the state before both;
            // the outer one then returns the variable to unset.
            testsupport::ScopedEnv unset("ZM_SUPPORT_TEST", std::nullopt);
            EXPECT_EQ(getenv("ZM_SUPPORT_TEST"), nullptr);
        }
        EXPECT_STREQ(getenv("ZM_SUPPORT_TEST"), "1");
    }
    EXPECT_EQ(getenv("ZM_SUPPORT_TEST"), nullptr);
    EXPECT_EQ(fs::current_path(), before);
}

TEST(ChildProcess, ExitCodesSignalsTimeoutsAndOutput) {
    struct Case {
        const char* what;
        std::string script;
        int waitMs;
        int code;
        std::string out;
    };
    // A death by signal is expected as 128 plus the signal number, the shell's convention: SIGTERM
    // is 15, so the code is 143. The last script sleeps far longer than its 100 ms wait, so the
    // timeout does not depend on a close race.
    const Case cases[] = {
        {.what = "success", .script = "echo one; echo two", .waitMs = 5000, .code = 0, .out = "one\ntwo\n"},
        {.what = "an exit code", .script = "exit 3", .waitMs = 5000, .code = 3, .out = ""},
        {.what = "a signal", .script = "kill -TERM $$", .waitMs = 5000, .code = 128 + SIGTERM, .out = ""},
        {.what = "still running",
         .script = "sleep 30",
         .waitMs = 100,
         .code = ChildProcess::kTimedOut,
         .out = ""},
    };
    testsupport::TempFolder temp("support-child");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // All cases write to the same two files. "exit 3" expects empty output straight after a
        // case that printed two lines, so leftovers from an earlier child would show up here.
        ChildProcess child({.argv = {"sh", "-c", c.script},
                            .env = testsupport::CurrentEnv(),
                            .out = temp / "out",
                            .err = temp / "err"});
        ASSERT_TRUE(child.Started());
        EXPECT_EQ(child.Wait(c.waitMs), c.code);
        if (c.code != ChildProcess::kTimedOut) {
            EXPECT_EQ(child.Out(), c.out);
        } else {
            // A timed-out Wait leaves the child alive. Kill then ends it and returns its code, 128
            // + 9 = 137, after which it no longer counts as running.
            EXPECT_TRUE(child.Running());
            EXPECT_EQ(child.Kill(), 128 + SIGKILL);
            EXPECT_FALSE(child.Running());
        }
    }
    ChildProcess missing({.argv = {"/no/such/program"}});
    // Only a non-zero result is required, so the test does not fix how a program that cannot be
    // started is reported.
    EXPECT_NE(missing.Wait(5000), 0);
}

TEST(ChildProcess, WaitForLineSeesWholeLinesFromAGivenLine) {
    testsupport::TempFolder temp("support-lines");
    ChildProcess child({.argv = {"sh", "-c", "echo ready; echo ready-not; sleep 0.2; echo later"},
                        .env = testsupport::CurrentEnv(),
                        .out = temp / "out"});
    // Waiting for the last line first ensures that the earlier ones have been written, so the
    // checks below can use a timeout of 0.
    EXPECT_TRUE(child.WaitForLine("later", 0, 5000));
    EXPECT_TRUE(child.WaitForLine("ready", 0, 0));
    EXPECT_FALSE(child.WaitForLine("ready", 1, 0));
    EXPECT_FALSE(child.WaitForLine("read", 0, 0));
    EXPECT_EQ(child.Wait(5000), 0);

    const testsupport::RunResult run = testsupport::Run({"sh", "-c", "echo out; echo err >&2; exit 4"});
    EXPECT_EQ(run.code, 4);
    EXPECT_EQ(run.out, "out\n");
    EXPECT_EQ(run.err, "err\n");
    // The child would sleep for 30 seconds; the 100 ms limit has to cut the run short.
    EXPECT_EQ(testsupport::Run({"sleep", "30"}, testsupport::CurrentEnv(), 100).code,
              ChildProcess::kTimedOut);
}

// Counts like a COM object, starting with the creator's one reference, but never deletes itself,
// so the tests can read the count after the last release.
struct Counted {
    unsigned long AddRef() { return ++refs; }
    unsigned long Release() { return --refs; }
    unsigned long refs = 1;
};

TEST(ComRef, ReleasesOnceWhateverHappens) {
    Counted a, b;
    {
        testsupport::ComRef<Counted> ref(&a);
        // Still 1: the constructor takes over the caller's reference without adding one.
        EXPECT_EQ(ref->refs, 1u);
        Counted** slot = ref.Out();  // the slot releases what was held
        EXPECT_EQ(a.refs, 0u);
        *slot = &b;
        // The move hands over b's single reference without touching the count. At the end of the
        // block only `moved` releases it, giving 0; a second release would wrap the unsigned count
        // to a huge value.
        testsupport::ComRef<Counted> moved = std::move(ref);
        EXPECT_EQ(ref.Get(), nullptr);
        EXPECT_EQ(moved.Get(), &b);
    }
    EXPECT_EQ(b.refs, 0u);
    b.refs = 2;
    testsupport::ComRef<Counted> ref(&b);
    EXPECT_EQ(ref.Reset(), 1u);  // what Release left
    EXPECT_EQ(ref.Reset(), 0u);  // nothing held
    ref.Reset(&a);
    // Out() had brought this count to 0, so it is set to 1 to make a release by Detach or the
    // destructor visible.
    a.refs = 1;
    EXPECT_EQ(ref.Detach(), &a);
    EXPECT_EQ(a.refs, 1u);
}

TEST(Png, HeaderAndSizeOfTheEncodedPixels) {
    // No pixels are passed, so the size fields must come from the arguments. The 33 bytes are the
    // 8-byte signature and the whole IHDR chunk: 4 length, 4 type, 13 data and 4 checksum.
    const std::vector<std::uint8_t> png = testsupport::EncodePng(3, 2, {});
    ASSERT_GT(png.size(), 33u);
    EXPECT_EQ(std::string(png.begin() + 1, png.begin() + 4), "PNG");
    EXPECT_EQ(std::string(png.begin() + 12, png.begin() + 16), "IHDR");
    // Width fills bytes 16 to 19 and height 20 to 23, so these are the lowest bytes of each.
    EXPECT_EQ(png[19], 3);  // width, big-endian
    EXPECT_EQ(png[23], 2);
    // The closing chunk has no data, which puts its type just before the final 4-byte checksum.
    EXPECT_EQ(std::string(png.end() - 8, png.end() - 4), "IEND");
}

TEST(Desktop, EnvironmentEntriesGivenLastWin) {
    testsupport::Desktop desktop({.width = 320, .height = 200});
    ASSERT_TRUE(desktop.Ready());
    const std::vector<std::string> env = desktop.Env({"SDL_VIDEODRIVER=dummy", "ZM_EXTRA=1"});
    // Counting whole entries shows that a given value replaces the default instead of standing
    // beside it, where the winner would depend on who reads the list.
    auto count = [&](const std::string& entry) { return std::count(env.begin(), env.end(), entry); };
    EXPECT_EQ(count("SDL_VIDEODRIVER=dummy"), 1);
    EXPECT_EQ(count("SDL_VIDEODRIVER=x11"), 0);
    EXPECT_EQ(count("ZM_EXTRA=1"), 1);
    EXPECT_EQ(count("HOME=" + desktop.Home().string()), 1);
    EXPECT_EQ(count("DISPLAY=" + desktop.Display()), 1);

    testsupport::ScreenPixels shot;
    ASSERT_TRUE(desktop.Grab(&shot));
    EXPECT_EQ(shot.width, 320);
    EXPECT_EQ(shot.height, 200);
    ASSERT_TRUE(desktop.SaveScreenshot(desktop.Folder() / "shot.png"));
    // The file is compared byte for byte with an encoding of the earlier grab, so the screen must
    // not change between the two. The grab has no alpha, hence the added 0xFF.
    EXPECT_EQ(testsupport::ReadFileBytes(desktop.Folder() / "shot.png"),
              testsupport::EncodePng(320, 200, [&] {
                  std::vector<std::uint32_t> argb;
                  for (std::uint32_t p : shot.rgb) argb.push_back(0xFF000000u | p);
                  return argb;
              }()));
    EXPECT_TRUE(desktop.WaitForWindow("no such window", 200).empty());
}

}  // namespace
