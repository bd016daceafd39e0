/*
 * Loads one mesh library from its file into memory, with the images its meshes use. DoLoad opens
 * the stream, Read fills the index array, the vertex array and the meshes in file order, and
 * LoadTextures then fetches the images and hands them to the meshes. SetRender must come before
 * DoLoad, since LoadTextures fails without a renderer. The meshes work over arrays and images that
 * the library owns, so they are good for no longer than the library stays loaded.
 */
#include "Core/Lightwave/MeshLibrary.h"

#include <new>

#include "Core/Base/Stream.h"
#include "Core/File/FileFunctions.h"
#include "Core/File/Path.h"
#include "Core/Render/Render.h"
#include "Core/Resource/ResourceManager.h"

namespace lightwave {

namespace {

constexpr std::uint32_t kFileVertexSize = 20;
// Two empty strings and four numbers: the least a mesh takes in the file.
constexpr std::uint32_t kMinFileMeshSize = 4 + 4 + 4 * 4;

bool ReadU32(base::Stream* stream, std::uint32_t* out) { return stream->Read(out, 4) == 4; }

// Multiplies in 64 bits, because a corrupt count could wrap in 32: 0x40000001 entries of 4 bytes
// would come out as 4 bytes and pass.
bool Fits(base::Stream* stream, std::uint32_t count, std::uint32_t size) {
    return std::uint64_t(count) * size <= stream->GetRemaining();
}

}  // namespace

ZMResultEnum MeshLibrary::Release() {
    return resource::ResourceManager::GetInstance()->Release<MeshLibrary>(this);
}

// Meshes go first, ahead of the arrays and images they refer to. mRender stays, so the resource
// can be loaded again without setting it anew.
void MeshLibrary::Clear() {
    mMeshes.clear();
    mIndices.reset();
    mIndexCount = 0;
    mVertices.reset();
    mVertexCount = 0;
    mTextures.clear();
}

ZMResultEnum MeshLibrary::Read(base::Stream* stream) {
    Clear();
    std::uint32_t count = 0;
    if (!ReadU32(stream, &count) || !Fits(stream, count, 4)) return RESULT_FAIL;
    mIndices.reset(new (std::nothrow) std::uint32_t[count]);
    // A count of zero still gives a non-null array, so null here means that the allocation failed.
    if (mIndices == nullptr) return RESULT_FAIL;
    mIndexCount = count;
    if (count != 0 && stream->Read(mIndices.get(), count * 4) != count * 4) return RESULT_FAIL;

    if (!ReadU32(stream, &count) || !Fits(stream, count, kFileVertexSize)) return RESULT_FAIL;
    mVertices.reset(new (std::nothrow) render::SVertex2D[count]);
    if (mVertices == nullptr) return RESULT_FAIL;
    mVertexCount = count;
    for (std::uint32_t i = 0; i < count; ++i) {
        render::SVertex2D& v = mVertices[i];
        float uv[2] = {0.0f, 0.0f};
        if (stream->Read(&v.x, 4) != 4 || stream->Read(&v.y, 4) != 4 || stream->Read(&v.z, 4) != 4 ||
            stream->Read(uv, 8) != 8) {
            return RESULT_FAIL;
        }
        v.w = 1.0f;
        v.diffuse = 0xFFFFFFFFu;
        v.specular = 0xFFFFFFFFu;
        v.u = uv[0];
        // The file counts v from the opposite edge: a stored 0.25 becomes 0.75.
        v.v = 1.0f - uv[1];
    }

    if (!ReadU32(stream, &count) || !Fits(stream, count, kMinFileMeshSize)) return RESULT_FAIL;
    mMeshes.resize(count);
    for (Mesh& mesh : mMeshes) {
        const ZMResultEnum result =
            mesh.Read(stream, mIndices.get(), mIndexCount, mVertices.get(), mVertexCount);
        if (result != RESULT_OK) return result;
        // Meshes that share a texture name share one entry; emplace leaves an existing one alone.
        mTextures.emplace(mesh.GetTexture(), nullptr);
    }

    std::uint32_t trailer = 0;
    if (!ReadU32(stream, &trailer) || (trailer != kTrailer2012 && trailer != kTrailer2011))
        return RESULT_FAIL;
    return RESULT_OK;
}

ZMResultEnum MeshLibrary::LoadTextures() {
    if (mRender == nullptr) return RESULT_FAIL;
    const base::WString folder = file::GetFolderWithoutDrive(GetName()) + u"images/";
    for (auto& [name, image] : mTextures) {
        base::WString path = folder + name;
        // Just the path is rewritten; the map key keeps its backslashes, so the lookup by
        // GetTexture below still matches.
        for (char16_t& c : path) {
            if (c == u'\\') c = u'/';
        }
        render::ImageHandle* handle = nullptr;
        const ZMResultEnum result = mRender->LoadImage(path, nullptr, &handle, nullptr);
        if (result != RESULT_OK) return result;
        image.reset(handle);
    }
    for (Mesh& mesh : mMeshes) {
        auto found = mTextures.find(mesh.GetTexture());
        if (found == mTextures.end() || found->second == nullptr) return RESULT_FAIL;
        mesh.SetImage(found->second.get());
    }
    return RESULT_OK;
}

ZMResultEnum MeshLibrary::DoLoad() {
    std::unique_ptr<base::Stream> stream = file::OpenFileStream(GetName());
    if (stream == nullptr) return RESULT_FAIL;
    ZMResultEnum result = Read(stream.get());
    if (result == RESULT_OK) result = LoadTextures();
    // A half-read library would hand out meshes over arrays it may have cut
    // short; a failed load keeps nothing.
    if (result != RESULT_OK) Clear();
    return result;
}

ZMResultEnum MeshLibrary::DoUnLoad() {
    Clear();
    return RESULT_OK;
}

Mesh* MeshLibrary::FindMesh(const std::string& name) {
    for (Mesh& mesh : mMeshes) {
        if (mesh.GetName() == name) return &mesh;
    }
    return nullptr;
}

}  // namespace lightwave
