#pragma once
// What a device object tells the page (or any other viewer) that shows it.

#include <functional>

namespace vizor {

enum class DeviceChange {
    state,  // the working state changed: show it again (refreshUi)
    power,  // a new status block was read
    link,   // connected, disconnected or switched between cable and receiver
};

using DeviceChangeListener = std::function<void(DeviceChange)>;

}  // namespace vizor
