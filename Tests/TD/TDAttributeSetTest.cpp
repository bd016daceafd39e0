/*
 * Checks how an attribute set is filled from an XML element's children and how it answers for
 * names it lacks. The constructor maps each child's name to its value as a float, whatever the
 * child's tag. Looking up with value leaves the map alone, while get inserts a missing name at
 * zero.
 */
#include "Source/TD/TDAttributeSet.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

namespace {

TEST(AttributeSet, ParametersFromChildElements) {
    tinyxml2::XMLDocument doc;
    ASSERT_EQ(doc.Parse("<spot>"
                        "<a name=\"radius_mult\" value=\"1,5\"/>"  // no decimal comma here: reads 1
                        "<a name=\"damage_mult\" value=\"2.25\"/>"
                        "<b name=\"bad\" value=\"abc\"/>"
                        "<a name=\"missing\"/>"
                        "<a name=\"twice\" value=\"1\"/><a name=\"twice\" value=\"-3e1\"/>"
                        "<a value=\"4\"/>"
                        "<a name=\"nan\" value=\"nan\"/>"
                        "</spot>"),
              tinyxml2::XML_SUCCESS);
    TDAttributeSet set(doc.FirstChildElement());
    // The last of two equal names wins, so 1 and then -3e1 leave -30. Unreadable text, nan and a
    // missing value read 0.
    const std::map<std::string, float> expected = {{"radius_mult", 1.0f}, {"damage_mult", 2.25f},
                                                   {"bad", 0.0f},         {"missing", 0.0f},
                                                   {"twice", -30.0f},     {"", 4.0f},
                                                   {"nan", 0.0f}};
    EXPECT_EQ(set.values(), expected);
}

TEST(AttributeSet, AMissingNameReadsZero) {
    // A null element gives an empty set. The emptiness check has to come before get.
    TDAttributeSet set(nullptr);
    EXPECT_EQ(set.value("income_mult"), 0.0f);
    EXPECT_TRUE(set.values().empty());
    EXPECT_EQ(set.get("income_mult"), 0.0f);
    EXPECT_EQ(set.values().count("income_mult"), 1u);  // get adds it
}

}  // namespace
