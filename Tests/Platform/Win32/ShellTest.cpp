// Opening a document through the shell: only web links with the verb
// "open", started as xdg-open with the link as its one argument.
#include <gtest/gtest.h>

#include "Platform/Win32/Shell.h"

namespace {

TEST(ShellExecute, OnlyWebLinksReachTheOpener) {
    struct Case {
        const char* operation;
        const char* file;
        const char* parameters;
        bool opened;
    };
    // clang-format off
    const Case cases[] = {
        {"open", "https://example.com/", nullptr, true},
        {nullptr, "http://example.com/a?x=1&y=2", nullptr, true},
        {"open", "HTTP://EXAMPLE.COM", "", true},
        {"open", "https://example.com/$(reboot)", nullptr, true},
        {"print", "https://example.com/", nullptr, false},
        {"open", "https://example.com/", "--new-window", false},
        {"open", "file:///etc/passwd", nullptr, false},
        {"open", "play.url", nullptr, false},
        {"open", "/bin/sh", nullptr, false},
        {"open", "https://", nullptr, false},
        {"open", "https://example.com/ x", nullptr, false},
        {"open", "https://example.com/\n--help", nullptr, false},
        {"open", nullptr, nullptr, false},
    };
    // clang-format on
    std::vector<std::vector<std::string>> started;
    // The spawner holds a reference to the local vector, so it has to be taken out again before
    // the vector goes out of scope.
    win32::testing::SetProcessSpawner([&started](const std::vector<std::string>& argv) {
        started.push_back(argv);
        return 0;
    });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file ? c.file : "(null)");
        // Cleared for each row so that the count below belongs to this call alone.
        started.clear();
        const INT_PTR answer =
            reinterpret_cast<INT_PTR>(ShellExecuteA(nullptr, c.operation, c.file, c.parameters, nullptr, 1));
        if (c.opened) {
            // ShellExecute answers with a number above 32 for success and an error code up to 32
            // otherwise.
            EXPECT_GT(answer, 32);
            ASSERT_EQ(started.size(), 1u);
            // The whole argument list is compared: the $(reboot) row must arrive as one literal
            // argument, not expanded by a shell.
            EXPECT_EQ(started[0], (std::vector<std::string>{"xdg-open", c.file}));
        } else {
            EXPECT_EQ(answer, SE_ERR_NOASSOC);
            EXPECT_TRUE(started.empty());
        }
    }
    win32::testing::SetProcessSpawner(nullptr);
}

TEST(ShellExecute, AnOpenerThatCannotStartIsReported) {
    // A spawner result of 0 counted as started in the test above; the 2 here must come back as
    // SE_ERR_FNF.
    win32::testing::SetProcessSpawner([](const std::vector<std::string>&) { return 2; });
    EXPECT_EQ(reinterpret_cast<INT_PTR>(
                  ShellExecuteA(nullptr, "open", "https://example.com/", nullptr, nullptr, 1)),
              SE_ERR_FNF);
    win32::testing::SetProcessSpawner(nullptr);
}

}  // namespace
