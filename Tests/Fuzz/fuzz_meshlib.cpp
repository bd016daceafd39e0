// fuzz-deps: zm_scene
// Any bytes as a mesh library: counts and index ranges are checked before use,
// so reading never over-allocates or reaches outside its arrays, and every
// mesh read points inside them.
#include <cstddef>
#include <cstdint>

#include "Core/Base/MemoryStream.h"
#include "Core/Lightwave/MeshLibrary.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > (1u << 20)) return 0;
    base::MemoryStream stream(data, static_cast<std::uint32_t>(size));
    lightwave::MeshLibrary library;
    if (library.Read(&stream) != RESULT_OK) return 0;
    float sum = 0.0f;
    for (const lightwave::Mesh& mesh : library.GetMeshes()) {
        const std::uint32_t offset = static_cast<std::uint32_t>(mesh.GetVertices() - library.GetVertices());
        for (std::uint32_t i = 0; i < mesh.GetIndexCount(); ++i) {
            const std::uint32_t relative = mesh.GetIndices()[i];
            if (std::uint64_t(offset) + relative >= library.GetVertexCount()) __builtin_trap();
            sum += mesh.GetVertices()[relative].x;
        }
    }
    // Keeps the reads of the vertices.
    volatile float sink = sum;
    (void)sink;
    return 0;
}
