// Sleep and wake as the login manager tells them: while the system sleeps the mouse is changed;
// on waking the page and the profile show the change, and nothing was written to the mouse.
#include <gtest/gtest.h>

#include "app/session_watcher.h"
#include "ui/button.h"
#include "devices/stored_mouse_profile.h"
#include "gui_device_rig.h"
#include "private_bus.h"
#include "profiles/json_file_store.h"
#include "transport/command_codes.h"

namespace vizor::testing {
namespace {

size_t configWrites(const Simulator& sim) {
    size_t n = 0;
    for (const auto& packet : sim.commandPackets(SimModel::mouseCable))
        n += packet.size() > 3 && packet[3] == command::kWriteConfig ? 1 : 0;
    return n;
}

TEST(SleepResume, TheMouseIsReadAgainOnWakingAndNothingIsWrittenOverIt) {
    if (privateBusAddress().isEmpty())
        GTEST_SKIP() << "no dbus-daemon (scripts/install-deps.sh installs it)";
    FakeLoginManager login;
    ASSERT_TRUE(login.ready());
    GuiDeviceRig rig{{SimModel::mouseCable}};
    ASSERT_TRUE(rig.window->sessionWatcher()->isWatching());
    ASSERT_TRUE(rig.waitMouseFilled());
    ASSERT_TRUE(waitUntil([&] { return rig.mouse()->configurationRead(); }));
    const int before = rig.mouse()->state().activeStage;
    const int changed = before == 4 ? 2 : 4;

    ASSERT_TRUE(login.prepareForSleep(true));
    ASSERT_TRUE(waitUntil([&] { return rig.devices->manager().suspended(); }));
    // While the computer sleeps the mouse is changed (its own buttons, another computer).
    rig.sim->writeMemory(SimModel::mouseCable, SimArea::config, mouse_record::kActiveStage, {static_cast<uint8_t>(changed)});
    rig.sim->clearRecords();

    ASSERT_TRUE(login.prepareForSleep(false));
    ASSERT_TRUE(waitUntil([&] { return !rig.devices->manager().suspended() && rig.mouse()->configurationRead(); }));
    EXPECT_EQ(rig.mouse()->state().activeStage, changed);
    auto* select = dynamic_cast<vui::COptionUI*>(
        rig.find(QStringLiteral("DPI_select_check_%1").arg(changed).toLatin1().constData()));
    ASSERT_NE(select, nullptr);
    EXPECT_TRUE(select->IsSelected()) << "the page shows what the mouse holds";
    auto& profile = dynamic_cast<StoredMouseProfile&>(rig.mouse()->profile());
    const Json::Value document = JsonFileStore().readJsonFile(profile.profilePath());
    EXPECT_EQ(document["Device"][0]["DPIStages"]["StageActive"].asInt(), changed) << "and so does the profile";
    EXPECT_EQ(configWrites(*rig.sim), 0u) << "no write went out";
}

}  // namespace
}  // namespace vizor::testing
