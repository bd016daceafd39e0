/*
 * Checks how vertex and index memory is handed out per frame, with a recording renderer whose fake
 * buffers count locks and can be told to fail. InitRender builds one cache per supported format,
 * each with a main buffer. Between BeginFrame and EndFrame, Allocate returns a range from the
 * first buffer with room, adding overflow buffers when none has any. A new frame starts again from
 * element zero and keeps the overflow buffers. The later tests cover a single buffer, the
 * renderer's resource lists and teardown.
 */
#include <gtest/gtest.h>

#include <memory>

#include "Core/Render/BufferDoubleCache.h"
#include "Core/Render/IndexBuffer.h"
#include "Core/Render/SVertex2D.h"
#include "Core/Render/SVertexGeom.h"
#include "Core/Render/VertexBuffer.h"
#include "Tests/Core/Render/RecordingRender.h"

namespace {

using Cache2D = render::BufferDoubleCache<render::VertexBuffer<render::SVertex2D>>;
using CacheGeom = render::BufferDoubleCache<render::VertexBuffer<render::SVertexGeom>>;

// The unchecked downcast holds because the recording renderer backs its vertex buffers with fakes.
// It gives access to the lock counter and the failure switches.
rendertest::FakeVertexBuffer* Fake(render::VertexBuffer<render::SVertex2D>* b) {
    return static_cast<rendertest::FakeVertexBuffer*>(b->GetImpl());
}

// A renderer after InitRender, with a frame begun on every cache.
class CacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        render::RenderInitParam param;
        param.width = 1024;
        param.height = 768;
        ASSERT_EQ(render.InitRender(nullptr, param), RESULT_OK);
        // The slot number and the cast must agree: slot 0 holds SVertex2D buffers, slot 1
        // SVertexGeom ones. The renderer keeps ownership of the cache.
        cache2D = static_cast<Cache2D*>(render.GetVertexCache(0));
        ASSERT_NE(cache2D, nullptr);
        ASSERT_EQ(cache2D->BeginFrame(), RESULT_OK);
    }

    rendertest::RecordingRender render;
    Cache2D* cache2D = nullptr;
};

TEST_F(CacheTest, InitRenderBuildsTheCachesOfTheFormatsThatHaveSizes) {
    ASSERT_EQ(render.GetVertexCaches().size(), 3u);
    EXPECT_NE(render.GetVertexCache(1), nullptr);
    EXPECT_EQ(render.GetVertexCache(2), nullptr);  // the render-target format has no cache
    EXPECT_EQ(render.GetVertexCache(3), nullptr);
    ASSERT_NE(render.GetIndexCache16(), nullptr);
    ASSERT_NE(render.GetIndexCache32(), nullptr);
    // Only main buffers exist after initialisation; overflow buffers come on demand. Sizes count
    // elements, and overflow sizes follow no fixed ratio: 40960 pairs with 10240, but 5120 with
    // 1024.
    EXPECT_EQ(render.createdBuffers,
              (std::vector<std::string>{"vb0:40960", "vb1:5120", "ib2:10240", "ib4:61440"}));
    const auto* main = Fake(cache2D->GetMainBuffer());
    EXPECT_TRUE(main->dynamic);
    EXPECT_EQ(main->GetElementSize(), 32u);
    EXPECT_EQ(cache2D->GetOverflowSize(), 10240u);
    EXPECT_EQ(static_cast<CacheGeom*>(render.GetVertexCache(1))->GetOverflowSize(), 1024u);
    EXPECT_EQ(render.GetIndexCache16()->GetOverflowSize(), 1024u);
    EXPECT_EQ(render.GetIndexCache32()->GetOverflowSize(), 10240u);
}

TEST(CacheInitTest, No32BitIndexCacheWithoutTheCapability) {
    rendertest::RecordingRender render;
    // Must be set before InitRender, which decides from it whether to build the 32-bit cache.
    render.Caps().indices32 = 0;
    render::RenderInitParam param;
    ASSERT_EQ(render.InitRender(nullptr, param), RESULT_OK);
    EXPECT_EQ(render.GetIndexCache32(), nullptr);
    EXPECT_NE(render.GetIndexCache16(), nullptr);
}

TEST(CacheInitTest, ABufferThatCannotBeCreatedFailsInitialisation) {
    rendertest::RecordingRender render;
    render.failCreateBuffers = true;
    render::RenderInitParam param;
    // A failed start leaves nothing half built: no cache in slot 0 and no buffer in the renderer's
    // list.
    EXPECT_EQ(render.InitRender(nullptr, param), RESULT_FAIL);
    EXPECT_EQ(render.GetVertexCache(0), nullptr);
    EXPECT_TRUE(render.GetBuffers().empty());
}

TEST_F(CacheTest, AllocationsAreConsecutiveRangesOfTheMainBufferLockedOncePerFrame) {
    render::SVertex2D* data = nullptr;
    render::BufferAllocation<render::VertexBuffer<render::SVertex2D>> a, b;
    ASSERT_EQ(cache2D->Allocate(4, &data, &a), RESULT_OK);
    render::SVertex2D* second = nullptr;
    ASSERT_EQ(cache2D->Allocate(6, &second, &b), RESULT_OK);
    EXPECT_EQ(a.start, 0u);
    EXPECT_EQ(a.count, 4u);
    EXPECT_EQ(b.start, 4u);
    EXPECT_EQ(b.buffer, cache2D->GetMainBuffer());
    EXPECT_EQ(second, data + 4);
    // Two allocations share one lock, which is taken by the first Allocate and held until
    // EndFrame.
    EXPECT_EQ(Fake(a.buffer)->lockCount, 1);
    second[5].u = 1;  // the whole range is writable (ASan watches the storage)
}

// A request is not split across buffers. After 40950 elements the main buffer has 10 left, so 16
// go to an overflow buffer while a later 10 still fit. That overflow buffer then has 10224 free,
// takes 10000 and keeps 224, so 300 need a second one.
TEST_F(CacheTest, AFullMainBufferMovesOnToAnOverflowBufferMadeOnDemand) {
    render::SVertex2D* data = nullptr;
    render::BufferAllocation<render::VertexBuffer<render::SVertex2D>> a;
    ASSERT_EQ(cache2D->Allocate(40950, &data, &a), RESULT_OK);
    ASSERT_EQ(cache2D->Allocate(16, &data, &a), RESULT_OK);  // 4 sprites do not fit in the last 10
    ASSERT_EQ(cache2D->GetOverflowBuffers().size(), 1u);
    EXPECT_EQ(a.buffer, cache2D->GetOverflowBuffers()[0]);
    EXPECT_EQ(a.start, 0u);
    EXPECT_EQ(a.buffer->GetImpl()->GetCapacity(), 10240u);
    // The main buffer's remainder is still used by what fits.
    ASSERT_EQ(cache2D->Allocate(10, &data, &a), RESULT_OK);
    EXPECT_EQ(a.buffer, cache2D->GetMainBuffer());
    EXPECT_EQ(a.start, 40950u);
    // The first overflow buffer with room is taken before another is made.
    ASSERT_EQ(cache2D->Allocate(10000, &data, &a), RESULT_OK);
    EXPECT_EQ(a.buffer, cache2D->GetOverflowBuffers()[0]);
    EXPECT_EQ(a.start, 16u);
    ASSERT_EQ(cache2D->Allocate(300, &data, &a), RESULT_OK);
    EXPECT_EQ(cache2D->GetOverflowBuffers().size(), 2u);
    EXPECT_EQ(a.buffer, cache2D->GetOverflowBuffers()[1]);
}

// The choice among many overflow buffers, checked against a plain first-fit scan
// over requests of mixed sizes, with long runs of equal ones as sprites and
// glyphs make them, over two frames.
TEST_F(CacheTest, EveryRequestTakesTheFirstBufferWithRoomAmongManyOverflowBuffers) {
    struct Model {
        std::vector<std::uint32_t> used;  // [0] the main buffer, then the overflow buffers
        std::vector<std::uint32_t> capacity;
    };
    Model model{{0}, {40960}};
    // The fixed seed makes each run repeat the same requests. The low 8 bits are dropped because
    // in a generator that wraps at 2^32 they repeat after short periods.
    std::uint32_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    for (int frame = 0; frame < 2; ++frame) {
        if (frame > 0) {
            ASSERT_EQ(cache2D->EndFrame(), RESULT_OK);
            ASSERT_EQ(cache2D->BeginFrame(), RESULT_OK);
            // Only the fill levels are reset; the capacities stay, since overflow buffers carry
            // over to the next frame.
            std::fill(model.used.begin(), model.used.end(), 0u);
        }
        for (int n = 0; n < 6000; ++n) {
            const std::uint32_t r = next() % 100;
            // About 60% of the requests are for 4 elements, 20% for 6, 15% for up to 64 and 5% for
            // up to 10240. That limit equals the overflow size, so no request is too large to
            // serve.
            const std::uint32_t count = r < 60   ? 4
                                        : r < 80 ? 6
                                        : r < 95 ? 1 + next() % 64
                                                 : 1 + next() % 10240;
            std::size_t expected = 0;
            while (expected < model.used.size() && model.capacity[expected] - model.used[expected] < count) {
                ++expected;
            }
            if (expected == model.used.size()) {
                model.used.push_back(0);
                model.capacity.push_back(10240);
            }
            render::SVertex2D* data = nullptr;
            render::BufferAllocation<render::VertexBuffer<render::SVertex2D>> a;
            ASSERT_EQ(cache2D->Allocate(count, &data, &a), RESULT_OK) << n;
            // Slot 0 of the model is the main buffer, hence the shift by one. The lookup comes
            // after Allocate, which may just have added the buffer.
            auto* buffer =
                expected == 0 ? cache2D->GetMainBuffer() : cache2D->GetOverflowBuffers()[expected - 1];
            ASSERT_EQ(a.buffer, buffer) << "frame " << frame << " request " << n << " of " << count;
            ASSERT_EQ(a.start, model.used[expected]) << n;
            model.used[expected] += count;
        }
        EXPECT_EQ(cache2D->GetOverflowBuffers().size() + 1, model.used.size());
    }
}

TEST_F(CacheTest, AVertexRequestLargerThanTheOverflowSizeFails) {
    render::SVertex2D* data = nullptr;
    render::BufferAllocation<render::VertexBuffer<render::SVertex2D>> a;
    // Leaves 40960 - 30000 = 10960 elements, so the next 20000 fit neither here nor in an overflow
    // buffer of 10240.
    ASSERT_EQ(cache2D->Allocate(30000, &data, &a), RESULT_OK);
    EXPECT_EQ(cache2D->Allocate(20000, &data, &a), RESULT_FAIL);
    EXPECT_TRUE(cache2D->GetOverflowBuffers().empty());
    EXPECT_EQ(cache2D->Allocate(10240, &data, &a), RESULT_OK);  // exactly the overflow size fits
}

// Unlike the vertex cache, the index cache makes an oversized buffer when a run needs it. After
// 10200 of 10240 indices only 40 are left, so 1200 get a buffer of exactly that size. It is then
// full, and the following 600 go to a new one of 1024.
TEST_F(CacheTest, AnIndexRunLongerThanTheOverflowSizeGetsABufferOfItsOwnSize) {
    auto* indices = render.GetIndexCache16();
    // Each cache has its own frame, and Allocate fails outside one.
    ASSERT_EQ(indices->BeginFrame(), RESULT_OK);
    std::uint16_t* data = nullptr;
    render::BufferAllocation<render::IndexBuffer<std::uint16_t>> a;
    ASSERT_EQ(indices->Allocate(10200, &data, &a), RESULT_OK);
    // 200 quads: 1200 indices, more than an overflow buffer's standard 1024.
    ASSERT_EQ(indices->Allocate(1200, &data, &a), RESULT_OK);
    ASSERT_EQ(indices->GetOverflowBuffers().size(), 1u);
    EXPECT_EQ(a.buffer->GetImpl()->GetCapacity(), 1200u);
    EXPECT_EQ(a.start, 0u);
    data[1199] = 7;
    // Small runs still get standard overflow buffers.
    ASSERT_EQ(indices->Allocate(600, &data, &a), RESULT_OK);
    ASSERT_EQ(indices->GetOverflowBuffers().size(), 2u);
    EXPECT_EQ(a.buffer->GetImpl()->GetCapacity(), 1024u);
    EXPECT_EQ(indices->EndFrame(), RESULT_OK);
}

TEST_F(CacheTest, ANewFrameStartsAgainAtElementZeroAndReusesOverflowBuffers) {
    render::SVertex2D* data = nullptr;
    render::BufferAllocation<render::VertexBuffer<render::SVertex2D>> a;
    ASSERT_EQ(cache2D->Allocate(40960, &data, &a), RESULT_OK);
    ASSERT_EQ(cache2D->Allocate(8, &data, &a), RESULT_OK);
    ASSERT_EQ(cache2D->EndFrame(), RESULT_OK);
    EXPECT_FALSE(cache2D->GetMainBuffer()->GetImpl()->IsLocked());
    EXPECT_FALSE(cache2D->GetOverflowBuffers()[0]->GetImpl()->IsLocked());

    ASSERT_EQ(cache2D->BeginFrame(), RESULT_OK);
    ASSERT_EQ(cache2D->Allocate(8, &data, &a), RESULT_OK);
    EXPECT_EQ(a.start, 0u);
    EXPECT_EQ(a.buffer, cache2D->GetMainBuffer());
    // One lock for each of the two frames; EndFrame released the first.
    EXPECT_EQ(Fake(a.buffer)->lockCount, 2);
    ASSERT_EQ(cache2D->Allocate(40952, &data, &a), RESULT_OK);
    ASSERT_EQ(cache2D->Allocate(8, &data, &a), RESULT_OK);
    EXPECT_EQ(a.buffer, cache2D->GetOverflowBuffers()[0]);  // last frame's overflow buffer, from 0
    EXPECT_EQ(a.start, 0u);
    EXPECT_EQ(cache2D->GetOverflowBuffers().size(), 1u);
}

TEST_F(CacheTest, FrameBracketsAreChecked) {
    // The refused call leaves the open frame intact, so the EndFrame that follows still succeeds.
    EXPECT_EQ(cache2D->BeginFrame(), RESULT_FAIL);  // already begun
    EXPECT_EQ(cache2D->EndFrame(), RESULT_OK);
    EXPECT_EQ(cache2D->EndFrame(), RESULT_FAIL);  // not begun
    render::SVertex2D* data = nullptr;
    render::BufferAllocation<render::VertexBuffer<render::SVertex2D>> a;
    EXPECT_EQ(cache2D->Allocate(4, &data, &a), RESULT_FAIL);  // outside a frame
    EXPECT_FALSE(cache2D->GetMainBuffer()->GetImpl()->IsLocked());
}

TEST_F(CacheTest, LockAndUnlockFailuresAreReported) {
    Fake(cache2D->GetMainBuffer())->failLock = true;
    render::SVertex2D* data = nullptr;
    render::BufferAllocation<render::VertexBuffer<render::SVertex2D>> a;
    // BeginFrame in SetUp did not lock yet, so the failure shows up here. It leaves the frame
    // open, and the same request works once locking does.
    EXPECT_EQ(cache2D->Allocate(4, &data, &a), RESULT_FAIL);
    Fake(cache2D->GetMainBuffer())->failLock = false;
    ASSERT_EQ(cache2D->Allocate(4, &data, &a), RESULT_OK);
    Fake(cache2D->GetMainBuffer())->failUnlock = true;
    // A failed unlock is reported, but the frame still counts as ended.
    EXPECT_EQ(cache2D->EndFrame(), RESULT_FAIL);
    EXPECT_FALSE(cache2D->IsFrameBegun());
}

TEST(BufferTest, AllocateGrantsWhatIsLeftAndNothingOnceFull) {
    rendertest::RecordingRender render;
    rendertest::FakeIndexBuffer buffer(&render);
    void* data = nullptr;
    std::uint32_t granted = 99;
    EXPECT_EQ(buffer.Allocate(1, &data, &granted), RESULT_FAIL);  // no device buffer
    ASSERT_EQ(buffer.Create(2, 10, true), RESULT_OK);
    EXPECT_EQ(buffer.Create(2, 10, true), RESULT_FAIL);           // already created
    EXPECT_EQ(buffer.Allocate(1, &data, &granted), RESULT_FAIL);  // not locked
    ASSERT_EQ(buffer.Lock(), RESULT_OK);
    ASSERT_EQ(buffer.Allocate(4, &data, &granted), RESULT_OK);
    EXPECT_EQ(data, buffer.GetLockedData());
    EXPECT_EQ(granted, 4u);
    // The request must be cut to what is left, 10 - 4 = 6. Adding it to the 4 used would wrap to 3
    // in 32 bits and seem to fit.
    ASSERT_EQ(buffer.Allocate(0xFFFFFFFFu, &data, &granted), RESULT_OK);  // far past the end
    // The offset is in bytes: 4 elements of 2 bytes each.
    EXPECT_EQ(data, buffer.GetLockedData() + 8);
    EXPECT_EQ(granted, 6u);
    EXPECT_EQ(buffer.GetUsed(), 10u);
    // A full buffer still returns RESULT_OK, so callers must check the granted count, not just the
    // result.
    ASSERT_EQ(buffer.Allocate(1, &data, &granted), RESULT_OK);
    EXPECT_EQ(data, nullptr);
    EXPECT_EQ(granted, 0u);
}

TEST(BufferTest, BuffersJoinAndLeaveTheRegistryKeepingTheOrder) {
    rendertest::RecordingRender render;
    auto a = std::make_unique<rendertest::FakeIndexBuffer>(&render);
    auto b = std::make_unique<rendertest::FakeVertexBuffer>(&render);
    auto c = std::make_unique<rendertest::FakeIndexBuffer>(&render);
    ASSERT_EQ(render.GetBuffers().size(), 3u);
    b.reset();
    // Removing the middle buffer closes the gap and keeps the others in creation order.
    EXPECT_EQ(render.GetBuffers(), (std::vector<render::Buffer*>{a.get(), c.get()}));
    auto texture = std::make_unique<rendertest::FakeTexture>(&render);
    auto shader = std::make_unique<rendertest::FakeShaderImpl>(&render);
    EXPECT_EQ(render.GetTextures().size(), 1u);
    EXPECT_EQ(render.GetShaderImpls().size(), 1u);
    texture.reset();
    shader.reset();
    EXPECT_TRUE(render.GetTextures().empty());
    EXPECT_TRUE(render.GetShaderImpls().empty());
}

TEST(CacheLifetimeTest, DestroyingACacheInAnOpenFrameFreesItsOverflowBuffers) {
    rendertest::RecordingRender render;
    render::RenderInitParam param;
    ASSERT_EQ(render.InitRender(nullptr, param), RESULT_OK);
    auto* cache = static_cast<Cache2D*>(render.GetVertexCache(0));
    ASSERT_EQ(cache->BeginFrame(), RESULT_OK);
    render::SVertex2D* data = nullptr;
    render::BufferAllocation<render::VertexBuffer<render::SVertex2D>> a;
    ASSERT_EQ(cache->Allocate(40960, &data, &a), RESULT_OK);
    ASSERT_EQ(cache->Allocate(1, &data, &a), RESULT_OK);
    const std::size_t live = render.GetBuffers().size();
    // Runs with the frame still open and buffers locked. The cache pointer dangles from here on,
    // so only the renderer is queried below.
    render.ReleaseResources();
    EXPECT_TRUE(render.GetVertexCaches().empty());
    EXPECT_EQ(render.GetIndexCache16(), nullptr);
    EXPECT_EQ(live, 5u);  // main and overflow of the 2D cache, the geometry and the two index caches
    EXPECT_TRUE(render.GetBuffers().empty());
}

}  // namespace
