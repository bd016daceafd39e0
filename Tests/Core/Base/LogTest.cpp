/*
 * Drives the log from a single statement down to the stored bytes, checking the HTML file, the
 * plain text handed to writers, standard error and what happens at process exit. A statement
 * builds a temporary log block, takes its tags and arguments, and has reached the writers by the
 * time the statement ends. Recorder keeps the plain text in a vector owned by the test. Since the
 * log also writes when it is destroyed, several tests put it in an inner scope and compare the
 * results after that scope closes.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "Core/Base/Log.h"
#include "Core/Base/LogUtf8File.h"
#include "Core/Base/MainLog.h"
#include "Tests/Support/TempFolder.h"

namespace {

// Holds a plain pointer to the test's vector. The log still sends "log terminated" while it is
// destroyed, so the vector has to be declared before the log.
class Recorder : public base::LogOutput {
public:
    explicit Recorder(std::vector<base::WString>* texts) : texts(texts) {}
    void Write(const base::WString& text) override { texts->push_back(text); }
    std::vector<base::WString>* texts;
};

class TempFolder : public testsupport::TempFolder {
public:
    TempFolder() : testsupport::TempFolder("log") {}
    base::WString Wide(const std::string& name) const {
        // Each byte becomes one UTF-16 unit, which is right for ASCII paths only.
        const std::string p = String() + "/" + name;
        return base::WString(p.begin(), p.end());
    }
};

// The page header as stored: CRLF line ends, UTF-8 declared.
const std::string kHeader =
    "<html><head><meta http-equiv=Content-Type content=\"text/html; charset=utf-8\">"
    "<meta http-equiv=Content-Language content=ru><style>\r\n"
    "body {font-family:verdana;}\r\n"
    "hr { size:1px;color:000000 }\r\n"
    "div.error { border-width:0 0 0 0px;border-style:solid;border-color:FF0000;color:AA0000;"
    "background:#CCCCCC;font-weight:bold;padding-bottom:0px; }\r\n"
    "span.info { color:000000; }\r\n"
    "div.block { border-width:1px;border-style:solid;border-color:000000;padding:3px;margin-bottom:5px; }\r\n"
    "div.blockhead { border-width:0px;padding:3px; font-weight:bold ;color:000000;background:#DDDDDD;}\r\n"
    "</style></head>\r\n"
    "<body>\r\n";

// The block is a temporary that lives until the semicolon, so SetTag and the % arguments chained
// after the macro are applied before it is destroyed.
#define LOCAL_LOG(log, pattern) base::LogBlock(&log, pattern, __FILE__, "ts", __PRETTY_FUNCTION__, __LINE__)

}  // namespace

TEST(Log, HtmlFileBytesAndDebuggerCopies) {
    TempFolder folder;
    std::vector<base::WString> debugger;
    {
        base::MainLog log;
        // The log exists before this writer is attached, yet the recorded list still has to begin
        // with "log initialized".
        log.AddTextWriter(new base::LogTextWriter(new Recorder(&debugger)));
        ASSERT_EQ(log.AddHtmlFile(folder.Wide("log.html")), RESULT_OK);
        LOCAL_LOG(log, u"Max texture Width: %d\n").SetTag(base::LogHtmlTag()) % 2048;
        // The argument holds HTML's special characters: the file must show them escaped, while the
        // text writer gets them as they are.
        LOCAL_LOG(log, u"Trying to Load already loaded resource '%s'.\n").SetTag(base::LogHtmlBlockTag()) %
            base::WString(u"ui/<menu> & \"co\"");
        // With two tags set, the expected bytes hold the opening of the last one alone, followed
        // by both closings, the last set first: no "<p>" appears, but "</p>" does.
        LOCAL_LOG(log, u"two tags\n")
            .SetTag(base::LogHtmlTag(u"<p>", u"</p>"))
            .SetTag(base::LogHtmlBlockTag());
        // Just %u has an argument. The expected text shows that the first directive without one
        // becomes empty, which leaves two spaces, and that the next one stays as the literal "%d".
        LOCAL_LOG(log, u"\u0416 %u %s %d\n").SetTag(base::LogHtmlTag()) %
            7u;  // fewer arguments than directives
        // Surplus arguments are dropped, as the text has no directive to take them.
        LOCAL_LOG(log, u"extra\n").SetTag(base::LogHtmlTag()) % 1 % base::WString(u"ignored");
        // Read while the log is still open: the entries are already on disk, and the closing tags
        // are not there yet.
        EXPECT_EQ(folder.Read("log.html"), kHeader + "<div class=\"\">Max texture Width: 2048\r\n</div>" +
                                               "<div class=\"block\">Trying to Load already loaded resource "
                                               "'ui/&lt;menu&gt; &amp; &quot;co&quot;'.\r\n</div>" +
                                               "<div class=\"block\">two tags\r\n</div></p>" +
                                               "<div class=\"\">\xD0\x96 7  %d\r\n</div>" +
                                               "<div class=\"\">extra\r\n</div>");
    }
    const std::string file = folder.Read("log.html");
    // The closing tags take 14 characters, 7 for each, and are written when the log is destroyed.
    EXPECT_EQ(file.substr(file.size() - 14), "</body></html>");
    EXPECT_EQ(file.compare(0, kHeader.size(), kHeader), 0);
    EXPECT_EQ(kHeader.size(), 582u + 9u);  // 582 characters, 9 of them line feeds stored as CRLF
    EXPECT_FALSE(folder.Exists("log.html.tmp"));
    EXPECT_EQ(debugger, (std::vector<base::WString>{
                            u"log initialized\n",
                            u"Max texture Width: 2048\n",
                            u"Trying to Load already loaded resource 'ui/<menu> & \"co\"'.\n",
                            u"two tags\n",
                            u"\u0416 7  %d\n",
                            u"extra\n",
                            u"log terminated\n",
                        }));
}

TEST(Log, StatementsWithoutWritersAndSourceFields) {
    std::vector<base::WString> texts;
    base::MainLog log;
    { LOCAL_LOG(log, u"nothing %d\n") % 1; }  // no writers: nothing, no failure
    log.AddTextWriter(new base::LogTextWriter(new Recorder(&texts)));
    // Longer than the 256 characters an entry keeps of the file name, so the check below sees it
    // cut from 300 to 256.
    const std::string longName(300, 'f');
    {
        // A named block, unlike the macro's temporary, stays alive long enough to look at its
        // entry. Its text is written once the scope closes.
        base::LogBlock block(&log, u"x\n", longName.c_str(), "Dec 19 2026 05:00:00", "void f()", 42);
        ASSERT_EQ(block.GetTextEntries().size(), 1u);
        const base::LogBlockEntry& entry = block.GetTextEntries().front();
        EXPECT_EQ(entry.GetFile(), std::string(256, 'f'));
        EXPECT_EQ(entry.GetTimestamp(), "Dec 19 2026 05:00:00");
        EXPECT_EQ(entry.GetFunction(), "void f()");
        EXPECT_EQ(entry.GetLine(), 42);
    }
    EXPECT_EQ(texts.back(), u"x\n");  // the source position is recorded, never written
}

// Each entry ends its line, so the next one never runs on from it.
TEST(Log, AnEntryWithoutALineFeedGetsOne) {
    TempFolder folder;
    std::vector<base::WString> debugger;
    {
        base::MainLog log;
        log.AddTextWriter(new base::LogTextWriter(new Recorder(&debugger)));
        ASSERT_EQ(log.AddHtmlFile(folder.Wide("log.html")), RESULT_OK);
        LOCAL_LOG(log, u"starting with a new one").SetTag(base::LogHtmlTag());
        // Even an empty text counts as an entry and produces a bare line end.
        LOCAL_LOG(log, u"").SetTag(base::LogHtmlTag());
        // The line feed inside the argument is stored as CRLF in the file but stays a single line
        // feed for the text writer. Just one more is added, at the end.
        LOCAL_LOG(log, u"%s").SetTag(base::LogHtmlTag()) % base::WString(u"two\nlines");
        LOCAL_LOG(log, u"ends\n").SetTag(base::LogHtmlTag());
        EXPECT_EQ(folder.Read("log.html"), kHeader + "<div class=\"\">starting with a new one\r\n</div>" +
                                               "<div class=\"\">\r\n</div>" +
                                               "<div class=\"\">two\r\nlines\r\n</div>" +
                                               "<div class=\"\">ends\r\n</div>");
    }
    EXPECT_EQ(debugger, (std::vector<base::WString>{u"log initialized\n", u"starting with a new one\n", u"\n",
                                                    u"two\nlines\n", u"ends\n", u"log terminated\n"}));
}

TEST(Log, UnopenableFileIsReportedAndNotAttached) {
    TempFolder folder;
    std::vector<base::WString> debugger;
    base::MainLog log;
    // Attached before the file is tried, because the failure is reported through the writers the
    // log already has.
    log.AddTextWriter(new base::LogTextWriter(new Recorder(&debugger)));
    // The folder "missing" is never created, so the file cannot be opened.
    const base::WString path = folder.Wide("missing/log.html");
    EXPECT_EQ(log.AddHtmlFile(path), RESULT_FAIL);
    EXPECT_TRUE(log.GetHtmlWriters().empty());
    EXPECT_EQ(debugger.back(), path + u"(0): cannot open the log file\n");
}

TEST(Log, AnOldLogStaysWholeUntilTheNewOneHasItsHeader) {
    TempFolder folder;
    // The unnamed stream is closed at the semicolon, so the old content is on disk before the log
    // file is opened.
    std::ofstream(folder.String() + "/log.html", std::ios::binary) << "old log";
    {
        base::LogUtf8File file(folder.Wide("log.html"));
        ASSERT_TRUE(file.IsOpen());
        EXPECT_EQ(folder.Read("log.html"), "old log");
        // The first Write is the moment the old content gives way. Later ones append, and at this
        // level no line end is added to "more".
        file.Write(u"new\n");
        EXPECT_EQ(folder.Read("log.html"), "new\r\n");
        file.Write(u"more");
        EXPECT_EQ(folder.Read("log.html"), "new\r\nmore");  // on disk as each Write returns
    }
    {
        base::LogUtf8File unused(folder.Wide("log.html"));  // never written: keeps the last log
    }
    EXPECT_EQ(folder.Read("log.html"), "new\r\nmore");
    EXPECT_FALSE(folder.Exists("log.html.tmp"));
}

TEST(Log, DebugOutputGoesToStandardError) {
    int pipes[2];
    ASSERT_EQ(pipe(pipes), 0);
    const int saved = dup(STDERR_FILENO);
    dup2(pipes[1], STDERR_FILENO);
    {
        // The scope ends while standard error still points at the pipe, so "log terminated" is
        // captured too.
        base::MainLog log;
        log.AddDebugOutput();
        LOCAL_LOG(log, u"%s(0): Html log file\n") % base::WString(u"/tmp/log.html");
    }
    // Restored before the check, so that a failure message reaches the real standard error.
    dup2(saved, STDERR_FILENO);
    close(saved);
    // With the last write end closed, the read below returns end of file instead of blocking if
    // nothing was logged.
    close(pipes[1]);
    char buffer[256] = {};
    // One read is enough: the three lines make 63 bytes and are already waiting in the pipe.
    const ssize_t n = read(pipes[0], buffer, sizeof(buffer));
    close(pipes[0]);
    EXPECT_EQ(std::string(buffer, n > 0 ? n : 0),
              "log initialized\n/tmp/log.html(0): Html log file\nlog terminated\n");
}

namespace {

// A service that logs from its destructor, created after the log.
class Chatty : public base::Singletone<Chatty> {
public:
    // Logs during process exit, so its line can reach the file only if the log is destroyed after
    // this object.
    ~Chatty() override { ZM_LOG(u"Chatty %s\n", base::WString(u"down")); }
};

}  // namespace

TEST(Log, ClosingTagsComeAfterEverySingletonThatLogsAtExit) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child runs this test again from its start: it finds the folder
    // the parent made through the environment it inherits.
    const char* inherited = std::getenv("ZM_LOG_EXIT_FOLDER");
    std::string folder;
    // Filled only in the process that creates the folder. The child uses the parent's folder by
    // name and must not own it.
    std::optional<testsupport::TempFolder> own;
    if (inherited != nullptr) {
        folder = inherited;
    } else {
        own.emplace("log-exit");
        folder = own->String();
        // Has to be set before the child starts, since the child gets the path by inheriting the
        // environment.
        setenv("ZM_LOG_EXIT_FOLDER", folder.c_str(), 1);
    }
    const std::string file = folder + "/log.html";
    const base::WString path(file.begin(), file.end());
    EXPECT_EXIT(
        {
            base::MainLog::GetInstance()->AddHtmlFile(path);
            Chatty::GetInstance();
            ZM_LOG(u"running\n");
            std::exit(0);
        },
        testing::ExitedWithCode(0), "");
    // The child has exited by now, so the file includes what its teardown wrote.
    std::ifstream in(file, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    EXPECT_EQ(
        content.str(),
        kHeader + "<div class=\"\">running\r\n</div><div class=\"\">Chatty down\r\n</div></body></html>");
    // Otherwise a repeated run in this process would take itself for the child and reuse the old
    // folder.
    unsetenv("ZM_LOG_EXIT_FOLDER");
}
