/*
 * Checks that each property call is logged as a heading line followed by one key=value line.
 */
#include <gtest/gtest.h>

#include "headset/property_log.h"

namespace vizor {
namespace {

TEST(PropertyLog, EachCallUnderItsOwnHeading) {
    EXPECT_EQ(propertyCallBlock({true, 2, "VolumeScalarControl", -1, "0.35", 0}),
              "属性控制\nset type=2 property=VolumeScalarControl channel=-1 value=0.35 result=0\n");
    // A missing channel prints as none, and the trailing newline in the value prints as ?.
    EXPECT_EQ(propertyCallBlock({false, 1, "EQ_Slider3", std::nullopt, "4\n", 1}),
              "属性控制\nget type=1 property=EQ_Slider3 channel=none value=4? result=1\n");
}

}  // namespace
}  // namespace vizor
