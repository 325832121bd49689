// Arrival, loss, reachability and the cable/receiver link switch, through the discovery thread.

#include <gtest/gtest.h>

#include <algorithm>

#include "device_rig.h"

using namespace vizor;
using namespace vizor::testing;
namespace rec = vizor::mouse_record;

TEST(DeviceManagerLinks, ReceiverEntryShowsOnlyOnceTheMouseAnswers) {
    DeviceRig rig;
    rig.sim->setMousePowered(false);
    rig.start({SimModel::mouseReceiver});
    // The receiver connects even while the mouse is off; the 60 ms advance lets the connect timer
    // run before visibility is checked.
    ASSERT_TRUE(rig.settle([&] { return rig.mouse() && rig.mouse()->connected(); }));
    rig.advance(60ms);
    EXPECT_FALSE(rig.mouseShown()) << "the receiver alone is no mouse";
    EXPECT_TRUE(rig.manager->noDeviceLinkVisible());

    rig.sim->setMousePowered(true);
    // One kUnreachableRetry period after power returns is enough for the receiver's retry to reach
    // the mouse and show it.
    rig.advance(DeviceListEntry::kUnreachableRetry);
    EXPECT_TRUE(rig.mouseShown());
    EXPECT_TRUE(rig.mouseEntry()->selected());
    EXPECT_EQ(rig.mouse()->state().link, MouseLink::receiver);
    EXPECT_EQ(rig.mouse()->state().stages.size(), 6u) << "read through the receiver";
}

TEST(DeviceManagerLinks, MouseSwitchedOffHidesWithinThreeSecondsAndReturns) {
    DeviceRig rig;
    rig.start({SimModel::mouseReceiver});
    ASSERT_TRUE(rig.settle([&] { return rig.mouse() && rig.mouse()->connected(); }));
    rig.advance(60ms);
    ASSERT_TRUE(rig.mouseShown());

    rig.sim->setMousePowered(false);
    // 3100 ms is just past the three seconds named by the test, both for hiding and for showing
    // again.
    rig.advance(3100ms);
    EXPECT_FALSE(rig.mouseShown());
    EXPECT_TRUE(rig.manager->noDeviceLinkVisible());

    rig.sim->setMousePowered(true);
    rig.advance(3100ms);
    EXPECT_TRUE(rig.mouseShown());
}

TEST(DeviceManagerLinks, CableTakesOverFromTheReceiverAndHandsBack) {
    DeviceRig rig;
    rig.start({SimModel::mouseReceiver});
    ASSERT_TRUE(rig.settle([&] { return rig.mouse() && rig.mouse()->connected(); }));
    rig.advance(60ms);
    ASSERT_TRUE(rig.mouseShown());
    // The pointer is kept to prove that the cable switch keeps the same device object rather than
    // creating a new one.
    CPellwickMouseDevice* const mouse = rig.mouse();

    // Changed behind our back: the re-read after the switch must see it.
    rig.sim->writeMemory(SimModel::mouseCable, SimArea::config, rec::kPollingRate, {0});
    rig.sim->plug(SimModel::mouseCable);
    ASSERT_TRUE(rig.settle([&] { return !mouse->receiverMode(); }));
    rig.advance(60ms);
    EXPECT_EQ(rig.manager->entryCount(), 1u);
    EXPECT_EQ(rig.mouse(), mouse) << "the same device object";
    EXPECT_EQ(mouse->state().link, MouseLink::wired);
    EXPECT_EQ(mouse->state().settings.get(MouseSetting::pollingRate), 0);
    EXPECT_TRUE(rig.mouseShown());

    // clearRecords empties the command log, so the 0x06 counts cover only this edit. They show the
    // command went to the cable and not to the receiver.
    rig.sim->clearRecords();
    ASSERT_TRUE(mouse->editSetting(MouseSetting::pollingRate, 2));
    EXPECT_GT(rig.commandCount(SimModel::mouseCable, 0x06), 0u);
    EXPECT_EQ(rig.commandCount(SimModel::mouseReceiver, 0x06), 0u);

    rig.sim->unplug(SimModel::mouseCable);
    ASSERT_TRUE(rig.settle([&] { return mouse->receiverMode(); }));
    rig.advance(3000ms);
    EXPECT_TRUE(mouse->connected());
    EXPECT_EQ(mouse->state().link, MouseLink::receiver);
    EXPECT_TRUE(rig.mouseShown());
    ASSERT_TRUE(mouse->editSetting(MouseSetting::pollingRate, 1));
    // simRecord reads the mouse's memory, so a 1 there shows the write sent through the receiver
    // reached the mouse.
    EXPECT_EQ(rig.simRecord()[rec::kPollingRate], 1);
}

TEST(DeviceManagerLinks, ReceiverArrivingWhileOnTheCableChangesNothing) {
    DeviceRig rig;
    rig.start({SimModel::mouseCable});
    ASSERT_TRUE(rig.settle([&] { return rig.mouseShown(); }));
    rig.advance(60ms);
    rig.sim->plug(SimModel::mouseReceiver);
    // settleDiscovery waits until the pass count holds still, so the receiver has surely been
    // enumerated before the checks.
    rig.settleDiscovery();
    rig.advance(60ms);
    EXPECT_FALSE(rig.mouse()->receiverMode());
    EXPECT_EQ(rig.manager->entryCount(), 1u);
    EXPECT_TRUE(rig.mouseShown());
}

namespace {

struct LinkSwitchCase {
    const char* name;
    std::vector<SimModel> pluggedAtStart;
    std::vector<std::pair<bool, SimModel>> steps;  // plug (true) or unplug, in order
    MouseLink finalLink;
};

// In these cases, whenever cable and receiver are both plugged the cable is the active link, and
// two cases end on each link.
const LinkSwitchCase kLinkSwitchCases[] = {
    {"ReceiverThenCableComesAndGoes", {SimModel::mouseReceiver},
     {{true, SimModel::mouseCable}, {false, SimModel::mouseCable}}, MouseLink::receiver},
    {"CableGoesWhileTheReceiverWaits", {SimModel::mouseCable, SimModel::mouseReceiver},
     {{false, SimModel::mouseCable}}, MouseLink::receiver},
    {"CableTakesOverFromTheReceiver", {SimModel::mouseReceiver}, {{true, SimModel::mouseCable}}, MouseLink::wired},
    {"CableGoesAndComesBack", {SimModel::mouseCable, SimModel::mouseReceiver},
     {{false, SimModel::mouseCable}, {true, SimModel::mouseCable}}, MouseLink::wired},
};

// gtest prints the case name instead of raw bytes when a parameterised case fails.
void PrintTo(const LinkSwitchCase& c, std::ostream* out) { *out << c.name; }

class DeviceManagerLinkSwitch : public ::testing::TestWithParam<LinkSwitchCase> {};

}  // namespace

// After a switch in either direction the battery is polled as after a fresh arrival on that link.
TEST_P(DeviceManagerLinkSwitch, BatteryIsStillPolledAfterTheSwitch) {
    const LinkSwitchCase& c = GetParam();
    DeviceRig rig;
    rig.start(c.pluggedAtStart);
    // The first wait depends on the start: with the cable plugged it waits for receiverMode()
    // false, otherwise for true.
    const bool cableAtStart = std::count(c.pluggedAtStart.begin(), c.pluggedAtStart.end(), SimModel::mouseCable) > 0;
    ASSERT_TRUE(rig.settle(
        [&] { return rig.mouse() && rig.mouse()->connected() && rig.mouse()->receiverMode() != cableAtStart; }));
    rig.advance(60ms);
    CPellwickMouseDevice* const mouse = rig.mouse();
    for (const auto& [plug, model] : c.steps) {
        // Only the cable is plugged or unplugged: plugging moves to wired and unplugging moves to
        // the receiver, so each step waits for the matching mode.
        const bool toReceiver = !plug;
        if (plug)
            rig.sim->plug(model);
        else
            rig.sim->unplug(model);
        ASSERT_TRUE(rig.settle([&] { return mouse->receiverMode() == toReceiver; }));
        rig.advance(100ms);
    }
    ASSERT_EQ(mouse->state().link, c.finalLink);

    // The battery is set on the cable model in every case; receiverLink is then expected to be 1
    // exactly when the final link is the receiver.
    rig.sim->setBattery(SimModel::mouseCable, 37, 1);
    // Three half periods make 1.5 power intervals, so at least one poll fires whatever phase the
    // power timer started in.
    for (int i = 0; i < 3; ++i)
        rig.advance(DeviceListEntry::kPowerInterval / 2);
    EXPECT_TRUE(mouse->state().power.valid);
    EXPECT_EQ(mouse->state().power.batteryPercent, 37);
    EXPECT_EQ(mouse->state().power.chargeState, 1);
    EXPECT_EQ(mouse->state().power.receiverLink, c.finalLink == MouseLink::receiver ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(BothOrders, DeviceManagerLinkSwitch, ::testing::ValuesIn(kLinkSwitchCases),
                         [](const ::testing::TestParamInfo<LinkSwitchCase>& c) { return c.param.name; });

TEST(DeviceManagerList, RemovingTheSelectedSelectsAnotherAndTheLastShowsNoDevice) {
    DeviceRig rig;
    rig.start({SimModel::mouseCable, SimModel::mousePad});
    ASSERT_TRUE(rig.settle([&] { return rig.manager->visibleCount() == 2; }));
    const int selected = rig.manager->selectedEntry();
    ASSERT_GE(selected, 0);
    // The address comparison finds which device the manager selected, so the selected one is
    // always unplugged first.
    const bool mouseSelected = &rig.manager->entry(static_cast<size_t>(selected)) == rig.mouseEntry();

    rig.sim->unplug(mouseSelected ? SimModel::mouseCable : SimModel::mousePad);
    ASSERT_TRUE(rig.settle([&] { return rig.manager->visibleCount() == 1; }));
    const int other = rig.manager->selectedEntry();
    ASSERT_GE(other, 0);
    EXPECT_NE(other, selected);
    EXPECT_FALSE(rig.manager->noDeviceLinkVisible());

    rig.sim->unplug(mouseSelected ? SimModel::mousePad : SimModel::mouseCable);
    ASSERT_TRUE(rig.settle([&] { return rig.manager->visibleCount() == 0; }));
    EXPECT_TRUE(rig.manager->noDeviceLinkVisible());
    EXPECT_EQ(rig.manager->selectedEntry(), -1);
}

// Entry 1 is hidden, so selectNext goes from 0 to 2 and stays at 2, since it is the last entry,
// and selectPrevious jumps back from 2 to 0.
TEST(DeviceManagerList, PreviousAndNextMoveAmongVisibleEntries) {
    DeviceRig rig;
    rig.start({SimModel::mouseCable, SimModel::mousePad, SimModel::headset});
    ASSERT_TRUE(rig.settle([&] { return rig.manager->visibleCount() == 3; }));
    rig.manager->selectEntry(0);
    rig.manager->selectPrevious();
    EXPECT_EQ(rig.manager->selectedEntry(), 0) << "nothing before the first";
    rig.manager->hideEntry(1);
    rig.manager->selectNext();
    EXPECT_EQ(rig.manager->selectedEntry(), 2) << "hidden entries are skipped";
    rig.manager->selectNext();
    EXPECT_EQ(rig.manager->selectedEntry(), 2);
    rig.manager->selectPrevious();
    EXPECT_EQ(rig.manager->selectedEntry(), 0);
}

TEST(DeviceManagerDiscovery, WakesOnHotplugAndStopsPromptly) {
    DeviceRig rig;
    rig.start({});
    ASSERT_TRUE(rig.manager->discovery()->eventDriven());
    rig.settleDiscovery();
    const uint64_t idle = rig.manager->discovery()->passes();
    // The predicate never holds, so this just runs the loop for the full 300 ms while the pass
    // count must stay unchanged.
    rig.loop.runUntil([] { return false; }, 300ms);
    EXPECT_EQ(rig.manager->discovery()->passes(), idle) << "an idle bus is not enumerated";
    rig.sim->plug(SimModel::mouseCable);
    EXPECT_TRUE(rig.settle([&] { return rig.mouseShown(); }));
    rig.manager->stopDiscovery();  // returns: every wait of the thread is cancellable
    SUCCEED();
}

namespace {

// The simulator as a backend that cannot report hot-plug changes.
class PollOnlyBackend : public HidBackend {
public:
    // watchHotplug is not passed on to the simulator; with this backend the manager reports
    // eventDriven() false, so discovery has to poll.
    explicit PollOnlyBackend(std::shared_ptr<Simulator> sim) : sim_(std::move(sim)) {}
    bool enumerate(std::vector<std::string>& paths) override { return sim_->enumerate(paths); }
    bool present(const std::string& path) override { return sim_->present(path); }
    std::unique_ptr<HidConnection> open(const std::string& path, const HidOpenFlags& flags) override {
        return sim_->open(path, flags);
    }

private:
    std::shared_ptr<Simulator> sim_;
};

}  // namespace

TEST(DeviceManagerDiscovery, WithoutHotplugNoticesItPolls) {
    auto sim = std::make_shared<Simulator>();
    DeviceRig rig(std::make_shared<PollOnlyBackend>(sim));
    // The rig's own simulator is replaced by the one behind the backend, so start() and the plug
    // calls act on what discovery enumerates.
    rig.sim = sim;
    rig.start({});
    EXPECT_FALSE(rig.manager->discovery()->eventDriven());
    rig.settleDiscovery();
    sim->plug(SimModel::mouseCable);
    ASSERT_TRUE(rig.settle([&] { return rig.mouseShown(); }));
    sim->unplug(SimModel::mouseCable);
    // Removal is also found by polling alone, with no hotplug notice.
    EXPECT_TRUE(rig.settle([&] { return !rig.mouseShown(); }));
}
