/*
 * Copies one device's lighting effect to a list of devices. sharedEffectOf turns the source's
 * effect index into a shared effect, and effectIndexFor turns that back into each kind's own
 * index. Every connected device with a counterpart gets the source's record with only the effect
 * index replaced. Devices are visited in a fixed kind order and fully written one after another.
 */
#include "devices/same_mode.h"

#include <algorithm>

#include "devices/device_manager.h"
#include "lighting/parameter_table.h"

namespace vizor {
namespace {

// The order in which the kinds take the effect.
int kindRank(LightType type) {
    // Every kind not listed here ranks 3, so such devices come after mouse pads.
    switch (type) {
    case LightType::keyboard:
        return 0;
    case LightType::mouse:
        return 1;
    case LightType::mousePad:
        return 2;
    default:
        return 3;
    }
}

}  // namespace

bool sameModeOffered(const CPellwickUSBDevice& source) {
    return lightPanelView(source.getLightType(), source.getLightInfo().selectItem, source.syncPossible())
        .sameModeVisible;
}

std::optional<SynchronisedLight> applySameMode(CPellwickUSBDevice& source,
                                               const std::vector<CPellwickUSBDevice*>& devices) {
    const LightInfo record = source.getLightInfo();
    const auto shared = sharedEffectOf(source.getLightType(), record.selectItem);
    if (!shared)
        return std::nullopt;
    std::vector<CPellwickUSBDevice*> ordered = devices;
    // stable_sort keeps the caller's order among devices of equal rank, so two mice stay in list
    // order.
    std::stable_sort(ordered.begin(), ordered.end(), [](const CPellwickUSBDevice* a, const CPellwickUSBDevice* b) {
        return kindRank(a->getLightType()) < kindRank(b->getLightType());
    });
    for (CPellwickUSBDevice* device : ordered) {
        const int index = effectIndexFor(device->getLightType(), *shared);
        // A negative index means this kind has no counterpart of the shared effect, so the device
        // is left untouched.
        if (!device->connected() || index < 0)
            continue;
        device->setLightSync(true);
        LightInfo own = record;
        // The narrowing cast holds because the check above rules out negative indexes.
        own.selectItem = static_cast<uint8_t>(index);
        device->setLightInfo(own.bytes());
        device->saveProfile();
        device->applyProfile();
        device->writeConfiguration(0, 0);
        device->refreshUi();
    }
    // The result is returned even when no device was connected or matched.
    return SynchronisedLight{*shared, record};
}

std::vector<CPellwickUSBDevice*> managedDevices(DeviceManager& manager) {
    std::vector<CPellwickUSBDevice*> out;
    for (size_t i = 0; i < manager.entryCount(); ++i)
        out.push_back(&manager.entry(i).device());
    return out;
}

}  // namespace vizor
