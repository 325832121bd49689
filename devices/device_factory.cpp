/*
 * Builds the factory that DeviceManager calls for each device type row. The mouse, keyboard, mouse
 * pad and headset rows get their own device classes backed by stored profiles; every other row
 * gets a plain CPellwickUSBDevice.
 */
#include "devices/device_factory.h"

#include "devices/headset_device.h"
#include "devices/keyboard_device.h"
#include "devices/light_profile.h"
#include "devices/mouse_device.h"
#include "devices/mousepad_device.h"
#include "devices/stored_headset_profile.h"
#include "devices/stored_keyboard_profile.h"
#include "devices/stored_mouse_profile.h"

namespace vizor {

DeviceManager::DeviceFactory storedProfileDevices(ChipLibraryLoader chipLoader) {
    // The loader is copied into the lambda and called again for each headset made; an empty loader
    // leaves the headset without a chip library.
    return [chipLoader](int deviceType, std::shared_ptr<HidBackend> backend,
                        UiDispatcher& ui) -> std::unique_ptr<CPellwickUSBDevice> {
        // Row 0 is the mouse row, the same value as kMouseDeviceType.
        if (deviceType == 0)
            return std::make_unique<CPellwickMouseDevice>(std::move(backend), ui,
                                                          std::make_unique<StoredMouseProfile>());
        if (deviceType == kKeyboardDeviceType)
            return std::make_unique<CPellwickKeyboardDevice>(std::move(backend), ui,
                                                             std::make_unique<StoredKeyboardProfile>());
        // The mouse pad uses the generic stored light profile named MousePad, tagged with its
        // device kind and catalogue type.
        if (deviceType == kMousePadDeviceType)
            return std::make_unique<CPellwickMousePadDevice>(
                std::move(backend), ui,
                std::make_unique<StoredLightProfile>("MousePad", static_cast<int>(DeviceKind::mousePad),
                                                     CatalogueType::mousePad));
        if (deviceType == kHeadsetDeviceType)
            return std::make_unique<CPellwickDU6533Device>(std::move(backend), ui,
                                                           std::make_unique<StoredHeadsetProfile>(),
                                                           chipLoader ? chipLoader() : nullptr);
        return std::make_unique<CPellwickUSBDevice>(std::move(backend), ui);
    };
}

}  // namespace vizor
