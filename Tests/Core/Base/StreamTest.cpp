/*
 * Checks the byte streams over memory, over a window of another stream and over a file, together
 * with the shared seek rule, copying, string storage and the stream creators. The data mostly
 * comes from a fixed pattern, so bytes taken from the wrong offset show up in the comparison.
 * Small subclasses record requests, cut transfers short or claim huge sizes, which reaches the
 * ends of the 32-bit range without allocating gigabytes. The file tests work on real files in a
 * temporary folder.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "Core/Base/ClampedSeek.h"
#include "Core/Base/FileStream.h"
#include "Core/Base/FileStreamCreator.h"
#include "Core/Base/FrameStream.h"
#include "Core/Base/FrameStreamCreator.h"
#include "Core/Base/MemoryStream.h"
#include "Core/Base/Stream.h"
#include "Tests/Support/TempFolder.h"

namespace {

std::vector<unsigned char> Bytes(std::uint32_t n) {
    std::vector<unsigned char> v(n);
    // Gives 1, 8, 15 and so on, repeating after 256 bytes. Neighbouring bytes differ, so a copy
    // that is off by one place is noticed.
    for (std::uint32_t i = 0; i < n; ++i) v[i] = static_cast<unsigned char>(i * 7 + 1);
    return v;
}

// Widens byte by byte, so it suits ASCII paths only.
base::WString Wide(const std::string& s) { return base::WString(s.begin(), s.end()); }

// A stream that records every read and write size and may stop early.
class ProbeStream : public base::MemoryStream {
public:
    using base::MemoryStream::MemoryStream;
    // Records the size asked for, not the size delivered, and does so even when the read then
    // gives nothing.
    std::uint32_t Read(void* buffer, std::uint32_t count) override {
        reads.push_back(count);
        if (readsLeft == 0) return 0;
        --readsLeft;
        return base::MemoryStream::Read(buffer, count);
    }
    std::uint32_t Write(const void* buffer, std::uint32_t count) override {
        writes.push_back(count);
        // The limit applies to each call separately and produces a short write, not an error.
        if (writeLimit < count) return base::MemoryStream::Write(buffer, writeLimit);
        return base::MemoryStream::Write(buffer, count);
    }
    std::vector<std::uint32_t> reads;
    std::vector<std::uint32_t> writes;
    // Large enough never to run out in these tests unless one lowers it.
    int readsLeft = 1 << 30;
    std::uint32_t writeLimit = 0xFFFFFFFFu;
};

class TempFolder : public testsupport::TempFolder {
public:
    TempFolder() : testsupport::TempFolder("stream") {}
    std::string File(const std::string& name, const std::string& content) const {
        return Put(name, content).string();
    }
};

}  // namespace

TEST(MemoryStream, ReadClampsToTheEnd) {
    auto data = Bytes(10);
    base::MemoryStream s(data.data(), 10);
    // Leaves bytes 7, 8 and 9, so the request for 5 below gets 3.
    EXPECT_EQ(s.Seek(7, 0), 7u);
    unsigned char out[5] = {};
    EXPECT_EQ(s.Read(out, 5), 3u);
    EXPECT_EQ(0, std::memcmp(out, data.data() + 7, 3));
    // Moving by 0 from the current position is the way to ask where the stream stands.
    EXPECT_EQ(s.Seek(0, 1), 10u);
    EXPECT_TRUE(s.IsEof());
    EXPECT_EQ(s.Read(out, 5), 0u);
}

TEST(MemoryStream, SeekTable) {
    // Origin 0 counts from the start, 1 from the current position and 2 from the end, so -2 from
    // the end of 10 gives 8. Another value, such as 7, leaves the position alone. Results outside
    // 0 to 10 are clamped, also when the sum would overflow a signed 32-bit number.
    struct Case {
        std::int32_t start, offset, origin;
        std::uint32_t expected;
    } cases[] = {
        {5, -3, 0, 0}, {5, 100, 0, 10},        {5, -2, 2, 8},
        {5, 0, 2, 10}, {5, 5, 7, 5},           {5, -9, 1, 0},
        {5, 3, 1, 8},  {5, 2147483647, 1, 10}, {5, -2147483647 - 1, 2, 0},
    };
    auto data = Bytes(10);
    for (const Case& c : cases) {
        base::MemoryStream s(data.data(), 10);
        s.Seek(c.start, 0);
        EXPECT_EQ(s.Seek(c.offset, c.origin), c.expected) << c.offset << " from " << c.origin;
    }
}

// The rule both streams and the command replay share, at the ends of the ranges.
TEST(ClampedSeek, StaysInsideTheSizeWhateverTheOffset) {
    struct Case {
        std::uint32_t position, size;
        std::int32_t offset, origin;
        std::uint32_t expected;
    };
    // The sums need more than 32 bits: 0xFFFFFFF0 plus 2147483647 must stop at the size instead of
    // wrapping, and 0xFFFFFFF0 minus 0x80000000 must give 0x7FFFFFF0. The lowest offset is written
    // as -2147483647 - 1 because 2147483648 does not fit an int.
    const Case cases[] = {
        {.position = 0, .size = 0, .offset = 5, .origin = 0, .expected = 0},
        {.position = 0, .size = 0xFFFFFFFFu, .offset = -1, .origin = 2, .expected = 0xFFFFFFFEu},
        {.position = 0xFFFFFFF0u,
         .size = 0xFFFFFFFFu,
         .offset = 2147483647,
         .origin = 1,
         .expected = 0xFFFFFFFFu},
        {.position = 0xFFFFFFF0u,
         .size = 0xFFFFFFFFu,
         .offset = -2147483647 - 1,
         .origin = 1,
         .expected = 0xFFFFFFF0u - 0x80000000u},
        {.position = 3, .size = 10, .offset = -2147483647 - 1, .origin = 0, .expected = 0},
        {.position = 3, .size = 10, .offset = 4, .origin = -1, .expected = 3},
        {.position = 20, .size = 10, .offset = 0, .origin = 1, .expected = 10},  // already past the end
    };
    for (const Case& c : cases) {
        EXPECT_EQ(base::ClampedSeek(c.position, c.size, c.offset, c.origin), c.expected)
            << c.offset << " from " << c.origin << " at " << c.position << " of " << c.size;
    }
}

TEST(MemoryStream, WriteGrowsAndResizeKeeps) {
    auto data = Bytes(10);
    base::MemoryStream s(data.data(), 10);
    s.Seek(8, 0);
    const unsigned char four[4] = {1, 2, 3, 4};
    // Starts at 8 in a stream of 10, so two bytes are overwritten and two appended, which gives a
    // size of 12.
    EXPECT_EQ(s.Write(four, 4), 4u);
    EXPECT_EQ(s.GetSize(), 12u);
    EXPECT_EQ(s.GetPosition(), 12u);
    EXPECT_EQ(0, std::memcmp(s.GetData(), data.data(), 8));
    EXPECT_EQ(0, std::memcmp(s.GetData() + 8, four, 4));

    base::MemoryStream r(data.data(), 10);
    r.Seek(8, 0);
    // Position 8 would lie outside the new size, so it is pulled back to 4. The first four bytes
    // survive.
    r.Resize(4, true);
    EXPECT_EQ(r.GetSize(), 4u);
    EXPECT_EQ(r.GetPosition(), 4u);
    EXPECT_EQ(0, std::memcmp(r.GetData(), data.data(), 4));

    base::MemoryStream empty;
    EXPECT_EQ(empty.GetSize(), 0u);
    EXPECT_TRUE(empty.IsEof());
    EXPECT_EQ(empty.Write(four, 4), 4u);
    EXPECT_EQ(empty.GetSize(), 4u);
}

TEST(MemoryStream, WritePastTheRangeIsRefusedWhole) {
    // A grown stream at a high position: position + count would wrap around.
    class Huge : public base::MemoryStream {
    public:
        // Only the numbers are set, with no buffer behind them. Adding 32 to 0xFFFFFFF0 would wrap
        // around to 0x10, which looks like a small size that needs no growth.
        Huge() { mPosition = mSize = 0xFFFFFFF0u; }
        // Takes back the made-up size before the base destructor runs.
        ~Huge() override { mSize = 0; }
        void Resize(std::uint32_t newSize, bool) override { resized = newSize; }
        std::uint32_t resized = 0;
    } s;
    const unsigned char bytes[32] = {};
    // The write is refused as a whole, although 15 more bytes would still fit the 32-bit range.
    EXPECT_EQ(s.Write(bytes, 32), 0u);
    EXPECT_EQ(s.resized, 0u);  // never asked for a wrapped size
    EXPECT_EQ(s.GetPosition(), 0xFFFFFFF0u);
}

TEST(MemoryStream, AResizeThatCannotGrowRefusesTheWrite) {
    class Stuck : public base::MemoryStream {
    public:
        using base::MemoryStream::MemoryStream;
        // Leaves the stream at 4 bytes, as if growing had failed. Write has to look at the size
        // again after asking for more, or it would run past the buffer.
        void Resize(std::uint32_t, bool) override {}
    };
    auto data = Bytes(4);
    Stuck s(data.data(), 4);
    s.Seek(2, 0);
    const unsigned char bytes[8] = {};
    // Room for two bytes remains at position 2, but not even those count as written, and the
    // position stays.
    EXPECT_EQ(s.Write(bytes, 8), 0u);
    EXPECT_EQ(s.GetPosition(), 2u);
}

TEST(FrameStream, WindowOfAnInnerStream) {
    auto data = Bytes(1000);
    // The frame is told to own this stream, so the plain pointer can be used for checks as long as
    // the frame lives.
    auto* inner = new ProbeStream(data.data(), 1000);
    base::FrameStream frame(inner, true, 100, 50);
    EXPECT_EQ(frame.GetSize(), 50u);
    std::vector<unsigned char> out(80);
    // The window covers inner bytes 100 to 149, so a request for 80 stops at 50 even though the
    // inner stream has more.
    EXPECT_EQ(frame.Read(out.data(), 80), 50u);
    EXPECT_EQ(0, std::memcmp(out.data(), data.data() + 100, 50));
    EXPECT_TRUE(frame.IsEof());
    const std::size_t readsBefore = inner->reads.size();
    EXPECT_EQ(frame.Read(out.data(), 1), 0u);
    EXPECT_EQ(inner->reads.size(), readsBefore);  // nothing left: the inner stream is not touched
    EXPECT_EQ(frame.Write(out.data(), 4), 0u);
    // Positions count within the window: 50 - 10 is 40, which is byte 140 of the inner stream.
    EXPECT_EQ(frame.Seek(-10, 2), 40u);
    // The inner stream is positioned anew before every read.
    inner->Seek(0, 0);
    unsigned char one = 0;
    EXPECT_EQ(frame.Read(&one, 1), 1u);
    // Byte 140 of the pattern is 213. Had the frame read on from where the inner stream was moved
    // to, it would have got byte 0, which is 1.
    EXPECT_EQ(one, data[140]);
}

TEST(FrameStream, WindowPastTheInnerEndGivesWhatExists) {
    auto data = Bytes(100);
    base::FrameStream frame(new base::MemoryStream(data.data(), 100), true, 90, 50);
    std::vector<unsigned char> out(50);
    // The window claims 50 bytes from 90 on, but the inner stream ends at 100, so the read gives
    // 10.
    EXPECT_EQ(frame.Read(out.data(), 50), 10u);
    EXPECT_EQ(0, std::memcmp(out.data(), data.data() + 90, 10));
}

TEST(FrameStream, FarWindowIsNeverReadFromTheWrongPlace) {
    // An inner stream that claims 4 GiB but moves only with signed seeks: the
    // window at 3 GiB must arrive there or read nothing.
    class Far : public base::Stream {
    public:
        std::uint32_t GetSize() override { return 0xFFFFFFFFu; }
        std::uint32_t Read(void* buffer, std::uint32_t count) override {
            // Fills the buffer with the top byte of the position, so the data itself tells where
            // the read took place: 0xC0 means 3 GiB.
            std::memset(buffer, static_cast<int>(position >> 24), count);
            position += count;
            return count;
        }
        std::uint32_t Write(const void*, std::uint32_t) override { return 0; }
        std::uint32_t Seek(std::int32_t offset, std::int32_t origin) override {
            std::int64_t t = origin == 0 ? offset : (origin == 1 ? position + offset : GetSize() + offset);
            if (t < 0) t = 0;
            position = static_cast<std::uint32_t>(t);
            return position;
        }
        std::uint32_t position = 0;
    };
    auto* inner = new Far;
    // The start, 0xC0000000, is larger than the highest signed 32-bit offset, so one seek from the
    // beginning cannot reach it.
    base::FrameStream frame(inner, true, 0xC0000000u, 16);
    unsigned char out[16] = {};
    EXPECT_EQ(frame.Read(out, 16), 16u);
    EXPECT_EQ(out[0], 0xC0);
    // The 16 bytes were read from exactly the window's start: 0xC0000000 + 0x10.
    EXPECT_EQ(inner->position, 0xC0000010u);
}

TEST(CopyFrom, AmountsAndChunks) {
    auto data = Bytes(1000);
    {
        base::MemoryStream source(data.data(), 1000);
        unsigned char skip[500];
        // Moves the source to its middle. The amount 0xFFFFFFFF means the whole source from its
        // beginning, so the target still gets 1000 bytes and not the remaining 500.
        source.Read(skip, 500);
        base::MemoryStream target;
        EXPECT_EQ(target.CopyFrom(&source, 0xFFFFFFFFu), RESULT_OK);
        ASSERT_EQ(target.GetSize(), 1000u);
        EXPECT_EQ(0, std::memcmp(target.GetData(), data.data(), 1000));
    }
    {
        base::MemoryStream source(data.data(), 1000);
        source.Seek(700, 0);
        base::MemoryStream target;
        // With an ordinary amount the copy starts at the current position. Asking for 1000 where
        // 300 remain copies those 300 and still succeeds.
        EXPECT_EQ(target.CopyFrom(&source, 1000), RESULT_OK);
        ASSERT_EQ(target.GetSize(), 300u);
        EXPECT_EQ(0, std::memcmp(target.GetData(), data.data() + 700, 300));
    }
    {
        auto big = Bytes(3 * 0x100000);
        ProbeStream source(big.data(), static_cast<std::uint32_t>(big.size()));
        ProbeStream target;
        EXPECT_EQ(target.CopyFrom(&source, 0xFFFFFFFFu), RESULT_OK);
        // Data moves in chunks of 0x100000 bytes, so three times that takes three reads. There is
        // no fourth, empty read to find the end.
        EXPECT_EQ(source.reads, (std::vector<std::uint32_t>{0x100000, 0x100000, 0x100000}));
        EXPECT_EQ(target.writes, (std::vector<std::uint32_t>{0x100000, 0x100000, 0x100000}));
    }
    {
        ProbeStream source(data.data(), 10);
        ProbeStream target;
        EXPECT_EQ(target.CopyFrom(&source, 0xFFFFFFFFu), RESULT_OK);
        // A source smaller than one chunk is asked for its actual size.
        EXPECT_EQ(source.reads, std::vector<std::uint32_t>{10});
    }
}

TEST(CopyFrom, StopsAtAnEmptyReadOrAShortWrite) {
    auto data = Bytes(3 * 0x100000);
    ProbeStream source(data.data(), static_cast<std::uint32_t>(data.size()));
    source.readsLeft = 1;  // then every read gives nothing
    base::MemoryStream target;
    EXPECT_EQ(target.CopyFrom(&source, 0xFFFFFFFFu), RESULT_FAIL);
    // The failed copy is not rolled back: the first chunk stays in the target.
    EXPECT_EQ(target.GetSize(), 0x100000u);
    EXPECT_EQ(source.reads.size(), 2u);

    ProbeStream source2(data.data(), 100);
    ProbeStream shortTarget;
    // Takes 60 of the 100 bytes. The copy fails at once and does not try to write the rest, hence
    // the single write below.
    shortTarget.writeLimit = 60;
    EXPECT_EQ(shortTarget.CopyFrom(&source2, 0xFFFFFFFFu), RESULT_FAIL);
    EXPECT_EQ(shortTarget.writes.size(), 1u);
}

TEST(StringFunctions, ReadAndWriteTable) {
    auto stream = [](std::vector<unsigned char> bytes) {
        // The vector is gone when the lambda returns, so these cases rely on the stream holding
        // its own copy of the bytes.
        return base::MemoryStream(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    };
    {
        // Strings are stored as a four-byte count, lowest byte first, followed by the characters.
        // This one announces 6 but holds 3.
        auto s = stream({6, 0, 0, 0, 'a', 'b', 'c'});
        std::string out = "keep";
        EXPECT_EQ(base::ReadString(&s, out), RESULT_FAIL);
    }
    {
        auto s = stream({3, 0, 0, 0, 'a', 'b', 'c'});
        // Longer than the stored string, so leftovers of the old value would show.
        std::string out = "longer text";
        EXPECT_EQ(base::ReadString(&s, out), RESULT_OK);
        EXPECT_EQ(out, "abc");
    }
    {
        // A damaged count must not turn into a 4 GiB allocation.
        auto s = stream({0xFF, 0xFF, 0xFF, 0xFF, 'a'});
        std::string out = "keep";
        EXPECT_EQ(base::ReadString(&s, out), RESULT_FAIL);
        EXPECT_EQ(out, "keep");
        // The count is 0x7FFFFFFF units of two bytes each, or 0xFFFFFFFE bytes, while only two
        // bytes follow.
        auto w = stream({0xFF, 0xFF, 0xFF, 0x7F, 'a', 0});
        base::WString wout = u"keep";
        EXPECT_EQ(base::ReadWString(&w, wout), RESULT_FAIL);
        EXPECT_EQ(wout, u"keep");
    }
    {
        // The stream ends inside the count itself.
        auto s = stream({2, 0});
        std::string out;
        EXPECT_EQ(base::ReadString(&s, out), RESULT_FAIL);
    }
    {
        base::MemoryStream s;
        EXPECT_EQ(base::WriteWString(&s, u""), RESULT_OK);
        ASSERT_EQ(s.GetSize(), 4u);
        EXPECT_EQ(0, std::memcmp(s.GetData(), "\0\0\0\0", 4));
        EXPECT_EQ(base::WriteWString(&s, u"a\u0416"), RESULT_OK);
        // The first four bytes are the empty string, which is just a zero count. The second count
        // is 2 because it counts UTF-16 units, not the four bytes they take, and U+0416 is stored
        // as 0x16, 0x04.
        const unsigned char expected[] = {0, 0, 0, 0, 2, 0, 0, 0, 'a', 0, 0x16, 0x04};
        ASSERT_EQ(s.GetSize(), sizeof(expected));
        EXPECT_EQ(0, std::memcmp(s.GetData(), expected, sizeof(expected)));
        // Skips the count of the empty string to reach the second one.
        s.Seek(4, 0);
        base::WString back;
        EXPECT_EQ(base::ReadWString(&s, back), RESULT_OK);
        EXPECT_EQ(back, u"a\u0416");
    }
    {
        // Two units need four bytes, and one is missing.
        auto s = stream({2, 0, 0, 0, 'a', 0, 'b'});
        base::WString out;
        EXPECT_EQ(base::ReadWString(&s, out), RESULT_FAIL);
    }
    {
        base::MemoryStream s;
        EXPECT_EQ(s.WriteValue(0x04030201u), RESULT_OK);
        // Values are stored with the lowest byte first.
        EXPECT_EQ(0, std::memcmp(s.GetData(), "\x01\x02\x03\x04", 4));
    }
}

TEST(FileStream, OpenReadSeekAndClose) {
    TempFolder folder;
    const std::string path = folder.File("a.bin", "0123456789");
    base::FileStream s;
    ASSERT_EQ(s.Open(Wide(path), 0, 2), RESULT_OK);
    EXPECT_EQ(s.GetHandle().GetPath(), Wide(path));
    EXPECT_EQ(s.GetSize(), 10u);
    EXPECT_EQ(s.Seek(-3, 2), 7u);
    char out[8] = {};
    // Three bytes remain after position 7, and the read leaves the stream at 10.
    EXPECT_EQ(s.Read(out, 8), 3u);
    EXPECT_EQ(std::string(out, 3), "789");
    EXPECT_FALSE(s.IsEof());         // never true for a file, also at its end
    // Ten minus 20 would lie before the start. A memory stream clamps that to 0, while a file
    // stream stays where it was.
    EXPECT_EQ(s.Seek(-20, 1), 10u);  // a failed seek keeps the position
    EXPECT_EQ(s.Write("x", 1), 0u);  // opened for reading
    EXPECT_EQ(s.GetHandle().Close(), RESULT_OK);
    EXPECT_TRUE(s.GetHandle().GetPath().empty());
    // The first Close also cleared the path, and a second one reports failure instead of passing
    // silently.
    EXPECT_EQ(s.GetHandle().Close(), RESULT_FAIL);
    EXPECT_EQ(s.GetSize(), 0u);
}

TEST(FileStream, AccessAndDispositionCodes) {
    TempFolder folder;
    const std::string existing = folder.File("e.bin", "abc");
    const std::string fresh = folder.String() + "/new.bin";
    // The rows depend on their order. Disposition 2 opens an existing file, so the new path fails
    // at first. Disposition 1 creates a file and refuses one that exists, so it fails for the old
    // path and makes the new one. Disposition 0 creates in either case. An unknown code such as 9
    // fails, and so does opening a folder.
    struct Case {
        std::string path;
        int access, disposition;
        ZMResultEnum expected;
    } cases[] = {
        {existing, 0, 2, RESULT_OK},   {fresh, 0, 2, RESULT_FAIL},           {existing, 1, 1, RESULT_FAIL},
        {fresh, 1, 1, RESULT_OK},      {existing, 1, 0, RESULT_OK},          {existing, 2, 2, RESULT_OK},
        {existing, 0, 9, RESULT_FAIL}, {folder.String(), 0, 2, RESULT_FAIL},
    };
    for (const Case& c : cases) {
        base::FileStream s;
        EXPECT_EQ(s.Open(Wide(c.path), c.access, c.disposition), c.expected)
            << c.path << " " << c.access << " " << c.disposition;
    }
    // Access 1 with create always truncated the existing file.
    base::FileStream s;
    ASSERT_EQ(s.Open(Wide(existing), 0, 2), RESULT_OK);
    // The file held "abc" until the row with access 1 and disposition 0 emptied it.
    EXPECT_EQ(s.GetSize(), 0u);

    base::FileStream failed;
    EXPECT_EQ(failed.Open(Wide(fresh + ".missing"), 0, 2), RESULT_FAIL);
    EXPECT_EQ(failed.GetSize(), 0u);
}

TEST(StreamCreators, FileAndFrame) {
    TempFolder folder;
    const std::string path = folder.File("c.bin", "0123456789");
    // The added letter makes a path that does not exist. Creating the stream then fails and leaves
    // the result null.
    base::FileStreamCreator missing(Wide(path + "x"));
    base::Stream* out = nullptr;
    EXPECT_EQ(missing.CreateStream(&out), RESULT_FAIL);
    EXPECT_EQ(out, nullptr);

    // The frame creator owns the file creator. Its window starts at byte 2 and is 5 long, which
    // gives "23456".
    base::FrameStreamCreator frame(new base::FileStreamCreator(Wide(path)), true, 2, 5);
    ASSERT_EQ(frame.CreateStream(&out), RESULT_OK);
    // Zero-filled and longer than the window, so the five characters read are followed by a
    // terminator.
    char text[10] = {};
    EXPECT_EQ(out->GetSize(), 5u);
    EXPECT_EQ(out->Read(text, 10), 5u);
    EXPECT_EQ(std::string(text), "23456");
    // The created stream belongs to the caller.
    delete out;

    base::FrameStreamCreator none(nullptr, false, 0, 1);
    EXPECT_EQ(none.CreateStream(&out), RESULT_FAIL);
    // The inner creator exists but cannot open its file, and the frame creator passes that failure
    // on.
    base::FrameStreamCreator innerFails(new base::FileStreamCreator(Wide(path + "x")), true, 0, 1);
    EXPECT_EQ(innerFails.CreateStream(&out), RESULT_FAIL);
}
