#include "cli/mouse_session.h"

#include <ostream>

namespace vizor::cli {

CPellwickMouseDevice* MouseSession::find() {
    const CPellwickUSBDevice* answered =
        devices_.find([this]() -> CPellwickUSBDevice* { return devices_.manager().mouse(); });
    CPellwickMouseDevice* mouse = devices_.manager().mouse();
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
