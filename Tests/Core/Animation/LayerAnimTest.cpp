// A track played on a layer: transform channels, alpha from the dissolve and
// the colour envelopes, with exact change detection.
#include "Core/Animation/LayerAnim.h"

#include <gtest/gtest.h>

#include "Core/Animation/AnimData.h"
#include "Core/Animation/AnimTrack.h"
#include "Core/Base/MemoryStream.h"
#include "Core/Layer/Layer.h"
#include "Tests/Core/Animation/AnimFixtureWriter.h"

namespace {

using animation::AnimTrack;
using animtest::Constant;
using animtest::TrackSpec;

// Reads one track from its file form.
class OneTrack {
public:
    // Goes through the same reading code as a real file. A constructor cannot use the ASSERT
    // macros, which return from the function, so a failed read is only recorded here.
    explicit OneTrack(const TrackSpec& spec) {
        const std::string bytes = animtest::AnimFile("a", 0, 1, {spec});
        base::MemoryStream stream(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
        EXPECT_EQ(data.Read(&stream), RESULT_OK);
    }
    // The track belongs to data, so this object has to outlive every LayerAnim made from it.
    const AnimTrack* Track() const { return data.GetFirstTrack(); }

    animation::AnimData data;
};

TEST(LayerAnim, ChannelsReachTheLayer) {
    TrackSpec spec;
    // Reaches 20 at time 2, so Apply(1.0f) gives exactly 10.
    spec.envelopes[AnimTrack::POSITION_X] = animtest::Ramp(0, 0, 2, 20);
    spec.envelopes[AnimTrack::POSITION_Y] = Constant(-3);
    spec.envelopes[AnimTrack::POSITION_Z] = Constant(0.5f);
    spec.envelopes[AnimTrack::HEADING] = Constant(0.1f);
    spec.envelopes[AnimTrack::PITCH] = Constant(0.2f);
    spec.envelopes[AnimTrack::BANK] = Constant(0.3f);
    spec.envelopes[AnimTrack::SCALE_X] = Constant(2);
    // SCALE_Y is left out on purpose: a scale channel without an envelope must stay at 1, not fall
    // to 0.
    spec.envelopes[AnimTrack::SCALE_Z] = Constant(4);
    OneTrack track(spec);
    layer::Layer layer;
    animation::LayerAnim anim(&layer, track.Track());
    ASSERT_EQ(anim.Apply(1.0f), RESULT_OK);
    EXPECT_EQ(layer.GetPosition().x, 10.0f);
    EXPECT_EQ(layer.GetPosition().y, -3.0f);
    EXPECT_EQ(layer.GetPosition().z, 0.5f);
    // Pitch turns about x, heading about y, bank about z.
    EXPECT_EQ(layer.GetRotation().x, 0.2f);
    EXPECT_EQ(layer.GetRotation().y, 0.1f);
    EXPECT_EQ(layer.GetRotation().z, 0.3f);
    EXPECT_EQ(layer.GetScale().x, 2.0f);
    EXPECT_EQ(layer.GetScale().y, 1.0f);
    EXPECT_EQ(layer.GetScale().z, 4.0f);
    // New values must also mark the transform as changed and the bounds in the parent as out of
    // date, or later code would go on with old ones.
    EXPECT_TRUE(layer.IsTransformChanged());
    EXPECT_FALSE(layer.IsParentBoundsValid());
}

TEST(LayerAnim, AlphaAndColourAreClamped) {
    const struct {
        float dissolve, red, alpha, expectedRed;
    } cases[] = {
        {0.25f, 0.5f, 0.75f, 0.5f},
        {-1.0f, 1.5f, 1.0f, 1.0f},
        {2.0f, -0.5f, 0.0f, 0.0f},
    };
    // Alpha is 1 minus the dissolve, held within 0 to 1: 0.25 gives 0.75, -1 gives 2 and so 1, and
    // 2 gives -1 and so 0. The colour channels are held to the same range, and the fourth colour
    // envelope, 3 here, becomes a tint of 1.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dissolve);
        TrackSpec spec;
        spec.envelopes[AnimTrack::DISSOLVE] = Constant(c.dissolve);
        spec.hasColour = 1;
        spec.colour = {Constant(c.red), Constant(0.25f), Constant(0.75f), Constant(3)};
        OneTrack track(spec);
        layer::Layer layer;
        // A value that no envelope supplies, so that a write to the colour's own alpha would be
        // noticed.
        layer.mColor.a = 0.5f;
        animation::LayerAnim(&layer, track.Track()).Apply(0);
        EXPECT_EQ(layer.mAlpha, c.alpha);
        EXPECT_EQ(layer.mColor.r, c.expectedRed);
        EXPECT_EQ(layer.mColor.g, 0.25f);
        EXPECT_EQ(layer.mColor.b, 0.75f);
        EXPECT_EQ(layer.mTint, 1.0f);
        EXPECT_EQ(layer.mColor.a, 0.5f);  // left alone
    }

    // Without colour envelopes the colour stays as it was.
    OneTrack plain{TrackSpec{}};
    layer::Layer layer;
    layer.mColor.r = 0.1f;
    animation::LayerAnim(&layer, plain.Track()).Apply(0);
    EXPECT_EQ(layer.mColor.r, 0.1f);
    EXPECT_EQ(layer.mTint, 0.0f);
}

TEST(LayerAnim, OnlyExactChangesMarkTheLayer) {
    // The untouched state: position 0, no rotation, scale 1.
    OneTrack still{TrackSpec{}};
    layer::Layer layer;
    // The track has no envelopes, so each channel gives the value a new layer already has, and an
    // equal value must not set the change flags.
    animation::LayerAnim(&layer, still.Track()).Apply(0.5f);
    EXPECT_FALSE(layer.IsTransformChanged());
    EXPECT_TRUE(layer.IsParentBoundsValid());

    // Changes far below the point setters' tolerance still count.
    for (int channel : {int(AnimTrack::POSITION_Z), int(AnimTrack::SCALE_Y)}) {
        SCOPED_TRACE(channel);
        TrackSpec spec;
        spec.envelopes[static_cast<std::size_t>(channel)] =
            Constant(channel == AnimTrack::SCALE_Y ? 1.00001f : 0.00001f);
        OneTrack track(spec);
        layer::Layer moved;
        animation::LayerAnim(&moved, track.Track()).Apply(0);
        // A difference of 0.00001 must be stored and flagged. With a tolerance here, a slow
        // animation with tiny steps per frame would stand still.
        EXPECT_TRUE(moved.IsTransformChanged());
        EXPECT_FALSE(moved.IsParentBoundsValid());
        // The exact value has to arrive, not one rounded to the old.
        EXPECT_EQ(channel == AnimTrack::SCALE_Y ? moved.GetScale().y : moved.GetPosition().z,
                  channel == AnimTrack::SCALE_Y ? 1.00001f : 0.00001f);
    }
}

}  // namespace
