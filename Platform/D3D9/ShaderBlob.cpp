/*
 * Packs GLSL text behind a fixed header and unpacks it again. The reader accepts a blob only if
 * magic, stage and terminator match what the writer put there, so the two functions must change
 * together.
 */
#include "Platform/D3D9/ShaderBlob.h"

#include <cstring>

namespace d3d9gl {
// The header's size leaves out the padding: 10 characters give 16 + 10 + 1 = 27 bytes in a blob of
// 28. The zero fill supplies the terminator.
std::vector<std::uint8_t> MakeShaderBlob(ShaderStage stage, std::uint32_t constRegisters,
                                         const std::string& glsl) {
    ShaderBlobHeader header{kShaderBlobMagic, static_cast<std::uint32_t>(stage),
                            static_cast<std::uint32_t>(sizeof(ShaderBlobHeader) + glsl.size() + 1),
                            constRegisters};
    // Padded to whole DWORDs, as shader code is a DWORD stream.
    std::vector<std::uint8_t> blob((header.size + 3) & ~3u, 0);
    std::memcpy(blob.data(), &header, sizeof header);
    std::memcpy(blob.data() + sizeof header, glsl.data(), glsl.size());
    return blob;
}

bool ReadShaderBlob(const void* code, ShaderStage stage, std::uint32_t* constRegisters, std::string* glsl) {
    if (!code) return false;
    ShaderBlobHeader header;
    std::memcpy(&header, code, sizeof header);
    // Even an empty text has its terminator, so a valid size is larger than the header.
    if (header.magic != kShaderBlobMagic || header.stage != static_cast<std::uint32_t>(stage) ||
        header.size <= sizeof header)
        return false;
    const char* text = static_cast<const char*>(code) + sizeof header;
    std::size_t length = header.size - sizeof header - 1;
    if (text[length] != '\0') return false;
    *constRegisters = header.constRegisters;
    glsl->assign(text, length);
    return true;
}
}  // namespace d3d9gl
