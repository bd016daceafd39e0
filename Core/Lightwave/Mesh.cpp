/*
 * Reads a mesh as a view into index and vertex arrays that the caller supplies and keeps. Read
 * rewrites its run of indices in place, so those arrays must outlive the mesh and a run can be
 * read only once. Free and the moves follow mOwnsArrays, which Read leaves at 0.
 */
#include "Core/Lightwave/Mesh.h"

#include <utility>

#include "Core/Base/Stream.h"

namespace lightwave {

Mesh::~Mesh() { Free(); }

void Mesh::Free() {
    if (mOwnsArrays != 0) {
        delete[] mIndices;
        delete[] mVertices;
    }
    mOwnsArrays = 0;
    mIndices = nullptr;
    mVertices = nullptr;
}

Mesh::Mesh(Mesh&& other) noexcept { *this = std::move(other); }

Mesh& Mesh::operator=(Mesh&& other) noexcept {
    if (this == &other) return *this;
    // Releases the old arrays before the pointers are replaced; the self check above keeps this
    // from dropping the mesh's own data.
    Free();
    mName = std::move(other.mName);
    mTexture = std::move(other.mTexture);
    mOwnsArrays = std::exchange(other.mOwnsArrays, std::uint8_t(0));
    mIndexCount = other.mIndexCount;
    mIndices = std::exchange(other.mIndices, nullptr);
    mStoredCount = other.mStoredCount;
    mVertices = std::exchange(other.mVertices, nullptr);
    mBox = other.mBox;
    mImage = other.mImage;
    return *this;
}

namespace {

bool ReadU32(base::Stream* stream, std::uint32_t* out) { return stream->Read(out, 4) == 4; }

}  // namespace

ZMResultEnum Mesh::Read(base::Stream* stream, std::uint32_t* indices, std::uint32_t indexTotal,
                        render::SVertex2D* vertices, std::uint32_t vertexTotal) {
    std::string texture;
    std::uint32_t baseVertex = 0, storedCount = 0, firstIndex = 0, indexCount = 0;
    if (base::ReadString(stream, mName) != RESULT_OK || base::ReadString(stream, texture) != RESULT_OK ||
        !ReadU32(stream, &baseVertex) || !ReadU32(stream, &storedCount) || !ReadU32(stream, &firstIndex) ||
        !ReadU32(stream, &indexCount)) {
        return RESULT_FAIL;
    }
    mTexture.clear();
    // Going through unsigned char keeps bytes above 127 positive when they are widened.
    for (unsigned char c : texture) mTexture.push_back(c);
    // Subtracting avoids the overflow that firstIndex + indexCount could have: with 100 indices, a
    // run of 20 from 90 fails because 20 > 10.
    if (firstIndex > indexTotal || indexCount > indexTotal - firstIndex || baseVertex > vertexTotal) {
        return RESULT_FAIL;
    }
    mBox.Reset();
    std::uint32_t* run = indices + firstIndex;
    for (std::uint32_t i = 0; i < indexCount; ++i) {
        const std::uint32_t index = run[i];
        // With baseVertex 10 the smallest index accepted is 11, stored as 0.
        if (index >= vertexTotal || index <= baseVertex) return RESULT_FAIL;
        const render::SVertex2D& v = vertices[index];
        mBox.Grow(math::Point3{v.x, v.y, v.z});
        run[i] = index - baseVertex - 1;
    }
    Free();
    mIndexCount = indexCount;
    mIndices = run;
    mStoredCount = storedCount;
    mVertices = vertices + baseVertex;
    return RESULT_OK;
}

}  // namespace lightwave
