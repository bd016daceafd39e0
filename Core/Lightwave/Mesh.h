#pragma once
// One named mesh of a mesh library: a run of the library's shared indices over
// its shared vertices, with the name of its texture and the box of the
// vertices it uses.
#include <cstdint>
#include <string>

#include "Core/Base/Result.h"
#include "Core/Base/String.h"
#include "Core/Render/BoundingBox.h"
#include "Core/Render/SVertex2D.h"

namespace base {
class Stream;
}

namespace render {
class ImageHandle;
}

namespace lightwave {

class Mesh {
public:
    Mesh() = default;
    // Frees the index and vertex pointers only when the mesh owns them.
    ~Mesh();
    Mesh(const Mesh&) = delete;
    Mesh& operator=(const Mesh&) = delete;
    // The moved-from mesh no longer owns anything.
    Mesh(Mesh&& other) noexcept;
    Mesh& operator=(Mesh&& other) noexcept;

    // Name, texture, base vertex, stored count, first index and index count,
    // then the box of the vertices indexed and the indices made relative to the
    // base vertex (index - base vertex - 1). The run must lie inside the index
    // array, the base vertex inside the vertex array, and every index inside
    // the vertex array and past the base vertex, so the relative index never
    // wraps: anything else fails (1).
    ZMResultEnum Read(base::Stream* stream, std::uint32_t* indices, std::uint32_t indexTotal,
                      render::SVertex2D* vertices, std::uint32_t vertexTotal);

    const std::string& GetName() const { return mName; }
    const base::WString& GetTexture() const { return mTexture; }
    std::uint32_t GetIndexCount() const { return mIndexCount; }
    const std::uint32_t* GetIndices() const { return mIndices; }
    std::uint32_t GetStoredCount() const { return mStoredCount; }
    const render::SVertex2D* GetVertices() const { return mVertices; }
    const math::BoundingBox& GetBox() const { return mBox; }
    render::ImageHandle* GetImage() const { return mImage; }
    void SetImage(render::ImageHandle* image) { mImage = image; }

private:
    void Free();

    std::string mName;
    base::WString mTexture;
    std::uint8_t mOwnsArrays = 0;
    std::uint32_t mIndexCount = 0;
    std::uint32_t* mIndices = nullptr;
    std::uint32_t mStoredCount = 0;
    render::SVertex2D* mVertices = nullptr;
    math::BoundingBox mBox;
    render::ImageHandle* mImage = nullptr;
};

}  // namespace lightwave
