/*
 * Checks how the file manager, a pack mounted in it and the user data container answer lookups,
 * listings and opens. The tests write small files into the fixture's folder with Put, ask the
 * shared manager for them by relative path and compare names, flags, bytes and result codes. A
 * mount ties a path prefix to a pack file, and from then on the pack answers for that prefix
 * instead of the loose folder. The free functions ReadFile, ReadTextFile, OpenFileStream and
 * CreateFolder are checked against the same folder.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "Core/File/FileFunctions.h"
#include "Core/File/FileInfo.h"
#include "Core/File/Path.h"
#include "Core/File/UserDataFileContainer.h"
#include "Tests/Core/File/DataFolderFixture.h"

using testfile::PackBytes;
using testfile::W;

namespace {

class Files : public testfile::DataFolder {};

// Works on its own copy, so the caller's list keeps its order. Used for listings of loose folders,
// since a disk returns entries in no fixed order.
std::vector<base::WString> Sorted(std::vector<base::WString> v) {
    std::sort(v.begin(), v.end());
    return v;
}

// Opens the file through the container that owns the info, because the info's path is written in
// that container's terms: for a pack it lacks the mount prefix. The two marker strings differ from
// the contents the tests expect, so a failed open or a short read shows up as a plain mismatch.
std::string ReadAll(file::FileInfo* info) {
    std::unique_ptr<base::Stream> stream(info->GetOwner()->OpenStream(info->GetPath()));
    if (!stream) return "<no stream>";
    std::string bytes(stream->GetSize(), '\0');
    if (stream->Read(bytes.data(), static_cast<std::uint32_t>(bytes.size())) != bytes.size())
        return "<short>";
    return bytes;
}

}  // namespace

// The same four checks run over a loose file, two packed files and a user file, which shows that
// callers can treat the containers alike. The pack is mounted by name and its prefix ends in a
// slash.
TEST_F(Files, OneManagerServesTheDataFolderAMountedPackAndTheUserFolder) {
    Put("logo/logo.ini", "logo");
    Put("td/loose.txt", "hidden by the pack");
    Put("data.dat", PackBytes({{u"config.xml", "<config/>"}, {u"data/tower.png", "png"}}));
    Put("user/Tolvek/Game/profiles.xml", "<profiles/>");
    file::FileManager* fm = file::FileManager::GetInstance();
    ASSERT_TRUE(fm->Exists(u"data.dat"));
    fm->Mount(u"td/", u"data.dat");
    file::UserDataFileContainer* user = file::UserDataFileContainer::GetInstance();
    user->SetRoot(W(mRoot) + u"/user/Tolvek/Game/");

    struct Case {
        file::FileContainer* container;
        base::WString path;
        std::string bytes;
        // 0 for files found loose on disk, 1 for files served from a pack.
        int flags;
        // What the owner reports, not the file: empty for the manager itself, the mount prefix for
        // a pack, the root folder for user data.
        base::WString realPath;
    } cases[] = {
        {fm, u"logo/logo.ini", "logo", 0, u""},
        {fm, u"td/config.xml", "<config/>", 1, u"td/"},
        {fm, u"td/data/tower.png", "png", 1, u"td/"},
        {user, u"profiles.xml", "<profiles/>", 0, W(mRoot) + u"/user/Tolvek/Game/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testfile::N(c.path));
        EXPECT_TRUE(c.container->Exists(c.path));
        std::unique_ptr<file::FileInfo> info(c.container->GetFileInfo(c.path));
        ASSERT_TRUE(info);
        EXPECT_EQ(info->GetFlags(), c.flags);
        EXPECT_EQ(info->GetName(), file::GetFileName(c.path));
        EXPECT_EQ(ReadAll(info.get()), c.bytes);
        EXPECT_EQ(info->GetOwner()->GetRealPath(), c.realPath);
    }
    // The file is on disk, yet the mount on td/ hides it.
    EXPECT_FALSE(fm->Exists(u"td/loose.txt"));
    EXPECT_EQ(fm->GetFileInfo(u"missing.txt"), nullptr);
    EXPECT_EQ(user->GetFileInfo(u"missing.xml"), nullptr);
    EXPECT_EQ(fm->OpenStream(u"missing.txt"), nullptr);

    std::vector<base::WString> out;
    // Not recursive, so data.dat is the one file at the top; the others lie in folders.
    fm->ListFiles(u"", false, &out, true);
    EXPECT_EQ(Sorted(out), (std::vector<base::WString>{u"data.dat"}));
    out.clear();
    fm->ListFolders(u"", &out, true);
    EXPECT_EQ(Sorted(out), (std::vector<base::WString>{u"logo", u"td", u"user"}));
    out.clear();
    // The folder is given without its slash and still reaches the mount on td/. With false as the
    // last argument the names keep the full path. The list is compared unsorted, so the pack's own
    // order counts.
    fm->ListFiles(u"td", true, &out, false);
    EXPECT_EQ(out, (std::vector<base::WString>{u"td/config.xml", u"td/data/tower.png"}));
    out.clear();
    user->ListFiles(u"", true, &out, true);
    EXPECT_EQ(out, std::vector<base::WString>{u"profiles.xml"});
    EXPECT_FALSE(user->Exists(u"nothing.xml"));
}

TEST_F(Files, LooseFolderLookupsAndListings) {
    Put("td/data/tower.png", "p");
    Put("td/data/a.png", "a");
    Put("td/data/sub/b.png", "b");
    file::FileManager* fm = file::FileManager::GetInstance();
    const char16_t* const extensions[] = {u"", u".dds", u".jpg", u".gif", u".png", u".tga"};
    // Starts outside the table's range, so a lookup that leaves it unwritten cannot pass.
    std::uint32_t index = 99;
    // Tries each extension in table order: the bare name, .dds, .jpg and .gif find nothing, then
    // .png matches at index 4. The name is then reported without the extension, while the path has
    // it.
    std::unique_ptr<file::FileInfo> info(fm->GetFileInfo(u"td/data/tower", extensions, 6, &index));
    ASSERT_TRUE(info);
    EXPECT_EQ(info->GetPath(), u"td/data/tower.png");
    EXPECT_EQ(info->GetName(), u"tower");
    EXPECT_EQ(index, 4u);
    EXPECT_EQ(fm->GetFileInfo(u"td/data/missing", extensions, 6, &index), nullptr);
    EXPECT_FALSE(fm->Exists(u"td/data"));  // a folder is not a file
    EXPECT_TRUE(fm->FolderExists(u"td/data"));
    EXPECT_FALSE(fm->FolderExists(u"td/data/a.png"));

    std::vector<base::WString> out;
    // Backslashes are accepted in the query, and the names come back relative to the listed folder
    // with forward slashes.
    fm->ListFiles(u"td\\data", true, &out, true);
    EXPECT_EQ(Sorted(out), (std::vector<base::WString>{u"a.png", u"sub/b.png", u"tower.png"}));
    out.clear();
    fm->ListFiles(u"td/data", false, &out, false);
    EXPECT_EQ(Sorted(out), (std::vector<base::WString>{u"td/data/a.png", u"td/data/tower.png"}));
    out.clear();
    // The trailing slash in the query must not be doubled in the result.
    fm->ListFolders(u"td/data/", &out, false);
    EXPECT_EQ(out, std::vector<base::WString>{u"td/data/sub"});
    out.clear();
    // Listing a folder that does not exist counts as success with nothing found.
    EXPECT_EQ(fm->ListFiles(u"nowhere", true, &out, true), RESULT_OK);
    EXPECT_TRUE(out.empty());
}

// Walks through the candidates for one name. With only the plain file, the file maker gets
// ui/menu; once ui/menu.psd exists it is preferred; a folder called ui/menu wins over both kinds
// of file.
TEST_F(Files, ImageContainerChoiceOrder) {
    // Static so that the lambdas can reach it without a capture, which lets them convert to plain
    // function pointers. It outlives the test body and is therefore cleared at the start.
    static std::vector<std::string> made;
    made.clear();
    auto folder = [](const base::WString& path, file::FileContainer*) {
        made.push_back("folder " + testfile::N(path));
        return reinterpret_cast<file::ImageContainer*>(&made);
    };
    auto psd = [](const base::WString& path, file::FileContainer*) {
        made.push_back("file " + testfile::N(path));
        return reinterpret_cast<file::ImageContainer*>(&made);
    };
    file::FileManager* fm = file::FileManager::GetInstance();
    EXPECT_EQ(fm->OpenImageContainer(u"ui/menu"), nullptr);  // nothing there
    Put("ui/menu", "plain");
    EXPECT_EQ(fm->OpenImageContainer(u"ui/menu"), nullptr);  // no makers installed
    file::FileContainer::SetImageContainerMakers(folder, psd);
    fm->OpenImageContainer(u"ui/menu");
    Put("ui/menu.psd", "psd");
    fm->OpenImageContainer(u"ui/menu");
    // The plain file has to go first, since a folder cannot be created under a name that a file
    // already holds.
    std::remove("ui/menu");
    std::remove("ui/menu.psd");
    Put("ui/menu/layers.xml", "<layers/>");
    fm->OpenImageContainer(u"ui/menu");
    Put("ui/menu.psd", "psd");
    fm->OpenImageContainer(u"ui/menu");
    // The makers are set on the class, so they would stay installed for later tests; the check
    // above for no makers relies on their absence.
    file::FileContainer::SetImageContainerMakers(nullptr, nullptr);
    EXPECT_EQ(made, (std::vector<std::string>{"file ui/menu", "file ui/menu.psd", "folder ui/menu",
                                              "folder ui/menu"}));
}

// ReadFile stops at the first zero byte and keeps a UTF-8 byte order mark; ReadTextFile also drops
// that mark. A missing file and an empty one both give an empty string. The two-byte file is
// shorter than the three-byte mark.
TEST_F(Files, ReadFileAndReadTextFile) {
    // The length is given because the literal alone would end at its zero byte.
    Put("abzcd.bin", std::string("ab\0cd", 5));
    Put("bom.txt", "\xEF\xBB\xBF");
    Put("bomtext.txt", "\xEF\xBB\xBFtext");
    Put("two.txt", "hi");
    Put("plain.txt", "plain text");
    Put("empty.txt", "");
    struct Case {
        const char16_t* path;
        std::string file;
        std::string text;
    } cases[] = {
        {u"missing.txt", "", ""},         {u"abzcd.bin", "ab", "ab"},
        {u"bom.txt", "\xEF\xBB\xBF", ""}, {u"bomtext.txt", "\xEF\xBB\xBFtext", "text"},
        {u"two.txt", "hi", "hi"},         {u"plain.txt", "plain text", "plain text"},
        {u"empty.txt", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testfile::N(c.path));
        EXPECT_EQ(file::ReadFile(c.path), c.file);
        EXPECT_EQ(file::ReadTextFile(c.path), c.text);
    }
}

TEST_F(Files, OpenFileStreamTellsAMissingFileFromOneThatCannotBeOpened) {
    Put("loose.txt", "loose");
    Put("data.dat", PackBytes({{u"packed.txt", "packed"}}));
    // Makes folder.txt a folder, which must be reported as not found despite its file-like name.
    Put("folder.txt/inside", "");
    file::FileManager::GetInstance()->Mount(u"td/", u"data.dat");
    struct Case {
        const char16_t* path;
        file::OpenResult result;
        std::string bytes;
    } cases[] = {
        {.path = u"loose.txt", .result = file::OPEN_OK, .bytes = "loose"},
        {.path = u"td/packed.txt", .result = file::OPEN_OK, .bytes = "packed"},
        {.path = u"missing.txt", .result = file::OPEN_NOT_FOUND, .bytes = ""},
        {.path = u"td/missing.txt", .result = file::OPEN_NOT_FOUND, .bytes = ""},
        {.path = u"folder.txt", .result = file::OPEN_NOT_FOUND, .bytes = ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testfile::N(c.path));
        // Set to a value that no case expects, so the call has to write its result.
        file::OpenResult result = file::OPEN_FAILED;
        std::unique_ptr<base::Stream> stream = file::OpenFileStream(c.path, &result);
        EXPECT_EQ(result, c.result);
        // A stream is returned exactly when the result is OPEN_OK.
        ASSERT_EQ(stream != nullptr, c.result == file::OPEN_OK);
        if (!stream) continue;
        std::string bytes(stream->GetSize(), '\0');
        EXPECT_EQ(stream->Read(bytes.data(), static_cast<std::uint32_t>(bytes.size())), bytes.size());
        EXPECT_EQ(bytes, c.bytes);
    }
    // The result pointer may be left out.
    EXPECT_EQ(file::OpenFileStream(u"missing.txt"), nullptr);
}

TEST_F(Files, CreateFoldersMakesMissingParentsInOrder) {
    file::FileManager* fm = file::FileManager::GetInstance();
    Put("x/keep.txt", "");
    // Only x exists, so y has to be made before z.
    EXPECT_EQ(file::CreateFolder(u"x/y/z"), RESULT_OK);
    EXPECT_TRUE(fm->FolderExists(u"x/y"));
    EXPECT_TRUE(fm->FolderExists(u"x/y/z"));
    EXPECT_EQ(file::CreateFolder(u"x/y/z"), RESULT_OK);  // already there
    EXPECT_EQ(file::CreateFolders(W(mRoot) + u"\\appdata\\Tolvek\\Game\\"), RESULT_OK);
    EXPECT_TRUE(fm->FolderExists(W(mRoot) + u"/appdata/Tolvek/Game"));
    Put("file", "a file, not a folder");
    // The first part of the path is a file, so nothing can be created below it and the call
    // reports failure.
    EXPECT_EQ(file::CreateFolder(u"file/sub/deeper"), RESULT_FAIL);
    EXPECT_FALSE(fm->FolderExists(u"file/sub"));
}
