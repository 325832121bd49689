// Discovery keeps going through faults of the HID layer: a failed enumeration is tried again.

#include <gtest/gtest.h>

#include <atomic>

#include "device_rig.h"

using namespace vizor;
using namespace vizor::testing;

namespace {

// The simulator, except that its first enumerations fail.
class FailingEnumeration : public HidBackend {
public:
    FailingEnumeration(std::shared_ptr<Simulator> sim, int failures) : sim_(std::move(sim)), failures_(failures) {}
    bool enumerate(std::vector<std::string>& paths) override {
        if (failures_.fetch_sub(1) > 0)
            return false;
        return sim_->enumerate(paths);
    }
    bool present(const std::string& path) override { return sim_->present(path); }
    std::unique_ptr<HidConnection> open(const std::string& path, const HidOpenFlags& flags) override {
        return sim_->open(path, flags);
    }
    bool watchHotplug(std::function<void()> onChange) override { return sim_->watchHotplug(std::move(onChange)); }

private:
    std::shared_ptr<Simulator> sim_;
    std::atomic<int> failures_;
};

}  // namespace

TEST(DiscoveryFaults, AFailedEnumerationIsTriedAgainAndTheMouseIsFound) {
    auto sim = std::make_shared<Simulator>();
    DeviceRig rig(std::make_shared<FailingEnumeration>(sim, 2));
    rig.sim = sim;
    rig.start({SimModel::mouseCable});
    // 0.5 s and 1 s of back-off: well inside the rig's bound.
    EXPECT_TRUE(rig.settle([&] { return rig.mouseShown(); }));
}
