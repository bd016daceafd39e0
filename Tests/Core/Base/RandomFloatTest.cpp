#include "Core/Base/RandomFloat.h"

#include <cstdlib>

#include <gtest/gtest.h>

namespace {

// The sequence starts at program start, so its first values are checked in a
// freshly started copy of this test program.
TEST(RandomFloatDeathTest, FirstValuesOfARun) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const float first = math::RandomFloat();
            const float second = math::RandomFloat();
            const float third = math::RandomFloat();
            const bool ok = std::abs(first - 0.12771167f) < 1e-7f && std::abs(second - 0.44449982f) < 1e-7f &&
                            std::abs(third - 0.05063868f) < 1e-7f;
            std::exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(RandomFloat, StaysWithinZeroAndOne) {
    float low = 1.0f;
    float high = 0.0f;
    for (int i = 0; i < 200000; ++i) {
        const float value = math::RandomFloat();
        ASSERT_GE(value, 0.0f);
        ASSERT_LE(value, 1.0f);
        low = std::min(low, value);
        high = std::max(high, value);
    }
    EXPECT_LT(low, 0.001f);
    EXPECT_GT(high, 0.999f);
}

}  // namespace
