#include "cli/mouse_session.h"

#include <chrono>
#include <ostream>

#include "devices/device_factory.h"
#include "devices/device_list_entry.h"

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
    bool filled = false;
    int listener = 0;
    const bool found = loop_.runUntil(
        [&] {
            CPellwickMouseDevice* mouse = manager_->mouse();
            // Arrivals are handled before the first pass ends: no mouse by then, none at all.
            if (firstPassDone_ && !mouse)
                return true;
            if (mouse && listener == 0)
                listener = mouse->addChangeListener([&, mouse](DeviceChange change) {
                    if (change == DeviceChange::state && mouse->connected() && mouse->listEntry()->visible())
                        filled = true;
                });
            return filled;
        },
        kFindTimeout);
    CPellwickMouseDevice* mouse = manager_->mouse();
    if (mouse && listener)
        mouse->removeChangeListener(listener);
    if (!found || !filled || !mouse) {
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
