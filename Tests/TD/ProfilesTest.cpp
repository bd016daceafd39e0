#include "Source/TD/Profiles.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <thread>

#include "Source/TD/ProfileProgress.h"
#include "Tests/TD/ProfileTestSupport.h"

namespace {

using file::Profiles;
using tdtest::ReadWholeFile;
using tdtest::UseFreshUserFolder;
using tdtest::WriteWholeFile;

Profiles* Fresh(const std::string& folder, const std::string* content = nullptr) {
    const auto dir = UseFreshUserFolder(folder);
    if (content != nullptr) WriteWholeFile(dir / "profiles.xml", *content);
    file::profilesFileCorrupt = false;
    Profiles* p = Profiles::GetInstance();
    p->Load();
    return p;
}

TEST(Profiles, FirstStartCreatesTheDefaultProfile) {
    const auto dir = UseFreshUserFolder("profiles-first");
    Profiles* p = Profiles::GetInstance();
    p->Load();
    EXPECT_EQ(p->CurrentName(), u"Player01234567890123456789");
    EXPECT_FALSE(file::profilesFileCorrupt);
    p->Save();
    tinyxml2::XMLDocument doc;
    ASSERT_EQ(doc.LoadFile((dir / "profiles.xml").c_str()), tinyxml2::XML_SUCCESS);
    const auto* root = doc.FirstChildElement("Profiles");
    ASSERT_NE(root, nullptr);
    EXPECT_STREQ(root->Attribute("currentProfile"), "Player01234567890123456789");
    EXPECT_STREQ(root->FirstChildElement("Profile")->Attribute("name"), "Player01234567890123456789");
    EXPECT_EQ(ReadWholeFile(dir / "profiles.xml").rfind("<?xml", 0), std::string::npos);  // no declaration
}

TEST(Profiles, LoadSelectsOrCreatesTheNamedProfile) {
    struct Case {
        const char* file;
        const char16_t* current;
        size_t count;
    };
    const Case cases[] = {
        {"<Profiles currentProfile=\"b\"><Profile name=\"a\"/><Profile name=\"b\"/></Profiles>", u"b", 2},
        {"<Profiles currentProfile=\"zed\"><Profile name=\"a\"/></Profiles>", u"zed", 2},
        // No currentProfile: the first profile; no profile at all: the default one.
        {"<Profiles><Profile name=\"a\"/><Profile name=\"b\"/></Profiles>", u"a", 2},
        {"<Profiles/>", u"Player01234567890123456789", 1},
        {"<Profiles currentProfile=\"x\"><Profile/></Profiles>", u"x", 2},
    };
    for (const Case& c : cases) {
        const std::string content = c.file;
        Profiles* p = Fresh("profiles-load", &content);
        EXPECT_EQ(p->CurrentName(), c.current) << c.file;
        EXPECT_EQ(p->ListNames().size(), c.count) << c.file;
        EXPECT_FALSE(file::profilesFileCorrupt) << c.file;
    }
}

TEST(Profiles, AnUnusableFileIsKeptAsideAndReported) {
    const char* cases[] = {"<Profiles><Profile name=", "<Other/>", "\xff\xfe garbage"};
    for (const char* text : cases) {
        const std::string content = text;
        const auto dir = UseFreshUserFolder("profiles-corrupt");
        WriteWholeFile(dir / "profiles.xml", content);
        file::profilesFileCorrupt = false;
        Profiles* p = Profiles::GetInstance();
        p->Load();  // must not recurse or crash on a document without "Profiles"
        EXPECT_TRUE(file::profilesFileCorrupt) << text;
        EXPECT_EQ(p->CurrentName(), u"Player01234567890123456789");
        EXPECT_EQ(ReadWholeFile(dir / "profiles.xml.bad"), content) << "kept before anything is saved";
        p->Save();
        EXPECT_EQ(ReadWholeFile(dir / "profiles.xml.bad"), content);
        tinyxml2::XMLDocument doc;
        EXPECT_EQ(doc.LoadFile((dir / "profiles.xml").c_str()), tinyxml2::XML_SUCCESS);
    }
}

TEST(Profiles, SelectRenameFindListRemove) {
    Profiles* p = Fresh("profiles-ops");
    p->Select(u"Ärger");
    EXPECT_EQ(p->CurrentName(), u"Ärger");
    p->Select(u"b");
    p->Select(u"Ärger");  // an existing name is not created twice
    EXPECT_EQ(p->ListNames(), (std::vector<base::WString>{u"Player01234567890123456789", u"Ärger", u"b"}));
    EXPECT_STREQ(p->Find(u"Ärger")->Attribute("name"), "\xc3\x84rger");
    EXPECT_EQ(p->Find(u"ärger"), nullptr);  // exact comparison

    p->RenameCurrent(u"c");
    EXPECT_EQ(p->CurrentName(), u"c");
    EXPECT_STREQ(p->GetDocument()->FirstChildElement("Profiles")->Attribute("currentProfile"), "c");

    p->Remove(u"b");  // not selected: the selection stays
    EXPECT_EQ(p->CurrentName(), u"c");
    p->Remove(u"c");  // selected: the first remaining one
    EXPECT_EQ(p->CurrentName(), u"Player01234567890123456789");
    p->Remove(u"Player01234567890123456789");  // the only one: the default is made again
    EXPECT_EQ(p->ListNames(), (std::vector<base::WString>{u"Player01234567890123456789"}));
    EXPECT_EQ(p->CurrentName(), u"Player01234567890123456789");
}

TEST(Profiles, NonAsciiNamesSurviveTheFile) {
    Profiles* p = Fresh("profiles-utf8");
    p->Select(u"Ψ😀 name");
    p->Save();
    p->Load();
    EXPECT_EQ(p->CurrentName(), u"Ψ😀 name");
}

// The exit save runs from the singleton teardown; it needs the per-user folder,
// which was created first and so would otherwise be destroyed first.
TEST(Profiles, ExitSaveRunsBeforeThePerUserFolderGoes) {
    const auto dir = UseFreshUserFolder("profiles-exit");
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        Profiles* p = Profiles::GetInstance();
        p->Load();
        p->Select(u"saved at exit");
        base::SingletoneBase::DestroyAll();
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_NE(ReadWholeFile(dir / "profiles.xml").find("saved at exit"), std::string::npos);
}

// Saves over and over in a child process that is killed at a random moment;
// whatever instant the kill hits, the file must parse and hold one whole state.
TEST(Profiles, KilledMidSaveLeavesAWholeFile) {
    const auto dir = UseFreshUserFolder("profiles-kill");
    std::mt19937 random(12345);
    std::uniform_int_distribution<int> delay(0, 4000);
    int roundsAfterSaves = 0;
    for (int round = 0; round < 200; ++round) {
        // The child says when its first save is done, so the kill falls among
        // the saves that follow however slowly a loaded machine starts it.
        int saved[2];
        ASSERT_EQ(pipe(saved), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(saved[0]);
            Profiles* p = Profiles::GetInstance();
            p->Load();
            tdtest::FakeHost host;
            ProfileProgress progress(&host);
            for (int i = 0;; ++i) {
                // A long name changes the file's size at each save, so a torn
                // write could not go unnoticed.
                progress.setGems(i);
                p->RenameCurrent(base::WString(static_cast<size_t>(i % 300), u'x') + u"end");
                p->Save();
                if (i == 0 && (write(saved[1], "s", 1) != 1 || close(saved[1]) != 0)) _exit(1);
            }
        }
        close(saved[1]);
        pollfd first{.fd = saved[0], .events = POLLIN, .revents = 0};
        char byte = 0;
        const bool firstSaveDone = poll(&first, 1, 60000) == 1 && read(saved[0], &byte, 1) == 1;
        close(saved[0]);
        if (firstSaveDone) std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(firstSaveDone) << "round " << round << ": the child never finished a save";
        const std::string content = ReadWholeFile(dir / "profiles.xml");
        ASSERT_FALSE(content.empty()) << "round " << round;
        tinyxml2::XMLDocument doc;
        ASSERT_EQ(doc.Parse(content.c_str(), content.size()), tinyxml2::XML_SUCCESS) << "round " << round;
        const auto* root = doc.FirstChildElement("Profiles");
        ASSERT_NE(root, nullptr) << "round " << round;
        const char* current = root->Attribute("currentProfile");
        ASSERT_NE(current, nullptr);
        const std::string name = current;
        EXPECT_TRUE(name == "Player01234567890123456789" ||
                    (name.size() >= 3 && name.compare(name.size() - 3, 3, "end") == 0))
            << "round " << round << ": " << name;
        if (name != "Player01234567890123456789") ++roundsAfterSaves;
    }
    EXPECT_GT(roundsAfterSaves, 20) << "the kills must land while saves are under way";
}

}  // namespace
