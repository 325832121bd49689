// Which backend a program gets from its arguments and environment.
#include <cstdlib>

#include <gtest/gtest.h>

#include "sim/backend_selection.h"

namespace vizor::test {
namespace {

// One row per case. Fields after ok are checked only when ok is true, so failing rows leave them
// at their defaults.
struct SelectionCase {
    const char* name;
    std::vector<std::string> args;
    const char* simulateEnv;  // nullptr: unset
    const char* stateEnv;
    bool ok;
    bool simulate;
    std::vector<SimModel> models;
    std::string stateFile;
    std::vector<std::string> remaining;
};

class BackendSelection : public ::testing::TestWithParam<SelectionCase> {
protected:
    // Both variables are cleared after each case so no environment leaks into later tests.
    void TearDown() override {
        ::unsetenv("VIZOR_SIMULATE");
        ::unsetenv("VIZOR_SIM_STATE");
    }
};

TEST_P(BackendSelection, ParsesOptionsOverTheEnvironment) {
    const SelectionCase& c = GetParam();
    // Each case sets or clears both variables itself rather than relying on the state left by
    // earlier cases.
    if (c.simulateEnv) ::setenv("VIZOR_SIMULATE", c.simulateEnv, 1); else ::unsetenv("VIZOR_SIMULATE");
    if (c.stateEnv) ::setenv("VIZOR_SIM_STATE", c.stateEnv, 1); else ::unsetenv("VIZOR_SIM_STATE");
    // A copy is taken because parseBackendOptions removes the options it recognises from the
    // vector. What is left is compared with remaining.
    std::vector<std::string> args = c.args;
    BackendOptions options;
    std::string error;
    ASSERT_EQ(parseBackendOptions(args, options, &error), c.ok) << error;
    if (!c.ok) {
        EXPECT_FALSE(error.empty());
        return;
    }
    EXPECT_EQ(options.simulate, c.simulate);
    EXPECT_EQ(options.models, c.models);
    EXPECT_EQ(options.stateFile, c.stateFile);
    EXPECT_EQ(args, c.remaining);
}

using M = SimModel;
// The model list that a bare --simulate, a lone --sim-state, or a "default" list entry expands to.
const std::vector<M> kDefault{M::mouseCable, M::mousePad, M::headset};

// Options win over the environment. An empty or unknown list entry, a bad environment value, or
// --sim-state without a file each fail. Arguments after "--" are left untouched, and each case is
// named by its name field.
INSTANTIATE_TEST_SUITE_P(
    Cases, BackendSelection,
    ::testing::Values(
        SelectionCase{"nothing", {"info"}, nullptr, nullptr, true, false, {}, "", {"info"}},
        SelectionCase{"bareOption", {"--simulate", "info"}, nullptr, nullptr, true, true, kDefault, "", {"info"}},
        SelectionCase{"list", {"info", "--simulate=mouse-receiver,keyboard"}, nullptr, nullptr, true, true,
                      {M::mouseReceiver, M::keyboard}, "", {"info"}},
        SelectionCase{"defaultInList", {"--simulate=keyboard,default,headset"}, nullptr, nullptr, true, true,
                      {M::keyboard, M::mouseCable, M::mousePad, M::headset}, "", {}},
        SelectionCase{"environment", {"list"}, "mouse-receiver", "/tmp/s.json", true, true, {M::mouseReceiver},
                      "/tmp/s.json", {"list"}},
        SelectionCase{"optionWins", {"--simulate=mousepad", "--sim-state", "/tmp/a.json"}, "headset", "/tmp/b.json",
                      true, true, {M::mousePad}, "/tmp/a.json", {}},
        SelectionCase{"stateAloneSimulates", {"--sim-state=/tmp/c.json"}, nullptr, nullptr, true, true, kDefault,
                      "/tmp/c.json", {}},
        SelectionCase{"unknownModel", {"--simulate=mouse,headset"}, nullptr, nullptr, false},
        SelectionCase{"emptyEntry", {"--simulate=headset,"}, nullptr, nullptr, false},
        SelectionCase{"badEnvironment", {}, "yes", nullptr, false},
        SelectionCase{"stateWithoutFile", {"--sim-state"}, nullptr, nullptr, false},
        SelectionCase{"afterDoubleDash", {"--", "--simulate"}, nullptr, nullptr, true, false, {}, "",
                      {"--", "--simulate"}}),
    [](const auto& p) { return std::string(p.param.name); });

// selectBackend with simulation on plugs only the listed models and installs its backend as the
// default HID backend.
TEST(BackendSelectionDefault, SimulatorBecomesTheDefaultBackend) {
    BackendOptions options{true, {SimModel::headset}, ""};
    std::string error;
    SelectedBackend selected = selectBackend(options, &error);
    ASSERT_TRUE(selected.simulator) << error;
    EXPECT_EQ(defaultHidBackend(), selected.backend);
    EXPECT_TRUE(selected.simulator->plugged(SimModel::headset));
    EXPECT_FALSE(selected.simulator->plugged(SimModel::mouseCable));
    // The default is reset so later tests do not inherit the simulator.
    setDefaultHidBackend(nullptr);
}

}  // namespace
}  // namespace vizor::test
