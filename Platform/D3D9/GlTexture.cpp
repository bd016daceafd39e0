/*
 * Keeps a 2D image in a GL texture object and gives it the lock and surface rules of Direct3D 9.
 * Create checks the request, then the constructor allocates the levels and one surface for each.
 * LockRect hands out client memory for a level, and UnlockRect uploads the whole level from it
 * unless the lock was read-only. The surfaces share the texture's reference count, so they go
 * together with it when Release reaches zero. Creation, locking and destruction call GL, so they
 * need a current context.
 */
#include "Platform/D3D9/GlTexture.h"

#include <algorithm>

#include "Platform/D3D9/D3D9Log.h"
#include "Platform/D3D9/GlDevice.h"
#include "Platform/D3D9/GlSurface.h"

namespace d3d9gl {
namespace {
// Deleter for mSurfaces: the destructor of GlSurface is private, so unique_ptr has to go through
// Destroy.
void DestroySurface(GlSurface* s) { s->Destroy(); }

// Counts the levels down to 1x1. 256x64 gives 9: the height reaches 1 after six halvings and stays
// there, while the width needs eight.
UINT FullChain(UINT w, UINT h) {
    UINT levels = 1;
    while (w > 1 || h > 1) {
        w = std::max(1u, w / 2);
        h = std::max(1u, h / 2);
        ++levels;
    }
    return levels;
}
}  // namespace

// Returns a texture with one reference owned by the caller. The checks run before anything is
// built, so a refusal leaves no GL object behind and no count on the device.
GlTexture* GlTexture::Create(GlDevice* device, UINT width, UINT height, UINT levels, DWORD usage,
                             D3DFORMAT format, D3DPOOL pool) {
    D3DCAPS9 caps;
    device->GetDeviceCaps(&caps);
    const bool compressed = format == D3DFMT_DXT1 || format == D3DFMT_DXT3 || format == D3DFMT_DXT5;
    if (format != D3DFMT_A8R8G8B8 && format != D3DFMT_X8R8G8B8 && !compressed) {
        LogError("CreateTexture: unsupported format 0x%x", static_cast<unsigned>(format));
        return nullptr;
    }
    if (compressed && !device->HasS3tc()) {
        LogError("CreateTexture: the GL driver has no S3TC support");
        return nullptr;
    }
    if (width == 0 || height == 0 || width > caps.MaxTextureWidth || height > caps.MaxTextureHeight) {
        LogError("CreateTexture: unsupported size %ux%u", width, height);
        return nullptr;
    }
    const DWORD known = D3DUSAGE_RENDERTARGET | D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY;
    if (usage & ~known) {
        LogError("CreateTexture: unsupported usage 0x%x", static_cast<unsigned>(usage));
        return nullptr;
    }
    if ((usage & (D3DUSAGE_RENDERTARGET | D3DUSAGE_DYNAMIC)) && pool != D3DPOOL_DEFAULT) {
        LogError("CreateTexture: render targets and dynamic textures live in the default pool");
        return nullptr;
    }
    if ((usage & D3DUSAGE_RENDERTARGET) && compressed) {
        LogError("CreateTexture: a compressed texture cannot be a render target");
        return nullptr;
    }
    if (pool != D3DPOOL_DEFAULT && pool != D3DPOOL_MANAGED) {
        LogError("CreateTexture: unsupported pool %u", static_cast<unsigned>(pool));
        return nullptr;
    }
    const UINT chain = FullChain(width, height);
    // Zero asks for the full chain, and a larger count is cut to it: 10 levels for 256x64 become
    // 9.
    if (levels == 0 || levels > chain) levels = chain;
    return new GlTexture(device, width, height, levels, usage, format, pool);
}

GlTexture::GlTexture(GlDevice* device, UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format,
                     D3DPOOL pool)
    : mDevice(device),
      mWidth(width),
      mHeight(height),
      mLevels(levels),
      mUsage(usage),
      mFormat(format),
      mPool(pool),
      mLocks(levels) {
    device->ResourceCreated(pool);
    glGenTextures(1, &mId);
    device->BindScratchTexture(mId);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
    // With the real level count the texture is complete under any mip filter.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(levels - 1));
    // The fourth byte of an X8 pixel has no defined value, so sampling returns an alpha of one
    // whatever was uploaded.
    if (format == D3DFMT_X8R8G8B8) glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_ONE);
    // Unpack state belongs to the context, not to the texture, so settings left by other code
    // would skew the upload.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    for (UINT l = 0; l < levels; ++l) {
        const auto w = static_cast<GLsizei>(LevelWidth(l));
        const auto h = static_cast<GLsizei>(LevelHeight(l));
        if (Compressed()) {
            // Sized in whole blocks: a 2x2 DXT1 level still takes one block of 8 bytes.
            std::vector<std::uint8_t> zero(static_cast<std::size_t>(LevelPitch(l)) * LevelRows(l), 0);
            glCompressedTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(l), GlCompressedFormat(), w, h, 0,
                                   static_cast<GLsizei>(zero.size()), zero.data());
        } else {
            glTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(l), GL_RGBA8, w, h, 0, GL_BGRA,
                         GL_UNSIGNED_INT_8_8_8_8_REV, nullptr);
        }
    }
    // The surfaces keep a plain pointer to the texture and take no reference, which would stop the
    // count from ever reaching zero.
    for (UINT l = 0; l < levels; ++l)
        mSurfaces.emplace_back(GlSurface::MakeTextureLevel(this, l), DestroySurface);
}

GlTexture::~GlTexture() {
    // GL may hand out a deleted name again, so the device is told of each name that goes away.
    if (mFbo) {
        glDeleteFramebuffers(1, &mFbo);
        mDevice->ForgetFramebuffer(mFbo);
    }
    glDeleteTextures(1, &mId);
    mDevice->ForgetTexture(mId);
    // The device may still point at one of the surfaces until it hears of this.
    mDevice->ResourceDestroyed(this, mPool);
    mSurfaces.clear();
}

ULONG GlTexture::Release() {
    // The result is kept in a local because mRefs is gone after the delete, and because another
    // thread may change it in between.
    ULONG left = --mRefs;
    if (left == 0) delete this;
    return left;
}

bool GlTexture::Compressed() const {
    return mFormat == D3DFMT_DXT1 || mFormat == D3DFMT_DXT3 || mFormat == D3DFMT_DXT5;
}
// The shift halves once per level and max keeps the short side at 1: a width of 64 at level 7
// shifts to 0 and becomes 1.
UINT GlTexture::LevelWidth(UINT level) const { return std::max(1u, mWidth >> level); }
UINT GlTexture::LevelHeight(UINT level) const { return std::max(1u, mHeight >> level); }
// Bytes from one row of pixels or blocks to the next, partial blocks rounded up. A width of 10
// gives 40 uncompressed, 3 * 8 = 24 for DXT1 and 3 * 16 = 48 for DXT3 and DXT5.
UINT GlTexture::LevelPitch(UINT level) const {
    if (!Compressed()) return LevelWidth(level) * 4;
    return ((LevelWidth(level) + 3) / 4) * (mFormat == D3DFMT_DXT1 ? 8u : 16u);
}
UINT GlTexture::LevelRows(UINT level) const {
    return Compressed() ? (LevelHeight(level) + 3) / 4 : LevelHeight(level);
}
// Meaningful for compressed formats only, since the default case also takes whatever is not DXT1
// or DXT3. Callers test Compressed first.
GLenum GlTexture::GlCompressedFormat() const {
    switch (mFormat) {
        case D3DFMT_DXT1:
            return GL_COMPRESSED_RGBA_S3TC_DXT1_EXT;
        case D3DFMT_DXT3:
            return GL_COMPRESSED_RGBA_S3TC_DXT3_EXT;
        default:
            return GL_COMPRESSED_RGBA_S3TC_DXT5_EXT;
    }
}

HRESULT GlTexture::GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) {
    if (!desc || level >= mLevels) return D3DERR_INVALIDCALL;
    *desc = {};
    desc->Format = mFormat;
    desc->Type = D3DRTYPE_SURFACE;
    desc->Usage = mUsage;
    desc->Pool = mPool;
    desc->Width = LevelWidth(level);
    desc->Height = LevelHeight(level);
    return D3D_OK;
}

HRESULT GlTexture::GetSurfaceLevel(UINT level, IDirect3DSurface9** surface) {
    if (!surface || level >= mLevels) return D3DERR_INVALIDCALL;
    *surface = mSurfaces[level].get();
    // Raises the texture's count, which the surface's Release lowers, so a held surface keeps the
    // whole texture alive.
    AddRef();
    return D3D_OK;
}

GLuint GlTexture::Framebuffer() {
    if (!mFbo) {
        GLint previous = 0;
        glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &previous);
        glGenFramebuffers(1, &mFbo);
        glBindFramebuffer(GL_FRAMEBUFFER, mFbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, mId, 0);
        // An incomplete framebuffer is only logged; its name is still kept and returned by later
        // calls.
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
            LogError("render target %ux%u: framebuffer incomplete", mWidth, mHeight);
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    }
    return mFbo;
}

HRESULT GlTexture::LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) {
    if (!locked || level >= mLevels) return D3DERR_INVALIDCALL;
    LevelLock& lock = mLocks[level];
    if (lock.active) {
        LogError("LockRect: level %u is already locked", level);
        return D3DERR_INVALIDCALL;
    }
    if (mPool == D3DPOOL_DEFAULT && !(mUsage & D3DUSAGE_DYNAMIC)) {
        LogError("LockRect: a default-pool texture without dynamic usage cannot be locked");
        return D3DERR_INVALIDCALL;
    }
    const UINT pitch = LevelPitch(level);
    std::size_t offset = 0;
    if (rect) {
        const auto w = static_cast<LONG>(LevelWidth(level)), h = static_cast<LONG>(LevelHeight(level));
        if (rect->left < 0 || rect->top < 0 || rect->right > w || rect->bottom > h ||
            rect->left >= rect->right || rect->top >= rect->bottom)
            return D3DERR_INVALIDCALL;
        if (Compressed()) {
            // Blocks are 4x4 pixels, so the corner must lie on a block boundary; the OR tests both
            // coordinates at once. Left 8 and top 4 in a 64-wide DXT1 level give an offset of 1 *
            // 128 + 2 * 8 = 144.
            if ((rect->left | rect->top) & 3) return D3DERR_INVALIDCALL;
            offset = static_cast<std::size_t>(rect->top / 4) * pitch +
                     static_cast<std::size_t>(rect->left / 4) * (mFormat == D3DFMT_DXT1 ? 8 : 16);
        } else {
            offset = static_cast<std::size_t>(rect->top) * pitch + static_cast<std::size_t>(rect->left) * 4;
        }
    }
    // Covers the whole level even for a small rectangle, because UnlockRect uploads all of it.
    lock.data.resize(static_cast<std::size_t>(pitch) * LevelRows(level));
    // Once a level has been uploaded, its pixels are read back first, or the upload at unlock
    // would overwrite those outside the rectangle with stale or zero bytes. D3DLOCK_DISCARD gives
    // up the old contents and saves the read.
    if (lock.filled && !(flags & D3DLOCK_DISCARD)) {
        // Keep what the level holds, for a partial update.
        mDevice->BindScratchTexture(mId);
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        glPixelStorei(GL_PACK_ROW_LENGTH, 0);
        if (Compressed())
            glGetCompressedTexImage(GL_TEXTURE_2D, static_cast<GLint>(level), lock.data.data());
        else
            glGetTexImage(GL_TEXTURE_2D, static_cast<GLint>(level), GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV,
                          lock.data.data());
    }
    lock.flags = flags;
    lock.active = true;
    locked->Pitch = static_cast<INT>(pitch);
    locked->pBits = lock.data.data() + offset;
    return D3D_OK;
}

HRESULT GlTexture::UnlockRect(UINT level) {
    if (level >= mLevels || !mLocks[level].active) return D3DERR_INVALIDCALL;
    LevelLock& lock = mLocks[level];
    lock.active = false;
    if (!(lock.flags & D3DLOCK_READONLY)) {
        mDevice->BindScratchTexture(mId);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        const auto w = static_cast<GLsizei>(LevelWidth(level)), h = static_cast<GLsizei>(LevelHeight(level));
        if (Compressed())
            glCompressedTexSubImage2D(GL_TEXTURE_2D, static_cast<GLint>(level), 0, 0, w, h,
                                      GlCompressedFormat(), static_cast<GLsizei>(lock.data.size()),
                                      lock.data.data());
        else
            glTexSubImage2D(GL_TEXTURE_2D, static_cast<GLint>(level), 0, 0, w, h, GL_BGRA,
                            GL_UNSIGNED_INT_8_8_8_8_REV, lock.data.data());
        lock.filled = true;
    }
    // Dynamic textures are locked again every frame: keep their copy.
    if (!(mUsage & D3DUSAGE_DYNAMIC)) std::vector<std::uint8_t>().swap(lock.data);
    return D3D_OK;
}
}  // namespace d3d9gl
