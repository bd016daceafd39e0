// The process entry and the main loop. Each case runs in a child process of its
// own (the application is a process-wide singleton torn down at exit).
#include "Core/App/Application.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Core/App/Thread.h"
#include "Core/Base/String.h"
#include "Platform/Win32/MessageBox.h"
#include "Tests/Support/TempFolder.h"

namespace {

// A child task that finishes itself after a number of passes.
class CountdownTask : public base::Task {
public:
    // The count is decremented before it is compared with zero, so passes must be at least 1. With
    // 3 it goes 2, 1, 0 and the task finishes in its third update; starting from 0 it would step
    // to -1 and miss the comparison.
    explicit CountdownTask(int passes) : base::Task(false, false, true, false), mLeft(passes) {}
    ZMResultEnum OnUpdate(float dt) override {
        // The step is stored before the count is checked, so the finishing pass is recorded too
        // and dts.size() equals the number of updates the task received.
        dts.push_back(dt);
        if (--mLeft == 0) mFinished = true;
        return RESULT_OK;
    }
    std::vector<float> dts;

private:
    int mLeft;
};

// What the child's application did, checked by the child before it exits.
struct Record {
    int inits = 0;
    int updates = 0;
    std::vector<base::WString> arguments;
    // Stays null in the modes that add no child, so only tests of the other modes may read through
    // it.
    CountdownTask* child = nullptr;
};
// The factory takes no arguments and the entry creates the application itself, so the mode goes in
// and the results come out through these globals. They need no reset between cases because each
// case runs in a fresh process.
Record gRecord;

enum class Mode { kRunChild, kFailBeforeWindow, kFailAfterWindow, kFinishDuringInit, kRenderFailed };
Mode gMode = Mode::kRunChild;

class LoopApplication : public app::Application {
public:
    ZMResultEnum Init() override {
        // Counted before the mode is looked at, so a start-up that fails still shows as one call,
        // and zero means that Init was not reached at all.
        ++gRecord.inits;
        gRecord.arguments = GetArguments();
        switch (gMode) {
            case Mode::kRunChild:
                gRecord.child = new CountdownTask(3);
                AddChild(gRecord.child);
                return RESULT_OK;
            case Mode::kFailBeforeWindow:
                return RESULT_FAIL;
            case Mode::kFailAfterWindow:
                // A plain task stands in for the window here. What matters is that something has
                // already joined the application when the failure is returned, since a child alone
                // would otherwise keep the loop alive.
                gRecord.child = new CountdownTask(3);
                AddChild(gRecord.child);
                return RESULT_FAIL;
            case Mode::kFinishDuringInit:
                gRecord.child = new CountdownTask(3);
                AddChild(gRecord.child);
                Finish();
                return RESULT_OK;
            case Mode::kRenderFailed:
                // Only the flag is set here. The message belongs to the destruction of the
                // application, so the test can see it only while the process exits.
                SetRenderInitFailed(true);
                Finish();
                return RESULT_OK;
        }
        return RESULT_OK;
    }
    ZMResultEnum OnUpdate(float dt) override {
        // Counts passes of the main loop. The base call must stay, because it is what updates the
        // children and notices when they have finished.
        ++gRecord.updates;
        return app::Application::OnUpdate(dt);
    }
};

// The strings are taken by value because argv needs writable, null-terminated buffers. They live
// in args until the entry returns, and args must not be resized once the pointers have been
// collected.
int RunEntry(std::vector<std::string> args, Mode mode) {
    gMode = mode;
    // Must come before ProcessEntry, which gets its application from this singleton; set later,
    // the factory would have no effect on the run.
    base::Singletone<app::Application>::SetFactory([]() -> app::Application* { return new LoopApplication; });
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    // By the C convention argv[argc] is null. The terminator is therefore in the array but not in
    // the count passed below.
    argv.push_back(nullptr);
    return app::ProcessEntry(static_cast<int>(args.size()), argv.data());
}

// The suite's folder. Death-test children end with exit, which runs no
// destructor of the test: TMPDIR points into this folder, so the folders
// the children make are inside it and go with it.
std::unique_ptr<testsupport::TempFolder> gRoot;
std::unique_ptr<testsupport::ScopedEnv> gTmpDir;
std::unique_ptr<testsupport::ScopedEnv> gDataHome;

std::string TempFolder() {
    // Numbers the folders within one process: home1, home2 and so on. A child starts again at 1
    // without clashing, because its root is a different folder from its parent's.
    static int count = 0;
    return gRoot->MakeFolder("home" + std::to_string(++count)).string();
}

class ApplicationTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The root has to exist before the two variables can name it, and it must be created while
        // TMPDIR still has its outer value, or it would be looked for inside itself.
        gRoot = std::make_unique<testsupport::TempFolder>("app");
        gTmpDir = std::make_unique<testsupport::ScopedEnv>("TMPDIR", gRoot->String());
        gDataHome = std::make_unique<testsupport::ScopedEnv>("XDG_DATA_HOME", gRoot->String() + "/share");
    }
    static void TearDownTestSuite() {
        // Reverse order of the set-up: the environment guards go first, while the folder they
        // refer to still exists, and the folder goes last.
        gDataHome.reset();
        gTmpDir.reset();
        gRoot.reset();
    }
    // In this style the child starts the test program afresh and runs the test body up to its own
    // death statement. Globals are therefore new in each child, and any code in front of the
    // statement runs in the child as well as in the parent.
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

// Leaves through _Exit so that no exit handler or destructor runs after a failed check and changes
// the outcome. Each check in a body has its own nonzero code, so the exit status alone tells which
// one failed. A condition containing commas inside braces needs its own parentheses, or the
// preprocessor splits it into several arguments.
#define CHECK_OR_EXIT(cond, code)                              \
    do {                                                       \
        if (!(cond)) {                                         \
            std::fprintf(stderr, "check failed: %s\n", #cond); \
            std::_Exit(code);                                  \
        }                                                      \
    } while (0)

TEST_F(ApplicationTest, ArgumentsKeepTheirOrderAndTextWithoutTheProgramName) {
    // The last argument is the UTF-8 form of U+00E9, a space and x. It must arrive as a single
    // wide string, and the empty argument must keep its place instead of being dropped.
    EXPECT_EXIT(
        {
            setenv("XDG_DATA_HOME", TempFolder().c_str(), 1);
            int code = RunEntry({"/bin/prog", "--data_path", "", "\xc3\xa9 x"}, Mode::kRunChild);
            CHECK_OR_EXIT(code == 0, 2);
            CHECK_OR_EXIT((gRecord.arguments == std::vector<base::WString>{u"--data_path", u"", u"\u00e9 x"}),
                          3);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_EXIT(
        {
            RunEntry({"/bin/prog"}, Mode::kRunChild);
            CHECK_OR_EXIT(gRecord.arguments.empty(), 3);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(ApplicationTest, TheLoopLastsAsLongAsTheChildTask) {
    // The child's three updates against four of the application show that one more pass is spent
    // on noticing the finished child. The bounds on the first step catch a clock that was not
    // started before the loop, which would give a negative or very large value.
    EXPECT_EXIT(
        {
            RunEntry({"prog"}, Mode::kRunChild);
            CHECK_OR_EXIT(gRecord.inits == 1, 2);
            CHECK_OR_EXIT(gRecord.child->dts.size() == 3, 3);
            // The child joins in the first pass and is dropped in the pass that
            // sees it finished, which is the last.
            CHECK_OR_EXIT(gRecord.updates == 4, 4);
            CHECK_OR_EXIT(gRecord.child->dts[0] >= 0.0f && gRecord.child->dts[0] < 0.5f, 5);
            app::Application* a = base::Singletone<app::Application>::GetInstance();
            CHECK_OR_EXIT(a->IsFinished(), 6);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

// Before or after the window joined, a failed start-up never runs the loop
// (no black window left open) and the process says so: in the log and by its code.
TEST_F(ApplicationTest, AFailedStartUpIsLoggedSkipsTheLoopAndEndsWithCodeOne) {
    // The child repeats this loop from the start. GoogleTest numbers the death statements as they
    // are reached, so the child made for the second mode passes over the first one and stops at
    // its own.
    for (const Mode mode : {Mode::kFailBeforeWindow, Mode::kFailAfterWindow}) {
        EXPECT_EXIT(
            {
                int code = RunEntry({"prog"}, mode);
                CHECK_OR_EXIT(code == 1, 2);
                CHECK_OR_EXIT(gRecord.updates == 0, 3);
                std::exit(0);
            },
            ::testing::ExitedWithCode(0), "Start-up failed; the program ends");
    }
}

TEST_F(ApplicationTest, FinishingDuringStartUpSkipsTheLoop) {
    // The child task was added before Finish was called, so its empty list of steps shows that not
    // even one pass ran.
    EXPECT_EXIT(
        {
            RunEntry({"prog"}, Mode::kFinishDuringInit);
            CHECK_OR_EXIT(gRecord.updates == 0, 2);
            CHECK_OR_EXIT(gRecord.child->dts.empty(), 3);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(ApplicationTest, ARendererFailureIsShownWhenTheApplicationIsDestroyed) {
    // The box appears after the last check in the body, when the child can no longer test
    // anything. The hook therefore writes it to standard error, where the parent matches it. It
    // must be installed before the run and remain installed through exit.
    EXPECT_EXIT(
        {
            win32::SetMessageBoxHook([](HWND, LPCWSTR text, LPCWSTR caption, UINT type) {
                // Prints caption, text and type in that order, unlike the parameters. The type 16
                // in the expected line is MB_ICONERROR, and the message is matched letter for
                // letter with its regex characters escaped.
                std::fprintf(stderr, "BOX[%s|%s|%u]\n", base::ToNarrow(base::ENCODING_UTF8, caption).c_str(),
                             base::ToNarrow(base::ENCODING_UTF8, text).c_str(), type);
                return 1;
            });
            RunEntry({"prog"}, Mode::kRenderFailed);
            CHECK_OR_EXIT(gRecord.updates == 0, 2);
            std::exit(0);  // the singletons, and with them the box, go at exit
        },
        ::testing::ExitedWithCode(0),
        "BOX\\[Error\\|Failed to init DirectX 9 render: video card does'n support vertex shaders 1\\.1 "
        "and\\(or\\) "
        "pixel shaders 2\\.0\\|16\\]");
}

TEST_F(ApplicationTest, PlatformFoldersEndInOneSlashAndFallBackToDocuments) {
    // The application is made directly, without the entry, so InitPlatform can be called twice
    // with different environments. The doubled slashes in the first value must shrink to a single
    // one at the end. The second value, 301 characters long, is rejected, and the result becomes
    // the home folder plus a slash.
    EXPECT_EXIT(
        {
            std::string home = TempFolder();
            setenv("HOME", home.c_str(), 1);
            setenv("XDG_DATA_HOME", (home + "//data//").c_str(), 1);
            app::Application* a = new LoopApplication;
            CHECK_OR_EXIT(a->InitPlatform() == RESULT_OK, 2);
            std::string appData = base::ToNarrow(base::ENCODING_UTF8, a->GetAppDataFolder());
            CHECK_OR_EXIT(appData.back() == '/' && appData[appData.size() - 2] != '/', 3);
            CHECK_OR_EXIT(appData.find('\\') == std::string::npos, 4);
            std::string exe = base::ToNarrow(base::ENCODING_UTF8, a->GetExeFolder());
            CHECK_OR_EXIT(exe.size() > 1 && exe.front() == '/' && exe.back() == '/', 5);
            // An application-data folder that does not fit: the documents folder.
            setenv("XDG_DATA_HOME", ("/" + std::string(300, 'x')).c_str(), 1);
            CHECK_OR_EXIT(a->InitPlatform() == RESULT_OK, 6);
            CHECK_OR_EXIT(base::ToNarrow(base::ENCODING_UTF8, a->GetAppDataFolder()) == home + "/", 7);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(ApplicationTest, NoFolderAtAllEndsTheProcessBeforeStartUp) {
    // This ending differs from a failed Init: the entry returns 0, not 1, and inits stays 0
    // because the application's own start-up was never called.
    EXPECT_EXIT(
        {
            unsetenv("HOME");
            unsetenv("XDG_DATA_HOME");
            int code = RunEntry({"prog"}, Mode::kRunChild);
            CHECK_OR_EXIT(code == 0, 2);
            CHECK_OR_EXIT(gRecord.inits == 0, 3);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(ApplicationTest, TheLogFileLineReachesOnlyTheDebuggerOutput) {
    // The child runs this body again: it must find the parent's folder.
    if (!getenv("ZM_TEST_LOG_FOLDER")) setenv("ZM_TEST_LOG_FOLDER", (TempFolder() + "/").c_str(), 1);
    std::string folder = getenv("ZM_TEST_LOG_FOLDER");
    // The pattern is matched against the child's standard error, which is where the debugger
    // output can be seen. The same words are then looked for in the file, where they must be
    // absent.
    EXPECT_EXIT(
        {
            app::Application* a = new LoopApplication;
            a->InitPlatform();
            CHECK_OR_EXIT(a->InitLogFile(base::ToWide(base::ENCODING_UTF8, folder)) == RESULT_OK, 2);
            CHECK_OR_EXIT(a->GetUserFolder() == base::ToWide(base::ENCODING_UTF8, folder), 3);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "log\\.html\\(0\\): Html log file");
    // The parent gets here once the first child has ended. The child of the second death statement
    // also runs these lines, and it reaches its own statement only if the file is found, which is
    // why the folder travels in the environment.
    std::ifstream file(folder + "log.html", std::ios::binary);
    ASSERT_TRUE(file.good());
    std::stringstream text;
    text << file.rdbuf();
    EXPECT_EQ(text.str().rfind("<html>", 0), 0u);
    EXPECT_EQ(text.str().find("Html log file"), std::string::npos);
    // An unopenable log file is a failure, not a silent success.
    EXPECT_EXIT(
        {
            app::Application* a = new LoopApplication;
            a->InitPlatform();
            CHECK_OR_EXIT(a->InitLogFile(u"/proc/no-such-folder/") == RESULT_FAIL, 2);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

class FinishingThread : public app::Thread {
public:
    FinishingThread() : app::Thread(true, false, true, false) {}
    ZMResultEnum Run() override { return RESULT_OK; }
    // Static, because the count is read after the thread object itself has been deleted.
    static int deleted;
    ~FinishingThread() override { ++deleted; }
};
int FinishingThread::deleted = 0;

TEST_F(ApplicationTest, StartedThreadsAreListedFinishedWithTheApplicationAndDropped) {
    // The passes are made by hand so the state can be checked between them. Although Run returns
    // at once, the thread stays listed through the first pass. Finish marks it, and the second
    // pass drops and deletes it, which leaves the application with nothing to do and so finished.
    EXPECT_EXIT(
        {
            app::Application* a = base::Singletone<app::Application>::GetInstance();
            CHECK_OR_EXIT(a != nullptr, 1);
            auto* thread = new FinishingThread;
            CHECK_OR_EXIT(thread->Start(2), 2);
            CHECK_OR_EXIT(a->GetThreads().size() == 1, 3);
            a->OnUpdate(0.0f);
            CHECK_OR_EXIT(a->GetThreads().size() == 1 && !a->IsFinished(), 4);
            a->Finish();  // finishes the listed thread, not the application
            CHECK_OR_EXIT(thread->IsFinished() && !a->IsFinished(), 5);
            a->OnUpdate(0.0f);
            CHECK_OR_EXIT(a->GetThreads().empty() && FinishingThread::deleted == 1, 6);
            CHECK_OR_EXIT(a->IsFinished(), 7);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
