// vizorctl replay on packet logs that vizorctl itself wrote, on both links, as they are and with
// a reply byte altered, a checksum broken, or two threads' packets taking turns.
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "cli/replay/log_reader.h"
#include "cli/replay/replayer.h"

namespace vizor::cli::replay {
namespace {

namespace fs = std::filesystem;

// Each test gets a fresh temporary directory, which is also HOME for every vizorctl run and is
// removed with all its files afterwards.
class Replay : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "vizor-replay-XXXXXX").string();
        // mkdtemp rewrites the XXXXXX in place, so the pattern string becomes the created path; a
        // null return stops the test before dir is set.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir = pattern;
    }
    void TearDown() override { fs::remove_all(dir); }

    // Runs the vizorctl binary through the shell with VIZOR_SIMULATE and VIZOR_SIM_STATE removed,
    // so only what the arguments ask for applies. stdout and stderr both go to out.txt and stdin
    // is /dev/null. The result is the exit status, or -1 if the process did not exit normally.
    // Arguments and environment are pasted in unquoted, so callers quote paths themselves.
    int run(const std::string& arguments, std::string* out = nullptr, const std::string& environment = "") {
        const fs::path output = dir / "out.txt";
        const std::string command = "env -u VIZOR_SIMULATE -u VIZOR_SIM_STATE HOME='" + dir.string() + "' " +
                                    environment + " " VIZORCTL_PATH " " + arguments + " >'" + output.string() + "' 2>&1 </dev/null";
        const int raw = std::system(command.c_str());
        // The output is read whatever the status, so failing expectations can print it.
        if (out) *out = read(output);
        return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    }
    // A log of `vizorctl info` on the simulated models.
    fs::path writeLog(const std::string& models) {
        const fs::path log = dir / ("info-" + models + ".log");
        // The VIZOR_LOG assignment is passed only to this run, and the run must exit with 0.
        EXPECT_EQ(run("--simulate=" + models + " info", nullptr, "VIZOR_LOG='" + log.string() + "'"), 0);
        return log;
    }
    static std::string read(const fs::path& file) {
        std::ifstream in(file);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    static std::vector<std::string> lines(const fs::path& file) {
        std::ifstream in(file);
        std::vector<std::string> out;
        // getline drops each newline and writeLines adds one after every line, so lines followed
        // by writeLines reproduces a file that ends in a newline.
        for (std::string line; std::getline(in, line);) out.push_back(line);
        return out;
    }
    static void writeLines(const fs::path& file, const std::vector<std::string>& text) {
        std::ofstream out(file);
        for (const std::string& line : text) out << line << "\n";
    }
    static ReplayResult replayFile(const fs::path& file, ReplayOptions options = {}) {
        std::ifstream in(file);
        return replayLog(readPacketLog(in), options);
    }
    // Index of the n-th (0-based) line equal to `heading`.
    static size_t nth(const std::vector<std::string>& text, const std::string& heading, int n) {
        for (size_t i = 0; i < text.size(); ++i)
            if (text[i] == heading && n-- == 0) return i;
        ADD_FAILURE() << "no " << heading;
        return 0;
    }
    static std::vector<std::string> problemsOf(const ReplayResult& result) {
        std::vector<std::string> out;
        for (const ExchangeReport& r : result.reports)
            for (const std::string& p : r.problems) out.push_back("exchange " + std::to_string(r.index) + ": " + p);
        return out;
    }

    fs::path dir;
};

TEST_F(Replay, LogsOfVizorctlOnBothLinksReplayWithoutDifference) {
    // Both links and a three-device set are covered, and each log is checked twice: once by the
    // library replay and once by the replay subcommand.
    for (const std::string models : {"mouse-cable", "mouse-receiver", "mouse-cable,mousepad,headset"}) {
        SCOPED_TRACE(models);
        const fs::path log = writeLog(models);
        const ReplayResult result = replayFile(log);
        EXPECT_TRUE(result.clean()) << ::testing::PrintToString(problemsOf(result)) << ::testing::PrintToString(result.errors);
        // More than five exchanges makes sure the log is not close to empty.
        EXPECT_GT(result.exchanges, 5u);
        std::string out;
        EXPECT_EQ(run("replay '" + log.string() + "'", &out), 0) << out;
        EXPECT_NE(out.find("every request well formed"), std::string::npos) << out;
    }
}

TEST_F(Replay, AnAlteredReplyByteAndABrokenChecksumAreReportedAtTheirExchanges) {
    const fs::path log = writeLog("mouse-receiver");
    std::vector<std::string> text = lines(log);
    // Exchange 3's reply: byte 10 changed. Exchange 5's request: checksum low byte changed.
    std::string& reply = text[nth(text, "返回", 2) + 1];
    reply[34] = reply[34] == 'f' ? '0' : 'f';  // the high digit of byte 10 ("xx xx xx xx   " groups)
    std::string& request = text[nth(text, "命令", 4) + 1];
    // Toggling between '0' and '1' always changes the digit, whatever it was.
    request[3] = request[3] == '0' ? '1' : '0';
    const fs::path altered = dir / "altered.log";
    writeLines(altered, text);

    uint8_t original[32], changed[32];
    // lines(log) re-reads the unaltered file. Indices from text still apply to it because only the
    // content of hex lines was changed, not the number of lines.
    ASSERT_TRUE(parseHexLine(lines(log)[nth(text, "返回", 2) + 1], original));
    ASSERT_TRUE(parseHexLine(reply, changed));
    int byte = -1;
    // The altered byte is found by comparing the two parsed lines rather than by trusting column
    // 34. If nothing differs, byte stays -1 and the assertion below stops the test.
    for (int i = 0; i < 32; ++i)
        if (original[i] != changed[i]) byte = i;
    ASSERT_GE(byte, 0);

    const ReplayResult result = replayFile(altered);
    const std::vector<std::string> problems = problemsOf(result);
    ASSERT_EQ(problems.size(), 2u) << ::testing::PrintToString(problems);
    // rfind(prefix, 0) == 0 is a starts-with test.
    EXPECT_EQ(problems[0].rfind("exchange 3: reply differs at byte " + std::to_string(byte) + " (logged ", 0), 0u)
        << problems[0];
    EXPECT_EQ(problems[1].rfind("exchange 5: request checksum ", 0), 0u) << problems[1];
    EXPECT_EQ(result.differing, 1u);
    EXPECT_EQ(result.malformed, 1u);

    std::string out;
    // The subcommand exits with 1 when it finds problems, and it names each bad exchange together
    // with its line in the log.
    EXPECT_EQ(run("replay '" + altered.string() + "'", &out), 1);
    EXPECT_NE(out.find("exchange 3 (line "), std::string::npos) << out;
    EXPECT_NE(out.find("exchange 5 (line "), std::string::npos) << out;
}

TEST_F(Replay, PacketsOfThreadsTakingTurnsAndTextLinesDoNotConfuseIt) {
    const std::vector<std::string> text = lines(writeLog("mouse-cable"));
    // Requests 2 and 3 go out before either reply comes back (writes without the command lock),
    // and a dropped light frame's line sits between them (the stream itself is never logged).
    const size_t r2 = nth(text, "命令", 1), p2 = nth(text, "返回", 1), r3 = nth(text, "命令", 2),
                 p3 = nth(text, "返回", 2);
    // Keeps everything before request 2, then three lines each of request 2, request 3 and reply 2
    // with a text line after request 2, then everything from reply 3 on. Lines between these
    // blocks are dropped. The long casts give the signed offsets that iterator arithmetic takes.
    std::vector<std::string> turned(text.begin(), text.begin() + long(r2));
    turned.insert(turned.end(), text.begin() + long(r2), text.begin() + long(r2) + 3);
    turned.push_back("放弃灯光数据");
    turned.insert(turned.end(), text.begin() + long(r3), text.begin() + long(r3) + 3);
    turned.insert(turned.end(), text.begin() + long(p2), text.begin() + long(p2) + 3);
    turned.insert(turned.end(), text.begin() + long(p3), text.end());
    const fs::path log = dir / "turns.log";
    writeLines(log, turned);
    const ReplayResult result = replayFile(log);
    EXPECT_TRUE(result.clean()) << ::testing::PrintToString(problemsOf(result)) << ::testing::PrintToString(result.errors);
}

TEST_F(Replay, ALogThatNamesNoDeviceUsesTheOneGiven) {
    std::vector<std::string> text = lines(writeLog("mouse-receiver"));
    // Removing every line that starts with "interface " leaves a log that names no device, so
    // replay has to be given a model.
    std::erase_if(text, [](const std::string& line) { return line.rfind("interface ", 0) == 0; });
    const fs::path log = dir / "old.log";
    writeLines(log, text);
    ReplayOptions options;
    options.defaultModel = SimModel::mouseReceiver;
    EXPECT_TRUE(replayFile(log, options).clean());
    std::string out;
    EXPECT_EQ(run("replay --device=mouse-receiver '" + log.string() + "'", &out), 0) << out;
    // Naming this device instead makes the subcommand exit with 2.
    EXPECT_EQ(run("replay --device=trackball '" + log.string() + "'", &out), 2) << out;
}

TEST_F(Replay, BrokenLinesAndOrphanRepliesAreErrors) {
    // The request's hex line holds only three bytes. The reply line is 95 '0' characters with no
    // separators, which is the length of a 32-byte line written with spaces. readPacketLog reports
    // two errors and keeps no exchange.
    std::istringstream in("命令\n04 01 00\n返回\n" + std::string(32 * 3 - 1, '0') + "\n");
    const ParsedLog log = readPacketLog(in);
    EXPECT_EQ(log.errors.size(), 2u) << ::testing::PrintToString(log.errors);
    EXPECT_TRUE(log.exchanges.empty());
}

}  // namespace
}  // namespace vizor::cli::replay
