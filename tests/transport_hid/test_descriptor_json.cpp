/*
 * Checks reportDescriptorToJson, which turns descriptor bytes into JSON listing each top-level
 * collection and its reports with byte lengths. Also checks readDescriptorSource, which loads
 * descriptor bytes from a binary file, from a hex text file or, for a hidraw device node, from
 * that node's report_descriptor under a given sysfs root. The DescriptorSource fixture gives each
 * test a fresh temporary folder named by random seed and test name. write() places a file in that
 * folder, and TearDown removes it.
 */
#include <gtest/gtest.h>
#include <json/json.h>

#include <filesystem>
#include <fstream>

#include "descriptor_fixtures.h"
#include "platform/descriptor_source.h"
#include "transport/descriptor_json.h"

namespace vizor {
namespace {

Json::Value parseJson(const std::string& text) {
    Json::Value root;
    Json::CharReaderBuilder builder;
    std::string errors;
    std::istringstream in(text);
    // A parse failure is recorded but not fatal; root then stays null, and the size checks that
    // follow fail instead.
    EXPECT_TRUE(Json::parseFromStream(builder, in, &root, &errors)) << errors;
    return root;
}

TEST(DescriptorJson, ListsCollectionsInOrderWithReportLengths) {
    std::string error;
    const Json::Value root = parseJson(reportDescriptorToJson(test::kConsumerAndVendor, &error));
    // Collection numbers in the JSON start at 1, so the vendor collection, second in the
    // descriptor, is number 2.
    ASSERT_EQ(root["collections"].size(), 2u);
    const Json::Value& vendor = root["collections"][1];
    EXPECT_EQ(vendor["collection"].asUInt(), 2u);
    EXPECT_EQ(vendor["usagePage"].asString(), "0xFF1C");
    EXPECT_EQ(vendor["usagePageValue"].asUInt(), 0xFF1Cu);
    EXPECT_EQ(vendor["usage"].asString(), "0x0092");
    ASSERT_EQ(vendor["reports"].size(), 1u);
    EXPECT_EQ(vendor["reports"][0]["reportId"].asUInt(), 4u);
    // Lengths count the id byte: 63 data bytes + 1 = 64 for input and output, 0 for feature
    // because there is none, and for the consumer, its 16-bit element + 1 = 3.
    EXPECT_EQ(vendor["reports"][0]["input"].asUInt(), 64u);
    EXPECT_EQ(vendor["reports"][0]["output"].asUInt(), 64u);
    EXPECT_EQ(vendor["reports"][0]["feature"].asUInt(), 0u);
    EXPECT_EQ(root["collections"][0]["reports"][0]["input"].asUInt(), 3u);
}

TEST(DescriptorJson, BadBytesGiveAnErrorAndNoText) {
    std::string error;
    // The bytes stop at 0xA1, a collection item whose data byte never comes, so parsing fails with
    // empty text and a message in error.
    const std::vector<uint8_t> bad = {0x05, 0x01, 0xA1};
    EXPECT_EQ(reportDescriptorToJson(bad, &error), "");
    EXPECT_FALSE(error.empty());
}

class DescriptorSource : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("vizor-descsrc-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::string write(const std::string& name, const std::string& content) {
        const auto p = dir_ / name;
        std::ofstream(p, std::ios::binary) << content;
        return p.string();
    }
    std::filesystem::path dir_;
};

TEST_F(DescriptorSource, ReadsRawBytesHexTextAndANodesSysfsDescriptor) {
    const std::string raw(test::kConsumerAndVendor.begin(), test::kConsumerAndVendor.end());
    std::vector<uint8_t> out;
    std::string error;
    ASSERT_TRUE(readDescriptorSource(write("raw.bin", raw), out, &error)) << error;
    EXPECT_EQ(out, test::kConsumerAndVendor);

    // Spaces, newlines, commas and a 0x prefix are all accepted in hex text.
    ASSERT_TRUE(readDescriptorSource(write("text.hex", "05 0c 09 01\na1 01,0xC0\n"), out, &error)) << error;
    EXPECT_EQ(out, (std::vector<uint8_t>{0x05, 0x0C, 0x09, 0x01, 0xA1, 0x01, 0xC0}));

    // /dev/hidraw7 (not a regular file) is read from <sysfs>/class/hidraw/hidraw7/device/report_descriptor.
    const auto sysfsDevice = dir_ / "sys" / "class" / "hidraw" / "hidraw7" / "device";
    std::filesystem::create_directories(sysfsDevice);
    std::ofstream(sysfsDevice / "report_descriptor", std::ios::binary) << raw;
    // The fourth argument sets the sysfs root, so /dev/hidraw7 need not exist on this machine.
    ASSERT_TRUE(readDescriptorSource("/dev/hidraw7", out, &error, (dir_ / "sys").string())) << error;
    EXPECT_EQ(out, test::kConsumerAndVendor);
}

TEST_F(DescriptorSource, MissingOrEmptySourcesAreErrors) {
    std::vector<uint8_t> out;
    std::string error;
    EXPECT_FALSE(readDescriptorSource((dir_ / "absent.bin").string(), out, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(readDescriptorSource(write("empty.bin", ""), out, &error));
    // There is no sysfs entry for hidraw99 under this root, so that node cannot be read.
    EXPECT_FALSE(readDescriptorSource("/dev/hidraw99", out, &error, (dir_ / "sys").string()));
}

}  // namespace
}  // namespace vizor
