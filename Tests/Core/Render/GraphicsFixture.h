/*
 * Runs render::Graphics draws without a device and hands back what they produced as plain vectors
 * and log lines. Frame drives a test: it opens a scene, runs the test's body with a context,
 * copies the vertex and index caches while they are still locked, then ends the scene and replays
 * the recorded commands into the log. The fake shaders register themselves as the global set of
 * built-in shaders for the life of the fixture, so the contexts find them without being told. The
 * renderer is shared by textures, shaders and contexts and has to outlive them all.
 */
#pragma once
// A draw context over the recording renderer: fake built-in shaders whose texture
// and projection variables show in the replay log, sized fake textures, and a frame
// helper that returns the vertices the draws wrote and the device operations.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Core/Render/BufferDoubleCache.h"
#include "Core/Render/Graphics.h"
#include "Core/Render/GraphicsShaders.h"
#include "Core/Render/ImageHandle.h"
#include "Core/Render/ImageResource.h"
#include "Core/Render/IndexBuffer.h"
#include "Core/Render/SVertex2D.h"
#include "Core/Render/SVertexGeom.h"
#include "Core/Render/VertexBuffer.h"
#include "Tests/Core/Render/RecordingRender.h"

namespace rendertest {

// Sets the size fields directly, so a draw can work out its geometry and texture coordinates
// although no texels exist.
class SizedTexture : public FakeTexture {
public:
    SizedTexture(render::Render* render, std::uint32_t width, std::uint32_t height) : FakeTexture(render) {
        mWidth = width;
        mHeight = height;
    }
};

// A texture resource; its release count and atlas rectangle are the test's.
class FakeImageResource : public render::ImageResource {
public:
    FakeImageResource(render::Texture* root, float width, float height)
        : root(root), width(width), height(height) {}
    // A bare counter that starts at 0 and deletes nothing at 0, so a test can check that
    // references taken and given back balance out.
    void AddRef() override { ++refs; }
    void ReleaseRef() override { --refs; }
    render::Texture* GetRootTexture() override { return root; }
    float GetPixelWidth() const override { return width; }
    float GetPixelHeight() const override { return height; }
    // Without an atlas rectangle the out parameters are left untouched, so a caller has to look at
    // the result before using them.
    bool GetAtlasRect(float* u, float* v, float* us, float* vs) const override {
        if (!atlas) {
            return false;
        }
        *u = uOrigin;
        *v = vOrigin;
        *us = uSpan;
        *vs = vSpan;
        return true;
    }
    // Borrowed: nothing in this class releases it, so the texture has to be kept alive elsewhere.
    render::Texture* root;
    float width;
    float height;
    int refs = 0;
    bool atlas = false;
    // As they stand, the origin 0 and span 1 cover the whole root texture, so a test changes just
    // the values it is about.
    float uOrigin = 0.0f, vOrigin = 0.0f, uSpan = 1.0f, vSpan = 1.0f;
};

// The built-in shaders: each has a "Proj" and a "Tex" variable. The texture variable
// carries the bound root texture's id, the projection variable 1 for the renderer's
// matrix and 2 for any other (a target's).
class FakeShaders : public render::GraphicsShaders {
public:
    struct Entry {
        FakeShaderImpl* impl = nullptr;
        FakeVariable* proj = nullptr;
        FakeVariable* tex = nullptr;
        // The matrix last given for this shader, compared by address. It starts as null, so the
        // first projection set is always sent on.
        const math::Matrix4* projection = nullptr;
    };

    // Expects a constructed renderer, since making the entries names objects in it and points
    // their variables at its log. Registering comes last, when the three shaders are ready to be
    // handed out.
    explicit FakeShaders(RecordingRender* render) : mRender(render) {
        geom = Make("Geom");
        mult = Make("Mult");
        tint = Make("Tint");
        render->mShaderGeom = geom;
        render::GraphicsShaders::Set(this);
    }
    // Takes back both registrations, so that neither the global pointer nor the renderer keeps an
    // address into a destroyed object.
    ~FakeShaders() override {
        render::GraphicsShaders::Set(nullptr);
        mRender->mShaderGeom = nullptr;
    }

    ZMResultEnum GetShaderTexturedMult(render::Render*, render::Shader** out) override {
        *out = mult;
        return RESULT_OK;
    }
    ZMResultEnum GetShaderTexturedTint(render::Render*, render::Shader** out) override {
        // Fails without touching *out, which lets a test check that the context keeps its previous
        // shader.
        if (failTint) {
            return RESULT_FAIL;
        }
        *out = tint;
        return RESULT_OK;
    }
    render::ShaderImpl* GetImpl(render::Shader* shader) override { return Find(shader).impl; }
    ZMResultEnum SetTexture(render::Shader* shader, const render::ImageHandle* image) override {
        // Recorded on each call, repeats and null included. The vector shows what the context
        // asked for, while the variable shows what reaches the replay.
        textures.push_back(image ? image->GetRootTexture() : nullptr);
        Find(shader).tex->Set(TextureId(image ? image->GetRootTexture() : nullptr));
        return RESULT_OK;
    }
    void SetProjection(render::Shader* shader, const math::Matrix4* projection) override {
        Entry& e = Find(shader);
        // Sets the variable just when the pointer differs, so repeated draws with one matrix cause
        // no further upload. New contents at the same address go unnoticed.
        if (e.projection != projection) {
            e.projection = projection;
            e.proj->Set(projection == &mRender->mProjection ? 1u : 2u);
        }
    }

    // Ids by first use, from 1.
    std::uint32_t TextureId(const render::Texture* texture) {
        if (!texture) {
            return 0;
        }
        auto it = mIds.find(texture);
        if (it == mIds.end()) {
            // The size is read before the insertion, so the first texture gets 1 and the next one
            // 2. The id 0 stays reserved for "no texture".
            it = mIds.emplace(texture, static_cast<std::uint32_t>(mIds.size() + 1)).first;
        }
        return it->second;
    }
    // Throws for a shader that was not made by Make, since `at` does not add entries. A stray
    // pointer thus ends the test instead of yielding an empty entry.
    Entry& Find(render::Shader* shader) { return mEntries.at(shader); }

    render::Shader* geom;
    render::Shader* mult;
    render::Shader* tint;
    bool failTint = false;
    std::vector<const render::Texture*> textures;

private:
    render::Shader* Make(const std::string& name) {
        auto impl = std::make_unique<FakeShaderImpl>(mRender);
        mRender->Name(impl.get(), name);
        Entry e;
        e.impl = impl.get();
        // The shader's name goes in front of the variable's, which is where log lines such as
        // "Upload Mult.Proj=2" come from.
        e.proj = new FakeVariable(impl.get(), name + ".Proj", &mRender->log);
        e.tex = new FakeVariable(impl.get(), name + ".Tex", &mRender->log);
        impl->AddVariable(e.proj);
        impl->AddVariable(e.tex);
        // Any distinct address stands for the shader object; only this class reads it.
        auto* key = reinterpret_cast<render::Shader*>(impl.get());
        mEntries[key] = e;
        // Moving the owner does not move the object, so the key and the pointers in the entry stay
        // valid.
        mImpls.push_back(std::move(impl));
        return key;
    }

    RecordingRender* mRender;
    std::map<render::Shader*, Entry> mEntries;
    std::vector<std::unique_ptr<FakeShaderImpl>> mImpls;
    std::map<const render::Texture*, std::uint32_t> mIds;
};

// What one recorded frame produced.
struct FrameResult {
    std::vector<render::SVertex2D> sprites;  // the 2D cache's main buffer, in order
    std::vector<render::SVertexGeom> geometry;
    std::vector<std::uint16_t> indices;
    std::vector<std::string> log;  // the replay
    // Only the draw lines of the log.
    std::vector<std::string> Draws() const {
        std::vector<std::string> out;
        for (const std::string& line : log) {
            // Tests for the prefix, so both "Draw" and "DrawIndexed" lines are kept, in replay
            // order.
            if (line.rfind("Draw", 0) == 0) {
                out.push_back(line);
            }
        }
        return out;
    }
};

class GraphicsTestBase : public ::testing::Test {
protected:
    // Passing &render here works because render is declared before shaders. The result is checked
    // with EXPECT, since ASSERT cannot be used in a constructor.
    GraphicsTestBase() : shaders(&render) {
        render::RenderInitParam param;
        param.width = 1024;
        param.height = 768;
        EXPECT_EQ(render.InitRender(nullptr, param), RESULT_OK);
    }

    // For tests that need a bare pointer: the fixture keeps the texture until it is destroyed.
    // MakeImage, in contrast, leaves ownership with the handle it returns.
    render::Texture* MakeTexture(const std::string& name, std::uint32_t w, std::uint32_t h) {
        auto* t = new SizedTexture(&render, w, h);
        textures.emplace_back(t);
        render.Name(t, name);
        return t;
    }
    // A handle that owns a new texture of this size.
    std::unique_ptr<render::ImageHandle> MakeImage(const std::string& name, std::uint32_t w,
                                                   std::uint32_t h) {
        auto handle = std::make_unique<render::ImageHandle>();
        auto* t = new SizedTexture(&render, w, h);
        render.Name(t, name);
        handle->BindOwnedTexture(t);
        return handle;
    }

    // Runs `body` with a context inside a scene; collects vertices and the replay.
    template <class F>
    FrameResult Frame(F&& body) {
        FrameResult out;
        EXPECT_EQ(render.BeginScene(), RESULT_OK);
        {
            // The context lives in a block of its own, so whatever it does on destruction has
            // happened before the buffers are copied.
            render::Graphics g(&render);
            body(g);
        }
        // Has to come before EndScene: the copy reads locked memory, and a buffer that is no
        // longer locked would come back empty.
        Collect(&out);
        EXPECT_EQ(render.EndScene(), RESULT_OK);
        ZMResultEnum result = RESULT_FAIL;
        out.log = render.Replay(&result);
        EXPECT_EQ(result, RESULT_OK);
        return out;
    }

    void Collect(FrameResult* out) {
        using Cache2D = render::BufferDoubleCache<render::VertexBuffer<render::SVertex2D>>;
        using CacheGeom = render::BufferDoubleCache<render::VertexBuffer<render::SVertexGeom>>;
        // The cache is looked up by the index of the vertex format and cast to the type for that
        // same format. Format and cast have to be changed together.
        auto* c2 = static_cast<Cache2D*>(render.GetVertexCache(render::SVertex2D::GetFormat().index));
        auto* cg = static_cast<CacheGeom*>(render.GetVertexCache(render::SVertexGeom::GetFormat().index));
        CopyLocked(c2->GetMainBuffer()->GetImpl(), &out->sprites);
        CopyLocked(cg->GetMainBuffer()->GetImpl(), &out->geometry);
        CopyLocked(render.GetIndexCache16()->GetMainBuffer()->GetImpl(), &out->indices);
    }

    template <class Impl, class T>
    static void CopyLocked(Impl* impl, std::vector<T>* out) {
        out->clear();
        // A buffer that is not locked gives an empty result and not an error, so a test has to
        // check the size before it looks at elements.
        if (!impl->IsLocked()) {
            return;
        }
        const auto* data = reinterpret_cast<const T*>(impl->GetLockedData());
        // GetUsed counts elements, not bytes: two rectangles and a line give 10 vertices.
        out->assign(data, data + impl->GetUsed());
    }

    // The order of these members matters. Textures and shaders refer to the renderer, so it is
    // constructed first and destroyed last.
    RecordingRender render;
    FakeShaders shaders;
    std::vector<std::unique_ptr<render::Texture>> textures;
};

}  // namespace rendertest
