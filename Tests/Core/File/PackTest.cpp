/*
 * Checks the pack format byte by byte and then the way a mounted pack is served. The helpers build
 * directories by hand, so the expected bytes do not come from the code under test. Archiver is
 * tested first on streams in memory, both for the worked layout and for damaged input; the Pack
 * tests then mount data.dat under td/ and read through the file manager. A pack that is refused
 * still covers its prefix, whereas one deleted from disk gives the prefix back to the loose
 * folder.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "Core/Base/FileStream.h"
#include "Core/File/Archiver.h"
#include "Core/File/FileFunctions.h"
#include "Core/File/FileInfo.h"
#include "Tests/Core/File/DataFolderFixture.h"

using testfile::N;
using testfile::PackBytes;
using testfile::W;

namespace {

// Lowest byte first: 6 becomes 06 00 00 00.
std::string U32(std::uint32_t v) {
    return std::string{static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
                       static_cast<char>(v >> 24)};
}

// A character count, not a byte count, followed by two bytes for each character. Adding a zero
// byte is right for ASCII only. The result takes 4 + 2n bytes.
std::string Name(const std::string& ascii) {
    std::string out = U32(static_cast<std::uint32_t>(ascii.size()));
    for (char c : ascii) out += std::string{c, '\0'};
    return out;
}

// An entry is the name, size, offset, one zero byte and a zero number, so it takes 17 + 2n bytes:
// 27 for a.png. The offset counts from the start of the pack, not from the end of the directory.
std::string Entry(const std::string& name, std::uint32_t size, std::uint32_t offset) {
    return Name(name) + U32(size) + U32(offset) + std::string(1, '\0') + U32(0);
}

// The length-prefixed magic, 10 bytes. The entry count is not part of it and must be added next,
// which makes a 14-byte header.
const std::string kHead = U32(6) + "zmpack";

class Pack : public testfile::DataFolder {};

}  // namespace

TEST(PackDirectory, WorkedExampleSizesAndBytes) {
    file::PackDirectory directory;
    // Looking up a new name inserts a default entry, which is enough for a size that depends on
    // the names alone.
    directory[u"a.png"];
    directory[u"b.ogg"];
    EXPECT_EQ(file::Archiver::GetDirectorySize(directory), 68u);  // 14 + 2 x 27
    EXPECT_EQ(file::Archiver::GetDirectorySize({}), 14u);

    // Two loose files, a.txt (3 bytes) and sub/b.txt (5 bytes), packed.
    const std::string pack = PackBytes({{u"sub/b.txt", "hello"}, {u"a.txt", "abc"}});
    // The directory takes 14 + 27 + 35 = 76 bytes, so a.txt starts at 76 and sub/b.txt at 79, and
    // the pack ends at 84. The files are given in the other order, so this also checks that
    // entries and data are laid out by name.
    const std::string expected =
        kHead + U32(2) + Entry("a.txt", 3, 76) + Entry("sub/b.txt", 5, 79) + "abc" + "hello";
    EXPECT_EQ(pack.size(), 84u);
    EXPECT_EQ(pack, expected);

    base::MemoryStream empty;
    // An empty directory still has its header with a count of zero.
    EXPECT_EQ(file::Archiver::WriteDirectory(&empty, {}), RESULT_OK);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(empty.GetData()), empty.GetSize()), kHead + U32(0));

    base::MemoryStream in(pack.data(), static_cast<std::uint32_t>(pack.size()));
    file::PackDirectory back;
    ASSERT_EQ(file::Archiver::ReadDirectory(&in, back), RESULT_OK);
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[u"a.txt"].offset, 76u);
    EXPECT_EQ(back[u"a.txt"].size, 3u);
    EXPECT_EQ(back[u"sub/b.txt"].offset, 79u);
    EXPECT_EQ(back[u"sub/b.txt"].size, 5u);
    // Reading stops right behind the directory, where the first file's data begins.
    EXPECT_EQ(in.GetPosition(), 76u);
}

// Each case breaks one rule of the format. The wrapping case adds 0x20 to 0xFFFFFFF0: in 32 bits
// that gives 0x10, which would look like a place inside the file, so the end has to be checked
// without overflow.
TEST(PackDirectory, DamagedDirectoriesAreRefusedWhole) {
    // Four whole entries of 19 bytes each, to place the damage behind good data.
    const std::string four =
        Entry("a", 1, 200) + Entry("b", 1, 200) + Entry("c", 1, 200) + Entry("d", 1, 200);
    // Long enough that offset 200 lies inside the file, so a case fails for the fault it names and
    // not for its offsets.
    const std::string body(300, 'x');
    struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"empty file", ""},
        {"magic length 7", U32(7) + "zmpack!" + U32(0) + body},
        {"magic differs in one letter", U32(6) + "zmpacc" + U32(0) + body},
        {"magic length beyond the file", U32(0xFFFFFFF0u) + "zmpack"},
        {"count cut short", kHead + std::string("\x01\x00", 2)},
        {"truncated in the fifth entry", kHead + U32(5) + four + Name("eeee").substr(0, 7)},
        {"huge count", kHead + U32(0xFFFFFFFFu) + Entry("a", 1, 14)},
        {"count larger than what follows", kHead + U32(100) + four + body},
        {"name length past the end", kHead + U32(1) + U32(0x7FFFFFFFu) + body},
        {"entry bytes past the end", kHead + U32(1) + Entry("a", 100, 40) + "xyz"},
        {"offset near 4 GiB wrapping around", kHead + U32(1) + Entry("a", 0x20, 0xFFFFFFF0u) + body},
        {"name given twice", kHead + U32(2) + Entry("a.png", 1, 200) + Entry("a.png", 2, 201) + body},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        base::MemoryStream stream(c.bytes.data(), static_cast<std::uint32_t>(c.bytes.size()));
        file::PackDirectory directory;
        // An entry from before the call, which shows whether a failed read touches the caller's
        // directory.
        directory[u"kept"] = file::PackEntry{};
        base::WString why;
        EXPECT_EQ(file::Archiver::ReadDirectory(&stream, directory, &why), RESULT_FAIL);
        EXPECT_EQ(directory.size(), 1u);  // left as it was: never half-read
        EXPECT_FALSE(why.empty());
    }
}

TEST_F(Pack, DamagedPackIsRefusedWithALoggedErrorAndHidesItsPrefix) {
    // Would be found if a refused pack let lookups fall through to the disk.
    Put("td/config.xml", "loose");
    struct Case {
        const char* name;
        std::string bytes;
        const char* reason;
    } cases[] = {
        {"wrong magic", U32(6) + "zmpacc" + U32(0), "wrong magic"},
        {"truncated", kHead + U32(2) + Entry("a.png", 1, 0) + Entry("config.xml", 1, 0).substr(0, 30),
         "truncated directory entry"},
        {"duplicate", kHead + U32(2) + Entry("config.xml", 1, 60) + Entry("config.xml", 1, 60) + "xx",
         "entry name given twice"},
        {"past the end", kHead + U32(1) + Entry("config.xml", 1000, 14),
         "entry bytes past the end of the file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the manager together with its mount and whatever it had read, so the next
        // GetInstance starts afresh. Deleting null is harmless when there is none yet.
        delete file::FileManager::PeekInstance();
        // Otherwise a message from an earlier case could satisfy the check below.
        Log().clear();
        Put("data.dat", c.bytes);
        file::FileManager* fm = file::FileManager::GetInstance();
        fm->Mount(u"td/", u"data.dat");
        EXPECT_FALSE(fm->Exists(u"td/config.xml"));  // the loose copy stays hidden while the pack exists
        EXPECT_EQ(file::ReadFile(u"td/config.xml"), "");
        // The log must name both the pack and the reason. On failure the last logged line is
        // shown.
        EXPECT_TRUE(LogMentions(std::string("Pack file data.dat refused (") + c.reason + ")"))
            << (Log().empty() ? std::string("nothing logged") : N(Log().back()));
    }
}

TEST_F(Pack, EntriesAreServedUnderThePrefix) {
    Put("data.dat", PackBytes({{u"a/b/c.png", "cpng"},
                               {u"a/d.png", "dpng"},
                               {u"e.png", "epng"},
                               {u"config.xml", "<config/>"},
                               {u"empty.txt", ""}}));
    Put("td/loose.txt", "loose");
    file::FileManager* fm = file::FileManager::GetInstance();
    fm->Mount(u"td/", u"data.dat");

    EXPECT_EQ(file::ReadFile(u"td/config.xml"), "<config/>");
    EXPECT_FALSE(fm->Exists(u"td/Config.xml"));  // names match exactly
    EXPECT_FALSE(fm->Exists(u"td/loose.txt"));   // the pack alone answers under its prefix
    Put("tdx/a", "x");
    Put("TD/a", "y");
    // tdx/ shares the letters td but not the slash, and TD/ differs in case, so both are read from
    // disk.
    EXPECT_EQ(file::ReadFile(u"tdx/a"), "x");  // only paths that begin with the prefix itself
    EXPECT_EQ(file::ReadFile(u"TD/a"), "y");
    // No entry is named a; the folder exists because entry names begin with a/.
    EXPECT_TRUE(fm->FolderExists(u"td/a"));
    EXPECT_FALSE(fm->FolderExists(u"td/a/d.png"));

    std::vector<base::WString> out;
    fm->ListFolders(u"td", &out, true);
    // Only the direct child is listed; a/b lies one level deeper.
    EXPECT_EQ(out, std::vector<base::WString>{u"a"});
    out.clear();
    fm->ListFiles(u"td/", false, &out, true);
    EXPECT_EQ(out, (std::vector<base::WString>{u"config.xml", u"e.png", u"empty.txt"}));
    out.clear();
    fm->ListFiles(u"td/a/", true, &out, true);
    // Relative names start below the listed folder, not below the mount prefix.
    EXPECT_EQ(out, (std::vector<base::WString>{u"b/c.png", u"d.png"}));
    out.clear();
    fm->ListFiles(u"td\\a", true, &out, false);
    EXPECT_EQ(out, (std::vector<base::WString>{u"td/a/b/c.png", u"td/a/d.png"}));

    std::unique_ptr<file::FileInfo> info(fm->GetFileInfo(u"td/a/d.png"));
    ASSERT_TRUE(info);
    EXPECT_EQ(info->GetFlags(), 1);
    // The pack knows its entries without the prefix, so this path is to be opened through the
    // owner, not handed back to the manager.
    EXPECT_EQ(info->GetPath(), u"a/d.png");
    EXPECT_EQ(info->GetOwner()->GetRealPath(), u"td/");
    std::unique_ptr<base::Stream> stream(info->GetOwner()->OpenStream(info->GetPath()));
    ASSERT_TRUE(stream);
    char text[8] = {};
    EXPECT_EQ(stream->GetSize(), 4u);
    // Eight bytes are asked for and four arrive: the stream ends with its entry, although other
    // files' data follows in the pack. The zeroed buffer then ends the string.
    EXPECT_EQ(stream->Read(text, 8), 4u);
    EXPECT_STREQ(text, "dpng");

    std::unique_ptr<file::FileInfo> empty(fm->GetFileInfo(u"td/empty.txt"));
    ASSERT_TRUE(empty);
    std::unique_ptr<base::Stream> none(empty->GetOwner()->OpenStream(empty->GetPath()));
    EXPECT_EQ(none->GetSize(), 0u);
    EXPECT_EQ(none->Read(text, 1), 0u);
    // An entry of no bytes still opens, and is at its end at once.
    EXPECT_TRUE(none->IsEof());

    // The creator comes from the pack that owns the empty entry, so it takes any name in that
    // pack, again without the prefix.
    std::unique_ptr<base::StreamCreator> creator(empty->GetOwner()->CreateStreamCreator(u"e.png"));
    ASSERT_TRUE(creator);
    base::Stream* made = nullptr;
    ASSERT_EQ(creator->CreateStream(&made), RESULT_OK);
    EXPECT_EQ(made->Read(text, 8), 4u);
    EXPECT_EQ(std::string(text, 4), "epng");
    // The caller owns the stream that CreateStream hands out.
    delete made;
}

TEST_F(Pack, APackRewrittenOrDeletedAfterItsDirectoryWasRead) {
    Put("data.dat", PackBytes({{u"a.txt", "first"}}));
    file::FileManager* fm = file::FileManager::GetInstance();
    fm->Mount(u"td/", u"data.dat");
    // This read has to come before the rewrite, so that the directory is already loaded. It places
    // a.txt at 14 + 27 = 41, beyond the 16 bytes written next.
    EXPECT_EQ(file::ReadFile(u"td/a.txt"), "first");
    // Rewritten shorter while mounted: the old directory promises more bytes
    // than there are, so the read comes short and gives nothing.
    Put("data.dat", std::string(16, 'z'));
    EXPECT_EQ(file::ReadFile(u"td/a.txt"), "");
    // Deleted: the mount no longer applies and the loose folder answers.
    std::remove("data.dat");
    Put("td/a.txt", "loose");
    // The same manager answers, without a new mount or an unmount.
    EXPECT_EQ(file::ReadFile(u"td/a.txt"), "loose");
}
