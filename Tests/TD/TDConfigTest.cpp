/*
 * Checks how feature attributes are read from XML text: number and boolean conversion, absent
 * names, repeated features and the startup defaults. Each test feeds text to a fresh TDConfig,
 * then either looks attributes up directly or lets readStartupFeatures fill a TDFeatureFlags. The
 * table tests need a new config for each case, because a config that has loaded once ignores later
 * text.
 */
#include "Source/TD/TDConfig.h"

#include <gtest/gtest.h>

namespace {

std::string Config(const std::string& features) {
    return "<config><features>" + features + "</features></config>";
}

TEST(TDConfig, BooleanValuesAsTheFileWritesThem) {
    struct Case {
        const char* value;
        bool expected;
    };
    // Exactly "true" in lower case counts as true; other text goes by its leading whole number,
    // true unless that is 0. So " 2" and "7px" read as 2 and 7 and are true, while "yes", "TRUE"
    // and "00" come out as 0 and are false.
    const Case cases[] = {
        // clang-format off
        {"1", true},      {"7", true},      {"true", true},  {"0", false}, {"false", false},
        {"yes", false},   {"TRUE", false},  {"", false},     {"-3", true}, {"00", false},
        {" 2", true},     {"7px", true},
        // clang-format on
    };
    for (const Case& c : cases) {
        TDConfig config;
        config.loadFromText(
            Config(std::string("<feature name=\"spell_reload\" is_active=\"") + c.value + "\"/>"));
        EXPECT_EQ(config.getBool("spell_reload", "is_active"), c.expected) << "value '" << c.value << "'";
    }
}

TEST(TDConfig, LookupsOfMissingThingsAnswerEmpty) {
    TDConfig config;
    config.loadFromText(Config("<feature name=\"a\" x=\"2.5\" s=\"text\"/><feature y=\"1\"/>"));
    ASSERT_TRUE(config.isLoaded());
    EXPECT_FLOAT_EQ(config.getFloat("a", "x"), 2.5f);
    EXPECT_EQ(config.getString("a", "s"), "text");
    EXPECT_EQ(config.getString("a", "missing"), "");
    // Here the whole feature is absent, not just the attribute, and the answer is the same kind of
    // empty value.
    EXPECT_FALSE(config.getBool("b", "x"));
    EXPECT_EQ(config.getFloat("b", "x"), 0.0f);
    EXPECT_EQ(config.findFeature(""), nullptr);  // the nameless feature is skipped
    EXPECT_EQ(config.getFloat("a", "s"), 0.0f);  // text that is no number
}

TEST(TDConfig, TheFirstOfTwoSameNamedFeaturesCounts) {
    TDConfig config;
    config.loadFromText(
        Config("<feature name=\"wide_screen_mode\" is_active=\"0\"/><feature name=\"wide_screen_mode\" "
               "is_active=\"1\"/>"));
    TDFeatureFlags flags;
    config.readStartupFeatures(flags);
    // The second entry says 1, so a lookup in which later entries win would give true.
    EXPECT_FALSE(flags.wideScreenMode);
}

TEST(TDConfig, EffectImmunityDefaults) {
    struct Case {
        const char* text;
        bool active;
        float delay;
    };
    // An absent feature and an absent attribute differ. Without the feature the built-in pair
    // stands, on with a delay of 2. Once the feature is present its attributes replace both
    // values, and a missing one reads as false or 0: is_active alone gives a delay of 0, not 2.
    const Case cases[] = {
        {"", true, 2.0f},                              // no file at all
        {"<config/>", true, 2.0f},                     // no features element
        {"not xml <", true, 2.0f},                     // unparsable
        {"<config><features/></config>", true, 2.0f},  // feature absent
        {"<config><features><feature name=\"effect_immunity\" is_active=\"1\"/></features></config>", true,
         0.0f},
        {"<config><features><feature name=\"effect_immunity\"/></features></config>", false, 0.0f},
        {"<config><features><feature name=\"effect_immunity\" is_active=\"1\" "
         "delay=\"0.75\"/></features></config>",
         true, 0.75f},
    };
    for (const Case& c : cases) {
        TDConfig config;
        config.loadFromText(c.text);
        TDFeatureFlags flags;
        config.readStartupFeatures(flags);
        EXPECT_EQ(flags.effectImmunity, c.active) << c.text;
        EXPECT_FLOAT_EQ(flags.effectImmunityDelay, c.delay) << c.text;
        EXPECT_FALSE(flags.wideScreenMode);
        EXPECT_FALSE(flags.autoDifficult);
    }
}

TEST(TDConfig, StartupSwitchesReadTheirOwnAttributes) {
    TDConfig config;
    config.loadFromText(
        Config("<feature name=\"publisher_url\" is_active=\"1\" open_on_close=\"1\"/>"
               "<feature name=\"reset_upgrades\" is_active=\"1\" is_free=\"true\"/>"
               "<feature name=\"edition_hd\" is_active=\"1\"/>"));
    TDFeatureFlags flags;
    config.readStartupFeatures(flags);
    EXPECT_TRUE(flags.publisherUrl);
    // The element has no attribute for opening on start, so this stays off although its neighbour
    // for closing is on.
    EXPECT_FALSE(flags.publisherUrlOpenOnStart);
    EXPECT_TRUE(flags.publisherUrlOpenOnClose);
    EXPECT_TRUE(flags.resetUpgrades);
    EXPECT_TRUE(flags.resetUpgradesIsFree);
    EXPECT_TRUE(flags.editionHd);
    EXPECT_FALSE(flags.singleProfile);
}

TEST(TDConfig, ReadsOnlyOnce) {
    TDConfig config;
    config.loadFromText("<config><features><feature name=\"a\" v=\"1\"/></features></config>");
    config.loadFromText("<config><features><feature name=\"a\" v=\"0\"/></features></config>");
    // The second text would have turned v to 0; the first load wins.
    EXPECT_TRUE(config.getBool("a", "v"));
}

}  // namespace
