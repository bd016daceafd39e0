/*
 * Checks the value an envelope gives at a time, both between its keys and outside them, and how it
 * is read from bytes. Key and Make build small envelopes whose results can be worked out by hand,
 * mostly from a value of 0 to 10 over one unit of time. The pre and post behaviours map times
 * outside the keys, while inside them the later key of an interval picks the curve. Degenerate
 * keys, searches that cannot meet their tolerance and damaged data are covered too: evaluation
 * must end with a finite value, and a failed read must leave no keys.
 */
#include "Core/Animation/Envelope.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "Core/Base/MemoryStream.h"

namespace {

using animation::Envelope;
using animation::EnvelopeKey;

// What p1 to p4 mean depends on the shape. For HERMITE, p1 is the tangent arriving at the key and
// p2 the one leaving it; for BEZIER_2D, p1 and p2 are the arriving handle as time and value, p3
// and p4 the leaving one. TCB takes its tension from p1.
EnvelopeKey Key(float time, float value, std::uint32_t shape, float p1 = 0, float p2 = 0, float p3 = 0,
                float p4 = 0) {
    EnvelopeKey k;
    k.time = time;
    k.value = value;
    k.shape = shape;
    k.p1 = p1;
    k.p2 = p2;
    k.p3 = p3;
    k.p4 = p4;
    return k;
}

Envelope Make(std::vector<EnvelopeKey> keys, std::uint32_t pre = Envelope::RESET,
              std::uint32_t post = Envelope::RESET) {
    Envelope e;
    // The keys go in as they are given, and the tests list them in order of time.
    e.SetKeys(std::move(keys));
    e.SetBehaviours(pre, post);
    return e;
}

TEST(Envelope, EmptyAndSingleKey) {
    // No keys give 0. A single key gives its value before, at and after its time, whatever the
    // behaviours.
    EXPECT_EQ(Make({}).Evaluate(3.0f), 0.0f);
    const Envelope one = Make({Key(1, 7, EnvelopeKey::LINEAR)});
    for (float t : {-5.0f, 1.0f, 9.0f}) EXPECT_EQ(one.Evaluate(t), 7.0f);
}

// Two keys from (0, 0) to (1, 10); the value a quarter of the way, by key1's shape.
TEST(Envelope, ShapesBetweenTwoKeys) {
    struct Case {
        const char* name;
        EnvelopeKey key0;
        EnvelopeKey key1;
        float expected;
    };
    // The smooth step at u = 0.25 is 3/16 - 2/64 = 0.15625, times 10 gives 1.5625. Tension 1
    // flattens the TCB tangents and so gives the same curve. Tangents of 10 equal the step between
    // the keys and give a straight line, 2.5.
    const Case cases[] = {
        // TCB with zero tension, continuity and bias has tangents equal to the
        // step, which makes the curve a straight line.
        {"tcb", Key(0, 0, EnvelopeKey::TCB), Key(1, 10, EnvelopeKey::TCB), 2.5f},
        {"tcb tension 1", Key(0, 0, EnvelopeKey::TCB, 1), Key(1, 10, EnvelopeKey::TCB, 1), 1.5625f},
        // Flat tangents: the smooth step 3u^2 - 2u^3.
        {"hermite flat", Key(0, 0, EnvelopeKey::HERMITE), Key(1, 10, EnvelopeKey::HERMITE), 1.5625f},
        {"hermite tangents", Key(0, 0, EnvelopeKey::HERMITE, 0, 10), Key(1, 10, EnvelopeKey::HERMITE, 10),
         2.5f},
        {"bezier flat", Key(0, 0, EnvelopeKey::BEZIER), Key(1, 10, EnvelopeKey::BEZIER), 1.5625f},
        {"linear", Key(0, 0, EnvelopeKey::LINEAR), Key(1, 10, EnvelopeKey::LINEAR), 2.5f},
        {"stepped", Key(0, 0, EnvelopeKey::LINEAR), Key(1, 10, EnvelopeKey::STEPPED), 0.0f},
        // Handles a third of the way in time and flat in value: again the smooth step.
        {"2d bezier", Key(0, 0, EnvelopeKey::BEZIER_2D, 0, 0, 1.0f / 3, 0),
         Key(1, 10, EnvelopeKey::BEZIER_2D, -1.0f / 3, 0), 1.5625f},
        {"unknown shape", Key(0, 0, EnvelopeKey::LINEAR), Key(1, 10, 9), 0.0f},
    };
    for (const Case& c : cases) {
        const Envelope e = Make({c.key0, c.key1});
        // The tolerance leaves room for the 2D Bezier shape, which searches for its parameter
        // instead of computing it.
        EXPECT_NEAR(e.Evaluate(0.25f), c.expected, 2e-3f) << c.name;
        // At a key's own time the result is exactly the key's value, even for a stepped or an
        // unknown shape, so these two compare without tolerance.
        EXPECT_EQ(e.Evaluate(0.0f), 0.0f) << c.name;
        EXPECT_EQ(e.Evaluate(1.0f), 10.0f) << c.name;
    }
}

TEST(Envelope, BehavioursOutsideTheKeys) {
    struct Case {
        std::uint32_t pre;
        std::uint32_t post;
        float t;
        float expected;
    };
    // The line rises by 10 per unit of time. REPEAT takes 1.25 to 0.25 and gives 2.5.
    // OFFSET_REPEAT adds the rise of each full pass: 1.5 maps to 0.5, 5 + 10 = 15, and -0.75 maps
    // to 0.25, 2.5 - 10 = -7.5. LINEAR carries on the slope, to 20 at time 2 and to -10 at -1.
    const Case cases[] = {
        {Envelope::RESET, Envelope::RESET, 2.0f, 0.0f},
        {Envelope::RESET, Envelope::CONSTANT, 2.0f, 10.0f},
        {Envelope::RESET, Envelope::LINEAR, 2.0f, 20.0f},
        {Envelope::RESET, Envelope::OFFSET_REPEAT, 1.5f, 15.0f},
        {Envelope::RESET, Envelope::REPEAT, 1.25f, 2.5f},
        {Envelope::RESET, Envelope::OSCILLATE, 1.25f, 7.5f},  // 1.25 maps to 0.75
        {Envelope::RESET, Envelope::OSCILLATE, 2.25f, 2.5f},  // even repetition: forwards again
        {Envelope::RESET, 17, 2.0f, 20.0f},                   // unknown: t stays, the last interval goes on
        {Envelope::RESET, Envelope::RESET, -1.0f, 0.0f},
        {Envelope::CONSTANT, Envelope::RESET, -1.0f, 0.0f + 0.0f},
        {Envelope::LINEAR, Envelope::RESET, -1.0f, -10.0f},
        {Envelope::REPEAT, Envelope::RESET, -0.75f, 2.5f},
        {Envelope::OSCILLATE, Envelope::RESET, -0.25f, 2.5f},
        {Envelope::OFFSET_REPEAT, Envelope::RESET, -0.75f, -7.5f},
    };
    for (const Case& c : cases) {
        const Envelope e =
            Make({Key(0, 0, EnvelopeKey::LINEAR), Key(1, 10, EnvelopeKey::LINEAR)}, c.pre, c.post);
        EXPECT_NEAR(e.Evaluate(c.t), c.expected, 1e-4f)
            << "pre " << c.pre << " post " << c.post << " t " << c.t;
    }
}

TEST(Envelope, OscillationMirrorsWithinTheKeysWhereverTheyStart) {
    // Keys that do not start at 0 show whether the mirroring counts from the first key: 3.25 is
    // 0.25 past the end and maps to 2.75, giving 7.5, and 1.75 maps to 2.25, giving 2.5.
    const Envelope e = Make({Key(2, 0, EnvelopeKey::LINEAR), Key(3, 10, EnvelopeKey::LINEAR)},
                            Envelope::OSCILLATE, Envelope::OSCILLATE);
    EXPECT_NEAR(e.Evaluate(3.25f), 7.5f, 1e-4f);
    EXPECT_NEAR(e.Evaluate(1.75f), 2.5f, 1e-4f);
}

TEST(Envelope, IntervalSlackAfterAKey) {
    // Stepped keys show which interval was used, as each holds the value of its earlier key. Just
    // after the key at 1 the old interval still applies, so 1.0001 gives 0, while 1.0003 is in the
    // next one and gives 10. Exactly at 1 the key's own value is returned.
    const Envelope e = Make({Key(0, 0, EnvelopeKey::STEPPED), Key(1, 10, EnvelopeKey::STEPPED),
                             Key(2, 20, EnvelopeKey::STEPPED)});
    EXPECT_EQ(e.Evaluate(1.0001f), 0.0f);
    EXPECT_EQ(e.Evaluate(1.0003f), 10.0f);
    EXPECT_EQ(e.Evaluate(1.0f), 10.0f);
}

TEST(Envelope, DegenerateKeysGiveFiniteValues) {
    // Two keys at one time.
    const Envelope same =
        Make({Key(0, 0, EnvelopeKey::TCB), Key(0, 5, EnvelopeKey::TCB), Key(1, 10, EnvelopeKey::TCB)},
             Envelope::LINEAR, Envelope::LINEAR);
    for (float t : {-1.0f, 0.0001f, 0.5f, 2.0f}) EXPECT_TRUE(std::isfinite(same.Evaluate(t))) << t;
    // The time is within the slack of the second key, so the interval used runs from 0 to 0. It
    // must yield the later key's value and not divide by its length.
    EXPECT_EQ(same.Evaluate(0.0001f), 5.0f);
    // Here the whole range has no length, which both the slope of LINEAR and the pass count of
    // OFFSET_REPEAT would divide by.
    const Envelope allAtOnce = Make({Key(1, 3, EnvelopeKey::LINEAR), Key(1, 4, EnvelopeKey::LINEAR)},
                                    Envelope::LINEAR, Envelope::OFFSET_REPEAT);
    for (float t : {0.0f, 1.0f, 5.0f}) EXPECT_TRUE(std::isfinite(allAtOnce.Evaluate(t))) << t;
    // NaN compares false with any time, so no interval can be found by comparison; the expected
    // result is the first key's value.
    EXPECT_EQ(Make({Key(0, 1, 0), Key(1, 2, 0)}).Evaluate(NAN), 1.0f);
}

// The 2D Bezier search must end even where its tolerance cannot be met: at
// large times (float spacing above the tolerance), just past a key, and for
// handles that fold the curve back in time.
TEST(Envelope, BezierSearchAlwaysEnds) {
    // Near 5000 neighbouring floats are about 0.0005 apart, so halving the interval stops making
    // progress before a finer tolerance is met.
    const Envelope late = Make({Key(5000, 0, EnvelopeKey::BEZIER_2D, 0, 0, 0.3f, 0),
                                Key(5001, 10, EnvelopeKey::BEZIER_2D, -0.3f, 0)});
    EXPECT_TRUE(std::isfinite(late.Evaluate(5000.3f)));
    // Within the slack after a key, t lies beyond the interval the curve spans.
    const Envelope three = Make({Key(0, 0, EnvelopeKey::BEZIER_2D, 0, 0, 0.3f, 0),
                                 Key(1, 10, EnvelopeKey::BEZIER_2D, -0.3f, 0, 0.3f, 0),
                                 Key(2, 0, EnvelopeKey::BEZIER_2D, -0.3f, 0)});
    // The curve of the old interval ends at time 1, so no parameter reaches 1.00015; the search
    // has to settle at the end, where the value is 10.
    EXPECT_NEAR(three.Evaluate(1.00015f), 10.0f, 1e-3f);
    // The control points lie at times 0, 5, -5 and 1, so the curve passes some times more than
    // once. There is no single right value, hence only finiteness is checked.
    const Envelope folded = Make({Key(0, 0, EnvelopeKey::BEZIER_2D, 0, 0, 5.0f, 3.0f),
                                  Key(1, 10, EnvelopeKey::BEZIER_2D, -6.0f, -2.0f)});
    for (float t : {0.00015f, 0.5f, 0.99f}) EXPECT_TRUE(std::isfinite(folded.Evaluate(t))) << t;
}

std::string Bytes(std::uint32_t count, std::uint32_t pre, std::uint32_t post,
                  const std::vector<EnvelopeKey>& keys) {
    // The file form is three 32-bit values, count, pre and post, followed by the keys as they lie
    // in memory. The count is passed apart from the keys so that a test can make it disagree with
    // them.
    std::string s(12, '\0');
    std::memcpy(s.data(), &count, 4);
    std::memcpy(s.data() + 4, &pre, 4);
    std::memcpy(s.data() + 8, &post, 4);
    for (const EnvelopeKey& k : keys) s.append(reinterpret_cast<const char*>(&k), sizeof k);
    return s;
}

TEST(Envelope, ReadsAndRefusesDamagedData) {
    const std::vector<EnvelopeKey> keys{Key(0, 1, EnvelopeKey::LINEAR),
                                        Key(2, 5, EnvelopeKey::HERMITE, 1, 2)};
    const std::string good = Bytes(2, 1, 4, keys);
    base::MemoryStream stream(good.data(), static_cast<std::uint32_t>(good.size()));
    Envelope e;
    ASSERT_EQ(e.Read(&stream), RESULT_OK);
    EXPECT_EQ(e.GetPreBehaviour(), 1u);
    EXPECT_EQ(e.GetPostBehaviour(), 4u);
    ASSERT_EQ(e.GetKeys().size(), 2u);
    EXPECT_EQ(e.GetKeys()[1].p2, 2.0f);
    // Two keys were announced and two were read: nothing may be left over.
    EXPECT_TRUE(stream.IsEof());

    const std::string damaged[] = {
        good.substr(0, 8),                // header cut short
        good.substr(0, good.size() - 1),  // last key cut short
        Bytes(0x7FFFFFFF, 0, 0, keys),    // count far past the data
        Bytes(0xFFFFFFFF, 0, 0, {}),
    };
    for (const std::string& bytes : damaged) {
        base::MemoryStream s(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
        Envelope bad;
        EXPECT_EQ(bad.Read(&s), RESULT_FAIL) << bytes.size();
        // In the case with the last key cut short the first one is intact, yet it must not be kept
        // either.
        EXPECT_TRUE(bad.GetKeys().empty());
    }
}

}  // namespace
