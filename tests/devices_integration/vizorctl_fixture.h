#pragma once
// vizorctl run as a program on the simulator: a temporary data folder and simulator state per
// test, its output captured (program_run.h: as an ordinary user when the tests run as root).

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <json/json.h>

#include "program_run.h"

namespace vizor::test {

class VizorctlFixture : public ::testing::Test {
protected:
    // name: the temporary folder's; models: the simulated devices unless a run names others;
    // command: the words every run starts with ("mouse"), if any.
    VizorctlFixture(std::string name, std::string models, std::string command = {})
        : name_(std::move(name)), models_(std::move(models)), command_(std::move(command)) {}

    void SetUp() override {
        dir = std::filesystem::temp_directory_path() / ("vizorctl-" + name_ + "-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    // Runs vizorctl with `args` split at spaces ('...' keeps a word whole); stderr goes to lastErr.
    int run(const std::string& args, std::string& out) const { return run(args, out, models_); }
    int run(const std::string& args, std::string& out, const std::string& models) const {
        std::vector<std::string> argv{VIZORCTL_PATH, "--simulate=" + models,
                                      "--sim-state=" + (dir / "state.json").string()};
        if (!command_.empty())
            argv.push_back(command_);
        for (std::string& word : words(args))
            argv.push_back(std::move(word));
        ProgramRun done = runProgram(argv, {"XDG_DATA_HOME=" + (dir / "data").string(), "VIZOR_LOG=off"}, dir.string());
        out = std::move(done.out);
        lastErr = std::move(done.err);
        return done.status;
    }
    // The run's JSON output, after checking its exit status.
    Json::Value json(const std::string& args, int expected = 0) { return json(args, expected, models_); }
    Json::Value json(const std::string& args, int expected, const std::string& models) {
        std::string out;
        EXPECT_EQ(run(args, out, models), expected) << args << ": " << lastErr;
        Json::Value root;
        std::istringstream in(out);
        in >> root;
        return root;
    }
    std::string stateFile() const {
        std::ifstream in(dir / "state.json");
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    std::filesystem::path dir;
    mutable std::string lastErr;

private:
    static std::vector<std::string> words(const std::string& args) {
        std::vector<std::string> out;
        std::string word;
        bool quoted = false, inWord = false;
        for (char c : args) {
            if (c == '\'') {
                quoted = !quoted;
                inWord = true;
            } else if (c == ' ' && !quoted) {
                if (inWord)
                    out.push_back(std::move(word));
                word.clear();
                inWord = false;
            } else {
                word += c;
                inWord = true;
            }
        }
        if (inWord)
            out.push_back(std::move(word));
        return out;
    }

    std::string name_;
    std::string models_;
    std::string command_;
};

}  // namespace vizor::test
