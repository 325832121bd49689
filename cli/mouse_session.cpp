#include "cli/mouse_session.h"

#include <chrono>
#include <ostream>

#include "cli/find_device.h"
#include "devices/device_factory.h"

namespace vizor::cli {
namespace {

using namespace std::chrono_literals;

// How long to wait for the mouse to be found and read (the receiver retries every 2 s).
constexpr auto kFindTimeout = 5s;

}  // namespace

MouseSession::MouseSession(CliContext& context)
    : context_(context), manager_(std::make_unique<DeviceManager>(context.backend, loop_, storedProfileDevices())) {
    manager_->setFirstPassHandler([this] { firstPassDone_ = true; });
    manager_->startDiscovery();
}

MouseSession::~MouseSession() { manager_->stopDiscovery(); }

CPellwickMouseDevice* MouseSession::find() {
    const CPellwickUSBDevice* answered = findDevice(
        *manager_, loop_, firstPassDone_, [this]() -> CPellwickUSBDevice* { return manager_->mouse(); }, kFindTimeout);
    CPellwickMouseDevice* mouse = manager_->mouse();
    if (!answered || !mouse) {
        context_.err << "vizorctl mouse: no mouse answered (neither on its cable nor through its receiver)\n";
        return nullptr;
    }
    // Damaged profile files were kept aside and rebuilt: the user hears of it before anything else.
    for (const std::string& notice : mouse->profile().takeNotices())
        context_.err << "vizorctl: " << notice << "\n";
    if (!mouse->configurationRead()) {
        // Its state would be the profile's, not the mouse's; an edit would write it over the mouse.
        context_.err << "vizorctl mouse: could not read the mouse\n";
        return nullptr;
    }
    return mouse;
}

}  // namespace vizor::cli
