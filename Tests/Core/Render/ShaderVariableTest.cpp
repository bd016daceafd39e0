// The shader objects over a recording backend: which variables a shader binds,
// what their values write into the command stream and what reaches the backend
// on replay, shaders read from a folder, render targets.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "Core/Base/MemoryStream.h"
#include "Core/Render/CommandBuffer.h"
#include "Core/Render/Point2.h"
#include "Core/Render/Point3.h"
#include "Core/Render/RenderTarget.h"
#include "Core/Render/Shader.h"
#include "Core/Render/ShaderScalarPointer.h"
#include "Core/Render/ShaderScalarVariable.h"
#include "Core/Render/ShaderTextureVariable.h"
#include "Core/Render/ShaderTextured.h"
#include "Core/Resource/ResourceManager.h"
#include "Tests/Core/Render/RecordingRender.h"
#include "Tests/Support/TempFolder.h"

namespace {

using ::testing::ElementsAre;
using Lines = std::vector<std::string>;

// Turns each value set into a "name=value" line. Floats are cut to whole numbers, so 2.9 would
// read "2"; tests should use whole values.
class ScalarUpload : public render::ShaderScalarVariableImpl {
public:
    ScalarUpload(std::string name, bool exists, Lines* log)
        : mName(std::move(name)), mExists(exists), mLog(log) {}
    // Only the first element is recorded, so matrices a test wants to tell apart must differ
    // there: 7 in [0][0] gives "matrix 7".
    ZMResultEnum SetMatrix(const math::Matrix4* m) override {
        return Put("matrix " + std::to_string(static_cast<int>(m->m[0][0])));
    }
    ZMResultEnum SetVector4(const math::Point4& v) override { return Put(Four(v.x, v.y, v.z, v.w)); }
    ZMResultEnum SetVector3(const math::Point3& v) override { return Put(Four(v.x, v.y, v.z, 1)); }
    // Missing components are filled with z 0 and w 1, so (5, 6) is logged as "5,6,0,1".
    ZMResultEnum SetVector2(const math::Point2& v) override { return Put(Four(v.x, v.y, 0, 1)); }
    ZMResultEnum SetFloat(float f) override { return Put(std::to_string(static_cast<int>(f))); }

private:
    static std::string Four(float x, float y, float z, float w) {
        auto i = [](float f) { return std::to_string(static_cast<int>(f)); };
        return i(x) + "," + i(y) + "," + i(z) + "," + i(w);
    }
    // The line is written even when the constant does not exist, so a test sees the attempt as
    // well as the failure.
    ZMResultEnum Put(const std::string& value) {
        mLog->push_back(mName + "=" + value);
        return mExists ? RESULT_OK : RESULT_FAIL;
    }
    std::string mName;
    bool mExists;
    Lines* mLog;
};

// Logs the texture under the name it has at upload time, so it must be named in the render before
// the replay. A null texture is logged as "null" and succeeds.
class SamplerUpload : public render::ShaderTextureVariableImpl {
public:
    SamplerUpload(std::string name, rendertest::RecordingRender* render, Lines* log)
        : mName(std::move(name)), mRender(render), mLog(log) {}
    ZMResultEnum SetTexture(render::Texture* texture) override {
        mLog->push_back(mName + "=" + mRender->NameOf(texture));
        return RESULT_OK;
    }

private:
    std::string mName;
    rendertest::RecordingRender* mRender;
    Lines* mLog;
};

// A program pair with the constants "Proj", "color2" and the sampler "TextureSampler".
class ProgramImpl : public rendertest::FakeShaderImpl {
public:
    // The render is kept under its own type as well, because the sampler uploads need its NameOf.
    ProgramImpl(rendertest::RecordingRender* render, bool withSampler, Lines* log)
        : FakeShaderImpl(render), mRecording(render), mWithSampler(withSampler), mLog(log) {}
    // Does not return null for an unknown name: it gives an object whose uploads fail. Binding
    // therefore succeeds, and the missing constant shows only on replay.
    render::ShaderScalarVariableImpl* GetScalarVariable(const std::string& name, std::int32_t) override {
        return new ScalarUpload(name, name == "Proj" || name == "color2", mLog);
    }
    // Unlike the scalars, a missing sampler gives null, so the fault appears when binding and not
    // on replay.
    render::ShaderTextureVariableImpl* GetTextureVariable(const std::string& name) override {
        return mWithSampler && name == "TextureSampler" ? new SamplerUpload(name, mRecording, mLog) : nullptr;
    }

private:
    rendertest::RecordingRender* mRecording;
    bool mWithSampler;
    Lines* mLog;
};

// Creates ProgramImpl objects instead of plain fakes, keeping the source texts it was given and
// one upload list shared by its programs. The list holds uploads in the order they happen,
// whichever program makes them.
class ShaderRender : public rendertest::RecordingRender {
public:
    // The word "sampler" anywhere in the pixel text decides whether the program has its texture
    // sampler; nothing is compiled.
    ZMResultEnum CreateShader(const std::string& vertexText, const std::string& pixelText,
                              render::ShaderImpl** out) override {
        texts.push_back(vertexText + "|" + pixelText);
        *out = new ProgramImpl(this, pixelText.find("sampler") != std::string::npos, &uploads);
        return RESULT_OK;
    }
    // The geometry shader gets no sampler. The two textured ones below pass the word "sampler" as
    // their whole pixel text to get one.
    ZMResultEnum CreateShaderGeom(render::ShaderImpl** out) override { return CreateShader("", "", out); }
    ZMResultEnum CreateShaderTexturedMult(render::ShaderImpl** out) override {
        return CreateShader("", "sampler", out);
    }
    ZMResultEnum CreateShaderTexturedTint(render::ShaderImpl** out) override {
        return CreateShader("", "sampler", out);
    }
    // Run by the test once the object is fully constructed, so the creation calls reach the
    // overrides above.
    ZMResultEnum MakeBuiltIns() { return CreateBuiltInShaders(); }

    Lines texts;
    Lines uploads;
};

// Replays what the implementation wrote as its opcode-7 payload.
ZMResultEnum Replay(render::ShaderImpl* impl, const render::CommandBuffer& stream, std::uint32_t length) {
    // Only the first length bytes are copied, which lets a test pass a shorter length to imitate a
    // truncated payload.
    base::MemoryStream copy;
    copy.Write(stream.GetData(), length);
    // Back to the start, since reading would otherwise begin behind the bytes just written.
    copy.Seek(0, base::Stream::SEEK_FROM_START);
    return impl->ReadVariables(copy);
}

// Follows one textured shader through three streams: the first carries both variables, the second
// only a changed texture, the third both again after an unbind.
TEST(ShaderVariableTest, TexturedShaderSendsProjectionAndSamplerOnceEachUntilTheyChange) {
    ShaderRender render;
    ASSERT_EQ(render.MakeBuiltIns(), RESULT_OK);
    render::ShaderTextured* shader = render.GetShaderTexturedMult();
    ASSERT_NE(shader, nullptr);
    EXPECT_TRUE(shader->IsLoaded());
    render::ShaderImpl* impl = shader->GetImpl();
    ASSERT_EQ(impl->GetVariables().size(), 2u);
    // Freshly bound variables count as changed before anyone sets them, so a first stream carries
    // them all.
    EXPECT_TRUE(impl->HasChangedVariables());

    math::Matrix4 projection;
    projection.m[0][0] = 7.0f;
    rendertest::FakeTexture texture(&render);
    render.Name(&texture, "T");
    shader->SetProjection(&projection);
    shader->SetTexture(&texture);

    render::CommandBuffer stream;
    ASSERT_EQ(impl->WriteDirtyVariables(stream), RESULT_OK);
    // Taken before the replay as the number of bytes written; with 8-byte pointers it is 1 + 2 *
    // (1 + 8) = 19.
    const std::uint32_t length = stream.GetPosition();
    EXPECT_EQ(length, 1 + 2 * (1 + sizeof(void*))) << "count, then index and address of each";
    EXPECT_EQ(stream.GetData()[0], 2);
    // The stream holds addresses, not contents, so projection and texture must still be alive
    // here.
    EXPECT_EQ(Replay(impl, stream, length), RESULT_OK);
    EXPECT_THAT(render.uploads, ElementsAre("Proj=matrix 7", "TextureSampler=T"));
    EXPECT_FALSE(impl->HasChangedVariables());

    // The same values again mark nothing; another texture marks the sampler only.
    shader->SetProjection(&projection);
    shader->SetTexture(&texture);
    EXPECT_FALSE(impl->HasChangedVariables());
    rendertest::FakeTexture other(&render);
    render.Name(&other, "U");
    render::ImageHandle handle;
    shader->SetTexture(&other);
    EXPECT_TRUE(impl->HasChangedVariables());
    render::CommandBuffer next;
    ASSERT_EQ(impl->WriteDirtyVariables(next), RESULT_OK);
    // One entry this time. It carries its own index, so the sampler is still addressed as 1
    // although it comes first in the stream.
    EXPECT_EQ(next.GetData()[0], 1);
    EXPECT_EQ(next.GetData()[1], 1) << "the sampler's index";
    // The list keeps growing across replays; clearing it leaves just the lines of the next one.
    render.uploads.clear();
    EXPECT_EQ(Replay(impl, next, next.GetPosition()), RESULT_OK);
    EXPECT_THAT(render.uploads, ElementsAre("TextureSampler=U"));

    // Unbinding (the renderer moving to another pair) sends everything again.
    impl->OnUnbind();
    render::CommandBuffer again;
    // Nothing was set since the last write, yet both variables go out, because the fake's OnUnbind
    // marks all values as changed.
    ASSERT_EQ(impl->WriteDirtyVariables(again), RESULT_OK);
    EXPECT_EQ(again.GetData()[0], 2);
    // A value cut short fails the replay.
    EXPECT_EQ(Replay(impl, again, again.GetPosition() - 1), RESULT_FAIL);
}

// Vectors are copied into the stream, unlike the matrix and texture above, which travel as
// addresses. The test also shows that a constant the program lacks is noticed on replay and not
// when bound.
TEST(ShaderVariableTest, FourFloatVariableTravelsByValueAndAMissingConstantFailsOnlyItsUpload) {
    ShaderRender render;
    ProgramImpl impl(&render, true, &render.uploads);
    render::ShaderScalarVariable<math::Point4, 1>* color = nullptr;
    render::ShaderScalarVariable<math::Point4, 1>* missing = nullptr;
    ASSERT_EQ(impl.BindVector4Variable("color2", &color), RESULT_OK);
    ASSERT_EQ(impl.BindVector4Variable("nothere", &missing), RESULT_OK)
        << "bound, though the program lacks it";
    render::ShaderTextureVariable<1>* sampler = nullptr;
    // GetTextureVariable returns null for this name, so binding fails, the output pointer stays
    // null and the variable count below remains at the two scalars.
    EXPECT_EQ(impl.BindTextureVariable("OtherSampler", &sampler), RESULT_FAIL);
    EXPECT_EQ(sampler, nullptr);
    EXPECT_EQ(impl.GetVariables().size(), 2u);

    // Only color2 is set, but "nothere" is still pending from its binding and goes out with its
    // zero value.
    color->Set({1, 2, 3, 4});
    render::CommandBuffer stream;
    ASSERT_EQ(impl.WriteDirtyVariables(stream), RESULT_OK);
    // A count byte, then for each of the two an index byte and four 4-byte floats: 35 bytes.
    EXPECT_EQ(stream.GetPosition(), 1u + 2 * (1 + 16));
    render.uploads.clear();
    EXPECT_EQ(Replay(&impl, stream, stream.GetPosition()), RESULT_FAIL) << "the missing constant's upload";
    // The failure makes the whole replay report an error, but color2 stands before the missing
    // constant and has already been uploaded.
    EXPECT_THAT(render.uploads, ElementsAre("color2=1,2,3,4", "nothere=0,0,0,0"));

    color->Set({1, 2, 3, 4});
    EXPECT_FALSE(color->IsChanged()) << "an equal value marks nothing";
}

// The empty pixel text gives a program without a sampler, so the textured shader cannot bind its
// second variable.
TEST(ShaderVariableTest, ShaderWithoutSamplerFailsToBindAsATexturedShader) {
    ShaderRender render;
    render::ShaderImpl* impl = nullptr;
    ASSERT_EQ(render.CreateShader("", "", &impl), RESULT_OK);
    render::ShaderTextured shader;
    // Adopting only attaches the implementation; binding is a separate step, which lets the test
    // look at its result.
    shader.AdoptBuiltIn(&render, impl);
    EXPECT_EQ(shader.BindVariables(), RESULT_FAIL);
    EXPECT_EQ(shader.GetSamplerVariable(), nullptr);
    // UnLoad has to let go of the implementation after a failed bind too.
    shader.UnLoad();
    EXPECT_EQ(shader.GetImpl(), nullptr);
}

TEST(ShaderVariableTest, FolderShaderReadsItsTwoFilesAndUnloadsWithItsLastHandle) {
    const testsupport::TempFolder folder("shader-unit");
    // Makes the relative paths below resolve inside the temporary folder. Declared after the
    // folder, so it is destroyed before it.
    const testsupport::ScopedCurrentFolder inFolder(folder.Path());
    std::filesystem::create_directories("td/Shaders/Mob/DX");
    // The three leading bytes are a UTF-8 byte order mark, which the loaded text must not contain.
    // The escape ends at the "v" because that is no hex digit; a text starting with a to f would
    // be swallowed into it. The temporary stream closes at the end of the statement, so the file
    // is complete before Load.
    std::ofstream("td/Shaders/Mob/DX/VS.hlsl", std::ios::binary) << "\xEF\xBB\xBFvertex text";
    // Contains the word "sampler" so that the fake program offers the sampler a textured shader
    // binds.
    std::ofstream("td/Shaders/Mob/DX/PS.hlsl", std::ios::binary) << "pixel text with a sampler";
    {
        // Declared before the handle, so the render outlives the shader that refers to it.
        ShaderRender render;
        base::SharedRef<render::ShaderTextured> shader =
            resource::ResourceManager::GetInstance()->Get<render::ShaderTextured>(u"td/Shaders/Mob/DX/");
        ASSERT_NE(shader.Get(), nullptr);
        // Must come before Load, which creates its implementation through this render.
        shader->SetRender(&render);
        ASSERT_EQ(shader->Load(), RESULT_OK);
        EXPECT_THAT(render.texts, ElementsAre("vertex text|pixel text with a sampler"));
        EXPECT_EQ(render.GetShaderImpls().size(), 1u);
        // This is the only handle the test holds; dropping it unloads the shader and takes its
        // implementation off the render's list.
        shader.Reset();
        EXPECT_TRUE(render.GetShaderImpls().empty()) << "unloaded with the last handle";
    }
}

// A texture that can be a render target of any size.
class TargetTexture : public rendertest::FakeTexture {
public:
    using FakeTexture::FakeTexture;
    // Accepts any size and only stores it, which is enough for the target to report its width and
    // height.
    ZMResultEnum CreateRenderTarget(std::uint32_t width, std::uint32_t height) override {
        mWidth = width;
        mHeight = height;
        return RESULT_OK;
    }
};

// With canTarget cleared it hands out a plain FakeTexture, which has no CreateRenderTarget of its
// own, so that making a target from it fails.
class TargetRender : public rendertest::RecordingRender {
public:
    ZMResultEnum CreateTexture(render::Texture** out) override {
        *out = canTarget ? new TargetTexture(this) : new rendertest::FakeTexture(this);
        return RESULT_OK;
    }
    bool canTarget = true;
};

// Covers the pixel projection, the identity projection and a failed creation, counting the
// render's textures to see that none is left behind.
TEST(RenderTargetTest, TargetOwnsItsTextureAndMapsItsPixelsWhenOrtho) {
    TargetRender render;
    render::RenderTarget* target = nullptr;
    ASSERT_EQ(render.CreateRenderTarget(200, 100, &target, true), RESULT_OK);
    // The caller owns the returned target; holding it here frees it even if a later assertion ends
    // the test.
    std::unique_ptr<render::RenderTarget> owned(target);
    EXPECT_EQ(target->GetWidth(), 200);
    EXPECT_EQ(target->GetHeight(), 100);
    EXPECT_EQ(target->GetRender(), &render);
    EXPECT_EQ(target->GetResource(), nullptr);
    // Clip space is 2 wide, so 200 pixels give 0.01 per pixel. The y factor is -0.02 for 100
    // pixels, negative because pixel rows run downwards.
    EXPECT_FLOAT_EQ(target->GetProjection().m[0][0], 2.0f / 200.0f);
    EXPECT_FLOAT_EQ(target->GetProjection().m[1][1], -2.0f / 100.0f);
    EXPECT_FLOAT_EQ(target->GetViewportScaleX(), 1.0f);
    EXPECT_EQ(render.GetTextures().size(), 1u);

    render::RenderTarget* plain = nullptr;
    ASSERT_EQ(render.CreateRenderTarget(8, 8, &plain, false), RESULT_OK);
    EXPECT_FLOAT_EQ(plain->GetProjection().m[0][0], 1.0f) << "identity";
    // Both targets must be gone before the texture list can be empty, so this one is deleted ahead
    // of the first.
    delete plain;
    owned.reset();
    EXPECT_TRUE(render.GetTextures().empty()) << "the target deleted its texture";

    render.canTarget = false;
    render::RenderTarget* failed = nullptr;
    EXPECT_EQ(render.CreateRenderTarget(8, 8, &failed, true), RESULT_FAIL);
    EXPECT_EQ(failed, nullptr);
    EXPECT_TRUE(render.GetTextures().empty()) << "the texture of a failed target is deleted";
}

// The three implementations are the geometry shader and the two textured ones.
TEST(RenderTargetTest, ReleaseResourcesUnloadsTheBuiltInShadersOnce) {
    ShaderRender render;
    ASSERT_EQ(render.MakeBuiltIns(), RESULT_OK);
    EXPECT_EQ(render.GetShaderImpls().size(), 3u);
    render.ReleaseResources();
    EXPECT_EQ(render.GetShaderGeom(), nullptr);
    EXPECT_TRUE(render.GetShaderImpls().empty());
    // The second call finds nothing left to unload and must not touch the freed shaders; the
    // render's destructor calls it once more.
    render.ReleaseResources();
}

}  // namespace

namespace {

// Built-in shaders belong to the render, so filling, replacing and resetting a handle must not
// unload them.
TEST(ShaderVariableTest, BuiltInShaderReferencesAreUncounted) {
    ShaderRender render;
    ASSERT_EQ(render.MakeBuiltIns(), RESULT_OK);
    base::SharedRef<render::Shader> ref;
    render.GetShaderTexturedMult(&ref);
    EXPECT_EQ(ref.Get(), render.GetShaderTexturedMult());
    render.GetShaderTexturedTint(&ref);  // dropping the first releases nothing
    EXPECT_EQ(ref.Get(), render.GetShaderTexturedTint());
    ref.Reset();
    // Had the handles been counted, dropping the last would have unloaded this shader, as happens
    // to the folder shader above.
    EXPECT_TRUE(render.GetShaderTexturedMult()->IsLoaded());
    EXPECT_EQ(render.GetShaderImpls().size(), 3u);
}

}  // namespace
