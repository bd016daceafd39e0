// Any bytes as a pack file: the directory reader accepts or refuses them
// without a crash, a hang or a large allocation, and refuses without changing
// the directory it was given. An accepted directory only names bytes inside the
// file, is written back in name order to a directory that reads the same, and every entry reads in full.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "Core/Base/FrameStream.h"
#include "Core/Base/MemoryStream.h"
#include "Core/File/Archiver.h"

namespace {

void Require(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 0xFFFFFFFFu) return 0;
    const auto length = static_cast<std::uint32_t>(size);
    base::MemoryStream stream(data, length);
    file::PackDirectory directory;
    directory[u"sentinel"] = file::PackEntry{1, 2, 3, 4};
    if (file::Archiver::ReadDirectory(&stream, directory) != RESULT_OK) {
        Require(directory.size() == 1 && directory.count(u"sentinel") == 1);
        return 0;
    }
    const std::uint32_t directoryEnd = stream.GetPosition();
    Require(file::Archiver::GetDirectorySize(directory) == directoryEnd);

    base::MemoryStream written;
    Require(file::Archiver::WriteDirectory(&written, directory) == RESULT_OK);
    Require(written.GetSize() == directoryEnd);
    // Written in name order (a file may list them in any order), it reads back the same.
    // The directory keeps its size, so the bodies after it stay where the offsets point.
    written.Write(data + directoryEnd, length - directoryEnd);
    written.Seek(0, 0);
    file::PackDirectory again;
    Require(file::Archiver::ReadDirectory(&written, again) == RESULT_OK);
    Require(again.size() == directory.size());
    for (const auto& [name, entry] : directory) {
        const auto it = again.find(name);
        Require(it != again.end() && it->second.size == entry.size && it->second.offset == entry.offset &&
                it->second.flag == entry.flag && it->second.reserved == entry.reserved);
    }

    std::vector<unsigned char> buffer;
    for (const auto& [name, entry] : directory) {
        Require(static_cast<std::uint64_t>(entry.offset) + entry.size <= length);
        base::FrameStream frame(new base::MemoryStream(data, length), true, entry.offset, entry.size);
        buffer.resize(entry.size);
        Require(frame.Read(buffer.data(), entry.size) == entry.size);
        Require(entry.size == 0 || std::memcmp(buffer.data(), data + entry.offset, entry.size) == 0);
    }
    return 0;
}
