// The simulator's control commands: as lines on a Simulator, over the private socket, and from
// `vizorctl sim` and --sim-fault as a user runs them.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include <json/json.h>

#include "platform/unix_line_server.h"
#include "sim/sim_control.h"
#include "sim_fixture.h"
#include "transport/result_codes.h"

namespace vizor::test {
namespace {

namespace fs = std::filesystem;

// rfind with position 0 can only match at index 0, so this is true exactly when text begins with
// prefix; an empty prefix always matches.
bool startsWith(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

// All the cases share one Simulator and run in order, so each line sees what the earlier lines
// did; for example, "battery 101 0" is refused and byte 0 keeps the 7 set one line before.
TEST(SimControlLines, EachCommandChangesTheSimulatorOrIsRefused) {
    Simulator sim;
    sim.setPlugged({SimModel::mouseCable});
    // The battery lines name no device, yet their effect is read from mouse-cable's status area:
    // byte 0 holds the level and byte 1 the second argument.
    const auto status = [&](size_t i) { return sim.memory(SimModel::mouseCable, SimArea::status)[i]; };
    struct Case {
        const char* line;
        const char* answer;  // its beginning
        std::function<bool()> holds;
    };
    // "plug   mouse-receiver" checks that runs of spaces are accepted, and the "notify
    // mouse-cable" line is refused because the first line unplugged that device.
    const Case cases[] = {
        {"unplug mouse-cable", "ok", [&] { return !sim.plugged(SimModel::mouseCable); }},
        {"plug   mouse-receiver", "ok", [&] { return sim.plugged(SimModel::mouseReceiver); }},
        {"power off", "ok", [&] { return !sim.mousePowered(); }},
        {"power on", "ok", [&] { return sim.mousePowered(); }},
        {"battery 42 1", "ok", [&] { return status(0) == 42 && status(1) == 1; }},
        {"battery 7 off", "ok", [&] { return status(0) == 7 && status(1) == 0; }},
        {"battery 101 0", "bad: LEVEL is 0 to 100", [&] { return status(0) == 7; }},
        {"notify mouse-receiver 0x401", "ok", [&] { return !sim.inputReports().empty(); }},
        {"notify mouse-cable 0x401", "bad: mouse-cable is not plugged", nullptr},
        {"notify mouse-receiver 0x10000", "bad: USAGE", nullptr},
        {"fault mouse-receiver late", "bad: \"late\" takes the delay", nullptr},
        {"fault mouse-receiver lost after", "bad: a fault ends with", nullptr},
        {"fault mouse-receiver melt", "bad: unknown fault", nullptr},
        {"plug trackball", "bad: unknown device \"trackball\"", nullptr},
        {"plug", "bad: usage: sim plug MODEL", nullptr},
        {"dance", "bad: unknown command \"dance\"", nullptr},
        {"", "bad: a command is missing", nullptr},
    };
    // A case whose holds is null is checked by its answer alone.
    for (const Case& c : cases) {
        const std::string answer = answerSimControlLine(sim, c.line);
        EXPECT_TRUE(startsWith(answer, c.answer)) << c.line << " -> " << answer;
        if (c.holds) {
            EXPECT_TRUE(c.holds()) << c.line;
        }
    }
    // The status answer is "ok " followed by JSON, and substr(3) drops that prefix before parsing.
    const std::string answer = answerSimControlLine(sim, "status");
    ASSERT_TRUE(startsWith(answer, "ok {")) << answer;
    Json::Value json;
    std::istringstream(answer.substr(3)) >> json;
    ASSERT_EQ(json["plugged"].size(), 1u);
    EXPECT_EQ(json["plugged"][0].asString(), "mouse-receiver");
    EXPECT_EQ(json["battery"]["level"].asInt(), 7);
    EXPECT_TRUE(json["mousePowered"].asBool());
    // The pid in the status is this test process's own, since the Simulator lives here.
    EXPECT_EQ(json["pid"].asInt64(), ::getpid());
}

// Options have the form MODEL:KIND[:N], and N goes to delayMs for late, to packets for unplug and
// to after for status-ff; late without N, an unknown model or kind, and a non-numeric N are all
// refused.
TEST(SimControlLines, FaultOptionTakesModelKindAndNumber) {
    struct Case {
        const char* option;
        bool ok;
        SimFault::Kind kind;
        int delayMs, packets, after;
    };
    using K = SimFault::Kind;
    const Case cases[] = {
        {"mouse-cable:late:20", true, K::lateReply, 20, 0, 0},
        {"mouse-cable:unplug:3", true, K::unplugAfter, 0, 3, 0},
        {"mouse-receiver:lost", true, K::lostReply, 0, 0, 0},
        {"headset:status-ff:2", true, K::statusFF, 0, 0, 2},
        {"mouse-cable:wrong-code", true, K::wrongCode, 0, 0, 0},
        {"mouse-cable", false, K::lostReply, 0, 0, 0},
        {"mouse-cable:late", false, K::lostReply, 0, 0, 0},
        {"trackball:lost", false, K::lostReply, 0, 0, 0},
        {"mouse-cable:lost:abc", false, K::lostReply, 0, 0, 0},
        {"mouse-cable:melt", false, K::lostReply, 0, 0, 0},
    };
    for (const Case& c : cases) {
        // For refused cases only the return value and the error text are checked, so their kind
        // and number fields are never compared.
        SimModel model{};
        SimFault fault;
        std::string error;
        ASSERT_EQ(parseSimFaultOption(c.option, model, fault, &error), c.ok) << c.option << ": " << error;
        if (!c.ok) {
            EXPECT_FALSE(error.empty()) << c.option;
            continue;
        }
        EXPECT_EQ(fault.kind, c.kind) << c.option;
        EXPECT_EQ(fault.delayMs, c.delayMs) << c.option;
        EXPECT_EQ(fault.packets, c.packets) << c.option;
        EXPECT_EQ(fault.after, c.after) << c.option;
    }
}

class SimControlFault : public SimChannelTest {};

// "after 2" lets two commands through, hits the third with status FF, and then clears itself, so
// the fourth succeeds again.
TEST_F(SimControlFault, AfterNPacketsTheFaultHitsTheNextOne) {
    CommandChannel& c = connect(SimModel::mouseCable);
    EXPECT_EQ(answerSimControlLine(*sim, "fault mouse-cable status-ff after 2"), "ok");
    EXPECT_EQ(c.BeginSequence(), kOk);
    EXPECT_EQ(c.BeginSequence(), kOk);
    EXPECT_EQ(c.BeginSequence(), kStatusFF);
    EXPECT_EQ(c.BeginSequence(), kOk);
}

// A private runtime folder for the sockets, set for this process and the programs it starts.
class SimControlSocket : public ::testing::Test {
protected:
    // The folder name carries the pid, and anything left from an earlier run with the same pid is
    // removed; owner_all with replace gives the folder mode 0700, and the old XDG_RUNTIME_DIR is
    // kept so TearDown can restore it.
    void SetUp() override {
        runtime = fs::temp_directory_path() / ("sim-control-" + std::to_string(::getpid()));
        fs::remove_all(runtime);
        fs::create_directories(runtime);
        fs::permissions(runtime, fs::perms::owner_all, fs::perm_options::replace);
        if (const char* old = std::getenv("XDG_RUNTIME_DIR"))
            saved = old;
        ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
        sim->setPlugged({SimModel::mouseCable});
    }
    // The listener is destroyed first, which removes its socket, before the environment is
    // restored and the folder deleted.
    void TearDown() override {
        listener.reset();
        if (saved)
            ::setenv("XDG_RUNTIME_DIR", saved->c_str(), 1);
        else
            ::unsetenv("XDG_RUNTIME_DIR");
        fs::remove_all(runtime);
    }
    void listen() {
        listener = std::make_unique<SimControlListener>(sim);
        std::string error;
        ASSERT_TRUE(listener->start(&error)) << error;
    }
    // The socket's name is derived from the folder and a pid, so each program on the simulator has
    // its own socket.
    fs::path socket() const { return simControlSocket(runtime / "vizor-udaru", ::getpid()); }

    fs::path runtime;
    std::optional<std::string> saved;
    std::shared_ptr<Simulator> sim = std::make_shared<Simulator>();
    std::unique_ptr<SimControlListener> listener;
};

// The socket must exist with mode 0600 in a 0700 folder; it answers one line, refuses a line of
// kMaxLine + 1 bytes with a reason, and is gone once its listener ends, after which sendLine
// returns an empty optional.
TEST_F(SimControlSocket, PrivateSocketAnswersOneLineAndGoesWithItsProgram) {
    listen();
    struct stat info {};
    ASSERT_EQ(::stat(socket().c_str(), &info), 0);
    EXPECT_TRUE(S_ISSOCK(info.st_mode));
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat((runtime / "vizor-udaru").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    EXPECT_EQ(sendLine(socket(), "unplug mouse-cable"), std::optional<std::string>("ok"));
    EXPECT_FALSE(sim->plugged(SimModel::mouseCable));
    const std::optional<std::string> tooLong = sendLine(socket(), std::string(UnixLineServer::kMaxLine + 1, 'x'));
    ASSERT_TRUE(tooLong);
    EXPECT_TRUE(startsWith(*tooLong, "bad: the line is longer")) << *tooLong;
    // Only this process is listed as running on the simulator in that folder.
    EXPECT_EQ(simControlProcesses(runtime / "vizor-udaru"), std::vector<pid_t>{::getpid()});

    listener.reset();  // the program ends
    EXPECT_FALSE(fs::exists(socket()));
    EXPECT_FALSE(sendLine(socket(), "status"));
}

// A socket folder that gives its group any rights is refused, and the error names the mode 0700 it
// requires.
TEST_F(SimControlSocket, FolderOpenToOthersIsRefused) {
    fs::create_directories(runtime / "vizor-udaru");
    fs::permissions(runtime / "vizor-udaru", fs::perms::owner_all | fs::perms::group_all, fs::perm_options::replace);
    std::string error;
    EXPECT_FALSE(userSocketFolder(&error));
    EXPECT_NE(error.find("mode 0700"), std::string::npos) << error;
}

#ifdef VIZORCTL_PATH

// status stays -1 unless the program exited normally.
struct CtlRun {
    int status = -1;
    std::string out, err;
};

class VizorctlSim : public SimControlSocket {
protected:
    // env -u clears the simulator variables so the child sees only what the test sets; logging is
    // off, paths are single-quoted, stdout and stderr go to files, and stdin is /dev/null so the
    // program cannot wait for input.
    CtlRun vizorctl(const std::string& arguments) const {
        const fs::path out = runtime / "out.txt", err = runtime / "err.txt";
        const std::string command = "env -u VIZOR_SIMULATE -u VIZOR_SIM_STATE VIZOR_LOG=off XDG_RUNTIME_DIR='" +
                                    runtime.string() + "' " VIZORCTL_PATH " " + arguments + " >'" + out.string() +
                                    "' 2>'" + err.string() + "' </dev/null";
        const int raw = std::system(command.c_str());
        CtlRun r;
        // A child killed by a signal has no exit status, so -1 is recorded.
        r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        std::ifstream o(out), e(err);
        r.out.assign(std::istreambuf_iterator<char>(o), {});
        r.err.assign(std::istreambuf_iterator<char>(e), {});
        return r;
    }
};

// The exit codes: 1 when no program answers, 2 for bad arguments whether or not anything listens,
// and 0 on success.
TEST_F(VizorctlSim, CommandsReachTheProgramAndErrorsSayWhy) {
    CtlRun r = vizorctl("sim status");
    EXPECT_EQ(r.status, 1) << "nothing listens yet";
    EXPECT_NE(r.err.find("no program runs on the simulator"), std::string::npos) << r.err;
    r = vizorctl("sim plug trackball");
    EXPECT_EQ(r.status, 2) << "bad arguments, whether or not anything listens";

    listen();
    r = vizorctl("sim unplug mouse-cable");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_FALSE(sim->plugged(SimModel::mouseCable));
    // --sim-pid names this process's socket explicitly, and the battery change shows up in
    // mouse-cable's status byte 0.
    r = vizorctl("sim --sim-pid " + std::to_string(::getpid()) + " battery 33 1");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(sim->memory(SimModel::mouseCable, SimArea::status)[0], 33);
    // A command the simulator refuses exits with 2 and prints the simulator's reason on stderr.
    r = vizorctl("sim notify mouse-cable 0x401");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("mouse-cable is not plugged"), std::string::npos) << r.err;
    r = vizorctl("sim status");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("\"plugged\":[]"), std::string::npos) << r.out;

    // A second program on the simulator (pid 1 stands in for it): the user must pick one.
    { std::ofstream(simControlSocket(runtime / "vizor-udaru", 1)); }
    r = vizorctl("sim status");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("--sim-pid"), std::string::npos) << r.err;
    r = vizorctl("sim --sim-pid=1 status");
    EXPECT_EQ(r.status, 1) << "nobody answers there";
}

// A fault given on the command line is set up before the first packet: unplug:0 removes the mouse
// at once and the run exits 1, an unknown kind exits 2, and a fault 1000 packets away leaves a
// normal run that exits 0.
TEST_F(VizorctlSim, FaultQueuedFromTheStartOfAOneShotRun) {
    CtlRun r = vizorctl("--simulate=mouse-cable --sim-fault=mouse-cable:unplug:0 mouse show");
    // The mouse went at its first packet: nothing was read, so nothing is shown as the mouse's.
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_NE(r.err.find("could not read the mouse"), std::string::npos) << r.err;
    r = vizorctl("--simulate=mouse-cable --sim-fault=mouse-cable:melt mouse show");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("unknown fault"), std::string::npos) << r.err;
    r = vizorctl("--simulate=mouse-cable --sim-fault=mouse-cable:lost:1000 mouse show");
    EXPECT_EQ(r.status, 0) << "a fault far ahead changes nothing now: " << r.err;
    EXPECT_NE(r.out.find("\"link\" : \"cable\""), std::string::npos) << r.out;
}

#endif

}  // namespace
}  // namespace vizor::test
