// The framework's test application on a private Xvfb server of each screen
// size: full start-up, the layout drawn letterboxed where the fitting says, a
// real click reaching a button's listener, Alt+Enter both ways, and the close
// button ending the program with the log's closing tags.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Framework/ScreenFit.h"
#include "Tests/Core/Render/ImageFixtures.h"
#include "Tests/Support/Desktop.h"

namespace {

using testsupport::ChildProcess;
using testsupport::Lines;
using testsupport::ReadFile;

// One instance of the parameterised suite; its two numbers also become the test's name at the end
// of the file.
struct ScreenSize {
    int width;
    int height;
};

// Background, and the two buttons' colours and places in design units.
constexpr std::uint32_t kBackground = 0x2060A0;
// Colours are 0xRRGGBB without alpha; Solid adds the opaque byte. Keep the colours more than 8
// apart in at least one channel, otherwise Near takes one for another.
constexpr std::uint32_t kPlay = 0xDC2828;
constexpr std::uint32_t kQuit = 0x28C83C;
constexpr float kTextX = 412, kTextY = 200;
// The same numbers stand as literals in the layers.xml text of WriteLayout, so a button moved here
// must be moved there too. 412 centres a 200 wide button: (1024 - 200) / 2.
constexpr float kPlayX = 412, kPlayY = 300, kQuitX = 412, kQuitY = 450, kButtonW = 200, kButtonH = 80;

// Compares the three low bytes one by one and ignores the top byte, so alpha does not matter. Each
// channel may differ by 8: 0x2060A0 matches 0x2868A8, but not 0x2960A0, whose red is 9 away.
bool Near(std::uint32_t a, std::uint32_t b) {
    for (int shift : {0, 8, 16}) {
        // Both sides become int before the subtraction; as unsigned values 0x20 - 0x28 would wrap
        // to a huge number instead of giving -8.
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

// Gives each test its own desktop and a freshly written data folder. A test then calls StartApp,
// and only after that may it use Out, Err, Count or WaitForLine, which all go through mApp.
class FrameworkAppDriveBase : public ::testing::Test {
protected:
    void SetUp() override {
        // The server takes its size from mSize, so a derived fixture has to set that before it
        // calls this SetUp.
        mDesktop = std::make_unique<testsupport::Desktop>(
            testsupport::Desktop::Options{.width = mSize.width, .height = mSize.height});
        // A fatal failure here leaves SetUp, and GoogleTest then does not run the test body, so no
        // test meets a desktop that is not ready.
        ASSERT_TRUE(mDesktop->Ready()) << "Xvfb did not start";
        WriteLayout(Data() + "/layout/");
    }
    void TearDown() override { mDesktop.reset(); }

    // The assertion returns from this helper only: the caller carries on, while the recorded
    // failure still fails the test.
    static void Put(const std::string& path, const fixture::Bytes& bytes) {
        ASSERT_TRUE(testsupport::WriteFile(path, bytes)) << path;
    }
    static fixture::Bytes Solid(int w, int h, std::uint32_t rgb) {
        return fixture::MakePng(w, h, std::vector<std::uint32_t>(std::size_t(w) * h, 0xFF000000u | rgb));
    }
    // Writes a complete valid data set: the layout into the folder, the font into its sibling
    // "font". The folder must end in a slash, because file names are appended directly and the
    // data folder is derived from it below.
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
        // For "data/layout/" the first parent_path only drops the trailing slash and the second
        // yields "data". Without that slash the font would land one level too high.
        const std::string data = std::filesystem::path(folder).parent_path().parent_path().string();
        Put(data + "/font/label.fnt", fixture::Bytes(font.begin(), font.end()));
        // The page starts fully transparent. Columns 0 to 19 and 24 to 43 of the first 30 rows
        // turn white, matching the two glyph boxes in the font text; columns 20 to 23 stay clear
        // as the gap between them.
        std::vector<std::uint32_t> page(64 * 32, 0u);
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 44; ++x)
                if (x < 20 || x >= 24) page[y * 64 + x] = 0xFFFFFFFFu;
        Put(data + "/font/label_0.png", fixture::MakePng(64, 32, page));
    }

    std::string Data() const { return (mDesktop->Folder() / "data").string(); }
    std::string Out() const { return mApp->Out(); }
    std::string Err() const { return mApp->Err(); }
    // Taken before an action and passed to WaitForLine as its start, so that an equal line printed
    // earlier cannot satisfy the wait.
    std::size_t Count() const { return Lines(Out()).size(); }
    // The line, printed after the first `from` lines.
    bool WaitForLine(const std::string& line, std::size_t from = 0) {
        return mApp->WaitForLine(line, from, 15000);
    }
    std::string Xdotool(const std::vector<std::string>& args) { return mDesktop->Xdotool(args); }

    // Starts the program with full screen requested, followed by the caller's environment entries.
    // A further call points mApp at the new process, so the output helpers then read that one.
    void StartApp(const std::vector<std::string>& args, const std::vector<std::string>& env = {}) {
        std::vector<std::string> all = {"ZM_FULLSCREEN=1"};
        all.insert(all.end(), env.begin(), env.end());
        mApp = &mDesktop->Start("app", ZM_FRAMEWORK_APP_PATH, args, all);
    }
    // The log lies in the desktop's data home, which lasts for the whole test, so programs started
    // one after another in one test share this path.
    std::string LogHtml() const {
        return testsupport::ReadFile(mDesktop->DataHome() / "ZmTest/FrameworkApp/log.html");
    }

    // Plain TEST_F tests run at this default size; the parameterised fixture overwrites it.
    ScreenSize mSize{1024, 768};
    std::unique_ptr<testsupport::Desktop> mDesktop;
    // Not owned, and null until StartApp. It comes from the desktop, so it must not be used once
    // TearDown has reset that.
    ChildProcess* mApp = nullptr;
};

// Adds the parameter through WithParamInterface, because TestWithParam would bring in a second
// ::testing::Test base. The separate class also lets the base serve TEST_F, since one suite cannot
// mix TEST_F and TEST_P.
class FrameworkAppDrive : public FrameworkAppDriveBase, public ::testing::WithParamInterface<ScreenSize> {
protected:
    void SetUp() override {
        mSize = GetParam();
        FrameworkAppDriveBase::SetUp();
    }
};

// The pack arguments replace the first screen; a pack screen that has nothing
// to build, or the wrong number of arguments, fails the start-up after the
// window was made: the program ends at once, says why, and returns 1.
TEST_F(FrameworkAppDriveBase, PackArgumentsReplaceTheFirstScreen) {
    struct Case {
        std::vector<std::string> args;
        const char* reason;
    };
    const Case cases[] = {
        {{"--pack", "all"}, "Pack: no pack is mounted"},
        {{"--pack"}, "--pack takes exactly one folder"},
        {{"--pack", "a", "b"}, "--pack takes exactly one folder"},
    };
    for (const Case& c : cases) {
        // The argument count is enough to name the case in a failure, as the three cases have 2, 1
        // and 3 arguments.
        SCOPED_TRACE(c.args.size());
        StartApp(c.args);
        ASSERT_TRUE(mApp->Started());
        // Waiting for the exit comes before reading output and log, so both are complete when they
        // are searched.
        EXPECT_EQ(mApp->Wait(30000), 1) << Err();
        EXPECT_EQ(Out().find("ready"), std::string::npos);
        const std::string log = LogHtml();
        EXPECT_NE(log.find(c.reason), std::string::npos) << log;
        EXPECT_NE(log.find("Start-up failed; the program ends"), std::string::npos) << log;
        EXPECT_NE(log.find("</body></html>"), std::string::npos) << log;
    }
}

// A data folder whose first screen cannot be built ends the program at once,
// with its reason in log.html and exit code 1, instead of a black window that
// runs on; so does a per-user folder that cannot be made (the reason then
// goes to the debugger output, standard error).
TEST_F(FrameworkAppDriveBase, ABrokenDataFolderEndsTheProgramWithItsReason) {
    // Eight characters a hundred thousand times, 800,000 bytes of opened and never closed
    // elements. The expected reason is the parser's depth limit, not the missing end tags.
    std::string deep;
    for (int i = 0; i < 100000; ++i) deep += "<Layers>";
    // A valid layer placed ahead of the bad one, so that in the negative width case only "play" is
    // at fault.
    const std::string background = R"(<Layer name="background" x="0" y="0" width="1024" height="768"/>)";
    struct Case {
        const char* what;
        std::string layers;  // the layout's layers.xml; empty: no layout folder at all
        const char* reason;
    };
    const Case cases[] = {
        {"garbage", "\x01\x02 not a layer list", "layout/layers.xml' cannot be parsed"},
        {"nested 100 000 deep", deep, "XML_ELEMENT_DEPTH_EXCEEDED"},
        {"a button of negative width",
         "<Layers>" + background +
             R"(<Layer name="play" x="412" y="300" width="-200" height="80"/>)"
             R"(<Layer name="quit" x="412" y="450" width="200" height="80"/></Layers>)",
         "layer 'play' at line 1 has a negative size"},
        {"a layer that is its own atlas",
         R"(<Layers><Layer name="background" atlas="background" tu1="0" tv1="0" tu2="1" tv2="1"/></Layers>)",
         "layout/background' names itself as its atlas"},
        {"no layout folder", "", "No layout folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case damages the folder in its own way, so it is rebuilt whole first; otherwise the
        // damage of one case would leak into the next.
        std::filesystem::remove_all(Data());
        WriteLayout(Data() + "/layout/");
        if (c.layers.empty()) {
            std::filesystem::remove_all(Data() + "/layout");
        } else {
            // Only the layer list is replaced. The images and the font from WriteLayout stay
            // valid, which ties the failure to the list.
            Put(Data() + "/layout/layers.xml", fixture::Bytes(c.layers.begin(), c.layers.end()));
        }
        StartApp({"--data_path", Data()});
        ASSERT_TRUE(mApp->Started());
        EXPECT_EQ(mApp->Wait(30000), 1) << Err();
        EXPECT_EQ(Out().find("ready"), std::string::npos);
        const std::string log = LogHtml();
        EXPECT_NE(log.find(c.reason), std::string::npos) << log;
        EXPECT_NE(log.find("The first screen cannot be shown"), std::string::npos) << log;
        EXPECT_NE(log.find("Start-up failed; the program ends"), std::string::npos) << log;
    }
    // A data home below a plain file: the per-user folder cannot be made.
    const std::string plain = (mDesktop->Folder() / "plain").string();
    Put(plain, {1});
    // No directory can be created beneath a regular file, whatever the user's rights, so this
    // fails for root as well, where a read-only folder might not.
    StartApp({"--data_path", Data()}, {"XDG_DATA_HOME=" + plain + "/share"});
    ASSERT_TRUE(mApp->Started());
    EXPECT_EQ(mApp->Wait(30000), 1) << Err();
    EXPECT_NE(Err().find("ZmTest/FrameworkApp/' cannot be created"), std::string::npos) << Err();
    EXPECT_NE(Err().find("cannot open the log file"), std::string::npos) << Err();
    EXPECT_NE(Err().find("Start-up failed; the program ends"), std::string::npos) << Err();
}

// A desktop logout's SIGTERM and a terminal's Ctrl+C end the program the way its
// close button does: the exit path runs to the log's closing tags.
TEST_F(FrameworkAppDriveBase, TerminationSignalsCloseTheProgramAsItsCloseButtonDoes) {
    for (int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        // Without this, the closing tags left by the SIGTERM round could pass for those of the
        // SIGINT round.
        std::filesystem::remove(mDesktop->DataHome() / "ZmTest/FrameworkApp/log.html");
        StartApp({"--data_path", Data()});
        // The signal is sent only after a frame was drawn, so it meets the running program and not
        // its start-up.
        ASSERT_TRUE(WaitForLine("drawn")) << Out() << Err();
        mApp->Signal(signal);
        EXPECT_EQ(mApp->Wait(15000), 0) << Err();
        const std::string log = LogHtml();
        // 14 is the length of "</body></html>". A shorter log would make size() - 14 wrap round
        // and substr throw, hence the fatal check first. The comparison is with the very end, so
        // not even a newline may follow the tags.
        ASSERT_GE(log.size(), 14u);
        EXPECT_EQ(log.substr(log.size() - 14), "</body></html>");
    }
}

// Runs once per screen size. Expected places are computed with FitScreen instead of being written
// down per size, so the test checks that the running program draws and takes clicks where the
// fitting says. The steps build on each other: the window and the play position found early are
// used again after the mode switches.
TEST_P(FrameworkAppDrive, LetterboxedLayoutClickSwitchAndClose) {
    const ScreenSize size = mSize;
    StartApp({"--data_path", Data()});
    ASSERT_TRUE(mApp->Started());
    ASSERT_TRUE(WaitForLine("ready")) << Out() << Err();
    ASSERT_TRUE(WaitForLine("drawn")) << Out() << Err();
    // "drawn" comes from the program, while the pixels are read from the X server, so the picture
    // gets a moment to arrive there.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));

    // Where the fitting puts the picture on this screen.
    framework::ScreenFitInput in;
    // Must agree with the ZM_FULLSCREEN=1 that StartApp passes, or the computed places belong to
    // another mode.
    in.windowed = false;
    in.monitor.width = in.monitor.workWidth = size.width;
    in.monitor.height = in.monitor.workHeight = size.height;
    in.monitor.primary = true;
    framework::ScreenFit fit;
    ASSERT_EQ(framework::FitScreen(in, &fit), RESULT_OK);
    // The content is centred, so each margin is half of what is left over. On 1920x1080 the
    // content is 1440x1080, giving mx = 240, my = 0 and a scale of 1440 / 1024 = 1.40625.
    const float mx = (size.width - fit.contentWidth) / 2, my = (size.height - fit.contentHeight) / 2;
    const float sx = fit.contentWidth / fit.view.width, sy = fit.contentHeight / fit.view.height;
    // Design units to screen pixels: relative to the view, scaled, shifted by the margin, cut to
    // whole pixels. The middle of play, (512, 340), becomes (240 + 720, 478.125), so (960, 478) on
    // 1920x1080.
    auto toScreen = [&](float x, float y) {
        return std::pair<int, int>{static_cast<int>(mx + (x - fit.view.x) * sx),
                                   static_cast<int>(my + (y - fit.view.y) * sy)};
    };

    testsupport::ScreenPixels shot;
    ASSERT_TRUE(mDesktop->Grab(&shot));
    ASSERT_EQ(shot.width, size.width);
    auto expectColour = [&](std::pair<int, int> p, std::uint32_t colour, const char* what) {
        EXPECT_TRUE(Near(shot.At(p.first, p.second), colour))
            << what << " at " << p.first << "," << p.second << ": " << Hex(shot.At(p.first, p.second));
    };
    if (fit.barsShown) {
        if (fit.sideBars) {
            expectColour({2, size.height / 2}, 0, "left bar");
            expectColour({size.width - 3, size.height / 2}, 0, "right bar");
            // Two pixels outside the content, x = 238 for a margin of 240. Together with the
            // probes at the outer edges this shows that the bar reaches up to the picture.
            expectColour({static_cast<int>(mx) - 2, 5}, 0, "left bar's edge");
        } else {
            expectColour({size.width / 2, 2}, 0, "top bar");
            expectColour({size.width / 2, size.height - 3}, 0, "bottom bar");
            expectColour({5, static_cast<int>(my) - 2}, 0, "top bar's edge");
        }
    }
    expectColour(toScreen(5, 5), kBackground, "content's top-left");
    expectColour(toScreen(1018, 762), kBackground, "content's bottom-right");
    // Eight units inside the edge, about 11 pixels at scale 1.40625, keeps clear of colours
    // blended by scaling. Two opposite corners plus a point just outside pin down both place and
    // size.
    expectColour(toScreen(kPlayX + 8, kPlayY + 8), kPlay, "play's top-left");
    expectColour(toScreen(kPlayX + kButtonW - 8, kPlayY + kButtonH - 8), kPlay, "play's bottom-right");
    expectColour(toScreen(kPlayX - 8, kPlayY + 40), kBackground, "left of play");
    expectColour(toScreen(kQuitX + 100, kQuitY + 40), kQuit, "quit");
    // (10, 15) is the middle of the 20 x 30 block. The second letter starts one advance of 24
    // later, so its middle is at 34, and 22 is the middle of the gap from 20 to 24.
    expectColour(toScreen(kTextX + 10, kTextY + 15), 0xFFFFFF, "the text's H");
    expectColour(toScreen(kTextX + 34, kTextY + 15), 0xFFFFFF, "the text's I");
    expectColour(toScreen(kTextX + 22, kTextY + 15), kBackground, "between the letters");

    // A real click on play, through the input's coordinate conversion.
    std::string window = mDesktop->WaitForWindow("Zm Framework Test", 30000);
    ASSERT_FALSE(window.empty());
    // Key presses sent later go to the window that has the focus, so it is set explicitly and
    // waited for.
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
    // A line that should not appear cannot be waited for, so the program gets some time to print
    // it before the output is searched.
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
    // This wait and the next use the same starting count, so the lines may come in any order after
    // the key press.
    EXPECT_TRUE(WaitForLine("listener windowed=1", before));
    ASSERT_TRUE(WaitForLine("drawn", before));
    Xdotool({"windowfocus", "--sync", window});
    // Counted anew, otherwise the "drawn" of the switch to windowed mode would satisfy the wait
    // that follows the switch back.
    before = Count();
    Xdotool({"key", "alt+Return"});
    ASSERT_TRUE(WaitForLine("mode windowed=0 size=" + std::to_string(size.width) + "x" +
                                std::to_string(size.height) + " result=0",
                            before))
        << Out() << Err();
    ASSERT_TRUE(WaitForLine("drawn", before));
    // The click still lands after two switches.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // The play position was computed for full screen and holds again only because the program has
    // returned to that mode and size.
    before = Count();
    Xdotool({"mousemove", std::to_string(play.first), std::to_string(play.second), "click", "1"});
    EXPECT_TRUE(WaitForLine("click play", before)) << Out();

    // The close button ends the program; the log is closed.
    ASSERT_TRUE(mDesktop->Close(window));
    // The closing tags are written on the exit path, so the log is read only after the process has
    // ended.
    EXPECT_EQ(mApp->Wait(15000), 0) << Err();
    std::string log = ReadFile(mDesktop->DataHome() / "ZmTest/FrameworkApp/log.html");
    EXPECT_EQ(log.rfind("<html>", 0), 0u);
    // The log is HTML, so the arrow of the logged call appears with its ">" escaped.
    EXPECT_NE(log.find("mRender-&gt;PrepareSwitchScreenMode()"), std::string::npos);
    ASSERT_GE(log.size(), 14u);
    EXPECT_EQ(log.substr(log.size() - 14), "</body></html>");
}

// The sizes cover the three shapes of the fitting: no bars at 1024x768, side bars of 240 pixels at
// 1920x1080, and top and bottom bars of 32 pixels at 1280x1024.
INSTANTIATE_TEST_SUITE_P(Screens, FrameworkAppDrive,
                         ::testing::Values(ScreenSize{1024, 768}, ScreenSize{1920, 1080},
                                           ScreenSize{1280, 1024}),
                         [](const ::testing::TestParamInfo<ScreenSize>& info) {
                             // GoogleTest allows only letters, digits and underscores in a
                             // parameter name, hence the plain "x" between the numbers.
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

}  // namespace
