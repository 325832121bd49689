// The suite's window on the simulator, driven from outside with `vizorctl sim` as a user would,
// and read back by control name.
#ifdef VIZORCTL_PATH

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QTemporaryDir>

#include <cstdlib>

#include "app/mp_device_power_ui.h"
#include "ui/label.h"
#include "gui_device_rig.h"
#include "sim/sim_control.h"

namespace vizor::testing {
namespace {

// Each test gets a fresh runtime directory, a rig with one cable mouse and a control listener on
// its simulator, so that vizorctl, a separate process, can reach this one.
class SimControlGuiTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(runtime_.isValid());
        // The XDG base directory rules want a runtime directory only its owner can read, write and
        // enter.
        QFile::setPermissions(runtime_.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        savedRuntime_ = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", runtime_.path().toLocal8Bit());
        listener_ = std::make_unique<SimControlListener>(rig.sim);
        std::string error;
        ASSERT_TRUE(listener_->start(&error)) << error;
        ASSERT_TRUE(rig.waitMouseFilled());
    }
    void TearDown() override {
        // The listener goes first, while XDG_RUNTIME_DIR still names its directory; only then is
        // the old value put back.
        listener_.reset();
        qputenv("XDG_RUNTIME_DIR", savedRuntime_);
    }
    // `vizorctl sim --sim-pid <this process> ARGS`; its exit status.
    int sim(const std::string& args) const {
        // The child uses the listener's runtime directory, has the simulator variables removed and
        // logging off, and its output is discarded, so only the status tells the outcome.
        const std::string command = "env -u VIZOR_SIMULATE -u VIZOR_SIM_STATE VIZOR_LOG=off XDG_RUNTIME_DIR='" +
                                    runtime_.path().toStdString() + "' " VIZORCTL_PATH " sim --sim-pid " +
                                    std::to_string(::getpid()) + " " + args + " >/dev/null 2>&1 </dev/null";
        const int raw = std::system(command.c_str());
        // A shell that did not exit normally, such as one killed by a signal, reads as -1.
        return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    }
    bool visible(const char* name) const {
        vui::CControlUI* c = rig.find(name);
        return c && c->IsVisible();
    }
    // Finds the entry that is the mouse's list entry, takes the power control at that index and
    // reads its device_power_value label; with no mouse, power control or label it gives an empty
    // string, which the waits treat as not yet matching.
    QString batteryText() {
        DeviceManager& m = rig.devices->manager();
        for (size_t i = 0; i < m.entryCount(); ++i)
            if (&m.entry(i) == (rig.mouse() ? rig.mouse()->listEntry() : nullptr))
                if (CMpDevicePowerUI* power = rig.devices->powerControl(i))
                    if (auto* value = dynamic_cast<vui::CLabelUI*>(vui::CPaintManagerUI::FindSubControlByName(
                            power, QStringLiteral("device_power_value"))))
                        return value->GetText();
        return {};
    }

    QTemporaryDir runtime_;
    QByteArray savedRuntime_;
    GuiDeviceRig rig{{SimModel::mouseCable}};
    // Declared after rig, so it is destroyed before the simulator it was given even without
    // TearDown.
    std::unique_ptr<SimControlListener> listener_;
};

TEST_F(SimControlGuiTest, UnplugPlugAndBatteryFromVizorctlReachThePage) {
    ASSERT_FALSE(visible("No_device_Link"));
    ASSERT_EQ(sim("unplug mouse-cable"), 0);
    EXPECT_TRUE(waitUntil([&] { return visible("No_device_Link"); })) << "the window shows that no device is there";

    // The battery is set while unplugged, so the page can only show it after the plug below.
    ASSERT_EQ(sim("battery 42 1"), 0);
    rig.sim->writeMemory(SimModel::mouseCable, SimArea::config, 14 + 9 * 2 + 2, {0xD0, 0x07});  // stage 3: 2000
    ASSERT_EQ(sim("plug mouse-cable"), 0);
    EXPECT_TRUE(waitUntil([&] { return !visible("No_device_Link") && rig.find("DPI_edit_2") &&
                                       rig.find("DPI_edit_2")->GetText() == QStringLiteral("2000"); }));
    EXPECT_TRUE(waitUntil([&] { return batteryText() == QStringLiteral("42%"); })) << batteryText().toStdString();

    ASSERT_EQ(sim("battery 64 0"), 0);
    // A change while plugged in shows only on the page's next poll, hence the longer wait.
    EXPECT_TRUE(waitUntil([&] { return batteryText() == QStringLiteral("64%"); }, 8000)) << "the next battery poll";
    // Plugging trackball, a model this rig was not built with, must end with status 2.
    EXPECT_EQ(sim("plug trackball"), 2);
}

}  // namespace
}  // namespace vizor::testing

#endif
