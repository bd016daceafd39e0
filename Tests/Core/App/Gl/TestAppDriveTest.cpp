// The test application on a private Xvfb server, driven with real input
// events (XTEST, through xdotool) and followed through what it prints, its
// window's geometry and its log file.
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "Tests/Support/Desktop.h"

namespace {

using testsupport::ChildProcess;
using testsupport::Lines;
using testsupport::ReadFile;
using testsupport::WaitUntil;

// Each test gets a new fixture and with it a desktop of its own, so windows, locks and logs do not
// carry over. The map holds plain pointers to processes that the desktop hands out by reference.
// The accessors use at(), so asking for a name that was not started throws.
class TestAppDrive : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(mDesktop.Ready()) << "Xvfb did not start";
        // Has to exist before a start, since the program enters the folder given by --data_path
        // and fails if it cannot.
        mDesktop.Folder().MakeFolder("data");
    }

    // Starts the test application; its output goes to <name>.out and <name>.err.
    ChildProcess& Start(const std::string& name, const std::vector<std::string>& args) {
        return *(mApps[name] = &mDesktop.Start(name, ZM_TEST_APP_PATH, args));
    }
    std::string Out(const std::string& name) const { return mApps.at(name)->Out(); }
    std::string Err(const std::string& name) const { return mApps.at(name)->Err(); }
    // With ms at 0 this does not wait, which suits a line that must already be there or one that
    // must be absent.
    bool WaitForLine(const std::string& name, const std::string& line, int ms = 10000) {
        return mApps.at(name)->WaitForLine(line, 0, ms);
    }
    // The lines printed after the first n.
    std::vector<std::string> LinesFrom(const std::string& name, std::size_t n) const {
        // Tests take the line count before an action and read from there afterwards. If nothing
        // has been added yet, n equals the size and the result is empty; the check also keeps
        // begin() + n within the vector.
        std::vector<std::string> all = Lines(Out(name));
        return n >= all.size() ? std::vector<std::string>{}
                               : std::vector<std::string>(all.begin() + n, all.end());
    }

    std::string Xdotool(const std::vector<std::string>& args) { return mDesktop.Xdotool(args); }
    std::map<std::string, int> Geometry(const std::string& window) { return mDesktop.Geometry(window); }
    std::vector<std::string> FindWindows(const std::string& caption) { return mDesktop.FindWindows(caption); }
    // A failed ASSERT in a helper leaves only the helper. The calling test goes on and notices
    // through the exit status it waits for.
    void Close(const std::string& window) { ASSERT_TRUE(mDesktop.Close(window)); }

    std::string Data() const { return (mDesktop.Folder() / "data").string(); }
    // Must match the path that the test application builds from its application-data folder, as
    // the log and the lock are looked for here.
    std::string UserFolder() const { return (mDesktop.DataHome() / "ZmTest/TestApp/").string(); }

    testsupport::Desktop mDesktop;
    std::map<std::string, ChildProcess*> mApps;
};

const std::string kCaption = "Zm Test Application";

TEST_F(TestAppDrive, StartsWindowedTakesInputTogglesFullScreenAndEndsWhenClosed) {
    ChildProcess& app = Start("app", {"--data_path", Data()});
    ASSERT_TRUE(app.Started());
    ASSERT_TRUE(WaitForLine("app", "ready")) << Out("app") << Err("app");
    // No wait is needed, because the program prints its folder before it prints ready.
    EXPECT_TRUE(WaitForLine("app", "cwd=" + Data(), 0));

    std::string window = mDesktop.WaitForWindow(kCaption, 30000);
    ASSERT_FALSE(window.empty());
    std::map<std::string, int> g = Geometry(window);
    EXPECT_EQ(g["WIDTH"], 640);
    EXPECT_EQ(g["HEIGHT"], 480);
    EXPECT_EQ(g["X"], 100);
    EXPECT_EQ(g["Y"], 80);
    // Key events go to the focused window. With --sync the tool returns only when the focus has
    // really moved, so the first key is not lost.
    Xdotool({"windowfocus", "--sync", window});

    // Waits until at least the expected number of events has appeared, then compares the complete
    // list, so an extra or reordered event fails as well. Lines starting with state are left out
    // because they come from polling once per frame and may fall anywhere between the events.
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

    // The pointer is moved in display coordinates and reported relative to the client area at
    // 100,80: 150 - 100 = 50 and 140 - 80 = 60.
    expectEvents({"mousemove", "150", "140"}, {"move 50 60"}, "move");
    expectEvents({"mousedown", "1"}, {"down 1 50 60"}, "press");
    // The button is still down from the step before, so the same kind of motion is now reported as
    // a drag. These steps depend on each other and cannot be reordered.
    expectEvents({"mousemove", "170", "150"}, {"drag 70 70"}, "drag");
    expectEvents({"mouseup", "1"}, {"up 1 70 70"}, "release");
    expectEvents({"click", "3"}, {"down 3 70 70", "up 3 70 70"}, "right click");
    std::this_thread::sleep_for(std::chrono::milliseconds(700));  // not a series with the last click
    // The second press is reported as dblclick in place of down, not in addition to it, while both
    // releases stay ordinary.
    expectEvents({"click", "--repeat", "2", "--delay", "80", "1"},
                 {"down 1 70 70", "up 1 70 70", "dblclick 1 70 70", "up 1 70 70"}, "double click");
    // X reports the wheel as buttons 4 and 5. One notch becomes plus or minus 120, the Windows
    // wheel unit, and no button event may appear beside it.
    expectEvents({"click", "4"}, {"wheel 120 70 70"}, "wheel away");
    expectEvents({"click", "5"}, {"wheel -120 70 70"}, "wheel toward");
    expectEvents({"key", "a"}, {"keydown 97", "char 97", "keyup 97"}, "a");
    // The key code stays 97 with Shift held and only the character changes to 65. Shift itself is
    // reported with code 0.
    expectEvents({"key", "shift+a"}, {"keydown 0", "keydown 97", "char 65", "keyup 0", "keyup 97"}, "A");
    expectEvents({"key", "Return"}, {"keydown 271", "char 13", "keyup 271"}, "Enter");
    // A key may have code 0 and still produce text, so the character event is the only one that
    // identifies the comma.
    expectEvents({"key", "comma"}, {"keydown 0", "char 44", "keyup 0"}, "comma");
    expectEvents({"key", "F1"}, {"keydown 282", "keyup 282"}, "F1");

    // A held key: the desktop's auto-repeat repeats the character, not the key-down.
    {
        std::size_t from = Lines(Out("app")).size();
        // The pause is part of the same command, so the key is held for 1.2 seconds, long enough
        // for auto-repeat to begin. The exact number of characters depends on timing, hence only
        // more than one is required.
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
    // The release is sent only after the held state was seen. A quicker release could end the
    // sequence before state 2 was printed.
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
    // The target lies left of and above the window: 20 - 100 = -80 and 20 - 80 = -60, so the exit
    // point has negative coordinates.
    Xdotool({"mousemove", "20", "20"});
    ASSERT_TRUE(WaitUntil([&] {
        for (const std::string& l : LinesFrom("app", before)) {
            if (l.rfind("leave ", 0) == 0) return true;
        }
        return false;
    }));
    std::vector<std::string> leaving = LinesFrom("app", before);
    ASSERT_GE(leaving.size(), 2u);
    // Skips the six characters of "leave " to get the point. Putting the line together again below
    // proves that the leave really came last, and the line before it must be a move to the same
    // point.
    std::string exitPoint = leaving.back().substr(6);
    EXPECT_EQ(leaving.back(), "leave " + exitPoint);
    EXPECT_EQ(leaving[leaving.size() - 2], "move " + exitPoint);
    EXPECT_EQ(exitPoint, "-80 -60");

    // Alt+Enter: full screen on the whole display and back; the Enter is no key-down.
    Xdotool({"mousemove", "150", "140"});
    before = Lines(Out("app")).size();
    Xdotool({"key", "alt+Return"});
    ASSERT_TRUE(WaitForLine("app", "mode windowed=0 size=1280x1024"));
    // The program prints its line as soon as it has asked for the switch, and the geometry seen
    // from outside may follow later, so it is polled.
    EXPECT_TRUE(WaitUntil([&] { return Geometry(window)["WIDTH"] == 1280; }));
    g = Geometry(window);
    EXPECT_EQ(g["HEIGHT"], 1024);
    EXPECT_EQ(g["X"], 0);
    EXPECT_EQ(g["Y"], 0);
    // The focus is set again after the switch so that the second Alt+Enter reaches the window.
    Xdotool({"windowfocus", "--sync", window});
    Xdotool({"key", "alt+Return"});
    ASSERT_TRUE(WaitForLine("app", "mode windowed=1 size=640x480"));
    EXPECT_TRUE(WaitUntil([&] { return Geometry(window)["WIDTH"] == 640; }));
    g = Geometry(window);
    EXPECT_EQ(g["X"], 100);
    EXPECT_EQ(g["Y"], 80);
    // The mark was taken before the first Alt+Enter, so this covers both switches. 271 is the code
    // a plain Enter gave above.
    for (const std::string& l : LinesFrom("app", before)) EXPECT_NE(l, "keydown 271");

    // The log in the per-user folder, then the close button ends the program.
    std::string log = ReadFile(UserFolder() + "log.html");
    EXPECT_EQ(log.rfind("<html>", 0), 0u);
    EXPECT_NE(log.find("Test application started in '" + Data() + "'"), std::string::npos);
    Close(window);
    EXPECT_EQ(app.Wait(), 0) << Err("app");
    // Read again because the closing tags are written when the program ends. They are 14
    // characters long, seven for each tag.
    log = ReadFile(UserFolder() + "log.html");
    EXPECT_GE(log.size(), 14u);
    EXPECT_EQ(log.substr(log.size() - 14), "</body></html>");
}

TEST_F(TestAppDrive, ASecondStartRaisesTheFirstWindowAndExits) {
    ChildProcess& first = Start("first", {"--data_path", Data()});
    ASSERT_TRUE(WaitForLine("first", "ready")) << Err("first");
    ChildProcess& second = Start("second", {"--data_path", Data()});
    // Finding another instance is not a failure: Init succeeds without adding a window, so the
    // program ends with 0.
    EXPECT_EQ(second.Wait(), 0);
    EXPECT_TRUE(WaitForLine("second", "another instance", 0)) << Out("second");
    EXPECT_FALSE(WaitForLine("second", "ready", 0));
    // The request reaches the first program on its own time, possibly after the second has exited,
    // so its error output is polled.
    EXPECT_TRUE(WaitUntil([&] {
        return Err("first").find("Restoring the window at the request of a later start") != std::string::npos;
    }));
    EXPECT_EQ(FindWindows(kCaption).size(), 1u);
    // The lock that the second start found is the program's own file in its
    // per-user folder; the data home shared with other programs gets none.
    std::vector<std::string> locks;
    for (const auto& e : std::filesystem::directory_iterator(UserFolder()))
        if (e.path().extension() == ".lock") locks.push_back(e.path().filename().string());
    EXPECT_EQ(locks.size(), 1u);
    for (const auto& e : std::filesystem::directory_iterator(mDesktop.DataHome()))
        EXPECT_TRUE(e.is_directory()) << e.path();

    // Another caption is another program: it runs beside the first.
    ChildProcess& other = Start("other", {"--data_path", Data(), "--caption", "Zm Other"});
    EXPECT_TRUE(WaitForLine("other", "ready")) << Err("other");
    std::string otherWindow = mDesktop.WaitForWindow("Zm Other", 30000);
    ASSERT_FALSE(otherWindow.empty());

    // Escape quits through the application's task.
    std::string window = mDesktop.WaitForWindow(kCaption, 30000);
    ASSERT_FALSE(window.empty());
    Xdotool({"mousemove", "150", "140"});
    // Both programs open their windows at the same position, so the focus is set explicitly to
    // make sure Escape goes to the first one.
    Xdotool({"windowfocus", "--sync", window});
    Xdotool({"key", "Escape"});
    EXPECT_EQ(first.Wait(), 0) << Out("first");
    Close(otherWindow);
    EXPECT_EQ(other.Wait(), 0);
}

TEST_F(TestAppDrive, ADataFolderThatCannotBeEnteredIsALoggedFailure) {
    ChildProcess& app = Start("bad", {"--data_path", mDesktop.Folder().String() + "/missing"});
    EXPECT_EQ(app.Wait(), 1);  // a failed start-up
    // The folder is entered before the log file is set up, so the message is looked for on
    // standard error and not in log.html.
    EXPECT_NE(Err("bad").find("Cannot use the data folder '" + mDesktop.Folder().String() + "/missing'"),
              std::string::npos)
        << Err("bad");
    EXPECT_NE(Err("bad").find("Start-up failed; the program ends"), std::string::npos) << Err("bad");
    EXPECT_FALSE(WaitForLine("bad", "ready", 0));
    EXPECT_TRUE(FindWindows(kCaption).empty());
}

}  // namespace
