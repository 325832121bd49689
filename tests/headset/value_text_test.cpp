/*
 * Checks the helpers that turn chip reply bytes into bounded text and strictly parsed numbers.
 */
#include <gtest/gtest.h>

#include <array>

#include "headset/value_text.h"

namespace vizor {
namespace {

TEST(ValueText, RepliesAreReadBoundedAndOnlyAsWholeNumbers) {
    std::array<uint8_t, 8> full;
    full.fill('5');
    // Eight '5' bytes with no zero give no text; a zero at index 3 cuts the text to 555.
    EXPECT_FALSE(terminatedText(full.data(), full.size()));
    full[3] = 0;
    EXPECT_EQ(terminatedText(full.data(), full.size()), std::string("555"));

    EXPECT_EQ(parseChipInteger(" 12 "), 12);
    EXPECT_EQ(parseChipInteger("-3"), -3);
    // Trailing letters, empty text and a value beyond the integer range all give no value, while
    // surrounding spaces are accepted.
    EXPECT_FALSE(parseChipInteger("12abc"));
    EXPECT_FALSE(parseChipInteger(""));
    EXPECT_FALSE(parseChipInteger("99999999999999999999999"));
    EXPECT_EQ(parseChipNumber("-12.5000"), -12.5);
    EXPECT_FALSE(parseChipNumber("nan"));
    EXPECT_FALSE(parseChipNumber("1.0dB"));

    EXPECT_EQ(splitFeatureList("1,,3"), (std::vector<std::string>{"1", "", "3"}));
    EXPECT_EQ(twoDecimals(-3.6), "-3.60");
}

}  // namespace
}  // namespace vizor
