// The publisher's link file: which lines name a link that may be opened,
// what reaches the browser's opener (never a shell, never a data file), and
// when the game opens it.
#include "Platform/Win32/Shell.h"
#include "Source/TD/PublisherLink.h"
#include "Source/TD/TDConfig.h"
#include "Source/TD/TDFeatureFlags.h"
#include "Tests/TD/TDTestSupport.h"

namespace {

using Lines = std::vector<std::string>;

// Each row pairs a whole file text with the link readUrl must return, where an empty string means
// refused. The key may be in either case but must touch its equals sign. A trailing blank or
// carriage return is dropped, while a blank inside the link refuses it. The scheme is matched
// whatever its case and returned as written.
TEST(PublisherLinkUrl, OnlyTheFirstUrlLineAndOnlyWebLinks) {
    struct Case {
        const char* text;
        const char* url;
    };
    // clang-format off
    const Case cases[] = {
        {"[InternetShortcut]\nURL=https://example.com/play\n", "https://example.com/play"},
        {"[InternetShortcut]\r\nurl=http://example.com/a?b=c \r\nIconIndex=0\r\n", "http://example.com/a?b=c"},
        {"URL=HTTPS://EXAMPLE.COM", "HTTPS://EXAMPLE.COM"},
        {"IconFile=x.ico\nURL=http://first\nURL=http://second\n", "http://first"},
        {"URL=file:///etc/passwd\n", ""},
        {"URL=javascript:alert(1)\n", ""},
        {"URL=play.url\n", ""},
        {"URL=https://example.com/a b\n", ""},
        {"URL=https://\n", ""},
        {"URL=http://example.com/\x01\n", ""},
        {"URL=-https://example.com\n", ""},
        {"URL = https://example.com\n", ""},
        {"https://example.com\n", ""},
        {"", ""},
    };
    // clang-format on
    for (const Case& c : cases) EXPECT_EQ(PublisherLink::readUrl(c.text), c.url) << c.text;
}

// Stands in for process starting: each argv is joined with blanks into one line of started, and
// nothing really runs.
class PublisherLinkTest : public tdtest::GameTest {
protected:
    void SetUp() override {
        tdtest::GameTest::SetUp();
        // The lambda holds this, so it must not stay installed longer than the fixture lives.
        win32::testing::SetProcessSpawner([this](const std::vector<std::string>& argv) {
            std::string line;
            for (const std::string& a : argv) line += (line.empty() ? "" : " ") + a;
            started.push_back(line);
            return 0;
        });
    }
    void TearDown() override {
        // Cleared before the base class tears down, so that no later start can reach a dead
        // fixture.
        win32::testing::SetProcessSpawner(nullptr);
        tdtest::GameTest::TearDown();
    }
    Lines started;
};

// An accepted link contains no blank, so the one blank in an expected line falls between the
// program and the link.
TEST_F(PublisherLinkTest, TheLinkGoesToXdgOpenAsOneArgument) {
    struct Case {
        const char* name;
        const char* file;  // null: no play.url
        Lines started;
        const char* logged;
    };
    // clang-format off
    const Case cases[] = {
        {"no link file", nullptr, {}, nullptr},
        {"a web link, shell characters and all", "[InternetShortcut]\nURL=https://example.com/x;$(id)|`id`\n",
         {"xdg-open https://example.com/x;$(id)|`id`"}, nullptr},
        {"a link with blanks", "URL=https://example.com/x; rm -rf ~\n", {}, "no http or https link"},
        {"a local file", "[InternetShortcut]\nURL=file:///bin/sh\n", {}, "no http or https link"},
        {"no URL line", "[InternetShortcut]\n", {}, "no http or https link"},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The file of the case before would otherwise still be there for a case that wants none.
        std::filesystem::remove("play.url");
        if (c.file != nullptr) Put("play.url", c.file);
        started.clear();
        Log().clear();
        PublisherLink::open();
        EXPECT_EQ(started, c.started);
        // A null entry means the log is not looked at, not that it must be empty.
        if (c.logged != nullptr) {
            EXPECT_TRUE(LogMentions(c.logged));
        }
    }
}

TEST_F(PublisherLinkTest, ALinkFileTooBigForOneIsRefused) {
    // The link in front is a good one, so size alone refuses it: 25 bytes of text plus
    // kMaxFileBytes newlines.
    Put("play.url", "URL=https://example.com/\n" + std::string(PublisherLink::kMaxFileBytes, '\n'));
    PublisherLink::open();
    EXPECT_TRUE(started.empty());
    EXPECT_TRUE(LogMentions("too big"));
}

// The feature's own switch overrules both of its options, and an option left out counts as off, as
// the third row shows.
TEST_F(PublisherLinkTest, TheConfigurationSaysWhetherToOpenItOnStartAndOnExit) {
    struct Case {
        const char* attributes;
        bool atStart;
        bool atExit;
    };
    // clang-format off
    const Case cases[] = {
        {"is_active=\"1\" open_on_start=\"1\" open_on_close=\"1\"", true, true},
        {"is_active=\"1\" open_on_start=\"0\" open_on_close=\"1\"", false, true},
        {"is_active=\"1\" open_on_start=\"1\"", true, false},
        {"is_active=\"0\" open_on_start=\"1\" open_on_close=\"1\"", false, false},
    };
    // clang-format on
    Put("play.url", "[InternetShortcut]\nURL=https://example.com/\n");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attributes);
        // Rewritten before the game is built, because preInit reads it.
        Put("td/config.xml", std::string("<config><features><feature name=\"publisher_url\" ") +
                                 c.attributes + "/></features></config>");
        started.clear();
        {
            // The inner block ends the game's life, and its destruction opens the exit link. The
            // config is declared later and so dies first; what the exit needs must be kept
            // elsewhere.
            tdtest::TestGame game(&render);
            TDConfig config;
            ASSERT_EQ(game.preInit(&config), RESULT_OK);
            EXPECT_EQ(started, c.atStart ? Lines{"xdg-open https://example.com/"} : Lines{});
            // Drops the start link, so that what follows the block is the exit's doing.
            started.clear();
        }
        EXPECT_EQ(started, c.atExit ? Lines{"xdg-open https://example.com/"} : Lines{});
        // The flags are global and would carry this case's settings into the next test.
        gFeatureFlags = TDFeatureFlags();
    }
}

}  // namespace
