/*
 * Gives each test a private temporary folder and names its store file to the simulated chip
 * library through VIZOR_SIM_CHIP_STORE, so store contents never carry over from one test to the
 * next. SetUp creates the folder and sets the variable; TearDown unsets it and deletes the folder.
 * Within a test, writeStoreLines seeds failure or reply lines into the store. loadLibrary installs
 * an observer that appends each reported property call to calls, which sets and other filters then
 * examine.
 */
#pragma once
// A simulated chip library with its own store file per test, and the property calls it saw.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "headset/chip_library.h"

namespace vizor::test {

class ChipFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the trailing XXXXXX in place, so afterwards pattern holds the created
        // folder's path; the assertion ends SetUp if creation fails.
        std::string pattern = (std::filesystem::temp_directory_path() / "vizor-chip-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
        storeFile_ = folder_ + "/state.json.chip";
        ::setenv("VIZOR_SIM_CHIP_STORE", storeFile_.c_str(), 1);
    }
    void TearDown() override {
        ::unsetenv("VIZOR_SIM_CHIP_STORE");
        std::error_code error;
        // The error_code overload keeps a failed removal from throwing during teardown.
        std::filesystem::remove_all(folder_, error);
    }

    // Store lines written before the library is used ("fail\tMuteControl" …).
    void writeStoreLines(const std::vector<std::string>& lines) {
        // Append mode keeps lines written by earlier calls in the same test.
        std::ofstream out(storeFile_, std::ios::app);
        for (const auto& line : lines) out << line << '\n';
    }
    std::string storeText() const {
        std::ifstream in(storeFile_);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    std::unique_ptr<ChipLibrary> loadLibrary() {
        std::string error;
        auto library = ChipLibrary::load(SIM_CHIP_LIBRARY_PATH, &error);
        EXPECT_TRUE(library) << error;
        if (library) library->setObserver([this](const PropertyCall& call) { calls.push_back(call); });
        return library;
    }

    // Keeps only the writes, in the order the observer saw them.
    std::vector<PropertyCall> sets() const {
        std::vector<PropertyCall> found;
        for (const auto& call : calls)
            if (call.set) found.push_back(call);
        return found;
    }

    std::vector<PropertyCall> calls;
    std::string folder_;
    std::string storeFile_;
};

}  // namespace vizor::test
