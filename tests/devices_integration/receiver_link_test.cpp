// The receiver losing the mouse in the middle of a write sequence.

#include <gtest/gtest.h>

#include "device_rig.h"

using namespace vizor;
using namespace vizor::testing;

namespace {

// The simulator seen through a tap that can act after each report the host writes.
class TapBackend : public HidBackend {
public:
    using Hook = std::function<void(std::span<const uint8_t>)>;

    // Every call is passed to the simulator, except that connections opened through this backend
    // are wrapped in `Tapped`.
    explicit TapBackend(std::shared_ptr<Simulator> sim) : sim_(std::move(sim)) {}

    bool enumerate(std::vector<std::string>& paths) override { return sim_->enumerate(paths); }
    bool present(const std::string& path) override { return sim_->present(path); }
    bool watchHotplug(std::function<void()> onChange) override { return sim_->watchHotplug(std::move(onChange)); }
    std::unique_ptr<HidConnection> open(const std::string& path, const HidOpenFlags& flags) override {
        auto inner = sim_->open(path, flags);
        return inner ? std::make_unique<Tapped>(std::move(inner), this) : nullptr;
    }
    // Set under the mutex because `write` reads the hook from whichever thread the device code
    // writes on.
    void setHook(Hook hook) {
        std::lock_guard lock(mutex_);
        hook_ = std::move(hook);
    }

private:
    class Tapped : public HidConnection {
    public:
        Tapped(std::unique_ptr<HidConnection> inner, TapBackend* owner) : inner_(std::move(inner)), owner_(owner) {}
        HidAttributes attributes() const override { return inner_->attributes(); }
        std::vector<uint8_t> reportDescriptor() const override { return inner_->reportDescriptor(); }
        int collectionIndex() const override { return inner_->collectionIndex(); }
        HidIoResult read(std::span<uint8_t> buf, int timeoutMs) override { return inner_->read(buf, timeoutMs); }
        void cancel() override { inner_->cancel(); }
        // The report reaches the simulator first and the hook runs afterwards, so the hook acts
        // between this write and the next. The hook is copied under the lock and called outside
        // it, so a hook that changes the simulator does not run while the mutex is held.
        HidIoResult write(std::span<const uint8_t> report, int timeoutMs) override {
            HidIoResult r = inner_->write(report, timeoutMs);
            Hook hook;
            {
                std::lock_guard lock(owner_->mutex_);
                hook = owner_->hook_;
            }
            if (hook)
                hook(report);
            return r;
        }

    private:
        std::unique_ptr<HidConnection> inner_;
        TapBackend* owner_;
    };

    std::shared_ptr<Simulator> sim_;
    std::mutex mutex_;
    Hook hook_;
};

}  // namespace

// The device rig is built on the tap, and `rig.sim` points at the same simulator, so the counts
// and records the rig reads come from the simulator the tap controls.
TEST(ReceiverLink, LostBetweenTwoCommandsAbandonsTheWriteWithoutEndSequence) {
    auto sim = std::make_shared<Simulator>();
    auto tap = std::make_shared<TapBackend>(sim);
    DeviceRig rig(tap);
    rig.sim = sim;
    rig.start({SimModel::mouseReceiver});
    ASSERT_TRUE(rig.settle([&] { return rig.mouse() && rig.mouse()->connected(); }));
    rig.advance(60ms);
    ASSERT_TRUE(rig.mouseShown());
    ASSERT_EQ(rig.mouse()->state().link, MouseLink::receiver);

    // The simulator's settings record before the edit, compared at the end to show that nothing
    // was written.
    const MouseConfigRecord before = rig.simRecord();
    sim->clearRecords();
    // The mouse goes out of range as soon as the sequence has begun.
    tap->setHook([&](std::span<const uint8_t> report) {
        // Byte 0 is the report id and byte 3 the command code. Command 0x01 is the one the test
        // counts below as the start of the sequence, so the mouse is powered off as soon as that
        // report has been delivered.
        if (report.size() > 3 && report[0] == 0x04 && report[3] == 0x01)
            sim->setMousePowered(false);
    });
    EXPECT_TRUE(rig.mouse()->editSetting(MouseSetting::pollingRate, 0));
    // The hook is removed so that later traffic in the test runs unchanged.
    tap->setHook({});

    EXPECT_EQ(rig.commandCount(SimModel::mouseReceiver, 0x01), 1u) << "the sequence began";
    EXPECT_EQ(rig.commandCount(SimModel::mouseReceiver, 0x06), 0u) << "no record after the link was lost";
    EXPECT_EQ(rig.commandCount(SimModel::mouseReceiver, 0x02), 0u) << "abandoned without EndSequence";
    EXPECT_EQ(rig.simRecord(), before);
    // The failed write to the device still leaves the edit in the saved profile.
    EXPECT_EQ(rig.profile->saved().settings.get(MouseSetting::pollingRate), 0) << "the edit is kept";
}
