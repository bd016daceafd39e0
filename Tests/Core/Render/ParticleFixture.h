#pragma once
// A data folder holding a small particle file of ours, a particle system loaded
// from it through the file manager, atlases made as named fake textures, and the
// draw context of GraphicsFixture.h.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Core/File/FileManager.h"
#include "Core/Render/BoundingBox.h"
#include "Core/Render/ImageHandle.h"
#include "Core/Render/ParticleAtlasLoader.h"
#include "Core/Render/ParticleEmitter.h"
#include "Core/Render/ParticleSystem.h"
#include "Tests/Core/Render/GraphicsFixture.h"
#include "Tests/Support/TempFolder.h"

namespace particletest {

// Atlas 0 is 64 x 32, atlas 1 32 x 32. With no spread and no radius every particle
// of a kind sits at the same place, so positions follow from the time alone:
// "burst" kind 0 moves right at 100 px/s, kind 1 (additive) stays at the emitter.
inline const char* kParticleFile = R"(ptc 1
atlas "a.png" 64 32
atlas "b.png" 32 32
folder "fx"
  emitter "burst"
    direction 0
    interval2 100
    particles
      atlas 0
      frame 0 0 32 32
      burst 0 3
      life 1000
      speed 100
      color 0 255 102 0
    end
    particles
      atlas 1
      frame 0 0 32 32
      blend additive
      burst 0 2
      life 500
    end
  end
  folder "inner"
    emitter "dup"
      particles
        frame 0 0 8 8
        burst 0 1
        life 1000
      end
    end
  end
end
emitter "dup"
  particles
    frame 0 0 8 8
    burst 0 4
    life 1000
  end
end
emitter "warm"
  interval1 200
  interval2 400
  particles
    frame 0 0 8 8
    rate 10
    life 1000
  end
end
emitter "stepped"
  direction 0
  step 100
  interpolation 0
  particles
    frame 0 0 8 8
    burst 0 1
    life 5000
    speed 100
  end
end
)";

class FakeAtlasLoader : public render::ParticleAtlasLoader {
public:
    explicit FakeAtlasLoader(rendertest::RecordingRender* render) : mRender(render) {}
    ZMResultEnum LoadAtlas(render::Render* render, const base::WString& path,
                           render::ImageHandle** out) override {
        const std::string name = base::ToNarrow(base::ENCODING_UTF8, path);
        paths.push_back(name);
        if (fail.count(name)) {
            return RESULT_FAIL;
        }
        auto* texture = new rendertest::SizedTexture(render, 64, 32);
        mRender->Name(texture, name);
        textures.push_back(texture);
        *out = new render::ImageHandle();
        (*out)->BindOwnedTexture(texture);
        return RESULT_OK;
    }
    std::vector<std::string> paths;
    std::vector<const render::Texture*> textures;
    std::set<std::string> fail;

private:
    rendertest::RecordingRender* mRender;
};

class ParticleTest : public rendertest::GraphicsTestBase {
protected:
    ParticleTest() : loader(&render) {}

    void SetUp() override {
        mCurrentFolder.emplace(mTemp.Path());
        delete file::FileManager::PeekInstance();
        NewSystem();
    }
    void TearDown() override {
        DeleteSystem();
        delete file::FileManager::PeekInstance();
        mCurrentFolder.reset();
    }

    void DeleteSystem() {
        if (render::ParticleSystem* s = render::ParticleSystem::PeekInstance()) {
            s->ReleaseAtlases();
            delete s;
        }
        ps = nullptr;
    }
    // A fresh system with the fake atlas loader, nothing loaded.
    void NewSystem() {
        DeleteSystem();
        ps = render::ParticleSystem::GetInstance();
        ps->SetAtlasLoader(&loader);
    }

    void Put(const std::string& path, const std::string& bytes) {
        ASSERT_TRUE(testsupport::WriteFile(path, bytes));
    }

    // The test file as "td/fx/test.ptc", loaded with folder "td/fx/".
    void LoadTestFile() {
        Put("td/fx/test.ptc", kParticleFile);
        ps->SetFolder("td/fx/");
        ASSERT_EQ(ps->LoadFile("test.ptc", &render), RESULT_OK);
    }

    std::unique_ptr<render::ParticleEmitter> Create(const std::string& name) {
        return std::unique_ptr<render::ParticleEmitter>(ps->CreateEmitter(name));
    }

    struct Drawn {
        std::int32_t count = -1;
        math::BoundingBox before;
        math::BoundingBox after;
        rendertest::FrameResult frame;
    };
    // One frame drawing the emitter through the context.
    Drawn DrawFrame(render::ParticleEmitter* emitter) {
        Drawn d;
        d.frame = Frame(
            [&](render::Graphics& g) { g.DrawParticles(emitter)->SetOutput(&d.count, &d.before, &d.after); });
        return d;
    }

    FakeAtlasLoader loader;
    render::ParticleSystem* ps = nullptr;
    testsupport::TempFolder mTemp{"particles"};
    const std::string mRoot = mTemp.String();
    std::optional<testsupport::ScopedCurrentFolder> mCurrentFolder;
};

}  // namespace particletest
