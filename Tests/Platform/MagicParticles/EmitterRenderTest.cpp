// What an emitter shows: position modes and direction, the rendered lists
// and their quads, copies of emitters and the same particles for the same seed.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "Tests/Platform/MagicParticles/ParticleTestSupport.h"

namespace {

using magic_test::CentreX;
using magic_test::CentreY;
using magic_test::Render;

// One still particle at the start and one at 50 ms.
const char* const kTwoStill = R"(ptc 1
atlas a.png 8 8
emitter still
  particles
    burst 0 1
    burst 50 1
    life 60000
  end
end
)";

// The first particle is born at (10, 10), then the emitter moves by (100, 50). Attached mode shows
// that particle at (110, 60), absolute mode leaves it at (10, 10). The second one is born after
// the move, so it tells birth position apart from following.
TEST(ParticlePosition, ModesDecideWhetherLiveParticlesFollow) {
    struct Case {
        int mode;
        float firstX, firstY;  // the particle born before the move
    };
    const Case cases[] = {
        {MAGIC_POSITION_ATTACHED, 110, 60},
        {MAGIC_POSITION_ABSOLUTE, 10, 10},
    };
    for (const Case& c : cases) {
        magic_test::Files files;
        const HM_EMITTER e = files.Load(kTwoStill, "still");
        const MAGIC_POSITION start{10, 10};
        // Mode and position are set before the first update because the burst at 0 fires in that
        // update, and the first particle must be born under both.
        ASSERT_EQ(Magic_SetEmitterPositionMode(e, c.mode), MAGIC_SUCCESS);
        ASSERT_EQ(Magic_SetEmitterPosition(e, &start), MAGIC_SUCCESS);
        Magic_Update(e, 10.0);
        const MAGIC_POSITION moved{110, 60};
        Magic_SetEmitterPosition(e, &moved);
        MAGIC_POSITION now{};
        ASSERT_EQ(Magic_GetEmitterPosition(e, &now), MAGIC_SUCCESS);
        EXPECT_EQ(now.x, 110.0f);
        EXPECT_EQ(now.y, 60.0f);
        // Takes the timeline from 10 to 60 ms, past the burst at 50. With a life of 60000 ms both
        // particles are still there, hence the count of 2.
        Magic_Update(e, 50.0);
        const auto lists = Render(e);
        // The sizes are asserted, not just expected, because the lines below index into the list
        // and its quads.
        ASSERT_EQ(lists.size(), 1u);
        ASSERT_EQ(lists[0].count, 2);
        // Quads come oldest first: index 0 is the particle born before the move, index 1 the one
        // born after it.
        EXPECT_FLOAT_EQ(CentreX(lists[0].quads[0]), c.firstX) << "mode " << c.mode;
        EXPECT_FLOAT_EQ(CentreY(lists[0].quads[0]), c.firstY) << "mode " << c.mode;
        // New particles start at the emitter whatever the mode.
        EXPECT_FLOAT_EQ(CentreX(lists[0].quads[1]), 110.0f) << "mode " << c.mode;
        EXPECT_FLOAT_EQ(CentreY(lists[0].quads[1]), 60.0f) << "mode " << c.mode;
    }
}

// A refused call must also leave the old state in place. The end of the test proves that for the
// mode and the position together.
TEST(ParticlePosition, BadModesAndPositionsAreRefused) {
    magic_test::Files files;
    const HM_EMITTER e = files.Load(kTwoStill, "still");
    ASSERT_EQ(Magic_SetEmitterPositionMode(e, MAGIC_POSITION_ABSOLUTE), MAGIC_SUCCESS);
    for (int bad : {2, -1, 100}) EXPECT_EQ(Magic_SetEmitterPositionMode(e, bad), MAGIC_ERROR) << bad;
    // Each record has one bad coordinate and one good one, so a NaN in x and an infinity in y are
    // both enough to refuse the whole position.
    const MAGIC_POSITION nan{std::nanf(""), 0.0f};
    const MAGIC_POSITION inf{0.0f, INFINITY};
    EXPECT_EQ(Magic_SetEmitterPosition(e, &nan), MAGIC_ERROR);
    EXPECT_EQ(Magic_SetEmitterPosition(e, &inf), MAGIC_ERROR);
    EXPECT_EQ(Magic_SetEmitterPosition(e, nullptr), MAGIC_ERROR);
    EXPECT_EQ(Magic_GetEmitterPosition(e, nullptr), MAGIC_ERROR);
    // Still absolute: the particle stays behind.
    Magic_Update(e, 10.0);
    // The particle was born at x 0, since neither refused position moved the emitter. Had a
    // refused mode changed absolute to attached, it would now follow to 50.
    const MAGIC_POSITION moved{50, 0};
    Magic_SetEmitterPosition(e, &moved);
    EXPECT_FLOAT_EQ(CentreX(Render(e)[0].quads[0]), 0.0f);
}

// The direction in the file and the turn add up, in degrees counter-clockwise from the right. 90
// points up, which is a negative y here, so 90 + 90 gives (-100, 0), and 45 + 315 makes a full
// circle back to (100, 0).
TEST(ParticlePosition, DirectionTurnsEmission) {
    struct Case {
        float fileDirection;
        float turn;
        float dx, dy;  // after one second at 100 px/s; y grows downwards
    };
    const Case cases[] = {
        {0, 0, 100, 0},    {0, 90, 0, -100}, {90, 0, 0, -100},
        {90, 90, -100, 0}, {0, -90, 0, 100}, {45, 315, 100, 0},
    };
    for (const Case& c : cases) {
        magic_test::Files files;
        // The life of 5000 ms keeps the only particle alive well past the one second it is
        // measured at.
        const std::string text = "ptc 1\natlas a.png 8 8\nemitter e\ndirection " +
                                 std::to_string(c.fileDirection) +
                                 "\nparticles\nburst 0 1\nlife 5000\nspeed 100\nend\nend\n";
        const HM_EMITTER e = files.Load(text, "e");
        // The turn comes before the update in which the particle is born, so this covers the
        // direction at birth and says nothing about turning an emitter with live particles.
        ASSERT_EQ(Magic_SetEmitterDirection(e, c.turn), MAGIC_SUCCESS);
        // One second is also the most a single update simulates, so at 100 px/s the distance is
        // exactly 100 px.
        Magic_Update(e, 1000.0);
        const auto lists = Render(e);
        ASSERT_EQ(lists.size(), 1u);
        // Compared with a tolerance because sines and cosines of these angles in floating point do
        // not come out as exact zeros.
        EXPECT_NEAR(CentreX(lists[0].quads[0]), c.dx, 1e-3) << c.fileDirection << " + " << c.turn;
        EXPECT_NEAR(CentreY(lists[0].quads[0]), c.dy, 1e-3) << c.fileDirection << " + " << c.turn;
    }
    magic_test::Files files;
    EXPECT_EQ(Magic_SetEmitterDirection(files.Load(kTwoStill, "still"), std::nanf("")), MAGIC_ERROR);
}

// Two kinds with particles and one without, on two atlases.
const char* const kLists = R"(ptc 1
atlas glow.png 32 32
atlas smoke.png 64 32
emitter mixed
  particles
    atlas 1
    burst 0 2
    life 1000
  end
  particles
    rate 0
  end
  particles
    atlas 0
    blend additive
    burst 0 3
    life 1000
  end
end
)";

// The lists follow the order of the kinds in the file. The middle kind has rate 0 and leaves no
// empty list behind, so index 1 is the third kind.
TEST(ParticleRender, OneListPerKindWithParticles) {
    magic_test::Files files;
    const HM_EMITTER e = files.Load(kLists, "mixed");
    EXPECT_EQ(Render(e).size(), 0u) << "nothing before the first update";
    Magic_Update(e, 10.0);
    const auto lists = Render(e);
    ASSERT_EQ(lists.size(), 2u);
    EXPECT_EQ(lists[0].count, 2);
    // The texture is the atlas index the kind names, not the position of the list: the first list
    // uses atlas 1, the second atlas 0.
    EXPECT_EQ(lists[0].texture, 1);
    EXPECT_FALSE(lists[0].intense);
    EXPECT_EQ(lists[1].count, 3);
    EXPECT_EQ(lists[1].texture, 0);
    // Only the kind with additive blending is intense; the first list, which names no blend, is
    // not.
    EXPECT_TRUE(lists[1].intense);
}

// The calls that walk a render take no emitter handle, so the library itself holds the walk. The
// first call opens a list, each vertex call takes one particle from it, and the next-list call
// moves on to the following kind.
TEST(ParticleRender, WalkingPastTheEndIsHarmless) {
    magic_test::Files files;
    const HM_EMITTER e = files.Load(kLists, "mixed");
    Magic_Update(e, 10.0);
    MAGIC_RENDERING r{};
    ASSERT_EQ(Magic_CreateFirstRenderedParticlesList(e, &r), MAGIC_SUCCESS);
    ASSERT_EQ(r.count, 2);
    // The render is a snapshot: unloading the emitter does not pull it away.
    Magic_UnloadEmitter(e);
    MAGIC_PARTICLE_VERTEXES v{};
    EXPECT_EQ(Magic_GetNextParticleVertexes(&v), MAGIC_SUCCESS);
    EXPECT_EQ(Magic_GetNextParticleVertexes(&v), MAGIC_SUCCESS);
    // The list holds 2 particles, so the third read fails and does not run on into the next list.
    // That one has to be opened first.
    EXPECT_EQ(Magic_GetNextParticleVertexes(&v), MAGIC_ERROR);
    EXPECT_EQ(Magic_GetNextParticleVertexes(nullptr), MAGIC_ERROR);
    // The second list also comes from the snapshot, although its emitter is already gone: 3
    // particles, as in the file.
    EXPECT_EQ(Magic_CreateNextRenderedParticlesList(&r), MAGIC_SUCCESS);
    EXPECT_EQ(r.count, 3);
    // Past the last list the call fails and also sets the count to 0, so a caller that only looks
    // at the count stops too. Asking again gives the same answer.
    EXPECT_EQ(Magic_CreateNextRenderedParticlesList(&r), MAGIC_ERROR);
    EXPECT_EQ(r.count, 0);
    EXPECT_EQ(Magic_CreateNextRenderedParticlesList(&r), MAGIC_ERROR);
    EXPECT_EQ(r.count, 0);
    // With no list open there is no particle to read, even though the record passed in is a good
    // one.
    EXPECT_EQ(Magic_GetNextParticleVertexes(&v), MAGIC_ERROR);
    EXPECT_EQ(Magic_CreateNextRenderedParticlesList(nullptr), MAGIC_ERROR);
    // An unknown emitter renders nothing.
    r.count = 99;
    // The handle is unknown because the emitter was unloaded above. The count was set to 99 first,
    // so the 0 below must have been written by the failed call.
    EXPECT_EQ(Magic_CreateFirstRenderedParticlesList(e, &r), MAGIC_ERROR);
    EXPECT_EQ(r.count, 0);
    EXPECT_EQ(Magic_CreateFirstRenderedParticlesList(e, nullptr), MAGIC_ERROR);
}

// One particle of a 16 x 8 frame, 20 px wide; colour, alpha and size change over its second.
const char* const kQuad = R"(ptc 1
atlas a.png 32 32
emitter quad
  direction 0
  particles
    frame 16 8 16 8
    burst 0 1
    life 1000
    size 20
    rotation %ROT%
    speed %SPEED%
    gravity 0 %GRAVITY%
    size_curve 0 1 1 3
    color 0 255 0 0 1 0 0 255
    alpha 0 1 1 0
  end
end
)";

// Fills the three placeholders of the text. The lengths 5, 7 and 9 are those of the placeholders
// with both percent signs and must change with them. If a placeholder is missing, find returns
// npos and replace throws std::out_of_range.
std::string Quad(float rotation, float speed, float gravity) {
    std::string s = kQuad;
    s.replace(s.find("%ROT%"), 5, std::to_string(rotation));
    s.replace(s.find("%SPEED%"), 7, std::to_string(speed));
    s.replace(s.find("%GRAVITY%"), 9, std::to_string(gravity));
    return s;
}

// The corners run top left, top right, bottom right, bottom left around the centre. The size of 20
// is the width, and the height follows the shape of the frame: 16 x 8 gives 20 x 10, so at birth x
// spans 90 to 110 and y 95 to 105.
TEST(ParticleRender, QuadCornersTextureAndColour) {
    struct Case {
        const char* what;
        float rotation, speed, gravity;
        // Length of the single update. Birth uses 0.001 and not 0, since an update of 0 simulates
        // nothing and there would be no particle to look at.
        double age;
        float corners[8];  // x1 y1 .. x4 y4, emitter at (100, 100)
        // Alpha, red, green, blue from the highest byte down. Half-way, red, blue and alpha are
        // each 127.5 of 255, which shows as 0x80.
        std::uint32_t color;
    };
    const Case cases[] = {
        {"at birth", 0, 0, 0, 0.001, {90, 95, 110, 95, 110, 105, 90, 105}, 0xFFFF0000},
        // Half-way: twice the size, red and blue half-way, half transparent.
        {"half-way", 0, 0, 0, 500, {80, 90, 120, 90, 120, 110, 80, 110}, 0x80800080},
        // Turned a quarter counter-clockwise: the top left corner goes to the bottom left.
        {"turned", 90, 0, 0, 0.001, {95, 110, 95, 90, 105, 90, 105, 110}, 0xFFFF0000},
        // 100 px/s to the right, 200 px/s² down: (50, 25) after half a second.
        {"thrown", 0, 100, 200, 500, {130, 115, 170, 115, 170, 135, 130, 135}, 0x80800080},
    };
    for (const Case& c : cases) {
        magic_test::Files files;
        const HM_EMITTER e = files.Load(Quad(c.rotation, c.speed, c.gravity), "quad");
        // A failed load returns 0, so this also shows that the text is still readable after the
        // numbers were filled in.
        ASSERT_GT(e, 0) << c.what;
        const MAGIC_POSITION at{100, 100};
        Magic_SetEmitterPosition(e, &at);
        // The thrown case falls 0.5 * 200 * 0.5² = 25 px. Taking the final speed of 100 px/s for
        // the whole half second would give 50, so the motion has to be right whatever the length
        // of the update.
        Magic_Update(e, c.age);
        const auto lists = Render(e);
        ASSERT_EQ(lists.size(), 1u) << c.what;
        const MAGIC_PARTICLE_VERTEXES& v = lists[0].quads[0];
        const float got[8] = {v.x1, v.y1, v.x2, v.y2, v.x3, v.y3, v.x4, v.y4};
        // The tolerance leaves room for rounding and for the tiny age of the particles at birth,
        // which have already begun to grow.
        for (int i = 0; i < 8; ++i) EXPECT_NEAR(got[i], c.corners[i], 0.01) << c.what << " value " << i;
        EXPECT_EQ(v.color, c.color) << c.what << std::hex << " got " << v.color;
        // Frame (16, 8, 16, 8) of the 32 x 32 atlas, corners in the same order.
        const float uv[8] = {v.u1, v.v1, v.u2, v.v2, v.u3, v.v3, v.u4, v.v4};
        // Left 16/32 = 0.5, top 8/32 = 0.25, right (16 + 16)/32 = 1, bottom (8 + 8)/32 = 0.5. The
        // values are the same in all cases: rotation moves the corners, and each corner keeps its
        // own point of the texture.
        const float expected[8] = {0.5f, 0.25f, 1.0f, 0.25f, 1.0f, 0.5f, 0.5f, 0.5f};
        for (int i = 0; i < 8; ++i) EXPECT_FLOAT_EQ(uv[i], expected[i]) << c.what << " uv " << i;
    }
}

// The burst asks for 500 particles but the kind allows 300 alive at once, so the rest are not
// born. Those that are start at most 10 px from the emitter.
TEST(ParticleRender, LiveParticlesCappedAndStartInsideTheRadius) {
    magic_test::Files files;
    const HM_EMITTER e = files.Load(R"(ptc 1
atlas a.png 8 8
emitter e
  radius 10
  particles
    burst 0 500
    max 300
    life 1000
  end
end
)",
                                    "e");
    const MAGIC_POSITION at{-40, 25};
    Magic_SetEmitterPosition(e, &at);
    Magic_Update(e, 10.0);
    const auto lists = Render(e);
    ASSERT_EQ(lists.size(), 1u);
    EXPECT_EQ(lists[0].count, 300);
    float farthest = 0.0f;
    bool spread = false;
    for (const auto& q : lists[0].quads) {
        // Distance from the emitter at (-40, 25), hence plus 40 and minus 25.
        const float d = std::hypot(CentreX(q) + 40.0f, CentreY(q) - 25.0f);
        farthest = std::max(farthest, d);
        spread = spread || d > 5.0f;
    }
    EXPECT_LE(farthest, 10.0f + 1e-3f);
    // Without this check a radius that had no effect would pass: all particles would sit on the
    // centre and the farthest distance would be 0.
    EXPECT_TRUE(spread);
}

// Random directions and speeds, so that different sequences show.
const char* const kSpray = R"(ptc 1
atlas a.png 8 8
emitter spray
  seed 7
  direction 90 180
  particles
    rate 200
    life 2000
    speed 100 50
  end
end
)";

// Joins the quads of all lists in render order, so two emitters can be compared particle by
// particle.
std::vector<MAGIC_PARTICLE_VERTEXES> Quads(HM_EMITTER e) {
    std::vector<MAGIC_PARTICLE_VERTEXES> out;
    for (auto& l : Render(e)) out.insert(out.end(), l.quads.begin(), l.quads.end());
    return out;
}

// Compares bytes, with no tolerance, so a single differing bit counts. The size test has to come
// first because memcmp reads as many elements from b as a has, and the empty test keeps null data
// pointers away from memcmp.
bool Same(const std::vector<MAGIC_PARTICLE_VERTEXES>& a, const std::vector<MAGIC_PARTICLE_VERTEXES>& b) {
    return a.size() == b.size() &&
           (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof a[0]) == 0);
}

// The original gets a mode, a position, a loop mode and live particles before it is copied, so
// that the copy has state to take over.
TEST(ParticleDuplicate, CopyStartsFromTheOriginalsStateThenGoesItsOwnWay) {
    magic_test::Files files;
    const HM_EMITTER original = files.Load(kSpray, "spray");
    Magic_SetLoopMode(original, MAGIC_LOOP);
    // Interpolation is on unless the file or a call turns it off, so finding it off in the copy
    // shows that the setting was copied.
    Magic_SetInterpolationMode(original, false);
    const MAGIC_POSITION at{5, 6};
    Magic_SetEmitterPositionMode(original, MAGIC_POSITION_ABSOLUTE);
    Magic_SetEmitterPosition(original, &at);
    // With interpolation off only whole steps are simulated, so each update passes exactly one
    // step.
    for (int i = 0; i < 10; ++i) Magic_Update(original, Magic_GetUpdateTime(original));
    const HM_EMITTER copy = files.Keep(Magic_DuplicateEmitter(original));
    ASSERT_GT(copy, 0);
    ASSERT_NE(copy, original);
    EXPECT_TRUE(Same(Quads(copy), Quads(original)));
    EXPECT_FALSE(Magic_IsInterpolationMode(copy));
    MAGIC_POSITION pos{};
    Magic_GetEmitterPosition(copy, &pos);
    EXPECT_EQ(pos.x, 5.0f);
    // Kept for comparison after the original alone has moved on. If the two shared their
    // particles, the copy would change with it.
    const auto before = Quads(copy);
    Magic_Update(original, 100.0);
    EXPECT_TRUE(Same(Quads(copy), before)) << "updating the original leaves the copy";
    // The copy now gets the same 100 ms as the original did. With equal state and equal time, only
    // the random numbers can make them differ.
    Magic_Update(copy, 100.0);
    EXPECT_FALSE(Same(Quads(copy), Quads(original))) << "the copy draws its own randomness";
    // The copy outlives its original.
    Magic_UnloadEmitter(original);
    EXPECT_TRUE(Magic_Update(copy, 100.0));
    EXPECT_FALSE(Quads(copy).empty());
}

// Copies are paired by the order they were made in: the first copy from one file matches the first
// from the other, the second matches the second, but first and second differ. Making them in
// another order would change the pairs.
TEST(ParticleDuplicate, CopiesOfOnePrototypeDifferAndTheSameSeedRepeats) {
    // Two copies of one prototype, made the same way from two files.
    std::vector<MAGIC_PARTICLE_VERTEXES> run[2][2];
    for (int file = 0; file < 2; ++file) {
        magic_test::Files files;
        const HM_EMITTER proto = files.Load(kSpray, "spray");
        const HM_EMITTER a = files.Keep(Magic_DuplicateEmitter(proto));
        const HM_EMITTER b = files.Keep(Magic_DuplicateEmitter(proto));
        for (HM_EMITTER e : {a, b}) {
            // The spray has no warm-up, so this leaves the timeline at its start.
            Magic_EmitterToInterval1(e, 1.0f, nullptr);
            for (int i = 0; i < 20; ++i) Magic_Update(e, 16.0);
        }
        run[file][0] = Quads(a);
        run[file][1] = Quads(b);
    }
    // 20 updates of 16 ms make 320 ms, and a rate of 200 gives one birth every 5 ms: 64, none of
    // them dead yet at a life of 2000 ms. The check also keeps the comparisons below from passing
    // on empty lists.
    ASSERT_EQ(run[0][0].size(), 64u);
    EXPECT_FALSE(Same(run[0][0], run[0][1])) << "two copies animate independently";
    EXPECT_TRUE(Same(run[0][0], run[1][0])) << "same seed, same calls, same particles";
    EXPECT_TRUE(Same(run[0][1], run[1][1]));
}

TEST(ParticleDuplicate, UnknownHandlesAreHarmless) {
    magic_test::Files files;
    const HM_EMITTER e = files.Load(kSpray, "spray");
    Magic_UnloadEmitter(e);
    // 0 is what a failed load returns, so callers that go on with it end up here. The last one was
    // valid until its emitter was unloaded.
    for (HM_EMITTER bad : {0, -1, MAGIC_ERROR, e}) {
        MAGIC_POSITION p{1, 2};
        // Each kind of call has its own way to fail: 0 for a new handle, false for a question or
        // an update, 0.0 for the step, MAGIC_ERROR for the rest.
        EXPECT_EQ(Magic_DuplicateEmitter(bad), 0);
        EXPECT_EQ(Magic_UnloadEmitter(bad), MAGIC_ERROR);
        EXPECT_FALSE(Magic_Update(bad, 10.0));
        EXPECT_FALSE(Magic_InInterval(bad));
        EXPECT_FALSE(Magic_IsInterval1(bad));
        EXPECT_FALSE(Magic_IsInterrupt(bad));
        EXPECT_FALSE(Magic_IsInterpolationMode(bad));
        EXPECT_EQ(Magic_GetUpdateTime(bad), 0.0);
        EXPECT_EQ(Magic_SetLoopMode(bad, 0), MAGIC_ERROR);
        EXPECT_EQ(Magic_SetInterrupt(bad, true), MAGIC_ERROR);
        EXPECT_EQ(Magic_SetInterpolationMode(bad, true), MAGIC_ERROR);
        EXPECT_EQ(Magic_EmitterToInterval1(bad, 1.0f, nullptr), MAGIC_ERROR);
        EXPECT_EQ(Magic_Restart(bad), MAGIC_ERROR);
        EXPECT_EQ(Magic_Stop(bad), MAGIC_ERROR);
        EXPECT_EQ(Magic_SetEmitterPositionMode(bad, 0), MAGIC_ERROR);
        // The position is a finite one, so only the handle can be the reason for the refusal.
        EXPECT_EQ(Magic_SetEmitterPosition(bad, &p), MAGIC_ERROR);
        EXPECT_EQ(Magic_GetEmitterPosition(bad, &p), MAGIC_ERROR);
        EXPECT_EQ(Magic_SetEmitterDirection(bad, 1.0f), MAGIC_ERROR);
    }
}

}  // namespace
