// Shader texts come from the data folder: the HLSL compiler path (effect-form
// rewriting, glslang, SPIRV-Cross) must fail cleanly on any text.
#include <cstddef>
#include <cstdint>
#include <initializer_list>

#include "Platform/D3D9/D3DX9Shader.h"
#include "Tests/Support/ComRef.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Bounds the time one input can take, since each is compiled twice.
    if (size > 8192) return 0;
    struct Target {
        const char* entry;
        const char* profile;
    };
    // The same text is compiled as a vertex and as a pixel shader; the references live inside the
    // loop, so each pass starts with empty ones.
    for (const Target& t : {Target{"vertex_shader", "vs_1_1"}, Target{"pixel_shader", "ps_2_0"}}) {
        testsupport::ComRef<ID3DXBuffer> code;
        testsupport::ComRef<ID3DXBuffer> messages;
        testsupport::ComRef<ID3DXConstantTable> table;
        // The result is ignored because most inputs may fail; the table decides what follows.
        D3DXCompileShader(reinterpret_cast<const char*>(data), static_cast<UINT>(size), nullptr, nullptr,
                          t.entry, t.profile, D3DXSHADER_DEBUG, code.Out(), messages.Out(), table.Out());
        if (table) {
            D3DXCONSTANT_DESC desc;
            // Goes in as the room in desc, one entry.
            UINT count = 1;
            D3DXHANDLE h = table->GetConstantByName(nullptr, "Proj");
            if (h) table->GetConstantDesc(h, &desc, &count);
        }
    }
    return 0;
}
